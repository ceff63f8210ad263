// Tone and colour filters: lookup tables, channel offsets, blur, unsharp mask, red eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "image/PxImage.h"

namespace {

// A 24-bpp image with grey (v, v, v) at pixel (v mod width, v / width) for v = 0..255.
PxImage AllGreys() {
    // Sixteen by sixteen gives exactly 256 pixels, so every byte value appears once and a filter's
    // whole table can be read back entry by entry.
    PxImage img(16, 16, 24, PXIMAGE_FORMAT_JPG);
    for (int v = 0; v < 256; ++v) {
        const auto b = static_cast<uint8_t>(v);
        // RGBQUAD lists blue, green, red, reserved in that order; for a grey all three colour
        // bytes are equal, so channel order cannot hide a fault here.
        img.SetPixelColor(v % 16, v / 16, RGBQUAD{b, b, b, 0});
    }
    return img;
}

// Uses the same position rule as AllGreys, so the argument is the original grey value, not a
// coordinate; only red is read because the input was grey.
uint8_t GreyAt(const PxImage& img, int v) { return img.GetPixelColor(v % 16, v / 16, false).rgbRed; }

PxImage RandomColour(int width, int height, unsigned seed) {
    PxImage img(width, height, 24, PXIMAGE_FORMAT_JPG);
    // A fixed seed makes each image the same on every run, so a failing size or case repeats
    // exactly.
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.SetPixelColor(x, y, ValueToQuad(random() & 0xFFFFFF));
    return img;
}

// One row of grey values as a 24-bpp image of that width and height 1 (or a column when vertical).
PxImage GreyLine(const std::vector<uint8_t>& values, bool vertical = false) {
    const int n = static_cast<int>(values.size());
    // A vertical line is one pixel wide and n tall; otherwise n wide and one tall.
    PxImage img(vertical ? 1 : n, vertical ? n : 1, 24, PXIMAGE_FORMAT_JPG);
    for (int i = 0; i < n; ++i)
        img.SetPixelColor(vertical ? 0 : i, vertical ? i : 0, RGBQUAD{values[i], values[i], values[i], 0});
    return img;
}

// Walks rows top to bottom and pixels left to right, so a row and a column both come back in the
// order GreyLine was given. A pixel that is not grey fails the check but is still recorded by its
// red byte.
std::vector<uint8_t> GreyLineOf(const PxImage& img) {
    std::vector<uint8_t> values;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x) {
            const RGBQUAD c = img.GetPixelColor(x, y, false);
            EXPECT_TRUE(c.rgbRed == c.rgbGreen && c.rgbGreen == c.rgbBlue);
            values.push_back(c.rgbRed);
        }
    return values;
}

// Compares size, depth, palette and the pixel bytes of each row; alpha and selection are not
// compared.
bool SamePixels(const PxImage& a, const PxImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBpp() != b.GetBpp())
        return false;
    // Palette sizes are checked first so the memcmp below never reads past the shorter palette.
    if (a.GetPaletteBytes() != b.GetPaletteBytes()) return false;
    if (a.HasPalette() && std::memcmp(a.GetPalette(), b.GetPalette(), a.GetPaletteBytes()) != 0) return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        if (std::memcmp(a.GetRowPointer(y), b.GetRowPointer(y), (a.GetWidth() * a.GetBpp() + 7) / 8) != 0)
            return false;
    return true;
}

}  // namespace

// ---- lookup tables ----

TEST(PxImageFilters, BrightnessAndContrastFigures) {
    struct Case {
        int brightness, contrast, in, out;
    };
    // Worked figures: +10 brightness lifts 100 to 110 and clamps 250 to 255; contrast +100 keeps
    // 128 and pushes 192 to 255 and 64 to 0; contrast -100 sends both ends to 128; contrast 50
    // maps 100 to 86. The 1 << 30 cases must clamp to 255, not overflow.
    const Case cases[] = {{0, 0, 0, 0},         {0, 0, 77, 77},        {0, 0, 255, 255},
                          {10, 0, 250, 255},    {10, 0, 100, 110},     {-10, 0, 5, 0},
                          {0, 100, 128, 128},   {0, 100, 192, 255},    {0, 100, 64, 0},
                          {0, -100, 0, 128},    {0, -100, 255, 128},   {0, 50, 100, 86},
                          {1 << 30, 0, 0, 255}, {0, 1 << 30, 129, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.brightness) + ", " + std::to_string(c.contrast) + ": " +
                     std::to_string(c.in));
        // A fresh ramp for each case keeps cases from compounding.
        PxImage img = AllGreys();
        ASSERT_TRUE(img.AdjustBrightnessContrast(c.brightness, c.contrast));
        EXPECT_EQ(GreyAt(img, c.in), c.out);
    }
}

TEST(PxImageFilters, GammaFigures) {
    PxImage img = AllGreys();
    // Zero, negative, NaN and infinite gammas are refused before any pixel is touched.
    EXPECT_FALSE(img.ApplyGamma(0.0f));
    EXPECT_FALSE(img.ApplyGamma(-1.0f));
    EXPECT_FALSE(img.ApplyGamma(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(img.ApplyGamma(std::numeric_limits<float>::infinity()));
    // Gamma 1 must be an exact identity on all 256 values, not merely close.
    ASSERT_TRUE(img.ApplyGamma(1.0f));
    for (int v = 0; v < 256; ++v) ASSERT_EQ(GreyAt(img, v), v);
    ASSERT_TRUE(img.ApplyGamma(2.0f));
    // The expected 127 agrees with 255 x (64/255)^(1/2) = 127.7 with the fraction dropped.
    EXPECT_EQ(GreyAt(img, 64), 127);
}

TEST(PxImageFilters, GammaKeepsBlackAndWhiteAtEverySliderPosition) {
    // The light dialog passes position x 0.01 for positions 1..500; 255 must stay 255 at each.
    for (int position = 1; position <= 500; ++position) {
        SCOPED_TRACE(position);
        PxImage img = GreyLine({0, 255});
        // The float product, not a decimal, is passed, so positions whose product is slightly off
        // 1/100 are covered as the dialog sends them.
        ASSERT_TRUE(img.ApplyGamma(static_cast<float>(position) * 0.01f));
        ASSERT_EQ(GreyLineOf(img), (std::vector<uint8_t>{0, 255}));
    }
}

TEST(PxImageFilters, PaletteImagesChangeTheirPaletteOnly) {
    PxImage img(4, 2, 8, PXIMAGE_FORMAT_GIF);
    img.SetStandardPalette();
    // Only this pixel uses entry 9; the rest keep index 0.
    img.SetPixelIndex(1, 1, 9);  // entry 9: red 166, green 202, blue 240
    ASSERT_TRUE(img.AdjustBrightnessContrast(10, 0));
    // The index stays 9: a palette image is filtered by rewriting its palette, not by remapping
    // pixels.
    EXPECT_EQ(img.GetPixelIndex(1, 1), 9);
    // Each channel of entry 9 gains 10: blue 240 to 250, green 202 to 212, red 166 to 176.
    EXPECT_EQ(img.GetPixelColor(1, 1, false), (RGBQUAD{250, 212, 176, 0}));
    ASSERT_TRUE(img.OffsetChannels(255, 0, -255));
    // Red 176 + 255 clamps to 255 and blue 250 - 255 clamps to 0, while green is untouched.
    EXPECT_EQ(img.GetPixelColor(1, 1, false), (RGBQUAD{0, 212, 255, 0}));
}

TEST(PxImageFilters, TableOnAGreyRampWithoutSelectionMapsPixelsAndKeepsTheRamp) {
    // On a grey ramp the index equals the grey level, so indices can be checked as levels.
    PxImage img(3, 1, 8, PXIMAGE_FORMAT_GIF);
    img.SetGrayRamp();
    img.SetPixelIndex(0, 0, 100);
    img.SetPixelIndex(2, 0, 250);
    ASSERT_TRUE(img.AdjustBrightnessContrast(10, 0));
    EXPECT_TRUE(img.IsGrayRamp());
    // With no selection the indices themselves are remapped (100 to 110, 250 clamped to 255), and
    // the palette is left a ramp.
    EXPECT_EQ(img.GetPixelIndex(0, 0), 110);
    EXPECT_EQ(img.GetPixelIndex(2, 0), 255);
    // The untouched middle pixel held index 0, which maps to 10 like any other.
    EXPECT_EQ(img.GetPixelIndex(1, 0), 10);
}

TEST(PxImageFilters, TableWithASelectionMapsOnlySelectedPixels) {
    for (int bpp : {8, 24}) {
        SCOPED_TRACE(bpp);
        // The 8 bpp run gets a grey ramp so that clearing to 100 means grey 100 at both depths.
        PxImage img(4, 4, bpp, PXIMAGE_FORMAT_GIF);
        if (bpp == 8) img.SetGrayRamp();
        img.ClearPixels(100);
        // The rectangle covers x 1 to 2 on row 1, both ends included, as the expectations below
        // show.
        ASSERT_TRUE(img.AddSelectionRect(1, 1, 2, 1, 255));
        ASSERT_TRUE(img.AdjustBrightnessContrast(10, 0));
        EXPECT_EQ(img.GetPixelColor(1, 1, false).rgbGreen, 110);
        EXPECT_EQ(img.GetPixelColor(2, 1, false).rgbGreen, 110);
        // Its right and lower neighbours lie just outside and must keep 100.
        EXPECT_EQ(img.GetPixelColor(3, 1, false).rgbGreen, 100);
        EXPECT_EQ(img.GetPixelColor(1, 2, false).rgbGreen, 100);
    }
}

TEST(PxImageFilters, OffsetRedTo255) {
    PxImage img = AllGreys();
    // Red clamps to 255 for every grey while green and blue keep the input value.
    ASSERT_TRUE(img.OffsetChannels(255, 0, 0));
    for (int v = 0; v < 256; ++v) {
        const RGBQUAD c = img.GetPixelColor(v % 16, v / 16, false);
        ASSERT_EQ(c.rgbRed, 255);
        ASSERT_EQ(c.rgbGreen, v);
        ASSERT_EQ(c.rgbBlue, v);
    }
}

TEST(PxImageFilters, AnEmptySelectionChangesNothing) {
    // The return values are ignored; only the pixels matter here.
    const std::vector<std::pair<const char*, std::function<bool(PxImage&)>>> filters = {
        {"brightness", [](PxImage& i) { return i.AdjustBrightnessContrast(30, 20); }},
        {"offsets", [](PxImage& i) { return i.OffsetChannels(30, -20, 10); }},
        {"gamma", [](PxImage& i) { return i.ApplyGamma(1.7f); }},
        {"sharpen", [](PxImage& i) { return i.ApplyUnsharpMask(0.1f, 0.6f, 1); }},
        {"blur", [](PxImage& i) { return i.ApplyUnsharpMask(-0.1f, -0.6f, 1); }},
        {"red eye", [](PxImage& i) { return i.RemoveRedEye(0.8f); }},
        {"gaussian", [](PxImage& i) { return i.BlurGaussian(2.0f); }}};
    for (int bpp : {4, 8, 24}) {
        for (const auto& [name, filter] : filters) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(bpp));
            // Random colours reduced to 4 and 8 bpp give palette images with many distinct
            // entries.
            PxImage img = RandomColour(9, 7, 3);
            if (bpp != 24) {
                ASSERT_TRUE(img.DecreaseBpp(static_cast<uint32_t>(bpp), false));
            }
            // CreateSelection with no rectangle added leaves an empty selection.
            ASSERT_TRUE(img.CreateSelection());
            const PxImage before(img);
            filter(img);
            EXPECT_TRUE(SamePixels(img, before));
        }
    }
}

// ---- blur ----

TEST(PxImageFilters, KernelWeights) {
    struct Case {
        float radius;
        std::vector<float> weights;
    };
    // A negative radius gives the same kernel as its magnitude, radius 0 gives the single tap 1,
    // and each list sums to 1 within rounding (0.2421 + 0.5158 + 0.2421).
    const Case cases[] = {{0.1f, {0.2421f, 0.5158f, 0.2421f}},
                          {-0.1f, {0.2421f, 0.5158f, 0.2421f}},
                          {1.0f, {0.3314f, 0.3372f, 0.3314f}},
                          {2.0f, {0.1051f, 0.2628f, 0.2643f, 0.2628f, 0.1051f}},
                          {0.0f, {1.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        const std::vector<float> weights = PxImage::BuildGaussianKernel(c.radius);
        ASSERT_EQ(weights.size(), c.weights.size());
        for (size_t i = 0; i < weights.size(); ++i) EXPECT_NEAR(weights[i], c.weights[i], 1e-4);
    }
    // NaN and a radius too large for any kernel give an empty list rather than a huge allocation.
    EXPECT_TRUE(PxImage::BuildGaussianKernel(std::numeric_limits<float>::quiet_NaN()).empty());
    EXPECT_TRUE(PxImage::BuildGaussianKernel(1e9f).empty());
    // 201 taps are 100 on each side of the centre.
    EXPECT_EQ(PxImage::BuildGaussianKernel(100.0f).size(), 201u);  // sd 50.25, reach 100.5
}

TEST(PxImageFilters, BlurOfOneBrightPixelWorkedByHand) {
    // Weights 0.2421, 0.5158, 0.2421: 200 spreads as 48.4, 103.2, 48.4. A line of one pixel keeps it.
    PxImage row = GreyLine({0, 0, 200, 0, 0});
    // The horizontal pass alone acts on a row; the vertical pass on a one-pixel-high line must
    // leave it as it is.
    ASSERT_TRUE(row.BlurGaussian(0.1f));
    EXPECT_EQ(GreyLineOf(row), (std::vector<uint8_t>{0, 48, 103, 48, 0}));
    PxImage column = GreyLine({0, 0, 200, 0, 0}, true);
    // The same figures down a column check the vertical pass on its own.
    ASSERT_TRUE(column.BlurGaussian(0.1f));
    EXPECT_EQ(GreyLineOf(column), (std::vector<uint8_t>{0, 48, 103, 48, 0}));
    // At the ends only the taps inside the line count, so a flat line stays flat there too.
    PxImage flat = GreyLine({90, 90, 90, 90, 90, 90, 90});
    // With radius 2 the five taps reach two pixels past each end of a seven-pixel line.
    ASSERT_TRUE(flat.BlurGaussian(2.0f));
    EXPECT_EQ(GreyLineOf(flat), (std::vector<uint8_t>(7, 90)));
}

TEST(PxImageFilters, RowWiseVerticalPassEqualsBlurringEachColumn) {
    // The columns are blurred row by row (and in bands on large images); each byte must get what
    // gathering its column and blurring it as a line gives. 1100 x 700 is split over the workers.
    struct Case {
        int width, height;
        float radius;
    };
    // The 30 x 3 image is shorter than the five-tap kernel, and radius 100 gives 201 taps, longer
    // than either side of 40 x 30.
    const Case cases[] = {{61, 40, 2.0f}, {30, 3, 2.0f}, {40, 30, 100.0f}, {1100, 700, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        PxImage source = RandomColour(c.width, c.height, 5);
        PxImage blurred;
        // BlurGaussian writes into a separate destination, so source stays as it was for the
        // reference passes below.
        ASSERT_TRUE(source.BlurGaussian(c.radius, &blurred));

        const std::vector<float> weights = PxImage::BuildGaussianKernel(c.radius);
        // The lookup holds 256 entries per tap, each tap's weight times every byte value, indexed
        // tap x 256 + byte.
        const std::vector<float> lookup = PxImage::BuildKernelLookup(weights);
        const int length = static_cast<int>(weights.size());
        PxImage across(c.width, c.height, 24, PXIMAGE_FORMAT_JPG);
        for (int y = 0; y < c.height; ++y)
            PxImage::BlurLine(lookup.data(), weights.data(), length, source.GetRowPointer(y),
                              across.GetRowPointer(y), c.width, 3);
        // Column buffers are packed three bytes per pixel with no padding, as BlurLine takes a
        // line.
        std::vector<uint8_t> column(c.height * 3), out(c.height * 3);
        for (int x = 0; x < c.width; ++x) {
            // Gathers column x of the horizontally blurred image so it can be blurred as one line.
            for (int y = 0; y < c.height; ++y) std::memcpy(&column[y * 3], across.GetPixelPointer24(x, y), 3);
            PxImage::BlurLine(lookup.data(), weights.data(), length, column.data(), out.data(), c.height, 3);
            for (int y = 0; y < c.height; ++y)
                ASSERT_EQ(std::memcmp(&out[y * 3], blurred.GetPixelPointer24(x, y), 3), 0) << x << "," << y;
        }
    }
}

TEST(PxImageFilters, LongLinesAddTableEntriesTapByTap) {
    // Long lines take the vector loop: each byte must still be trunc(sum + 0.5) of the table
    // entries added tap by tap in single precision.
    std::mt19937 random(17);
    std::vector<uint8_t> line(3 * 1001), out(line.size());
    for (uint8_t& b : line) b = static_cast<uint8_t>(random());
    for (float radius : {0.1f, -0.1f, 1.0f, 2.0f}) {
        SCOPED_TRACE(radius);
        const std::vector<float> weights = PxImage::BuildGaussianKernel(radius);
        const std::vector<float> lookup = PxImage::BuildKernelLookup(weights);
        const int length = static_cast<int>(weights.size()), half = length / 2;
        PxImage::BlurLine(lookup.data(), weights.data(), length, line.data(), out.data(), 1001, 3);
        // Only pixels whose every tap lies inside the line are checked here; the ends use only the
        // taps inside and are covered elsewhere.
        for (int i = half; i < 1001 - half; ++i)
            for (int c = 0; c < 3; ++c) {
                float sum = 0.0f;
                // Taps are added in order from the leftmost, in float, so the reference rounds
                // exactly as the filter must.
                for (int t = 0; t < length; ++t) sum += lookup[t * 256 + line[(i - half + t) * 3 + c]];
                // Adding 0.5 in double and truncating rounds halves up.
                ASSERT_EQ(out[i * 3 + c], static_cast<int>(static_cast<double>(sum) + 0.5)) << i;
            }
    }
}

TEST(PxImageFilters, UnsharpMaskTruncatesInSinglePrecision) {
    for (float amount : {0.6f, -0.6f, 2.5f}) {
        for (int threshold : {1, 12}) {
            SCOPED_TRACE(std::to_string(amount) + " " + std::to_string(threshold));
            // 301 pixels per row and 7 rows, with amounts of both signs and one above 1, cover
            // clamping at both ends.
            PxImage img = RandomColour(301, 7, 19);
            PxImage blurred;
            // The blurred image is built with the radius the unsharp mask is given, so d is the
            // same difference the filter sees.
            ASSERT_TRUE(img.BlurGaussian(0.1f, &blurred));
            const PxImage source(img);
            ASSERT_TRUE(img.ApplyUnsharpMask(0.1f, amount, threshold));
            for (int y = 0; y < 7; ++y)
                for (int b = 0; b < 301 * 3; ++b) {
                    const int s = source.GetRowPointer(y)[b], d = s - blurred.GetRowPointer(y)[b];
                    // A negative amount moves each byte towards the blurred value, which is how
                    // the blur command uses this filter.
                    const float v = static_cast<float>(d) * amount + static_cast<float>(s);
                    const int expected =
                        std::abs(d) < threshold ? s : (v >= 255 ? 255 : (v > 0 ? int(v) : 0));
                    ASSERT_EQ(img.GetRowPointer(y)[b], expected) << b << "," << y;
                }
        }
    }
}

TEST(PxImageFilters, BlurIntoADestinationLeavesAPaletteImageAlone) {
    PxImage img = RandomColour(12, 9, 8);
    ASSERT_TRUE(img.DecreaseBpp(4, false));
    img.SetPaletteQuad(7, img.GetPaletteQuad(3));  // a duplicate entry: raising and reducing would merge them
    img.SetPixelIndex(0, 0, 7);
    const PxImage before(img);
    PxImage blurred;
    // Blurring into a destination must leave the 4 bpp source, duplicate entry included, byte for
    // byte as it was.
    ASSERT_TRUE(img.BlurGaussian(1.0f, &blurred));
    EXPECT_TRUE(SamePixels(img, before));
    // The destination keeps the source's depth and palette.
    EXPECT_EQ(blurred.GetBpp(), 4);
    EXPECT_EQ(std::memcmp(blurred.GetPalette(), before.GetPalette(), before.GetPaletteBytes()), 0);
}

TEST(PxImageFilters, BlurKeepsUnselectedPixels) {
    PxImage img = RandomColour(10, 10, 9);
    // The selected square is x 2 to 5 and y 2 to 5, both ends included: 16 pixels.
    ASSERT_TRUE(img.AddSelectionRect(2, 2, 5, 5, 255));
    const PxImage before(img);
    ASSERT_TRUE(img.BlurGaussian(2.0f));
    int changedInside = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 5;
            const bool same = img.GetPixelColor(x, y, false) == before.GetPixelColor(x, y, false);
            if (!inside) {
                ASSERT_TRUE(same) << x << "," << y;
            }
            changedInside += inside && !same;
        }
    // More than half of the 16 selected pixels must change, so a blur that skipped the selection
    // would fail.
    EXPECT_GT(changedInside, 8);
}

// ---- unsharp mask ----

TEST(PxImageFilters, SharpenAndBlurCommandsWorkedByHand) {
    // Blurred line 0, 48, 103, 48, 0 (above). Blur command: 0.4 x source + 0.6 x blurred, truncated:
    // 200 - 0.6 x 97 = 141.8, 0 + 0.6 x 48 = 28.8. Sharpen: 200 + 0.6 x 97 clamps to 255, 0 - 28.8 to 0.
    struct Case {
        float radius, amount;
        std::vector<uint8_t> result;
    };
    // The first case is the blur command (both signs negative), the second the sharpen command.
    const Case cases[] = {{-0.1f, -0.6f, {0, 28, 141, 28, 0}}, {0.1f, 0.6f, {0, 0, 255, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        PxImage img = GreyLine({0, 0, 200, 0, 0});
        // Threshold 1 lets every non-zero difference count.
        ASSERT_TRUE(img.ApplyUnsharpMask(c.radius, c.amount, 1));
        EXPECT_EQ(GreyLineOf(img), c.result);
    }
}

TEST(PxImageFilters, SharpenLeavesAFlatImageAlone) {
    PxImage img(9, 6, 24, PXIMAGE_FORMAT_JPG);
    img.ClearPixels(77);
    const PxImage before(img);
    // A flat image blurs to itself, so every difference is 0, below threshold 1, and no byte may
    // change.
    ASSERT_TRUE(img.ApplyUnsharpMask(0.1f, 0.6f, 1));
    EXPECT_TRUE(SamePixels(img, before));
    ASSERT_TRUE(img.ApplyUnsharpMask(-0.1f, -0.6f, 1));
    EXPECT_TRUE(SamePixels(img, before));
}

TEST(PxImageFilters, UnsharpMaskOfAPaletteImageKeepsDepthAndPalette) {
    PxImage img = RandomColour(11, 8, 10);
    ASSERT_TRUE(img.DecreaseBpp(4, false));
    const PxImage before(img);
    ASSERT_TRUE(img.ApplyUnsharpMask(0.1f, 0.6f, 1));
    EXPECT_EQ(img.GetBpp(), 4);
    // The result is brought back to 4 bpp with the original palette unchanged.
    EXPECT_EQ(std::memcmp(img.GetPalette(), before.GetPalette(), before.GetPaletteBytes()), 0);
}

TEST(PxImageFilters, UnsharpMaskWithAnEmptyRegionLeavesAPaletteImageAtItsDepth) {
    PxImage img = RandomColour(11, 8, 10);
    ASSERT_TRUE(img.DecreaseBpp(8, false));
    ASSERT_TRUE(img.CreateSelection());
    const PxImage before(img);
    // With an empty selection the call reports failure and leaves the 8 bpp image at its depth and
    // pixels.
    EXPECT_FALSE(img.ApplyUnsharpMask(0.1f, 0.6f, 1));
    EXPECT_EQ(img.GetBpp(), 8);
    EXPECT_TRUE(SamePixels(img, before));
}

TEST(PxImageFilters, StopRequestLeavesTheImageUnchanged) {
    PxImage img = RandomColour(20, 20, 12);
    const PxImage before(img);
    // The stop request is set before either filter starts, so both must stop and report failure.
    img.SetStopRequest(1);
    EXPECT_FALSE(img.BlurGaussian(1.0f));
    EXPECT_FALSE(img.ApplyUnsharpMask(0.1f, 0.6f, 1));
    // No partial result may be written back.
    EXPECT_TRUE(SamePixels(img, before));
}

// ---- red eye ----

TEST(PxImageFilters, RedEyeFullAtTheCentreNoneAtTheCorner) {
    for (int bpp : {8, 24}) {
        SCOPED_TRACE(bpp);
        // The red-eye image is built at 24 bpp and reduced below for the 8 bpp run.
        PxImage img(6, 6, 24, PXIMAGE_FORMAT_JPG);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) img.SetPixelColor(x, y, RGBQUAD{10, 20, 200, 0});
        if (bpp == 8) {
            // The second entry is the corrected colour, so the reduced image has an index for a
            // fixed pixel to land on.
            const RGBQUAD entries[2] = {RGBQUAD{10, 20, 200, 0}, RGBQUAD{10, 20, 10, 0}};
            ASSERT_TRUE(img.DecreaseBpp(8, false, entries, 2));
        }
        // The selection is x 0 to 3 and y 0 to 3, both ends included.
        ASSERT_TRUE(img.AddSelectionRect(0, 0, 3, 3, 255));
        ASSERT_TRUE(img.RemoveRedEye(0.8f));
        // The pixel at (2, 2) is fully corrected: red 200 becomes 10, blue and green stay.
        EXPECT_EQ(img.GetPixelColor(2, 2, false), (RGBQUAD{10, 20, 10, 0}));
        // The selection's corner gets no correction though it is selected.
        EXPECT_EQ(img.GetPixelColor(0, 0, false), (RGBQUAD{10, 20, 200, 0}));
        // A pixel outside the selection is not touched.
        EXPECT_EQ(img.GetPixelColor(4, 4, false), (RGBQUAD{10, 20, 200, 0}));
    }
    PxImage whole = GreyLine({0});
    // A negative strength on an image without a selection still reports success.
    EXPECT_TRUE(whole.RemoveRedEye(-3.0f));
}

TEST(PxImageFilters, ALookupTableIsRequired) {
    PxImage img = GreyLine({1, 2});
    EXPECT_FALSE(img.ApplyLookupTable(nullptr));
}

// Sizes whose pixel areas do not end on a whole group of the bytes a filter takes together (rows of
// 4, 12, 20 and 36 bytes, one to eleven rows high), and one large enough to be split into bands of
// rows over the workers, the bands ending within such a group.
std::vector<std::pair<int, int>> AwkwardSizes() {
    // One large size split into bands of rows, then widths 1, 3, 6 and 11 times heights 1, 2, 7
    // and 11: 17 sizes.
    std::vector<std::pair<int, int>> sizes = {{1001, 1501}};
    for (int width : {1, 3, 6, 11})
        for (int height : {1, 2, 7, 11}) sizes.emplace_back(width, height);
    return sizes;
}

// Where a filter's result differs from each pixel of `before` mapped alone: "x,y", or empty.
std::string FirstPixelNotMapped(const PxImage& before, const PxImage& after,
                                const std::function<RGBQUAD(RGBQUAD)>& map) {
    // Pixels are searched row by row; the first mismatch is returned so the failure message names
    // it.
    for (int y = 0; y < before.GetHeight(); ++y)
        for (int x = 0; x < before.GetWidth(); ++x)
            if (after.GetPixelColor(x, y, false) != map(before.GetPixelColor(x, y, false)))
                return std::to_string(x) + "," + std::to_string(y);
    return {};
}

TEST(PxImageFilters, ALookupTableMapsEveryByteOfAnySize) {
    std::array<uint8_t, 256> scrambled;
    // 37 is odd, so the table is a permutation: every byte maps to a distinct byte and any byte
    // mapped twice or skipped shows.
    for (int v = 0; v < 256; ++v) scrambled[v] = static_cast<uint8_t>(v * 37 + 11);
    for (const auto& [width, height] : AwkwardSizes()) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // Each size gets its own seed.
        PxImage img = RandomColour(width, height, unsigned(width * 16 + height));
        const PxImage before(img);
        ASSERT_TRUE(img.ApplyLookupTable(scrambled.data()));
        const auto mapped = [&](RGBQUAD c) {
            // The same table applies to all three channels.
            return RGBQUAD{scrambled[c.rgbBlue], scrambled[c.rgbGreen], scrambled[c.rgbRed], 0};
        };
        EXPECT_EQ(FirstPixelNotMapped(before, img, mapped), "");
    }
}

// Each channel's offset is added to every pixel of any size and clamped, offsets beyond a byte's
// range included; the bytes that pad the rows are no pixel's and stay.
TEST(PxImageFilters, ChannelOffsetsReachEveryPixelOfAnySize) {
    struct Offsets {
        int32_t red, green, blue;
    };
    // Cases include offsets beyond plus or minus 255 and the int32 extremes.
    const Offsets cases[] = {{255, 0, -255},
                             {37, -90, 200},
                             {300, -1000, 1},
                             {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), -1}};
    const auto clamped = [](uint8_t v, int32_t offset) {
        // The reference adds in 64 bits, so INT32_MAX plus a byte cannot overflow there.
        return static_cast<uint8_t>(std::clamp<int64_t>(int64_t{v} + offset, 0, 255));
    };
    for (const auto& [width, height] : AwkwardSizes()) {
        for (const Offsets& o : cases) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(o.red) +
                         " " + std::to_string(o.green) + " " + std::to_string(o.blue));
            PxImage img = RandomColour(width, height, unsigned(width + height));
            for (int y = 0; y < height; ++y)
                std::memset(img.GetRowPointer(y) + 3 * width, 0x5A, img.GetRowBytes() - 3 * width);
            const PxImage before(img);
            ASSERT_TRUE(img.OffsetChannels(o.red, o.green, o.blue));
            const auto offset = [&](RGBQUAD c) {
                return RGBQUAD{clamped(c.rgbBlue, o.blue), clamped(c.rgbGreen, o.green),
                               clamped(c.rgbRed, o.red), 0};
            };
            // Every pixel must match its clamped offset at every size.
            EXPECT_EQ(FirstPixelNotMapped(before, img, offset), "");
            for (int y = 0; y < height; ++y)
                for (int j = 3 * width; j < img.GetRowBytes(); ++j) ASSERT_EQ(img.GetRowPointer(y)[j], 0x5A);
        }
    }
}

TEST(PxImageFilters, ProgressEndsWhereTheLastRowOrColumnLeavesIt) {
    PxImage img = RandomColour(40, 30, 4);
    ASSERT_TRUE(img.BlurGaussian(1.0f));
    // 39 x 50 / 40 is 48 in integer arithmetic, so progress must end at 98.
    EXPECT_EQ(img.Props.Progress, 39 * 50 / 40 + 50);
    // Selects x 0 to 9 and rows 0 to 19.
    ASSERT_TRUE(img.AddSelectionRect(0, 0, 9, 19, 255));  // 20 rows
    ASSERT_TRUE(img.ApplyUnsharpMask(0.1f, 0.6f, 1));
    EXPECT_EQ(img.Props.Progress, 95);
    ASSERT_TRUE(img.RemoveRedEye(0.8f));
    // Progress after red eye must still read 95.
    EXPECT_EQ(img.Props.Progress, 95);
}

TEST(PxImageFilters, ARadiusBeyondTheLongestKernelIsRefused) {
    PxImage img = RandomColour(5, 4, 6);
    const PxImage before(img);
    EXPECT_FALSE(img.BlurGaussian(1e9f));
    // The refusal leaves this error text for the caller.
    EXPECT_STREQ(img.GetLastErrorText(), "BlurGaussian: radius out of range");
    // A NaN radius is refused by the unsharp mask as well.
    EXPECT_FALSE(img.ApplyUnsharpMask(std::numeric_limits<float>::quiet_NaN(), 0.6f, 1));
    // Neither refused call may touch the pixels.
    EXPECT_TRUE(SamePixels(img, before));
}

namespace {

// Every filter and transform the editor applies, each with ordinary arguments.
struct Operation {
    const char* name;
    std::function<bool(PxImage&)> run;
};

const std::vector<Operation>& EveryOperation() {
    // Static, so the pointer the lookup-table lambda passes stays valid for every later call.
    static const std::vector<uint8_t> inverse = [] {
        std::vector<uint8_t> table(256);
        for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(255 - i);
        return table;
    }();
    // Built once and returned by reference; every test that runs the list shares it.
    static const std::vector<Operation> operations = {
        {"ConvertToGray", [](PxImage& i) { return i.ConvertToGray(); }},
        {"FlipTopBottom", [](PxImage& i) { return i.FlipTopBottom(true, true); }},
        {"MirrorLeftRight", [](PxImage& i) { return i.MirrorLeftRight(true, true); }},
        {"RotateLeft", [](PxImage& i) { return i.RotateLeft(); }},
        {"RotateRight", [](PxImage& i) { return i.RotateRight(); }},
        {"InvertColors", [](PxImage& i) { return i.InvertColors(); }},
        {"DecreaseBpp", [](PxImage& i) { return i.DecreaseBpp(1, true); }},
        {"RaiseBpp", [](PxImage& i) { return i.RaiseBpp(24); }},
        {"CropRect", [](PxImage& i) { return i.CropRect(0, 0, 1, 1); }},
        {"AdjustBrightnessContrast", [](PxImage& i) { return i.AdjustBrightnessContrast(20, 30); }},
        {"OffsetChannels", [](PxImage& i) { return i.OffsetChannels(5, -5, 9); }},
        {"ApplyGamma", [](PxImage& i) { return i.ApplyGamma(0.7f); }},
        {"ApplyLookupTable", [](PxImage& i) { return i.ApplyLookupTable(inverse.data()); }},
        {"BlurGaussian", [](PxImage& i) { return i.BlurGaussian(2.0f); }},
        {"ApplyUnsharpMask", [](PxImage& i) { return i.ApplyUnsharpMask(0.1f, 0.6f, 1); }},
        {"RemoveRedEye", [](PxImage& i) { return i.RemoveRedEye(0.8f); }}};
    return operations;
}

}  // namespace

TEST(PxImageFilters, EveryOperationNeedsABitmap) {
    for (const Operation& operation : EveryOperation()) {
        SCOPED_TRACE(operation.name);
        // A default-constructed image has no bitmap; every operation must refuse it and report
        // failure.
        PxImage empty;
        EXPECT_FALSE(operation.run(empty));
    }
}

TEST(PxImageFilters, EveryOperationOnTinyAndThinImagesAtEveryDepth) {
    // Lines of one pixel, single pixels and widths that end inside a byte: the sanitizers watch for
    // any read or write past a row, a plane or the palette.
    const std::vector<Operation>& operations = EveryOperation();
    // At 1 bpp 65 pixels need 9 bytes with the last holding one pixel; at 4 bpp 9 pixels end in
    // the middle of a byte.
    const int sizes[][2] = {{1, 1}, {1, 7}, {7, 1}, {9, 3}, {65, 2}};
    for (int bpp : {1, 4, 8, 24}) {
        for (const auto& size : sizes) {
            for (size_t n = 0; n < operations.size(); ++n) {
                for (bool selection : {false, true}) {
                    SCOPED_TRACE(std::to_string(bpp) + " bpp " + std::to_string(size[0]) + "x" +
                                 std::to_string(size[1]) + " " + operations[n].name +
                                 (selection ? " with selection" : ""));
                    PxImage img = RandomColour(size[0], size[1], 31);
                    if (bpp != 24) {
                        ASSERT_TRUE(img.DecreaseBpp(static_cast<uint32_t>(bpp), false));
                    }
                    // An alpha plane makes every operation carry a second plane it must resize,
                    // rotate or crop with the pixels.
                    ASSERT_TRUE(img.CreateAlpha());
                    if (selection) {
                        // The selection covers the top-left quarter; on a one-pixel side the half
                        // is 0, so the rectangle is just that line.
                        ASSERT_TRUE(img.AddSelectionRect(0, 0, size[0] / 2, size[1] / 2, 255));
                    }
                    // Each operation must succeed and leave an image that still checks valid.
                    EXPECT_TRUE(operations[n].run(img));
                    EXPECT_TRUE(img.IsValid());
                }
            }
        }
    }
}

// The light dialog's one pass gives exactly the bytes of its two passes, over the dialog's whole
// range and on every kind of image the editor opens.
TEST(PxImageFilters, ComposedLightTableEqualsBrightnessContrastThenGamma) {
    struct Kind {
        const char* name;
        std::function<PxImage()> make;
    };
    // The kinds cover true colour, grey ramps, ordinary palettes and selections, since each takes
    // a different path in the table filters.
    const Kind kinds[] = {
        {"true colour", [] { return RandomColour(23, 11, 5); }},
        {"grey ramp", [] {
             PxImage img = RandomColour(23, 11, 6);
             EXPECT_TRUE(img.ConvertToGray());
             return img;
         }},
        {"palette", [] {
             PxImage img = RandomColour(23, 11, 7);
             EXPECT_TRUE(img.DecreaseBpp(8, false));
             return img;
         }},
        {"selection", [] {
             PxImage img = RandomColour(23, 11, 8);
             EXPECT_TRUE(img.AddSelectionRect(3, 2, 15, 9, 255));
             return img;
         }},
        {"grey ramp with a selection", [] {
             PxImage img = RandomColour(23, 11, 9);
             EXPECT_TRUE(img.ConvertToGray());
             EXPECT_TRUE(img.AddSelectionRect(3, 2, 15, 9, 255));
             return img;
         }},
    };
    const int brightness[] = {-100, -37, 0, 55, 100};
    const int contrast[] = {-100, -20, 0, 64, 100};
    // These are dialog positions; each becomes a gamma of position x 0.01, from 0.01 to 5.
    const int gamma[] = {1, 37, 100, 163, 500};
    for (const Kind& kind : kinds) {
        // One original per kind is copied for every argument triple, so each comparison starts
        // from the same pixels.
        const PxImage original = kind.make();
        for (int b : brightness)
            for (int c : contrast)
                for (int g : gamma) {
                    SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(b) + " " + std::to_string(c) +
                                 " " + std::to_string(g));
                    PxImage twoPasses(original), onePass(original);
                    // The same float product the dialog passes, so both paths see identical gamma
                    // values.
                    const float gammaValue = static_cast<float>(g) * 0.01f;
                    ASSERT_TRUE(twoPasses.AdjustBrightnessContrast(b, c));
                    ASSERT_TRUE(twoPasses.ApplyGamma(gammaValue));
                    ASSERT_TRUE(onePass.AdjustLight(b, c, gammaValue));
                    // ASSERT stops at the first mismatch instead of flooding the log with triples.
                    ASSERT_TRUE(SamePixels(onePass, twoPasses));
                }
    }
    PxImage img = RandomColour(5, 5, 9);
    const PxImage before(img);
    EXPECT_FALSE(img.AdjustLight(10, 10, 0.0f));  // a gamma the filter refuses changes nothing
    EXPECT_TRUE(SamePixels(img, before));
}
