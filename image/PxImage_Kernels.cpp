// Reading an image between and beyond its pixels: overflow methods, interpolation, area colour and
// the interpolation kernels.
#include <algorithm>
#include <array>
#include <cmath>

#include "image/PxFloatRect.h"
#include "image/PxImage.h"

namespace {

constexpr float kPi = 3.1415927f;
// Coordinates beyond this are far outside any image; clamping them keeps every conversion to an
// integer defined.
constexpr float kFarAway = 1073741824.0f;

// The colour returned for outside points when the caller gives no replacement; its fourth byte is
// 0.
constexpr RGBQUAD kWhite{255, 255, 255, 0};

// A null replacement means white; otherwise the replacement is copied out.
RGBQUAD ReplacementOrWhite(const RGBQUAD* replacement) { return replacement ? *replacement : kWhite; }

// x truncated toward zero, one less for a negative x (so -1.0 gives -2, as the footprints expect).
int32_t FootprintIndex(float x) {
    // Example: 2.7 gives 2, -0.5 truncates to 0 and becomes -1, so the index is the column at or
    // left of x for any non-integer x.
    const auto i = static_cast<int32_t>(x);
    return x < 0.0f ? i - 1 : i;
}

float PositivePart(float t) { return t > 0.0f ? t : 0.0f; }

float Sinc(float x) { return std::sin(kPi * x) / (kPi * x); }

uint8_t ClampToByte(double v) {
    // Normalised weights carry rounding noise of the order of 1e-13: without the tolerance a flat 255
    // could read 254.999... and truncate one level down.
    return static_cast<uint8_t>(std::clamp(v + 1e-9, 0.0, 255.0));
}

// The remainder is taken into 0 .. size - 1 even for negative values, where % alone stays
// negative: -1 with size 5 gives 4. size must be positive.
int64_t FloorMod(int64_t value, int64_t size) {
    const int64_t r = value % size;
    return r < 0 ? r + size : r;
}

// Folds an index back into 0 .. size - 1. With size 5: -1 gives 1, 5 gives 4, 7 gives 2, -7 gives
// 2. The negation is done in 64 bits so that the lowest int32_t value does not overflow.
int32_t MirrorIndex(int32_t v, int32_t size) {
    if (v < 0) return static_cast<int32_t>((-int64_t{v}) % size);
    if (v >= size) return size - (v % size + 1);
    return v;
}

// Float form of MirrorIndex with the same formulas: with size 5, -0.5 gives 0.5 and 5.25 gives
// 3.75.
float MirrorIndexF(float v, float size) {
    if (v < 0.0f) return std::fmod(-v, size);
    if (v >= size) return size - (std::fmod(v, size) + 1.0f);
    return v;
}

// fmod keeps the sign of v, so negatives are shifted up once: -0.5 with size 5 gives 4.5.
float WrapIndexF(float v, float size) {
    const float r = std::fmod(v, size);
    return r < 0.0f ? r + size : r;
}

// The weight function of a kernel method (3-5, 7-18).
float KernelWeight(uint8_t method, float x) {
    // Any method not listed, Lanczos included, falls to Lanczos with radius 6;
    // GetColorInterpolated only calls Kernel with Lanczos or a listed method.
    switch (method) {
        case PxImage::InterpolateBSpline:
            return PxImage::WeightBSpline(x);
        case PxImage::InterpolateBicubic:
            return PxImage::WeightCubic(x);
        case PxImage::InterpolateBicubicHalf:
            return PxImage::WeightGeneralCubic(x, -0.5f);
        case PxImage::InterpolateBox:
            return PxImage::WeightBox(x);
        case PxImage::InterpolateHermite:
            return PxImage::WeightHermite(x);
        case PxImage::InterpolateHamming:
            return PxImage::WeightHamming(x);
        case PxImage::InterpolateSinc:
            return PxImage::WeightSinc(x);
        case PxImage::InterpolateBlackman:
            return PxImage::WeightBlackman(x);
        case PxImage::InterpolateBessel:
            return PxImage::WeightBessel(x);
        case PxImage::InterpolateGaussian:
            return PxImage::WeightGaussian(x);
        case PxImage::InterpolateQuadratic:
            return PxImage::WeightQuadratic(x);
        case PxImage::InterpolateMitchell:
            return PxImage::WeightMitchell(x);
        case PxImage::InterpolateCatmullRom:
            return PxImage::WeightCatmullRom(x);
        case PxImage::InterpolateHanning:
            return PxImage::WeightHanning(x);
        case PxImage::InterpolatePower:
            return PxImage::WeightPower(x, 2.0f);
        default:
            return PxImage::WeightLanczos(x, 6.0f);
    }
}

// Columns xi - Before .. xi + After (and rows alike) that an interpolation reads.
struct Footprint {
    int32_t Before;
    int32_t After;
};
// Before + After + 1 is the tap count per axis: 2 for bilinear, 4 for the kernel methods, 12 for
// Lanczos.
constexpr Footprint kBilinearFootprint{0, 1};
constexpr Footprint kKernelFootprint{1, 2};
constexpr Footprint kLanczosFootprint{5, 6};

// Weighted sums of the four channels.
struct ColourSum {
    // Fourth accumulates rgbReserved, which the readers use as alpha only when the image has
    // alpha.
    double Blue = 0, Green = 0, Red = 0, Fourth = 0;

    void Add(RGBQUAD c, double weight) {
        Blue += c.rgbBlue * weight;
        Green += c.rgbGreen * weight;
        Red += c.rgbRed * weight;
        Fourth += c.rgbReserved * weight;
    }
};

// One axis of a kernel read: the first index and the normalised weights of the taps.
template <size_t N>
struct Taps {
    int32_t First = 0;
    std::array<double, N> Weight{};
};

// The weights of the taps around position p (index i = footprint index - Before + k), normalised so
// that they sum to 1: a kernel must neither brighten nor darken a flat image.
template <size_t N>
Taps<N> MakeTaps(uint8_t method, float p, int32_t footprintIndex, int32_t before) {
    // Example for 4 taps at p = 2.3: the footprint index is 2, First is 1, and the distances
    // passed to the kernel are -1.3, -0.3, 0.7 and 1.7.
    Taps<N> taps;
    taps.First = footprintIndex - before;
    double sum = 0;
    for (size_t k = 0; k < N; ++k) {
        taps.Weight[k] = KernelWeight(method, static_cast<float>(taps.First + static_cast<int32_t>(k)) - p);
        sum += taps.Weight[k];
    }
    // A kernel whose taps cancel out has nothing to normalise: its raw weights stand.
    if (std::fabs(sum) > 1e-6)
        for (double& w : taps.Weight) w /= sum;
    return taps;
}

}  // namespace

// ---- overflow ----

void PxImage::ResolveOverflow(int32_t& x, int32_t& y, uint8_t method) const {
    // Leaves the point alone when there are no pixels, the image is empty or the point is already
    // inside; any method other than wrap, repeat and mirror also leaves it outside, and the caller
    // must supply a colour for it.
    const int32_t w = GetWidth(), h = GetHeight();
    if (!GetBits() || w <= 0 || h <= 0 || IsInside(x, y)) return;
    switch (method) {
        case OverflowWrap:
            // Example: x = -1 in a width of 10 becomes 9, the last column.
            x = static_cast<int32_t>(FloorMod(x, w));
            y = static_cast<int32_t>(FloorMod(y, h));
            break;
        case OverflowRepeat:
            x = std::clamp(x, 0, w - 1);
            y = std::clamp(y, 0, h - 1);
            break;
        case OverflowMirror:
            x = MirrorIndex(x, w);
            y = MirrorIndex(y, h);
            break;
        default:
            break;
    }
}

void PxImage::ResolveOverflowF(float& x, float& y, uint8_t method) const {
    const auto w = static_cast<float>(GetWidth()), h = static_cast<float>(GetHeight());
    // The inside test is the float form of a half-open range, so x = w - 0.5 stays as it is while
    // x = w is moved.
    if (!GetBits() || !(w > 0.0f) || !(h > 0.0f) || (x >= 0.0f && x < w && y >= 0.0f && y < h)) return;
    switch (method) {
        case OverflowWrap:
            x = WrapIndexF(x, w);
            y = WrapIndexF(y, h);
            break;
        case OverflowRepeat:
            // The clamp stops at w - 1, the centre of the last pixel, not at w.
            x = std::clamp(x, 0.0f, w - 1.0f);
            y = std::clamp(y, 0.0f, h - 1.0f);
            break;
        case OverflowMirror:
            x = MirrorIndexF(x, w);
            y = MirrorIndexF(y, h);
            break;
        default:
            break;
    }
}

// Inside points read the pixel. Without pixel data every point gets the replacement or white,
// whatever the method.
RGBQUAD PxImage::GetColorWithOverflow(int32_t x, int32_t y, uint8_t method,
                                      const RGBQUAD* replacement) const {
    const bool hasPixels = GetBits() != nullptr;
    if (hasPixels && IsInside(x, y)) return GetPixelColorUnchecked(x, y, true);
    const RGBQUAD colour = ReplacementOrWhite(replacement);
    if (!hasPixels) return colour;
    switch (method) {
        case OverflowBackground:
            // An image with a transparent index answers outside points with that colour instead of
            // the replacement.
            return HasTransparentIndex() ? GetTransparentColor() : colour;
        case OverflowTransparent:
            // With alpha, the replacement colour is kept but made fully transparent.
            if (HasAlpha()) return RGBQUAD{colour.rgbBlue, colour.rgbGreen, colour.rgbRed, 0};
            return HasTransparentIndex() ? GetTransparentColor() : colour;
        case OverflowWrap:
        case OverflowRepeat:
        case OverflowMirror:
            // These methods move the point inside, so it is read like an inside pixel.
            ResolveOverflow(x, y, method);
            return GetPixelColorUnchecked(x, y, true);
        default:
            return colour;
    }
}

// ---- interpolation ----

namespace {

// Reads an image at fractional coordinates; one object per GetColorInterpolated call.
class Interpolator {
  public:
    // Holds a reference to the image and the caller's replacement pointer, so it must not outlive
    // the GetColorInterpolated call that made it.
    Interpolator(const PxImage& image, uint8_t overflow, const RGBQUAD* replacement)
        : Image(image), Overflow(overflow), Replacement(replacement) {}

    RGBQUAD Nearest(float x, float y) const {
        // Adding 0.5 then truncating rounds positive coordinates: 2.6 reads column 3. The cast
        // truncates toward zero, so -0.6 also reads column 0.
        return Image.GetColorWithOverflow(static_cast<int32_t>(x + 0.5f), static_cast<int32_t>(y + 0.5f),
                                          Overflow, Replacement);
    }

    RGBQUAD Bilinear(float x, float y) const {
        int32_t xi = FootprintIndex(x), yi = FootprintIndex(y);
        RGBQUAD answer;
        // May move x, y, xi and yi inside for the wrap, repeat and mirror methods, so the weights
        // below use the moved point.
        if (AnsweredOutside(x, y, xi, yi, kBilinearFootprint, answer)) return answer;
        // Interior reads of a 24-bit image take the integer path, which reads bytes directly and
        // skips the overflow handling.
        if (DirectReads(xi, yi, kBilinearFootprint)) return BilinearFixedPoint(x, y, xi, yi);
        const float t1 = x - static_cast<float>(xi), t2 = y - static_cast<float>(yi);
        // a, b, c and d are the usual products (1-t1)(1-t2), t1(1-t2), t2(1-t1) and t1 t2, formed
        // so they sum to exactly 1. Example t1 = 0.25, t2 = 0.5: d = 0.125, b = 0.125, c = 0.375,
        // a = 0.375.
        const float d = t1 * t2, b = t1 - d, c = t2 - d, a = 1.0f - t1 - c;
        const RGBQUAD c11 = Read(xi, yi), c21 = Read(xi + 1, yi), c12 = Read(xi, yi + 1),
                      c22 = Read(xi + 1, yi + 1);
        auto mix = [&](uint8_t RGBQUAD::*channel) {
            const float v = a * (c11.*channel) + b * (c21.*channel) + c * (c12.*channel) + d * (c22.*channel);
            // Clamping guards against rounding past 255; the cast then truncates, so 127.9 gives
            // 127.
            return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
        };
        return RGBQUAD{mix(&RGBQUAD::rgbBlue), mix(&RGBQUAD::rgbGreen), mix(&RGBQUAD::rgbRed),
                       Image.HasAlpha() ? mix(&RGBQUAD::rgbReserved) : uint8_t{0}};
    }

    // 4 x 4 taps for the kernel methods, 12 x 12 for Lanczos.
    template <size_t N>
    RGBQUAD Kernel(float x, float y, uint8_t method, Footprint footprint) const {
        // The kernel is separable: each axis gets its own normalised taps, and a pixel's weight is
        // the product of its row and column weights.
        int32_t xi = FootprintIndex(x), yi = FootprintIndex(y);
        RGBQUAD answer;
        if (AnsweredOutside(x, y, xi, yi, footprint, answer)) return answer;
        const Taps<N> across = MakeTaps<N>(method, x, xi, footprint.Before);
        const Taps<N> down = MakeTaps<N>(method, y, yi, footprint.Before);
        // With a footprint wholly inside a 24-bit image, every tap is read unchecked; otherwise
        // each read goes through the overflow method.
        const bool direct = DirectReads(xi, yi, footprint);
        ColourSum sum;
        for (size_t m = 0; m < N; ++m) {
            const int32_t row = down.First + static_cast<int32_t>(m);
            for (size_t n = 0; n < N; ++n) {
                const int32_t column = across.First + static_cast<int32_t>(n);
                sum.Add(direct ? Image.GetPixelColorUnchecked(column, row, true) : Read(column, row),
                        down.Weight[m] * across.Weight[n]);
            }
        }
        return RGBQUAD{ClampToByte(sum.Blue), ClampToByte(sum.Green), ClampToByte(sum.Red),
                       Image.HasAlpha() ? ClampToByte(sum.Fourth) : uint8_t{0}};
    }

  private:
    RGBQUAD Read(int32_t x, int32_t y) const {
        return Image.GetColorWithOverflow(x, y, Overflow, Replacement);
    }

    // True with the answer when every pixel of the footprint lies outside and the method has a fixed
    // colour for outside points; methods that move points move (x, y) inside instead.
    bool AnsweredOutside(float& x, float& y, int32_t& xi, int32_t& yi, Footprint f, RGBQUAD& answer) const {
        const int32_t w = Image.GetWidth(), h = Image.GetHeight();
        // Any overlap between the footprint and the image keeps the point. Example with a width of
        // 10: a bilinear read at xi = -2 spans columns -2 .. -1, so it lies wholly outside.
        if (xi + f.After >= 0 && xi - f.Before < w && yi + f.After >= 0 && yi - f.Before < h) return false;
        if (Overflow >= PxImage::OverflowColour && Overflow <= PxImage::OverflowTransparent) {
            // For the fixed-colour methods, from OverflowColour through OverflowTransparent, the
            // answer does not depend on where the point lies, so any point outside gives it
            // without reading a pixel.
            answer = Image.GetColorWithOverflow(-999, -999, Overflow, Replacement);
            return true;
        }
        // The other methods move the fractional point inside and the footprint is rebuilt around
        // it. Example: wrap with a width of 10 turns x = -3.5 into 6.5, so xi becomes 6.
        Image.ResolveOverflowF(x, y, Overflow);
        xi = FootprintIndex(x);
        yi = FootprintIndex(y);
        return false;
    }

    // The pixel rows may be read directly: a 24-bit image and a footprint wholly inside.
    bool DirectReads(int32_t xi, int32_t yi, Footprint f) const {
        // BilinearFixedPoint assumes 3 bytes per pixel, and every tap must lie inside because
        // these reads are unchecked.
        return Image.GetBpp() == 24 && Image.GetBits() && xi - f.Before >= 0 &&
               xi + f.After < Image.GetWidth() && yi - f.Before >= 0 && yi + f.After < Image.GetHeight();
    }

    // Interior reads of a 24-bit image in fixed point with 8 fractional bits.
    RGBQUAD BilinearFixedPoint(float x, float y, int32_t xi, int32_t yi) const {
        // The fractions become weights out of 256, truncated: 0.25 gives 64. A fraction below 1
        // gives at most 255, so the int16_t cast always holds it.
        const auto wt1 = static_cast<int32_t>(static_cast<int16_t>((x - static_cast<float>(xi)) * 256.0f));
        const auto wt2 = static_cast<int32_t>(static_cast<int16_t>((y - static_cast<float>(yi)) * 256.0f));
        // The four weights sum to exactly 256. Example wt1 = 64, wt2 = 128: wd = 32, wb = 32, wc =
        // 96, wa = 96.
        const int32_t wd = (wt1 * wt2) >> 8, wb = wt1 - wd, wc = wt2 - wd, wa = 256 - wt1 - wc;
        const uint8_t* p00 = Image.GetPixelPointer24(xi, yi);
        const uint8_t* p01 = Image.GetPixelPointer24(xi, yi + 1);
        uint8_t out[4] = {};
        for (int ch = 0; ch < 3; ++ch)
            out[ch] = static_cast<uint8_t>(
                (wa * p00[ch] + wb * p00[ch + 3] + wc * p01[ch] + wd * p01[ch + 3]) >> 8);
        if (Image.HasAlpha()) {
            const int32_t a =
                wa * Image.GetAlphaUnchecked(xi, yi) + wb * Image.GetAlphaUnchecked(xi + 1, yi) +
                wc * Image.GetAlphaUnchecked(xi, yi + 1) + wd * Image.GetAlphaUnchecked(xi + 1, yi + 1);
            // Alpha is stored apart from the 3-byte pixels and is read through its own accessor.
            out[3] = static_cast<uint8_t>(a >> 8);
        }
        return RGBQUAD{out[0], out[1], out[2], out[3]};
    }

    const PxImage& Image;
    uint8_t Overflow;
    const RGBQUAD* Replacement;
};

}  // namespace

RGBQUAD PxImage::GetColorInterpolated(float x, float y, uint8_t interpolation, uint8_t overflow,
                                      const RGBQUAD* replacement) const {
    // Infinite or NaN coordinates get the replacement or white without touching the image.
    if (!std::isfinite(x) || !std::isfinite(y)) return ReplacementOrWhite(replacement);
    x = std::clamp(x, -kFarAway, kFarAway);
    // The bound leaves room for footprint offsets of a few pixels on either side without
    // overflowing int32_t.
    y = std::clamp(y, -kFarAway, kFarAway);
    const Interpolator reader(*this, overflow, replacement);
    // Nearest and Lanczos have their own readers, the listed kernels share a 4 x 4 footprint, and
    // every other value is read bilinearly.
    switch (interpolation) {
        case InterpolateNearest:
            return reader.Nearest(x, y);
        case InterpolateLanczos:
            return reader.Kernel<12>(x, y, interpolation, kLanczosFootprint);
        case InterpolateBSpline:
        case InterpolateBicubic:
        case InterpolateBicubicHalf:
        case InterpolateBox:
        case InterpolateHermite:
        case InterpolateHamming:
        case InterpolateSinc:
        case InterpolateBlackman:
        case InterpolateBessel:
        case InterpolateGaussian:
        case InterpolateQuadratic:
        case InterpolateMitchell:
        case InterpolateCatmullRom:
        case InterpolateHanning:
        case InterpolatePower:
            return reader.Kernel<4>(x, y, interpolation, kKernelFootprint);
        default:
            return reader.Bilinear(x, y);
    }
}

RGBQUAD PxImage::GetAreaColor(float centreX, float centreY, float width, float height, uint8_t interpolation,
                              uint8_t overflow, const RGBQUAD* replacement) const {
    // An area without surface (or an unreadable one) has nothing to divide by: its centre stands for it.
    const bool usable = std::isfinite(centreX) && std::isfinite(centreY) && width > 0.0f && height > 0.0f &&
                        width < kFarAway && height < kFarAway;
    // An area at most one pixel wide and high is read as a single interpolated point at its
    // centre.
    if (!usable || (width <= 1.0f && height <= 1.0f))
        return GetColorInterpolated(centreX, centreY, interpolation, overflow, replacement);
    centreX = std::clamp(centreX, -kFarAway, kFarAway);
    centreY = std::clamp(centreY, -kFarAway, kFarAway);
    PxFloatRect area;
    area.Set(centreX - width / 2.0f, centreY - height / 2.0f, centreX + width / 2.0f,
             centreY + height / 2.0f);
    // Pixel i covers i - 0.5 .. i + 0.5; floor (not truncation) keeps that true left of and below 0.
    const auto first = [](float v) { return static_cast<int32_t>(std::floor(v + 0.5f)); };
    // Example: centre 5 and width 3 give the span 3.5 .. 6.5 and pixels 4 to 7; the cell of pixel
    // 7 starts at 6.5, so its piece has no area and is skipped below.
    const int32_t xi1 = first(area.x1), yi1 = first(area.y1), xi2 = first(area.x2), yi2 = first(area.y2);
    // With one side at most a pixel, each piece is read where it lies; otherwise whole pixels are read.
    const bool readPieceCentres = width <= 1.0f || height <= 1.0f;
    float red = 0, green = 0, blue = 0, fourth = 0;
    for (int32_t y = yi1; y <= yi2; ++y)
        for (int32_t x = xi1; x <= xi2; ++x) {
            PxFloatRect cell;
            cell.Set(static_cast<float>(x) - 0.5f, static_cast<float>(y) - 0.5f, static_cast<float>(x) + 0.5f,
                     static_cast<float>(y) + 0.5f);
            const PxFloatRect piece = area.Intersect(cell);
            const float weight = piece.GetArea();
            // Pieces with no area add nothing; the negated test also skips a NaN area.
            if (!(weight > 0.0f)) continue;
            const PxFloatPoint at = piece.GetCenter();
            const RGBQUAD c = readPieceCentres
                                  ? GetColorInterpolated(at.x, at.y, interpolation, overflow, replacement)
                                  : GetColorWithOverflow(x, y, overflow, replacement);
            AddWeightedColor(c, weight, red, green, blue, fourth);
        }
    // The pieces tile the area, so their weights add up to width * height, and dividing by it
    // gives the area-weighted mean.
    const float surface = width * height;
    auto average = [surface](float sum) {
        // The mean is clamped and then truncated to a byte.
        return static_cast<uint8_t>(std::clamp(sum / surface, 0.0f, 255.0f));
    };
    return RGBQUAD{average(blue), average(green), average(red), HasAlpha() ? average(fourth) : uint8_t{0}};
}

void PxImage::AddWeightedColor(RGBQUAD color, float weight, float& red, float& green, float& blue,
                               float& alpha) {
    // Accumulates in float, so the caller divides by the total weight to get an average.
    red += color.rgbRed * weight;
    green += color.rgbGreen * weight;
    blue += color.rgbBlue * weight;
    alpha += color.rgbReserved * weight;
}

// ---- kernels ----

float PxImage::WeightBSpline(float x) {
    // Beyond x = 2 the value is 0. Below -2 each positive part is 0, so the sum is 0 as well.
    // Example: x = 0 gives 4/6, x = ±1 gives 1/6, and the three sum to 1.
    if (x > 2.0f) return 0.0f;
    const float a = PositivePart(x + 2.0f), b = PositivePart(x + 1.0f), c = PositivePart(x),
                d = PositivePart(x - 1.0f);
    return 0.16666667f * (a * a * a - 4.0f * b * b * b + 6.0f * c * c * c - 4.0f * d * d * d);
}

// For every x this is WeightGeneralCubic(x, -1). It is 1 at 0 and 0 at ±1 and ±2, so integer
// positions return the pixel unchanged.
float PxImage::WeightCubic(float x) {
    const float ax = std::fabs(x), x2 = x * x;
    if (ax < 1.0f) return 1.0f - 2.0f * x2 + ax * x2;
    if (ax < 2.0f) return 4.0f - 8.0f * ax + 5.0f * x2 - ax * x2;
    return 0.0f;
}

// For any a the value is 1 at 0 and 0 at distances 1 and 2, so the curve passes exactly through
// the pixels; a sets the size of the lobes between them.
float PxImage::WeightGeneralCubic(float x, float a) {
    const float ax = std::fabs(x), x2 = x * x;
    if (ax < 1.0f) return (a + 2.0f) * ax * x2 - (a + 3.0f) * x2 + 1.0f;
    if (ax < 2.0f) return a * ax * x2 - 5.0f * a * x2 + 8.0f * a * ax - 4.0f * a;
    return 0.0f;
}

float PxImage::WeightLanczos(float x, float radius) {
    // Beyond the radius the weight is 0. With radius 6 the 12 taps xi - 5 .. xi + 6 cover the
    // whole range, and the zero check avoids Sinc's 0/0.
    if (std::fabs(x) > radius) return 0.0f;
    if (x == 0.0f) return 1.0f;
    return Sinc(x) * Sinc(x / radius);
}

// The half-open test gives one pixel weight at a halfway point: x = -0.5 gives 1, x = 0.5 gives 0.
float PxImage::WeightBox(float x) { return (x >= -0.5f && x < 0.5f) ? 1.0f : 0.0f; }

float PxImage::WeightHermite(float x) {
    if (x < -1.0f) return 0.0f;
    // Symmetric cubic that is 1 at 0 and 0 at ±1; x = ±0.5 gives 0.5.
    if (x < 0.0f) return (-2.0f * x - 3.0f) * x * x + 1.0f;
    if (x < 1.0f) return (2.0f * x - 3.0f) * x * x + 1.0f;
    return 0.0f;
}

float PxImage::WeightHamming(float x) {
    if (x < -1.0f) return 0.0f;
    // The Hermite shape scaled by 0.92: x = 0 gives 1, x = ±0.5 gives 0.54, and ±1 gives 0.08, not
    // 0. The value drops to 0 only past ±1.
    if (x < 0.0f) return 0.92f * (-2.0f * x - 3.0f) * x * x + 1.0f;
    if (x < 1.0f) return 0.92f * (2.0f * x - 3.0f) * x * x + 1.0f;
    return 0.0f;
}

// The zero check avoids Sinc's 0/0. With 4 taps the sinc is read only within about two pixels.
float PxImage::WeightSinc(float x) { return x == 0.0f ? 1.0f : Sinc(x); }

float PxImage::WeightBlackman(float x) {
    // The value is 1 at x = 0 and 0 at ±1. It has no cut-off, so the taps at distance 2 also get
    // weight, and MakeTaps then normalises whatever the four taps sum to.
    return 0.42f + 0.5f * std::cos(kPi * x) + 0.08f * std::cos(2.0f * kPi * x);
}

float PxImage::WeightBessel(float x) {
    // J1(t) nears t / 2 as t nears 0, so the value at 0 is the limit π / 4 of the expression
    // below.
    if (x == 0.0f) return 0.7853982f;
    return BesselOrder1(kPi * x) / (2.0f * x);
}

// It is never zero; with 4 taps the curve is read only out to a distance of about 2, and MakeTaps
// normalises the taps.
float PxImage::WeightGaussian(float x) { return std::exp(-2.0f * x * x) * 0.7978846f; }

float PxImage::WeightQuadratic(float x) {
    // The pieces meet at ±0.5, where both give 0.5, and reach 0 at ±1.5. At an integer position
    // the taps are 0.125, 0.75 and 0.125.
    if (x < -1.5f) return 0.0f;
    if (x < -0.5f) return 0.5f * (x + 1.5f) * (x + 1.5f);
    if (x < 0.5f) return 0.75f - x * x;
    if (x < 1.5f) return 0.5f * (x - 1.5f) * (x - 1.5f);
    return 0.0f;
}

float PxImage::WeightMitchell(float x) {
    // At an integer position the weights are about 0.889 at 0 and 0.056 at ±1, summing to 1. The
    // outer pieces reach 0 at ±2, so the image is smoothed rather than passed through exactly.
    if (x < -2.0f) return 0.0f;
    if (x < -1.0f) return 1.7777778f - x * (-3.3333333f - x * (2.0f + 0.38888887f * x));
    if (x < 0.0f) return 0.8888889f + x * x * (-2.0f - 1.1666666f * x);
    if (x < 1.0f) return 0.8888889f + x * x * (-2.0f + 1.1666666f * x);
    if (x < 2.0f) return 1.7777778f + x * (-3.3333333f + x * (2.0f - 0.38888887f * x));
    return 0.0f;
}

float PxImage::WeightCatmullRom(float x) {
    // For every x this equals WeightGeneralCubic(x, -0.5), written per sign instead of with |x|.
    // It is 1 at 0 and 0 at ±1 and ±2.
    if (x < -2.0f) return 0.0f;
    if (x < -1.0f) return 0.5f * (4.0f + x * (8.0f + x * (5.0f + x)));
    if (x < 0.0f) return 0.5f * (2.0f + x * x * (-5.0f - 3.0f * x));
    if (x < 1.0f) return 0.5f * (2.0f + x * x * (-5.0f + 3.0f * x));
    if (x < 2.0f) return 0.5f * (4.0f + x * (-8.0f + x * (5.0f - x)));
    return 0.0f;
}

float PxImage::WeightHanning(float x) {
    // Sinc under a raised-cosine window, 0 beyond ±1 and 1 at 0; x = 0.5 gives about 0.318.
    if (std::fabs(x) > 1.0f) return 0.0f;
    if (x == 0.0f) return 1.0f;
    return (0.5f + 0.5f * std::cos(kPi * x)) * Sinc(x);
}

float PxImage::WeightPower(float x, float exponent) {
    // Only taps within a distance of 1 count. Example with exponent 2 and a fraction of 0.3: the
    // distances -0.3 and 0.7 give 0.91 and 0.51, and the outer taps give 0.
    if (std::fabs(x) > 1.0f) return 0.0f;
    // |x^p| equals |x|^p wherever x^p is defined; the latter also has a value for fractional powers of
    // negative distances.
    return 1.0f - std::pow(std::fabs(x), exponent);
}

float PxImage::BesselOrder1(float x) {
    // J1 is odd; the standard library's J1 is accurate to double precision.
    const double magnitude = std::cyl_bessel_j(1.0, std::fabs(static_cast<double>(x)));
    // Negating the value of |x| keeps the result odd: x = -2 gives -J1(2).
    return static_cast<float>(x < 0.0f ? -magnitude : magnitude);
}
