// Tone and colour filters of the image object: lookup tables (brightness and contrast, gamma),
// channel offsets, Gaussian blur, unsharp mask and red-eye removal.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "image/PxImage.h"
#include "image/PxImage_Walk.h"

using pxwalk::Fail;
using pxwalk::MakeWorkImage;
using pxwalk::Region;
using pxwalk::RegionOf;

namespace {

uint8_t ClampToByte(double v) { return v >= 255.0 ? 255 : (v > 0.0 ? static_cast<uint8_t>(v) : 0); }

uint8_t ClampChannel(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

// trunc(sum + 0.5) of a blur sum, which is never negative.
uint8_t RoundSum(float sum) { return ClampToByte(static_cast<double>(sum) + 0.5); }

// The 8-bpp grey ramp is filtered on its index bytes; other palette images through their colours.
bool FiltersIndices(const PxImage& image) { return image.GetBpp() == 8 && image.IsGrayRamp(); }

int32_t BytesPerPixel(const PxImage& image) { return image.GetBpp() / 8; }

// Calls visit(pixel bytes) for every selected pixel of the region, row by row from its bottom.
template <class Visit>
void ForEachSelected(PxImage& image, const Region& region, Visit&& visit) {
    const int32_t step = BytesPerPixel(image);
    for (int32_t y = region.bottom; y < region.top; ++y) {
        image.Props.Progress = (y - region.bottom) * 100 / region.Height();
        uint8_t* p = image.GetRowPointer(y) + static_cast<size_t>(region.left) * step;
        for (int32_t x = region.left; x < region.right; ++x, p += step)
            if (image.IsSelected(x, y)) visit(p);
    }
}

// The unsharp mask's last step over count bytes, written into the blurred bytes: with d = source -
// blurred, the source byte where |d| < threshold, else trunc(d x amount + source) clamped to a byte.
PX_VECTORISE void SharpenBytes(const uint8_t* source, uint8_t* blurred, size_t count, float amount,
                               int32_t threshold) {
    for (size_t j = 0; j < count; ++j) {
        const int32_t difference = source[j] - blurred[j];
        const float v = static_cast<float>(difference) * amount + static_cast<float>(source[j]);
        const int32_t sharpened = v >= 255.0f ? 255 : (v > 0.0f ? static_cast<int32_t>(v) : 0);
        blurred[j] = static_cast<uint8_t>(std::abs(difference) < threshold ? source[j] : sharpened);
    }
}

// ---- blur ----

// A tap's weighted byte, summed over the taps tFirst..tLast that lie inside the line and divided by
// their weights: the blur of pixels near the ends of a line. byte(t) is the line's byte under tap t.
template <class Byte>
uint8_t RenormalisedTaps(const float* weights, int32_t tFirst, int32_t tLast, Byte&& byte) {
    float total = 0.0f, scale = 0.0f;
    for (int32_t t = tFirst; t <= tLast; ++t) {
        total += weights[t] * static_cast<float>(byte(t));
        scale += weights[t];
    }
    return RoundSum(total / scale);
}

// out[j] = the sum over taps t of lookup[t][taps[t][j]], for count bytes: the blur of pixels whose
// every tap lies inside the line. The editor's kernels have three taps; for them the table entry
// lookup[t][v], which is the float product v x weights[t], is computed instead of read, the same
// products added in the same order, so that the compiler can turn the loop into vector code.
PX_VECTORISE void SumTaps(const float* lookup, const float* weights, int32_t length,
                          const uint8_t* const* taps, uint8_t* out, size_t count) {
    if (length == 3) {
        const uint8_t *a = taps[0], *b = taps[1], *c = taps[2];
        const float w0 = weights[0], w1 = weights[1], w2 = weights[2];
        for (size_t j = 0; j < count; ++j) {
            float sum = static_cast<float>(a[j]) * w0;
            sum += static_cast<float>(b[j]) * w1;
            sum += static_cast<float>(c[j]) * w2;
            // trunc(sum + 0.5) exactly, in single precision: the whole part, plus one when the
            // fraction (which a float holds exactly) is at least a half.
            int32_t whole = static_cast<int32_t>(sum);
            whole += sum - static_cast<float>(whole) >= 0.5f ? 1 : 0;
            out[j] = static_cast<uint8_t>(whole > 255 ? 255 : whole);
        }
        return;
    }
    for (size_t j = 0; j < count; ++j) {
        float sum = lookup[taps[0][j]];
        for (int32_t t = 1; t < length; ++t) sum += lookup[t * 256 + taps[t][j]];
        out[j] = RoundSum(sum);
    }
}

// The taps of pixel i of an n-pixel line that fall inside the line.
int32_t FirstTap(int32_t i, int32_t half) { return std::max(0, half - i); }
int32_t LastTap(int32_t i, int32_t n, int32_t half, int32_t length) {
    return std::min(length - 1, n - 1 - i + half);
}

struct Kernel {
    std::vector<float> weights;
    std::vector<float> lookup;
    int32_t Length() const { return static_cast<int32_t>(weights.size()); }
    int32_t Half() const { return Length() / 2; }
};

// Called for each finished row of the blur, to complete it while it is still in the cache.
using RowFinish = std::function<void(int32_t y)>;

// Blurs the output rows y0..y1: the rows pass (BlurLine) of the rows they need is kept in a ring of
// kernel-length rows, and the columns pass reads that ring row by row instead of gathering columns,
// so each byte gets exactly the arithmetic that blurring its column as a line would give it.
void BlurBand(const Kernel& k, const PxImage& source, PxImage& out, int32_t y0, int32_t y1,
              const RowFinish& finish) {
    const int32_t height = source.GetHeight(), width = source.GetWidth(), length = k.Length(),
                  half = k.Half();
    const int32_t bpp = BytesPerPixel(source);
    const auto count = static_cast<size_t>(width) * bpp;
    // The rows in use at once are consecutive and at most min(length, height) of them.
    const int32_t ringRows = std::min(length, height);
    std::vector<uint8_t> ring(count * static_cast<size_t>(ringRows));
    const auto across = [&](int32_t row) {
        return ring.data() + static_cast<size_t>(row % ringRows) * count;
    };
    std::vector<const uint8_t*> taps(static_cast<size_t>(length));
    int32_t ready = std::max(0, y0 - half);  // the first row whose rows pass is not yet in the ring
    for (int32_t y = y0; y < y1; ++y) {
        for (; ready <= std::min(height - 1, y + half); ++ready)
            PxImage::BlurLine(k.lookup.data(), k.weights.data(), length, source.GetRowPointer(ready),
                              across(ready), width, bpp);
        const int32_t tFirst = FirstTap(y, half), tLast = LastTap(y, height, half, length);
        uint8_t* d = out.GetRowPointer(y);
        if (tFirst == 0 && tLast == length - 1 && height >= length) {
            for (int32_t t = 0; t < length; ++t) taps[t] = across(y - half + t);
            SumTaps(k.lookup.data(), k.weights.data(), length, taps.data(), d, count);
        } else {
            for (size_t j = 0; j < count; ++j)
                d[j] = RenormalisedTaps(k.weights.data(), tFirst, tLast,
                                        [&](int32_t t) { return across(y - half + t)[j]; });
        }
        finish(y);
    }
}

// Pixels of row y outside the selection keep the source's value.
void RestoreUnselected(const PxImage& source, PxImage& out, int32_t y) {
    if (!source.HasSelection()) return;
    const auto bpp = static_cast<size_t>(BytesPerPixel(source));
    for (int32_t x = 0; x < source.GetWidth(); ++x)
        if (!source.IsSelected(x, y))
            std::memcpy(out.GetRowPointer(y) + x * bpp, source.GetRowPointer(y) + x * bpp, bpp);
}

// The blur of a 24-bpp or 8-bpp grey image into out (same depth, palette, selection and alpha),
// each row then handed to finish. False with out's LastError, or when a stop request ends it.
bool BlurInto(const PxImage& source, float radius, PxImage& out, const RowFinish& finish) {
    Kernel k{PxImage::BuildGaussianKernel(radius), {}};
    if (k.weights.empty()) return Fail(out, "BlurGaussian: radius out of range");
    k.lookup = PxImage::BuildKernelLookup(k.weights);
    if (!MakeWorkImage(source, out, source.GetBpp())) return false;
    const int64_t rowWork = int64_t{source.GetRowBytes()} * k.Length();
    try {
        pxwalk::ForEachBand(source.GetHeight(), rowWork, 1, [&](int32_t y0, int32_t y1) {
            BlurBand(k, source, out, y0, y1, [&](int32_t y) {
                RestoreUnselected(source, out, y);
                finish(y);
            });
        });
    } catch (const std::bad_alloc&) {
        return Fail(out, pxwalk::kNoMemory);  // a band's rows for a very long kernel
    }
    return !source.StopRequested();
}

// The image to filter in place of a colour palette image: a 24-bpp copy (the image itself is never
// raised, so a failure leaves it as it was). Null with work's LastError when it cannot be made.
const PxImage* FilterSource(const PxImage& image, PxImage& work) {
    if (!image.HasPalette() || FiltersIndices(image)) return &image;
    return pxwalk::MakeTrueColourCopy(image, work) ? &work : nullptr;
}

// Brings a filtered true-colour result back to the palette image it was made from.
bool BackToPalette(const PxImage& original, PxImage& result) {
    if (!original.HasPalette() || FiltersIndices(original)) return true;
    return result.DecreaseBpp(static_cast<uint32_t>(original.GetBpp()), false, original.GetPalette(), 0);
}

// Each byte through the table, from a copy of it: the bytes written could otherwise be the table's,
// and every look-up would wait for the store before it. A plain byte loop, unrolled: a look-up and a
// store a byte, where gathering eight bytes into a word cost two shifts and an or a byte more.
void MapBytes(uint8_t* bytes, size_t count, const uint8_t* table) {
    std::array<uint8_t, 256> own;
    std::memcpy(own.data(), table, own.size());
#pragma GCC unroll 8
    for (size_t i = 0; i < count; ++i) bytes[i] = own[bytes[i]];
}

// Adds the channels' offsets to count bytes of a row, clamped to a byte: up[j] is added to byte j
// and down[j] taken off it, one of the two 0, so that the sum saturates as the clamp does.
PX_VECTORISE void OffsetBytes(uint8_t* bytes, const uint8_t* up, const uint8_t* down, size_t count) {
    for (size_t j = 0; j < count; ++j) {
        const int32_t raised = std::min(bytes[j] + up[j], 255);
        bytes[j] = static_cast<uint8_t>(std::max(raised - down[j], 0));
    }
}

// What OffsetBytes adds to and takes off a row of width pixels: each offset, in the bytes' order
// (blue, green, red), clamped to a byte, beyond which it gives 0 or 255 all the same.
struct RowOffsets {
    std::vector<uint8_t> up, down;
    RowOffsets(int32_t width, const std::array<int32_t, 3>& offsets)
        : up(static_cast<size_t>(width) * 3), down(up.size()) {
        for (size_t j = 0; j < up.size(); ++j) {
            const int32_t offset = std::clamp(offsets[j % 3], -255, 255);
            up[j] = static_cast<uint8_t>(std::max(offset, 0));
            down[j] = static_cast<uint8_t>(std::max(-offset, 0));
        }
    }
};

}  // namespace

// ---- lookup-table filters ----

PxImage::ToneTable PxImage::BrightnessContrastTable(int32_t brightness, int32_t contrast) {
    const auto factor = static_cast<float>((contrast + 100.0) * 0.01);
    ToneTable table;
    for (int32_t v = 0; v < 256; ++v)
        table[v] = ClampToByte((v - 128) * static_cast<double>(factor) + brightness + 128 + 0.5);
    return table;
}

bool PxImage::GammaTable(float gamma, ToneTable& table) {
    if (!(gamma > 0.0f) || !std::isfinite(gamma)) return false;
    const double e = 1.0 / gamma;
    const double scale = std::pow(255.0, e) / 255.0;
    // pow's last bit would make 255 come out as 254.99999999999997 at some gammas, and exact values
    // just below their integer: a margin far above that error and far below any real step keeps them.
    for (int32_t v = 0; v < 256; ++v) table[v] = ClampToByte(std::pow(v, e) / scale + 1e-9);
    return true;
}

bool PxImage::AdjustBrightnessContrast(int32_t brightness, int32_t contrast) {
    return ApplyLookupTable(BrightnessContrastTable(brightness, contrast).data());
}

bool PxImage::ApplyGamma(float gamma) {
    ToneTable table;
    return GammaTable(gamma, table) && ApplyLookupTable(table.data());
}

// Every byte the two passes touch goes through both tables, and a palette is mapped entry by
// entry, so one pass of the composed table gives the same bytes: a grey ramp mapped once is
// brought back to a ramp by ConvertToGray, which keeps each grey as its own index.
bool PxImage::AdjustLight(int32_t brightness, int32_t contrast, float gamma) {
    ToneTable gammaTable;
    if (!GammaTable(gamma, gammaTable)) return false;
    ToneTable composed = BrightnessContrastTable(brightness, contrast);
    for (uint8_t& v : composed) v = gammaTable[v];
    return ApplyLookupTable(composed.data());
}

bool PxImage::ApplyLookupTable(const uint8_t* table) {
    if (!Dib || table == nullptr) return false;
    const Region region = RegionOf(*this);
    if (SelectionMask && region.Empty()) return false;
    if (HasPalette() && !(FiltersIndices(*this) && SelectionMask)) {
        const bool wasGreyRamp = IsGrayRamp();
        const RGBQUAD* palette = GetPalette();
        for (int32_t i = 0; i < GetPaletteSize(); ++i) {
            const RGBQUAD c = palette[i];
            SetPaletteEntry(static_cast<uint8_t>(i), table[c.rgbRed], table[c.rgbGreen], table[c.rgbBlue],
                            c.rgbReserved);
        }
        // The mapped ramp is no ramp any more: converting to grey makes it one again.
        return !wasGreyRamp || ConvertToGray();
    }
    if (SelectionMask) {
        const int32_t bytes = BytesPerPixel(*this);
        ForEachSelected(*this, region, [&](uint8_t* p) {
            for (int32_t c = 0; c < bytes; ++c) p[c] = table[p[c]];
        });
        return true;
    }
    // The whole pixel area, row padding included: one pass over bytes in memory order.
    const size_t rowBytes = Book.RowBytes;
    pxwalk::ForEachBand(GetHeight(), static_cast<int64_t>(rowBytes), 1, [&](int32_t y0, int32_t y1) {
        MapBytes(GetRowPointer(y0), rowBytes * static_cast<size_t>(y1 - y0), table);
    });
    return true;
}

bool PxImage::OffsetChannels(int32_t red, int32_t green, int32_t blue) {
    if (!Dib) return false;
    const Region region = RegionOf(*this);
    // A selection to which nothing was added changes nothing, on palette images too.
    if (SelectionMask && region.Empty()) return true;
    if (HasPalette()) {
        const RGBQUAD* palette = GetPalette();
        for (int32_t i = 0; i < GetPaletteSize(); ++i) {
            const RGBQUAD c = palette[i];
            SetPaletteEntry(static_cast<uint8_t>(i), ClampChannel(int64_t{c.rgbRed} + red),
                            ClampChannel(int64_t{c.rgbGreen} + green),
                            ClampChannel(int64_t{c.rgbBlue} + blue), c.rgbReserved);
        }
        return true;
    }
    if (!SelectionMask) {
        const RowOffsets row(GetWidth(), {blue, green, red});
        pxwalk::ForEachBand(GetHeight(), GetRowBytes(), 1, [&](int32_t y0, int32_t y1) {
            for (int32_t y = y0; y < y1; ++y)
                OffsetBytes(GetRowPointer(y), row.up.data(), row.down.data(), row.up.size());
        });
        return true;
    }
    ForEachSelected(*this, region, [&](uint8_t* p) {
        p[0] = ClampChannel(int64_t{p[0]} + blue);
        p[1] = ClampChannel(int64_t{p[1]} + green);
        p[2] = ClampChannel(int64_t{p[2]} + red);
    });
    return true;
}

// ---- blur and unsharp mask ----

std::vector<float> PxImage::BuildGaussianKernel(float radius) {
    const float sd = std::fabs(radius * 0.5f) + 0.25f;
    const float reach = 2.0f * sd;
    if (!std::isfinite(reach) || reach > static_cast<float>(kMaxBlurTaps / 2)) return {};
    const int32_t length = std::max(1, 2 * static_cast<int32_t>(std::ceil(reach - 0.5f)) + 1);
    const int32_t half = length / 2;
    const float twoVariance = 2.0f * sd * sd;
    std::vector<float> weights(static_cast<size_t>(length));
    // Each side tap integrates its pixel's span in 50 steps, stopping at the kernel's reach.
    for (int32_t i = half + 1; i < length; ++i) {
        const float base = static_cast<float>(i - half) - 0.5f;
        float w = 0.0f;
        for (int32_t j = 1; j <= 50; ++j) {
            const float x = base + 0.02f * static_cast<float>(j);
            if (x <= reach) w += std::exp(-x * x / twoVariance);
        }
        weights[i] = w * 0.02f;
    }
    for (int32_t i = 0; i < half; ++i) weights[i] = weights[length - 1 - i];
    // The centre tap averages the span 0.5..1.5 rather than -0.5..0.5. The sharpen and blur commands
    // are tuned to the nearly flat kernel this gives, so it stays.
    float centre = 0.0f;
    for (int32_t j = 0; j <= 50; ++j) {
        const float x = 0.5f + 0.02f * static_cast<float>(j);
        centre += std::exp(-x * x / twoVariance);
    }
    weights[half] = centre / 51.0f;
    float sum = 0.0f;
    for (float w : weights) sum += w;
    for (float& w : weights) w /= sum;
    return weights;
}

std::vector<float> PxImage::BuildKernelLookup(const std::vector<float>& weights) {
    std::vector<float> lookup(weights.size() * 256);
    for (size_t t = 0; t < weights.size(); ++t)
        for (int32_t v = 0; v < 256; ++v) lookup[t * 256 + v] = static_cast<float>(v) * weights[t];
    return lookup;
}

void PxImage::BlurLine(const float* lookup, const float* weights, int32_t length, const uint8_t* source,
                       uint8_t* destination, int32_t pixels, int32_t bytesPerPixel) {
    const int32_t half = length / 2;
    auto renormalised = [&](int32_t i) {
        for (int32_t c = 0; c < bytesPerPixel; ++c)
            destination[i * bytesPerPixel + c] =
                RenormalisedTaps(weights, FirstTap(i, half), LastTap(i, pixels, half, length),
                                 [&](int32_t t) { return source[(i - half + t) * bytesPerPixel + c]; });
    };
    if (pixels < length) {
        for (int32_t i = 0; i < pixels; ++i) renormalised(i);
        return;
    }
    for (int32_t i = 0; i < half; ++i) renormalised(i);
    std::vector<const uint8_t*> taps(static_cast<size_t>(length));
    for (int32_t t = 0; t < length; ++t) taps[t] = source + static_cast<size_t>(t) * bytesPerPixel;
    SumTaps(lookup, weights, length, taps.data(), destination + static_cast<size_t>(half) * bytesPerPixel,
            static_cast<size_t>(pixels - 2 * half) * bytesPerPixel);
    for (int32_t i = pixels - half; i < pixels; ++i) renormalised(i);
}

bool PxImage::BlurGaussian(float radius, PxImage* destination) {
    if (!Dib) return false;
    PxImage trueColour, blurred;
    const PxImage* source = FilterSource(*this, trueColour);
    if (source == nullptr) return Fail(*this, trueColour.GetLastErrorText());
    if (!BlurInto(*source, radius, blurred, [](int32_t) {})) return Fail(*this, blurred.GetLastErrorText());
    if (!BackToPalette(*this, blurred)) return Fail(*this, blurred.GetLastErrorText());
    const int32_t width = GetWidth();
    if (!TakeResult(blurred, destination)) return false;
    Props.Progress = (width - 1) * 50 / width + 50;  // where the columns pass ends
    return true;
}

bool PxImage::ApplyUnsharpMask(float radius, float amount, int32_t threshold) {
    if (!Dib) return false;
    // The region is checked before any work, so an empty one leaves the image exactly as it was.
    const Region region = RegionOf(*this);
    if (region.Empty()) return false;
    PxImage trueColour, result;
    const PxImage* source = FilterSource(*this, trueColour);
    if (source == nullptr) return Fail(*this, trueColour.GetLastErrorText());
    // Each row is sharpened as soon as it is blurred, while both rows are still in the cache.
    const int32_t bpp = BytesPerPixel(*source);
    const bool everyPixel = !source->HasSelection();
    const auto count = static_cast<size_t>(region.Width()) * bpp;
    const auto sharpenRow = [&](int32_t y) {
        if (y < region.bottom || y >= region.top) return;
        const uint8_t* s = source->GetRowPointer(y) + static_cast<size_t>(region.left) * bpp;
        uint8_t* d = result.GetRowPointer(y) + static_cast<size_t>(region.left) * bpp;
        if (everyPixel) {
            SharpenBytes(s, d, count, amount, threshold);
            return;
        }
        for (int32_t x = 0; x < region.Width(); ++x)
            if (source->IsSelected(region.left + x, y))
                SharpenBytes(s + x * bpp, d + x * bpp, bpp, amount, threshold);
    };
    if (!BlurInto(*source, radius, result, sharpenRow)) return Fail(*this, result.GetLastErrorText());
    if (!BackToPalette(*this, result)) return Fail(*this, result.GetLastErrorText());
    if (!TakeResult(result, nullptr)) return false;
    Props.Progress = (region.Height() - 1) * 100 / region.Height();  // where the last row leaves it
    return true;
}

// ---- red eye ----

bool PxImage::RemoveRedEye([[maybe_unused]] float strength) {
    if (!Dib) return false;
    const Region region = RegionOf(*this);
    if (region.Empty()) return false;
    const double centreX = (region.left + region.right) * 0.5, centreY = (region.bottom + region.top) * 0.5;
    // The product reaches 2^31 on a large 1-bpp image: kept in double.
    const double area = static_cast<double>(region.Height()) * region.Width();
    for (int32_t y = region.bottom; y < region.top; ++y) {
        Props.Progress = (y - region.bottom) * 100 / region.Height();
        if (StopRequested()) break;
        for (int32_t x = region.left; x < region.right; ++x) {
            if (!IsSelected(x, y)) continue;
            const double dx = x - centreX, dy = y - centreY;
            const float weight = std::max(0.0f, static_cast<float>(1.0 - (dx * dx + dy * dy) * 5.0 / area));
            RGBQUAD c = GetPixelColorUnchecked(x, y, false);
            const auto darker = static_cast<float>(std::min(c.rgbBlue, c.rgbGreen));
            c.rgbRed = ClampToByte(darker * weight + (1.0f - weight) * static_cast<float>(c.rgbRed));
            SetPixelColorUnchecked(x, y, c, false);
        }
    }
    return true;
}
