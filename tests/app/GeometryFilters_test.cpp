// The saturation and sepia pixel filters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "app/Geometry.h"
#include "image/PxImage.h"

namespace {

// A 13 by 5 24-bit image filled with colours from a seeded generator, so every run gets the same
// pixels. The low 24 bits of each draw give the colour.
PxImage RandomPhoto(unsigned seed) {
    PxImage img(13, 5, 24, PXIMAGE_FORMAT_JPG);
    std::mt19937 random(seed);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x) img.SetPixelColor(x, y, ValueToQuad(random() & 0xFFFFFF));
    return img;
}

PxImage OnePixel(RGBQUAD c) {
    PxImage img(1, 1, 24, PXIMAGE_FORMAT_JPG);
    img.SetPixelColor(0, 0, c);
    return img;
}

}  // namespace

TEST(GeometryFilters, SaturationWorkedByHand) {
    // Blue 10, green 20, red 200: luminance (10 x 117 + 20 x 601 + 200 x 306) >> 10 = 72.
    struct Case {
        int percent;
        RGBQUAD result;
    };
    // At the extreme percents the factor is huge. With the most positive one, every channel moves
    // far from 72 and clamps as it does at 50. With the most negative one the direction flips:
    // blue and green, below 72, clamp to 255 and red clamps to 0.
    const Case cases[] = {{0, {10, 20, 200, 0}},    // unchanged
                          {-100, {72, 72, 72, 0}},  // grey
                          {50, {0, 0, 255, 0}},     // 72 - 93, 72 - 78, 72 + 192: clamped
                          {-50, {41, 46, 136, 0}},  // 72 - 31, 72 - 26, 72 + 64
                          {std::numeric_limits<int32_t>::max(), {0, 0, 255, 0}},
                          {std::numeric_limits<int32_t>::min(), {255, 255, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        PxImage img = OnePixel(RGBQUAD{10, 20, 200, 0});
        AdjustSaturation(img, c.percent);
        EXPECT_EQ(img.GetPixelColor(0, 0, false), c.result);
    }
}

TEST(GeometryFilters, SaturationZeroAndMinusHundredOnAPhoto) {
    PxImage img = RandomPhoto(1);
    const PxImage before(img);
    // Zero percent gives a factor of 1, so each channel is g + (v - g) and comes back unchanged.
    AdjustSaturation(img, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_EQ(img.GetPixelColor(x, y, false), before.GetPixelColor(x, y, false));
    // Minus 100 gives a factor of 0, so each channel becomes the pixel's luminance, read from the
    // untouched copy.
    AdjustSaturation(img, -100);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x) {
            const uint8_t g = before.GetPixelLuminance(x, y);
            ASSERT_EQ(img.GetPixelColor(x, y, false), (RGBQUAD{g, g, g, 0}));
        }
}

// Every pixel of a photo as the saturation of its own colour alone, on a photo large enough to be
// split into bands of rows over the workers and at slider positions and beyond: each channel is
// trunc(g + (channel - g) x (percent / 100 + 1)) clamped to a byte, g the pixel's luminance.
TEST(GeometryFilters, SaturationOfEveryPixelAsItsOwnColourAlone) {
    // The odd sizes divide evenly into no band count, so a split over the workers leaves a partial
    // band that must still be filtered.
    constexpr int kWidth = 1001, kHeight = 1501;
    PxImage photo(kWidth, kHeight, 24, PXIMAGE_FORMAT_JPG);
    std::mt19937 random(5);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) photo.SetPixelColor(x, y, ValueToQuad(random() & 0xFFFFFF));
    // 1000 percent gives a factor of 11, so most channels clamp to 0 or 255.
    for (int percent : {-100, -37, 30, 100, 1000}) {
        SCOPED_TRACE(percent);
        PxImage img(photo);
        AdjustSaturation(img, percent);
        // The expected value is worked in double and truncated toward zero before the clamp. For
        // example, at -37 the factor is 0.63.
        const double factor = percent * 0.01 + 1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const RGBQUAD c = photo.GetPixelColor(x, y, false);
                // The luminance comes from the original photo, not from the filtered copy.
                const int g = photo.GetPixelLuminance(x, y);
                const auto channel = [&](uint8_t v) {
                    return uint8_t(std::clamp(std::trunc(g + (v - g) * factor), 0.0, 255.0));
                };
                ASSERT_EQ(img.GetPixelColor(x, y, false),
                          (RGBQUAD{channel(c.rgbBlue), channel(c.rgbGreen), channel(c.rgbRed), 0}))
                    << x << "," << y;
            }
    }
}

TEST(GeometryFilters, SepiaOfWhiteGreyAndBlack) {
    struct Case {
        uint8_t grey;
        RGBQUAD result;
    };
    // Fields are blue, green, red and reserved. White keeps red and green at 255 and drops blue to
    // 213, grey 100 becomes blue 83, green 110 and red 125, and black stays black.
    const Case cases[] = {{255, {213, 255, 255, 0}}, {100, {83, 110, 125, 0}}, {0, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.grey));
        PxImage img = OnePixel(RGBQUAD{c.grey, c.grey, c.grey, 0});
        ApplySepia(img);
        EXPECT_EQ(img.GetPixelColor(0, 0, false), c.result);
    }
}

TEST(GeometryFilters, FiltersLeaveTheAlphaPlaneAlone) {
    PxImage img = RandomPhoto(2);
    // CreateAlpha leaves every pixel fully opaque, as the untouched 255 at (0,0) shows.
    ASSERT_TRUE(img.CreateAlpha());
    img.SetAlpha(3, 2, 40);
    ApplySepia(img);
    AdjustSaturation(img, 30);
    EXPECT_EQ(img.GetAlpha(3, 2), 40);
    EXPECT_EQ(img.GetAlpha(0, 0), 255);
}

TEST(GeometryFilters, PaletteImagesTakeTheNearestEntry) {
    // In a palette image the filtered colour is looked up among the entries. Grey 100 in entry 1
    // gives the sepia colour stored in entry 2, so that pixel's index becomes 2.
    PxImage img(2, 1, 8, PXIMAGE_FORMAT_GIF);
    img.SetPaletteEntry(1, 100, 100, 100);
    img.SetPaletteEntry(2, 125, 110, 83);  // sepia of grey 100, red first
    img.SetPaletteEntry(3, 255, 255, 255);
    img.SetPixelIndex(0, 0, 1);
    img.SetPixelIndex(1, 0, 3);
    ApplySepia(img);
    EXPECT_EQ(img.GetPixelIndex(0, 0), 2);
    EXPECT_EQ(img.GetPixelIndex(1, 0), 3);  // (255, 255, 213) is nearest to white
    // A default PxImage is not valid, and both filters return without making it valid.
    PxImage empty;
    ApplySepia(empty);
    AdjustSaturation(empty, 20);
    EXPECT_FALSE(empty.IsValid());
}
