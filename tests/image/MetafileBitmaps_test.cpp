// The metafile player's bitmap records, raster operations and pattern brushes: each fixture of
// tests/data/image/wmf/make-bitmaps.py is a 40 x 40 picture on magenta; the pixels below are worked
// out by hand from the records the script writes (see the comments there).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "MetafilePixels.h"

using namespace metafiletest;

namespace {

using PixelCase = RecordCase;

class MetafileBitmaps : public ::testing::TestWithParam<PixelCase> {};

TEST_P(MetafileBitmaps, DrawTheirPublishedMeaning) { ExpectPixel(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Blits, MetafileBitmaps,
    ::testing::Values(
        // AND with the mask, XOR with the picture: its transparent half keeps what lay below.
        PixelCase{"sprite.emf", 5, 20, kBlue}, PixelCase{"sprite.emf", 15, 20, kMagenta},
        PixelCase{"sprite.emf", 30, 20, kRed},
        // A negative destination width or height mirrors the bitmap.
        PixelCase{"stretchdibits-mirror-x.emf", 10, 10, kBlue},
        PixelCase{"stretchdibits-mirror-x.emf", 30, 10, kRed},
        PixelCase{"stretchdibits-mirror-x.emf", 10, 30, kYellow},
        PixelCase{"stretchdibits-mirror-x.emf", 30, 30, kGreen},
        PixelCase{"stretchdibits-mirror-y.emf", 10, 10, kGreen},
        PixelCase{"stretchdibits-mirror-y.emf", 30, 10, kYellow},
        PixelCase{"stretchdibits-mirror-y.emf", 10, 30, kRed},
        PixelCase{"stretchdibits-mirror-y.emf", 30, 30, kBlue},
        PixelCase{"stretchdib-mirror.wmf", 10, 10, kGreen}, PixelCase{"stretchdib-mirror.wmf", 30, 30, kBlue},
        // The foreground operation where the mask is 1, the background one where it is 0.
        PixelCase{"maskblt.emf", 10, 10, kRed}, PixelCase{"maskblt.emf", 11, 10, kRed},
        PixelCase{"maskblt.emf", 12, 10, kGreen}, PixelCase{"maskblt.emf", 13, 10, kGreen},
        PixelCase{"maskblt.emf", 10, 11, kGreen}, PixelCase{"maskblt.emf", 12, 11, kRed},
        PixelCase{"maskblt.emf", 13, 11, kRed}, PixelCase{"maskblt.emf", 14, 10, kMagenta},
        // The source on a diamond, copied where its mask is 1.
        PixelCase{"plgblt.emf", 20, 10, kRed}, PixelCase{"plgblt.emf", 20, 30, kYellow},
        PixelCase{"plgblt.emf", 30, 20, kMagenta}, PixelCase{"plgblt.emf", 10, 20, kMagenta},
        PixelCase{"plgblt.emf", 2, 2, kMagenta}, PixelCase{"transparentblt.emf", 10, 20, kRed},
        PixelCase{"transparentblt.emf", 30, 20, kMagenta},
        // Scan lines at the device's own pixel size, though the world is scaled by 2.
        PixelCase{"setdibitstodevice.emf", 10, 10, kRed}, PixelCase{"setdibitstodevice.emf", 11, 10, kBlue},
        PixelCase{"setdibitstodevice.emf", 10, 11, kGreen},
        PixelCase{"setdibitstodevice.emf", 11, 11, kYellow},
        PixelCase{"setdibitstodevice.emf", 12, 10, kMagenta},
        PixelCase{"setdibitstodevice.emf", 10, 12, kMagenta},
        // WMF blits by SRCINVERT, SRCAND, NOTSRCCOPY, the old BITBLT by SRCINVERT, PATBLT by PATINVERT.
        PixelCase{"wmf-rops.wmf", 5, 5, kCyan}, PixelCase{"wmf-rops.wmf", 15, 5, kRed},
        PixelCase{"wmf-rops.wmf", 20, 0, kBlue}, PixelCase{"wmf-rops.wmf", 21, 0, kMagenta},
        PixelCase{"wmf-rops.wmf", 5, 20, kGreen}, PixelCase{"wmf-rops.wmf", 25, 25, kWhite},
        PixelCase{"wmf-rops.wmf", 35, 35, kMagenta},
        // A DIB's source rows count from its bottom row.
        PixelCase{"dibbitblt-part.wmf", 10, 10, kBlue}, PixelCase{"dibbitblt-part.wmf", 11, 11, kYellow},
        PixelCase{"dibbitblt-part.wmf", 10, 12, kMagenta},
        // An old monochrome bitmap's leftmost pixel is its byte's highest bit.
        PixelCase{"bitblt-old-bits.wmf", 5, 4, kWhite}, PixelCase{"bitblt-old-bits.wmf", 9, 4, kBlack},
        PixelCase{"bitblt-old-bits.wmf", 13, 4, kBlack}, PixelCase{"bitblt-old-bits.wmf", 17, 4, kWhite},
        // In the text colour for its 0 bits and the background colour for its 1s.
        PixelCase{"bitblt-old-colours.wmf", 5, 4, kBlue}, PixelCase{"bitblt-old-colours.wmf", 9, 4, kRed}));

INSTANTIATE_TEST_SUITE_P(
    DibKinds, MetafileBitmaps,
    ::testing::Values(
        // Colour masks of 16 bits (5-6-5: a mid grey stays grey) and of 32 bits (red in the low byte).
        PixelCase{"bitfields16.emf", 10, 20, 0x848284}, PixelCase{"bitfields16.emf", 30, 20, kRed},
        PixelCase{"bitfields16.wmf", 10, 20, 0x848284}, PixelCase{"bitfields16.wmf", 30, 20, kRed},
        PixelCase{"bitfields32.emf", 10, 20, kRed}, PixelCase{"bitfields32.emf", 30, 20, kBlue},
        // The 12-byte core header with its three-byte colours.
        PixelCase{"core-header.emf", 10, 10, kRed}, PixelCase{"core-header.emf", 30, 10, kBlue},
        PixelCase{"core-header.emf", 10, 30, kBlue}, PixelCase{"core-header.emf", 30, 30, kRed},
        PixelCase{"core-header.wmf", 10, 10, kRed}, PixelCase{"core-header.wmf", 30, 10, kBlue},
        PixelCase{"core-header.wmf", 10, 30, kBlue}, PixelCase{"core-header.wmf", 30, 30, kRed},
        // RLE4: each byte's first pixel in its high nibble, runs and literal runs.
        PixelCase{"rle4.emf", 5, 10, kGreen}, PixelCase{"rle4.emf", 15, 10, kRed},
        PixelCase{"rle4.emf", 25, 10, kBlue}, PixelCase{"rle4.emf", 35, 10, kBlack},
        PixelCase{"rle4.emf", 5, 30, kRed}, PixelCase{"rle4.emf", 15, 30, kBlue}));

INSTANTIATE_TEST_SUITE_P(
    SourceRectangles, MetafileBitmaps,
    ::testing::Values(
        // A negative source width or height mirrors the picture; with a negative destination
        // width as well it is mirrored twice.
        PixelCase{"stretchdibits-source-mirror-x.emf", 10, 10, kBlue},
        PixelCase{"stretchdibits-source-mirror-x.emf", 30, 10, kRed},
        PixelCase{"stretchdibits-source-mirror-x.emf", 10, 30, kYellow},
        PixelCase{"stretchdibits-source-mirror-x.emf", 30, 30, kGreen},
        PixelCase{"stretchdibits-source-mirror-y.emf", 10, 10, kGreen},
        PixelCase{"stretchdibits-source-mirror-y.emf", 30, 10, kYellow},
        PixelCase{"stretchdibits-source-mirror-y.emf", 10, 30, kRed},
        PixelCase{"stretchdibits-source-mirror-y.emf", 30, 30, kBlue},
        PixelCase{"stretchdibits-mirror-twice.emf", 10, 10, kRed},
        PixelCase{"stretchdibits-mirror-twice.emf", 30, 10, kBlue},
        PixelCase{"stretchdib-source-mirror.wmf", 10, 10, kBlue},
        PixelCase{"stretchdib-source-mirror.wmf", 30, 30, kGreen},
        // A top-down bitmap's scans count from its top row.
        PixelCase{"setdibitstodevice-topdown.emf", 10, 10, kGreen},
        PixelCase{"setdibitstodevice-topdown.emf", 11, 10, kGreen},
        PixelCase{"setdibitstodevice-topdown.emf", 10, 11, kMagenta},
        // Run-length coded scans.
        PixelCase{"setdibitstodevice-rle4.emf", 10, 10, kGreen}, PixelCase{"setdibitstodevice-rle4.emf", 11, 10, kRed},
        PixelCase{"setdibitstodevice-rle4.emf", 10, 11, kRed}, PixelCase{"setdibitstodevice-rle4.emf", 11, 11, kBlue},
        // The WMF's SETDIBTODEV, its scans at the device's pixel size under a scaled window.
        PixelCase{"setdibtodev.wmf", 10, 10, kRed}, PixelCase{"setdibtodev.wmf", 11, 10, kBlue},
        PixelCase{"setdibtodev.wmf", 10, 11, kGreen}, PixelCase{"setdibtodev.wmf", 11, 11, kYellow},
        PixelCase{"setdibtodev.wmf", 12, 10, kMagenta}, PixelCase{"setdibtodev.wmf", 10, 12, kMagenta}));

// A 4 x 2 source of red and green columns shrunk onto 2 x 1 pixels, each of which takes a 2 x 2
// block: the default and BLACKONWHITE AND it, WHITEONBLACK ORs it, COLORONCOLOR keeps the pixel
// under the centre, HALFTONE averages it.
INSTANTIATE_TEST_SUITE_P(
    StretchModes, MetafileBitmaps,
    ::testing::Values(PixelCase{"stretch-modes.emf", 0, 0, kBlack}, PixelCase{"stretch-modes.emf", 1, 0, kBlack},
                      PixelCase{"stretch-modes.emf", 0, 2, kBlack}, PixelCase{"stretch-modes.emf", 0, 4, kYellow},
                      PixelCase{"stretch-modes.emf", 1, 4, kYellow}, PixelCase{"stretch-modes.emf", 0, 6, kGreen},
                      PixelCase{"stretch-modes.emf", 0, 8, 0x808000}, PixelCase{"stretch-modes.emf", 1, 8, 0x808000},
                      PixelCase{"stretch-modes.emf", 0, 1, kMagenta}, PixelCase{"stretch-modes.wmf", 0, 0, kYellow},
                      PixelCase{"stretch-modes.wmf", 1, 2, 0x808000}));

INSTANTIATE_TEST_SUITE_P(BinaryOperations, MetafileBitmaps,
                         ::testing::Values(
                             // R2_NOT under a pen, and a raster operation undone by restoring the state.
                             PixelCase{"setrop2-pen.emf", 20, 20, kGreen},
                             PixelCase{"setrop2-pen.emf", 20, 10, kMagenta},
                             PixelCase{"setrop2-restored.emf", 20, 20, kGreen},
                             PixelCase{"setrop2.wmf", 20, 20, kWhite}));

INSTANTIATE_TEST_SUITE_P(
    PatternBrushes, MetafileBitmaps,
    ::testing::Values(
        PixelCase{"dibpatternbrush.emf", 10, 10, kRed}, PixelCase{"dibpatternbrush.emf", 11, 10, kBlue},
        PixelCase{"dibpatternbrush.emf", 10, 11, kGreen}, PixelCase{"dibpatternbrush.emf", 11, 11, kYellow},
        // Tiles from the brush origin (1,0).
        PixelCase{"brushorigin.emf", 10, 10, kBlue}, PixelCase{"brushorigin.emf", 11, 10, kRed},
        PixelCase{"brushorigin.emf", 11, 11, kGreen},
        // Monochrome: 0 bits in the text colour, 1 bits in the background colour.
        PixelCase{"monobrush.emf", 10, 10, kRed}, PixelCase{"monobrush.emf", 11, 10, kBlue},
        PixelCase{"monobrush.emf", 10, 11, kBlue}, PixelCase{"monobrush.emf", 11, 11, kRed},
        PixelCase{"dibcreatepatternbrush.wmf", 10, 10, kRed},
        PixelCase{"dibcreatepatternbrush.wmf", 11, 10, kBlue},
        PixelCase{"dibcreatepatternbrush.wmf", 10, 11, kGreen},
        PixelCase{"dibcreatepatternbrush.wmf", 11, 11, kYellow},
        PixelCase{"createpatternbrush.wmf", 10, 10, kRed}, PixelCase{"createpatternbrush.wmf", 11, 10, kBlue},
        PixelCase{"createpatternbrush.wmf", 10, 11, kBlue},
        PixelCase{"createpatternbrush.wmf", 11, 11, kRed}));

// One band of a table fixture: an operation and the colours of its columns, worked out by hand.
struct BandCase {
    const char* operation;
    int band;
    uint32_t columns[4];
    friend void PrintTo(const BandCase& c, std::ostream* os) { *os << c.operation; }
};

void ExpectBand(const char* file, const BandCase& c, const int (&xs)[4], int rowsPerBand) {
    PxImageWMF img;
    ASSERT_TRUE(Decode(img, file)) << img.GetLastErrorText();
    for (int i = 0; i < 4; ++i) {
        if (xs[i] < 0) continue;
        EXPECT_EQ(Rgb(img, xs[i], c.band * rowsPerBand + 1), c.columns[i])
            << std::hex << "column " << std::dec << xs[i] << std::hex << ": want " << c.columns[i];
    }
}

class TernaryOperations : public ::testing::TestWithParam<BandCase> {};

// rop-table.emf: pattern green; columns 5, 15, 25, 35 hold source yellow, blue, green, black over
// destination magenta, green, green, black.
TEST_P(TernaryOperations, CombinePatternSourceAndDestination) {
    ExpectBand("rop-table.emf", GetParam(), {5, 15, 25, 35}, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TernaryOperations,
    ::testing::Values(BandCase{"BLACKNESS", 0, {kBlack, kBlack, kBlack, kBlack}},
                      BandCase{"NOTSRCERASE ~(S|D)", 1, {kBlack, kRed, kMagenta, kWhite}},
                      BandCase{"NOTSRCCOPY ~S", 2, {kBlue, kYellow, kMagenta, kWhite}},
                      BandCase{"SRCERASE S&~D", 3, {kGreen, kBlue, kBlack, kBlack}},
                      BandCase{"DSTINVERT ~D", 4, {kGreen, kMagenta, kMagenta, kWhite}},
                      BandCase{"PATINVERT P^D", 5, {kWhite, kBlack, kBlack, kGreen}},
                      BandCase{"SRCINVERT S^D", 6, {kCyan, kCyan, kBlack, kBlack}},
                      BandCase{"SRCAND S&D", 7, {kRed, kBlack, kGreen, kBlack}},
                      BandCase{"MERGEPAINT ~S|D", 8, {kMagenta, kYellow, kWhite, kWhite}},
                      BandCase{"MERGECOPY P&S", 9, {kGreen, kBlack, kGreen, kBlack}},
                      BandCase{"SRCCOPY S", 10, {kYellow, kBlue, kGreen, kBlack}},
                      BandCase{"SRCPAINT S|D", 11, {kWhite, kCyan, kGreen, kBlack}},
                      BandCase{"PATCOPY P", 12, {kGreen, kGreen, kGreen, kGreen}},
                      BandCase{"PATPAINT P|~S|D", 13, {kWhite, kYellow, kWhite, kWhite}},
                      BandCase{"WHITENESS", 14, {kWhite, kWhite, kWhite, kWhite}},
                      BandCase{"((D^P)&S)^P", 15, {kRed, kGreen, kGreen, kGreen}},
                      BandCase{"((P^D)&S)^D", 16, {kCyan, kGreen, kGreen, kBlack}},
                      BandCase{"D^P^S", 17, {kBlue, kBlue, kGreen, kGreen}},
                      BandCase{"NOP D", 18, {kMagenta, kGreen, kGreen, kBlack}}));

class BinaryOperations : public ::testing::TestWithParam<BandCase> {};

// setrop2.emf: a green fill over destination blue (column 10) and magenta (column 30).
TEST_P(BinaryOperations, CombineFillAndDestination) {
    ExpectBand("setrop2.emf", GetParam(), {10, 30, -1, -1}, 4);
}

INSTANTIATE_TEST_SUITE_P(Table, BinaryOperations,
                         ::testing::Values(BandCase{"R2_BLACK", 0, {kBlack, kBlack}},
                                           BandCase{"R2_NOTMERGEPEN", 1, {kRed, kBlack}},
                                           BandCase{"R2_NOTCOPYPEN", 2, {kMagenta, kMagenta}},
                                           BandCase{"R2_NOT", 3, {kYellow, kGreen}},
                                           BandCase{"R2_XORPEN", 4, {kCyan, kWhite}},
                                           BandCase{"R2_MASKPEN", 5, {kBlack, kBlack}},
                                           BandCase{"R2_NOP", 6, {kBlue, kMagenta}},
                                           BandCase{"R2_COPYPEN", 7, {kGreen, kGreen}},
                                           BandCase{"R2_MERGEPEN", 8, {kCyan, kWhite}},
                                           BandCase{"R2_WHITE", 9, {kWhite, kWhite}}));

}  // namespace
