#pragma once
// The device context the image library draws into: a bitmap's surface (a memory context) or a
// window's, with the few GDI calls the library makes, done by our own code on the surface's pixels.
// Doing them ourselves keeps them pixel-exact (COLORONCOLOR picks whole source pixels, never a
// blend) and lets the library read back what is already drawn, which alpha blending needs and a
// painter on a window cannot give. A window therefore paints into an off-screen surface of its
// size, filled with its background first, and that surface is put on the window in one blit when
// the context goes away (meant for windows of about screen size, which is all the program paints).
//
// The context's clip box limits its own drawing calls (SetDIBitsToDevice, StretchDIBits); the
// canvas draws unclipped. Coordinates are the surface's (the window's client area).
//
//     void TEditField::paintEvent(QPaintEvent*) {          // a window paints itself
//         plat::TDeviceContext dc(this);
//         Photo->StretchToRect(&dc, {0, 0, width() - 1, height() - 1});
//     }
//     plat::TDeviceContext dc(Picture->Bitmap());           // a picture a control keeps
//     dc.Canvas().FillRect(cell);
//     Thumbnail->DrawTo(&dc, left, top);
#include <QImage>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Rect.h"

namespace plat {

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
    // A window's context inside its paint event: drawing collects in an off-screen bitmap of the
    // window's size, blitted onto the window when the context goes away.
    explicit TDeviceContext(QWidget* window);
    TDeviceContext(const TDeviceContext&) = delete;
    TDeviceContext& operator=(const TDeviceContext&) = delete;
    ~TDeviceContext();

    // A canvas on the same surface (frames, text, fills), made on first use and ended with the
    // context. Only while the surface is not empty.
    TCanvas& Canvas();
    // The picture drawn into (the window's off-screen surface for a window context).
    QImage& Surface() { return *FSurface; }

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
        return plat::GetDIBits(*FSurface, x, y, section);
    }

  private:
    QImage FOwnSurface;  // the window's off-screen surface
    QImage* FSurface;
    QWidget* FWindow = nullptr;
    // Declared after the surfaces: its painter ends before they go.
    std::unique_ptr<TCanvas> FCanvas;
    TRect FClip;  // cut to the surface when used, so a resized bitmap is never overrun
    std::vector<TRect> FSaved;
};

}  // namespace plat
