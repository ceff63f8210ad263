// Geometry and depth transforms: grey, flip, mirror, quarter turns, negative, depth changes, crop.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "image/PxImage.h"
#include "image/PxImage_Walk.h"
#include "tests/image/ImageTestFiles.h"

namespace {

using imagetest::DataPath;
using imagetest::ReadBytes;

// Every raw rose file holds 37 × 23 pixels of three bytes each, so FromRawRgb, ToRawRgb and the
// grey check index those files with these sizes.
constexpr int kRoseWidth = 37, kRoseHeight = 23;

// Test inputs and expected results sit under the "processing" folder of the test data.
std::string ProcessingFile(const std::string& name) { return DataPath("processing/" + name); }

// A 24-bpp image from raw red-green-blue bytes whose rows run from the top.
PxImage FromRawRgb(const std::vector<uint8_t>& rgb, int width, int height) {
    // PxImage row 0 is the bottom row, while the raw bytes begin with the top row; the loop below
    // swaps the order.
    PxImage img(width, height, 24, PXIMAGE_FORMAT_BMP);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Image row y reads raw row height - 1 - y. With height 23, y = 0 reads raw row 22,
            // the last one in the file.
            const uint8_t* p = &rgb[(static_cast<size_t>(height - 1 - y) * width + x) * 3];
            // RGBQUAD lists blue, green and red, in that order. The raw bytes are red, green,
            // blue, so p[2] goes first.
            img.SetPixelColor(x, y, RGBQUAD{p[2], p[1], p[0], 0});
        }
    return img;
}

// Inverse of FromRawRgb. The bytes start from the image's top row (highest y) and give red, green,
// blue per pixel, so ToRawRgb(Rose()) should give back the rose file.
std::vector<uint8_t> ToRawRgb(const PxImage& img) {
    std::vector<uint8_t> rgb;
    for (int y = img.GetHeight() - 1; y >= 0; --y)
        for (int x = 0; x < img.GetWidth(); ++x) {
            // The third argument is false, so only colour is read. The tests below that pass true
            // also get alpha in rgbReserved.
            const RGBQUAD c = img.GetPixelColor(x, y, false);
            rgb.insert(rgb.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
        }
    return rgb;
}

PxImage Rose() { return FromRawRgb(ReadBytes(ProcessingFile("rose37x23.rgb")), kRoseWidth, kRoseHeight); }

// Random indices (palette depths) or colours, so that every pixel differs from its neighbours.
PxImage RandomImage(int width, int height, int bpp, unsigned seed) {
    // Each test picks its own seed, so each image is the same from run to run. Pixel-for-pixel
    // checks can then compare it with a copy or a formula.
    PxImage img(width, height, bpp, PXIMAGE_FORMAT_BMP);
    std::mt19937 random(seed);
    // Palette depths take the standard palette before indices are written; 24-bit images have no
    // palette to set.
    if (bpp != 24) img.SetStandardPalette();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Exactly one draw per pixel, in row order, so the same size and seed always give the
            // same picture.
            const uint32_t v = random();
            if (bpp == 24) {
                img.SetPixelColor(x, y, ValueToQuad(v & 0xFFFFFF));
            } else {
                // The low 8 bits of the draw are passed at every palette depth, 1 and 4 bpp
                // included.
                img.SetPixelIndex(x, y, static_cast<uint8_t>(v));
            }
        }
    return img;
}

void AddRandomPlanes(PxImage& img, unsigned seed) {
    // A generator of its own, so the alpha values do not depend on the pixel draws made in
    // RandomImage.
    std::mt19937 random(seed);
    ASSERT_TRUE(img.CreateAlpha());
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x) img.SetAlpha(x, y, static_cast<uint8_t>(random()));
    // A rectangle of full level 255 starting at column 2, row 1, sized from the image. The
    // transforms then have a selection and a box that are not symmetric to carry along.
    ASSERT_TRUE(img.AddSelectionRect(2, 1, img.GetWidth() / 2, img.GetHeight() - 3, 255));
}

// Pixel bytes within each row (padding left out), alpha plane and selection mask are all the same.
void ExpectSamePicture(const PxImage& a, const PxImage& b) {
    // ASSERT here ends only this helper. Callers keep running after a mismatch, but the test is
    // still marked failed.
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    ASSERT_EQ(a.GetHeight(), b.GetHeight());
    ASSERT_EQ(a.GetBpp(), b.GetBpp());
    ASSERT_EQ(a.HasAlpha(), b.HasAlpha());
    ASSERT_EQ(a.HasSelection(), b.HasSelection());
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            // true includes alpha in rgbReserved, so the alpha plane is compared along with the
            // colour. Row padding is never read.
            ASSERT_EQ(a.GetPixelColor(x, y, true), b.GetPixelColor(x, y, true)) << x << "," << y;
            if (a.HasSelection()) {
                // Levels are compared only when a has a selection; HasSelection was already
                // asserted equal above.
                ASSERT_EQ(a.GetSelectionLevel(x, y), b.GetSelectionLevel(x, y)) << x << "," << y;
            }
        }
    if (a.HasSelection()) {
        EXPECT_EQ(a.GetSelectionBox(), b.GetSelectionBox());
    }
}

// The bits of each row that lie past the last pixel.
std::vector<uint8_t> PaddingBits(const PxImage& img) {
    // Bits are collected from the first bit after the last pixel up to the end of GetRowBytes, for
    // every row.
    std::vector<uint8_t> bits;
    const int usedBits = img.GetWidth() * img.GetBpp();
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int bit = usedBits; bit < img.GetRowBytes() * 8; ++bit)
            bits.push_back((img.GetRowPointer(y)[bit / 8] >> (7 - bit % 8)) & 1);
    return bits;
}

}  // namespace

// ---- worked figures ----

TEST(PxImageTransforms, GreyLevelsOfPureColours) {
    // Pixel 0 is pure red, since RGBQUAD is blue, green, red. Pixel 1 is white.
    PxImage img(2, 1, 24, PXIMAGE_FORMAT_JPG);
    img.SetPixelColor(0, 0, RGBQUAD{0, 0, 255, 0});
    img.SetPixelColor(1, 0, RGBQUAD{255, 255, 255, 0});
    ASSERT_TRUE(img.ConvertToGray());
    EXPECT_EQ(img.GetBpp(), 8);
    // The result has a grey-ramp palette, so each index is its grey level: red gives 76 and white
    // gives 255.
    EXPECT_TRUE(img.IsGrayRamp());
    EXPECT_EQ(img.GetPixelIndex(0, 0), 76);
    EXPECT_EQ(img.GetPixelIndex(1, 0), 255);

    // A row of 10 one-bit pixels fills one byte and part of a second. The set pixel (9, 2) lies in
    // the partial byte.
    PxImage mono(10, 3, 1, PXIMAGE_FORMAT_BMP);
    mono.SetStandardPalette();
    mono.SetPixelIndex(9, 2, 1);
    ASSERT_TRUE(mono.ConvertToGray());
    EXPECT_EQ(mono.GetBpp(), 8);
    // Index 1 of the standard bilevel palette becomes level 255, and its neighbour with index 0
    // becomes 0.
    EXPECT_EQ(mono.GetPixelIndex(9, 2), 255);
    EXPECT_EQ(mono.GetPixelIndex(8, 2), 0);
}

TEST(PxImageTransforms, GreyOfPaletteImagesFollowsTheirEntries) {
    for (int bpp : {4, 8}) {
        SCOPED_TRACE(bpp);
        PxImage img(5, 2, bpp, PXIMAGE_FORMAT_GIF);
        img.SetPaletteEntry(3, 255, 0, 0);  // red: grey 76
        img.SetPixelIndex(4, 1, 3);
        // The transparent index names entry 3 before conversion. Afterwards it must name grey
        // level 76, the new index of that entry's colour.
        img.SetTransparentIndex(3);
        ASSERT_TRUE(img.AddSelectionRect(0, 0, 1, 1, 255));
        ASSERT_TRUE(img.ConvertToGray());
        EXPECT_EQ(img.GetBpp(), 8);
        EXPECT_TRUE(img.IsGrayRamp());
        EXPECT_EQ(img.GetPixelIndex(4, 1), 76);
        // Pixel (0, 0) still uses entry 0, which was left as it was, and comes out as level 0.
        EXPECT_EQ(img.GetPixelIndex(0, 0), 0);
        EXPECT_EQ(img.GetTransparentIndex(), 76);
        // The selection made before conversion is still there afterwards.
        EXPECT_TRUE(img.HasSelection());
    }
}

TEST(PxImageTransforms, RotateLeftOfThreeByTwo) {
    PxImage img = RandomImage(3, 2, 24, 1);
    // Rows count from the bottom, so (0, 1) is the top-left pixel and (0, 0) the bottom-left.
    const RGBQUAD topLeft = img.GetPixelColor(0, 1, false);
    const RGBQUAD bottomLeft = img.GetPixelColor(0, 0, false);
    PxImage original(img);
    ASSERT_TRUE(img.RotateLeft());
    EXPECT_EQ(img.GetWidth(), 2);
    EXPECT_EQ(img.GetHeight(), 3);
    // After a left quarter turn, the old top-left moves to the new bottom-left, (0, 0). The old
    // bottom-left moves one column to its right, (1, 0).
    EXPECT_EQ(img.GetPixelColor(0, 0, false), topLeft);
    EXPECT_EQ(img.GetPixelColor(1, 0, false), bottomLeft);
    // Three more left turns make four in all, which must give back the original, alpha and
    // selection included.
    for (int turn = 0; turn < 3; ++turn) ASSERT_TRUE(img.RotateLeft());
    ExpectSamePicture(img, original);
}

TEST(PxImageTransforms, TurnsAndMirrorsUndoThemselvesAtEveryDepth) {
    // 130 x 67 crosses the 64-pixel blocks in both directions and leaves partial bytes at 1 and 4 bpp.
    for (int bpp : {1, 4, 8, 24}) {
        SCOPED_TRACE(bpp);
        // The bpp is used as the seed, so each depth gets a different picture.
        PxImage img = RandomImage(130, 67, bpp, static_cast<unsigned>(bpp));
        AddRandomPlanes(img, 7);
        const PxImage original(img);
        ASSERT_TRUE(img.RotateRight());
        ASSERT_TRUE(img.RotateLeft());
        ExpectSamePicture(img, original);
        for (int turn = 0; turn < 4; ++turn) ASSERT_TRUE(img.RotateLeft());
        ExpectSamePicture(img, original);
        ASSERT_TRUE(img.MirrorLeftRight(true, true));
        // Mirroring packed rows moves pixels across byte edges, so the unused bits after the last
        // pixel must come out as zero.
        for (uint8_t bit : PaddingBits(img)) ASSERT_EQ(bit, 0);
        ASSERT_TRUE(img.MirrorLeftRight(true, true));
        ExpectSamePicture(img, original);
        ASSERT_TRUE(img.FlipTopBottom(true, true));
        ASSERT_TRUE(img.FlipTopBottom(true, true));
        ExpectSamePicture(img, original);
    }
}

TEST(PxImageTransforms, MirrorMovesEveryPackedPixelToItsPlace) {
    // Every width from 1 to 17 leaves each possible number of unused bits in the last byte and
    // each row padding; the same past 2000 pixels, where rows are long enough to be reversed many
    // bytes at a time from both ends, with odd and even byte counts and a remainder in the middle.
    std::vector<int> widths;
    // Widths 1 to 17 and 2001 to 2017, each tried at 1 and 4 bpp.
    for (int w = 1; w <= 17; ++w) widths.insert(widths.end(), {w, 2000 + w});
    for (int bpp : {1, 4}) {
        for (int w : widths) {
            SCOPED_TRACE(std::to_string(bpp) + " bpp, width " + std::to_string(w));
            PxImage source = RandomImage(w, 3, bpp, static_cast<unsigned>(w));
            PxImage mirrored(source);
            // Each pixel index must land at column w - 1 - x of the same row, with no padding bits
            // set.
            ASSERT_TRUE(mirrored.MirrorLeftRight(false, true));
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(mirrored.GetPixelIndex(w - 1 - x, y), source.GetPixelIndex(x, y))
                        << x << "," << y;
            for (uint8_t bit : PaddingBits(mirrored)) ASSERT_EQ(bit, 0);
        }
    }
}

TEST(PxImageTransforms, TurnsMovePixelsPlanesAndBoxByTheFormula) {
    for (int bpp : {1, 4, 8, 24}) {
        for (bool left : {true, false}) {
            SCOPED_TRACE(std::to_string(bpp) + (left ? " left" : " right"));
            // 71 is not a multiple of 8, so the last byte of each packed source row is partial.
            PxImage source = RandomImage(71, 130, bpp, 3);
            AddRandomPlanes(source, 9);
            PxImage turned;
            // The turned picture goes to a separate destination, so the source stays as it was for
            // the checks below.
            ASSERT_TRUE(left ? source.RotateLeft(&turned) : source.RotateRight(&turned));
            const int w = source.GetWidth(), h = source.GetHeight();
            ASSERT_EQ(turned.GetWidth(), h);
            ASSERT_EQ(turned.GetHeight(), w);
            for (int y = 0; y < w; ++y)
                for (int x = 0; x < h; ++x) {
                    // A left turn takes turned (x, y) from source (y, h - 1 - x), so turned (0, 0)
                    // comes from source (0, 129), its top-left. A right turn takes it from (w - 1
                    // - y, x), so turned (0, 0) comes from source (70, 0).
                    const int sx = left ? y : w - 1 - y, sy = left ? h - 1 - x : x;
                    ASSERT_EQ(turned.GetPixelColor(x, y, true), source.GetPixelColor(sx, sy, true));
                    ASSERT_EQ(turned.GetSelectionLevel(x, y), source.GetSelectionLevel(sx, sy));
                }
            const PxSelectionBox b = source.GetSelectionBox();
            // The box follows the same mapping. For a left turn, turned x = h - 1 - sy, so source
            // rows that stop before b.top become columns that start at h - b.top.
            const PxSelectionBox expected = left ? PxSelectionBox{h - b.top, b.right, h - b.bottom, b.left}
                                                 : PxSelectionBox{b.bottom, w - b.left, b.top, w - b.right};
            EXPECT_EQ(turned.GetSelectionBox(), expected);
            // The bits past the last pixel of each row stay as Create left them.
            for (uint8_t bit : PaddingBits(turned)) ASSERT_EQ(bit, 0);
        }
    }
}

TEST(PxImageTransforms, LargeImagesSplitOverWorkersGiveTheSameResult) {
    // Large enough for the work to be split into bands: each band must land where one pass would.
    PxImage source = RandomImage(1501, 899, 24, 21);
    // All three results come from the same source: one turned into a separate image, one mirrored
    // copy and one grey copy.
    PxImage turned, mirrored(source), grey(source);
    ASSERT_TRUE(source.RotateRight(&turned));
    ASSERT_TRUE(mirrored.MirrorLeftRight(false, true));
    ASSERT_TRUE(grey.ConvertToGray());
    const int w = source.GetWidth(), h = source.GetHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = source.GetPixelPointer24(x, y);
            // A right turn puts source (x, y) at (y, w - 1 - x). memcmp compares the three stored
            // colour bytes directly.
            ASSERT_EQ(std::memcmp(turned.GetPixelPointer24(y, w - 1 - x), p, 3), 0) << x << "," << y;
            ASSERT_EQ(std::memcmp(mirrored.GetPixelPointer24(w - 1 - x, y), p, 3), 0) << x << "," << y;
            // Each grey byte must equal PxImage::Luminance of the source's three stored bytes,
            // given in memory order.
            ASSERT_EQ(grey.GetRowPointer(y)[x], PxImage::Luminance(p[0], p[1], p[2]));
        }
}

TEST(PxImageTransforms, LargeBilevelTurnsSplitOverWorkersGiveTheSameResult) {
    // 1-bit pictures turn eight rows by eight columns at a time, in bands of their own per worker.
    PxImage source = RandomImage(3001, 1799, 1, 22);
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        PxImage turned;
        ASSERT_TRUE(left ? source.RotateLeft(&turned) : source.RotateRight(&turned));
        const int w = source.GetWidth(), h = source.GetHeight();
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < h; ++x)
                ASSERT_EQ(turned.GetPixelIndex(x, y),
                          source.GetPixelIndex(left ? y : w - 1 - y, left ? h - 1 - x : x))
                    << x << "," << y;
    }
}

TEST(PxImageTransforms, APartTurnsIntoItsPlaceAndLeavesTheRestAlone) {
    // Part of a source (its first columns, some of its rows) turned into a larger picture at a column
    // that is no multiple of 8 or 2, as a decoder turns bands of rows into place: packed pixels share
    // their bytes with the pixels around the part, which must keep their values. The larger part
    // holds whole blocks of 64 x 64 pixels, which 1-bit pixels turn eight bytes a row at a time.
    struct Geometry {
        // width columns of source rows y0 to y1 (y1 not included) are turned into target at
        // (column, row). In the target the part is y1 - y0 wide and width tall.
        int sourceWidth, sourceHeight, width, y0, y1, column, row, targetWidth, targetHeight;
    };
    // First case: a part 17 wide and 21 tall placed at (13, 7) in a 50 × 60 target. Second case: a
    // part 187 wide and 211 tall placed at (29, 5) in a 250 × 230 target.
    const Geometry geometries[] = {{37, 29, 21, 5, 22, 13, 7, 50, 60},
                                   {230, 200, 211, 3, 190, 29, 5, 250, 230}};
    for (const Geometry& g : geometries) {
        for (int bpp : {1, 4, 8, 24}) {
            for (bool left : {true, false}) {
                SCOPED_TRACE(std::to_string(g.sourceWidth) + " wide, " + std::to_string(bpp) +
                             (left ? " left" : " right"));
                PxImage source = RandomImage(g.sourceWidth, g.sourceHeight, bpp, 5);
                PxImage target = RandomImage(g.targetWidth, g.targetHeight, bpp, 6);
                AddRandomPlanes(source, 10);
                AddRandomPlanes(target, 11);
                // The copy taken before the call is what every pixel outside the part must still
                // match, alpha included.
                const PxImage before(target);
                pxwalk::TurnPartInto(source, g.width, g.y0, g.y1, target, g.column, g.row, left);
                const int h = g.y1 - g.y0;
                for (int y = 0; y < target.GetHeight(); ++y)
                    for (int x = 0; x < target.GetWidth(); ++x) {
                        const int px = x - g.column, py = y - g.row;
                        const bool inside = px >= 0 && px < h && py >= 0 && py < g.width;
                        // Same mapping as a whole turn, with source rows offset by y0. For a left
                        // turn, part (0, 0) comes from source (0, y1 - 1).
                        const int sx = left ? py : g.width - 1 - py, sy = g.y0 + (left ? h - 1 - px : px);
                        // Passing true checks alpha too, so the part's alpha is carried into the
                        // target while the target's own alpha around the part stays.
                        ASSERT_EQ(target.GetPixelColor(x, y, true), inside
                                                                        ? source.GetPixelColor(sx, sy, true)
                                                                        : before.GetPixelColor(x, y, true))
                            << x << "," << y;
                    }
            }
        }
    }
}

TEST(PxImageTransforms, MirrorWithoutSelectionKeepsTheMask) {
    PxImage img = RandomImage(6, 4, 24, 5);
    ASSERT_TRUE(img.CreateAlpha());
    img.SetAlpha(0, 2, 17);
    // The selection covers column 0 only, rows 0 to 3, so it is not symmetric left to right.
    ASSERT_TRUE(img.AddSelectionRect(0, 0, 1, 3, 255));
    const RGBQUAD left = img.GetPixelColor(0, 2, false);
    ASSERT_TRUE(img.MirrorLeftRight(false, true));
    // With the first argument false, alpha and colour move to the mirrored column. Alpha 17 moves
    // from (0, 2) to (5, 2), and (5, 2)'s old alpha, 255, lands at (0, 2).
    EXPECT_EQ(img.GetAlpha(5, 2), 17);
    EXPECT_EQ(img.GetAlpha(0, 2), 255);
    EXPECT_EQ(img.GetPixelColor(5, 2, false), left);
    // The mask and box are not moved: column 0 stays selected and column 5 stays unselected.
    EXPECT_EQ(img.GetSelectionLevel(0, 2), 255);
    EXPECT_EQ(img.GetSelectionLevel(5, 2), 0);
    EXPECT_EQ(img.GetSelectionBox(), (PxSelectionBox{0, 4, 2, 0}));
}

TEST(PxImageTransforms, DecreaseToTheStandardPaletteAndRefusedTargets) {
    PxImage img = RandomImage(9, 5, 24, 11);
    // Set to the exact colour of a standard entry, this pixel must map to that entry's index.
    img.SetPixelColor(0, 0, RGBQUAD{192, 220, 192, 0});  // standard entry 8, (red 192, green 220, blue 192)
    ASSERT_TRUE(img.DecreaseBpp(8, false, nullptr, 0));
    EXPECT_EQ(img.GetBpp(), 8);
    EXPECT_EQ(img.GetPixelIndex(0, 0), 8);
    // The fixed entry 9 of the standard palette must also be in place after the decrease.
    EXPECT_EQ(img.GetPaletteQuad(9), QuadToValue(RGBQUAD{240, 202, 166, 0}));

    PxImage palette = RandomImage(4, 4, 8, 1);
    const PxImage before(palette);
    // A target above the current depth is refused with an error text, and the picture is left as
    // it was.
    EXPECT_FALSE(palette.DecreaseBpp(24, false, nullptr, 0));
    EXPECT_STREQ(palette.GetLastErrorText(), "DecreaseBpp: target BPP greater than source BPP");
    ExpectSamePicture(palette, before);

    // A target of 24 bits has no palette to fill: refused instead of writing one into the pixels.
    PxImage colour = RandomImage(4, 4, 24, 2);
    const RGBQUAD entries[4] = {};
    EXPECT_FALSE(colour.DecreaseBpp(24, false, entries, 4));
    EXPECT_STREQ(colour.GetLastErrorText(), "DecreaseBpp: target BPP must be 1, 4 or 8");
    EXPECT_EQ(colour.GetBpp(), 24);
}

TEST(PxImageTransforms, DecreaseReadsNoMoreColoursThanThePaletteHolds) {
    // 300 colours asked for a 16-entry palette: only 16 are read (the sanitizer sees any more).
    std::vector<RGBQUAD> entries(16, RGBQUAD{0, 0, 0, 0});
    // Only entry 15 is white, so a near-white pixel must choose it.
    entries[15] = RGBQUAD{255, 255, 255, 0};
    PxImage img(3, 1, 24, PXIMAGE_FORMAT_BMP);
    img.SetPixelColor(1, 0, RGBQUAD{250, 250, 250, 0});
    ASSERT_TRUE(img.DecreaseBpp(4, false, entries.data(), 300));
    EXPECT_EQ(img.GetPixelIndex(1, 0), 15);
    EXPECT_EQ(img.GetPixelIndex(0, 0), 0);
    // The count of important colours is capped at the 16 entries of a 4-bit palette, not the 300
    // asked for.
    EXPECT_EQ(img.GetImportantColors(), 16u);
}

TEST(PxImageTransforms, ErrorDiffusionWorkedByHand) {
    // Flat grey 100 on black and white. (0,0): black, error 100 gives (1,0) +43, (0,1) +25, (1,1) +6.
    // (1,0) = 143: white, error -112 gives (0,1) -14, (1,1) -28. (0,1) = 111: black, error 111 gives
    // (1,1) +48, so (1,1) = 126: black.
    PxImage img(2, 2, 24, PXIMAGE_FORMAT_BMP);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) img.SetPixelColor(x, y, RGBQUAD{100, 100, 100, 0});
    // A copy reduced without diffusion shows that the white at (1, 0) comes only from the spread
    // error.
    PxImage plain(img);
    ASSERT_TRUE(img.DecreaseBpp(1, true, nullptr, 0));
    EXPECT_EQ(img.GetPixelIndex(0, 0), 0);
    EXPECT_EQ(img.GetPixelIndex(1, 0), 1);
    EXPECT_EQ(img.GetPixelIndex(0, 1), 0);
    EXPECT_EQ(img.GetPixelIndex(1, 1), 0);
    ASSERT_TRUE(plain.DecreaseBpp(1, false, nullptr, 0));
    // Without diffusion, flat grey 100 becomes black at (1, 0).
    EXPECT_EQ(plain.GetPixelIndex(1, 0), 0);
}

TEST(PxImageTransforms, ErrorDiffusionLeavesABorrowedImageAlone) {
    PxImage lender = RandomImage(20, 10, 24, 4);
    const PxImage before(lender);
    PxImage borrower;
    // After BorrowFrom, borrower works on the lender's pixels. A diffusing decrease of it must
    // fail and leave the lender as it was.
    borrower.BorrowFrom(&lender);
    EXPECT_FALSE(borrower.DecreaseBpp(4, true, nullptr, 0));
    ExpectSamePicture(lender, before);
}

TEST(PxImageTransforms, StopRequestLeavesTheImageUnchanged) {
    PxImage img = RandomImage(8, 8, 24, 6);
    const PxImage before(img);
    // The stop request is set before the call, so both the decrease and the raise must fail and
    // leave the picture as it was.
    img.SetStopRequest(1);
    EXPECT_FALSE(img.DecreaseBpp(8, true, nullptr, 0));
    ExpectSamePicture(img, before);
    PxImage packed = RandomImage(8, 8, 4, 6);
    packed.SetStopRequest(1);
    EXPECT_FALSE(packed.RaiseBpp(8));
    EXPECT_EQ(packed.GetBpp(), 4);
}

TEST(PxImageTransforms, RaiseTargets) {
    struct Case {
        int from;
        uint32_t target;
        bool result;
        int depthAfter;
    };
    // Lower targets, 1 to 1, and 16 are refused and the depth stays the same. 4 to 4 and 24 to 24
    // succeed without change.
    const Case cases[] = {{1, 1, false, 1},  {24, 8, false, 24}, {8, 4, false, 8},
                          {4, 4, true, 4},   {1, 4, true, 4},    {4, 8, true, 8},
                          {1, 24, true, 24}, {24, 24, true, 24}, {8, 16, false, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.target));
        PxImage img = RandomImage(13, 3, c.from, 8);
        const PxImage before(img);
        EXPECT_EQ(img.RaiseBpp(c.target), c.result);
        EXPECT_EQ(img.GetBpp(), c.depthAfter);
        // Whether the call succeeds or not, every pixel must keep the colour it had before.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(img.GetPixelColor(x, y, false), before.GetPixelColor(x, y, false));
    }
}

TEST(PxImageTransforms, RaiseToTrueColourCarriesPaletteAlphaAndTheTransparentColour) {
    PxImage img(3, 1, 8, PXIMAGE_FORMAT_PNG);
    // The arguments are red, green, blue, then alpha: the pixel comes out as RGBQUAD{30, 20, 10,
    // 128}, with alpha 128 in rgbReserved.
    img.SetPaletteEntry(1, 10, 20, 30, 128);
    img.SetPaletteEntry(2, 40, 50, 60, 255);
    img.SetPixelIndex(1, 0, 1);
    img.SetPixelIndex(2, 0, 2);
    img.SetTransparentIndex(2);
    ASSERT_TRUE(img.RaiseBpp(24));
    ASSERT_TRUE(img.HasAlpha());
    EXPECT_EQ(img.GetPixelColor(1, 0, true), (RGBQUAD{30, 20, 10, 128}));
    // Pixel (0, 0) uses entry 0, which was never set, and comes out with alpha 0.
    EXPECT_EQ(img.GetAlpha(0, 0), 0);
    // The transparent index is replaced by its entry's colour, entry 2, with rgbReserved 0.
    EXPECT_EQ(img.GetTransparentColor(), (RGBQUAD{60, 50, 40, 0}));
}

TEST(PxImageTransforms, CropClampsSwapsAndCountsRowsFromTheTop) {
    PxImage img = RandomImage(100, 100, 24, 12);
    img.SetPixelColor(0, 99, RGBQUAD{1, 2, 3, 0});  // the top-left pixel
    PxImage copy(img);
    // Equal left and right give an empty width, so the crop is refused and the copy keeps its
    // 100-pixel width.
    EXPECT_FALSE(copy.CropRect(10, 10, 10, 50));
    EXPECT_EQ(copy.GetWidth(), 100);

    PxImage reversed, ordered;
    // Corners given in reverse order are swapped, so both calls cut the same 40 × 30 piece.
    ASSERT_TRUE(img.CropRect(50, 40, 10, 10, &reversed));
    ASSERT_TRUE(img.CropRect(10, 10, 50, 40, &ordered));
    ExpectSamePicture(reversed, ordered);
    EXPECT_EQ(ordered.GetWidth(), 40);
    EXPECT_EQ(ordered.GetHeight(), 30);
    // Rows count from the top: the piece's bottom row is the source's row 100 - 40.
    EXPECT_EQ(ordered.GetPixelColor(0, 0, false), img.GetPixelColor(10, 60, false));

    // Corners outside the image are clamped to 0, giving a 20 × 20 piece from the top-left. The
    // marked pixel (0, 99) becomes the piece's top-left, (0, 19).
    ASSERT_TRUE(img.CropRect(-5, -5, 20, 20));
    EXPECT_EQ(img.GetWidth(), 20);
    EXPECT_EQ(img.GetHeight(), 20);
    EXPECT_EQ(img.GetPixelColor(0, 19, false), (RGBQUAD{1, 2, 3, 0}));
}

TEST(PxImageTransforms, CropKeepsPaletteAlphaAndDropsTheSelection) {
    for (int bpp : {1, 4, 8, 24}) {
        SCOPED_TRACE(bpp);
        PxImage img = RandomImage(70, 9, bpp, 13);
        AddRandomPlanes(img, 2);
        // Palette depths set index 1 as transparent, and 24-bit images set -1. The piece must
        // carry whichever value was set.
        img.SetTransparentIndex(bpp == 24 ? -1 : 1);
        PxImage piece;
        // A 65 × 5 piece. Rows 2 to 7 from the top of a 9-row image are bottom-up rows 2 to 6, so
        // piece (x, y) is source (x + 3, y + 2).
        ASSERT_TRUE(img.CropRect(3, 2, 68, 7, &piece));
        EXPECT_FALSE(piece.HasSelection());
        ASSERT_TRUE(piece.HasAlpha());
        EXPECT_EQ(piece.GetTransparentIndex(), img.GetTransparentIndex());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 65; ++x)
                ASSERT_EQ(piece.GetPixelColor(x, y, true), img.GetPixelColor(x + 3, y + 2, true));
        // 65 pixels at 1 or 4 bpp end inside a byte, so the piece must have no stray bits past its
        // last pixel.
        for (uint8_t bit : PaddingBits(piece)) ASSERT_EQ(bit, 0);
    }
}

TEST(PxImageTransforms, InvertColours) {
    PxImage colour = RandomImage(5, 3, 24, 14);
    const RGBQUAD c = colour.GetPixelColor(1, 1, false);
    // The transparent colour is inverted along with the pixels: {0, 10, 255} becomes {255, 245,
    // 0}.
    colour.SetTransparentColor(RGBQUAD{0, 10, 255, 0});
    ASSERT_TRUE(colour.InvertColors());
    EXPECT_EQ(colour.GetPixelColor(1, 1, false),
              (RGBQUAD{uint8_t(255 - c.rgbBlue), uint8_t(255 - c.rgbGreen), uint8_t(255 - c.rgbRed), 0}));
    EXPECT_EQ(colour.GetTransparentColor(), (RGBQUAD{255, 245, 0, 0}));

    PxImage grey(4, 2, 8, PXIMAGE_FORMAT_BMP);
    grey.SetGrayRamp();
    grey.SetPixelIndex(0, 0, 10);
    grey.SetPixelIndex(3, 1, 10);
    // Only pixel (0, 0) is selected. At 8 bits on a grey ramp, the selected index 10 becomes 245,
    // and the unselected (3, 1) keeps 10.
    ASSERT_TRUE(grey.AddSelectionRect(0, 0, 1, 0, 255));
    ASSERT_TRUE(grey.InvertColors());
    EXPECT_EQ(grey.GetPixelIndex(0, 0), 245);
    EXPECT_EQ(grey.GetPixelIndex(3, 1), 10);

    PxImage palette(2, 1, 4, PXIMAGE_FORMAT_BMP);
    palette.SetStandardPalette();
    palette.SetPixelIndex(1, 0, 9);  // red
    // At 4 bits the pixel keeps index 9 and its palette entry is inverted instead. Every pixel
    // that uses that entry changes with it.
    ASSERT_TRUE(palette.InvertColors());
    EXPECT_EQ(palette.GetPixelIndex(1, 0), 9);
    EXPECT_EQ(palette.GetPixelColor(1, 0, false), (RGBQUAD{255, 255, 0, 0}));
}

TEST(PxImageTransforms, ABorrowingImageCannotTakeAResult) {
    PxImage lender = RandomImage(5, 3, 24, 15);
    const PxImage before(lender);
    PxImage borrower;
    borrower.BorrowFrom(&lender);
    // Turning or mirroring in place would have to replace the borrowed pixels, so both calls fail
    // and the lender is left as it was.
    EXPECT_FALSE(borrower.RotateLeft());
    EXPECT_FALSE(borrower.MirrorLeftRight(false, true));
    ExpectSamePicture(lender, before);
    PxImage out;
    // A 5 × 3 image turned into its own destination is 3 wide.
    ASSERT_TRUE(borrower.RotateRight(&out));  // a destination of its own is fine
    EXPECT_EQ(out.GetWidth(), 3);
}

// ---- ImageMagick on the same picture (exact: these operations leave no room for rounding) ----

TEST(PxImageTransforms, MatchImageMagick) {
    struct Case {
        const char* file;
        std::function<bool(PxImage&)> operation;
    };
    // Each operation runs on a new rose. The result must match the expected file byte for byte,
    // top row first.
    const Case cases[] = {
        {"rose_rotate_right.rgb", [](PxImage& i) { return i.RotateRight(); }},
        {"rose_rotate_left.rgb", [](PxImage& i) { return i.RotateLeft(); }},
        {"rose_mirror.rgb", [](PxImage& i) { return i.MirrorLeftRight(false, true); }},
        {"rose_flip.rgb", [](PxImage& i) { return i.FlipTopBottom(false, true); }},
        {"rose_negate.rgb", [](PxImage& i) { return i.InvertColors(); }},
        {"rose_crop_5_7_25_16.rgb", [](PxImage& i) { return i.CropRect(5, 7, 25, 16); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PxImage img = Rose();
        ASSERT_TRUE(c.operation(img));
        EXPECT_EQ(ToRawRgb(img), ReadBytes(ProcessingFile(c.file)));
    }
}

TEST(PxImageTransforms, GreyMatchesImageMagickWithTheSameWeights) {
    PxImage img = Rose();
    ASSERT_TRUE(img.ConvertToGray());
    std::vector<uint8_t> grey;
    // Grey indices are read top row first to match the order of the file.
    for (int y = kRoseHeight - 1; y >= 0; --y)
        for (int x = 0; x < kRoseWidth; ++x) grey.push_back(img.GetPixelIndex(x, y));
    EXPECT_EQ(grey, ReadBytes(ProcessingFile("rose_grey.gray")));
}

TEST(PxImageTransforms, ProgressEndsWhereTheLastRowOrColumnLeavesIt) {
    PxImage img = RandomImage(30, 20, 24, 23);
    ASSERT_TRUE(img.RotateRight());  // the result is 20 columns wide
    // The turned image is 20 columns wide. Progress stops at the last column, 19 × 100 / 20 = 95,
    // not at 100.
    EXPECT_EQ(img.Props.Progress, 19 * 100 / 20);
    ASSERT_TRUE(img.DecreaseBpp(8, true));  // 30 rows
    // The 30-row decrease ends at 29 × 100 / 30 = 96.
    EXPECT_EQ(img.Props.Progress, 29 * 100 / 30);
    ASSERT_TRUE(img.CropRect(0, 0, 5, 7));
    // The 7-row crop ends at 6 × 100 / 7 = 85.
    EXPECT_EQ(img.Props.Progress, 6 * 100 / 7);
}

TEST(PxImageTransforms, DecreaseMovesTheTransparentIndexToItsColoursNewEntry) {
    // Index 200 means nothing in a 16-entry palette: it follows its colour to the nearest entry.
    PxImage img(4, 1, 8, PXIMAGE_FORMAT_GIF);
    img.SetPaletteEntry(200, 250, 5, 5);  // nearly red: entry 9 of the 16 standard colours
    img.SetPixelIndex(2, 0, 200);
    img.SetTransparentIndex(200);
    ASSERT_TRUE(img.DecreaseBpp(4, false));
    EXPECT_EQ(img.GetPixelIndex(2, 0), 9);
    // The transparent index is not kept as 200. It is set to 9, the entry its colour now maps to,
    // the same index as the pixel that used it.
    EXPECT_EQ(img.GetTransparentIndex(), 9);
}
