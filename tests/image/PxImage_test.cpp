// The image object: creation limits, copy, borrow and move, resolution and the simple accessors.
#include "image/PxImage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A small 24-bpp image whose pixels, selection and alpha all differ from zero.
PxImage MakeDecorated() {
    // Pixel (x, y) gets blue x*10, green y*20 and red 200, since RGBQUAD holds blue, green, red,
    // reserved; so (3, 2) reads back as {30, 40, 200, 0}, the colour later tests check after
    // copies, borrows and releases.
    PxImage img(4, 3, 24, PXIMAGE_FORMAT_JPG);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            img.SetPixelColor(x, y, RGBQUAD{uint8_t(x * 10), uint8_t(y * 20), 200, 0});
    // The tests below expect (1, 1) to be selected and (0, 0) not, which lets a copy or move show
    // whether the selection came along.
    img.AddSelectionRect(1, 1, 2, 2, 255);
    // The alpha channel is created before a value is written into it. The 17 at (3, 2) is the
    // marker the copy, move and borrow tests look for.
    img.CreateAlpha();
    img.SetAlpha(3, 2, 17);
    // Quality 77 and 300 dpi differ from the defaults of 90 and 96 in ConstructorDefaults, so a
    // copy or move that drops the properties fails visibly.
    img.SetQuality(77);
    img.SetXDpi(300);
    return img;
}

}  // namespace

// Rows are padded to four bytes, and unsupported depths are rounded. For example, 3x2x24 gives 9
// bytes per row, padded to 12; 33x1x1 gives 33 bits, or 5 bytes, padded to 8; depth 0 becomes 1;
// depths 9, 16 and 32 become 24, so 2 pixels take 6 bytes, padded to 8; depth 2 becomes 4.
TEST(PxImage, CreateRoundsDepthAndSizesRows) {
    struct Case {
        uint32_t w, h, bpp;
        int32_t depth, rowBytes, palette;
    };
    // The palette holds 2^depth entries for depths up to 8 and none at 24 bpp.
    const Case cases[] = {
        {1, 1, 2, 4, 4, 16},  {3, 2, 24, 24, 12, 0}, {1, 1, 1, 1, 4, 2},   {9, 1, 0, 1, 4, 2},
        {5, 1, 8, 8, 8, 256}, {2, 2, 9, 24, 8, 0},   {2, 2, 16, 24, 8, 0}, {2, 2, 32, 24, 8, 0},
        {33, 1, 1, 1, 8, 2},  {7, 1, 4, 4, 4, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.bpp);
        PxImage img;
        ASSERT_NE(img.Create(c.w, c.h, c.bpp, PXIMAGE_FORMAT_BMP), nullptr);
        EXPECT_EQ(img.GetBpp(), c.depth);
        EXPECT_EQ(img.GetRowBytes(), c.rowBytes);
        EXPECT_EQ(img.GetPaletteSize(), c.palette);
        // The block is a 40-byte header, then four bytes per palette entry, then the rows. For
        // 5x1x8 that is 40 + 1024 + 8 = 1072.
        EXPECT_EQ(img.GetDibSize(), 40u + 4u * c.palette + uint32_t(c.rowBytes) * c.h);
        EXPECT_EQ(img.GetFormat(), PXIMAGE_FORMAT_BMP);
    }
}

TEST(PxImage, CreateRefusesZeroAndOversizedRequests) {
    struct Case {
        uint32_t w, h, bpp;
        const char* text;
    };
    const Case cases[] = {
        {0, 10, 24, "PxImage::Create : width and height must be greater than zero"},
        {10, 0, 8, "PxImage::Create : width and height must be greater than zero"},
        {10000, 10000, 24, "PXIMAGE_MAX_MEMORY exceeded"},
        {16384, 16384, 24, "PXIMAGE_MAX_MEMORY exceeded"},
        // Both wrap a 32-bit size computation to a tiny block.
        {65536, 65536, 24, "PXIMAGE_MAX_MEMORY exceeded"},
        {1, 1u << 30, 1, "PXIMAGE_MAX_MEMORY exceeded"},
        {0x80000000u, 1, 1, "PXIMAGE_MAX_MEMORY exceeded"},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 24, "PXIMAGE_MAX_MEMORY exceeded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.bpp);
        PxImage img;
        // A refused request returns nullptr, leaves the reason in the last error text and leaves
        // the image invalid.
        EXPECT_EQ(img.Create(c.w, c.h, c.bpp, PXIMAGE_FORMAT_JPG), nullptr);
        EXPECT_STREQ(img.GetLastErrorText(), c.text);
        EXPECT_FALSE(img.IsValid());
    }
}

// 8000x8000 at 24 bpp needs 24000 bytes per row, already a multiple of four, or 192,000,000 bytes
// in all, and is accepted. 10000x10000 at 300,000,000 bytes is refused, so the memory limit lies
// between them.
TEST(PxImage, CreateAtTheLimitSucceedsAndIsZeroed) {
    PxImage img;
    ASSERT_NE(img.Create(8000, 8000, 24, PXIMAGE_FORMAT_JPG), nullptr);
    const uint8_t* row = img.GetRowPointer(7999);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[0], 0);
    EXPECT_EQ(row[8000 * 3 - 1], 0);
    // A row outside 0..height-1 yields nullptr, on either side.
    EXPECT_EQ(img.GetRowPointer(8000), nullptr);
    EXPECT_EQ(img.GetRowPointer(-1), nullptr);
}

// For 5 wide at 8 bpp, each row of 5 bytes is padded to 8, so 4 rows give biSizeImage 32. The
// pixel bits start after the 40-byte header and the 1024-byte palette of 256 four-byte entries.
TEST(PxImage, CreateWritesTheHeaderCopy) {
    PxImage img(5, 4, 8, PXIMAGE_FORMAT_BMP);
    BITMAPINFOHEADER copy;
    std::memcpy(&copy, img.GetDib(), sizeof copy);
    EXPECT_EQ(copy.biSize, 40u);
    EXPECT_EQ(copy.biWidth, 5);
    EXPECT_EQ(copy.biHeight, 4);
    EXPECT_EQ(copy.biBitCount, 8);
    EXPECT_EQ(copy.biSizeImage, 32u);
    EXPECT_EQ(copy.biClrUsed, 256u);
    EXPECT_EQ(img.GetBits(), img.GetDib() + 40 + 1024);
}

// Pixels per metre is dpi / 0.0254, rounded: 96 → 3779.5 → 3780, 72 → 2834.6 → 2835, 300 → 11811.
// Zero or negative dpi falls back to 96. Both Head and the header inside the DIB block are
// updated.
TEST(PxImage, ResolutionSetsPixelsPerMetre) {
    struct Case {
        int32_t dpi, stored, ppm;
    };
    const Case cases[] = {{96, 96, 3780}, {72, 72, 2835}, {300, 300, 11811}, {0, 96, 3780}, {-5, 96, 3780}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        PxImage img(2, 2, 24, PXIMAGE_FORMAT_JPG);
        img.SetXDpi(c.dpi);
        img.SetYDpi(c.dpi);
        EXPECT_EQ(img.GetXDpi(), c.stored);
        EXPECT_EQ(img.GetYDpi(), c.stored);
        BITMAPINFOHEADER copy;
        std::memcpy(&copy, img.GetDib(), sizeof copy);
        EXPECT_EQ(img.Head.biXPelsPerMeter, c.ppm);
        EXPECT_EQ(copy.biXPelsPerMeter, c.ppm);
        EXPECT_EQ(copy.biYPelsPerMeter, c.ppm);
    }
}

TEST(PxImage, ConstructorDefaults) {
    PxImage img(PXIMAGE_FORMAT_PNG);
    EXPECT_FALSE(img.IsValid());
    EXPECT_EQ(img.GetFormat(), PXIMAGE_FORMAT_PNG);
    EXPECT_EQ(img.GetQuality(), 90);
    EXPECT_EQ(img.GetXDpi(), 96);
    EXPECT_EQ(img.GetTransparentIndex(), -1);
    EXPECT_TRUE(img.Props.Enabled);
    EXPECT_TRUE(img.Props.LittleEndianHost);
    EXPECT_EQ(img.GetAlphaMax(), 255);
    EXPECT_STREQ(img.GetLastErrorText(), "");
}

// With all three flags set, the copy gets its own block with identical bytes. Its properties,
// alpha and selection also come along, and later writes to the copy leave the source's pixel,
// alpha and selection as they were.
TEST(PxImage, CopyIsDeepAndIndependent) {
    PxImage source = MakeDecorated();
    PxImage copy(source, true, true, true);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_NE(copy.GetDib(), source.GetDib());
    EXPECT_EQ(0, std::memcmp(copy.GetDib(), source.GetDib(), source.GetDibSize()));
    EXPECT_EQ(copy.GetQuality(), 77);
    EXPECT_EQ(copy.GetXDpi(), 300);
    EXPECT_EQ(copy.GetAlpha(3, 2), 17);
    EXPECT_TRUE(copy.IsSelected(1, 1));
    EXPECT_FALSE(copy.IsSelected(0, 0));
    EXPECT_EQ(copy.GetSelectionBox(), source.GetSelectionBox());

    copy.SetPixelColor(0, 0, RGBQUAD{1, 2, 3, 0});
    copy.SetAlpha(3, 2, 99);
    copy.SetSelectionLevel(0, 0, 255);
    EXPECT_EQ(source.GetPixelColor(0, 0, false), (RGBQUAD{0, 0, 200, 0}));
    EXPECT_EQ(source.GetAlpha(3, 2), 17);
    EXPECT_FALSE(source.IsSelected(0, 0));
}

// The copy is taken while the borrower lives. Reading (3, 2) after the borrower is gone and the
// owner's buffers are released proves the copy owns its bytes.
TEST(PxImage, CopyFromABorrowerIsDeepToo) {
    PxImage owner = MakeDecorated();
    PxImage copy(PXIMAGE_FORMAT_BMP);
    {
        PxImage borrower;
        borrower.BorrowFrom(&owner);
        ASSERT_TRUE(copy.CopyFrom(borrower));
    }
    EXPECT_FALSE(copy.IsBorrowing());
    EXPECT_NE(copy.GetDib(), owner.GetDib());
    owner.ReleaseBuffers();
    EXPECT_EQ(copy.GetPixelColor(3, 2, false), (RGBQUAD{30, 40, 200, 0}));
}

// With every flag false, the gray-ramp palette is still copied, but the 77 written at (1, 1) is
// not: the copy's pixels read back as 0.
TEST(PxImage, CopyWithoutPixelsKeepsThePalette) {
    PxImage source(3, 3, 8, PXIMAGE_FORMAT_BMP);
    source.SetGrayRamp();
    source.SetPixelIndex(1, 1, 77);
    PxImage copy(source, false, false, false);
    EXPECT_TRUE(copy.IsGrayRamp());
    EXPECT_EQ(copy.GetPixelIndex(1, 1), 0);
}

// Copying an empty source fails through Create's zero-size check, so the target carries the same
// error text.
TEST(PxImage, FailedCreateInCopyReturnsFalse) {
    PxImage empty;
    PxImage target(2, 2, 24, PXIMAGE_FORMAT_JPG);
    EXPECT_FALSE(target.CopyFrom(empty));
    EXPECT_STREQ(target.GetLastErrorText(), "PxImage::Create : width and height must be greater than zero");
}

// Properties are copied only into an image without pixels; a full image refuses and keeps its
// quality of 90.
TEST(PxImage, CopyPropsOnlyIntoAnEmptyImage) {
    PxImage source(PXIMAGE_FORMAT_GIF);
    source.SetQuality(50);
    PxImage empty(PXIMAGE_FORMAT_JPG);
    EXPECT_TRUE(empty.CopyPropsFrom(source));
    EXPECT_EQ(empty.GetQuality(), 50);
    PxImage full(1, 1, 24, PXIMAGE_FORMAT_JPG);
    EXPECT_FALSE(full.CopyPropsFrom(source));
    EXPECT_EQ(full.GetQuality(), 90);
}

// The target takes over the source's DIB pointer itself, together with alpha, selection and
// properties. The source is left invalid, with quality, dpi and transparent index back at 90, 96
// and -1.
TEST(PxImage, MoveLeavesTheSourceAtTheDefaults) {
    PxImage source = MakeDecorated();
    const uint8_t* dib = source.GetDib();
    PxImage target(7, 7, 8, PXIMAGE_FORMAT_BMP);
    ASSERT_TRUE(target.MoveFrom(source, true));
    EXPECT_EQ(target.GetDib(), dib);
    EXPECT_EQ(target.GetWidth(), 4);
    EXPECT_EQ(target.GetQuality(), 77);
    EXPECT_EQ(target.GetAlpha(3, 2), 17);
    EXPECT_TRUE(target.HasSelection());

    EXPECT_FALSE(source.IsValid());
    EXPECT_FALSE(source.HasAlpha());
    EXPECT_FALSE(source.HasSelection());
    EXPECT_EQ(source.GetWidth(), 0);
    EXPECT_EQ(source.GetQuality(), 90);
    EXPECT_EQ(source.GetXDpi(), 96);
    EXPECT_EQ(source.GetTransparentIndex(), -1);
    EXPECT_TRUE(source.Props.Enabled);
    EXPECT_TRUE(source.Props.LittleEndianHost);
    EXPECT_EQ(source.GetFormat(), PXIMAGE_FORMAT_JPG);
}

// Moving an image into itself reports success and keeps the same block and alpha.
TEST(PxImage, MoveIntoItselfChangesNothing) {
    PxImage img = MakeDecorated();
    const uint8_t* dib = img.GetDib();
    EXPECT_TRUE(img.MoveFrom(img, true));
    EXPECT_EQ(img.GetDib(), dib);
    EXPECT_EQ(img.GetAlpha(3, 2), 17);
}

// A borrower refuses to be moved into, recreated or released. The other image keeps its block, and
// the owner's buffers are never freed through the borrower.
TEST(PxImage, BorrowerCannotBeMovedIntoOrRecreated) {
    PxImage owner = MakeDecorated();
    PxImage other(2, 2, 24, PXIMAGE_FORMAT_BMP);
    const uint8_t* otherDib = other.GetDib();
    PxImage borrower;
    borrower.BorrowFrom(&owner);
    EXPECT_TRUE(borrower.IsBorrowing());
    EXPECT_EQ(borrower.GetDib(), owner.GetDib());
    EXPECT_FALSE(borrower.MoveFrom(other, true));
    EXPECT_EQ(other.GetDib(), otherDib);
    EXPECT_EQ(borrower.GetDib(), owner.GetDib());
    EXPECT_EQ(borrower.Create(3, 3, 24, PXIMAGE_FORMAT_BMP), nullptr);
    EXPECT_FALSE(borrower.ReleaseBuffers());
    EXPECT_FALSE(borrower.ReleaseFrames());
}

TEST(PxImage, DestroyingABorrowerLeavesTheSourceIntact) {
    PxImage owner = MakeDecorated();
    {
        PxImage borrower;
        borrower.BorrowFrom(&owner);
        EXPECT_EQ(borrower.GetAlpha(3, 2), 17);
    }
    EXPECT_TRUE(owner.IsValid());
    EXPECT_EQ(owner.GetPixelColor(3, 2, false), (RGBQUAD{30, 40, 200, 0}));
    EXPECT_EQ(owner.GetAlpha(3, 2), 17);
}

// Moving from a borrower yields a separate block, not the owner's. The borrower stops borrowing
// while the owner stays valid.
TEST(PxImage, MovingFromABorrowerCopiesAndLeavesTheOwnerAlone) {
    PxImage owner = MakeDecorated();
    PxImage borrower;
    borrower.BorrowFrom(&owner);
    PxImage target;
    ASSERT_TRUE(target.MoveFrom(borrower, true));
    EXPECT_NE(target.GetDib(), owner.GetDib());
    EXPECT_FALSE(borrower.IsBorrowing());
    EXPECT_TRUE(owner.IsValid());
    EXPECT_EQ(target.GetAlpha(3, 2), 17);
}

// A width of 9 crosses a byte boundary at 1 and 4 bpp. Each case reads back the low bits of the
// value: 5 gives 1 at 1 bpp, and 0x1A gives 0x0A at 4 bpp.
TEST(PxImage, ClearPixelsFillsEveryPackedPixel) {
    struct Case {
        uint32_t bpp;
        uint8_t value, index;
    };
    const Case cases[] = {{1, 5, 1}, {1, 0, 0}, {4, 0x1A, 0x0A}, {8, 200, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        PxImage img(9, 2, c.bpp, PXIMAGE_FORMAT_BMP);
        img.ClearPixels(c.value);
        for (int32_t x = 0; x < 9; ++x) EXPECT_EQ(img.GetPixelIndex(x, 1), c.index);
    }
}

// After the refused code 11, the format reads as 0, and GetFormatIndex also maps 11 to 0. Asking
// for options with code 0 reads the image's own slot, here TIF.
TEST(PxImage, FormatCodesAndOptions) {
    PxImage img(PXIMAGE_FORMAT_JPG);
    EXPECT_FALSE(img.SetFormat(11));
    EXPECT_EQ(img.GetFormat(), 0u);
    EXPECT_TRUE(img.SetFormat(PXIMAGE_FORMAT_TIF));
    img.SetFormatOptions(0x80, PXIMAGE_FORMAT_JPG);
    img.SetFormatOptions(0x5, 42);  // unknown code: the image's own format slot
    EXPECT_EQ(img.GetFormatOptions(PXIMAGE_FORMAT_JPG), 0x80u);
    EXPECT_EQ(img.GetFormatOptions(PXIMAGE_FORMAT_TIF), 0x5u);
    EXPECT_EQ(img.GetFormatOptions(0), 0x5u);
    EXPECT_EQ(PxImage::GetFormatIndex(10), 10u);
    EXPECT_EQ(PxImage::GetFormatIndex(11), 0u);
}

// Quality is kept as a float and read back rounded half up: 79.5 gives 80, and 79.4 gives 79.
TEST(PxImage, QualityRoundsHalfUp) {
    PxImage img;
    img.SetQuality(80);
    EXPECT_EQ(img.GetQuality(), 80);
    img.Props.Quality = 79.5f;
    EXPECT_EQ(img.GetQuality(), 80);
    img.Props.Quality = 79.4f;
    EXPECT_EQ(img.GetQuality(), 79);
}

// Index 300 is stored as 0, and -1 means no transparent index. A colour set directly loses its
// reserved byte (4 becomes 0). SetPaletteEntry takes red, green, blue, so entry 5 reads back as
// blue 30, green 20, red 10.
TEST(PxImage, TransparentIndexAndColour) {
    PxImage img(2, 2, 8, PXIMAGE_FORMAT_GIF);
    img.SetTransparentIndex(300);
    EXPECT_EQ(img.GetTransparentIndex(), 0);
    img.SetTransparentIndex(-1);
    EXPECT_FALSE(img.HasTransparentIndex());
    img.SetTransparentColor(RGBQUAD{1, 2, 3, 4});
    EXPECT_EQ(img.GetTransparentColor(), (RGBQUAD{1, 2, 3, 0}));
    img.SetPaletteEntry(5, 10, 20, 30);
    img.SetTransparentIndex(5);
    EXPECT_EQ(img.GetTransparentColor(), (RGBQUAD{30, 20, 10, 0}));
    // The palette shrinks under the index: the colour falls back instead of reading past it.
    img.Create(2, 2, 1, PXIMAGE_FORMAT_GIF);
    EXPECT_EQ(img.GetTransparentColor(), (RGBQUAD{1, 2, 3, 0}));
}

// Values pass unchanged while the host is flagged little-endian. With the flag cleared, 16- and
// 32-bit values are byte-swapped, and FixInfoHeaderOrder swaps each header field: 0x01000000
// becomes 1 and 0x1800 becomes 24.
TEST(PxImage, ByteOrderHelpers) {
    PxImage img;
    EXPECT_EQ(img.ToHostOrder16(0x1234), 0x1234);
    img.Props.LittleEndianHost = false;
    EXPECT_EQ(img.ToHostOrder16(0x1234), 0x3412);
    EXPECT_EQ(img.ToHostOrder32(0x12345678u), 0x78563412u);
    BITMAPINFOHEADER h{};
    h.biWidth = 0x01000000;
    h.biBitCount = 0x1800;
    img.FixInfoHeaderOrder(&h);
    EXPECT_EQ(h.biWidth, 1);
    EXPECT_EQ(h.biBitCount, 24);
}

// Bytes are read as blue, green, red. Blue is weighted 117 and red 306, out of 1024, each shifted
// before subtracting: blue against red gives 29 − 76 = −47.
TEST(PxImage, CompareLuminanceOfTriplets) {
    const uint8_t white[3] = {255, 255, 255}, blue[3] = {255, 0, 0}, red[3] = {0, 0, 255};
    EXPECT_EQ(PxImage::CompareLuminance(white, white), 0);
    EXPECT_EQ(PxImage::CompareLuminance(blue, red), ((255 * 117) >> 10) - ((255 * 306) >> 10));
}
