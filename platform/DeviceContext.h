#pragma once
// The device context the image library draws into: a bitmap's surface (a memory context) or a
// control's, with the few GDI calls the library makes, done by our own code on the surface's pixels.
// Doing them ourselves keeps them pixel-exact (COLORONCOLOR picks whole source pixels, never a
// blend) and lets the library read back what is already drawn, which alpha blending needs and a
// painter on a window cannot give. A control therefore paints into an off-screen surface, filled
// with its background colour first, that is put on the control in one blit when the context goes
// away. That surface covers only the part of the control that its paint event exposes, whatever
// the control's size: a zoomed 24-megapixel photo or a scrolled large field costs a repaint of the
// exposed rectangle, never a surface of the whole picture or control.
//
// Coordinates are the control's client coordinates in every call (drawing, clip box, read-back
// and the canvas): the surface's top-left pixel is the exposed rectangle's top-left corner, the
// context's origin. The context's clip box starts as the exposed rectangle and limits its own
// drawing calls (SetDIBitsToDevice, StretchDIBits); the canvas draws unclipped on the surface.
//
//     void TMainWnd::EditFieldPaint(TObject*) {          // inside a control's paint event
//         plat::TDeviceContext dc(*EditField);
//         Photo()->StretchToRect(&dc, {0, 0, EditField->Width() - 1, EditField->Height() - 1});
//     }
//     plat::TDeviceContext dc(Picture->Bitmap());           // a picture a control keeps
//     dc.Canvas().FillRect(cell);
//     Thumbnail->DrawTo(&dc, left, top);
#include <QImage>
#include <memory>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Rect.h"

namespace plat {

class TControl;

// The overlap of two rectangles, or the all-zero rectangle when they do not overlap.
TRect IntersectRect(const TRect& a, const TRect& b);
// No pixel lies inside (right and bottom excluded).
bool IsRectEmpty(const TRect& rect);

class TDeviceContext {
  public:
    // A memory context with the bitmap selected: drawing goes straight into the bitmap, which
    // must outlive the context.
    explicit TDeviceContext(TBitmap& bitmap) : TDeviceContext(bitmap.Image()) {}
    // The same over a picture a control keeps; a picture that is not a 32-bit surface becomes one.
    // Paint on it either through Canvas() or through a TCanvas of your own, never both at once (a
    // picture takes one painter at a time).
    explicit TDeviceContext(QImage& surface);
    // A control's context, made inside its Paint or OnPaint: drawing collects in an off-screen
    // bitmap of the exposed rectangle, blitted onto the control's canvas when the context goes
    // away. Outside a paint event the context has no surface and draws nothing.
    explicit TDeviceContext(TControl& control);
    TDeviceContext(const TDeviceContext&) = delete;
    TDeviceContext& operator=(const TDeviceContext&) = delete;
    ~TDeviceContext();

    // A canvas on the same surface and in the same coordinates (frames, text, fills), made on
    // first use and ended with the context. Only while the surface is not empty.
    TCanvas& Canvas();
    // The picture drawn into (the exposed part's off-screen surface for a control's context); its
    // pixel (0, 0) is the point Origin() of the context's coordinates.
    QImage& Surface() { return *FSurface; }
    TPoint Origin() const { return FOrigin; }

    // Saves the drawing state (the clip box) and returns its level, 1 for the first save.
    int SaveDC();
    // Returns to the state saved at that level (negative: that many saves back); false, changing
    // nothing, for a level that was never saved.
    bool RestoreDC(int savedDC);
    // The part of the surface drawing may touch; empty (all zero) when nothing is visible.
    TRect GetClipBox() const;
    // Narrows the clip box to its overlap with the rectangle.
    void IntersectClipRect(const TRect& rect);

    // Puts the whole bitmap at its own size with its top-left corner at (x, y).
    void SetDIBitsToDevice(int x, int y, const TDib& dib);
    // Stretches the whole bitmap over the rectangle by whole source pixels (COLORONCOLOR):
    // destination column d takes source column floor(d x width / rectangle width), rows likewise
    // from the top. With a key colour, source pixels of that colour leave the context unchanged
    // (what the XOR/AND/XOR mask trick does on an opaque surface). Nothing for an empty rectangle
    // or an unusable bitmap.
    void StretchDIBits(const TRect& rect, const TDib& dib, const TColor* keyColour = nullptr);
    // Copies what the context holds at (x, y) into the 24-bit section (BitBlt into a DIB
    // section); returns the rows copied (see plat::GetDIBits).
    int GetDIBits(int x, int y, const TDib& section) const {
        return plat::GetDIBits(*FSurface, x - FOrigin.x, y - FOrigin.y, section);
    }

  private:
    // The surface's own rectangle in the context's coordinates.
    TRect SurfaceRect() const;

    QImage FOwnSurface;  // a control's off-screen surface
    QImage* FSurface;
    TControl* FControl = nullptr;
    TPoint FOrigin;
    // Declared after the surfaces: its painter ends before they go.
    std::unique_ptr<TCanvas> FCanvas;
    TRect FClip;  // cut to the surface when used, so a resized bitmap is never overrun
    std::vector<TRect> FSaved;
};

// How many bands of rows, each on a thread of its own, a drawing of `rows` rows of `pixelsPerRow`
// pixels is split into: one per usable processor (at most 8), fewer where a band would be too small
// to pay for its thread. The benchmarks give the peers they compare with as many.
int DrawingBands(int rows, int64_t pixelsPerRow);

// A test seam: the largest surface, in pixels, that controls' contexts have made since the last
// reset, so a test can see that a repaint paid for the exposed part only.
int64_t LargestControlSurface();
void ResetLargestControlSurface();

}  // namespace plat
