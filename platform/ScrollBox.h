#pragma once
// The toolkit's scroll box: a control that holds other controls and scrolls them. Its scroll
// range follows the controls placed in it (the extent of the visible ones), as the toolkit's
// automatic range does; the program never sets a range. Child controls are created with
// ClientParent() as parent and placed with PlaceControl in client coordinates, which move with
// the scroll position as on Windows.
// Mouse presses on the box's own empty area and keys pressed while it has the focus come to
// MouseDown and KeyDown. Arrow keys, Home, End and Tab reach KeyDown as well instead of scrolling
// or moving the focus. Every handler runs inside the exception guard.
#include <QScrollArea>
#include <QScrollBar>

#include "platform/Color.h"
#include "platform/DragManager.h"
#include "platform/Form.h"
#include "platform/Keys.h"

namespace plat {

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TBorderStyle { bsNoBorder, bsSingleBorder };

class TScrollBox;

// One scroll bar of the box: its position (0 .. range minus the client size) and whether it
// scrolls while its thumb is dragged (Tracking). Qt's scroll bars always scroll smoothly.
class TControlScrollBar {
  public:
    TControlScrollBar(TScrollBox* box, QScrollBar* bar) : FBox(box), FBar(bar) {}
    int Position() const { return FBar->value(); }
    // The range is brought up to date first, so a position inside the held controls sticks.
    void SetPosition(int position);
    void SetTracking(bool tracking) { FBar->setTracking(tracking); }
    bool Tracking() const { return FBar->hasTracking(); }

  private:
    TScrollBox* FBox;
    QScrollBar* FBar;
};

class TScrollBox : public QScrollArea, public TDragControl {
  public:
    explicit TScrollBox(QWidget* parent);

    TControlScrollBar HorzScrollBar;
    TControlScrollBar VertScrollBar;

    // The parent of the controls the box holds.
    QWidget* ClientParent() const { return FClient; }
    // Places a held control at (left, top) in client coordinates.
    void PlaceControl(QWidget* control, int left, int top);
    // A held control's rectangle in client coordinates.
    QRect ControlRect(const QWidget* control) const;
    // Scrolls as little as needed to show the whole control.
    void ScrollInView(const QWidget* control);

    int Width() const { return width(); }
    int Height() const { return height(); }
    int ClientWidth() const { return viewport()->width(); }
    int ClientHeight() const { return viewport()->height(); }
    void SetBorderStyle(TBorderStyle style);
    void SetColor(TColor color);
    TColor Color() const { return FColor; }
    void SetFocus() { setFocus(Qt::MouseFocusReason); }
    // Brings the scroll range up to date with the held controls now.
    void UpdateScrollRange();

  protected:
    // The toolkit's dynamic handlers.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void Resize();

    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* FClient;
    TColor FColor = clWhite;
    bool FRangeDirty = false;
};

}  // namespace plat
