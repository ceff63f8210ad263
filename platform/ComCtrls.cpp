#include "platform/ComCtrls.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QSlider>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "platform/ControlWidget.h"
#include "platform/Guard.h"
#include "platform/StdCtrls.h"

namespace plat {

namespace {

template <class W>
W* As(QWidget* widget) {
    return static_cast<W*>(widget);
}

QTreeWidgetItem* Row(void* handle) { return static_cast<QTreeWidgetItem*>(handle); }

}  // namespace

// ---- TProgressBar ----

TProgressBar::TProgressBar(TControl* parent) : TControl(parent, new TWidget<QProgressBar>(this)) {
    As<QProgressBar>(Widget())->setTextVisible(false);
}

int TProgressBar::Position() const { return As<QProgressBar>(Widget())->value(); }
void TProgressBar::SetPosition(int position) { As<QProgressBar>(Widget())->setValue(position); }
void TProgressBar::SetRange(int min, int max) { As<QProgressBar>(Widget())->setRange(min, max); }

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
