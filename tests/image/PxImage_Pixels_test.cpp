// Pixel, palette, alpha-plane and selection access.
#include <gtest/gtest.h>

#include "image/PxImage.h"

// At 1 bpp, pixel 9 sits in byte 9 / 8 = 1 at bit 9 % 8 = 1 counted from the most significant bit,
// so setting it to 1 gives 0x80 >> 1 = 0x40.
TEST(PxImagePixels, PackedIndicesLandInTheirBits) {
    PxImage mono(16, 2, 1, PXIMAGE_FORMAT_BMP);
    mono.SetPixelIndex(9, 0, 1);
    EXPECT_EQ(mono.GetRowPointer(0)[1], 0x40);
    EXPECT_EQ(mono.GetPixelIndex(9, 0), 1);

    PxImage nibbles(8, 2, 4, PXIMAGE_FORMAT_BMP);
    // At 4 bpp, pixel 3 is the low nibble of byte 1 and pixel 2 the high nibble; only the low four
    // bits of 0x1F are kept, so the byte becomes 0x6F and pixel 3 reads back 15.
    nibbles.SetPixelIndex(3, 0, 0x1F);
    nibbles.SetPixelIndex(2, 0, 6);
    EXPECT_EQ(nibbles.GetRowPointer(0)[1], 0x6F);
    EXPECT_EQ(nibbles.GetPixelIndex(3, 0), 15);
    EXPECT_EQ(nibbles.GetPixelIndex(2, 0), 6);
}

// A position outside the image reads the index of pixel (0, 0), not a clamped edge pixel: (8, 5)
// would clamp to (7, 1), which holds 0, yet the read gives 1. Once a transparent index is set,
// that index is returned instead.
TEST(PxImagePixels, IndexOutsideIsTheCornerOrTheTransparentIndex) {
    for (uint32_t bpp : {1u, 4u, 8u}) {
        SCOPED_TRACE(bpp);
        PxImage img(8, 2, bpp, PXIMAGE_FORMAT_BMP);
        img.SetPixelIndex(0, 0, 1);
        img.SetPixelIndex(1, 0, 1);  // a packed first byte would read 0xC0 or 0x11
        EXPECT_EQ(img.GetPixelIndex(-1, 0), 1);
        EXPECT_EQ(img.GetPixelIndex(8, 5), 1);
        img.SetTransparentIndex(0);
        EXPECT_EQ(img.GetPixelIndex(-1, 0), 0);
    }
}

TEST(PxImagePixels, TrueColourPixels) {
    PxImage img(3, 2, 24, PXIMAGE_FORMAT_JPG);
    img.SetPixelColor(2, 1, RGBQUAD{10, 20, 30, 40});
    // The reserved byte is dropped when the alpha plane is not asked for.
    EXPECT_EQ(img.GetPixelColor(2, 1, false), (RGBQUAD{10, 20, 30, 0}));
    // The 24-bit pointer addresses bytes in blue, green, red order, so p[0] is the blue 10 and
    // p[2] the red 30.
    const uint8_t* p = img.GetPixelPointer24(2, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[2], 30);
    img.SetPixelColor(0, 0, RGBQUAD{5, 6, 7, 0});
    EXPECT_EQ(img.GetPixelColor(-1, 0, false), (RGBQUAD{5, 6, 7, 0}));
    img.SetPixelColorRef(1, 0, 0x00332211u);  // red 0x11 in the low byte
    EXPECT_EQ(img.GetPixelColor(1, 0, false), (RGBQUAD{0x33, 0x22, 0x11, 0}));
    // The weights 117, 601 and 306 sum to 1024, so the shift by 10 divides by it: (1170 + 12020 +
    // 9180) >> 10 = 22370 >> 10 = 21.
    EXPECT_EQ(img.GetPixelLuminance(2, 1), (10 * 117 + 20 * 601 + 30 * 306) >> 10);
}

TEST(PxImagePixels, ColourWithAlphaPlane) {
    PxImage img(2, 2, 24, PXIMAGE_FORMAT_PNG);
    ASSERT_TRUE(img.CreateAlpha());
    img.SetPixelColor(1, 1, RGBQUAD{1, 2, 3, 77}, true);
    EXPECT_EQ(img.GetAlpha(1, 1), 77);
    EXPECT_EQ(img.GetPixelColor(1, 1, true), (RGBQUAD{1, 2, 3, 77}));
    // CreateAlpha fills the plane with 255, so pixels never set read as opaque.
    EXPECT_EQ(img.GetPixelColor(0, 0, true).rgbReserved, 255);
}

// The grey ramp makes entry i equal to (i, i, i), so (100, 101, 99) lies nearest entry 100 and is
// stored as that index.
TEST(PxImagePixels, PaletteImagesStoreTheNearestEntry) {
    PxImage img(4, 1, 8, PXIMAGE_FORMAT_GIF);
    img.SetGrayRamp();
    img.SetPixelColor(2, 0, RGBQUAD{100, 101, 99, 0});
    EXPECT_EQ(img.GetPixelIndex(2, 0), 100);
    EXPECT_EQ(img.GetPixelColor(2, 0, false), (RGBQUAD{100, 100, 100, 0}));
}

// A 2-pixel, 24-bit row is 6 bytes: only the first two triples have blue and red swapped, and the
// bytes past them keep their values.
TEST(PxImagePixels, SwapRedBlueCapsTheLength) {
    PxImage img(2, 1, 24, PXIMAGE_FORMAT_JPG);
    uint8_t buffer[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    img.SwapRedBlue(buffer, sizeof buffer);
    const uint8_t expected[12] = {3, 2, 1, 6, 5, 4, 7, 8, 9, 10, 11, 12};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(buffer[i], expected[i]) << i;
}

// Equal entries resolve to the lowest index. The colour red 201 matches entry 9 exactly, but with
// the important count at 4 only entries 0 to 3 are searched, so entry 3 (red 200) wins.
TEST(PxImagePalette, NearestIndexRulesAndCache) {
    PxImage img(1, 1, 8, PXIMAGE_FORMAT_BMP);
    img.SetPaletteEntry(0, 50, 50, 50);
    img.SetPaletteEntry(1, 50, 50, 50);
    EXPECT_EQ(img.FindNearestIndex(RGBQUAD{50, 50, 50, 0}), 0);

    img.SetPaletteEntry(3, 200, 0, 0);
    img.SetPaletteEntry(9, 201, 0, 0);
    const RGBQUAD red{0, 0, 201, 0};
    EXPECT_EQ(img.FindNearestIndex(red), 9);
    img.SetImportantColors(4);
    EXPECT_EQ(img.FindNearestIndex(red), 3);  // a new search range drops the cached answer
    img.SetImportantColors(0);
    EXPECT_EQ(img.FindNearestIndex(red), 9);
    img.SetPaletteQuad(9, 0);  // the cached entry changes: the same lookup searches again
    EXPECT_EQ(img.FindNearestIndex(red), 3);
}

// The table shows the stored count: at 8 bpp 300 becomes 0 while 200 is kept, at 4 bpp 20 is
// capped to 16, at 1 bpp 5 is capped to 2, and 24 bpp keeps 7.
TEST(PxImagePalette, ImportantColoursAreCappedByTheDepth) {
    struct Case {
        uint32_t bpp, n, stored;
    };
    const Case cases[] = {{8, 300, 0}, {8, 0, 0}, {8, 200, 200}, {4, 20, 16}, {1, 5, 2}, {24, 7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " " << c.n);
        PxImage img(1, 1, c.bpp, PXIMAGE_FORMAT_BMP);
        img.SetImportantColors(c.n);
        EXPECT_EQ(img.GetImportantColors(), c.stored);
    }
}

// The count outlives Create. The search must still stop at the 16 entries the 4-bit palette has,
// yet entry 15 is still reached.
TEST(PxImagePalette, ImportantCountNeverSearchesPastThePalette) {
    PxImage img(1, 1, 8, PXIMAGE_FORMAT_BMP);
    img.SetImportantColors(200);
    img.Create(1, 1, 4, PXIMAGE_FORMAT_BMP);  // keeps the count of 200 for 16 entries
    img.SetPaletteEntry(15, 9, 9, 9);
    EXPECT_EQ(img.FindNearestIndex(RGBQUAD{9, 9, 9, 0}), 15);
}

// A 1-bpp palette has two entries, so index 255 fails, index 1 succeeds and entry 2 reads as 0.
TEST(PxImagePalette, IndicesAreCheckedAgainstThePaletteSize) {
    PxImage img(2, 1, 1, PXIMAGE_FORMAT_BMP);
    uint8_t r = 1, g = 1, b = 1;
    EXPECT_FALSE(img.GetPaletteRgb(255, &r, &g, &b));
    EXPECT_TRUE(img.GetPaletteRgb(1, &r, &g, &b));
    EXPECT_EQ(img.GetPaletteQuad(2), 0u);
    img.SetPaletteEntry(200, 1, 2, 3);  // ignored
    img.SwapIndices(0, 200);            // ignored
    EXPECT_EQ(img.GetPaletteQuad(0), 0u);

    PxImage grey(2, 1, 24, PXIMAGE_FORMAT_BMP);
    grey.SetGrayRamp();  // no palette: nothing to divide by
    EXPECT_FALSE(grey.IsGrayRamp());
}

// The step is 255 / (entries - 1): 255 for 2 entries, 17 for 16 and 1 for 256. IsGrayRamp reports
// true only for the 8-bit case.
TEST(PxImagePalette, GreyRampSteps) {
    struct Case {
        uint32_t bpp;
        uint8_t last, step;
    };
    const Case cases[] = {{1, 255, 255}, {4, 255, 17}, {8, 255, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        PxImage img(1, 1, c.bpp, PXIMAGE_FORMAT_BMP);
        img.SetGrayRamp();
        uint8_t r = 0, g = 0, b = 0;
        ASSERT_TRUE(img.GetPaletteRgb(static_cast<uint8_t>(img.GetPaletteSize() - 1), &r, &g, &b));
        EXPECT_EQ(r, c.last);
        EXPECT_EQ(b, c.last);
        ASSERT_TRUE(img.GetPaletteRgb(1, &r, &g, &b));
        EXPECT_EQ(g, c.step);
        EXPECT_EQ(img.IsGrayRamp(), c.bpp == 8);
    }
}

// SwapIndices exchanges the two palette entries and rewrites every pixel holding either index.
// Each pixel therefore keeps its colour: pixel 0 now holds index 2, which now holds (10, 10, 10),
// and index 3 is left alone.
TEST(PxImagePalette, SwapIndicesRemapsPixels) {
    PxImage img(3, 1, 4, PXIMAGE_FORMAT_BMP);
    img.SetPaletteEntry(1, 10, 10, 10);
    img.SetPaletteEntry(2, 20, 20, 20);
    img.SetPixelIndex(0, 0, 1);
    img.SetPixelIndex(1, 0, 2);
    img.SetPixelIndex(2, 0, 3);
    img.SwapIndices(1, 2);
    EXPECT_EQ(img.GetPixelIndex(0, 0), 2);
    EXPECT_EQ(img.GetPixelIndex(1, 0), 1);
    EXPECT_EQ(img.GetPixelIndex(2, 0), 3);
    EXPECT_EQ(img.GetPixelColor(0, 0, false), (RGBQUAD{10, 10, 10, 0}));
}

// GetPaletteQuad packs an entry as 0x00RRGGBB, as the red entry 9 shows.
TEST(PxImagePalette, StandardPalettes) {
    PxImage p4(1, 1, 4, PXIMAGE_FORMAT_BMP);
    p4.SetStandardPalette();
    EXPECT_EQ(p4.GetPaletteQuad(7), 0x00C0C0C0u);
    EXPECT_EQ(p4.GetPaletteQuad(9), 0x00FF0000u);  // red (255, 0, 0)

    PxImage p8(1, 1, 8, PXIMAGE_FORMAT_BMP);
    p8.SetStandardPalette();
    // Packs an entry into 0xRRGGBB so it compares directly with the hex figures below.
    auto rgb = [&](uint8_t i) {
        uint8_t r, g, b;
        p8.GetPaletteRgb(i, &r, &g, &b);
        return (r << 16) | (g << 8) | b;
    };
    EXPECT_EQ(rgb(8), (192 << 16) | (220 << 8) | 192);
    EXPECT_EQ(rgb(9), (166 << 16) | (202 << 8) | 240);
    const int redRamp[12] = {0xFFD4D4, 0xFFB1B1, 0xFF8E8E, 0xFF6B6B, 0xFF4848, 0xFF2525,
                             0xFE0000, 0xDC0000, 0xB90000, 0x960000, 0x730000, 0x500000};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(rgb(static_cast<uint8_t>(10 + i)), redRamp[i]) << i;
    EXPECT_EQ(rgb(226), 0xF2F2F2);
    EXPECT_EQ(rgb(245), 0x0E0E0E);
    EXPECT_EQ(rgb(246), 0xFFFBF0);
    EXPECT_EQ(rgb(255), 0xFFFFFF);
    EXPECT_FALSE(p8.PaletteHasAlpha());

    PxImage p1(1, 1, 1, PXIMAGE_FORMAT_BMP);
    p1.SetStandardPalette();
    EXPECT_EQ(p1.GetPaletteQuad(1), 0x00FFFFFFu);
}

// With no plane, GetAlpha reads 0. Inverting turns 10 into 245. The flip moves row 0 to row 1 of
// the 2-row plane, and the mirror moves column 0 to column 2 of 3. Column 3 is past the width, so
// its pointer is null.
TEST(PxImageAlpha, PlaneOperations) {
    PxImage img(3, 2, 24, PXIMAGE_FORMAT_PNG);
    EXPECT_EQ(img.GetAlpha(0, 0), 0);
    ASSERT_TRUE(img.CreateAlpha());
    EXPECT_EQ(img.GetAlpha(2, 1), 255);
    img.SetAlpha(0, 0, 10);
    img.SetAlpha(5, 5, 10);  // ignored
    img.InvertAlpha();
    EXPECT_EQ(img.GetAlpha(0, 0), 245);
    ASSERT_TRUE(img.FlipAlpha());
    EXPECT_EQ(img.GetAlpha(0, 1), 245);
    ASSERT_TRUE(img.MirrorAlpha());
    EXPECT_EQ(img.GetAlpha(2, 1), 245);
    EXPECT_EQ(img.GetAlphaPointer(3, 0), nullptr);
    img.DeleteAlpha();
    EXPECT_FALSE(img.HasAlpha());
    EXPECT_FALSE(img.FlipAlpha());
}

// The grey source must be 8 bpp, an identity grey ramp and exactly the target's size. Its index
// then becomes the alpha value directly.
TEST(PxImageAlpha, AlphaFromGreyNeedsAnEightBitRamp) {
    PxImage target(20, 2, 24, PXIMAGE_FORMAT_PNG);
    PxImage grey(20, 2, 8, PXIMAGE_FORMAT_PNG);
    grey.SetGrayRamp();
    grey.SetPixelIndex(19, 1, 123);
    ASSERT_TRUE(target.SetAlphaFromGray(grey));
    EXPECT_EQ(target.GetAlpha(19, 1), 123);

    // A 1-bpp palette (0,0,0),(1,1,1) is an identity ramp too, but its rows are packed.
    PxImage mono(20, 2, 1, PXIMAGE_FORMAT_PNG);
    mono.SetPaletteEntry(1, 1, 1, 1);
    ASSERT_TRUE(mono.IsGrayRamp());
    EXPECT_FALSE(target.SetAlphaFromGray(mono));

    PxImage other(21, 2, 8, PXIMAGE_FORMAT_PNG);
    other.SetGrayRamp();
    EXPECT_FALSE(target.SetAlphaFromGray(other));
}

// The copy takes the plane and AlphaMax even onto an 8-bit target, but fails when the widths
// differ.
TEST(PxImageAlpha, CopyAlphaNeedsTheSameSize) {
    PxImage source(2, 2, 24, PXIMAGE_FORMAT_PNG);
    source.CreateAlpha();
    source.SetAlpha(1, 1, 5);
    source.Props.AlphaMax = 200;
    PxImage target(2, 2, 8, PXIMAGE_FORMAT_PNG);
    ASSERT_TRUE(target.CopyAlphaFrom(source));
    EXPECT_EQ(target.GetAlpha(1, 1), 5);
    EXPECT_EQ(target.GetAlphaMax(), 200);
    PxImage small(1, 2, 24, PXIMAGE_FORMAT_PNG);
    EXPECT_FALSE(small.CopyAlphaFrom(source));
}

// The box holds left, top, right, bottom, with right and top one past the last selected pixel.
// Rectangle (10, 20)-(5, 8) is reordered to columns 5 to 10 and rows 8 to 20, which is 6 x 13
// pixels and box {5, 21, 11, 8}. Coordinates are clamped to the image, extreme values included.
TEST(PxImageSelection, RectanglesFillAndGrowTheBox) {
    struct Case {
        int32_t x1, y1, x2, y2;
        PxSelectionBox box;
        int32_t selected;
    };
    const Case cases[] = {
        {10, 20, 5, 8, PxSelectionBox{5, 21, 11, 8}, 6 * 13},
        {-10, -10, 200, 200, PxSelectionBox{0, 100, 100, 0}, 100 * 100},
        {150, 150, 300, 300, PxSelectionBox{100, 100, 100, 100}, 0},
        {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, PxSelectionBox{0, 100, 100, 0}, 100 * 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1);
        PxImage img(100, 100, 24, PXIMAGE_FORMAT_JPG);
        // An empty selection has an inverted box (left = width, bottom = height), so the first
        // rectangle sets every side.
        EXPECT_EQ(img.GetSelectionBox(), (PxSelectionBox{100, 0, 0, 100}));
        ASSERT_TRUE(img.AddSelectionRect(c.x1, c.y1, c.x2, c.y2, 255));
        EXPECT_EQ(img.GetSelectionBox(), c.box);
        int32_t count = 0;
        for (int32_t y = 0; y < 100; ++y)
            for (int32_t x = 0; x < 100; ++x) count += img.IsSelected(x, y);
        EXPECT_EQ(count, c.selected);
    }
}

TEST(PxImageSelection, FirstRectangleBounds) {
    PxImage img(100, 100, 24, PXIMAGE_FORMAT_JPG);
    img.AddSelectionRect(10, 20, 5, 8, 255);
    EXPECT_TRUE(img.IsSelected(5, 8));
    EXPECT_TRUE(img.IsSelected(10, 20));
    EXPECT_FALSE(img.IsSelected(11, 20));
    EXPECT_FALSE(img.IsSelected(10, 21));
    EXPECT_FALSE(img.IsSelected(4, 8));
    EXPECT_FALSE(img.IsSelected(5, 7));
}

// On the 10 x 8 image, flipping maps row y to 7 - y, so rows 2 to 4 become rows 3 to 5. Mirroring
// maps column x to 9 - x, so columns 1 to 3 become columns 6 to 8. The box follows each move,
// while an empty box stays inverted.
TEST(PxImageSelection, FlipAndMirrorMoveTheBox) {
    PxImage img(10, 8, 24, PXIMAGE_FORMAT_JPG);
    img.AddSelectionRect(1, 2, 3, 4, 9);
    ASSERT_TRUE(img.FlipSelection());
    EXPECT_EQ(img.GetSelectionBox(), (PxSelectionBox{1, 6, 4, 3}));
    EXPECT_EQ(img.GetSelectionLevel(1, 3), 9);
    ASSERT_TRUE(img.MirrorSelection());
    EXPECT_EQ(img.GetSelectionBox(), (PxSelectionBox{6, 6, 9, 3}));
    EXPECT_EQ(img.GetSelectionLevel(8, 3), 9);
    EXPECT_EQ(img.GetSelectionLevel(1, 3), 0);

    PxImage empty(10, 8, 24, PXIMAGE_FORMAT_JPG);
    ASSERT_TRUE(empty.CreateSelection());
    ASSERT_TRUE(empty.FlipSelection());
    ASSERT_TRUE(empty.MirrorSelection());
    EXPECT_EQ(empty.GetSelectionBox(), (PxSelectionBox{10, 0, 0, 8}));
}

// Without a mask every pixel counts as selected and level writes are dropped. Copying from another
// image brings over both its mask and its box, and deleting the mask returns to selecting
// everything.
TEST(PxImageSelection, NoMaskMeansEverythingIsSelected) {
    PxImage img(2, 2, 24, PXIMAGE_FORMAT_JPG);
    EXPECT_TRUE(img.IsSelected(1, 1));
    img.SetSelectionLevel(1, 1, 3);  // ignored without a mask
    EXPECT_FALSE(img.HasSelection());
    PxImage other(2, 2, 24, PXIMAGE_FORMAT_JPG);
    other.AddSelectionRect(0, 0, 0, 0, 7);
    ASSERT_TRUE(img.CopySelectionFrom(other));
    EXPECT_EQ(img.GetSelectionLevel(0, 0), 7);
    EXPECT_EQ(img.GetSelectionBox(), other.GetSelectionBox());
    EXPECT_TRUE(img.DeleteSelection());
    EXPECT_TRUE(img.IsSelected(0, 0));
}
