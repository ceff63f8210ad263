#pragma once
// The base of every control and window the program places: the toolkit's properties and events
// over a Qt widget that the control owns and that program code never sees (the widget is
// reached only inside the layer, through platform/ControlWidget.h).
// - Bounds are pixels in the parent's client area; Align docks a control to an edge of its
//   parent or fills it (top and bottom first, then left and right, then the client), Anchors keep
//   the distances to the parent's edges as the parent is resized.
// - Font and Color follow the parent while ParentFont / ParentColor are set; setting them
//   clears the flag, as in the toolkit.
// - Events (OnClick, OnMouseDown, OnKeyDown, ...) are fired by the dynamic handlers (Click,
//   MouseDown, KeyDown, ...) that a control class may override; every one runs inside the
//   exception guard.
// - An owner-drawn control (SetOwnerDraw in its constructor) gets Paint with Canvas() for its
//   whole look and its mouse, key and wheel events only through the layer: Qt draws and handles
//   nothing of it.
// - A control is owned by its parent (freed with it) unless a unique_ptr of the program holds it.
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/FormDescription.h"
#include "platform/Keys.h"
#include "platform/Rect.h"
#include "platform/Screen.h"

class QWidget;

namespace plat {

using TObject = QObject;
// The first object of the class that the owner owns directly (its first component of that class);
// null when it owns none.
template <class T>
T* FirstComponentOf(const TObject* owner) {
    if (owner)
        for (TObject* child : owner->children())
            if (auto* component = dynamic_cast<T*>(child)) return component;
    return nullptr;
}
using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;

class TPopupMenu;

// A pointer to an object that becomes null when the object is freed, for code that holds an
// object across a call that may free it (the toolkit's free notification).
template <class T>
class TObjectPtr {
  public:
    TObjectPtr(T* object = nullptr) : FObject(object) {}
    TObjectPtr& operator=(T* object) {
        FObject = object;
        return *this;
    }
    T* get() const { return FObject.data(); }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }

  private:
    QPointer<T> FObject;
};

class TControl : public TObject, public TPropertyTarget {
  public:
    ~TControl() override;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    TControl* Parent() const { return FParent; }
    std::string Name() const;
    void SetName(const std::string& name);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return {Left(), Top(), Left() + Width(), Top() + Height()}; }
    // The area children are placed in (a scroll box's viewport, a form's client area).
    virtual int ClientWidth() const;
    virtual int ClientHeight() const;
    TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
    TPoint ClientToScreen(TPoint point) const;
    TPoint ScreenToClient(TPoint point) const;

    // Visible is the control's own flag; Showing is whether it is on the screen now.
    bool Visible() const;
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Showing() const;
    bool Enabled() const;
    void SetEnabled(bool enabled);

    // Caption and Text are one string, as in the toolkit.
    virtual std::string Caption() const { return FCaption; }
    virtual void SetCaption(const std::string& caption);
    std::string Text() const { return Caption(); }
    void SetText(const std::string& text) { SetCaption(text); }

    TFont Font() const;
    void SetFont(const TFont& font);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool parentFont);
    TColor Color() const;
    virtual void SetColor(TColor color);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool parentColor);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors anchors) { FAnchors = anchors; }

    std::string Hint() const { return FHint; }
    void SetHint(const std::string& hint);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool showHint);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* menu) { FPopupMenu = menu; }
    int TabOrder() const { return FTabOrder; }
    // Keys move the focus between the controls of one parent in the order of TabOrder.
    void SetTabOrder(int order);
    bool TabStop() const;
    void SetTabStop(bool tabStop);
    int Tag = 0;

    void SetFocus();
    bool Focused() const;
    bool CanFocus() const;
    void Invalidate();
    // Paints the control now.
    void Repaint();
    // Paints the control as it shows itself into the bitmap at (x, y), even while hidden: a
    // control that lends its look to many places of another one (the caption row of every thumb).
    void PaintTo(TBitmap& bitmap, int x, int y) const;
    void BringToFront();
    void SendToBack();
    // Holds painting off (false) while many changes are made, as the toolkit's update lock does.
    bool UpdatesEnabled() const;
    void SetUpdatesEnabled(bool enabled);

    // The controls this one holds, in creation order.
    int ControlCount() const;
    TControl* Controls(int index) const;
    // The control of that name at any depth below this one, or null.
    TControl* FindControl(const std::string& name) const;

    // The canvas while Paint or OnPaint runs, null otherwise.
    TCanvas* Canvas() const { return FCanvas; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnResize;
    TNotifyEvent OnPaint;

    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;
    void Loaded() override;
    bool SetReference(const std::string& name, TPropertyTarget* target) override;

    // The layer's event dispatch, called by the control's widget.
    struct Dispatch;

  protected:
    // The control takes the widget (made by the class, without parent) and puts it into the
    // parent's client area.
    TControl(TControl* parent, QWidget* widget);

    // The toolkit's dynamic handlers; the plain ones fire the events.
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    // The wheel turned by whole notches (positive away from the user); true when handled.
    virtual bool MouseWheel(TShiftState Shift, int Notches);
    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void KeyUp(WORD& Key, TShiftState Shift);
    virtual void Resize();
    // Owner-drawn controls draw themselves here, on Canvas().
    virtual void Paint();
    // Places the aligned children and moves the anchored ones by the change of the client size
    // since the last call.
    void Realign();

    void SetOwnerDraw(bool ownerDraw) { FOwnerDraw = ownerDraw; }
    bool OwnerDraw() const { return FOwnerDraw; }
    // The widget turns its own clicks into Click (buttons); others get Click from the layer.
    void SetWidgetClicks(bool widgetClicks) { FWidgetClicks = widgetClicks; }

    QWidget* Widget() const;
    // Where children's widgets go.
    virtual QWidget* ClientWidget() const;

  private:
    friend QWidget* WidgetOf(const TControl* control);
    friend struct Dispatch;
    // The controls this one holds, found in one walk over the children.
    std::vector<TControl*> ChildControls() const;
    void ApplyFont();
    void ApplyColor();
    void PropagateParentFont();

    TControl* FParent;
    QPointer<QWidget> FWidget;
    std::string FCaption;
    TFont FFont;
    bool FParentFont = true;
    bool FFontPending = false;  // the description set font parts not applied yet
    TColor FColor = clBtnFace;
    bool FParentColor = true;
    bool FColorSet = false;
    TAlign FAlign = alNone;
    TAnchors FAnchors = akLeft | akTop;
    std::string FHint;
    bool FShowHint = true;
    TCursor FCursor = crDefault;
    TPopupMenu* FPopupMenu = nullptr;
    int FTabOrder = -1;
    int FLastClientWidth = 0;
    int FLastClientHeight = 0;
    bool FOwnerDraw = false;
    bool FWidgetClicks = false;
    bool FPressed = false;
    TCanvas* FCanvas = nullptr;
};

}  // namespace plat
