/*
 * Bridges the shell's drag-and-drop calls and Qt's drag events, both ways. Outgoing: DoDragDrop
 * wraps the data object in KitMimeData and runs a QDrag, or hands the drag to the DragDropScript
 * that exists at the time. Incoming: RegisterDragDrop attaches a DropRegistration to the widget (a
 * scroll area's viewport), which turns Qt's enter, move, leave and drop into IDropTarget calls
 * with screen points and MK_ keys; data from other programs arrives as a ReceivedData snapshot.
 * FolderDropTarget picks an effect with DropEffectFor from the paths DroppedPaths reads, then
 * performs it with TransferEntries. gDragScript is the only state the file's parts share.
 */
#include "platform/shell/ShellDragDrop.h"

#include <sys/stat.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/ControlWidget.h"

namespace plat {

namespace {

// While a DragDropScript exists, DoDragDrop gives every drag to it instead of the toolkit's drag
// loop. Its constructor sets this and its destructor clears it, so only the most recent script
// acts.
DragDropScript* gDragScript = nullptr;

// How often a drag resting over a target is told again, in milliseconds.
constexpr int kDragOverRepeat = 50;

// Asks for the whole item's content (lindex -1) in global-memory form, the only form ReceivedData
// serves.
FORMATETC ContentFormat(CLIPFORMAT format) {
    FORMATETC request;
    request.cfFormat = format;
    request.dwAspect = DVASPECT_CONTENT;
    request.lindex = -1;
    request.tymed = TYMED_HGLOBAL;
    return request;
}

std::optional<std::vector<std::uint8_t>> DataBytes(IDataObject& data, CLIPFORMAT format) {
    STGMEDIUM medium;
    // Any answer but S_OK, other success codes included, gives nothing.
    if (data.GetData(ContentFormat(format), &medium) != S_OK) return std::nullopt;
    return std::move(medium.hGlobal);
}

QByteArray ToByteArray(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

std::vector<std::uint8_t> ToBytes(const QByteArray& bytes) {
    const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return {begin, begin + bytes.size()};
}

// EffectsOf and ActionsOf map copy, move and link one for one. Any other bits are dropped.
unsigned EffectsOf(Qt::DropActions actions) {
    return (actions & Qt::CopyAction ? DROPEFFECT_COPY : 0) |
           (actions & Qt::MoveAction ? DROPEFFECT_MOVE : 0) |
           (actions & Qt::LinkAction ? DROPEFFECT_LINK : 0);
}

Qt::DropActions ActionsOf(unsigned effects) {
    Qt::DropActions actions;
    if (effects & DROPEFFECT_COPY) actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
    if (effects & DROPEFFECT_LINK) actions |= Qt::LinkAction;
    return actions;
}

// One effect as the action Qt shows: move before copy before link.
Qt::DropAction ActionOf(unsigned effect) {
    if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
    if (effect & DROPEFFECT_LINK) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// Shift, Control and Alt and the left and right buttons become MK_ flags. Other buttons are not
// passed on.
unsigned KeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    return (buttons & Qt::LeftButton ? MK_LBUTTON : 0) | (buttons & Qt::RightButton ? MK_RBUTTON : 0) |
           (modifiers & Qt::ShiftModifier ? MK_SHIFT : 0) |
           (modifiers & Qt::ControlModifier ? MK_CONTROL : 0) | (modifiers & Qt::AltModifier ? MK_ALT : 0);
}

// The MIME data a drag offers to every program: the data object's formats, answered from it when
// asked; the file-drop list as text/uri-list.
class KitMimeData : public QMimeData {
  public:
    explicit KitMimeData(std::shared_ptr<IDataObject> data) : FData(std::move(data)) {}
    const std::shared_ptr<IDataObject>& DataObject() const { return FData; }

    // Asks the data object afresh on each call and keeps each MIME type once. Numbers with no type
    // are left out.
    QStringList formats() const override {
        QStringList types;
        std::shared_ptr<IEnumFORMATETC> formats;
        if (FData->EnumFormatEtc(DATADIR_GET, &formats) != S_OK || !formats) return types;
        FORMATETC format;
        unsigned fetched = 0;
        while (formats->Next(1, &format, &fetched) == S_OK && fetched == 1) {
            const QString type = QString::fromStdString(ClipboardFormatMimeType(format.cfFormat));
            if (!type.isEmpty() && !types.contains(type)) types << type;
        }
        return types;
    }
    bool hasFormat(const QString& type) const override { return formats().contains(type); }

  protected:
    QVariant retrieveData(const QString& type, QMetaType) const override {
        const CLIPFORMAT format = ClipboardFormatOfMimeType(type.toStdString());
        // A MIME type with no number (format 0) gives a null QVariant without asking the data
        // object.
        const auto bytes = format ? DataBytes(*FData, format) : std::nullopt;
        if (!bytes) return {};
        // File-drop bytes are turned back into text/uri-list for the receiving program. Malformed
        // bytes give empty text rather than failing.
        if (format != CF_HDROP) return ToByteArray(*bytes);
        const auto paths = ReadFileDrop(bytes->data(), bytes->size());
        return QByteArray::fromStdString(PathsToUriList(paths ? *paths : std::vector<std::string>()));
    }

  private:
    std::shared_ptr<IDataObject> FData;
};

// What another program dropped, read once when its drag arrives: the bytes of every format that
// has a number here; text/uri-list as the file-drop list.
class ReceivedData : public IDataObject {
  public:
    // Types with no number are left out. text/uri-list becomes file-drop bytes, so DroppedPaths
    // reads it as it would a drop from this program.
    explicit ReceivedData(const QMimeData& mime) {
        for (const QString& type : mime.formats()) {
            const CLIPFORMAT format = ClipboardFormatOfMimeType(type.toStdString());
            if (format == CF_HDROP)
                FFormats.push_back({format, BuildFileDrop(UriListToPaths(mime.data(type).toStdString()))});
            else if (format)
                FFormats.push_back({format, ToBytes(mime.data(type))});
        }
    }

    // QueryGetData runs first, so the Find below is known to succeed.
    HRESULT GetData(const FORMATETC& format, STGMEDIUM* medium) override {
        const HRESULT answer = QueryGetData(format);
        if (answer != S_OK) return answer;
        medium->tymed = TYMED_HGLOBAL;
        medium->pUnkForRelease = nullptr;
        medium->hGlobal = Find(format.cfFormat)->second;
        return S_OK;
    }
    HRESULT GetDataHere(const FORMATETC&, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(const FORMATETC& format) override {
        // The aspect must be content and the number must be held. Any tymed that includes global
        // memory is served.
        if (format.dwAspect != DVASPECT_CONTENT || !Find(format.cfFormat)) return DV_E_FORMATETC;
        return format.tymed & TYMED_HGLOBAL ? S_OK : DV_E_TYMED;
    }
    HRESULT GetCanonicalFormatEtc(const FORMATETC& in, FORMATETC* out) override {
        *out = in;
        out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT SetData(const FORMATETC&, STGMEDIUM*, bool) override { return E_NOTIMPL; }
    // Formats cannot be listed, so a ReceivedData wrapped again in KitMimeData offers no types.
    HRESULT EnumFormatEtc(unsigned, std::shared_ptr<IEnumFORMATETC>* formats) override {
        *formats = nullptr;
        return E_NOTIMPL;
    }
    HRESULT DAdvise(const FORMATETC&, unsigned, void*, unsigned*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT DUnadvise(unsigned) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(void** advise) override {
        *advise = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }

  private:
    using Entry = std::pair<CLIPFORMAT, std::vector<std::uint8_t>>;
    // A linear search in which the first entry for a number wins.
    const Entry* Find(CLIPFORMAT format) const {
        for (const Entry& entry : FFormats)
            if (entry.first == format) return &entry;
        return nullptr;
    }
    std::vector<Entry> FFormats;
};

// A drag that started in this program gets its own data object back. Other data is read into a
// ReceivedData.
std::shared_ptr<IDataObject> DataObjectOf(const QMimeData* mime) {
    if (!mime) return nullptr;
    if (const auto* ours = dynamic_cast<const KitMimeData*>(mime)) return ours->DataObject();
    return std::make_shared<ReceivedData>(*mime);
}

// A scrolling control takes drops in its viewing area.
QWidget* DropWidgetOf(QWidget* widget) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return area->viewport();
    return widget;
}

// Hands a registered widget's drag events to its drop target.
class DropRegistration : public QObject {
  public:
    // Made a child of the widget, so it is destroyed with the widget and RegistrationOf can find
    // it.
    DropRegistration(QWidget* widget, std::shared_ptr<IDropTarget> target)
        : QObject(widget), FTarget(std::move(target)) {
        widget->installEventFilter(this);
        widget->setAcceptDrops(true);
        // A drag that rests over the target is told again and again, as the toolkit's drag loop
        // does: the target may scroll while the pointer stands still near its edge.
        FRepeat.setInterval(kDragOverRepeat);
        QObject::connect(&FRepeat, &QTimer::timeout, this, [this] {
            unsigned effect = FAllowed;
            // The repeat's answer is dropped; only the next real move is answered to Qt.
            FTarget->DragOver(FKeys, FPoint, &effect);
        });
    }

    // The drag over the target is told nothing more.
    void Stop() { FRepeat.stop(); }

  protected:
    // Drag events are consumed here, so the widget's own drag handlers never run.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter:
                Enter(static_cast<QDragEnterEvent*>(event));
                return true;
            case QEvent::DragMove:
                Over(static_cast<QDragMoveEvent*>(event));
                return true;
            case QEvent::DragLeave:
                Stop();
                FTarget->DragLeave();
                return true;
            case QEvent::Drop:
                Drop(static_cast<QDropEvent*>(event));
                return true;
            default:
                return false;
        }
    }

  private:
    static POINTL ScreenPoint(const QDropEvent* event, const QWidget* widget) {
        // Qt gives points local to the widget; the target gets screen coordinates.
        const QPoint global = widget->mapToGlobal(event->position().toPoint());
        return {global.x(), global.y()};
    }
    static unsigned Keys(const QDropEvent* event) { return KeysOf(event->buttons(), event->modifiers()); }

    // An answer of no effect still keeps the drag coming: the next point may take it.
    static void Answer(QDropEvent* event, HRESULT result, unsigned effect) {
        // Only effects the drag allows survive, and ActionOf picks one of them. A target that
        // answers copy and move shows a move.
        effect &= EffectsOf(event->possibleActions());
        if (SUCCEEDED(result) && effect) {
            event->setDropAction(ActionOf(effect));
            event->accept();
        } else {
            event->ignore();
        }
    }

    QWidget* Widget() const { return static_cast<QWidget*>(parent()); }

    void Enter(QDragEnterEvent* event) {
        // Enter is accepted whatever the target answers, so move events keep coming and DragOver
        // decides at each point.
        unsigned effect = EffectsOf(event->possibleActions());
        FTarget->DragEnter(DataObjectOf(event->mimeData()), Keys(event), ScreenPoint(event, Widget()),
                           &effect);
        event->accept();
    }
    void Over(QDragMoveEvent* event) {
        FAllowed = EffectsOf(event->possibleActions());
        FKeys = Keys(event);
        FPoint = ScreenPoint(event, Widget());
        unsigned effect = FAllowed;
        const HRESULT result = FTarget->DragOver(FKeys, FPoint, &effect);
        Answer(event, result, effect);
        // Restarts the timer, so repeats begin 50 ms after the last real move.
        FRepeat.start();
    }
    void Drop(QDropEvent* event) {
        // The timer stops first so that no repeated DragOver arrives after Drop.
        Stop();
        unsigned effect = EffectsOf(event->possibleActions());
        const HRESULT result = FTarget->Drop(DataObjectOf(event->mimeData()), Keys(event),
                                             ScreenPoint(event, Widget()), &effect);
        Answer(event, result, effect);
    }

    std::shared_ptr<IDropTarget> FTarget;
    // The last point, keys and allowed effects of the drag over the target, told again while the
    // drag rests (what the target answers then is news only for the next move).
    QTimer FRepeat;
    POINTL FPoint;
    unsigned FKeys = 0;
    unsigned FAllowed = 0;
};

// Only a direct child counts, the same parent RegisterDragDrop gives.
DropRegistration* RegistrationOf(QWidget* widget) {
    return widget ? widget->findChild<DropRegistration*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The dropped path uses lstat, so a symbolic link is judged by where the link itself lives. Any
// failing call counts as a different device.
bool SameDevice(const std::string& a, const std::string& b) {
    struct stat first, second;
    return ::lstat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev;
}

// A folder of the file system as a drop target.
class FolderDropTarget : public IDropTarget {
  public:
    explicit FolderDropTarget(std::string path) : FPath(std::move(path)) {}

    HRESULT DragEnter(const std::shared_ptr<IDataObject>& data, unsigned keyState, POINTL,
                      unsigned* effect) override {
        // DragOver gets no data, so the paths are read here and kept for it.
        FPaths = data ? DroppedPaths(*data) : std::vector<std::string>();
        *effect = DropEffectFor(FPaths, FPath, keyState, *effect);
        return S_OK;
    }
    HRESULT DragOver(unsigned keyState, POINTL, unsigned* effect) override {
        *effect = DropEffectFor(FPaths, FPath, keyState, *effect);
        return S_OK;
    }
    HRESULT DragLeave() override {
        FPaths.clear();
        return S_OK;
    }
    HRESULT Drop(const std::shared_ptr<IDataObject>& data, unsigned keyState, POINTL,
                 unsigned* effect) override {
        FPaths.clear();
        // The paths are read again from the dropped data instead of from FPaths.
        const std::vector<std::string> paths = data ? DroppedPaths(*data) : std::vector<std::string>();
        *effect = DropEffectFor(paths, FPath, keyState, *effect);
        if (*effect == DROPEFFECT_NONE) return S_OK;
        // A failed transfer reports no effect to the drag source, yet S_OK is still returned.
        if (TransferEntries(paths, FPath, *effect) != 0) *effect = DROPEFFECT_NONE;
        return S_OK;
    }

  private:
    std::string FPath;
    std::vector<std::string> FPaths;
};

}  // namespace

// Example: Control with copy and move allowed gives copy. With no keys and move allowed, paths[0]
// on the folder's device gives move. On another device it gives copy, or move if copy is not
// allowed. Only the first path's device is compared.
unsigned DropEffectFor(const std::vector<std::string>& paths, const std::string& folderPath,
                       unsigned keyState, unsigned allowed) {
    allowed &= kDropEffectMask;
    if (paths.empty() || folderPath.empty()) return DROPEFFECT_NONE;
    // Refused outright when IsSelfOrInside holds for the folder and any dropped path.
    for (const std::string& path : paths)
        if (IsSelfOrInside(folderPath, path)) return DROPEFFECT_NONE;
    const unsigned modifiers = keyState & (MK_CONTROL | MK_SHIFT);
    // Control with Shift asks for link only. If link is not allowed the answer is none, with no
    // fallback to another effect.
    if (modifiers == (MK_CONTROL | MK_SHIFT)) return allowed & DROPEFFECT_LINK;
    if (modifiers == MK_CONTROL) return allowed & DROPEFFECT_COPY;
    if (modifiers == MK_SHIFT) return allowed & DROPEFFECT_MOVE;
    const unsigned natural = SameDevice(paths[0], folderPath) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    for (unsigned effect : {natural, DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK})
        if (allowed & effect) return effect;
    return DROPEFFECT_NONE;
}

std::vector<std::string> DroppedPaths(IDataObject& data) {
    std::vector<std::string> paths;
    // The identifier-list array wins whenever it reads. Its paths are returned even when some
    // lists have no path or none do, and the file-drop list is then not read.
    if (const auto bytes = DataBytes(data, RegisterClipboardFormat(CFSTR_SHELLIDLIST))) {
        if (const auto lists = ReadIdListArray(bytes->data(), bytes->size())) {
            for (const OwnedIdList& list : *lists) {
                std::string path;
                if (SHGetPathFromIDList(list.get(), &path)) paths.push_back(path);
            }
            return paths;
        }
    }
    // Used only when the array is missing or malformed.
    if (const auto bytes = DataBytes(data, CF_HDROP))
        if (auto list = ReadFileDrop(bytes->data(), bytes->size())) paths = std::move(*list);
    return paths;
}

HRESULT DoDragDrop(const std::shared_ptr<IDataObject>& data, const std::shared_ptr<IDropSource>& source,
                   unsigned okEffects, unsigned* effect) {
    *effect = DROPEFFECT_NONE;
    okEffects &= kDropEffectMask;
    if (!data || !source || !okEffects) return E_INVALIDARG;
    if (gDragScript) {
        *effect = gDragScript->Deliver(data, *source, okEffects) & okEffects;
    } else {
        // The QDrag is parented to a local QObject, so it is deleted when this function returns.
        // The QDrag takes ownership of the MIME data.
        QObject dragSource;
        auto* drag = new QDrag(&dragSource);
        drag->setMimeData(new KitMimeData(data));
        // Move is preferred when allowed; otherwise ActionOf picks copy before link.
        const Qt::DropAction preferred = okEffects & DROPEFFECT_MOVE ? Qt::MoveAction : ActionOf(okEffects);
        *effect = EffectsOf(drag->exec(ActionsOf(okEffects), preferred)) & okEffects;
    }
    // Any effect left after masking counts as a drop.
    return *effect ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
}

HRESULT RegisterDragDrop(TControl* control, const std::shared_ptr<IDropTarget>& target) {
    // A scroll area registers through its viewport, the same widget DropRegistration filters.
    QWidget* widget = DropWidgetOf(WidgetOf(control));
    if (!widget || !target) return E_INVALIDARG;
    if (RegistrationOf(widget)) return E_FAIL;  // one target per window
    new DropRegistration(widget, target);
    return S_OK;
}

HRESULT RevokeDragDrop(TControl* control) {
    QWidget* widget = DropWidgetOf(WidgetOf(control));
    DropRegistration* registration = RegistrationOf(widget);
    if (!registration) return E_FAIL;
    registration->Stop();
    widget->removeEventFilter(registration);
    widget->setAcceptDrops(false);
    registration->deleteLater();
    // Detaching from the widget now means RegistrationOf no longer finds it. The widget can then
    // be registered again before the deferred deletion runs.
    registration->setParent(nullptr);
    return S_OK;
}

HRESULT GetUIObjectOf(IShellFolder& folder, PCIDL pidl, std::shared_ptr<IDropTarget>* target) {
    *target = nullptr;
    const OwnedIdList absolute(ILCombine(folder.AbsoluteID(), pidl));
    const std::optional<ShellNode> node = absolute ? ResolveShellNode(absolute.get()) : std::nullopt;
    std::uint32_t attributes = 0;
    // Only nodes with a file-system path and the drop-target attribute get a target.
    if (!node || node->path.empty() || !ShellNodeAttributes(*node, SFGAO_DROPTARGET, &attributes) ||
        !(attributes & SFGAO_DROPTARGET))
        return E_FAIL;
    *target = std::make_shared<FolderDropTarget>(node->path);
    return S_OK;
}

// x and y are local to the widget DropWidgetOf picks, which for a scroll area is its viewport.
DragDropScript::DragDropScript(QWidget* target, int x, int y, int modifiers)
    : FTarget(DropWidgetOf(target)), FX(x), FY(y), FModifiers(modifiers) {
    gDragScript = this;
}

DragDropScript::~DragDropScript() { gDragScript = nullptr; }

// Plays one drag without the toolkit's loop: an enter and a move at the fixed point, then
// WhileOver, then the source's QueryContinueDrag decides between a drop and a leave. Each call
// counts in FDrags.
unsigned DragDropScript::Deliver(const std::shared_ptr<IDataObject>& data, IDropSource& source,
                                 unsigned okEffects) {
    ++FDrags;
    KitMimeData mime(data);
    const QPointF at(FX, FY);
    const auto modifiers = Qt::KeyboardModifiers(FModifiers);
    const Qt::DropActions actions = ActionsOf(okEffects);
    QDragEnterEvent enter(at.toPoint(), actions, &mime, Qt::LeftButton, modifiers);
    QApplication::sendEvent(FTarget, &enter);
    QDragMoveEvent move(at.toPoint(), actions, &mime, Qt::LeftButton, modifiers);
    QApplication::sendEvent(FTarget, &move);
    if (WhileOver) WhileOver();
    const unsigned keys = KeysOf(Qt::NoButton, modifiers);
    // A leave is also sent when the target refused the move, and then no drop happens.
    if (source.QueryContinueDrag(!Drop, keys) != DRAGDROP_S_DROP || !move.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(FTarget, &leave);
        return DROPEFFECT_NONE;
    }
    QDropEvent drop(at, actions, &mime, Qt::NoButton, modifiers);
    QApplication::sendEvent(FTarget, &drop);
    // The effect is the action the target set on the drop event when it accepted it.
    return drop.isAccepted() ? EffectsOf(drop.dropAction()) : DROPEFFECT_NONE;
}

}  // namespace plat
