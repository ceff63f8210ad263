/*
 * Mouse-tool methods that turn field-coordinate pointer positions into tool state by calling
 * EditField's arithmetic. A gesture starts with a press that stores a TPressAnchor, the view point
 * plus the scroll positions, and later pointer moves are measured against it. The crop tool also
 * copies its frame at the press, so a move always shifts that copy. Re-anchoring at a scroll limit
 * or a photo border starts the gesture over from the current position.
 */
#include "browser/EditFieldTools.h"

#include <algorithm>

#include "browser/EditField.h"
#include "platform/Canvas.h"
#include "platform/ScrollBox.h"

void TPressAnchor::Take(const plat::TScrollBox& box, int x, int y) {
    Scroll = {box.HorzScrollBar.Position(), box.VertScrollBar.Position()};
    // x and y are field points; subtracting the scroll gives the view point, clamped at 0, and
    // InField adds the scroll back.
    Point = {std::max(x - Scroll.x, 0), std::max(y - Scroll.y, 0)};
}

bool TDragTool::CanDrag(const plat::TScrollBox& box, const plat::TControl& field) {
    return box.ClientWidth() < field.Width() || box.ClientHeight() < field.Height();
}

void TDragTool::Follow(plat::TScrollBox& box, const plat::TControl& field, int x, int y) {
    plat::TControlScrollBar& horz = box.HorzScrollBar;
    plat::TControlScrollBar& vert = box.VertScrollBar;
    const int viewX = std::max(x - horz.Position(), 0), viewY = std::max(y - vert.Position(), 0);
    const int rangeX = std::max(field.Width() - box.ClientWidth(), 0);
    const int rangeY = std::max(field.Height() - box.ClientHeight(), 0);
    // Scrolling goes against the pointer: with an anchor at scroll 100 and view x 300, a pointer
    // now at view x 250 asks for scroll 150, clamped to 0 .. range.
    const int wantX = std::clamp(FAnchor.Scroll.x + FAnchor.Point.x - viewX, 0, rangeX);
    const int wantY = std::clamp(FAnchor.Scroll.y + FAnchor.Point.y - viewY, 0, rangeY);
    horz.SetPosition(wantX);
    vert.SetPosition(wantY);
    // Starting over from here takes the pointer where it is in the view with the new scroll
    // positions: x and y are field points from before the field moved under it, so taking them
    // again would anchor the drag short by this step, and a photo larger than the view one way
    // only (which starts over at every move) would stop following after the first one.
    if (wantX <= 0 || wantY <= 0 || wantX >= rangeX || wantY >= rangeY)
        FAnchor = {{viewX, viewY}, {horz.Position(), vert.Position()}};
}

void TRedEyeBandTool::Press(const plat::TScrollBox& box, plat::TControl& field, int x, int y) {
    // Erased before the reset, while the old band is still non-empty, so its area gets
    // invalidated.
    Erase(field);
    FBand = {x, y, x, y};
    FAnchor.Take(box, x, y);
}

void TRedEyeBandTool::Stretch(plat::TControl& field, int x, int y) {
    // The pointer is limited only from above by the field size; SpanRect orders the corners
    // whichever way the band is dragged.
    FBand = SpanRect(FAnchor.InField(), {std::min(x, field.Width()), std::min(y, field.Height())});
    field.Invalidate();
}

void TRedEyeBandTool::Erase(plat::TControl& field) {
    if (!Empty()) field.Invalidate();
    FBand = {};
}

void TRedEyeBandTool::Paint(const plat::TControl& field) const {
    if (!Empty()) field.Canvas()->DrawFocusRect(FBand);
}

std::optional<TRect> TRedEyeBandTool::PhotoRect(double scale, int fieldHeight) const {
    if (Empty()) return std::nullopt;
    return RedEyeRect(FBand, scale, fieldHeight);
}

void TCropFrameTool::Anchor(const plat::TScrollBox& box, int x, int y) {
    FAnchor.Take(box, x, y);
    // Move offsets this copy rather than the current frame, so it must be refreshed on every press
    // and re-anchor.
    FFrameAtPress = FFrame;
}

void TCropFrameTool::StartDrawing(const plat::TScrollBox& box, int x, int y, double scale) {
    const TPoint p = ViewToImage(x, y, scale);
    FFrame = {p.x, p.y, p.x, p.y};
    Anchor(box, x, y);
}

TFrameHit TCropFrameTool::Grab(const plat::TScrollBox& box, int x, int y, double scale) {
    const TFrameHit hit = HitTestFrame(ViewToImage(x, y, scale), FFrame, scale);
    // The side is stored only on an edge hit, and a miss leaves the previous anchor and frame copy
    // untouched.
    if (hit.Side) FSide = *hit.Side;
    if (hit.Move || hit.Side) Anchor(box, x, y);
    return hit;
}

TFrameCursor TCropFrameTool::Hover(int x, int y, double scale) {
    // Resize reads this stored cursor to decide whether the drag is diagonal, so Hover must run
    // before the press for a corner grab.
    FCursor = FrameCursor(ViewToImage(x, y, scale), FFrame, scale);
    return FCursor;
}

void TCropFrameTool::Draw(const plat::TControl& field, int x, int y, double scale) {
    const TPoint pointer{std::min(x, field.Width()), std::min(y, field.Height())};
    FFrame = DrawnFrame(FAnchor.InField(), pointer, scale);
}

std::optional<TPoint> TCropFrameTool::Resize(int x, int y, double scale) {
    const TResizeStep step = ResizeFrame(FFrame, FSide, FCursor, ViewToImage(x, y, scale), scale);
    if (!step.PullBack) {
        FFrame = step.Frame;
        return std::nullopt;
    }
    // For the top or bottom side only y is pulled back; for left or right only x is; the other
    // coordinate stays as the pointer had it.
    const bool across = FSide == fsTop || FSide == fsBottom;
    return across ? TPoint{x, *step.PullBack} : TPoint{*step.PullBack, y};
}

void TCropFrameTool::Move(const plat::TScrollBox& box, int x, int y, double scale, int photoWidth,
                          int photoHeight) {
    const TMoveStep step =
        MoveFrame(FFrameAtPress, ViewToImage(x, y, scale),
                  ViewToImage(FAnchor.Point.x, FAnchor.Point.y, scale), photoWidth, photoHeight);
    FFrame = step.Frame;
    // Anchor also copies the clamped frame into FFrameAtPress, so following moves start from the
    // frame as it met the border.
    if (step.Touches) Anchor(box, x, y);
}
