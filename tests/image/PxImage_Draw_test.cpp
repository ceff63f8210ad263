// Drawing images into device contexts, checked pixel by pixel on the surfaces drawn into.
#include <gtest/gtest.h>

#include "image/PxImage.h"
#include "platform/Bitmap.h"
#include "platform/DeviceContext.h"
#include "platform/ExtCtrls.h"
#include "support/Render.h"
#include "tests/image/ImageTestFiles.h"

using plat::TBitmap;
using plat::TColor;
using plat::TDeviceContext;
using testsupport::PixelAt;

namespace {

// The colour every surface starts with. In TColor order, blue 42 is in the high byte, then green
// 59, then red 76 in the low byte. Any pixel a drawing should not reach must still read this
// afterwards.
constexpr TColor kBackground = 0x2A3B4C;

// Packs red into the low byte and blue into the high byte, the TColor order. That is the reverse
// of 0xRRGGBB. Example: RGBQUAD{100, 240, 255, 0} (blue, green, red) gives 0x64F0FF.
TColor ColourOf(RGBQUAD c) { return c.rgbRed | TColor(c.rgbGreen) << 8 | TColor(c.rgbBlue) << 16; }

// A bitmap filled with kBackground.
std::unique_ptr<TBitmap> Surface(int width, int height) {
    // The bitmap is held through a unique_ptr, so its address stays fixed when the pointer is
    // returned. A TDeviceContext built on *bitmap keeps pointing at the same object.
    auto bitmap = std::make_unique<TBitmap>(width, height);
    // fromTColor converts kBackground into the bitmap image's own colour value before filling.
    bitmap->Image().fill(plat::fromTColor(kBackground));
    return bitmap;
}

// The colour a pixel of the picture shows at (x, y) counted from the top.
TColor ImageColourFromTop(const PxImage& image, int x, int y) {
    // GetPixelColor counts rows from the bottom, so the row is flipped. For a height of 4, row 0
    // from the top is row 3 to GetPixelColor.
    return ColourOf(image.GetPixelColor(x, image.GetHeight() - 1 - y, false));
}

// A 24-bpp image whose every pixel has its own colour.
PxImage Distinct24(int width, int height) {
    // Blue is 40x + 1, green 30y + 2 and red 7(x + y) + 3, each wrapping through uint8_t. Up to 6
    // columns and 8 rows, blue and green alone tell every pixel apart. A pixel taken from the
    // wrong source column or row therefore always shows.
    PxImage image(width, height, 24, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixelColor(
                x, y, RGBQUAD{uint8_t(40 * x + 1), uint8_t(30 * y + 2), uint8_t(7 * (x + y) + 3), 0});
    return image;
}

// Every surface pixel is the image pixel placed at (left, top) at its own size, or the background.
void ExpectPlacedAt(const TBitmap& bitmap, const PxImage& image, int left, int top) {
    // Every surface pixel is checked, not just the image's rectangle, so drawing that spills
    // outside also fails. ASSERT_EQ here returns only from this helper at the first mismatch; the
    // calling test goes on.
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            // ix and iy are the surface pixel's position inside the image, counted from its
            // top-left corner. They are negative or past the size when the pixel lies outside.
            const int ix = x - left, iy = y - top;
            const bool inside = ix >= 0 && iy >= 0 && ix < image.GetWidth() && iy < image.GetHeight();
            ASSERT_EQ(PixelAt(bitmap.Image(), x, y), inside ? ImageColourFromTop(image, ix, iy) : kBackground)
                << "at " << x << "," << y;
        }
}

// True when every pixel equals colour. A bitmap with no pixels also gives true.
bool SurfaceIs(const TBitmap& bitmap, TColor colour) {
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (PixelAt(bitmap.Image(), x, y) != colour) return false;
    return true;
}

}  // namespace

// The surface is 7 columns and 5 rows larger, and the photo is drawn at (3, 2). This leaves
// background on all four sides to check. ExpectPlacedAt also confirms the bottom image row lands
// on the lowest surface row.
TEST(PxImageDraw, DrawToPutsARealPhotoAtItsOwnSizeWithTheBottomRowLast) {
    PxImage photo;
    ASSERT_TRUE(photo.Load(imagetest::DataPath("baseline.jpg"), PXIMAGE_FORMAT_JPG))
        << photo.GetLastErrorText();
    auto bitmap = Surface(photo.GetWidth() + 7, photo.GetHeight() + 5);
    TDeviceContext dc(*bitmap);
    EXPECT_TRUE(photo.DrawTo(&dc, 3, 2));
    ExpectPlacedAt(*bitmap, photo, 3, 2);
}

TEST(PxImageDraw, PaletteImagesOfEveryDepthShowTheirEntriesAtOwnSizeAndStretched) {
    for (int bpp : {1, 4, 8}) {
        SCOPED_TRACE(bpp);
        // The palettes have 2, 16 and 256 entries.
        const int entries = 1 << bpp;
        // An odd width, so the packed depths end inside a byte.
        PxImage image(5, 3, bpp, 0);
        // SetPaletteEntry takes red, green, blue after the index, as the expected TColors in the
        // tests below show.
        for (int i = 0; i < entries; ++i)
            image.SetPaletteEntry(uint8_t(i), uint8_t(i * 37), uint8_t(255 - i), uint8_t(i * 11));
        // The index (x + 2y) mod entries alternates 0 and 1 at 1 bpp. At 4 and 8 bpp it runs 0 to
        // 8.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) image.SetPixelIndex(x, y, uint8_t((x + 2 * y) % entries));

        // A 9 x 6 surface around a 5 x 3 image at (1, 2), so background shows on every side.
        auto own = Surface(9, 6);
        TDeviceContext ownDc(*own);
        EXPECT_TRUE(image.DrawTo(&ownDc, 1, 2));
        ExpectPlacedAt(*own, image, 1, 2);

        // Exactly twice the size each way, so each source pixel becomes a 2 x 2 block. Surface
        // pixel (x, y) shows source (x / 2, y / 2) counted from the top.
        auto doubled = Surface(10, 6);
        TDeviceContext doubledDc(*doubled);
        EXPECT_TRUE(image.StretchTo(&doubledDc, 0, 0, 10, 6));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(PixelAt(doubled->Image(), x, y), ImageColourFromTop(image, x / 2, y / 2))
                    << x << "," << y;
    }
}

TEST(PxImageDraw, StretchToTakesWholeSourcePixelsCountedFromTheTopLeft) {
    const PxImage image = Distinct24(4, 4);
    struct Case {
        int width, height;
        // Each source index is floor(d x 4 / destination size). Example: 4 rows onto 5 gives 0,
        // 0.8, 1.6, 2.4, 3.2, which is rows 0, 0, 1, 2, 3.
        std::vector<int> columns, rows;  // source column per destination column, row from the top per row
    };
    const Case cases[] = {
        {2, 2, {0, 2}, {0, 2}},
        {3, 5, {0, 1, 2}, {0, 0, 1, 2, 3}},
        {8, 1, {0, 0, 1, 1, 2, 2, 3, 3}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // Drawing at (1, 1) on a surface 2 larger leaves a one-pixel margin. The two corner checks
        // below test that margin.
        auto bitmap = Surface(c.width + 2, c.height + 2);
        TDeviceContext dc(*bitmap);
        EXPECT_TRUE(image.StretchTo(&dc, 1, 1, c.width, c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(PixelAt(bitmap->Image(), 1 + x, 1 + y),
                          ImageColourFromTop(image, c.columns[x], c.rows[y]));
        EXPECT_EQ(PixelAt(bitmap->Image(), 0, 0), kBackground);
        EXPECT_EQ(PixelAt(bitmap->Image(), c.width + 1, c.height + 1), kBackground);
    }
}

TEST(PxImageDraw, DrawToScaledAnchorsColumnsLeftAndRowsAtTheBottom) {
    // 4 x 4 shown at 2 x 2: columns floor(d x 2) = 0, 2; rows floor(4 - (d + 1) x 2) from the bottom
    // = 2, 0, which are rows 1 and 3 from the top.
    const PxImage image = Distinct24(4, 4);
    auto bitmap = Surface(4, 4);
    TDeviceContext dc(*bitmap);
    EXPECT_TRUE(image.DrawTo(&dc, 1, 1, 2, 2));
    EXPECT_EQ(PixelAt(bitmap->Image(), 1, 1), ImageColourFromTop(image, 0, 1));
    EXPECT_EQ(PixelAt(bitmap->Image(), 2, 1), ImageColourFromTop(image, 2, 1));
    EXPECT_EQ(PixelAt(bitmap->Image(), 1, 2), ImageColourFromTop(image, 0, 3));
    EXPECT_EQ(PixelAt(bitmap->Image(), 2, 2), ImageColourFromTop(image, 2, 3));
    // (3, 3) lies just past the 2 x 2 area drawn at (1, 1).
    EXPECT_EQ(PixelAt(bitmap->Image(), 3, 3), kBackground);
}

TEST(PxImageDraw, SmoothDrawingAveragesWhenShrinkingAndInterpolatesWhenGrowing) {
    // One row from the top: blue 0, 200 | 40, 80; the row below: 100, 100 | 40, 120.
    PxImage image(4, 2, 24, 0);
    // Row index 0 is the bottom row, so blue[1] is the top row in the comment above.
    const uint8_t blue[2][4] = {{100, 100, 40, 120}, {0, 200, 40, 80}};  // bottom row first
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) image.SetPixelColor(x, y, RGBQUAD{blue[y][x], 0, 0, 0});

    auto halved = Surface(2, 1);
    TDeviceContext halvedDc(*halved);
    EXPECT_TRUE(image.DrawTo(&halvedDc, 0, 0, 2, 1, nullptr, true));
    // TColor(100) << 16 is blue 100 with green and red 0.
    EXPECT_EQ(PixelAt(halved->Image(), 0, 0), TColor(100) << 16);  // (0 + 200 + 100 + 100) / 4
    EXPECT_EQ(PixelAt(halved->Image(), 1, 0), TColor(70) << 16);   // (40 + 80 + 40 + 120) / 4

    // The top row doubled: the first pixel at the edge, then centres a quarter of a pixel past and
    // before each pixel: 0; 0.75 x 0 + 0.25 x 200; 0.25 x 0 + 0.75 x 200; 0.75 x 200 + 0.25 x 40.
    auto grown = Surface(8, 4);
    TDeviceContext grownDc(*grown);
    // The image is doubled both ways. Only the first four pixels of the top row are checked,
    // worked out above.
    EXPECT_TRUE(image.DrawTo(&grownDc, 0, 0, 8, 4, nullptr, true));
    const TColor expected[4] = {0, 50, 150, 160};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(grown->Image(), x, 0), expected[x] << 16) << x;
}

// Alpha 255 everywhere sends the image through blending. Any smoothing at its own size would mix
// neighbouring distinct colours, and ExpectPlacedAt would fail.
TEST(PxImageDraw, SmoothDrawingAtTheImagesOwnSizeShowsEachPixelUnblurred) {
    PxImage image = Distinct24(5, 4);
    ASSERT_TRUE(image.CreateAlpha());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) image.SetAlpha(x, y, 255);
    auto bitmap = Surface(7, 6);
    TDeviceContext dc(*bitmap);
    // A width and height of -1 draw the image at its own size.
    EXPECT_TRUE(image.DrawTo(&dc, 1, 1, -1, -1, nullptr, true));
    ExpectPlacedAt(*bitmap, image, 1, 1);
}

TEST(PxImageDraw, DrawToBlendsTheAlphaPlaneOverWhatTheContextHolds) {
    // Background blue 42, green 59, red 76; the picture's colour blue 100, green 240, red 255.
    struct Case {
        uint8_t alphaMax, alpha;
        TColor expected;
    };
    const Case cases[] = {
        {255, 0, kBackground},
        {255, 255, 0x64F0FF},
        // (background x 127 + 128 x colour) >> 8 per channel: blue 70, green 149, red 165.
        {255, 128, 0x4695A5u},
        // AlphaMax 127 scales the weight to 255 x 128 >> 8 = 127.
        {127, 255, 0x4694A4u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.alphaMax) << " " << int(c.alpha));
        PxImage image(3, 2, 24, 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) image.SetPixelColor(x, y, RGBQUAD{100, 240, 255, 0});
        ASSERT_TRUE(image.CreateAlpha());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) image.SetAlpha(x, y, c.alpha);
        // AlphaMax is set after the alpha plane is filled. The blend is worked out from it when
        // drawing.
        image.Props.AlphaMax = c.alphaMax;
        auto bitmap = Surface(5, 4);
        TDeviceContext dc(*bitmap);
        EXPECT_TRUE(image.DrawTo(&dc, 1, 1));
        for (int y = 1; y < 3; ++y)
            for (int x = 1; x < 4; ++x) EXPECT_EQ(PixelAt(bitmap->Image(), x, y), c.expected);
        EXPECT_EQ(PixelAt(bitmap->Image(), 0, 0), kBackground);
        EXPECT_EQ(PixelAt(bitmap->Image(), 4, 3), kBackground);
    }
}

// Entry 0 carries alpha 127. It must give the same 0x4694A4 that the AlphaMax 127 case gives
// above. Entry 1 must show its colour unchanged.
TEST(PxImageDraw, PaletteAlphaWeighsEachEntryByItsFourthByte) {
    PxImage image(2, 1, 8, 0);
    image.SetPaletteEntry(0, 255, 240, 100, 127);  // weight 255 x 128 >> 8 = 127
    image.SetPaletteEntry(1, 255, 240, 100, 255);  // opaque
    image.SetPixelIndex(0, 0, 0);
    image.SetPixelIndex(1, 0, 1);
    image.Props.PaletteAlpha = true;
    auto bitmap = Surface(2, 1);
    TDeviceContext dc(*bitmap);
    EXPECT_TRUE(image.DrawTo(&dc, 0, 0));
    // 0x4694A4 is (background x 128 + 127 x colour) >> 8 per channel: blue 70, green 148, red 164.
    EXPECT_EQ(PixelAt(bitmap->Image(), 0, 0), 0x4694A4u);
    EXPECT_EQ(PixelAt(bitmap->Image(), 1, 0), 0x64F0FFu);
}

TEST(PxImageDraw, TheTransparentIndexLeavesTheContextUnchanged) {
    // Entry 2 has the transparent entry's colour: DrawTo tests the index and draws it, StretchTo
    // tests the colour (its mask is made from colours) and leaves it out too.
    PxImage image(3, 1, 8, 0);
    image.SetPaletteEntry(0, 10, 20, 30);
    image.SetPaletteEntry(1, 200, 100, 50);
    image.SetPaletteEntry(2, 10, 20, 30);
    for (int x = 0; x < 3; ++x) image.SetPixelIndex(x, 0, uint8_t(x));
    // Only index 0 is marked transparent. Index 2 shares its colour but not its index.
    image.SetTransparentIndex(0);
    // The TColors of entries 0 and 1. For example, red 10, green 20, blue 30 is 0x1E140A.
    const TColor entry0 = 0x1E140A, entry1 = 0x3264C8;

    auto drawn = Surface(3, 1);
    TDeviceContext drawnDc(*drawn);
    EXPECT_TRUE(image.DrawTo(&drawnDc, 0, 0));
    EXPECT_EQ(PixelAt(drawn->Image(), 0, 0), kBackground);
    EXPECT_EQ(PixelAt(drawn->Image(), 1, 0), entry1);
    EXPECT_EQ(PixelAt(drawn->Image(), 2, 0), entry0);

    auto stretched = Surface(6, 2);
    TDeviceContext stretchedDc(*stretched);
    EXPECT_TRUE(image.StretchTo(&stretchedDc, 0, 0, 6, 2));
    // Each source pixel covers two columns. Columns 0 and 1 come from index 0, 2 and 3 from index
    // 1, and 4 and 5 from index 2, whose colour matches the transparent one.
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(PixelAt(stretched->Image(), 0, y), kBackground);
        EXPECT_EQ(PixelAt(stretched->Image(), 1, y), kBackground);
        EXPECT_EQ(PixelAt(stretched->Image(), 2, y), entry1);
        EXPECT_EQ(PixelAt(stretched->Image(), 5, y), kBackground);
    }
}

TEST(PxImageDraw, TheTransparentColourOfATrueColourImageLeavesTheContextUnchanged) {
    PxImage image(2, 1, 24, 0);
    image.SetPixelColor(0, 0, RGBQUAD{1, 2, 3, 0});
    image.SetPixelColor(1, 0, RGBQUAD{4, 5, 6, 0});
    image.Props.TransparentIndex = 0;
    image.SetTransparentColor(RGBQUAD{1, 2, 3, 0});
    for (bool stretch : {false, true}) {
        SCOPED_TRACE(stretch);
        auto bitmap = Surface(4, 1);
        TDeviceContext dc(*bitmap);
        EXPECT_TRUE(stretch ? image.StretchTo(&dc, 0, 0, 4, 1) : image.DrawTo(&dc, 0, 0, 4, 1));
        EXPECT_EQ(PixelAt(bitmap->Image(), 0, 0), kBackground);
        EXPECT_EQ(PixelAt(bitmap->Image(), 1, 0), kBackground);
        // Colour {4, 5, 6} read as blue, green, red is 0x040506 in TColor order. Each source pixel
        // spans two columns in both ways of drawing.
        EXPECT_EQ(PixelAt(bitmap->Image(), 2, 0), 0x040506u);
        EXPECT_EQ(PixelAt(bitmap->Image(), 3, 0), 0x040506u);
    }
}

TEST(PxImageDraw, DrawingOverTheEdgesShowsTheRightPartAndNothingElse) {
    // The blended image goes through a section of the visible part only, read back and computed
    // from the right source rows even when that part does not start at the image's top.
    PxImage opaque = Distinct24(5, 4);
    PxImage blended = Distinct24(5, 4);
    ASSERT_TRUE(blended.CreateAlpha());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) blended.SetAlpha(x, y, 255);
    // The positions cut the 5 x 4 image on each side of the 7 x 7 surface. (7, 7), (-5, 0) and (0,
    // -4) place it wholly outside, where nothing may change.
    const plat::TPoint positions[] = {{-3, -2}, {4, 5}, {-4, 3}, {3, -3}, {7, 7}, {-5, 0}, {0, -4}};
    for (const PxImage* image : {&opaque, &blended})
        for (const plat::TPoint& at : positions) {
            SCOPED_TRACE(testing::Message()
                         << (image == &blended ? "blended " : "opaque ") << at.x << "," << at.y);
            auto bitmap = Surface(7, 7);
            TDeviceContext dc(*bitmap);
            EXPECT_TRUE(image->DrawTo(&dc, at.x, at.y));
            ExpectPlacedAt(*bitmap, *image, at.x, at.y);
        }
}

TEST(PxImageDraw, StretchingOverTheEdgesKeepsTheMappingOfTheWholeRectangle) {
    const PxImage image = Distinct24(3, 3);
    auto bitmap = Surface(4, 4);
    TDeviceContext dc(*bitmap);
    // Surface pixel (x, y) is destination (x + 2, y + 4) of a 6 x 6 stretch of a 3 x 3 image. It
    // shows source ((x + 2) / 2, (y + 4) / 2).
    EXPECT_TRUE(image.StretchTo(&dc, -2, -4, 6, 6));  // 2 x 2 blocks, the top-left ones cut off
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(bitmap->Image(), x, y), ImageColourFromTop(image, (x + 2) / 2, (y + 4) / 2));
    // Surface row 2 is destination row 6, past the 6 rows drawn, so it stays background.
    EXPECT_EQ(PixelAt(bitmap->Image(), 0, 2), kBackground);
}

TEST(PxImageDraw, TheClipRectangleLimitsDrawToAndIsUndoneAfterwards) {
    const PxImage image = Distinct24(4, 4);
    for (bool blended : {false, true}) {
        SCOPED_TRACE(blended);
        PxImage copy(image);
        // The second pass repeats the test with PaletteAlpha set.
        if (blended) copy.Props.PaletteAlpha = true;
        auto bitmap = Surface(4, 4);
        TDeviceContext dc(*bitmap);
        // The context's own clip (0, 0)-(3, 4) meets DrawTo's clip (1, 1)-(5, 3). Only columns 1
        // to 2 and rows 1 to 2 may change.
        dc.IntersectClipRect({0, 0, 3, 4});
        const plat::TRect clip{1, 1, 5, 3};
        EXPECT_TRUE(copy.DrawTo(&dc, 0, 0, -1, -1, &clip));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
                EXPECT_EQ(PixelAt(bitmap->Image(), x, y),
                          inside ? ImageColourFromTop(image, x, y) : kBackground)
                    << x << "," << y;
            }
        // Afterwards the clip box is still the context's own, so DrawTo's clip does not stay in
        // force.
        const plat::TRect after = dc.GetClipBox();
        EXPECT_EQ(after.Right, 3);
        EXPECT_EQ(after.Top, 0);
    }
}

TEST(PxImageDraw, NothingIsDrawnWithoutPixelsContextSizeOrWhenDisabled) {
    struct Case {
        const char* name;
        bool empty, disabled, noContext;
        int width, height;
    };
    // Each case fails by one cause alone. A size of -1 is not one of them, since -1 means own
    // size; -3 is refused.
    const Case cases[] = {
        {"no pixels", true, false, false, -1, -1},  {"disabled", false, true, false, -1, -1},
        {"no context", false, false, true, -1, -1}, {"zero width", false, false, false, 0, 4},
        {"zero height", false, false, false, 4, 0}, {"negative size", false, false, false, -3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PxImage image = c.empty ? PxImage() : Distinct24(2, 2);
        image.Props.Enabled = !c.disabled;
        auto bitmap = Surface(4, 4);
        TDeviceContext dc(*bitmap);
        TDeviceContext* target = c.noContext ? nullptr : &dc;
        EXPECT_FALSE(image.DrawTo(target, 0, 0, c.width, c.height));
        EXPECT_FALSE(image.StretchTo(target, 0, 0, c.width, c.height));
        // Both calls returned false and the surface must still be untouched.
        EXPECT_TRUE(SurfaceIs(*bitmap, kBackground));
    }
}

TEST(PxImageDraw, StretchToRectTakesTheRectanglesCornerAndSize) {
    const PxImage image = Distinct24(2, 2);
    auto bitmap = Surface(6, 6);
    TDeviceContext dc(*bitmap);
    // The rectangle reads as left 1, top 2, right 5, bottom 4. That is a 4 x 2 area, so the 2 x 2
    // image doubles across and stays one for one down.
    EXPECT_TRUE(image.StretchToRect(&dc, {1, 2, 5, 4}));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 5 && y >= 2 && y < 4;
            EXPECT_EQ(PixelAt(bitmap->Image(), x, y),
                      inside ? ImageColourFromTop(image, (x - 1) / 2, y - 2) : kBackground);
        }
}

TEST(PxImageDraw, CreateFromBitmapHandleCopiesTheBitmapAsTrueColour) {
    PxImage photo;
    ASSERT_TRUE(photo.Load(imagetest::DataPath("baseline.jpg"), PXIMAGE_FORMAT_JPG));
    TBitmap bitmap(photo.GetWidth(), photo.GetHeight());
    TDeviceContext dc(bitmap);
    // The photo is drawn at its own size and then copied back. An exact match for every pixel
    // shows neither step changes a colour at 24 bpp.
    ASSERT_TRUE(photo.DrawTo(&dc, 0, 0));

    PxImage copy(PXIMAGE_FORMAT_JPG);
    ASSERT_TRUE(copy.CreateFromBitmapHandle(&bitmap));
    EXPECT_EQ(copy.GetBpp(), 24);
    // The copy reports no format, even though it was constructed as JPG.
    EXPECT_EQ(copy.GetFormat(), PXIMAGE_FORMAT_UNKNOWN);
    ASSERT_EQ(copy.GetWidth(), photo.GetWidth());
    ASSERT_EQ(copy.GetHeight(), photo.GetHeight());
    for (int y = 0; y < photo.GetHeight(); ++y)
        for (int x = 0; x < photo.GetWidth(); ++x)
            ASSERT_EQ(ColourOf(copy.GetPixelColor(x, y, false)), ColourOf(photo.GetPixelColor(x, y, false)))
                << x << "," << y;
}

TEST(PxImageDraw, CreateFromBitmapHandleRefusesNullEmptyBitmapsAndBorrowingImages) {
    TBitmap empty;
    TBitmap bitmap(2, 2);
    PxImage image(3, 3, 24, 0);
    // Null and empty bitmaps are refused, and the image keeps its 3 x 3 pixels.
    EXPECT_FALSE(image.CreateFromBitmapHandle(nullptr));
    EXPECT_FALSE(image.CreateFromBitmapHandle(&empty));
    EXPECT_EQ(image.GetWidth(), 3);
    PxImage borrower;
    borrower.BorrowFrom(&image);
    // A borrowing image refuses to take new pixels. The image it borrows from stays 3 wide.
    EXPECT_FALSE(borrower.CreateFromBitmapHandle(&bitmap));
    EXPECT_EQ(image.GetWidth(), 3);
}

namespace {

// A paint box that paints a half-transparent picture over its background, as the program's
// windows paint images.
struct PictureBox {
    // The paint handler captures this and picture by reference. The PictureBox must not be copied
    // or moved, and picture must outlive every paint.
    explicit PictureBox(PxImage& picture) {
        Box.SetBounds(0, 0, 6, 5);
        Box.SetColor(kBackground);
        Box.OnPaint = [this, &picture](plat::TObject*) {
            TDeviceContext dc(Box);
            // The 3 x 2 picture covers columns 2 to 4 and rows 1 to 2 of the 6 x 5 box.
            picture.DrawTo(&dc, 2, 1);
        };
    }
    plat::TPaintBox Box{nullptr};
};

}  // namespace

TEST(PxImageDraw, AWindowContextBlendsOverTheWindowsBackgroundAndShowsTheResult) {
    PxImage image(3, 2, 24, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) image.SetPixelColor(x, y, RGBQUAD{100, 240, 255, 0});
    ASSERT_TRUE(image.CreateAlpha());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) image.SetAlpha(x, y, 128);
    PictureBox window(image);
    const QImage shown = testsupport::Render(window.Box);
    // Alpha 128 over kBackground gives the same blue 70, green 149, red 165 as the device-context
    // case. The window's background colour is what is blended under.
    EXPECT_EQ(PixelAt(shown, 2, 1), 0x4695A5u);
    EXPECT_EQ(PixelAt(shown, 4, 2), 0x4695A5u);
    EXPECT_EQ(PixelAt(shown, 0, 0), kBackground);
    EXPECT_EQ(PixelAt(shown, 5, 4), kBackground);
}

TEST(PxImageDraw, ARealPhotoShrinksIntoAThumbnailBoxByWholePixelsOrByAreaAverages) {
    // A camera photo (205 x 102) shown 68 x 34, by whole pixels and smoothly, written to the renders
    // folder beside each other. The whole-pixel thumbnail shows the photo's own pixels; the smooth one
    // keeps the photo's mean colour, which picking one pixel in nine does not promise.
    PxImage photo;
    ASSERT_TRUE(
        photo.Load(imagetest::Installed(imagetest::kGoExifSamples + "has-lens-info.jpg"), PXIMAGE_FORMAT_JPG))
        << photo.GetLastErrorText();
    ASSERT_EQ(photo.GetWidth(), 205);
    // The whole-pixel thumbnail fills columns 0 to 67 and the smooth one columns 72 to 139, with 4
    // background columns between them.
    auto bitmap = Surface(2 * 68 + 4, 34);
    TDeviceContext dc(*bitmap);
    EXPECT_TRUE(photo.StretchTo(&dc, 0, 0, 68, 34));
    EXPECT_TRUE(photo.DrawTo(&dc, 72, 0, 68, 34, nullptr, true));
    testsupport::SaveRender(bitmap->Image(), "PxImage_Draw_thumbnails");

    // Whole pixels come from source (x x 205 / 68, y x 102 / 34). For example, (67, 33) takes
    // (201, 99) and (34, 17) takes (102, 51).
    for (auto [x, y] : {std::pair{0, 0}, std::pair{67, 33}, std::pair{34, 17}})
        EXPECT_EQ(PixelAt(bitmap->Image(), x, y), ImageColourFromTop(photo, x * 205 / 68, y * 102 / 34));

    // The mean of one channel: shift 0 is red, 8 green and 16 blue in TColor order.
    auto channelMean = [](auto colourAt, int width, int height, int shift) {
        double sum = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) sum += (colourAt(x, y) >> shift) & 0xFF;
        return sum / (width * height);
    };
    for (int shift : {0, 8, 16}) {
        const double photoMean =
            channelMean([&](int x, int y) { return ImageColourFromTop(photo, x, y); }, 205, 102, shift);
        const double thumbMean =
            channelMean([&](int x, int y) { return PixelAt(bitmap->Image(), 72 + x, y); }, 68, 34, shift);
        // The smooth thumbnail must keep each channel's mean within 2 of the photo's, on a scale
        // of 255.
        EXPECT_NEAR(thumbMean, photoMean, 2.0) << "channel at bit " << shift;
    }
}
