#include "platform/ComCtrls.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionProgressBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

#include "platform/ControlWidget.h"
#include "platform/Guard.h"
#include "platform/StdCtrls.h"
#include "platform/shell/DragImage.h"
#include "platform/shell/ShellIcons.h"

namespace plat {

namespace {

template <class W>
W* As(QWidget* widget) {
    return static_cast<W*>(widget);
}

QTreeWidgetItem* Row(void* handle) { return static_cast<QTreeWidgetItem*>(handle); }

// The last few pictures of progress bars drawn, the latest first. A long action's first and last
// positions come back with the next action's window; the positions between are drawn once each, and
// a long folder goes through all hundred of them, which a cache without so small a bound kept.
class TKeptBarPictures {
  public:
    const QImage* Find(const QString& key) {
        const auto found = std::find_if(FPictures.begin(), FPictures.end(),
                                        [&](const auto& kept) { return kept.first == key; });
        if (found == FPictures.end()) return nullptr;
        std::rotate(FPictures.begin(), found, found + 1);
        return &FPictures.front().second;
    }
    void Keep(const QString& key, const QImage& picture) {
        FPictures.emplace_front(key, picture);
        if (FPictures.size() > kKept) FPictures.pop_back();
    }

  private:
    static constexpr size_t kKept = 4;
    std::deque<std::pair<QString, QImage>> FPictures;
};

// Painting happens on the user-interface thread only.
TKeptBarPictures& KeptPictures() {
    static TKeptBarPictures pictures;
    return pictures;
}

// The bar painted as QProgressBar paints it, on its background: a window's progress bar stands on the
// window's colour, which it inherits as its own. What the style draws is kept as a picture of the
// bar's state (the last few, above), since a long action makes its progress window anew and draws
// the same few positions (its first step, its last), and the style's rounded, antialiased bar was
// most of the window's paint. Drawn on the same background the picture has the same pixels as the
// bar painted in place, and it covers the whole bar, so the window under it is not painted first.
// The style draws through a painter clipped to the bar: the raster engine hands an unclipped
// antialiased fill of many spans to Qt's global thread pool and waits for it, and on a machine whose
// processors the thumbnail workers keep busy that wait can take a time slice of several
// milliseconds. The clip changes no pixel.
// A new position waits here for the next paint, as a Windows progress bar waits for its paint
// message: QProgressBar works its text out and tells the accessibility layer at every new value, and
// repaints at once, which a long action's thousands of small steps paid for on the user-interface
// thread, most of them never drawn.
class ClippedProgressBar : public QProgressBar {
  public:
    int Position() const { return FPending.value_or(value()); }
    // A position outside the range is ignored, as QProgressBar ignores it.
    void SetPosition(int position) {
        if (position == Position() || position < minimum() || position > maximum()) return;
        FPending = position;
        update();
    }
    void SetRange(int min, int max) {
        ApplyPending();
        setRange(min, max);
    }

  protected:
    bool event(QEvent* event) override {
        const bool handled = QProgressBar::event(event);
        // Opaque to Qt, set after the style's polish, which takes the attribute off a progress bar.
        if (event->type() == QEvent::Polish) setAttribute(Qt::WA_OpaquePaintEvent);
        return handled;
    }

    void paintEvent(QPaintEvent* event) override {
        ApplyPending();
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        QPainter painter(this);
        painter.setClipRegion(event->region());
        painter.drawImage(0, 0, Drawn(option));
    }

  private:
    // Handed over with updates held off, so that QProgressBar does not paint it again from here.
    void ApplyPending() {
        if (!FPending) return;
        setAttribute(Qt::WA_UpdatesDisabled, true);
        setValue(*std::exchange(FPending, std::nullopt));
        setAttribute(Qt::WA_UpdatesDisabled, false);
    }

    // A busy bar (an empty range) moves with time and is drawn anew every time.
    QImage Drawn(const QStyleOptionProgressBar& option) const {
        if (option.minimum == option.maximum) return Picture(option);
        const QString key = StateKey(option);
        if (const QImage* kept = KeptPictures().Find(key)) return *kept;
        const QImage picture = Picture(option);
        KeptPictures().Keep(key, picture);
        return picture;
    }

    QImage Picture(const QStyleOptionProgressBar& option) const {
        const qreal ratio = devicePixelRatioF();
        const QColor under = option.palette.color(backgroundRole());
        QImage picture(option.rect.size() * ratio,
                       under.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(under);
        QPainter painter(&picture);
        painter.setClipRect(option.rect);
        style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
        painter.end();
        return picture;
    }

    // Everything the style draws the bar from, as raw numbers after a name: the key is made at every
    // paint, and formatting the numbers as text cost more than the blit. The colours by value: every
    // window resolves a palette of its own, so a palette's identity would never match a new window's.
    QString StateKey(const QStyleOptionProgressBar& option) const {
        const auto style = quint64(quintptr(this->style()));
        std::array<quint32, 10 + QPalette::NColorRoles> numbers = {
            quint32(style),
            quint32(style >> 32),
            quint32(option.rect.width()),
            quint32(option.rect.height()),
            quint32(qRound(devicePixelRatioF() * 1000)),
            quint32(option.minimum),
            quint32(option.maximum),
            quint32(option.progress),
            quint32(option.state),
            quint32(option.direction) * 2 + quint32(option.invertedAppearance)};
        const QPalette::ColorGroup group = option.palette.currentColorGroup();
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            numbers[size_t(10 + role)] = option.palette.color(group, QPalette::ColorRole(role)).rgba();
        QString key = QStringLiteral("plat-progress:");
        key.append(reinterpret_cast<const QChar*>(numbers.data()), qsizetype(sizeof numbers / sizeof(QChar)));
        if (option.textVisible) key += option.text + QChar(int(option.textAlignment)) + font().key();
        return key;
    }

    std::optional<int> FPending;
};

ClippedProgressBar* Bar(QWidget* widget) { return static_cast<ClippedProgressBar*>(widget); }

}  // namespace

// ---- TProgressBar ----

TProgressBar::TProgressBar(TControl* parent) : TControl(parent, new TWidget<ClippedProgressBar>(this)) {
    As<QProgressBar>(Widget())->setTextVisible(false);
}

int TProgressBar::Position() const { return Bar(Widget())->Position(); }
void TProgressBar::SetPosition(int position) { Bar(Widget())->SetPosition(position); }
void TProgressBar::SetRange(int min, int max) { Bar(Widget())->SetRange(min, max); }

bool TProgressBar::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    auto* bar = As<QProgressBar>(Widget());
    if (name == "Min") SetRange(value.AsInt(), bar->maximum());
    else if (name == "Max") SetRange(bar->minimum(), value.AsInt());
    else if (name == "Position") SetPosition(value.AsInt());
    else return TControl::SetProperty(name, value, bindings);
    return true;
}

// ---- TTrackBar ----

TTrackBar::TTrackBar(TControl* parent) : TControl(parent, new TWidget<QSlider>(this, Qt::Horizontal)) {
    auto* slider = As<QSlider>(Widget());
    slider->setRange(0, 10);
    slider->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(slider, &QSlider::valueChanged, this, [this] {
        Invalidate();
        if (OnChange) Guarded([this] { OnChange(this); });
    });
}

int TTrackBar::Min() const { return As<QSlider>(Widget())->minimum(); }
int TTrackBar::Max() const { return As<QSlider>(Widget())->maximum(); }
int TTrackBar::Position() const { return As<QSlider>(Widget())->value(); }
void TTrackBar::SetMin(int min) { As<QSlider>(Widget())->setMinimum(min); }
void TTrackBar::SetMax(int max) { As<QSlider>(Widget())->setMaximum(max); }
void TTrackBar::SetPosition(int position) { As<QSlider>(Widget())->setValue(position); }

void TTrackBar::SetFrequency(int frequency) {
    FFrequency = frequency;
    As<QSlider>(Widget())->setTickInterval(frequency);
    As<QSlider>(Widget())->setTickPosition(frequency > 0 ? QSlider::TicksAbove : QSlider::NoTicks);
    Invalidate();
}

void TTrackBar::KeyDown(WORD& Key, TShiftState Shift) {
    TControl::KeyDown(Key, Shift);
    switch (Key) {
        case VK_LEFT:
        case VK_UP:
            SetPosition(Position() - LineSize);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            SetPosition(Position() + LineSize);
            break;
        case VK_PRIOR:
            SetPosition(Position() - PageSize);
            break;
        case VK_NEXT:
            SetPosition(Position() + PageSize);
            break;
        case VK_HOME:
            SetPosition(Min());
            break;
        case VK_END:
            SetPosition(Max());
            break;
        default:
            return;
    }
    Key = 0;
}

bool TTrackBar::MouseWheel(TShiftState, int Notches) {
    SetPosition(Position() - Notches * LineSize);
    return true;
}

bool TTrackBar::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    if (name == "Min") SetMin(value.AsInt());
    else if (name == "Max") SetMax(value.AsInt());
    else if (name == "Position") SetPosition(value.AsInt());
    else if (name == "Frequency") SetFrequency(value.AsInt());
    else if (name == "LineSize") LineSize = value.AsInt();
    else if (name == "PageSize") PageSize = value.AsInt();
    else if (name == "OnChange") AssignHandler(OnChange, value, bindings);
    else return TControl::SetProperty(name, value, bindings);
    return true;
}

// ---- TUpDown ----

TUpDown::TUpDown(TControl* parent) : TControl(parent, new TWidget<QWidget>(this)) {
    for (TUDBtnType direction : {btNext, btPrev}) {
        auto* button = new QToolButton(Widget());
        button->setArrowType(direction == btNext ? Qt::UpArrow : Qt::DownArrow);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button, &QToolButton::clicked, this, [this, direction] { Guarded([&] { Step(direction); }); });
    }
}

void TUpDown::SetPosition(int position) {
    FPosition = std::clamp(position, Min, Max);
    if (FAssociate) FAssociate->SetText(std::to_string(FPosition));
}

void TUpDown::Step(TUDBtnType direction) {
    const int next = std::clamp(FPosition + (direction == btNext ? Increment : -Increment), Min, Max);
    if (next == FPosition) return;
    bool allow = true;
    if (OnChangingEx) OnChangingEx(this, allow, next, direction);
    if (!allow) return;
    SetPosition(next);
    if (OnChange) OnChange(this);
}

void TUpDown::SetAssociate(TEdit* edit) {
    FAssociate = edit;
    PlaceBesideAssociate();
    SetPosition(FPosition);
}

// Like the Windows control: the buttons sit at the edit's right edge, as high as the edit.
void TUpDown::PlaceBesideAssociate() {
    if (FAssociate) SetBounds(FAssociate->Left() + FAssociate->Width(), FAssociate->Top(), Width(), FAssociate->Height());
    const QList<QToolButton*> buttons = Widget()->findChildren<QToolButton*>();
    const int half = Height() / 2;
    buttons[0]->setGeometry(0, 0, Width(), half);
    buttons[1]->setGeometry(0, half, Width(), Height() - half);
}

bool TUpDown::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    if (name == "Min") Min = value.AsInt();
    else if (name == "Max") Max = value.AsInt();
    else if (name == "Increment") Increment = value.AsInt();
    else if (name == "Position") SetPosition(value.AsInt());
    else if (name == "OnChangingEx") AssignHandler(OnChangingEx, value, bindings);
    else if (name == "OnChange") AssignHandler(OnChange, value, bindings);
    else if (!TControl::SetProperty(name, value, bindings)) return false;
    PlaceBesideAssociate();
    return true;
}

bool TUpDown::SetReference(const std::string& name, TPropertyTarget* target) {
    if (name != "Associate") return TControl::SetReference(name, target);
    auto* edit = dynamic_cast<TEdit*>(target);
    if (!edit) throw Exception("Associate must name an edit");
    SetAssociate(edit);
    return true;
}

// ---- TListItem ----

std::string TListItem::Caption() const { return Row(FHandle)->text(0).toStdString(); }
void TListItem::SetCaption(const std::string& caption) { Row(FHandle)->setText(0, QString::fromStdString(caption)); }

void TListItem::SetSubItems(const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) Row(FHandle)->setText(int(i) + 1, QString::fromStdString(texts[i]));
}

bool TListItem::Checked() const { return Row(FHandle)->checkState(0) == Qt::Checked; }
void TListItem::SetChecked(bool checked) { Row(FHandle)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked); }
bool TListItem::Selected() const { return Row(FHandle)->isSelected(); }
void TListItem::SetSelected(bool selected) {
    if (selected) Row(FHandle)->treeWidget()->setCurrentItem(Row(FHandle));
    Row(FHandle)->setSelected(selected);
}
int TListItem::Index() const { return Row(FHandle)->treeWidget()->indexOfTopLevelItem(Row(FHandle)); }
void TListItem::MakeVisible() { Row(FHandle)->treeWidget()->scrollToItem(Row(FHandle)); }

// ---- TListView ----

TListView::TListView(TControl* parent) : TControl(parent, new TWidget<QTreeWidget>(this)) {
    SetWidgetClicks(true);
    auto* tree = As<QTreeWidget>(Widget());
    tree->setRootIsDecorated(false);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setUniformRowHeights(true);
    QObject::connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* was) {
        if (!OnSelectItem) return;
        for (const auto& item : FItems) {
            if (was && item->FHandle == was) Guarded([&] { OnSelectItem(this, item.get(), false); });
            if (now && item->FHandle == now) Guarded([&] { OnSelectItem(this, item.get(), true); });
        }
    });
    QObject::connect(tree, &QTreeWidget::itemClicked, this, [this] { Guarded([this] { Click(); }); });
}

TListView::~TListView() = default;

void TListView::SetColumns(const std::vector<std::string>& captions) {
    QStringList labels;
    for (const std::string& caption : captions) labels << QString::fromStdString(caption);
    auto* tree = As<QTreeWidget>(Widget());
    tree->setColumnCount(int(labels.size()));
    tree->setHeaderLabels(labels);
}

int TListView::ColumnCount() const { return As<QTreeWidget>(Widget())->columnCount(); }
void TListView::SetColumnWidth(int column, int width) { As<QTreeWidget>(Widget())->setColumnWidth(column, width); }
int TListView::ColumnWidth(int column) const { return As<QTreeWidget>(Widget())->columnWidth(column); }

void TListView::SetGridLines(bool gridLines) {
    As<QTreeWidget>(Widget())->setStyleSheet(gridLines ? "QTreeView::item { border: 1px solid #f0f0f0; }" : "");
}

TListItem* TListView::Add() {
    auto* row = new QTreeWidgetItem(As<QTreeWidget>(Widget()));
    if (FCheckBoxes) row->setCheckState(0, Qt::Unchecked);
    FItems.push_back(std::make_unique<TListItem>(this, row));
    return FItems.back().get();
}

void TListView::Clear() {
    As<QTreeWidget>(Widget())->clear();
    FItems.clear();
}

int TListView::Count() const { return int(FItems.size()); }

TListItem* TListView::Item(int index) const {
    QTreeWidgetItem* row = As<QTreeWidget>(Widget())->topLevelItem(index);
    for (const auto& item : FItems)
        if (item->FHandle == row) return item.get();
    return nullptr;
}

TListItem* TListView::Selected() const {
    QTreeWidgetItem* row = As<QTreeWidget>(Widget())->currentItem();
    return row ? Item(As<QTreeWidget>(Widget())->indexOfTopLevelItem(row)) : nullptr;
}

bool TListView::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    if (name == "Columns") SetColumns(value.AsList());
    else if (name == "CheckBoxes") SetCheckBoxes(value.AsBool());
    else if (name == "GridLines") SetGridLines(value.AsBool());
    else if (name == "RowSelect" || name == "ReadOnly" || name == "HideSelection") (void)value.AsBool();
    else if (name == "ViewStyle") (void)value.AsEnum({{"vsReport", 0}});  // the only style the layouts use
    else if (name == "OnSelectItem") AssignHandler(OnSelectItem, value, bindings);
    else return TControl::SetProperty(name, value, bindings);
    return true;
}

}  // namespace plat

// ---- TTreeView ----

namespace plat {

namespace {

// A row of the tree widget; it owns its node, so Qt freeing a row frees the node with it.
class TreeItem : public QTreeWidgetItem {
  public:
    explicit TreeItem(std::unique_ptr<TTreeNode> node) : FNode(std::move(node)) {}
    TTreeNode* Node() const { return FNode.get(); }

  private:
    std::unique_ptr<TTreeNode> FNode;
};

QTreeWidgetItem* TreeRow(void* item) { return static_cast<QTreeWidgetItem*>(item); }
TTreeNode* NodeOfRow(QTreeWidgetItem* row) { return row ? static_cast<TreeItem*>(row)->Node() : nullptr; }

}  // namespace

struct TTreeView::Events {
    static TTreeNode* Node(TTreeView* view, QTreeWidgetItem* row) { return view->NodeOf(row); }
    static bool CanEdit(TTreeView* view, TTreeNode* node) { return view->CanEdit(node); }
    // The label edited in place goes to the view once the editor is gone.
    static void Edited(TTreeView* view, std::uint64_t handle, std::string text) {
        QTimer::singleShot(0, view, [view, handle, text]() mutable {
            TTreeNode* node = view->NodeFromHandle(handle);
            if (!node) return;
            bool accept = true;
            const QPointer<TTreeView> alive(view);
            Guarded([&] { view->Edit(node, text, accept); });
            if (accept && alive && (node = view->NodeFromHandle(handle))) node->SetText(text);
        });
    }
    static void Shown(TTreeView* view) { Guarded([view] { view->Shown(); }); }
    static bool ContextPopup(TTreeView* view, TPoint screen, bool keyboard) {
        return view->ContextPopup(screen, keyboard);
    }
    static void StartDrag(TTreeView* view, TTreeNode* node) { view->StartDrag(node); }
    static ShellImageList* Images(TTreeView* view) { return view->FImages; }
    static bool Erase(TTreeView* view) {
        bool erase = true;
        Guarded([&] { erase = view->EraseBackground(); });
        return erase;
    }
    static bool TextColor(TTreeView* view, TTreeNode* node, TColor& color) {
        bool custom = false;
        Guarded([&] { custom = view->NodeTextColor(node, color); });
        return custom;
    }
};

namespace {

// Draws the ghosted look, the link overlay and the drop-target mark, and hands edited labels to
// the view before they are applied.
class TreeDelegate : public QStyledItemDelegate {
  public:
    TreeDelegate(TTreeView* view, QObject* parent) : QStyledItemDelegate(parent), FView(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        TTreeNode* node = Node(index);
        QStyleOptionViewItem look(option);
        if (node && node->DropTarget()) look.state |= QStyle::State_Selected;
        TColor color = 0;
        if (node && TTreeView::Events::TextColor(FView, node, color)) look.palette.setColor(QPalette::Text, fromTColor(color));
        painter->save();
        if (node && node->Cut()) painter->setOpacity(0.5);
        QStyledItemDelegate::paint(painter, look, index);
        painter->restore();
        if (node && node->OverlayIndex() >= 0) PaintLinkArrow(painter, look);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        FEditor = editor;
        return editor;
    }

    // The label is not set here: the view decides once the editor has closed.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        TTreeNode* node = Node(index);
        if (line && node) TTreeView::Events::Edited(FView, node->Handle(), line->text().toStdString());
    }

    QWidget* Editor() const { return FEditor; }

  private:
    TTreeNode* Node(const QModelIndex& index) const {
        auto* tree = static_cast<QTreeWidget*>(WidgetOf(FView));
        return TTreeView::Events::Node(FView, tree ? TreeWidgetRow(tree, index) : nullptr);
    }
    static QTreeWidgetItem* TreeWidgetRow(QTreeWidget* tree, const QModelIndex& index);

    // The shortcut arrow in the icon's lower left corner.
    static void PaintLinkArrow(QPainter* painter, const QStyleOptionViewItem& option) {
        // The icon sits at the row's left edge, centred in its height.
        const int size = option.decorationSize.height();
        const QRect icon(option.rect.left() + 3, option.rect.center().y() - size / 2, size, size);
        const QRect box(icon.left(), icon.bottom() - 6, 7, 7);
        painter->save();
        painter->fillRect(box, Qt::white);
        painter->setPen(QPen(Qt::black, 1));
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->drawLine(box.left() + 2, box.bottom() - 2, box.right() - 2, box.top() + 2);
        painter->drawLine(box.right() - 2, box.top() + 2, box.right() - 4, box.top() + 2);
        painter->drawLine(box.right() - 2, box.top() + 2, box.right() - 2, box.top() + 4);
        painter->restore();
    }

    TTreeView* FView;
    mutable QPointer<QWidget> FEditor;
};

// The tree widget: itemFromIndex is protected in Qt, and the context-menu and drag requests go
// to the view.
class TreeWidget : public TWidget<QTreeWidget> {
  public:
    explicit TreeWidget(TTreeView* view) : TWidget<QTreeWidget>(view), FView(view) {}
    QTreeWidgetItem* RowOf(const QModelIndex& index) const { return itemFromIndex(index); }
    // A widget put on a visible parent is shown while its control is still being made: the
    // control hears of showing only once it is whole.
    void SetMade() { FMade = true; }
    bool Editing() const { return state() == EditingState; }

  protected:
    // The node the keyboard moved to, by the arrows or by typing its name, is brought into view
    // (the view does not scroll by itself: clicks and expansions must not move it).
    void keyPressEvent(QKeyEvent* e) override {
        QTreeWidgetItem* before = currentItem();
        TWidget<QTreeWidget>::keyPressEvent(e);
        if (currentItem() && currentItem() != before && !Editing()) scrollToItem(currentItem());
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        if (!Owned()) return QTreeWidget::contextMenuEvent(e);
        bool handled = false;
        const bool keyboard = e->reason() == QContextMenuEvent::Keyboard;
        Guarded([&] { handled = TTreeView::Events::ContextPopup(FView, {e->globalPos().x(), e->globalPos().y()}, keyboard); });
        if (!handled) TWidget<QTreeWidget>::contextMenuEvent(e);
    }
    void showEvent(QShowEvent* e) override {
        QTreeWidget::showEvent(e);
        if (Owned() && FMade) TTreeView::Events::Shown(FView);
    }
    void startDrag(Qt::DropActions) override {
        if (!Owned()) return;
        TTreeNode* node = TTreeView::Events::Node(FView, currentItem());
        if (node) Guarded([&] { TTreeView::Events::StartDrag(FView, node); });
    }
    // The viewing area clears its background itself, when the view lets it; otherwise the rows
    // and the area below them paint their own background as they are drawn, over what is shown.
    void paintEvent(QPaintEvent* e) override {
        FErase = !Owned() || TTreeView::Events::Erase(FView);
        QPainter painter(viewport());
        const QRect below(0, RowsBottom(), viewport()->width(), viewport()->height());
        painter.fillRect(FErase ? e->rect() : e->rect() & below, viewport()->palette().base());
        painter.end();
        TWidget<QTreeWidget>::paintEvent(e);
    }
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override {
        if (!FErase) painter->fillRect(option.rect, viewport()->palette().base());
        QTreeWidget::drawRow(painter, option, index);
    }

  private:
    // The bottom of the last row shown.
    int RowsBottom() const {
        int bottom = 0;
        for (QTreeWidgetItem* row = itemAt(0, 0); row; row = itemBelow(row)) {
            const QRect rect = visualItemRect(row);
            if (rect.top() >= viewport()->height()) break;
            bottom = rect.bottom() + 1;
        }
        return bottom;
    }

    TTreeView* FView;
    bool FMade = false;
    bool FErase = true;
};

QTreeWidgetItem* TreeDelegate::TreeWidgetRow(QTreeWidget* tree, const QModelIndex& index) {
    return static_cast<TreeWidget*>(tree)->RowOf(index);
}

TreeWidget* Tree(const TTreeView* view) { return static_cast<TreeWidget*>(WidgetOf(view)); }
TreeDelegate* DelegateOf(const TTreeView* view) { return static_cast<TreeDelegate*>(Tree(view)->itemDelegate()); }

std::uint64_t NextNodeHandle() {
    static std::uint64_t last = 0;
    return ++last;
}

}  // namespace

// ---- TTreeNode ----

TTreeNode::~TTreeNode() {
    if (FView) FView->Forget(this);
}

TTreeNode* TTreeNode::Parent() const { return NodeOfRow(TreeRow(FItem)->parent()); }
int TTreeNode::Count() const { return TreeRow(FItem)->childCount(); }
TTreeNode* TTreeNode::Item(int index) const { return NodeOfRow(TreeRow(FItem)->child(index)); }

int TTreeNode::Index() const {
    QTreeWidgetItem* row = TreeRow(FItem);
    return row->parent() ? row->parent()->indexOfChild(row) : row->treeWidget()->indexOfTopLevelItem(row);
}

TTreeNode* TTreeNode::GetNextSibling() const {
    const TTreeNode* parent = Parent();
    const int next = Index() + 1;
    if (parent) return next < parent->Count() ? parent->Item(next) : nullptr;
    return next < FView->Count() ? FView->Item(next) : nullptr;
}

TTreeNode* TTreeNode::GetNext() const {
    if (Count() > 0) return Item(0);
    for (const TTreeNode* node = this; node; node = node->Parent())
        if (TTreeNode* sibling = node->GetNextSibling()) return sibling;
    return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const { return NodeOfRow(Tree(FView)->itemAbove(TreeRow(FItem))); }
TTreeNode* TTreeNode::GetNextVisible() const { return NodeOfRow(Tree(FView)->itemBelow(TreeRow(FItem))); }

int TTreeNode::Level() const {
    int level = 0;
    for (const QTreeWidgetItem* row = TreeRow(FItem)->parent(); row; row = row->parent()) ++level;
    return level;
}

std::string TTreeNode::Text() const { return TreeRow(FItem)->text(0).toStdString(); }
void TTreeNode::SetText(const std::string& text) { TreeRow(FItem)->setText(0, QString::fromStdString(text)); }

void TTreeNode::SetImageIndex(int index) {
    FImageIndex = index;
    FView->ShowImage(this);
}

void TTreeNode::SetSelectedIndex(int index) {
    FSelectedIndex = index;
    FView->ShowImage(this);
}

void TTreeNode::SetOverlayIndex(int index) {
    FOverlayIndex = index;
    FView->Invalidate();
}

void TTreeNode::SetStateIndex(int index) {
    FStateIndex = index;
    // The style draws the box before the icon; the row is not checkable, so only the view's
    // click handling changes it.
    QTreeWidgetItem* row = TreeRow(FItem);
    row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
    if (index < 1)
        row->setData(0, Qt::CheckStateRole, QVariant());
    else
        row->setData(0, Qt::CheckStateRole, index == 2 ? Qt::Checked : Qt::Unchecked);
}

void TTreeNode::SetCut(bool cut) {
    FCut = cut;
    FView->Invalidate();
}

void TTreeNode::SetHasChildren(bool hasChildren) {
    FHasChildren = hasChildren;
    TreeRow(FItem)->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                                        : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool TTreeNode::Expanded() const { return TreeRow(FItem)->isExpanded(); }

void TTreeNode::Expand(bool recurse) {
    if (!Expanded()) {
        if (!FView->CanExpand(this)) return;
        const bool was = FView->FExpanding;
        FView->FExpanding = true;
        TreeRow(FItem)->setExpanded(true);
        FView->FExpanding = was;
    }
    if (!recurse) return;
    for (int i = 0; i < Count(); ++i) Item(i)->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
    if (recurse)
        for (int i = Count() - 1; i >= 0; --i) Item(i)->Collapse(true);
    if (Expanded()) TreeRow(FItem)->setExpanded(false);
}

bool TTreeNode::Selected() const { return Tree(FView)->currentItem() == TreeRow(FItem); }

void TTreeNode::SetSelected(bool selected) {
    if (selected)
        FView->SetSelected(this);
    else if (Selected())
        FView->SetSelected(nullptr);
}

void TTreeNode::SetDropTarget(bool dropTarget) {
    FDropTarget = dropTarget;
    // The rows are drawn by the viewing area, which the view's own update leaves as it is.
    TreeWidget* tree = Tree(FView);
    tree->viewport()->update(tree->visualItemRect(TreeRow(FItem)));
}

void TTreeNode::MakeVisible() { Tree(FView)->scrollToItem(TreeRow(FItem)); }

bool TTreeNode::EditText() {
    bool allowed = false;
    Guarded([&] { allowed = FView->CanEdit(this); });
    if (!allowed) return false;
    QTreeWidgetItem* row = TreeRow(FItem);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    Tree(FView)->editItem(row);
    row->setFlags(row->flags() & ~Qt::ItemIsEditable);
    return FView->IsEditing();
}

void TTreeNode::DeleteChildren() {
    FView->BeginUpdate();
    for (QTreeWidgetItem* child : TreeRow(FItem)->takeChildren()) delete child;
    FView->EndUpdate();
}

TRect TTreeNode::DisplayRect(bool textOnly) const {
    TreeWidget* tree = Tree(FView);
    QRect rect = tree->visualItemRect(TreeRow(FItem));
    if (textOnly) {
        int icon = FImageIndex >= 0 ? tree->iconSize().width() + 4 : 0;
        if (FStateIndex >= 1) icon += tree->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
        const int width = tree->fontMetrics().horizontalAdvance(TreeRow(FItem)->text(0)) + 6;
        rect = QRect(rect.left() + icon, rect.top(), width, rect.height());
    }
    const QPoint topLeft = tree->viewport()->mapTo(tree, rect.topLeft());
    return {topLeft.x(), topLeft.y(), topLeft.x() + rect.width(), topLeft.y() + rect.height()};
}

// ---- TTreeView ----

TTreeView::TTreeView(TControl* parent) : TControl(parent, new TreeWidget(this)), FChangeTimer(std::make_unique<QTimer>()) {
    SetWidgetClicks(true);
    auto* tree = Tree(this);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setItemDelegate(new TreeDelegate(this, tree));
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setIconSize(QSize(16, 16));
    // The view scrolls itself while something is dragged over it.
    tree->setAutoScroll(false);
    tree->viewport()->setAutoFillBackground(false);
    tree->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    tree->setExpandsOnDoubleClick(true);
    auto* timer = static_cast<QTimer*>(FChangeTimer.get());
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, this, [this] {
        TTreeNode* node = NodeFromHandle(FChangeNode);
        if (node && node == Selected()) Guarded([&] { Change(node); });
    });
    QObject::connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* row) {
        if (FExpanding) return;
        // The user opened the node: it is asked afterwards, and a refusal closes it again.
        TTreeNode* node = NodeOf(row);
        bool allowed = true;
        Guarded([&] { allowed = CanExpand(node); });
        if (!allowed && NodeFromHandle(node->Handle())) row->setExpanded(false);
    });
    QObject::connect(tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* row) {
        TTreeNode* node = NodeOf(row);
        Guarded([&] { Collapsed(node); });
    });
    QObject::connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* was) {
        if (TTreeNode* old = NodeOf(was)) ShowImage(old);
        TTreeNode* node = NodeOf(now);
        if (!node) return;
        ShowImage(node);
        FChangeNode = node->Handle();
        auto* changeTimer = static_cast<QTimer*>(FChangeTimer.get());
        changeTimer->stop();
        if (FChangeDelay > 0)
            changeTimer->start(FChangeDelay);
        else
            Guarded([&] { Change(node); });
    });
    tree->SetMade();
}

TTreeView::~TTreeView() {
    // The nodes go before the view's own fields: they forget themselves in it.
    Clear();
}

std::unique_ptr<TTreeNode> TTreeView::CreateNode() { return std::unique_ptr<TTreeNode>(new TTreeNode); }

TTreeNode* TTreeView::NodeOf(void* item) const { return NodeOfRow(TreeRow(item)); }

void TTreeView::Forget(TTreeNode* node) {
    FNodes.erase(node->FHandle);
    if (FChangeNode == node->FHandle) FChangeNode = 0;
}

int TTreeView::Count() const { return Tree(this)->topLevelItemCount(); }
TTreeNode* TTreeView::Item(int index) const { return NodeOfRow(Tree(this)->topLevelItem(index)); }

TTreeNode* TTreeView::AddChild(TTreeNode* parent, const std::string& text) {
    std::unique_ptr<TTreeNode> made = CreateNode();
    TTreeNode* node = made.get();
    node->FView = this;
    node->FHandle = NextNodeHandle();
    auto* row = new TreeItem(std::move(made));
    node->FItem = row;
    row->setText(0, QString::fromStdString(text));
    row->setFlags(row->flags() & ~Qt::ItemIsEditable);
    FNodes[node->FHandle] = node;
    if (parent)
        TreeRow(parent->FItem)->addChild(row);
    else
        Tree(this)->addTopLevelItem(row);
    node->SetHasChildren(false);
    return node;
}

void TTreeView::Clear() {
    // The widget may have gone with its parent's before this control.
    if (QTreeWidget* tree = Tree(this)) tree->clear();
}

std::vector<TTreeNode*> TTreeView::AllNodes() const {
    std::vector<TTreeNode*> nodes;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* row) {
        nodes.push_back(NodeOfRow(row));
        for (int i = 0; i < row->childCount(); ++i) walk(row->child(i));
    };
    for (int i = 0; i < Tree(this)->topLevelItemCount(); ++i) walk(Tree(this)->topLevelItem(i));
    return nodes;
}

TTreeNode* TTreeView::NodeFromHandle(std::uint64_t handle) const {
    const auto found = FNodes.find(handle);
    return found == FNodes.end() ? nullptr : found->second;
}

TTreeNode* TTreeView::Selected() const { return NodeOfRow(Tree(this)->currentItem()); }

void TTreeView::SetSelected(TTreeNode* node) {
    Tree(this)->setCurrentItem(node ? TreeRow(node->FItem) : nullptr);
}

TTreeNode* TTreeView::TopItem() const { return NodeOfRow(Tree(this)->itemAt(0, 0)); }

void TTreeView::SetTopItem(TTreeNode* node) {
    if (node) Tree(this)->scrollToItem(TreeRow(node->FItem), QAbstractItemView::PositionAtTop);
}

TTreeNode* TTreeView::GetNodeAt(int x, int y) const {
    TreeWidget* tree = Tree(this);
    return NodeOfRow(tree->itemAt(tree->viewport()->mapFrom(tree, QPoint(x, y))));
}

bool TTreeView::IsEditing() const { return Tree(this)->Editing(); }

void TTreeView::CancelEdit() {
    TreeDelegate* delegate = DelegateOf(this);
    if (QWidget* editor = delegate->Editor(); editor && IsEditing())
        emit delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void TTreeView::BeginUpdate() {
    if (FUpdateCount++ == 0) SetUpdatesEnabled(false);
}

void TTreeView::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdatesEnabled(true);
}

void TTreeView::SetImages(ShellImageList* images) {
    FImages = images;
    for (TTreeNode* node : AllNodes()) ShowImage(node);
}

void TTreeView::ShowImage(TTreeNode* node) const {
    const int index = node->Selected() && node->FSelectedIndex >= 0 ? node->FSelectedIndex : node->FImageIndex;
    TreeRow(node->FItem)->setIcon(0, FImages && index >= 0 ? FImages->IconAt(index, true).ToQIcon() : QIcon());
}

int TTreeView::Indent() const { return Tree(this)->indentation(); }
void TTreeView::SetIndent(int indent) { Tree(this)->setIndentation(indent); }

void TTreeView::SetHideSelection(bool hide) {
    FHideSelection = hide;
    // A kept selection looks the same with and without the focus.
    QPalette palette = Tree(this)->palette();
    const QPalette defaults = QApplication::palette(Tree(this));
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, defaults.color(hide ? QPalette::Inactive : QPalette::Active, role));
    Tree(this)->setPalette(palette);
}

bool TTreeView::ChangePending() const { return static_cast<QTimer*>(FChangeTimer.get())->isActive(); }

void TTreeView::RestartChangeTimer() {
    TTreeNode* node = Selected();
    if (!node || FChangeDelay <= 0) return;
    FChangeNode = node->Handle();
    static_cast<QTimer*>(FChangeTimer.get())->start(FChangeDelay);
}

void TTreeView::SetDragEnabled(bool enabled) {
    Tree(this)->setDragEnabled(enabled);
    Tree(this)->setDragDropMode(enabled ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
}

std::shared_ptr<const DragImage> TTreeView::CreateDragImage(TTreeNode* node) const {
    if (!node) return nullptr;
    TreeWidget* tree = Tree(this);
    QTreeWidgetItem* row = TreeRow(node->FItem);
    const QSize icon = tree->iconSize();
    const QString text = row->text(0);
    const int height = std::max(icon.height(), tree->fontMetrics().height()) + 2;
    QPixmap picture(icon.width() + 4 + tree->fontMetrics().horizontalAdvance(text) + 2, height);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    row->icon(0).paint(&painter, QRect(QPoint(0, (height - icon.height()) / 2), icon));
    painter.setFont(tree->font());
    painter.setPen(tree->palette().color(QPalette::Text));
    painter.drawText(QRect(icon.width() + 4, 0, picture.width(), height), Qt::AlignLeft | Qt::AlignVCenter,
                     text);
    painter.end();
    return std::make_shared<const DragImage>(picture);
}

int TTreeView::HorzScrollPos() const { return Tree(this)->horizontalScrollBar()->value(); }

void TTreeView::ScrollFullyLeft() {
    QScrollBar* bar = Tree(this)->horizontalScrollBar();
    bar->setValue(bar->minimum());
}

bool TTreeView::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    if (name == "Indent") SetIndent(value.AsInt());
    else if (name == "HideSelection") SetHideSelection(value.AsBool());
    else if (name == "ReadOnly") SetReadOnly(value.AsBool());
    else if (name == "ChangeDelay") SetChangeDelay(value.AsInt());
    else return TControl::SetProperty(name, value, bindings);
    return true;
}

}  // namespace plat
