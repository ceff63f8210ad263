// Resampling to a new size: the modes of ResampleTo and ResampleTrueColor, against hand-worked figures
// and against ImageMagick doing the same sampling on the same picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "image/PxImage.h"
#include "tests/image/ImageTestFiles.h"

namespace {

using imagetest::Flat;

using imagetest::Pnm;
using imagetest::SameImage;

// The peer's picture (rows top-down, red-green-blue) as a 24-bit image.
PxImage FromPnm(const Pnm& pnm) {
    PxImage img(static_cast<uint32_t>(pnm.width), static_cast<uint32_t>(pnm.height), 24, PXIMAGE_FORMAT_BMP);
    for (int32_t y = 0; y < pnm.height; ++y)
        for (int32_t x = 0; x < pnm.width; ++x) {
            const uint8_t* p = &pnm.samples[(static_cast<size_t>(y) * pnm.width + x) * 3];
            img.SetPixelColor(x, pnm.height - 1 - y, RGBQUAD{p[2], p[1], p[0], 0});
        }
    return img;
}

PxImage Rose() { return FromPnm(imagetest::ParsePnm(imagetest::ReadBytes(imagetest::DataPath("rose.ppm")))); }

// A palette image whose pixel (x, y) has index (x + 2 y) modulo the palette size, on a palette of
// distinct colours.
// At 24 bpp the same colours are stored directly.
PxImage Indexed(int32_t width, int32_t height, uint32_t bpp) {
    if (bpp == 24) {
        PxImage colours = Indexed(width, height, 8);
        EXPECT_TRUE(colours.ResampleTrueColor(width, height, 1));
        return colours;
    }
    PxImage img(static_cast<uint32_t>(width), static_cast<uint32_t>(height), bpp, PXIMAGE_FORMAT_BMP);
    for (int32_t i = 0; i < img.GetPaletteSize(); ++i)
        img.SetPaletteEntry(uint8_t(i), uint8_t(i * 37), uint8_t(255 - i), uint8_t(i * 11));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            img.SetPixelIndex(x, y, uint8_t((x + 2 * y) % img.GetPaletteSize()));
    return img;
}

std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// ImageMagick sampling the rose at the positions our resampling reads: result column i and (top-down)
// row j read the source at (i x xStep + shift, height - 1 - ((newHeight - 1 - j) x yStep + shift)),
// where our rows count from the bottom.
Pnm MagickSampled(int32_t newWidth, int32_t newHeight, const char* interpolate, double shift) {
    const double xStep = static_cast<float>(70.0f / static_cast<float>(newWidth));
    const double yStep = static_cast<float>(46.0f / static_cast<float>(newHeight));
    const std::string fx = "v.p{i*" + Num(xStep) + "+" + Num(shift) + ",45-((" +
                           std::to_string(newHeight - 1) + "-j)*" + Num(yStep) + "+" + Num(shift) + ")}";
    return imagetest::ParsePnm(imagetest::RunCommand("/usr/bin/convert -size " + std::to_string(newWidth) +
                                                     "x" + std::to_string(newHeight) + " xc: '" +
                                                     imagetest::DataPath("rose.ppm") + "' -interpolate " +
                                                     interpolate + " -fx '" + fx + "' -depth 8 ppm:-"));
}

}  // namespace

TEST(PxImageResample, SizesOutsideTheRangeOrNoPixelsFail) {
    PxImage img = Rose();
    for (const auto& size : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-4, 10}}) {
        SCOPED_TRACE(testing::Message() << size.first << " x " << size.second);
        EXPECT_FALSE(img.ResampleTo(size.first, size.second, 1));
        EXPECT_FALSE(img.ResampleTrueColor(size.first, size.second, 1));
    }
    EXPECT_EQ(img.GetWidth(), 70);
    PxImage empty;
    EXPECT_FALSE(empty.ResampleTo(5, 5, 0));
}

TEST(PxImageResample, TheSameSizeChangesNothingOrCopiesIntoTheDestination) {
    PxImage img = Rose();
    img.AddSelectionRect(1, 1, 3, 3, 255);
    ASSERT_TRUE(img.CreateAlpha());
    img.SetAlpha(2, 2, 7);
    const PxImage before(img);
    EXPECT_TRUE(img.ResampleTo(70, 46, 1));
    EXPECT_TRUE(SameImage(img, before));

    PxImage copy;
    EXPECT_TRUE(img.ResampleTo(70, 46, 0, &copy));
    EXPECT_TRUE(SameImage(copy, before));
    EXPECT_TRUE(copy.HasSelection());
    EXPECT_EQ(copy.GetAlpha(2, 2), 7);
}

TEST(PxImageResample, AFailureLeavesTheImageAsItWas) {
    PxImage img = Rose();
    const PxImage before(img);
    EXPECT_FALSE(img.ResampleTo(20000, 20000, 0));
    EXPECT_STREQ(img.GetLastErrorText(), "PXIMAGE_MAX_MEMORY exceeded");
    EXPECT_TRUE(SameImage(img, before));
    // A stop request ends the work without handing over a half-made picture.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        img.SetStopRequest(1);
        EXPECT_FALSE(img.ResampleTo(30, 20, mode));
        EXPECT_FALSE(img.ResampleTrueColor(140, 92, mode));
        img.SetStopRequest(0);
        EXPECT_TRUE(SameImage(img, before));
    }
}

TEST(PxImageResample, AFlatImageKeepsItsColourWhenAveragedByWholeFactors) {
    // 4 x 4 to 2 x 2: four source pixels per result pixel, divisor 4000.
    for (const RGBQUAD colour : {RGBQUAD{255, 255, 255, 0}, RGBQUAD{1, 128, 254, 0}, RGBQUAD{0, 0, 0, 0}}) {
        SCOPED_TRACE(int(colour.rgbRed));
        PxImage img = Flat(4, 4, colour);
        ASSERT_TRUE(img.ResampleTo(2, 2, 0));
        ASSERT_EQ(img.GetBpp(), 24);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(img.GetPixelColor(x, y, false), colour);
    }
}

TEST(PxImageResample, AreaAveragingWorkedByHand) {
    // 3 x 3 to 2 x 2: steps 1.5, divisor 2250. Result (0, 0) takes pixel (0, 0) whole, (1, 0) and (0, 1)
    // half and (1, 1) a quarter: with blues 0, 100 / 40, 80 that is (0 x 1000 + 100 x 500 + 40 x 500
    // + 80 x 250) / 2250 = 40.
    PxImage img = Flat(3, 3, RGBQUAD{0, 0, 0, 0});
    img.SetPixelColor(1, 0, RGBQUAD{100, 0, 0, 0});
    img.SetPixelColor(0, 1, RGBQUAD{40, 0, 0, 0});
    img.SetPixelColor(1, 1, RGBQUAD{80, 0, 0, 0});
    img.SetPixelColor(2, 2, RGBQUAD{225, 0, 0, 0});
    ASSERT_TRUE(img.ResampleTo(2, 2, 0));
    EXPECT_EQ(img.GetPixelColor(0, 0, false).rgbBlue, 40);
    // (1, 0): half of (1, 0) and a quarter of (1, 1): (100 x 500 + 80 x 250) / 2250 = 31.
    EXPECT_EQ(img.GetPixelColor(1, 0, false).rgbBlue, 31);
    // (1, 1): pixel (2, 2) whole and a quarter of (1, 1): (225 x 1000 + 80 x 250) / 2250 = 108.
    EXPECT_EQ(img.GetPixelColor(1, 1, false).rgbBlue, 108);
}

TEST(PxImageResample, AreaAveragingWritesEveryColumnAndRowAndNoMore) {
    // Factors at which summed 32-bit float steps drift: past the last column (11001 -> 10989, and
    // 65535 -> 65000), or short of it (40000 -> 39000, leaving columns unwritten).
    struct Case {
        int32_t w, h, nw, nh;
    };
    const Case cases[] = {{11001, 3, 10989, 2}, {65535, 2, 65000, 1}, {40000, 2, 39000, 1},
                          {3, 11001, 2, 10989}, {7, 40000, 3, 39000}, {1000, 999, 7, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " -> " << c.nw << "x" << c.nh);
        PxImage img = Flat(c.w, c.h, RGBQUAD{200, 100, 50, 0});
        ASSERT_TRUE(img.ResampleTo(c.nw, c.nh, 0));
        ASSERT_EQ(img.GetWidth(), c.nw);
        ASSERT_EQ(img.GetHeight(), c.nh);
        int32_t unwritten = 0;
        for (int32_t y = 0; y < c.nh; ++y)
            for (int32_t x = 0; x < c.nw; ++x) {
                const RGBQUAD p = img.GetPixelColor(x, y, false);
                // Truncated thousandths may lose one level, never more.
                if (p.rgbBlue < 199 || p.rgbGreen < 99 || p.rgbRed < 49 || p.rgbBlue > 200) ++unwritten;
            }
        EXPECT_EQ(unwritten, 0);
    }
}

TEST(PxImageResample, AreaAveragingMatchesImageMagickScale) {
    // -scale averages the covered area too; it rounds where we truncate thousandths: 1 level.
    for (const auto& size : {std::pair{35, 23}, std::pair{31, 17}, std::pair{69, 45}, std::pair{9, 40}}) {
        SCOPED_TRACE(testing::Message() << size.first << "x" << size.second);
        PxImage img = Rose();
        ASSERT_TRUE(img.ResampleTo(size.first, size.second, 0));
        const std::string size_ = std::to_string(size.first) + "x" + std::to_string(size.second);
        EXPECT_TRUE(imagetest::SamePixels(
            img,
            imagetest::ParsePnm(imagetest::RunCommand("/usr/bin/convert '" + imagetest::DataPath("rose.ppm") +
                                                      "' -scale " + size_ + "! -depth 8 ppm:-")),
            1));
    }
}

TEST(PxImageResample, BilinearAndBSplineMatchImageMagickAtTheSamePositions) {
    // Bilinear reads at i x step from the bottom-left corner; the B-spline half a pixel lower and to the
    // left. ImageMagick interpolates in floating point and rounds where we truncate: 1 level.
    struct Case {
        int32_t nw, nh, mode;
        const char* interpolate;
        double shift;
    };
    const Case cases[] = {{157, 101, 0, "Bilinear", 0.0}, {140, 92, 0, "Bilinear", 0.0},
                          {40, 60, 0, "Bilinear", 0.0},   {157, 101, 2, "Spline", -0.5},
                          {31, 17, 2, "Spline", -0.5},    {140, 92, 2, "Spline", -0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nw << "x" << c.nh << " mode " << c.mode);
        PxImage img = Rose();
        ASSERT_TRUE(img.ResampleTo(c.nw, c.nh, c.mode));
        EXPECT_TRUE(imagetest::SamePixels(img, MagickSampled(c.nw, c.nh, c.interpolate, c.shift), 1));
        PxImage trueColour = Rose();
        if (c.mode == 0) {
            ASSERT_TRUE(trueColour.ResampleTrueColor(c.nw, c.nh, 0));
            EXPECT_TRUE(
                imagetest::SamePixels(trueColour, MagickSampled(c.nw, c.nh, c.interpolate, c.shift), 1));
        }
    }
}

TEST(PxImageResample, NearestRepeatsEachPixelInABlock) {
    for (uint32_t bpp : {1u, 4u, 8u, 24u}) {
        SCOPED_TRACE(bpp);
        PxImage img = Indexed(2, 2, bpp);
        const PxImage before(img);
        ASSERT_TRUE(img.ResampleTo(4, 4, 1));
        ASSERT_EQ(img.GetBpp(), int32_t(bpp));
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
                EXPECT_EQ(img.GetPixelColor(x, y, false), before.GetPixelColor(x / 2, y / 2, false))
                    << x << "," << y;
    }
}

TEST(PxImageResample, NearestOnPackedRowsReadsTruncatedPositionsAndKeepsThePadding) {
    for (uint32_t bpp : {1u, 4u}) {
        SCOPED_TRACE(bpp);
        const PxImage source = Indexed(19, 7, bpp);
        PxImage img(source);
        ASSERT_TRUE(img.ResampleTo(13, 11, 1));
        const float xs = 19.0f / 13.0f, ys = 7.0f / 11.0f;
        for (int32_t y = 0; y < 11; ++y) {
            for (int32_t x = 0; x < 13; ++x)
                ASSERT_EQ(img.GetPixelIndex(x, y),
                          source.GetPixelIndex(int32_t(float(x) * xs), int32_t(float(y) * ys)));
            // The bits after the last pixel of each row stay 0.
            const uint8_t* row = img.GetRowPointer(y);
            const int32_t usedBits = 13 * int32_t(bpp);
            EXPECT_EQ(row[usedBits / 8] & (0xFF >> (usedBits % 8)), 0);
            for (int32_t i = usedBits / 8 + 1; i < img.GetRowBytes(); ++i) EXPECT_EQ(row[i], 0);
        }
    }
}

TEST(PxImageResample, PaletteImagesKeepDepthAndPaletteInEveryMode) {
    for (uint32_t bpp : {4u, 8u})
        for (int mode : {0, 1, 2})
            for (const auto& size : {std::pair{5, 3}, std::pair{31, 29}}) {
                SCOPED_TRACE(testing::Message()
                             << bpp << " bpp, mode " << mode << ", " << size.first << "x" << size.second);
                PxImage img = Indexed(11, 9, bpp);
                const PxImage before(img);
                ASSERT_TRUE(img.ResampleTo(size.first, size.second, mode));
                EXPECT_EQ(img.GetBpp(), int32_t(bpp));
                ASSERT_EQ(img.GetPaletteSize(), before.GetPaletteSize());
                for (int32_t i = 0; i < img.GetPaletteSize(); ++i)
                    EXPECT_EQ(img.GetPaletteQuad(uint8_t(i)), before.GetPaletteQuad(uint8_t(i)));
            }
}

TEST(PxImageResample, TrueColourResultsFromPaletteImages) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        PxImage img = Indexed(8, 6, 8);
        const PxImage before(img);
        ASSERT_TRUE(img.ResampleTrueColor(8, 6, mode));  // the same size still gives true colour
        ASSERT_EQ(img.GetBpp(), 24);
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 8; ++x)
                EXPECT_EQ(img.GetPixelColor(x, y, false), before.GetPixelColor(x, y, false));
        ASSERT_TRUE(img.ResampleTrueColor(16, 12, 1));
        EXPECT_EQ(img.GetPixelColor(15, 11, false), before.GetPixelColor(7, 5, false));
    }
}

TEST(PxImageResample, AlphaFollowsByNearestNeighbour) {
    PxImage img = Rose();
    ASSERT_TRUE(img.CreateAlpha());
    for (int32_t y = 0; y < 46; ++y)
        for (int32_t x = 0; x < 70; ++x) img.SetAlpha(x, y, uint8_t(x * 3 + y));
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        PxImage out;
        ASSERT_TRUE(img.ResampleTo(23, 50, mode, &out));
        ASSERT_TRUE(out.HasAlpha());
        const float xs = 70.0f / 23.0f, ys = 46.0f / 50.0f;
        for (int32_t y = 0; y < 50; ++y)
            for (int32_t x = 0; x < 23; ++x)
                ASSERT_EQ(out.GetAlpha(x, y), img.GetAlpha(int32_t(float(x) * xs), int32_t(float(y) * ys)));
    }
    PxImage without;
    ASSERT_TRUE(img.ResampleTrueColor(23, 50, 0, &without, false));
    EXPECT_FALSE(without.HasAlpha());
    ASSERT_TRUE(img.ResampleTrueColor(23, 50, 0, &without, true));
    EXPECT_TRUE(without.HasAlpha());
    EXPECT_EQ(img.GetWidth(), 70);  // a destination leaves the source alone
}

TEST(PxImageResample, LargeImagesWorkedInBandsMatchImageMagick) {
    // Large enough to be split into bands of rows on worker threads, at factors whose row boundaries
    // straddle band edges: a band that started without the shares of the row below it would be off by
    // far more than the 1 level of rounding.
    const std::string make = "/usr/bin/convert rose: -resize 3001x2003! ";
    const PxImage source = FromPnm(imagetest::ParsePnm(imagetest::RunCommand(make + "ppm:-")));
    ASSERT_EQ(source.GetWidth(), 3001);
    struct Case {
        int32_t nw, nh, mode;
        std::string peer;
        int tolerance;
    };
    const Case cases[] = {{1001, 667, 0, "-scale 1001x667!", 1}, {977, 1403, 1, "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        PxImage img(source);
        ASSERT_TRUE(img.ResampleTo(c.nw, c.nh, c.mode));
        if (c.mode == 0) {
            EXPECT_TRUE(imagetest::SamePixels(
                img, imagetest::ParsePnm(imagetest::RunCommand(make + c.peer + " ppm:-")), c.tolerance));
            continue;
        }
        const float xs = 3001.0f / float(c.nw), ys = 2003.0f / float(c.nh);
        for (int32_t y = 0; y < c.nh; ++y)
            for (int32_t x = 0; x < c.nw; ++x)
                ASSERT_EQ(img.GetPixelColor(x, y, false),
                          source.GetPixelColor(int32_t(float(x) * xs), int32_t(float(y) * ys), false));
    }
}

TEST(PxImageResample, NearestKeepsIndicesWhereThePaletteRepeatsAColour) {
    // Every entry of a fresh palette is black: a search by colour would turn every index into 0.
    PxImage img(6, 4, 8, PXIMAGE_FORMAT_GIF);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x) img.SetPixelIndex(x, y, uint8_t(10 * x + y));
    ASSERT_TRUE(img.ResampleTo(12, 8, 1));
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 12; ++x) EXPECT_EQ(img.GetPixelIndex(x, y), 10 * (x / 2) + y / 2);
}

TEST(PxImageResample, AnySizeToAnySizeStaysInsideItsRows) {
    // One-pixel sides, single rows and columns, extreme factors, every depth and mode: the sanitizers
    // catch any read or write outside the rows.
    const int32_t sides[] = {1, 2, 3, 7, 33, 250};
    for (uint32_t bpp : {1u, 4u, 8u, 24u})
        for (int32_t w : sides)
            for (int32_t h : {1, 5, 64})
                for (int32_t nw : sides)
                    for (int32_t nh : {1, 3, 97}) {
                        PxImage source = Indexed(w, h, bpp);
                        ASSERT_TRUE(source.CreateAlpha());
                        for (int mode : {0, 1, 2}) {
                            PxImage out;
                            ASSERT_TRUE(source.ResampleTo(nw, nh, mode, &out)) << w << "x" << h << " " << bpp;
                            ASSERT_EQ(out.GetWidth(), nw);
                            ASSERT_EQ(out.GetBpp(), int32_t(bpp));
                            ASSERT_TRUE(source.ResampleTrueColor(nw, nh, mode, &out, true));
                            ASSERT_EQ(out.GetHeight(), nh);
                            ASSERT_TRUE(out.HasAlpha());
                        }
                    }
}
