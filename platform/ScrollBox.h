#pragma once
// The toolkit's scroll box: a control that holds other controls and scrolls them. Its scroll
// range follows the controls placed in it (the extent of the visible ones), as the toolkit's
// automatic range does; the program never sets a range. Controls made with the box as parent
// are placed with PlaceControl in client coordinates, which move with the scroll position as on
// Windows.
// Mouse presses on the box's own empty area and keys pressed while it has the focus come to
// MouseDown and KeyDown. Arrow keys, Home, End and Tab reach KeyDown as well instead of scrolling
// or moving the focus. Every handler runs inside the exception guard.
#include "platform/Color.h"
#include "platform/Control.h"
#include "platform/DragManager.h"
#include "platform/Keys.h"

class QScrollBar;

namespace plat {

enum TBorderStyle { bsNoBorder, bsSingleBorder };

class TScrollBox;

// One scroll bar of the box: its position (0 .. range minus the client size) and whether it
// scrolls while its thumb is dragged (Tracking). Qt's scroll bars always scroll smoothly.
class TControlScrollBar {
  public:
    TControlScrollBar(TScrollBox* box, QScrollBar* bar) : FBox(box), FBar(bar) {}
    int Position() const;
    // The range is brought up to date first, so a position inside the held controls sticks.
    void SetPosition(int position);
    void SetTracking(bool tracking);
    bool Tracking() const;

  private:
    TScrollBox* FBox;
    QScrollBar* FBar;
};

class TScrollBox : public TControl, public TDragControl {
  public:
    explicit TScrollBox(TControl* parent);

    TControlScrollBar HorzScrollBar;
    TControlScrollBar VertScrollBar;

    // Places a held control at (left, top) in client coordinates.
    void PlaceControl(TControl* control, int left, int top);
    // A held control's rectangle in client coordinates (right and bottom exclusive).
    TRect ControlRect(const TControl* control) const;
    // Scrolls as little as needed to show the whole control, or a rectangle in client coordinates.
    void ScrollInView(const TControl* control);
    void ScrollInView(const TRect& rect);

    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetBorderStyle(TBorderStyle style);
    void SetColor(TColor color) override;
    // Brings the scroll range, and with it the scroll bars shown, up to date with the held
    // controls now.
    void UpdateScrollRange();

    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;

    class BoxWidget;

  protected:
    QWidget* ClientWidget() const override { return FClient; }
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class BoxWidget;
    QWidget* FClient;
    bool FRangeDirty = false;
};

}  // namespace plat
