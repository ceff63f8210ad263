#pragma once
// The edit field's mouse tools: each keeps what one kind of gesture needs between the press and
// the release, so the main window only picks the tool of its mode and hands it the pointer.
//
// Coordinates as in EditField.h: the pointer is in field coordinates, the press is kept as the
// view point plus the scroll positions of that moment.
#include "app/Geometry.h"
#include "platform/Control.h"
#include "platform/Screen.h"

namespace plat {
class TScrollBox;
}  // namespace plat

// Where a gesture began: the pointer in view coordinates and the scroll positions then.
struct TPressAnchor {
    TPoint Point;
    TPoint Scroll;

    void Take(const plat::TScrollBox& box, int x, int y);
    // The press in field coordinates.
    TPoint InField() const { return {Point.x + Scroll.x, Point.y + Scroll.y}; }
};

// The hand: a zoomed photo dragged around inside its scroll box.
class TDragTool {
  public:
    // A drag has somewhere to go only when the field is larger than the view one way or the other.
    static bool CanDrag(const plat::TScrollBox& box, const plat::TControl& field);
    void Press(const plat::TScrollBox& box, int x, int y) { FAnchor.Take(box, x, y); }
    // Scrolls so that the pressed point stays under the pointer; at a scroll limit the drag starts
    // over from here, so a pointer coming back moves the view at once.
    void Follow(plat::TScrollBox& box, const plat::TControl& field, int x, int y);

  private:
    TPressAnchor FAnchor;
};

// The magnifier: a click zooms in with the left button and out with any other, about the point
// clicked.
class TMagnifierTool {
  public:
    // Its magnifying-glass cursor, loaded once with the window.
    void LoadCursor() { FCursor = plat::LoadNamedCursor("C_MAGNIFY"); }
    plat::TCursor Cursor() const { return FCursor; }
    static bool ZoomsIn(plat::TMouseButton button) { return button == plat::mbLeft; }

  private:
    plat::TCursor FCursor = plat::crDefault;
};
