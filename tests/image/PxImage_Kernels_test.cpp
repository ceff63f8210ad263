// Reading an image between and beyond its pixels: kernels, overflow methods, interpolation, area colour.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "image/PxFloatRect.h"
#include "image/PxImage.h"
#include "tests/image/ImageTestFiles.h"

namespace {

using imagetest::Flat;

using Weight = float (*)(float);

// Wraps the two-parameter Lanczos weight with its size fixed at 6, so it fits the one-argument
// Weight pointer.
float Lanczos6(float x) { return PxImage::WeightLanczos(x, 6.0f); }
// Binds the power to 2 for the same reason.
float Power2(float x) { return PxImage::WeightPower(x, 2.0f); }
// Binds the cubic's parameter to -0.5.
float CubicHalf(float x) { return PxImage::WeightGeneralCubic(x, -0.5f); }

// A 4 x 3 image whose pixel (x, y) has blue 10 x + 1, green 20 y + 2, red 100.
PxImage Gradient() {
    // Blues run 1, 11, 21, 31 across and greens 2, 22, 42 down, so every pixel is distinct and
    // positions can be read back from colours.
    PxImage img(4, 3, 24, PXIMAGE_FORMAT_BMP);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            img.SetPixelColor(x, y, RGBQUAD{uint8_t(10 * x + 1), uint8_t(20 * y + 2), 100, 0});
    return img;
}

}  // namespace

TEST(PxImageKernels, WeightFunctionsGiveTheirFigures) {
    struct Case {
        const char* name;
        Weight weight;
        float x;
        float expected;
    };
    // BSpline gives 2/3 at the centre, 1/6 one pixel away and 0 from 2 on. Power 2 at 0.5 gives
    // 0.75 and 0 past 1. Hamming stays 0.08 at distance 1.
    const Case cases[] = {
        {"BSpline", PxImage::WeightBSpline, 0.0f, 2.0f / 3.0f},
        {"BSpline", PxImage::WeightBSpline, 1.0f, 1.0f / 6.0f},
        {"BSpline", PxImage::WeightBSpline, -1.0f, 1.0f / 6.0f},
        {"BSpline", PxImage::WeightBSpline, 2.0f, 0.0f},
        {"BSpline", PxImage::WeightBSpline, -2.0f, 0.0f},
        {"BSpline", PxImage::WeightBSpline, 2.5f, 0.0f},
        {"Cubic", PxImage::WeightCubic, 0.0f, 1.0f},
        {"Cubic", PxImage::WeightCubic, 1.0f, 0.0f},
        {"Cubic", PxImage::WeightCubic, -1.0f, 0.0f},
        {"Cubic", PxImage::WeightCubic, 2.0f, 0.0f},
        {"Cubic", PxImage::WeightCubic, -2.0f, 0.0f},
        {"GeneralCubic -0.5", CubicHalf, 0.0f, 1.0f},
        {"GeneralCubic -0.5", CubicHalf, 1.5f, -0.0625f},
        {"Hanning", PxImage::WeightHanning, 0.0f, 1.0f},
        {"Hanning", PxImage::WeightHanning, 1.5f, 0.0f},
        {"Sinc", PxImage::WeightSinc, 0.0f, 1.0f},
        {"Lanczos 6", Lanczos6, 0.0f, 1.0f},
        {"Lanczos 6", Lanczos6, 6.5f, 0.0f},
        {"Lanczos 6", Lanczos6, -7.0f, 0.0f},
        {"Power 2", Power2, 0.5f, 0.75f},
        {"Power 2", Power2, 1.25f, 0.0f},
        {"Power 2", Power2, -1.25f, 0.0f},
        {"Box", PxImage::WeightBox, -0.5f, 1.0f},
        {"Box", PxImage::WeightBox, 0.5f, 0.0f},
        {"Hermite", PxImage::WeightHermite, 0.0f, 1.0f},
        {"Hermite", PxImage::WeightHermite, -1.0f, 0.0f},
        {"Hamming", PxImage::WeightHamming, 0.0f, 1.0f},
        {"Hamming", PxImage::WeightHamming, -1.0f, 0.08f},
        {"Blackman", PxImage::WeightBlackman, 0.0f, 1.0f},
        {"Blackman", PxImage::WeightBlackman, 2.0f, 1.0f},  // no range limit
        {"Bessel", PxImage::WeightBessel, 0.0f, 0.7853982f},
        {"Gaussian", PxImage::WeightGaussian, 0.0f, 0.7978846f},
        {"Quadratic", PxImage::WeightQuadratic, 0.0f, 0.75f},
        {"Quadratic", PxImage::WeightQuadratic, 1.0f, 0.125f},
        {"Mitchell", PxImage::WeightMitchell, 0.0f, 0.8888889f},
        {"Mitchell", PxImage::WeightMitchell, 1.0f, 0.0555556f},
        {"CatmullRom", PxImage::WeightCatmullRom, 0.0f, 1.0f},
        {"CatmullRom", PxImage::WeightCatmullRom, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << c.x);
        // An absolute tolerance of 1e-6 is tight enough that a wrong coefficient in any of these
        // formulas fails.
        EXPECT_NEAR(c.weight(c.x), c.expected, 1e-6f);
    }
}

TEST(PxImageKernels, InterpolatingKernelsSumToOneAtEveryOffset) {
    // These kernels spread a pixel without changing the total: their four taps sum to 1 wherever
    // the point lies between two pixels. A wrong coefficient breaks it at once.
    struct Case {
        const char* name;
        Weight weight;
    };
    const Case cases[] = {{"BSpline", PxImage::WeightBSpline},   {"Cubic", PxImage::WeightCubic},
                          {"GeneralCubic", CubicHalf},           {"Box", PxImage::WeightBox},
                          {"Hermite", PxImage::WeightHermite},   {"Quadratic", PxImage::WeightQuadratic},
                          {"Mitchell", PxImage::WeightMitchell}, {"CatmullRom", PxImage::WeightCatmullRom}};
    for (const Case& c : cases)
        for (float f : {0.0f, 0.1f, 0.25f, 0.5f, 0.73f, 0.99f}) {
            SCOPED_TRACE(testing::Message() << c.name << " at offset " << f);
            // For a point f past a pixel, the four neighbouring pixels lie at distances -1 - f,
            // -f, 1 - f and 2 - f from it.
            EXPECT_NEAR(c.weight(-1.0f - f) + c.weight(-f) + c.weight(1.0f - f) + c.weight(2.0f - f), 1.0f,
                        2e-6f);
        }
}

TEST(PxImageKernels, BesselOrder1MatchesKnownValues) {
    struct Case {
        float x;
        float j1;
    };
    // Values of J1 from tables (Abramowitz and Stegun); the function is odd.
    const Case cases[] = {{0.0f, 0.0f},        {1.0f, 0.44005059f},  {-1.0f, -0.44005059f},
                          {2.5f, 0.49709410f}, {3.8317060f, 0.0f},   {7.9f, 0.21917940f},
                          {8.1f, 0.24760777f}, {10.0f, 0.04347275f}, {-20.0f, -0.06683312f}};
    // The tolerance 2e-7 sits close to float resolution for values under 1, including at the first
    // zero near 3.83.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(PxImage::BesselOrder1(c.x), c.j1, 2e-7f);
    }
    // Both Bessel figures fit J1(pi x) / (2x): at 0.5 that is J1(pi/2), and its limit at 0 is
    // pi/4, the 0.785 above.
    EXPECT_NEAR(PxImage::WeightBessel(0.5f), PxImage::BesselOrder1(3.1415927f * 0.5f), 1e-7f);
}

TEST(PxImageKernels, OverflowMethodsMovePointsInside) {
    PxImage img(5, 4, 24, PXIMAGE_FORMAT_BMP);
    struct Case {
        uint8_t method;
        int32_t x, y, wantX, wantY;
    };
    // Wrap takes the remainder: 12 on width 5 is 2, 9 on height 4 is 1, -1 is the last pixel.
    // Repeat clamps to the nearest edge. The colour method and method 0 leave the point as given,
    // since the outside colour is read there.
    const Case cases[] = {
        {PxImage::OverflowMirror, -1, 2, 1, 2},  {PxImage::OverflowMirror, 5, 4, 4, 3},
        {PxImage::OverflowMirror, -7, -1, 2, 1}, {PxImage::OverflowWrap, -1, -1, 4, 3},
        {PxImage::OverflowWrap, 12, 9, 2, 1},    {PxImage::OverflowWrap, -10, 4, 0, 0},
        {PxImage::OverflowRepeat, -3, 9, 0, 3},  {PxImage::OverflowRepeat, 99, -99, 4, 0},
        {PxImage::OverflowColour, -3, 9, -3, 9}, {0, 7, 7, 7, 7},
        {PxImage::OverflowMirror, 2, 3, 2, 3},  // inside: untouched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << int(c.method) << " (" << c.x << ", " << c.y << ")");
        int32_t x = c.x, y = c.y;
        // Coordinates are changed in place.
        img.ResolveOverflow(x, y, c.method);
        EXPECT_EQ(x, c.wantX);
        EXPECT_EQ(y, c.wantY);
        float fx = static_cast<float>(c.x), fy = static_cast<float>(c.y);
        // The float form must land on the same points as the integer form.
        img.ResolveOverflowF(fx, fy, c.method);
        EXPECT_EQ(fx, static_cast<float>(c.wantX));
        EXPECT_EQ(fy, static_cast<float>(c.wantY));
    }
}

TEST(PxImageKernels, AnImageWithoutPixelsResolvesNothingAndReadsTheReplacement) {
    PxImage empty;
    int32_t x = -3, y = 8;
    empty.ResolveOverflow(x, y, PxImage::OverflowWrap);  // would divide by a width of 0
    EXPECT_EQ(x, -3);
    const RGBQUAD red{0, 0, 255, 9};
    EXPECT_EQ(empty.GetColorWithOverflow(0, 0, PxImage::OverflowWrap, &red), red);
    // Interpolated colours carry a fourth byte only from an alpha plane.
    EXPECT_EQ(
        empty.GetColorInterpolated(0.5f, 0.5f, PxImage::InterpolateBSpline, PxImage::OverflowMirror, &red),
        (RGBQUAD{0, 0, 255, 0}));
}

TEST(PxImageKernels, OutsideColoursFollowTheMethod) {
    PxImage img = Gradient();
    const RGBQUAD red{0, 0, 255, 9};
    const RGBQUAD corner = img.GetPixelColor(0, 0, false);
    // With no replacement colour given, the colour method reads white with reserved 0.
    EXPECT_EQ(img.GetColorWithOverflow(-3, -3, PxImage::OverflowColour), (RGBQUAD{255, 255, 255, 0}));
    EXPECT_EQ(img.GetColorWithOverflow(-3, -3, PxImage::OverflowColour, &red), red);
    // Repeat reads the nearest edge pixel, here the corner, and ignores the replacement.
    EXPECT_EQ(img.GetColorWithOverflow(-3, -3, PxImage::OverflowRepeat, &red), corner);
    // Method 0 reads the replacement like the colour method.
    EXPECT_EQ(img.GetColorWithOverflow(-3, -3, 0, &red), red);
    EXPECT_EQ(img.GetColorWithOverflow(-3, -3, PxImage::OverflowBackground, &red),
              red);  // no transparent index
    // With nearest and bilinear interpolation a point far outside reads the same.
    for (uint8_t interpolation : {PxImage::InterpolateNearest, PxImage::InterpolateBilinear}) {
        SCOPED_TRACE(int(interpolation));
        // At three pixels outside, nearest and bilinear must read exactly the outside colour, with
        // no blend of edge pixels.
        EXPECT_EQ(img.GetColorInterpolated(-3.0f, -3.0f, interpolation, PxImage::OverflowColour, &red), red);
        EXPECT_EQ(img.GetColorInterpolated(-3.0f, -3.0f, interpolation, PxImage::OverflowRepeat, &red),
                  corner);
    }

    PxImage palette(2, 2, 8, PXIMAGE_FORMAT_GIF);
    // Entry 3 gets red 1, green 2, blue 3, as the expected RGBQUAD {3, 2, 1} shows.
    palette.SetPaletteEntry(3, 1, 2, 3);
    palette.SetTransparentIndex(3);
    // With a transparent index set, both background and transparent read that entry's colour with
    // reserved 0, not the replacement.
    EXPECT_EQ(palette.GetColorWithOverflow(5, 0, PxImage::OverflowBackground, &red), (RGBQUAD{3, 2, 1, 0}));
    EXPECT_EQ(palette.GetColorWithOverflow(5, 0, PxImage::OverflowTransparent, &red), (RGBQUAD{3, 2, 1, 0}));

    ASSERT_TRUE(img.CreateAlpha());
    // With an alpha plane the transparent method reads the replacement colour with its fourth byte
    // cleared.
    EXPECT_EQ(img.GetColorWithOverflow(9, 0, PxImage::OverflowTransparent, &red), (RGBQUAD{0, 0, 255, 0}));
    // Inside the picture the fourth byte is the pixel's alpha, 255 as created.
    EXPECT_EQ(img.GetColorWithOverflow(1, 2, PxImage::OverflowTransparent).rgbReserved,
              255);  // inside: alpha
}

TEST(PxImageKernels, BilinearAtTheCentreOfFourPixelsWeighsEach64) {
    PxImage img(2, 2, 24, PXIMAGE_FORMAT_BMP);
    img.SetPixelColor(0, 0, RGBQUAD{0, 10, 0, 0});
    img.SetPixelColor(1, 0, RGBQUAD{64, 10, 0, 0});
    img.SetPixelColor(0, 1, RGBQUAD{128, 10, 0, 0});
    img.SetPixelColor(1, 1, RGBQUAD{255, 10, 0, 0});
    const RGBQUAD c =
        img.GetColorInterpolated(0.5f, 0.5f, PxImage::InterpolateBilinear, PxImage::OverflowRepeat);
    // Each of the four pixels weighs 64 of 256 at the centre: blues 0 + 64 + 128 + 255 = 447, and
    // 447 x 64 >> 8 = 111.
    EXPECT_EQ(c.rgbBlue, (447 * 64) >> 8);  // 111
    EXPECT_EQ(c.rgbGreen, 10);
    EXPECT_EQ(c.rgbReserved, 0);  // no alpha plane

    ASSERT_TRUE(img.CreateAlpha());
    // One pixel of four made fully transparent: 255 x 3 x 64 >> 8 = 191 alpha.
    img.SetAlpha(1, 1, 0);
    EXPECT_EQ(img.GetColorInterpolated(0.5f, 0.5f, PxImage::InterpolateBilinear, PxImage::OverflowRepeat)
                  .rgbReserved,
              (255 * 3 * 64) >> 8);
    // A quarter of the way along the bottom row, in fixed point: 0.25 x 64 = 16.
    EXPECT_EQ(img.GetColorInterpolated(0.25f, 0.0f, 0, PxImage::OverflowRepeat).rgbBlue, 16);
}

TEST(PxImageKernels, NearestRoundsToTheClosestPixel) {
    PxImage img = Gradient();
    // 1.4 rounds down to column 1 and 1.6 up to row 2.
    EXPECT_EQ(img.GetColorInterpolated(1.4f, 1.6f, PxImage::InterpolateNearest, PxImage::OverflowRepeat),
              img.GetPixelColor(1, 2, false));
    // 2.5 rounds up to column 3; 0.49 rounds down to row 0.
    EXPECT_EQ(img.GetColorInterpolated(2.5f, 0.49f, PxImage::InterpolateNearest, PxImage::OverflowRepeat),
              img.GetPixelColor(3, 0, false));
}

TEST(PxImageKernels, NoMethodBrightensOrDarkensAFlatImage) {
    // Flat images read their own colour with every method, inside and near the edges (where taps fall
    // outside and are read by the overflow method).
    const RGBQUAD colours[] = {{255, 255, 255, 0}, {200, 100, 1, 0}, {0, 0, 0, 0}};
    // Points include the centre of four pixels, one near the first pixel, one past the last pixel
    // centre in both directions, and one exactly on a pixel.
    const float points[][2] = {{3.5f, 2.5f}, {3.25f, 3.75f}, {0.1f, 0.9f}, {6.6f, 5.4f}, {4.0f, 3.0f}};
    for (const RGBQUAD& colour : colours) {
        const PxImage img = Flat(7, 6, colour);
        // Every method number 0 to 19 is tried, whether or not a test above names it.
        for (int method = 0; method <= 19; ++method)
            for (const auto& p : points)
                for (uint8_t overflow :
                     {PxImage::OverflowRepeat, PxImage::OverflowMirror, PxImage::OverflowWrap}) {
                    SCOPED_TRACE(testing::Message()
                                 << "method " << method << " at " << p[0] << "," << p[1] << " overflow "
                                 << int(overflow) << " red " << int(colour.rgbRed));
                    // A kernel whose weights do not sum to 1, or an edge tap read wrongly, would
                    // shift a flat colour.
                    EXPECT_EQ(img.GetColorInterpolated(p[0], p[1], uint8_t(method), overflow), colour);
                }
    }
}

TEST(PxImageKernels, InterpolationPassesThroughPixelsForInterpolatingKernels) {
    // Kernels that are 1 at 0 and 0 at the other whole distances give back the pixel itself there.
    const PxImage img = Gradient();
    for (uint8_t method :
         {PxImage::InterpolateBilinear, PxImage::InterpolateBicubic, PxImage::InterpolateBicubicHalf,
          PxImage::InterpolateCatmullRom, PxImage::InterpolateHermite, PxImage::InterpolateBox,
          PxImage::InterpolateLanczos, PxImage::InterpolateSinc})
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                // Tolerance 1 allows for truncation of a nearly exact weighted sum.
                SCOPED_TRACE(testing::Message() << "method " << int(method) << " pixel " << x << "," << y);
                const RGBQUAD c =
                    img.GetColorInterpolated(float(x), float(y), method, PxImage::OverflowRepeat);
                const RGBQUAD want = img.GetPixelColor(x, y, false);
                EXPECT_NEAR(c.rgbBlue, want.rgbBlue, 1);
                EXPECT_NEAR(c.rgbGreen, want.rgbGreen, 1);
            }
}

TEST(PxImageKernels, UnreadableCoordinatesGiveTheReplacement) {
    const PxImage img = Gradient();
    const RGBQUAD red{0, 0, 255, 0};
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (int method = 0; method <= 19; ++method) {
        SCOPED_TRACE(method);
        // A NaN or infinite coordinate cannot be mapped to any pixel by any method, so the
        // replacement is read.
        EXPECT_EQ(img.GetColorInterpolated(nan, 1.0f, uint8_t(method), PxImage::OverflowWrap, &red), red);
        EXPECT_EQ(img.GetColorInterpolated(1.0f, -inf, uint8_t(method), PxImage::OverflowRepeat, &red), red);
        // Huge but finite coordinates are only far away.
        EXPECT_EQ(img.GetColorInterpolated(3e38f, -3e38f, uint8_t(method), PxImage::OverflowColour, &red),
                  red);
        // Mirrored, they still land on the picture, whose red is 100 everywhere.
        EXPECT_NEAR(
            img.GetColorInterpolated(3e38f, 1.0f, uint8_t(method), PxImage::OverflowMirror, &red).rgbRed, 100,
            1);
    }
}

// An area exactly one pixel in size reads the same as interpolating at its centre, for each method
// listed.
TEST(PxImageKernels, AreaColourOfAPixelSizedAreaIsTheInterpolatedColour) {
    const PxImage img = Gradient();
    for (uint8_t method :
         {PxImage::InterpolateNearest, PxImage::InterpolateBilinear, PxImage::InterpolateBSpline}) {
        SCOPED_TRACE(int(method));
        EXPECT_EQ(img.GetAreaColor(1.3f, 0.8f, 1.0f, 1.0f, method, PxImage::OverflowRepeat),
                  img.GetColorInterpolated(1.3f, 0.8f, method, PxImage::OverflowRepeat));
    }
}

TEST(PxImageKernels, AreaColourAveragesTheCoveredPixels) {
    const PxImage img = Gradient();
    // The 2 x 2 pixels (1..2, 0..1): blues 11, 21, 11, 21 -> 16; greens 2, 2, 22, 22 -> 12.
    const RGBQUAD c =
        img.GetAreaColor(1.5f, 0.5f, 2.0f, 2.0f, PxImage::InterpolateBilinear, PxImage::OverflowRepeat);
    EXPECT_EQ(c.rgbBlue, 16);
    EXPECT_EQ(c.rgbGreen, 12);
    // Red is 100 in every pixel, so any average keeps it.
    EXPECT_EQ(c.rgbRed, 100);
    // Half a pixel more on the right: 11 x 1 + 21 x 1 + 31 x 0.5 per row -> 47.5 / 2.5 = 19.
    EXPECT_EQ(img.GetAreaColor(1.75f, 0.5f, 2.5f, 2.0f, PxImage::InterpolateBilinear, PxImage::OverflowRepeat)
                  .rgbBlue,
              19);
}

TEST(PxImageKernels, AreaWithoutSurfaceReadsItsCentre) {
    const PxImage img = Gradient();
    const RGBQUAD centre =
        img.GetColorInterpolated(1.5f, 1.0f, PxImage::InterpolateBilinear, PxImage::OverflowRepeat);
    // Zero width, zero height and a negative width each leave no surface to average.
    for (const auto& size : {std::pair{0.0f, 5.0f}, std::pair{3.0f, 0.0f}, std::pair{-2.0f, 4.0f}}) {
        SCOPED_TRACE(testing::Message() << size.first << " x " << size.second);
        EXPECT_EQ(img.GetAreaColor(1.5f, 1.0f, size.first, size.second, PxImage::InterpolateBilinear,
                                   PxImage::OverflowRepeat),
                  centre);
    }
}

TEST(PxFloatRect, IntersectKeepsTouchingEdgesAndClearsDisjointRectangles) {
    PxFloatRect a, b;
    // Set takes left, top, right, bottom; a spans 0 to 2 across and 0 to 3 down.
    a.Set(0.0f, 0.0f, 2.0f, 3.0f);
    b.Set(2.0f, 1.0f, 5.0f, 2.0f);
    const PxFloatRect touching = a.Intersect(b);
    // Rectangles sharing only the line x = 2 still intersect, with width 0 and the shared vertical
    // stretch 1 to 2.
    EXPECT_EQ(touching.GetWidth(), 0.0f);
    EXPECT_EQ(touching.x1, 2.0f);
    EXPECT_EQ(touching.y1, 1.0f);
    EXPECT_EQ(touching.y2, 2.0f);

    b.Set(2.5f, 1.0f, 5.0f, 2.0f);
    // A gap of half a unit gives no intersection, and every coordinate is zeroed.
    const PxFloatRect apart = a.Intersect(b);
    EXPECT_EQ(apart.x1 + apart.y1 + apart.x2 + apart.y2, 0.0f);

    b.Set(1.0f, -1.0f, 5.0f, 1.5f);
    const PxFloatRect overlap = a.Intersect(b);
    // The overlap is x 1 to 2 and y 0 to 1.5: area 1.5, centre (1.5, 0.75).
    EXPECT_EQ(overlap.GetArea(), 1.5f);
    EXPECT_EQ(overlap.GetCenter().x, 1.5f);
    EXPECT_EQ(overlap.GetCenter().y, 0.75f);

    PxFloatRect copy;
    // Assign copies all four coordinates.
    copy.Assign(overlap);
    EXPECT_EQ(copy.GetHeight(), 1.5f);
    // Clear zeroes the rectangle, so its area is 0.
    copy.Clear();
    EXPECT_EQ(copy.GetArea(), 0.0f);
    PxFloatPoint p;
    p.Set(1.0f, 2.0f);
    p.Clear();
    EXPECT_EQ(p.x + p.y, 0.0f);
}

TEST(PxImageKernels, InterpolationMatchesImageMagickWithTheSameKernel) {
    // 80 points on a slanted line from beyond the bottom-left corner into the rose, read by us with the
    // edge pixels repeated outside, and by ImageMagick (edge virtual pixels, rows counted from the top).
    // ImageMagick rounds where we truncate: 1 level.
    const imagetest::Pnm rose = imagetest::ParsePnm(imagetest::ReadBytes(imagetest::DataPath("rose.ppm")));
    ASSERT_EQ(rose.width, 70);
    PxImage img(70, 46, 24, PXIMAGE_FORMAT_BMP);
    for (int32_t y = 0; y < 46; ++y)
        for (int32_t x = 0; x < 70; ++x) {
            const uint8_t* p = &rose.samples[(static_cast<size_t>(y) * 70 + x) * 3];
            // PPM rows run from the top and store red first, while this image counts rows from the
            // bottom and RGBQUAD takes blue first; hence row 45 - y and the reversed samples.
            img.SetPixelColor(x, 45 - y, RGBQUAD{p[2], p[1], p[0], 0});
        }
    // The same start and step as the -fx expression, so point i here is column i of its output.
    const float x0 = -1.3f, dx = 0.173f, y0 = -0.7f, dy = 0.131f;
    struct Case {
        uint8_t method;
        const char* magick;
    };
    const Case cases[] = {{PxImage::InterpolateNearest, "Nearest"},
                          {PxImage::InterpolateBilinear, "Bilinear"},
                          {PxImage::InterpolateBSpline, "Spline"},
                          {PxImage::InterpolateCatmullRom, "Catrom"},
                          {PxImage::InterpolateBicubicHalf, "Catrom"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magick);
        // An 80 x 1 canvas gives one output pixel per point; 45 minus the y turns our bottom-up
        // row into the top-down row the command reads.
        const imagetest::Pnm peer = imagetest::ParsePnm(imagetest::RunCommand(
            "/usr/bin/convert -size 80x1 xc: '" + imagetest::DataPath("rose.ppm") + "' -interpolate " +
            c.magick + " -fx 'v.p{-1.3+i*0.173,45-(-0.7+i*0.131)}' -depth 8 ppm:-"));
        ASSERT_EQ(peer.width, 80);
        for (int i = 0; i < 80; ++i) {
            const RGBQUAD ours = img.GetColorInterpolated(x0 + float(i) * dx, y0 + float(i) * dy, c.method,
                                                          PxImage::OverflowRepeat);
            const uint8_t* p = &peer.samples[static_cast<size_t>(i) * 3];
            // The command's samples are red, green, blue in that order.
            EXPECT_NEAR(ours.rgbRed, p[0], 1) << i;
            EXPECT_NEAR(ours.rgbGreen, p[1], 1) << i;
            EXPECT_NEAR(ours.rgbBlue, p[2], 1) << i;
        }
    }
}
