#include "app/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "image/PxImage.h"
#include "image/PxImage_Walk.h"

namespace {

// Rounded sizes come from doubles that a degenerate rectangle can make infinite; clamping keeps
// the conversion defined.
int32_t TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::trunc(value), lo, hi));
}

int32_t Narrow(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The shared steps of both fitting families: move to the origin, scale down (never up) with the
// proportions kept, and keep at least two pixels per axis. The box sizes are at least 1.
void ScaleToOrigin(int64_t boxWidth, int64_t boxHeight, TRect& rect) {
    rect.Right = Narrow(int64_t(rect.Right) - rect.Left);
    rect.Bottom = Narrow(int64_t(rect.Bottom) - rect.Top);
    rect.Left = rect.Top = 0;
    const int64_t w = int64_t(rect.Right) + 1;
    const int64_t h = int64_t(rect.Bottom) + 1;
    const double boxAspect = double(boxWidth) / double(boxHeight);
    const double rectAspect = double(w) / double(h);
    // Compared as unsigned: a rectangle given upside down counts as too large.
    if (uint64_t(h) > uint64_t(boxHeight) || uint64_t(w) > uint64_t(boxWidth)) {
        int32_t newWidth, newHeight;
        if (boxAspect >= rectAspect) {
            newHeight = Narrow(boxHeight);
            newWidth = TruncToInt(double(boxHeight) * rectAspect + 0.5);
        } else {
            newWidth = Narrow(boxWidth);
            newHeight = TruncToInt(double(boxWidth) / rectAspect + 0.5);
        }
        rect.Right = Narrow(int64_t(newWidth) - 1);
        rect.Bottom = Narrow(int64_t(newHeight) - 1);
    }
    if (rect.Right - rect.Left < 1) rect.Right = rect.Left + 1;
    if (rect.Bottom - rect.Top < 1) rect.Bottom = rect.Top + 1;
}

// Slack of 0 or 1 is left alone. The slack is signed so that a box smaller than the rectangle
// leaves the axis alone instead of wrapping to a huge offset.
void CenterAxisInBox(int64_t boxSize, int32_t& low, int32_t& high) {
    const int64_t slack = boxSize - (int64_t(high) + 1);
    if (slack <= 1) return;
    const int32_t offset = TruncToInt(double(slack) * 0.5 + 0.5);
    low = Narrow(int64_t(low) + offset);
    high = Narrow(int64_t(high) + offset);
}

void CenterAxis(int64_t boxSize, int64_t size, int32_t& low, int32_t& high) {
    const int32_t offset = TruncToInt(double(boxSize - size) / 2.0 + 0.5);
    low = Narrow(int64_t(low) + offset);
    high = Narrow(int64_t(high) + offset);
}

}  // namespace

void FitRectInBox(uint32_t boxWidth, uint32_t boxHeight, TRect& rect, bool center) {
    ScaleToOrigin(std::max<uint32_t>(boxWidth, 1), std::max<uint32_t>(boxHeight, 1), rect);
    if (center) CenterRectInBox(boxWidth, boxHeight, rect);
}

void CenterRectInBox(uint32_t boxWidth, uint32_t boxHeight, TRect& rect) {
    CenterAxisInBox(boxWidth, rect.Left, rect.Right);
    CenterAxisInBox(boxHeight, rect.Top, rect.Bottom);
}

void FitRect(int32_t boxWidth, int32_t boxHeight, TRect& rect, bool center) {
    NormalizeRect(rect);
    ScaleToOrigin(std::max<int32_t>(boxWidth, 1), std::max<int32_t>(boxHeight, 1), rect);
    if (center) CenterRect(boxWidth, boxHeight, rect);
}

void CenterRect(int32_t boxWidth, int32_t boxHeight, TRect& rect) {
    CenterAxis(boxWidth, RectWidth(rect), rect.Left, rect.Right);
    CenterAxis(boxHeight, RectHeight(rect), rect.Top, rect.Bottom);
}

void NormalizeRect(TRect& rect) {
    if (rect.Right < rect.Left) std::swap(rect.Left, rect.Right);
    if (rect.Bottom < rect.Top) std::swap(rect.Top, rect.Bottom);
}

int32_t RectWidth(const TRect& rect) { return Narrow(std::abs(int64_t(rect.Right) - rect.Left) + 1); }

int32_t RectHeight(const TRect& rect) { return Narrow(std::abs(int64_t(rect.Bottom) - rect.Top) + 1); }

TRect FitRectInto(const TRect& outer, TRect& inner, bool center) {
    FitRect(RectWidth(outer), RectHeight(outer), inner, center);
    return OffsetRectBy(inner, outer.Left, outer.Top);
}

TRect OffsetRectBy(TRect& rect, int32_t dx, int32_t dy) {
    rect.Left = Narrow(int64_t(rect.Left) + dx);
    rect.Right = Narrow(int64_t(rect.Right) + dx);
    rect.Top = Narrow(int64_t(rect.Top) + dy);
    rect.Bottom = Narrow(int64_t(rect.Bottom) + dy);
    return rect;
}

std::string GetFolderTail(const std::string& path) {
    if (path.size() < 3) return path;
    const size_t slash = path.rfind('/', path.size() - 2);
    if (slash == std::string::npos) return path;
    return SubText(path, int(slash) + 1, int(path.size() - slash));
}

std::string SubText(const std::string& text, int start, int count) {
    const size_t first = size_t(std::max(start, 1)) - 1;
    if (count <= 0 || first >= text.size()) return {};
    return text.substr(first, size_t(count));
}

namespace {

// trunc toward zero, then clamped to a byte.
uint8_t ChannelByte(double value) {
    if (!(value > 0.0)) return 0;
    return value >= 255.0 ? 255 : static_cast<uint8_t>(value);
}

// A channel byte v of a pixel of luminance g moved away from g.
uint8_t SaturatedChannel(int32_t g, uint8_t v, double factor) { return ChannelByte(g + (v - g) * factor); }

RGBQUAD Saturated(RGBQUAD c, double factor) {
    const int32_t g = PxImage::Luminance(c.rgbBlue, c.rgbGreen, c.rgbRed);
    const auto channel = [&](uint8_t v) { return SaturatedChannel(g, v, factor); };
    return RGBQUAD{channel(c.rgbBlue), channel(c.rgbGreen), channel(c.rgbRed), c.rgbReserved};
}

// A 24-bpp photo's saturation: every channel byte v of a pixel of luminance g becomes the table's
// byte at g x 256 + v, the one SaturatedChannel gives, worked out once for each of the 65536 pairs
// rather than three times for each of a photo's millions of pixels; bands of rows on the workers.
void SaturateTrueColour(PxImage& image, double factor) {
    std::vector<uint8_t> table(256 * 256);
    for (int32_t g = 0; g < 256; ++g)
        for (int32_t v = 0; v < 256; ++v) table[g * 256 + v] = SaturatedChannel(g, uint8_t(v), factor);
    const int32_t width = image.GetWidth();
    pxwalk::ForEachBand(image.GetHeight(), image.GetRowBytes(), 1, [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            uint8_t* p = image.GetRowPointer(y);
            for (int32_t x = 0; x < width; ++x, p += 3) {
                const uint8_t* byLuminance = table.data() + PxImage::Luminance(p[0], p[1], p[2]) * 256;
                p[0] = byLuminance[p[0]];
                p[1] = byLuminance[p[1]];
                p[2] = byLuminance[p[2]];
            }
        }
    });
}

RGBQUAD Sepia(RGBQUAD c) {
    const double g = PxImage::Luminance(c.rgbBlue, c.rgbGreen, c.rgbRed);
    return RGBQUAD{ChannelByte(0.472 * g + 0.234 * g + 0.131 * g),
                   ChannelByte(0.549 * g + 0.386 * g + 0.168 * g),
                   ChannelByte(0.593 * g + 0.469 * g + 0.189 * g), 0};
}

// Each pixel's new colour depends on its own colour only. A 24-bpp photo is walked row by row in
// its buffer; palette images go through the pixel access, which picks the nearest palette entry.
template <class Recolour>
void RecolourPixels(PxImage& image, Recolour&& recolour) {
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    if (!image.IsValid()) return;
    if (image.GetBpp() == 24) {
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* p = image.GetRowPointer(y);
            for (int32_t x = 0; x < width; ++x, p += 3) {
                const RGBQUAD c = recolour(RGBQUAD{p[0], p[1], p[2], 0});
                p[0] = c.rgbBlue;
                p[1] = c.rgbGreen;
                p[2] = c.rgbRed;
            }
        }
        return;
    }
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.SetPixelColor(x, y, recolour(image.GetPixelColor(x, y, true)), false);
}

}  // namespace

void AdjustSaturation(PxImage& image, int32_t percent) {
    const double factor = percent * 0.01 + 1;
    if (image.IsValid() && image.GetBpp() == 24) return SaturateTrueColour(image, factor);
    RecolourPixels(image, [factor](RGBQUAD c) { return Saturated(c, factor); });
}

void ApplySepia(PxImage& image) { RecolourPixels(image, Sepia); }
