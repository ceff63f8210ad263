#include "platform/Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/Application.h"
#include "platform/Bands.h"
#include "platform/Clock.h"
#include "platform/ControlWidget.h"
#include "platform/Exception.h"
#include "platform/ExtCtrls.h"
#include "platform/Guard.h"
#include "platform/Processors.h"
#include "platform/Resources.h"
#include "platform/TestProbe.h"
#include "platform/VectorState.h"
#include "platform/WindowFrame.h"

namespace plat {

namespace {

// The event that carries a message of PostMessage.
class MessageEvent : public QEvent {
  public:
    static QEvent::Type Kind() {
        static const auto kind = QEvent::Type(QEvent::registerEventType());
        return kind;
    }
    explicit MessageEvent(unsigned message) : QEvent(Kind()), Message(message) {}
    unsigned Message;
};

// The pictures a description names, its children's included.
void CollectPictures(const TObjectDescription& description, std::vector<std::string>& names) {
    for (const auto& [name, value] : description.Properties)
        if (name == "Picture" && value.Kind == TPropertyValue::vkString) names.push_back(value.Text);
    for (const auto& child : description.Children) CollectPictures(*child, names);
}

// Decodes the description's pictures into the shared artwork on a thread of its own; a description
// without pictures starts none. A name that is not there is left to the build, which reports it.
std::future<void> DecodeArtworkMeanwhile(const TObjectDescription& description) {
    std::vector<std::string> names;
    CollectPictures(description, names);
    if (names.empty()) return {};
    return std::async(std::launch::async, [names = std::move(names)] {
        ClearUpperVectorState();
        for (const std::string& name : names) {
            try {
                (void)ResourceBitmap(name);
            } catch (const Exception&) {
                // the build reports it
            }
        }
    });
}

}  // namespace

TFrontWindow::TFrontWindow() {
    FWindow = QApplication::activeModalWidget();
    if (!FWindow) FWindow = QApplication::activeWindow();
    if (!FWindow && Application()->MainForm()) FWindow = WidgetOf(Application()->MainForm());
    if (FWindow && !FWindow->isVisible()) FWindow = nullptr;
    if (FWindow) FFocus = FWindow->focusWidget();
}

TFrontWindow::~TFrontWindow() {
    if (!FWindow || !FWindow->isVisible()) return;
    FWindow->activateWindow();
    if (FFocus && FFocus->window() == FWindow) FFocus->setFocus(Qt::ActiveWindowFocusReason);
}

class TForm::FormWidget : public TWidget<QWidget> {
  public:
    FormWidget(TForm* form, QWidget* owner) : TWidget<QWidget>(form, owner, Qt::Window) {}

  protected:
    TForm* Form() const { return static_cast<TForm*>(FControl); }

    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        if (FControl) Form()->DoShow(event->spontaneous());
    }
    void keyPressEvent(QKeyEvent* event) override {
        TWidget<QWidget>::keyPressEvent(event);
        if (!FControl || event->isAccepted() || event->key() != Qt::Key_Escape) return;
        if (Form()->CancelKey()) return event->accept();
        if (!Form()->ClosesOnEscape()) return;
        event->accept();
        Form()->Close();
    }
    void moveEvent(QMoveEvent* event) override {
        TWidget<QWidget>::moveEvent(event);
        if (FControl) Form()->FrameMayHaveChanged();
    }
    void resizeEvent(QResizeEvent* event) override {
        TWidget<QWidget>::resizeEvent(event);
        if (FControl) Form()->FrameMayHaveChanged();
    }
    void hideEvent(QHideEvent* event) override {
        TWidget<QWidget>::hideEvent(event);
        if (FControl && !event->spontaneous()) Form()->Hidden();
    }
    void closeEvent(QCloseEvent* event) override {
        if (FControl && !Form()->Closing()) return event->ignore();
        event->accept();
    }
    bool event(QEvent* event) override {
        if (event->type() != MessageEvent::Kind()) return TWidget<QWidget>::event(event);
        if (FControl) Guarded([&] { Form()->MessageReceived(static_cast<MessageEvent*>(event)->Message); });
        return true;
    }
};

TForm::TForm(TControl* owner) : TControl(nullptr, new FormWidget(this, WidgetOf(owner))) {
    setParent(owner);  // owned by the owner window, as its widget is
    Widget()->setAttribute(Qt::WA_QuitOnClose, false);  // only the main form ends the program
    qApp->installEventFilter(this);                     // shortcuts and key preview see keys first
}

TForm::~TForm() { qApp->removeEventFilter(this); }

void TForm::LoadForm(const std::string& formName, const TBindings& bindings) {
    const TObjectDescription& description = LoadFormDescription(formName);
    // The window shown first has its pictures ready when it shows, decoded while it and the
    // other windows are made.
    if (Application()->MainForm() == nullptr) FArtworkDecoding = DecodeArtworkMeanwhile(description);
    BuildForm(*this, description, formName, bindings);
}

void TForm::SetCaption(const std::string& caption) {
    TControl::SetCaption(caption);
    Widget()->setWindowTitle(QString::fromStdString(caption));
}

void TForm::SetClientSize(int width, int height) { SetBounds(Left(), Top(), width, height); }

void TForm::SetBorderStyle(TFormBorderStyle style) {
    FBorderStyle = style;
    ApplyBorder();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
    FBorderIcons = icons;
    ApplyBorder();
}

namespace {

Qt::WindowFlags WindowKind(TFormBorderStyle style) {
    switch (style) {
        case bsNone:
            // The progress window: a tool window without caption or frame that never takes the
            // keyboard, and that no window manager decorates (some ignore the frameless hint).
            return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::BypassWindowManagerHint;
        case bsToolWindow:
        case bsSizeToolWin:
            return Qt::Tool;
        case bsDialog:
            return Qt::Dialog;
        default:
            return Qt::Window;
    }
}

}  // namespace

void TForm::ApplyBorder() {
    QWidget* w = Widget();
    Qt::WindowFlags flags = (w->windowFlags() & Qt::WindowStaysOnTopHint) | WindowKind(FBorderStyle);
    // Without the system menu the caption keeps its title and loses every button.
    if (FBorderStyle != bsNone && !(FBorderIcons & biSystemMenu))
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    w->setWindowFlags(flags);
}

void TForm::SetFormStyle(TFormStyle style) {
    FFormStyle = style;
    // Changing a shown window's flags hides it: only a change of staying on top touches them.
    const bool onTop = style == fsStayOnTop;
    if (bool(Widget()->windowFlags() & Qt::WindowStaysOnTopHint) != onTop)
        Widget()->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

std::vector<TForm*> TForm::MDIChildren() const {
    std::vector<TForm*> children;
    if (FFormStyle != fsMDIForm) return children;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<TForm*>(ControlOf(window)); form && form->FFormStyle == fsMDIChild)
            children.push_back(form);
    return children;
}

void TForm::SetConstraints(int minWidth, int minHeight, int maxWidth, int maxHeight) {
    FMinWidth = minWidth;
    FMinHeight = minHeight;
    FMaxWidth = maxWidth;
    FMaxHeight = maxHeight;
    if (Widget()->isVisible()) ApplyConstraints();
}

// The limits are the whole window's: the frame is known only once the window is on the screen.
void TForm::ApplyConstraints() {
    QWidget* w = Widget();
    const QSize frame = w->frameGeometry().size() - w->size();
    const auto client = [](int limit, int extra, int none) { return limit > 0 ? std::max(limit - extra, 0) : none; };
    w->setMinimumSize(client(FMinWidth, frame.width(), 0), client(FMinHeight, frame.height(), 0));
    w->setMaximumSize(client(FMaxWidth, frame.width(), QWIDGETSIZE_MAX),
                      client(FMaxHeight, frame.height(), QWIDGETSIZE_MAX));
}

namespace {

// The frame the window manager draws around the window, as far as it is known: the server's word
// once the window manager has framed the window, the toolkit's (last) one before that.
QMargins FrameOf(const QWidget* window) {
    if (const std::optional<QMargins> frame = ServerFrameOf(window)) return *frame;
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The frame a window will get: its own once it has been on the screen; before that the frame of
// a window the same window manager decorates stands in (none without a window manager).
QMargins ExpectedFrame(const QWidget* window, const QWidget* like) {
    const QMargins own = FrameOf(window);
    return own.isNull() && like ? FrameOf(like) : own;
}

int Overlap(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : common.width() * common.height();
}

// What a place of the window covers, worst first: how many of the things the user needs (the
// focus, if any of it, and the needed controls), how much of the focus, how many of the other
// controls, how much of all controls, and how much of the other window. Less is better.
struct Covering {
    int needed = 0;
    int focus = 0;
    int others = 0;
    int surface = 0;
    int window = 0;
    bool operator<(const Covering& other) const {
        return std::tie(needed, focus, others, surface, window) <
               std::tie(other.needed, other.focus, other.others, other.surface, other.window);
    }
};

// The places a window may take over another one, and what each covers there.
struct KeepClear {
    QRect window;
    QRect focus;
    std::vector<QRect> needed;
    std::vector<QRect> others;

    Covering Of(const QRect& place) const {
        Covering covering;
        covering.focus = Overlap(place, focus);
        covering.needed = covering.focus > 0;
        covering.window = Overlap(place, window);
        for (const auto& [controls, count] :
             {std::pair{&needed, &covering.needed}, std::pair{&others, &covering.others}})
            for (const QRect& control : *controls) {
                const int overlap = Overlap(place, control);
                *count += overlap > 0;
                covering.surface += overlap;
            }
        return covering;
    }
};

// The top-left corner moved as little as needed for a window of the size to lie on the screen.
QPoint OnScreen(const QPoint& at, const QSize& size, const QRect& screen) {
    return {std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())),
            std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()))};
}

// The place of a window of the size on the screen that covers least: beside the focus or one of
// the controls on each side, or in a corner of the screen; the first of equal ones.
QRect LeastCovering(const QSize& size, const QRect& screen, const KeepClear& clear, int top) {
    std::vector<int> xs, ys{top};
    std::vector<QRect> areas{clear.focus};
    areas.insert(areas.end(), clear.needed.begin(), clear.needed.end());
    areas.insert(areas.end(), clear.others.begin(), clear.others.end());
    for (const QRect& area : areas) {
        if (area.isEmpty()) continue;
        xs.insert(xs.end(), {area.right() + 1, area.left() - size.width()});
        ys.insert(ys.end(), {area.bottom() + 1, area.top() - size.height()});
    }
    xs.insert(xs.end(), {screen.right() + 1 - size.width(), screen.left()});
    ys.insert(ys.end(), {screen.bottom() + 1 - size.height(), screen.top()});
    QRect best;
    Covering least;
    for (int x : xs)
        for (int y : ys) {
            const QRect place(OnScreen({x, y}, size, screen), size);
            const Covering covering = clear.Of(place);
            if (best.isNull() || covering < least) best = place, least = covering;
        }
    return best;
}

// The control's area on the screen; none while it is hidden.
QRect OnScreenArea(const QWidget* control) {
    return control && control->isVisible() ? QRect(control->mapToGlobal(QPoint(0, 0)), control->size())
                                           : QRect();
}

}  // namespace

void TForm::MoveBeside(const TForm& other, std::function<TRect()> focus,
                       const std::vector<const TControl*>& needed,
                       const std::vector<const TControl*>& others) {
    const auto widgets = [](const std::vector<const TControl*>& controls) {
        std::vector<QPointer<const QWidget>> list;
        for (const TControl* control : controls) list.emplace_back(WidgetOf(control));
        return list;
    };
    const auto areas = [](const std::vector<QPointer<const QWidget>>& controls) {
        std::vector<QRect> list;
        for (const QWidget* control : controls)
            if (const QRect area = OnScreenArea(control); !area.isEmpty()) list.push_back(area);
        return list;
    };
    QPointer<const QWidget> otherWindow = WidgetOf(&other);
    Place([this, otherWindow, focus, areas, needed = widgets(needed), others = widgets(others)] {
        if (!otherWindow) return;
        QWidget* w = Widget();
        const QRect beside = otherWindow->frameGeometry();
        const QRect screen = otherWindow->screen()->availableGeometry();
        const QMargins frame = ExpectedFrame(w, otherWindow);
        const QSize size = w->size().grownBy(frame);
        const int top = OnScreen(beside.topLeft(), size, screen).y();
        QRect place(QPoint(beside.right() + 1, top), size);
        if (!screen.contains(place)) place.moveRight(beside.left() - 1);
        if (!screen.contains(place)) {
            const KeepClear clear{beside, focus ? focus().toQRect() : QRect(), areas(needed), areas(others)};
            place = LeastCovering(size, screen, clear, top);
        }
        w->move(place.topLeft());
    });
    FPosition = poDesigned;
}

void TForm::FillWorkArea() {
    Place([this] {
        QWidget* w = Widget();
        const QWidget* main = Application()->MainForm() ? WidgetOf(Application()->MainForm()) : nullptr;
        const QRect area = w->screen()->availableGeometry();
        const QMargins frame = ExpectedFrame(w, main && main != w ? main : nullptr);
        w->setGeometry(
            QRect(area.topLeft() + QPoint(frame.left(), frame.top()), area.size().shrunkBy(frame)));
    });
    FPosition = poDesigned;
    Maximize();
}

void TForm::Place(std::function<void()> placement) {
    FPlacement = std::move(placement);
    RunPlacement();
}

void TForm::RunPlacement() {
    FPlacing = true;  // the moves it makes report back here
    FPlacement();
    FPlacing = false;
    FPlacedFrame = FrameOf(Widget());
}

void TForm::FrameMayHaveChanged() {
    if (FPlacing || !FPlacement || !Widget()->isVisible() || FrameOf(Widget()) == FPlacedFrame) return;
    RunPlacement();
}

void TForm::Maximize() { Widget()->setWindowState(Widget()->windowState() | Qt::WindowMaximized); }

// A window with a cancel button of its own leaves Esc to it; the main form closes the program;
// a window that never takes the keyboard gets no Esc.
bool TForm::ClosesOnEscape() const {
    return !FCancelButton && Application()->MainForm() != this &&
           !(Widget()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

bool TForm::CancelKey() {
    auto* button = qobject_cast<QAbstractButton*>(WidgetOf(FCancelButton));
    if (!button || !button->isVisible() || !button->isEnabled()) return false;
    button->click();
    return true;
}

void TForm::SetForeground() {
    Widget()->showNormal();
    Widget()->raise();
    Widget()->activateWindow();
}

bool TForm::IsShortCut(WORD) { return false; }

void TForm::MessageReceived(unsigned) {}

void TForm::PostMessage(unsigned message) { QCoreApplication::postEvent(Widget(), new MessageEvent(message)); }

void TForm::KeyDown(WORD&, TShiftState) {}

int TForm::ShowModal() {
    const TFrontWindow front;
    FModalResult = mrNone;
    Widget()->setWindowModality(Qt::ApplicationModal);
    Widget()->show();
    QEventLoop loop;
    FModalLoop = &loop;
    // A result set while the window was being shown (its show handler lets messages run) ends
    // the modal state at once.
    if (FModalResult != mrNone) Close();
    if (FModalResult == mrNone) loop.exec(QEventLoop::DialogExec);
    FModalLoop = nullptr;
    Widget()->setWindowModality(Qt::NonModal);
    return FModalResult;
}

void TForm::SetModalResult(int result) {
    FModalResult = result;
    if (result != mrNone && FModalLoop) Close();
}

void TForm::Close() { Widget()->close(); }

void TForm::RefreshNow() {
    Widget()->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FLastRefresh = SteadyNow();
}

// A step changes only what its code marks for painting (a progress bar's position, a label's text), so
// a step draws only that, and a window that has just appeared its first paint: a whole repaint would
// draw the unchanged rest again.
void TForm::RefreshAtPace(bool now) {
    // A hidden window has nothing to draw (the progress window is made a photo before it shows).
    if (!Showing()) return;
    if (!now && SteadyNow() - FLastRefresh < std::chrono::milliseconds(kRefreshPaceMs)) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FLastRefresh = SteadyNow();
}

// The artwork of a window is decoded when first drawn, so that the windows made at start-up cost no
// decoding until they are shown; a window about to be shown decodes the pictures it shows now, before
// it appears, rather than in its first paint, and on every usable processor (the main window shows
// some forty).
void TForm::DecodeShownArtwork() {
    std::vector<const TImage*> shown;
    for (QObject* child : findChildren<QObject*>()) {
        const auto* image = dynamic_cast<const TImage*>(child);  // the controls carry no meta-object of their own
        if (image && WidgetOf(image)->isVisibleTo(Widget())) shown.push_back(image);
    }
    const int count = int(shown.size());
    const int processors = int(UsableProcessorCount());
    RunBands(0, count, (count + processors - 1) / processors, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) (void)shown[size_t(i)]->Picture().Image();
    });
}

void TForm::DoShow(bool spontaneous) {
    if (spontaneous) return;
    if (FArtworkDecoding.valid()) FArtworkDecoding.get();
    DecodeShownArtwork();
    ApplyConstraints();
    QWidget* w = Widget();
    if (FPosition == poScreenCenter && w->screen()) {
        QRect area = w->frameGeometry();  // the whole window is centred, frame included
        area.moveCenter(w->screen()->availableGeometry().center());
        w->move(area.topLeft());
    }
    // A window manager gives a new window the keyboard; without one the window takes it itself,
    // and a window that is not modal gives it back when it hides (a modal one does in ShowModal).
    if (!(w->windowFlags() & Qt::WindowDoesNotAcceptFocus)) {
        if (w->windowModality() == Qt::NonModal) FKeyboardFrom = std::make_unique<TFrontWindow>();
        w->activateWindow();
    }
    probe::Write(std::string("window\t") + w->windowTitle().toStdString());
    if (OnShow) Guarded([&] { OnShow(this); });
    // The toolkit may learn of the frame only after the first exposure, and a window manager that
    // framed the window where it was asked sends no move: a placed window looks again a little later,
    // once a showing.
    for (const int ms : {100, 400, 1500}) QTimer::singleShot(ms, this, [this] { FrameMayHaveChanged(); });
}

void TForm::Hidden() {
    std::unique_ptr<TFrontWindow> front = std::move(FKeyboardFrom);
    if (front && QApplication::activeWindow() != Widget()) front->Forget();
}

bool TForm::CanCloseNow() {
    bool canClose = true;
    if (OnCloseQuery) Guarded([&] { OnCloseQuery(this, canClose); });
    if (!canClose) return false;
    TCloseAction action = caHide;
    if (OnClose) Guarded([&] { OnClose(this, action); });
    if (action == caFree) deleteLater();
    return action != caNone;
}

// Whether the window may close now; ends a modal loop and, for the main form, the program.
bool TForm::Closing() {
    if (!CanCloseNow()) {
        FModalResult = mrNone;
        return false;
    }
    if (FModalLoop) {
        if (FModalResult == mrNone) FModalResult = mrCancel;
        FModalLoop->quit();
    }
    if (Application()->MainForm() == this) Application()->Terminate();
    return true;
}

// A key pressed anywhere in this window goes to IsShortCut and key preview first. When neither
// consumes it, it is delivered again, unfiltered, so that the control with the focus and its
// parents see it exactly once (Qt would otherwise show it to this filter at every parent).
bool TForm::eventFilter(QObject* watched, QEvent* event) {
    // The frame is surely known once the window is on the screen, and a window manager that puts
    // the window where it was asked to tells nothing else: a placement made before, on another
    // window's frame or on none, is checked here.
    if (event->type() == QEvent::Expose && watched == Widget()->windowHandle()) FrameMayHaveChanged();
    if (event->type() != QEvent::KeyPress || FDispatchingPreviewed || !watched->isWidgetType()) return false;
    if (static_cast<QWidget*>(watched)->window() != Widget()) return false;
    auto& keyEvent = static_cast<QKeyEvent&>(*event);
    if (!KeyConsumed(VirtualKey(keyEvent), ShiftStateOf(keyEvent.modifiers()))) {
        FDispatchingPreviewed = true;
        QCoreApplication::sendEvent(watched, event);
        FDispatchingPreviewed = false;
    }
    event->accept();
    return true;
}

bool TForm::KeyConsumed(WORD key, TShiftState shift) {
    if (key == 0) return false;
    bool consumed = false;
    Guarded([&] { consumed = IsShortCut(key); });
    if (consumed || !FKeyPreview || !OnKeyDown) return consumed;
    Guarded([&] { OnKeyDown(this, key, shift); });
    return key == 0;
}

bool TForm::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    if (name == "ClientWidth") SetClientSize(value.AsInt(), ClientHeight());
    else if (name == "ClientHeight") SetClientSize(ClientWidth(), value.AsInt());
    else if (name == "BorderStyle")
        SetBorderStyle(TFormBorderStyle(value.AsEnum({{"bsNone", bsNone}, {"bsSingle", bsSingle},
                                                      {"bsSizeable", bsSizeable}, {"bsDialog", bsDialog},
                                                      {"bsToolWindow", bsToolWindow},
                                                      {"bsSizeToolWin", bsSizeToolWin}})));
    else if (name == "BorderIcons")
        SetBorderIcons(value.AsFlags({{"biSystemMenu", biSystemMenu},
                                      {"biMinimize", biMinimize},
                                      {"biMaximize", biMaximize},
                                      {"biHelp", biHelp}}));
    else if (name == "FormStyle")
        SetFormStyle(TFormStyle(value.AsEnum({{"fsNormal", fsNormal},
                                              {"fsMDIChild", fsMDIChild},
                                              {"fsMDIForm", fsMDIForm},
                                              {"fsStayOnTop", fsStayOnTop}})));
    else if (name == "Position")
        SetPosition(TPosition(value.AsEnum({{"poDesigned", poDesigned}, {"poScreenCenter", poScreenCenter},
                                            {"poDesktopCenter", poScreenCenter}})));
    else if (name == "KeyPreview") SetKeyPreview(value.AsBool());
    else if (name == "Constraints.MinWidth") SetConstraints(value.AsInt(), FMinHeight, FMaxWidth, FMaxHeight);
    else if (name == "Constraints.MinHeight") SetConstraints(FMinWidth, value.AsInt(), FMaxWidth, FMaxHeight);
    else if (name == "Constraints.MaxWidth") SetConstraints(FMinWidth, FMinHeight, value.AsInt(), FMaxHeight);
    else if (name == "Constraints.MaxHeight") SetConstraints(FMinWidth, FMinHeight, FMaxWidth, value.AsInt());
    else if (name == "OnShow") AssignHandler(OnShow, value, bindings);
    else if (name == "OnClose") AssignHandler(OnClose, value, bindings);
    else if (name == "OnCloseQuery") AssignHandler(OnCloseQuery, value, bindings);
    else return TControl::SetProperty(name, value, bindings);
    return true;
}

TFrame::TFrame(TControl* parent) : TControl(parent, new TWidget<QWidget>(this)) {}

}  // namespace plat
