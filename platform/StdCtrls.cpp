/*
 * Builds each standard control on a toolkit widget and maps its properties, captions and events
 * onto that widget. Each constructor creates the widget, calls SetWidgetClicks(true) and connects
 * a widget signal to the control's Click, OnClick, OnChange or OnSelect, with every handler run
 * inside Guarded. SetProperty handles the names its control knows and returns true, passing any
 * other name on to TControl::SetProperty. Accessors reach the widget through Widget() cast to the
 * type the constructor made, so the widget's own state (text, check mark, current item) is the
 * only copy of that value. Colours set on edits, memos and combo boxes also go to the palette's
 * Base role.
 */
#include "platform/StdCtrls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ControlWidget.h"
#include "platform/Form.h"
#include "platform/Guard.h"

namespace plat {

namespace {

// Treats the std::string as UTF-8 when converting.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Unchecked downcast: the caller must pass a widget of type W, which holds here because each
// control asks only for the type its own constructor created.
template <class W>
W* As(QWidget* widget) {
    return static_cast<W*>(widget);
}

// Base is the background role of text-entry areas, so setting it recolours the field itself and
// not only the frame around it.
void SetBaseColor(QWidget* widget, TColor color) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Base, fromTColor(color));
    widget->setPalette(pal);
}

// A check box whose whole area is its button, as on Windows.
class CheckBoxWidget : public TWidget<QCheckBox> {
  public:
    using TWidget<QCheckBox>::TWidget;

  protected:
    // Counts the whole rectangle, caption and padding included, as the button, so a click anywhere
    // on the control toggles it.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// Property names of TAlignment in declaration order, used by SetProperty to turn "taCenter" and
// the others into the enum.
const std::vector<std::pair<const char*, int>> kAlignments = {
    {"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}};

}  // namespace

// ---- TLabel ----

TLabel::TLabel(TControl* parent) : TControl(parent, new TWidget<QLabel>(this)) {
    // Starts top-left and plain text, so a caption containing markup is shown literally.
    auto* label = As<QLabel>(Widget());
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
}

// Stores the caption in TControl first, because ShowCaption reads it back through Caption().
void TLabel::SetCaption(const std::string& caption) {
    TControl::SetCaption(caption);
    ShowCaption();
}

// The elided text depends on the label's current width, so this runs again on every resize while
// an ellipsis is set; for example a caption wider than a 60-pixel label is cut to fit 60 pixels
// and ends in an ellipsis.
void TLabel::ShowCaption() {
    auto* label = As<QLabel>(Widget());
    const QString text = Q(Caption());
    label->setText(FEllipsis == epEndEllipsis
                       ? QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, label->width())
                       : text);
}

// Re-elides before the base resize so the shown text matches the new width; labels without an
// ellipsis skip the work.
void TLabel::Resize() {
    if (FEllipsis != epNone) ShowCaption();
    TControl::Resize();
}

// Keeps the vertical bits set by SetLayout and replaces only the horizontal ones; any value other
// than taCenter and taRightJustify means left.
void TLabel::SetAlignment(TAlignment alignment) {
    auto* label = As<QLabel>(Widget());
    const Qt::Alignment vertical = label->alignment() & Qt::AlignVertical_Mask;
    const Qt::Alignment horizontal = alignment == taCenter         ? Qt::AlignHCenter
                                     : alignment == taRightJustify ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
    label->setAlignment(horizontal | vertical);
}

// The mirror of SetAlignment: keeps the horizontal bits and chooses between top and vertical
// centre.
void TLabel::SetLayout(bool verticalCentre) {
    auto* label = As<QLabel>(Widget());
    const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
    label->setAlignment(horizontal | (verticalCentre ? Qt::AlignVCenter : Qt::AlignTop));
}

void TLabel::SetWordWrap(bool wordWrap) { As<QLabel>(Widget())->setWordWrap(wordWrap); }

// A widget that does not fill its background shows its parent through it.
void TLabel::SetTransparent(bool transparent) { Widget()->setAutoFillBackground(!transparent); }

// Redraws at once so switching the ellipsis on or off takes effect without waiting for a resize.
void TLabel::SetEllipsisPosition(TEllipsisPosition position) {
    FEllipsis = position;
    ShowCaption();
}

// Measures in pixels with the label's current font, whether or not the text is the caption.
int TLabel::TextWidth(const std::string& text) const {
    return QFontMetrics(Widget()->font()).horizontalAdvance(Q(text));
}

// Layout reads tlTop as 0 and tlCenter as 1, and only 1 centres vertically. AutoSize is read and
// then ignored, and like every name matched here it returns true without reaching the base class.
bool TLabel::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    if (name == "Alignment") SetAlignment(TAlignment(value.AsEnum(kAlignments)));
    else if (name == "Layout") SetLayout(value.AsEnum({{"tlTop", 0}, {"tlCenter", 1}}) == 1);
    else if (name == "WordWrap") SetWordWrap(value.AsBool());
    else if (name == "Transparent") SetTransparent(value.AsBool());
    else if (name == "AutoSize") (void)value.AsBool();  // labels keep the size the layout gives them
    else if (name == "EllipsisPosition")
        SetEllipsisPosition(TEllipsisPosition(value.AsEnum({{"epNone", epNone}, {"epEndEllipsis", epEndEllipsis}})));
    else return TControl::SetProperty(name, value, bindings);
    return true;
}

// ---- TButton ----

TButton::TButton(TControl* parent) : TButtonControl(parent, new TWidget<QPushButton>(this)) {
    // The clicked signal runs Click() through Guarded, so a ModalResult is applied after the
    // OnClick handling of TControl::Click.
    SetWidgetClicks(true);
    QObject::connect(As<QPushButton>(Widget()), &QPushButton::clicked, this, [this] { Guarded([this] { Click(); }); });
}

void TButton::SetCaption(const std::string& caption) {
    TControl::SetCaption(caption);
    As<QPushButton>(Widget())->setText(Q(caption));
}

// The QPointer notices if the click handler destroyed this button, and then ModalResult is not
// read.
void TButton::Click() {
    QPointer<TButton> alive(this);
    TControl::Click();
    // mrNone does nothing; any other result goes to the nearest ancestor that is a TForm, and a
    // button with no form above it does nothing.
    if (!alive || ModalResult == mrNone) return;
    for (TControl* c = this; c; c = c->Parent())
        if (auto* form = dynamic_cast<TForm*>(c)) return form->SetModalResult(ModalResult);
}

bool TButton::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    if (name == "ModalResult")
        ModalResult = value.AsEnum({{"mrNone", mrNone}, {"mrOk", mrOk}, {"mrCancel", mrCancel}, {"mrYes", mrYes},
                                    {"mrNo", mrNo}});
    else return TControl::SetProperty(name, value, bindings);
    return true;
}

// ---- TCheckBox ----

TCheckBox::TCheckBox(TControl* parent) : TButtonControl(parent, new CheckBoxWidget(this)) {
    SetWidgetClicks(true);
    // toggled is emitted for user clicks and for SetChecked alike, so OnClick fires on every
    // change of state, including changes made by code. Owner-drawn boxes repaint first so the
    // handler sees the new picture.
    QObject::connect(As<QCheckBox>(Widget()), &QCheckBox::toggled, this, [this] {
        if (OwnerDraw()) Repaint();
        if (OnClick) Guarded([this] { OnClick(this); });
    });
}

bool TCheckBox::Checked() const { return As<QCheckBox>(Widget())->isChecked(); }
void TCheckBox::SetChecked(bool checked) { As<QCheckBox>(Widget())->setChecked(checked); }

void TCheckBox::SetCaption(const std::string& caption) {
    TControl::SetCaption(caption);
    As<QCheckBox>(Widget())->setText(Q(caption));
}

// Only owner-drawn boxes toggle here. Other boxes are toggled by the widget's own click handling,
// and the toggled connection then fires OnClick.
void TCheckBox::Click() {
    if (OwnerDraw()) SetChecked(!Checked());
}

bool TCheckBox::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    if (name == "Checked") SetChecked(value.AsBool());
    else return TControl::SetProperty(name, value, bindings);
    return true;
}

// ---- TRadioButton ----

TRadioButton::TRadioButton(TControl* parent) : TButtonControl(parent, new TWidget<QRadioButton>(this)) {
    SetWidgetClicks(true);
    // Checking one button unchecks its sibling, and both emit toggled; filtering on `on` gives
    // exactly one OnClick, from the button that became checked.
    QObject::connect(As<QRadioButton>(Widget()), &QRadioButton::toggled, this, [this](bool on) {
        if (on && OnClick) Guarded([this] { OnClick(this); });
    });
}

bool TRadioButton::Checked() const { return As<QRadioButton>(Widget())->isChecked(); }
void TRadioButton::SetChecked(bool checked) { As<QRadioButton>(Widget())->setChecked(checked); }

void TRadioButton::SetCaption(const std::string& caption) {
    TControl::SetCaption(caption);
    As<QRadioButton>(Widget())->setText(Q(caption));
}

bool TRadioButton::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    if (name == "Checked") SetChecked(value.AsBool());
    else return TControl::SetProperty(name, value, bindings);
    return true;
}

// ---- TComboBox ----

namespace {

// The toolkit makes a combo box's drop-down list the first time the box's font changes, to hand the
// font on to it, and a window being built sets the font of every box it holds (the send window one
// per photo). The list is made when it first drops down instead, and is told of the font then, as
// the toolkit would have told it.
class ComboBoxWidget : public TWidget<QComboBox> {
  public:
    using TWidget<QComboBox>::TWidget;

    // On the first drop-down after the font changed while the list did not exist, replays a
    // FontChange event through the combo box's own handler so the list is built with the current
    // font. If the font never changed, no event is replayed. Later drop-downs skip this step.
    void showPopup() override {
        if (!FListMade && FFontChanged) {
            QEvent fontChange(QEvent::FontChange);
            TWidget<QComboBox>::changeEvent(&fontChange);
        }
        FListMade = true;
        TWidget<QComboBox>::showPopup();
    }

  protected:
    void changeEvent(QEvent* event) override {
        // Before the list exists, a font change is only recorded and passed to QWidget, skipping
        // the combo box's handling that would build the list; every other event, and font changes
        // after the first drop-down, take the normal path.
        if (event->type() != QEvent::FontChange || FListMade) return TWidget<QComboBox>::changeEvent(event);
        FFontChanged = true;
        QWidget::changeEvent(event);
    }

  private:
    bool FListMade = false;
    bool FFontChanged = false;  // while the list was not made
};

}  // namespace

TComboBox::TComboBox(TControl* parent) : TControl(parent, new ComboBoxWidget(this)) {
    SetWidgetClicks(true);
    // activated is emitted only when the user picks an item, so SetItemIndex fires neither event.
    // OnChange runs before OnSelect, each under its own Guarded.
    QObject::connect(As<QComboBox>(Widget()), &QComboBox::activated, this, [this] {
        if (OnChange) Guarded([this] { OnChange(this); });
        if (OnSelect) Guarded([this] { OnSelect(this); });
    });
}

// Replaces the list rather than appending to it; an empty vector leaves the box empty.
void TComboBox::SetItems(const std::vector<std::string>& items) {
    Clear();
    for (const std::string& item : items) AddItem(item);
}

void TComboBox::AddItem(const std::string& item) { As<QComboBox>(Widget())->addItem(Q(item)); }
void TComboBox::Clear() { As<QComboBox>(Widget())->clear(); }
int TComboBox::Count() const { return As<QComboBox>(Widget())->count(); }
std::string TComboBox::Item(int index) const { return As<QComboBox>(Widget())->itemText(index).toStdString(); }
int TComboBox::ItemIndex() const { return As<QComboBox>(Widget())->currentIndex(); }
void TComboBox::SetItemIndex(int index) { As<QComboBox>(Widget())->setCurrentIndex(index); }
// Sets the number of rows the open list shows before it scrolls.
void TComboBox::SetDropDownCount(int rows) { As<QComboBox>(Widget())->setMaxVisibleItems(rows); }

void TComboBox::SetColor(TColor color) {
    TControl::SetColor(color);
    SetBaseColor(Widget(), color);
}

// Style accepts only csDropDownList, and the value is read but nothing is set, because the box is
// always a drop-down list.
bool TComboBox::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    if (name == "Items") SetItems(value.AsList());
    else if (name == "ItemIndex") SetItemIndex(value.AsInt());
    else if (name == "DropDownCount") SetDropDownCount(value.AsInt());
    else if (name == "Style") (void)value.AsEnum({{"csDropDownList", 0}});  // the only style the layouts use
    else if (name == "OnChange") AssignHandler(OnChange, value, bindings);
    else if (name == "OnSelect") AssignHandler(OnSelect, value, bindings);
    else return TControl::SetProperty(name, value, bindings);
    return true;
}

// ---- TEdit ----

TEdit::TEdit(TControl* parent) : TControl(parent, new TWidget<QLineEdit>(this)) {
    // textChanged is emitted for typing and for SetCaption alike, so OnChange fires on both.
    SetWidgetClicks(true);
    QObject::connect(As<QLineEdit>(Widget()), &QLineEdit::textChanged, this, [this] {
        if (OnChange) Guarded([this] { OnChange(this); });
    });
}

// The text lives only in the line edit; TControl's caption is not set, and Caption reads it back
// from the widget.
void TEdit::SetCaption(const std::string& text) { As<QLineEdit>(Widget())->setText(Q(text)); }
std::string TEdit::Caption() const { return As<QLineEdit>(Widget())->text().toStdString(); }
void TEdit::SetReadOnly(bool readOnly) { As<QLineEdit>(Widget())->setReadOnly(readOnly); }
// 0 or a negative length means no limit of its own, giving 32767, the line edit's default maximum.
void TEdit::SetMaxLength(int maxLength) { As<QLineEdit>(Widget())->setMaxLength(maxLength > 0 ? maxLength : 32767); }
void TEdit::SelectAll() { As<QLineEdit>(Widget())->selectAll(); }

// Only whether the character is non-zero matters: any non-zero character masks the text with the
// toolkit's own symbol, and 0 shows it plainly.
void TEdit::SetPasswordChar(char passwordChar) {
    As<QLineEdit>(Widget())->setEchoMode(passwordChar ? QLineEdit::Password : QLineEdit::Normal);
}

void TEdit::SetColor(TColor color) {
    TControl::SetColor(color);
    SetBaseColor(Widget(), color);
}

bool TEdit::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    if (name == "ReadOnly") SetReadOnly(value.AsBool());
    else if (name == "PasswordChar") SetPasswordChar(value.AsString().empty() ? 0 : value.AsString()[0]);
    else if (name == "MaxLength") SetMaxLength(value.AsInt());
    else if (name == "OnChange") AssignHandler(OnChange, value, bindings);
    else return TControl::SetProperty(name, value, bindings);
    return true;
}

// ---- TMemo ----

TMemo::TMemo(TControl* parent) : TControl(parent, new TWidget<QPlainTextEdit>(this)) {
    SetWidgetClicks(true);
    auto* memo = As<QPlainTextEdit>(Widget());
    // The plain-text editor has no length limit, so this enforces FMaxLength after each change.
    // Setting the shortened text emits textChanged again, and the nested call, now within the
    // limit, fires OnChange; returning here keeps OnChange from running twice. For example, with
    // FMaxLength 5, pasting "abcdefg" leaves "abcde" with the cursor at its end.
    QObject::connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
        if (FMaxLength > 0 && memo->toPlainText().size() > FMaxLength) {
            QTextCursor cursor = memo->textCursor();
            memo->setPlainText(memo->toPlainText().left(FMaxLength));
            cursor.movePosition(QTextCursor::End);
            memo->setTextCursor(cursor);
            return;
        }
        if (OnChange) Guarded([this] { OnChange(this); });
    });
}

void TMemo::SetCaption(const std::string& text) { As<QPlainTextEdit>(Widget())->setPlainText(Q(text)); }
std::string TMemo::Caption() const { return As<QPlainTextEdit>(Widget())->toPlainText().toStdString(); }
void TMemo::SetReadOnly(bool readOnly) { As<QPlainTextEdit>(Widget())->setReadOnly(readOnly); }
// 0 or less means no limit; the limit is applied on the next change to the text, not to text
// already present.
void TMemo::SetMaxLength(int maxLength) { FMaxLength = maxLength; }

void TMemo::SetWordWrap(bool wordWrap) {
    As<QPlainTextEdit>(Widget())->setLineWrapMode(wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetColor(TColor color) {
    TControl::SetColor(color);
    SetBaseColor(Widget(), color);
}

bool TMemo::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    // Joins the lines with "\n" between them, so {"a", "b"} becomes "a\nb"; setting the text also
    // fires OnChange.
    if (name == "Lines") {
        std::string text;
        for (const std::string& line : value.AsList()) text += (text.empty() ? "" : "\n") + line;
        SetCaption(text);
    } else if (name == "ReadOnly") SetReadOnly(value.AsBool());
    else if (name == "WordWrap") SetWordWrap(value.AsBool());
    else if (name == "MaxLength") SetMaxLength(value.AsInt());
    else if (name == "ScrollBars") (void)value.AsEnum({{"ssNone", 0}, {"ssVertical", 1}, {"ssBoth", 2}});
    else if (name == "OnChange") AssignHandler(OnChange, value, bindings);
    else return TControl::SetProperty(name, value, bindings);
    return true;
}

}  // namespace plat
