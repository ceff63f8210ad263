/*
 * Geometry of the photo edit field as stateless free functions: where the field sits (fitted by
 * FitRectInBox or at a zoom percent), how zoom steps are taken, and how field points become photo
 * points through a scale of photo pixels per field pixel. The crop frame starts from a product's
 * print size in millimetres and is then hit-tested against a margin of three field pixels. It is
 * resized or moved one pointer step at a time, each step computed from the frame it is given, so
 * callers keep the frame between calls.
 */
#include "browser/EditField.h"

#include <algorithm>
#include <cmath>

#include "app/PhotoInfo.h"

namespace {

// Truncates toward zero, so negatives move up (-2.7 gives -2); where rounding is wanted the
// callers add 0.5 or 0.005 first.
int32_t Trunc(double value) { return static_cast<int32_t>(std::trunc(value)); }

// A print area of a x b millimetres as a rectangle of a x 10000 by b x 10000 pixels: larger than
// any photo the library can hold, so fitting it into the photo always shrinks it, and the result
// is the largest frame of those proportions. (At 100 pixels per millimetre the rectangle could be
// smaller than a large photo, and fitting never enlarges.)
constexpr int32_t kAreaPixelsPerMM = 10000;

// The code is range-checked before the cast to ProductCode, so -1 (nothing chosen) gives nothing;
// a size with a side of zero or less also gives nothing, so AreaRect never builds an empty area.
std::optional<std::pair<int32_t, int32_t>> ProductArea(int code) {
    if (code < 0 || code >= ProductCodeCount) return std::nullopt;
    const auto [a, b] = GetProductSizeMM(static_cast<ProductCode>(code));
    if (a <= 0 || b <= 0) return std::nullopt;
    return std::pair{a, b};
}

// Right and bottom are inclusive (size - 1), the same convention as the photo rectangle in
// FitField: 10 x 15 mm gives {0, 0, 99999, 149999}.
TRect AreaRect(int32_t a, int32_t b) { return {0, 0, a * kAreaPixelsPerMM - 1, b * kAreaPixelsPerMM - 1}; }

bool IsDiagonal(TFrameCursor cursor) {
    return cursor == TFrameCursor::SizeNWSE || cursor == TFrameCursor::SizeNESW;
}

// The corner zone along an edge of the given length: half the length below 60, else 30.
int32_t CornerZone(int32_t length) { return length < 60 ? length / 2 : 30; }

}  // namespace

// A client size of zero or less is raised to 1 before fitting; the width and height are taken as
// Right - Left and Bottom - Top of the fitted rectangle.
TFieldPlace FitField(int32_t photoWidth, int32_t photoHeight, int32_t clientWidth, int32_t clientHeight) {
    TRect rect{0, 0, photoWidth - 1, photoHeight - 1};
    FitRectInBox(static_cast<uint32_t>(std::max(clientWidth, 1)),
                 static_cast<uint32_t>(std::max(clientHeight, 1)), rect, true);
    return {rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top};
}

// Example: a 1234 x 800 photo at 50 % gives a 617 x 400 field; in a 1000-pixel-wide client it goes
// to left 191. A field wider than the client, or within one pixel of it, stays at 0 so it can
// scroll.
TFieldPlace ZoomField(int32_t photoWidth, int32_t photoHeight, int32_t clientWidth, int32_t clientHeight,
                      int32_t zoomPercent) {
    const double f = zoomPercent * 0.01;
    TFieldPlace place{0, 0, Trunc(photoWidth * f), Trunc(photoHeight * f)};
    if (zoomPercent == 100) {
        ++place.Width;
        ++place.Height;
    }
    if (clientWidth - place.Width > 1) place.Left = (clientWidth - place.Width) / 2;
    if (clientHeight - place.Height > 1) place.Top = (clientHeight - place.Height) / 2;
    return place;
}

// Adding 0.005 to the ratio rounds to the nearest whole percent: a 307-pixel field on a 1000-pixel
// photo gives 0.312, so 31 %. A photo without width gives empty text rather than dividing by zero.
std::string ScaleText(int32_t fieldWidth, int32_t photoWidth) {
    if (photoWidth <= 0) return "";
    return std::to_string(Trunc((double(fieldWidth) / photoWidth + 0.005) * 100)) + "%";
}

bool CanZoom(int32_t zoomPercent, bool zoomIn) {
    // Fitted mode can always step either way, since ZoomFromFitted picks the first percent.
    if (zoomPercent == 0) return true;
    return zoomIn ? zoomPercent < kZoomMax : zoomPercent > kZoomMin;
}

// Example: a 550-pixel field on a 1000-pixel photo is 0.55; zooming in gives 0.65, so 6.5,
// truncated to 6, which gives 60 %; zooming out gives 40 %. A fitted scale of 0.05 zoomed out
// gives -0.05, truncated to 0, then raised to 10 %.
int32_t ZoomFromFitted(int32_t fieldWidth, int32_t photoWidth, bool zoomIn) {
    double e = double(fieldWidth) / photoWidth;
    e += zoomIn ? 0.1 : -0.1;
    return std::max(Trunc(e * 10) * 10, kZoomMin);
}

// Example: field point (300, 200) going from 50 % to 100 % becomes (600, 400).
TPoint ScalePoint(int32_t x, int32_t y, int32_t oldPercent, int32_t newPercent) {
    const double ratio = double(newPercent) / oldPercent;
    return {Trunc(x * ratio), Trunc(y * ratio)};
}

// Example: a 2000-pixel photo on a 500-pixel field gives 4.0; a field without width gives 1.0.
double FieldScale(int32_t photoWidth, int32_t fieldWidth) {
    return fieldWidth > 0 ? double(photoWidth) / fieldWidth : 1.0;
}

// The 0.5 rounds non-negative points to nearest: x = 10 at scale 1.25 is 12.5, so 13.
TPoint ViewToImage(int32_t x, int32_t y, double scale) {
    return {Trunc(x * scale + 0.5), Trunc(y * scale + 0.5)};
}

std::optional<TRect> ProductFrame(int code, int32_t photoWidth, int32_t photoHeight) {
    const auto area = ProductArea(code);
    if (!area || photoWidth <= 0 || photoHeight <= 0) return std::nullopt;
    auto [a, b] = *area;
    // A print's sides are swapped for a portrait photo; a gift keeps its stored order. The huge
    // AreaRect is then shrunk into the photo, keeping the product's proportions.
    if (!IsGiftCode(static_cast<ProductCode>(code)) && photoWidth < photoHeight) std::swap(a, b);
    TRect frame = AreaRect(a, b);
    FitRectInBox(static_cast<uint32_t>(photoWidth), static_cast<uint32_t>(photoHeight), frame, true);
    return frame;
}

std::optional<TRect> GiftCut(int code, int32_t photoWidth, int32_t photoHeight) {
    const auto area = ProductArea(code);
    if (!area || photoWidth <= 0 || photoHeight <= 0) return std::nullopt;
    TRect cut = AreaRect(area->first, area->second);
    // Unlike ProductFrame this fits with FitRect and never swaps the sides.
    FitRect(photoWidth, photoHeight, cut, true);
    return cut;
}

// Each coordinate is clamped on its own to 0 .. size, not size - 1, so right may equal the photo
// width.
TRect ClampFrame(const TRect& frame, int32_t photoWidth, int32_t photoHeight) {
    return {std::clamp(frame.Left, 0, photoWidth), std::clamp(frame.Top, 0, photoHeight),
            std::clamp(frame.Right, 0, photoWidth), std::clamp(frame.Bottom, 0, photoHeight)};
}

// Three field pixels in photo pixels: scale 4 gives 12; below a scale of 1/3 it truncates to 0.
int32_t FrameMargin(double scale) { return Trunc(3 * scale); }

TFrameHit HitTestFrame(const TPoint& p, const TRect& frame, double scale) {
    const int32_t margin = FrameMargin(scale);
    // Inside is tested first and wins over the edges; HitTestFrameEdge's 1 to 4 map to top, right,
    // bottom, left, and any other answer is a miss.
    if (IsPointInsideFrame(p, frame, margin)) return {true, std::nullopt};
    switch (HitTestFrameEdge(p, frame, margin)) {
        case 1:
            return {false, fsTop};
        case 2:
            return {false, fsRight};
        case 3:
            return {false, fsBottom};
        case 4:
            return {false, fsLeft};
        default:
            return {};
    }
}

TFrameCursor FrameCursor(const TPoint& p, const TRect& frame, double scale) {
    const int32_t margin = FrameMargin(scale);
    if (IsPointInsideFrame(p, frame, margin)) return TFrameCursor::Move;
    const int edge = HitTestFrameEdge(p, frame, margin);
    if (edge == 1 || edge == 3) {
        const bool top = edge == 1;
        // The corner zone is measured in photo pixels along the frame's own edge: near its left
        // end the top edge shows NWSE and the bottom edge NESW, and the reverse near its right
        // end.
        const int32_t g = CornerZone(frame.Right - frame.Left);
        if (p.x < frame.Left + g) return top ? TFrameCursor::SizeNWSE : TFrameCursor::SizeNESW;
        if (p.x > frame.Right - g) return top ? TFrameCursor::SizeNESW : TFrameCursor::SizeNWSE;
        return TFrameCursor::SizeNS;
    }
    if (edge == 2 || edge == 4) {
        const bool left = edge == 4;
        const int32_t g = CornerZone(frame.Bottom - frame.Top);
        if (p.y < frame.Top + g) return left ? TFrameCursor::SizeNWSE : TFrameCursor::SizeNESW;
        if (p.y > frame.Bottom - g) return left ? TFrameCursor::SizeNESW : TFrameCursor::SizeNWSE;
        return TFrameCursor::SizeWE;
    }
    return TFrameCursor::Default;
}

TResizeStep ResizeFrame(const TRect& frame, TFrameSide side, TFrameCursor cursor, const TPoint& p,
                        double scale) {
    // The minimum gap is 10 field pixels in photo pixels, at least 1. Example: at scale 2 it is
    // 20, so dragging the top of a frame whose bottom is 500 to y = 490 (past 480) leaves the
    // frame unchanged and pulls the pointer back to field coordinate 480 / 2 = 240.
    const int32_t min = std::max(Trunc(10 * scale), 1);
    const bool nwse = cursor == TFrameCursor::SizeNWSE;
    const bool diagonal = IsDiagonal(cursor);
    auto pullBack = [&](int32_t limit) { return TResizeStep{frame, Trunc(limit / scale)}; };
    TRect f = frame;
    // The adjacent side of a dragged corner follows the pointer, never closer than min to its
    // own opposite side, so the frame is never turned inside out.
    auto followLeft = [&] { f.Left = std::min(p.x, f.Right - min); };
    auto followRight = [&] { f.Right = std::max(p.x, f.Left + min); };
    auto followTop = [&] { f.Top = std::min(p.y, f.Bottom - min); };
    auto followBottom = [&] { f.Bottom = std::max(p.y, f.Top + min); };
    // On a diagonal drag the NWSE cursor pairs top with left and bottom with right, and NESW pairs
    // top with right and bottom with left.
    switch (side) {
        case fsTop:
            if (p.y > frame.Bottom - min) return pullBack(frame.Bottom - min);
            f.Top = p.y;
            if (diagonal) nwse ? followLeft() : followRight();
            break;
        case fsLeft:
            if (p.x > frame.Right - min) return pullBack(frame.Right - min);
            f.Left = p.x;
            if (diagonal) nwse ? followTop() : followBottom();
            break;
        case fsBottom:
            if (p.y < frame.Top + min) return pullBack(frame.Top + min);
            f.Bottom = p.y;
            if (diagonal) nwse ? followRight() : followLeft();
            break;
        case fsRight:
            if (p.x < frame.Left + min) return pullBack(frame.Left + min);
            f.Right = p.x;
            if (diagonal) nwse ? followBottom() : followTop();
            break;
    }
    return {f, std::nullopt};
}

TMoveStep MoveFrame(const TRect& frameAtPress, const TPoint& p, const TPoint& q, int32_t photoWidth,
                    int32_t photoHeight) {
    // The frame at the press is offset by the pointer's whole displacement p - q, so the steps
    // never accumulate. Example: photo 1000 wide, frame 200 wide at left 700, moved by +150: 850
    // is past 800, so left becomes 799 and right 999.
    const int32_t w = frameAtPress.Right - frameAtPress.Left;
    const int32_t h = frameAtPress.Bottom - frameAtPress.Top;
    int32_t top = std::max(frameAtPress.Top + p.y - q.y, 0);
    int32_t left = std::max(frameAtPress.Left + p.x - q.x, 0);
    const int32_t maxTop = photoHeight - h - 1;
    const int32_t maxLeft = photoWidth - w - 1;
    if (top >= photoHeight - h) top = maxTop;
    if (left >= photoWidth - w) left = maxLeft;
    // A side exactly at a limit counts as touching, so a frame resting on the border reports
    // Touches on every step.
    const bool touches = top <= 0 || left <= 0 || top >= maxTop || left >= maxLeft;
    return {{left, top, left + w, top + h}, touches};
}

TRect DrawnFrame(const TPoint& press, const TPoint& pointer, double scale) {
    // Normalised first, so a frame dragged up or left still has left <= right, and each corner is
    // then rounded into photo pixels.
    const TRect span = SpanRect(press, pointer);
    const TPoint a = ViewToImage(span.Left, span.Top, scale);
    const TPoint b = ViewToImage(span.Right, span.Bottom, scale);
    return {a.x, a.y, b.x, b.y};
}

TRect RedEyeRect(const TRect& band, double scale, int32_t fieldHeight) {
    // Rows are flipped by subtracting from the field height. Example: field height 400, band rows
    // 100 .. 150 at scale 2 give Top 500 and Bottom 600.
    return {Trunc(scale * band.Left), Trunc(scale * (fieldHeight - band.Bottom)), Trunc(scale * band.Right),
            Trunc(scale * (fieldHeight - band.Top))};
}

TRect SpanRect(const TPoint& a, const TPoint& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}
