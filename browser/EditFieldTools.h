#pragma once
// The edit field's mouse tools: each keeps what one kind of gesture needs between the press and
// the release, so the main window only picks the tool of its mode and hands it the pointer.
//
// Coordinates as in EditField.h: the pointer is in field coordinates, the press is kept as the
// view point plus the scroll positions of that moment.
#include <optional>

#include "app/Geometry.h"
#include "browser/EditField.h"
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

// The red-eye band: a rectangle drawn from the press to the pointer, whose photo pixels have their
// red eyes removed at the release.
class TRedEyeBandTool {
  public:
    // Starts a new band at the press, the old one wiped off the field.
    void Press(const plat::TScrollBox& box, plat::TControl& field, int x, int y);
    // The band from the press to the pointer, kept inside the field.
    void Stretch(plat::TControl& field, int x, int y);
    void Erase(plat::TControl& field);
    void Paint(const plat::TControl& field) const;
    // The band as the photo rectangle to correct; nothing for a band without width or height.
    std::optional<TRect> PhotoRect(double scale, int fieldHeight) const;

  private:
    bool Empty() const { return FBand.Right == FBand.Left || FBand.Bottom == FBand.Top; }

    TPressAnchor FAnchor;
    TRect FBand;  // field coordinates
};

// The crop frame (photo coordinates; right or bottom 0: none) and the gestures that make it: drawn
// from a press, moved whole, or resized by one side. The arithmetic is EditField's; the tool keeps
// the frame, the press and the side or cursor grabbed.
class TCropFrameTool {
  public:
    const TRect& Frame() const { return FFrame; }
    void SetFrame(const TRect& frame) { FFrame = frame; }

    // A press with no frame yet: a new frame starts at the pressed photo point.
    void StartDrawing(const plat::TScrollBox& box, int x, int y, double scale);
    // A press on the shown frame: grabbed to move or to resize one side, or missed (neither).
    TFrameHit Grab(const plat::TScrollBox& box, int x, int y, double scale);
    // The cursor over the shown frame, kept as the way a resize grabbed from here goes.
    TFrameCursor Hover(int x, int y, double scale);

    // The frame from the press to the pointer, kept inside the field.
    void Draw(const plat::TControl& field, int x, int y, double scale);
    // The grabbed side follows the pointer; when it would come too close to its opposite side the
    // frame stays and the answer is the field point the pointer is to be put back on.
    std::optional<TPoint> Resize(int x, int y, double scale);
    // The frame moved with the pointer, kept inside the photo; at a border the move starts over
    // from here.
    void Move(const plat::TScrollBox& box, int x, int y, double scale, int photoWidth, int photoHeight);

  private:
    void Anchor(const plat::TScrollBox& box, int x, int y);

    TRect FFrame;
    TRect FFrameAtPress;
    TPressAnchor FAnchor;
    TFrameSide FSide = fsTop;
    TFrameCursor FCursor = TFrameCursor::Default;
};
