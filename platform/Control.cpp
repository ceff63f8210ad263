/*
 * Implements the control base over the Qt widget it owns. Property setters act on the widget at
 * once, and Realign lays out the children. The Dispatch functions, called from the widget's event
 * overrides, run Qt's own handling (base) unless the control is owner-drawn, then call the virtual
 * handler inside Guarded. A QPointer checks that the control still exists after each call that may
 * free it. A form description feeds SetProperty one name at a time, keeps font parts pending, and
 * Loaded applies them once. FPressed carries a left press from MousePress to MouseRelease, and
 * FCanvas is set only while Paint runs.
 */
#include "platform/Control.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

#include "platform/ControlWidget.h"
#include "platform/Cursors.h"
#include "platform/Guard.h"
#include "platform/Menus.h"

namespace plat {

namespace {

// Every button other than right and middle, including extra buttons and NoButton, becomes mbLeft.
TMouseButton ButtonOf(Qt::MouseButton button) {
    switch (button) {
        case Qt::RightButton:
            return mbRight;
        case Qt::MiddleButton:
            return mbMiddle;
        default:
            return mbLeft;
    }
}

// Name table for AsEnum; some names give the same value as another (clWindow as clWhite,
// clWindowText as clBlack).
const std::vector<std::pair<const char*, int>> kColors = {
    {"clBlack", int(clBlack)}, {"clWhite", int(clWhite)},     {"clNavy", int(clNavy)},
    {"clBlue", int(clBlue)},   {"clGray", int(clGray)},       {"clBtnFace", int(clBtnFace)},
    {"clWindow", int(clWhite)}, {"clWindowText", int(clBlack)}, {"clRed", 0x0000FF},
    {"clMaroon", 0x000080},    {"clGreen", 0x008000},         {"clSilver", 0xC0C0C0},
};

// Names looked up by CursorValue when the value is not a string.
const std::vector<std::pair<const char*, int>> kCursors = {
    {"crDefault", crDefault},   {"crArrow", crArrow},       {"crCross", crCross},         {"crIBeam", crIBeam},
    {"crSizeNESW", crSizeNESW}, {"crSizeNS", crSizeNS},     {"crSizeNWSE", crSizeNWSE},   {"crSizeWE", crSizeWE},
    {"crHourGlass", crHourGlass}, {"crNo", crNo},           {"crHandPoint", crHandPoint}, {"crSizeAll", crSizeAll},
};

// Names read by SetProperty for "Align".
const std::vector<std::pair<const char*, int>> kAligns = {
    {"alNone", alNone}, {"alTop", alTop}, {"alBottom", alBottom},
    {"alLeft", alLeft}, {"alRight", alRight}, {"alClient", alClient},
};

}  // namespace

// An integer is taken as the colour itself; any other kind is looked up by name in kColors.
TColor ColorValue(const TPropertyValue& value) {
    return value.Kind == TPropertyValue::vkInteger ? TColor(value.AsInt()) : TColor(value.AsEnum(kColors));
}

// A string value goes to LoadNamedCursor; any other kind is looked up by name in kCursors.
TCursor CursorValue(const TPropertyValue& value) {
    return value.Kind == TPropertyValue::vkString ? LoadNamedCursor(value.AsString()) : value.AsEnum(kCursors);
}

// FWidget is a QPointer, so this is null once the widget was deleted, as well as for a null
// control.
QWidget* WidgetOf(const TControl* control) { return control ? control->FWidget.data() : nullptr; }

// Null for widgets not made as a TWidget (Qt's inner children, for instance), and for a link
// already detached.
TControl* ControlOf(const QWidget* widget) {
    const auto* link = dynamic_cast<const TWidgetLink*>(widget);
    return link ? link->Control() : nullptr;
}

// The widget's size seeds the last client size, so the first Realign sees no change and moves no
// anchored child.
TControl::TControl(TControl* parent, QWidget* widget) : QObject(parent), FParent(parent), FWidget(widget) {
    FLastClientWidth = widget->width();
    FLastClientHeight = widget->height();
    if (!parent) return;
    // Children go into the parent's ClientWidget, not its outer widget; without a parent the
    // widget stays a hidden top-level one.
    widget->setParent(parent->ClientWidget());
    // Controls are visible unless hidden. A control placed on a window not shown yet (a window being
    // built) already is, and is laid out when the window shows; shown now, it would be polished and
    // measured in the toolkit's font, before its own is set.
    if (widget->isHidden()) widget->show();
}

// Detaching first makes any event the widget gets while being deleted fall back to Qt's handling
// instead of reaching this half-destroyed control.
TControl::~TControl() {
    if (!FWidget) return;
    if (auto* link = dynamic_cast<TWidgetLink*>(FWidget.data())) link->Detach();
    delete FWidget.data();
}

std::string TControl::Name() const { return objectName().toStdString(); }

void TControl::SetName(const std::string& name) { setObjectName(QString::fromStdString(name)); }

int TControl::Left() const { return FWidget->x(); }
int TControl::Top() const { return FWidget->y(); }
int TControl::Width() const { return FWidget->width(); }
int TControl::Height() const { return FWidget->height(); }

// Negative sizes are clamped to 0.
void TControl::SetBounds(int left, int top, int width, int height) {
    FWidget->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
    // A hidden widget gets its resize event only when shown: children follow at once instead.
    Realign();
    // An aligned control's size feeds the parent's layout (an alTop control's height), so the
    // parent lays out again. That pass places this control with setGeometry, not SetBounds, so it
    // does not come back here.
    if (FParent && FAlign != alNone) FParent->Realign();
}

int TControl::ClientWidth() const { return ClientWidget()->width(); }
int TControl::ClientHeight() const { return ClientWidget()->height(); }

// Coordinates are relative to ClientWidget, which a subclass may override (a viewport), not the
// outer widget.
TPoint TControl::ClientToScreen(TPoint point) const {
    const QPoint p = ClientWidget()->mapToGlobal(QPoint(point.x, point.y));
    return {p.x(), p.y()};
}

TPoint TControl::ScreenToClient(TPoint point) const {
    const QPoint p = ClientWidget()->mapFromGlobal(QPoint(point.x, point.y));
    return {p.x(), p.y()};
}

// isHidden is the widget's own flag; Showing uses isVisible, which is also false while any
// ancestor is hidden.
bool TControl::Visible() const { return !FWidget->isHidden(); }

// Realign skips hidden children, so hiding an aligned control gives its space to its siblings.
void TControl::SetVisible(bool visible) {
    FWidget->setVisible(visible);
    if (FParent && FAlign != alNone) FParent->Realign();
}

bool TControl::Showing() const { return FWidget->isVisible(); }
bool TControl::Enabled() const { return FWidget->isEnabled(); }
void TControl::SetEnabled(bool enabled) { FWidget->setEnabled(enabled); }

// The caption is kept here, and the widget only schedules a repaint, so paint code reads the new
// caption.
void TControl::SetCaption(const std::string& caption) {
    FCaption = caption;
    FWidget->update();
}

// The font is resolved up the parent chain while ParentFont is set; a control without a parent
// uses its own FFont.
TFont TControl::Font() const { return FParentFont && FParent ? FParent->Font() : FFont; }

void TControl::SetFont(const TFont& font) {
    FFont = font;
    FParentFont = false;
    ApplyFont();
}

void TControl::SetParentFont(bool parentFont) {
    FParentFont = parentFont;
    if (!parentFont) FFont = Font();
    ApplyFont();
}

// Applies the font parts that SetProperty collected, once; nothing happens when no part was set.
void TControl::Loaded() {
    if (!FFontPending) return;
    FFontPending = false;
    ApplyFont();
}

void TControl::ApplyFont() {
    if (FParentFont) {
        FWidget->setFont(QFont());  // back to the parent's
        FWidget->setPalette(QPalette());
        // The palette reset also dropped the background colour, so ApplyColor puts it back.
        ApplyColor();
        return;
    }
    FWidget->setFont(toQFont(FFont));
    // The font's colour is the enabled text's; a disabled control keeps the toolkit's grey text.
    QPalette pal = FWidget->palette();
    // The three roles cover label text (WindowText), edit text (Text) and button text
    // (ButtonText).
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setColor(group, role, fromTColor(FFont.Color));
    FWidget->setPalette(pal);
}

// Resolved up the parent chain like Font.
TColor TControl::Color() const { return FParentColor && FParent ? FParent->Color() : FColor; }

// FColorSet marks that a colour is to be painted; until then the widget keeps Qt's palette.
void TControl::SetColor(TColor color) {
    FColor = color;
    FParentColor = false;
    FColorSet = true;
    ApplyColor();
}

void TControl::SetParentColor(bool parentColor) {
    FParentColor = parentColor;
    FColorSet = !parentColor;
    ApplyColor();
}

// autoFillBackground makes Qt fill the widget with the Window colour before its own painting;
// without it the palette colour would not show on plain widgets.
void TControl::ApplyColor() {
    if (!FColorSet) return;
    QPalette pal = FWidget->palette();
    pal.setColor(QPalette::Window, fromTColor(FColor));
    FWidget->setPalette(pal);
    FWidget->setAutoFillBackground(true);
}

// The parent lays out all its children again; an alTop control, for instance, gets the parent's
// full width at once.
void TControl::SetAlign(TAlign align) {
    FAlign = align;
    if (FParent) FParent->Realign();
}

// The hint is kept even while ShowHint is false, so turning ShowHint on later shows it; an empty
// tooltip shows none.
void TControl::SetHint(const std::string& hint) {
    FHint = hint;
    FWidget->setToolTip(FShowHint ? QString::fromStdString(hint) : QString());
}

void TControl::SetShowHint(bool showHint) {
    FShowHint = showHint;
    SetHint(FHint);
}

// crDefault unsets the cursor, so the widget takes its parent's cursor instead of a fixed arrow.
void TControl::SetCursor(TCursor cursor) {
    FCursor = cursor;
    if (cursor == crDefault)
        FWidget->unsetCursor();
    else
        FWidget->setCursor(CursorOf(cursor));
}

// Only siblings whose TabOrder was set (not -1) are chained, in ascending order, and stable_sort
// keeps creation order among equal values. With siblings A=2, B=0, C=-1, D=2 the chain is B, A, D,
// and C keeps Qt's place.
void TControl::SetTabOrder(int order) {
    FTabOrder = order;
    if (!FParent) return;
    std::vector<TControl*> ordered;
    for (TControl* sibling : FParent->ChildControls())
        if (sibling->FTabOrder >= 0) ordered.push_back(sibling);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TControl* a, const TControl* b) { return a->FTabOrder < b->FTabOrder; });
    for (size_t i = 1; i < ordered.size(); ++i) QWidget::setTabOrder(ordered[i - 1]->FWidget, ordered[i]->FWidget);
}

// StrongFocus includes TabFocus and ClickFocus does not, so this reads back what SetTabStop set.
bool TControl::TabStop() const { return FWidget->focusPolicy() & Qt::TabFocus; }

void TControl::SetTabStop(bool tabStop) {
    FWidget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TControl::SetFocus() { FWidget->setFocus(Qt::OtherFocusReason); }
bool TControl::Focused() const { return FWidget->hasFocus(); }
// Checks that the widget is on screen and enabled; the focus policy is not considered.
bool TControl::CanFocus() const { return FWidget->isVisible() && FWidget->isEnabled(); }
void TControl::Invalidate() { FWidget->update(); }
void TControl::Repaint() { FWidget->repaint(); }

// Only DrawWindowBackground is passed, so the widget's children are not rendered into the bitmap;
// the empty region means the whole widget.
void TControl::PaintTo(TBitmap& bitmap, int x, int y) const {
    QPainter painter(&bitmap.Image());
    FWidget->render(&painter, QPoint(x, y), QRegion(), QWidget::DrawWindowBackground);
}
void TControl::BringToFront() { FWidget->raise(); }
void TControl::SendToBack() { FWidget->lower(); }
bool TControl::UpdatesEnabled() const { return FWidget->updatesEnabled(); }
void TControl::SetUpdatesEnabled(bool enabled) { FWidget->setUpdatesEnabled(enabled); }

// children() also holds objects that are not controls (menus, timers), and they are filtered out.
// The order is that of QObject children, which is creation order. A new vector is built on each
// call, so Controls(i) in a loop walks the children each time.
std::vector<TControl*> TControl::ChildControls() const {
    std::vector<TControl*> controls;
    for (QObject* child : children())
        if (auto* control = dynamic_cast<TControl*>(child); control && control->FParent == this)
            controls.push_back(control);
    return controls;
}

int TControl::ControlCount() const { return int(ChildControls().size()); }

// An index out of range gives null rather than failing.
TControl* TControl::Controls(int index) const {
    const std::vector<TControl*> controls = ChildControls();
    return index >= 0 && size_t(index) < controls.size() ? controls[size_t(index)] : nullptr;
}

// findChild searches every depth of QObject children and matches on objectName.
TControl* TControl::FindControl(const std::string& name) const {
    return findChild<TControl*>(QString::fromStdString(name));
}

QWidget* TControl::Widget() const { return FWidget; }

// In the base class, children go into the control's own widget.
QWidget* TControl::ClientWidget() const { return FWidget; }

// The plain handlers only fire the event when one is assigned; an override that skips the base
// call also skips the event.
void TControl::Click() {
    if (OnClick) OnClick(this);
}
void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}
void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
// False by default, so Dispatch::Wheel lets Qt scroll.
bool TControl::MouseWheel(TShiftState, int) { return false; }
void TControl::KeyDown(WORD& Key, TShiftState Shift) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TControl::KeyUp(WORD& Key, TShiftState Shift) {
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void TControl::Resize() {
    if (OnResize) OnResize(this);
}
void TControl::Paint() {
    if (OnPaint) OnPaint(this);
}

// The size change is taken before the stored size is updated; it drives the anchor pass below.
void TControl::Realign() {
    const int dw = ClientWidth() - FLastClientWidth, dh = ClientHeight() - FLastClientHeight;
    FLastClientWidth = ClientWidth();
    FLastClientHeight = ClientHeight();
    TRect rest = ClientRect();
    // Uses setGeometry directly, so placing a child never starts this parent's Realign again.
    const auto place = [](TControl* c, int l, int t, int w, int h) {
        c->FWidget->setGeometry(l, t, std::max(w, 0), std::max(h, 0));
    };
    const std::vector<TControl*> controls = ChildControls();
    // Each pass shrinks rest. With a client of 400x300, an alTop of height 30 gets (0,0,400,30),
    // an alLeft of width 100 gets (0,30,100,270), and an alClient gets (100,30,300,270). Several
    // alClient children all get the same rest.
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : controls) {
            if (c->FAlign != pass || c->FWidget->isHidden()) continue;
            // The current size is read before placing: top and bottom children keep their height,
            // left and right ones their width.
            const int w = c->Width(), h = c->Height();
            switch (pass) {
                case alTop:
                    place(c, rest.Left, rest.Top, rest.ExclusiveWidth(), h);
                    rest.Top += h;
                    break;
                case alBottom:
                    place(c, rest.Left, rest.Bottom - h, rest.ExclusiveWidth(), h);
                    rest.Bottom -= h;
                    break;
                case alLeft:
                    place(c, rest.Left, rest.Top, w, rest.ExclusiveHeight());
                    rest.Left += w;
                    break;
                case alRight:
                    place(c, rest.Right - w, rest.Top, w, rest.ExclusiveHeight());
                    rest.Right -= w;
                    break;
                default:
                    place(c, rest.Left, rest.Top, rest.ExclusiveWidth(), rest.ExclusiveHeight());
                    break;
            }
        }
    }
    // Anchored children move only when the client size changed since the last call, so a call with
    // an unchanged size stops here.
    if (dw == 0 && dh == 0) return;
    // With dw = +50: akLeft|akRight widens the child by 50, akRight alone moves it right by 50,
    // and akLeft alone (the default) leaves it. With neither, nothing changes.
    for (TControl* c : controls) {
        if (c->FAlign != alNone) continue;
        int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
        if (c->FAnchors & akRight) {
            if (c->FAnchors & akLeft)
                w += dw;
            else
                l += dw;
        }
        if (c->FAnchors & akBottom) {
            if (c->FAnchors & akTop)
                h += dh;
            else
                t += dh;
        }
        // SetBounds is called only on a real change; it also realigns that child's own children.
        if (l != c->Left() || t != c->Top() || w != c->Width() || h != c->Height()) c->SetBounds(l, t, w, h);
    }
}

// Returns false for an unknown name, so the caller can try another target.
bool TControl::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    // A description gives the font a part at a time: the whole font is applied once, when loaded.
    TFont font = Font();
    // font starts from Font(), the inherited font while ParentFont is still set, so the first part
    // copies the parent's other parts into FFont. Each font branch sets one part and then calls
    // this through the comma operator.
    const auto setFont = [&] {
        FFont = font;
        FParentFont = false;
        FFontPending = true;
    };
    if (name == "Left") SetLeft(value.AsInt());
    else if (name == "Top") SetTop(value.AsInt());
    else if (name == "Width") SetWidth(value.AsInt());
    else if (name == "Height") SetHeight(value.AsInt());
    else if (name == "Visible") SetVisible(value.AsBool());
    else if (name == "Enabled") SetEnabled(value.AsBool());
    else if (name == "Caption" || name == "Text") SetCaption(value.AsString());
    else if (name == "Font.Name") font.Name = value.AsString(), setFont();
    else if (name == "Font.Height") font.Height = value.AsInt(), setFont();
    else if (name == "Font.Color") font.Color = ColorValue(value), setFont();
    else if (name == "Font.Style")
        font.Style = value.AsFlags({{"fsBold", fsBold},
                                    {"fsItalic", fsItalic},
                                    {"fsUnderline", fsUnderline},
                                    {"fsStrikeOut", fsStrikeOut}}),
        setFont();
    else if (name == "Font.Charset")
        font.Charset = value.AsEnum({{"DEFAULT_CHARSET", DEFAULT_CHARSET}, {"EASTEUROPE_CHARSET", EASTEUROPE_CHARSET}}),
        setFont();
    else if (name == "ParentFont") SetParentFont(value.AsBool());
    else if (name == "Color") SetColor(ColorValue(value));
    else if (name == "ParentColor") SetParentColor(value.AsBool());
    else if (name == "Align") SetAlign(TAlign(value.AsEnum(kAligns)));
    else if (name == "Anchors")
        SetAnchors(value.AsFlags(
            {{"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}}));
    else if (name == "Hint") SetHint(value.AsString());
    else if (name == "ShowHint") SetShowHint(value.AsBool());
    else if (name == "Cursor") SetCursor(CursorValue(value));
    else if (name == "Tag") Tag = value.AsInt();
    else if (name == "TabOrder") SetTabOrder(value.AsInt());
    else if (name == "TabStop") SetTabStop(value.AsBool());
    else if (name == "OnClick") AssignHandler(OnClick, value, bindings);
    else if (name == "OnDblClick") AssignHandler(OnDblClick, value, bindings);
    else if (name == "OnMouseDown") AssignHandler(OnMouseDown, value, bindings);
    else if (name == "OnMouseUp") AssignHandler(OnMouseUp, value, bindings);
    else if (name == "OnMouseMove") AssignHandler(OnMouseMove, value, bindings);
    else if (name == "OnMouseEnter") AssignHandler(OnMouseEnter, value, bindings);
    else if (name == "OnMouseLeave") AssignHandler(OnMouseLeave, value, bindings);
    else if (name == "OnKeyDown") AssignHandler(OnKeyDown, value, bindings);
    else if (name == "OnKeyUp") AssignHandler(OnKeyUp, value, bindings);
    else if (name == "OnEnter") AssignHandler(OnEnter, value, bindings);
    else if (name == "OnExit") AssignHandler(OnExit, value, bindings);
    else if (name == "OnResize") AssignHandler(OnResize, value, bindings);
    else if (name == "OnPaint") AssignHandler(OnPaint, value, bindings);
    else return false;
    return true;
}

// PopupMenu is the only reference handled here; a target of another type throws rather than being
// ignored.
bool TControl::SetReference(const std::string& name, TPropertyTarget* target) {
    if (name != "PopupMenu") return false;
    auto* menu = dynamic_cast<TPopupMenu*>(target);
    if (!menu) throw Exception("PopupMenu must name a pop-up menu");
    SetPopupMenu(menu);
    return true;
}

// ---- dispatch of the widget's events ----

void TControl::Dispatch::Paint(TControl* control, QWidget* widget, QPaintEvent* event, const Base& base) {
    // Owner-drawn: Qt does not paint and Paint always runs. Otherwise Qt paints first, and Paint
    // runs only when OnPaint is set, drawing over Qt's look.
    if (!control->FOwnerDraw) {
        base();
        if (!control->OnPaint) return;
    }
    const QRect r = event->rect();
    // The event rect becomes an exclusive right/bottom rect: left 10, width 5 gives right 15.
    TCanvas canvas(widget, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    control->FCanvas = &canvas;
    Guarded([&] { control->Paint(); });
    // Reset so Canvas() is null outside Paint and never points at this stack canvas.
    control->FCanvas = nullptr;
}

void TControl::Dispatch::MousePress(TControl* control, QMouseEvent* event, const Base& base) {
    // Qt's handling (a button's signal, say) may free the control; alive then turns null and
    // nothing more is touched.
    QPointer<TControl> alive(control);
    if (!control->FOwnerDraw) base();
    if (!alive) return;
    event->accept();
    // Only a left press arms the click test in MouseRelease.
    control->FPressed = event->button() == Qt::LeftButton;
    const QPoint p = event->position().toPoint();
    Guarded([&] {
        control->MouseDown(ButtonOf(event->button()), ShiftStateOf(event->modifiers()), p.x(), p.y());
    });
}

// The second press of a double click is a press as well: the program tells double clicks apart
// itself where it cares, and OnDblClick follows.
void TControl::Dispatch::MouseDoubleClick(TControl* control, QMouseEvent* event, const Base& base) {
    QPointer<TControl> alive(control);
    MousePress(control, event, [&] {
        if (!control->FOwnerDraw) base();
    });
    // MouseDown already ran for this second press; DblClick follows only for the left button and
    // only if the control survived.
    if (alive && event->button() == Qt::LeftButton) Guarded([&] { control->DblClick(); });
}

void TControl::Dispatch::MouseRelease(TControl* control, QWidget* widget, QMouseEvent* event, const Base& base) {
    QPointer<TControl> alive(control);
    if (!control->FOwnerDraw) base();
    if (!alive) return;
    event->accept();
    const QPoint p = event->position().toPoint();
    // A Click needs a left press, then a left release inside the widget, and either a widget that
    // does not make its own clicks or owner drawing. Pressing inside and releasing outside gives
    // MouseUp but no Click.
    const bool click = control->FPressed && event->button() == Qt::LeftButton && widget->rect().contains(p) &&
                       (!control->FWidgetClicks || control->FOwnerDraw);
    // Cleared before MouseUp, so a handler that pumps events sees no pending press.
    control->FPressed = false;
    Guarded([&] { control->MouseUp(ButtonOf(event->button()), ShiftStateOf(event->modifiers()), p.x(), p.y()); });
    if (alive && click) Guarded([&] { control->Click(); });
}

void TControl::Dispatch::MouseMove(TControl* control, QMouseEvent* event, const Base& base) {
    QPointer<TControl> alive(control);
    if (!control->FOwnerDraw) base();
    if (!alive) return;
    const QPoint p = event->position().toPoint();
    Guarded([&] { control->MouseMove(ShiftStateOf(event->modifiers()), p.x(), p.y()); });
}

void TControl::Dispatch::Wheel(TControl* control, QWheelEvent* event, const Base& base) {
    bool handled = false;
    // One notch is 120 units; the division truncates, so a high-resolution delta of 60 reaches
    // MouseWheel as 0. Unlike the mouse events, the handler runs before Qt's.
    Guarded([&] { handled = control->MouseWheel(ShiftStateOf(event->modifiers()), event->angleDelta().y() / 120); });
    if (handled)
        event->accept();
    else if (control->FOwnerDraw)
        event->ignore();
    else
        base();
}

// A key the focused control left unhandled reaches its parents in Qt; on Windows it does not, so
// only the control with the focus (or one sent the key directly) sees it in KeyDown.
void TControl::Dispatch::Key(TControl* control, QWidget* widget, QKeyEvent* event, bool press, const Base& base) {
    // A key that VirtualKey maps to 0 skips the handlers and goes straight to Qt.
    WORD key = VirtualKey(*event);
    QWidget* focus = QApplication::focusWidget();
    const bool fromChild = focus && focus != widget && widget->isAncestorOf(focus);
    if (key != 0 && !fromChild) {
        QPointer<TControl> alive(control);
        const TShiftState shift = ShiftStateOf(event->modifiers());
        Guarded([&] { press ? control->KeyDown(key, shift) : control->KeyUp(key, shift); });
        // A handler that sets Key to 0 consumes it: the event is accepted and Qt's handling is
        // skipped, as it is when the control was freed.
        if (!alive || key == 0) return event->accept();
    }
    if (control->FOwnerDraw)
        event->ignore();
    else
        base();
}

void TControl::Dispatch::Enter(TControl* control, bool enter) {
    // These run after Qt's own enter or leave handling.
    const TNotifyEvent& handler = enter ? control->OnMouseEnter : control->OnMouseLeave;
    if (handler) Guarded([&] { handler(control); });
}

void TControl::Dispatch::Focus(TControl* control, bool in) {
    const TNotifyEvent& handler = in ? control->OnEnter : control->OnExit;
    if (handler) Guarded([&] { handler(control); });
}

void TControl::Dispatch::Resize(TControl* control) {
    Guarded([&] {
        // Children are laid out before OnResize, so the handler sees the new layout.
        control->Realign();
        control->Resize();
    });
}

bool TControl::Dispatch::ContextMenu(TControl* control, QContextMenuEvent* event) {
    // Returning false lets the widget fall back to Qt's own context menu.
    if (!control->FPopupMenu) return false;
    control->FPopupMenu->Popup(event->globalPos().x(), event->globalPos().y());
    return true;
}

}  // namespace plat
