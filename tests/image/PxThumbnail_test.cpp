// Thumbnails: the one- and two-pass paths and where their results go.
#include "image/PxThumbnail.h"

#include <gtest/gtest.h>

#include "image/PxImage.h"
#include "tests/image/ImageTestFiles.h"

using imagetest::SameImage;

namespace {

// A 24-bit picture with some detail, so that different sampling gives different pixels.
PxImage Pattern(int32_t width, int32_t height) {
    return imagetest::Pattern(24, width, height, PXIMAGE_FORMAT_JPG);
}

}  // namespace

TEST(PxThumbnail, SmoothChoosesItsPassesByTheFactor) {
    // {source, thumbnail, first pass (0 x 0: none)}
    struct Case {
        int32_t w, h, nw, nh, firstW, firstH;
    };
    const Case cases[] = {
        {1600, 1200, 100, 75, 200,
         150},                       // four times smaller or more: nearest to twice the size, then average
        {20, 10, 100, 50, 50, 25},   // four times larger or more: nearest to half the size, then bilinear
        {70, 46, 35, 23, 0, 0},      // in between: one pass
        {30, 12, 100, 50, 0, 0},     // larger than a quarter of the new width
        {399, 1200, 100, 75, 0, 0},  // shrinking less than four times one way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " -> " << c.nw << "x" << c.nh);
        PxImage thumb = Pattern(c.w, c.h);
        PxImage expected(thumb);
        ASSERT_TRUE(ResampleThumbnailSmooth(&thumb, c.nw, c.nh));
        if (c.firstW != 0) {
            ASSERT_TRUE(expected.ResampleTrueColor(c.firstW, c.firstH, 1));
        }
        ASSERT_TRUE(expected.ResampleTrueColor(c.nw, c.nh, 0));
        EXPECT_TRUE(SameImage(thumb, expected));
    }
}

TEST(PxThumbnail, FastThumbnailsOfPaletteImagesAreTrueColour) {
    PxImage img(9, 6, 8, PXIMAGE_FORMAT_GIF);
    img.SetStandardPalette();
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 9; ++x) img.SetPixelIndex(x, y, uint8_t(x * 20 + y));
    const PxImage before(img);
    ASSERT_TRUE(ResampleThumbnailFast(&img, 3, 2));
    EXPECT_EQ(img.GetBpp(), 24);
    EXPECT_EQ(img.GetWidth(), 3);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(img.GetPixelColor(x, y, false), before.GetPixelColor(x * 3, y * 3, false));
}

TEST(PxThumbnail, ADestinationTakesTheThumbnailAndTheSourceBecomesTrueColour) {
    PxImage source(8, 8, 4, PXIMAGE_FORMAT_BMP);
    source.SetStandardPalette();
    source.SetPixelIndex(4, 4, 9);  // thumbnail pixel (1, 1) reads source pixel (4, 4)
    PxImage thumb;
    ASSERT_TRUE(ResampleThumbnail(&source, &thumb, 2, 2, 1));
    EXPECT_EQ(source.GetBpp(), 24);
    EXPECT_EQ(source.GetWidth(), 8);
    EXPECT_EQ(thumb.GetWidth(), 2);
    EXPECT_EQ(thumb.GetPixelColor(1, 1, false), (RGBQUAD{0, 0, 255, 0}));  // entry 9 is pure red

    PxImage smooth;
    PxImage big = Pattern(64, 64);
    const PxImage before(big);
    ASSERT_TRUE(ResampleThumbnail(&big, &smooth, 8, 8, 2));
    EXPECT_TRUE(SameImage(big, before));
    EXPECT_EQ(smooth.GetWidth(), 8);

    // The source named as its own destination is resampled in place.
    ASSERT_TRUE(ResampleThumbnail(&big, &big, 4, 4, 0));
    EXPECT_EQ(big.GetWidth(), 4);
}

TEST(PxThumbnail, OtherModesOnlyRaiseTheDepth) {
    PxImage img(4, 4, 8, PXIMAGE_FORMAT_BMP);
    EXPECT_FALSE(ResampleThumbnail(&img, &img, 2, 2, 3));
    EXPECT_EQ(img.GetBpp(), 24);
    EXPECT_EQ(img.GetWidth(), 4);
    PxImage other(4, 4, 8, PXIMAGE_FORMAT_BMP);
    EXPECT_TRUE(ResampleThumbnail(&other, nullptr, 2, 2, 7));
    EXPECT_EQ(other.GetBpp(), 24);
    EXPECT_EQ(other.GetWidth(), 4);
    EXPECT_FALSE(ResampleThumbnail(nullptr, nullptr, 2, 2, 1));
    PxImage empty;
    EXPECT_FALSE(ResampleThumbnailSmooth(&empty, 2, 2));
}

TEST(PxThumbnail, AlphaIsResampledWithThePixels) {
    // An alpha gradient, 5 x + y; at a quarter of the size every mode takes the alpha of the nearest
    // source pixel, (4 x, 4 y), also through the two passes of mode 2 (nearest to half, then a half).
    for (int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        PxImage img = Pattern(40, 40);
        ASSERT_TRUE(img.CreateAlpha());
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 40; ++x) img.SetAlpha(x, y, static_cast<uint8_t>(5 * x + y));
        ASSERT_TRUE(ResampleThumbnail(&img, nullptr, 10, 10, mode));
        ASSERT_TRUE(img.HasAlpha());
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 10; ++x)
                ASSERT_EQ(img.GetAlpha(x, y), 5 * 4 * x + 4 * y) << x << "," << y;
    }
}
