/*
 * Draws a track bar from three bitmaps over a flat groove and turns mouse input into positions.
 * ThumbX maps the position to a pixel, and PositionAtThumbX maps a pixel back. A left press on the
 * thumb stores the grab offset in FDragOffset. MouseMove follows that offset while it is
 * non-negative, and MouseUp resets it to -1.
 */
#include "app/TrackBarEx.h"

#include <cmath>

namespace {

constexpr plat::TColor kGrooveDark = 0xA6A6A6;
constexpr plat::TColor kGrooveLight = 0xD9D9D9;
constexpr plat::TColor kGrooveFill = 0xF4F4F4;

}  // namespace

TTrackBarEx::TTrackBarEx(plat::TControl* owner)
    : plat::TTrackBar(owner),
      BeginBitmap(plat::TBitmap::FromResource("TBEX_BEG")),
      EndBitmap(plat::TBitmap::FromResource("TBEX_END")),
      ThumbBitmap(plat::TBitmap::FromResource("TBEX_TMB")) {
    SetOwnerDraw(true);
}

int TTrackBarEx::ThumbX() const {
    const int range = Max() - Min();
    if (range == 0) return 0;  // an empty range has no thumb place; the thumb stays at the start
    // Maps the position onto the thumb's travel, adding 0.5 before truncating to round. For width
    // 200, thumb 20, range 0..10 and position 5, this gives 180*5/10+0.5 = 90.5, so 90.
    const double x = double(Width() - ThumbBitmap.Width()) * (Position() - Min()) / range + 0.5;
    return int(std::trunc(x));
}

int TTrackBarEx::PositionAtThumbX(int x) const {
    const int travel = Width() - ThumbBitmap.Width();
    // A control no wider than the thumb has no travel and would divide by zero, so every x then
    // means Min.
    if (travel <= 0) return Min();
    return Min() + int(std::lround(double(x) * (Max() - Min()) / travel));
}

void TTrackBarEx::PaintTrack(plat::TCanvas& canvas) {
    const int W = Width(), H = Height();
    canvas.Brush.Color = BackColor;
    canvas.FillRect({0, 0, W, H});
    const int half = ThumbBitmap.Width() / 2;
    canvas.Draw(half, H - BeginBitmap.Height() - 1, BeginBitmap);
    canvas.Draw(W - EndBitmap.Width() - half - 1, H - EndBitmap.Height() - 1, EndBitmap);
    const int x1 = BeginBitmap.Width() + half;
    const int x2 = W - BeginBitmap.Width() - half;
    canvas.Pen.Color = kGrooveDark;
    canvas.MoveTo(x1, H - 2);
    canvas.LineTo(x2, H - 2);
    canvas.Pen.Color = kGrooveLight;
    canvas.MoveTo(x1, H - 3);
    canvas.LineTo(x2, H - 3);
    canvas.Brush.Color = kGrooveFill;
    canvas.FillRect({x1, H - 9, x2, H - 4});
    canvas.Draw(ThumbX(), H - ThumbBitmap.Height() - 1, ThumbBitmap);
    const long long range = (long long)Max() - Min();
    // With a frequency of zero, Frequency()*i would stay 0 and the loop would never end.
    if (Frequency() <= 0) return;
    for (long long i = 1; Frequency() * i <= range; ++i) {
        // Ticks span the full width, not the thumb travel. Range 10, frequency 5 and width 200
        // place them at 100 and 200.
        const int x = int(std::trunc(double(Frequency() * i) / double(range) * W + 0.5));
        canvas.MoveTo(x, H - ThumbBitmap.Height() - 8);
        canvas.LineTo(x, H - ThumbBitmap.Height() - 2);
    }
}

void TTrackBarEx::Paint() { PaintTrack(*Canvas()); }

void TTrackBarEx::MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    plat::TTrackBar::MouseDown(Button, Shift, X, Y);
    if (Button != plat::mbLeft) return;
    const int thumb = ThumbX();
    if (X >= thumb && X < thumb + ThumbBitmap.Width())
        FDragOffset = X - thumb;
    else
        SetPosition(Position() + (X < thumb ? -PageSize : PageSize));
}

void TTrackBarEx::MouseMove(plat::TShiftState Shift, int X, int Y) {
    plat::TTrackBar::MouseMove(Shift, X, Y);
    // Subtracting the grab offset keeps the grabbed point of the thumb under the cursor.
    if (FDragOffset >= 0) SetPosition(PositionAtThumbX(X - FDragOffset));
}

void TTrackBarEx::MouseUp(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    plat::TTrackBar::MouseUp(Button, Shift, X, Y);
    FDragOffset = -1;
}
