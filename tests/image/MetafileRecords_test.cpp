// The metafile player record by record: each fixture of tests/data/image/wmf/make-wmf.py is a
// 40 x 40 picture (one logical unit a pixel) holding one record after a green brush and a black
// pen three units wide; the pixels below are worked out by hand from the coordinates the script
// writes (see the comments there).
#include "MetafilePixels.h"

using imagetest::DataPath;
using imagetest::ReadBytes;
using namespace metafiletest;

namespace {

class MetafileRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(MetafileRecords, DrawTheirPublishedMeaning) { ExpectPixel(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    SixteenBitShapes, MetafileRecords,
    ::testing::Values(
        // Bézier (5,35) (5,5) (35,5) (35,35): halfway at (20,12.5), nothing on row 5 between the ends.
        RecordCase{"polybezier16.emf", 20, 12, kBlack}, RecordCase{"polybezier16.emf", 20, 5, kMagenta},
        RecordCase{"polybezierto16.emf", 20, 13, kBlack}, RecordCase{"polybezierto16.emf", 20, 5, kMagenta},
        // Filled triangle without outline.
        RecordCase{"polygon16.emf", 5, 5, kGreen}, RecordCase{"polygon16.emf", 30, 30, kMagenta},
        // Open L: lines, never a fill.
        RecordCase{"polyline16.emf", 20, 5, kBlack}, RecordCase{"polyline16.emf", 35, 20, kBlack},
        RecordCase{"polyline16.emf", 25, 15, kMagenta},
        // From the current position (5,5).
        RecordCase{"polylineto16.emf", 20, 5, kBlack}, RecordCase{"polylineto16.emf", 35, 20, kBlack},
        RecordCase{"polylineto16.emf", 25, 15, kMagenta},
        // Two separate lines.
        RecordCase{"polypolyline16.emf", 20, 5, kBlack}, RecordCase{"polypolyline16.emf", 20, 35, kBlack},
        RecordCase{"polypolyline16.emf", 5, 20, kMagenta},
        // Two filled squares.
        RecordCase{"polypolygon16.emf", 10, 10, kGreen}, RecordCase{"polypolygon16.emf", 30, 30, kGreen},
        RecordCase{"polypolygon16.emf", 20, 20, kMagenta},
        // Move, line, line and close: the closing diagonal.
        RecordCase{"polydraw16.emf", 5, 20, kBlack}, RecordCase{"polydraw16.emf", 20, 5, kBlack},
        RecordCase{"polydraw16.emf", 20, 20, kBlack}, RecordCase{"polydraw16.emf", 30, 30, kMagenta}));

INSTANTIATE_TEST_SUITE_P(
    EnhancedRecords, MetafileRecords,
    ::testing::Values(
        // The closed triangle path (5,5) (35,5) (35,35).
        RecordCase{"path-fill.emf", 30, 10, kGreen}, RecordCase{"path-fill.emf", 10, 30, kMagenta},
        RecordCase{"path-fill.emf", 20, 5, kGreen},  // filled without the pen
        RecordCase{"path-stroke.emf", 20, 20, kBlack}, RecordCase{"path-stroke.emf", 30, 10, kMagenta},
        RecordCase{"path-strokefill.emf", 30, 10, kGreen}, RecordCase{"path-strokefill.emf", 20, 20, kBlack},
        RecordCase{"path-clip.emf", 30, 10, kRed}, RecordCase{"path-clip.emf", 10, 30, kMagenta},
        RecordCase{"setpixelv.emf", 7, 9, kRed}, RecordCase{"setpixelv.emf", 8, 9, kMagenta},
        RecordCase{"setpixelv.emf", 7, 8, kMagenta}, RecordCase{"excludecliprect.emf", 20, 20, kMagenta},
        RecordCase{"excludecliprect.emf", 5, 5, kRed}, RecordCase{"excludecliprect.emf", 30, 30, kRed},
        // Regions (0,0)-(10,10) and (20,20)-(30,30).
        RecordCase{"fillrgn.emf", 5, 5, kBlue}, RecordCase{"fillrgn.emf", 25, 25, kBlue},
        RecordCase{"fillrgn.emf", 15, 15, kMagenta}, RecordCase{"fillrgn.emf", 10, 10, kMagenta},
        RecordCase{"paintrgn.emf", 9, 9, kGreen}, RecordCase{"paintrgn.emf", 15, 5, kMagenta},
        RecordCase{"framergn.emf", 1, 5, kBlue}, RecordCase{"framergn.emf", 5, 5, kMagenta},
        RecordCase{"framergn.emf", 28, 25, kBlue}, RecordCase{"framergn-far.emf", 20, 10, kBlue},
        RecordCase{"framergn-far.emf", 20, 29, kBlue}, RecordCase{"framergn-far.emf", 20, 20, kMagenta},
        RecordCase{"paintrgn-far.emf", 20, 20, kGreen}, RecordCase{"paintrgn-far.emf", 20, 5, kMagenta},
        RecordCase{"extselectcliprgn.emf", 10, 10, kRed}, RecordCase{"clip-or.emf", 5, 5, kRed},
        RecordCase{"clip-or.emf", 35, 5, kRed}, RecordCase{"clip-or.emf", 20, 5, kMagenta},
        RecordCase{"extselectcliprgn.emf", 30, 10, kMagenta},
        // White at 128 of 255 over magenta: green becomes 255 x 128 / 255.
        RecordCase{"alphablend.emf", 20, 20, 0xFF80FF, 2}, RecordCase{"alphablend.emf", 5, 5, kMagenta},
        // Blended at a constant alpha of 128 under the mirrored layout, and inside a clip.
        RecordCase{"alphablend-mirrored.emf", 25, 20, 0x7F00FF, 2},
        RecordCase{"alphablend-mirrored.emf", 35, 20, 0xFF007F, 2},
        RecordCase{"alphablend-mirrored.emf", 10, 20, kMagenta},
        RecordCase{"alphablend-clipped.emf", 10, 20, 0xFF007F, 2},
        RecordCase{"alphablend-clipped.emf", 25, 20, 0x7F00FF, 2},
        RecordCase{"alphablend-clipped.emf", 35, 20, kMagenta},
        // Blue at half cover by the bitmap's own alpha.
        RecordCase{"alphablend-perpixel.emf", 20, 20, 0x7F00FF, 2},
        RecordCase{"alphablend-perpixel.emf", 5, 5, kMagenta},
        // Black to red across 40 columns: half way at column 20; the triangle's corners at its
        // centroid in equal parts.
        RecordCase{"gradientfill-rect.emf", 20, 20, 0x800000, 8},
        RecordCase{"gradientfill-rect.emf", 0, 5, 0, 8},
        RecordCase{"gradientfill-triangle.emf", 20, 26, 0x555555, 12},
        RecordCase{"gradientfill-triangle.emf", 2, 2, kMagenta},
        // 0.1 mm units upwards from the viewport origin (0,40).
        RecordCase{"mapmode-lometric.emf", 10, 30, kGreen},
        RecordCase{"mapmode-lometric.emf", 10, 10, kMagenta},
        RecordCase{"mapmode-lometric.emf", 30, 30, kMagenta},
        RecordCase{"mapmode-isotropic.emf", 18, 18, kGreen},
        RecordCase{"mapmode-isotropic.emf", 22, 22, kMagenta},
        RecordCase{"mapmode-isotropic.emf", 18, 30, kMagenta}));

INSTANTIATE_TEST_SUITE_P(
    WindowsRecords, MetafileRecords,
    ::testing::Values(
        RecordCase{"setpixel.wmf", 7, 9, kRed}, RecordCase{"setpixel.wmf", 9, 7, kMagenta},
        RecordCase{"patblt.wmf", 15, 15, kGreen}, RecordCase{"patblt.wmf", 15, 25, kMagenta},
        RecordCase{"patblt.wmf", 5, 15, kMagenta}, RecordCase{"excludecliprect.wmf", 20, 20, kMagenta},
        RecordCase{"excludecliprect.wmf", 5, 5, kGreen}, RecordCase{"fillregion.wmf", 5, 5, kBlue},
        RecordCase{"fillregion.wmf", 25, 25, kBlue}, RecordCase{"fillregion.wmf", 15, 15, kMagenta},
        RecordCase{"paintregion.wmf", 5, 5, kGreen}, RecordCase{"paintregion.wmf", 15, 15, kMagenta},
        RecordCase{"frameregion.wmf", 1, 5, kBlue}, RecordCase{"frameregion.wmf", 5, 5, kMagenta},
        RecordCase{"invertregion.wmf", 5, 5, kGreen}, RecordCase{"invertregion.wmf", 15, 15, kMagenta},
        RecordCase{"selectclipregion.wmf", 25, 25, kGreen},
        RecordCase{"selectclipregion.wmf", 15, 15, kMagenta},
        RecordCase{"mapmode-lometric.wmf", 10, 30, kGreen},
        RecordCase{"mapmode-lometric.wmf", 10, 10, kMagenta},
        RecordCase{"mapmode-lometric.wmf", 30, 30, kMagenta},
        RecordCase{"window-viewport.wmf", 18, 18, kGreen},
        RecordCase{"window-viewport.wmf", 22, 22, kMagenta},
        RecordCase{"window-offset-scale.wmf", 22, 22, kGreen},
        RecordCase{"window-offset-scale.wmf", 26, 26, kMagenta}, RecordCase{"bitblt-old.wmf", 10, 4, kBlack},
        RecordCase{"bitblt-old.wmf", 10, 5, kWhite}, RecordCase{"bitblt-old.wmf", 10, 6, kMagenta},
        RecordCase{"stretchblt-old.wmf", 20, 10, kBlack}, RecordCase{"stretchblt-old.wmf", 20, 30, kWhite},
        RecordCase{"dibstretchblt-rle8.wmf", 20, 10, kBlue},
        RecordCase{"dibstretchblt-rle8.wmf", 20, 30, kRed},
        // The lowest free slot after a delete takes the next object.
        RecordCase{"object-slots.wmf", 20, 20, kRed}));

// A drawing record whose size claims more bytes than are left is not drawn, though its own
// parameters are all there; the records before it are.
INSTANTIATE_TEST_SUITE_P(RecordPastTheEnd, MetafileRecords,
                         ::testing::Values(RecordCase{"record-past-end.wmf", 10, 10, kRed},
                                           RecordCase{"record-past-end.wmf", 30, 30, kMagenta},
                                           RecordCase{"record-past-end.emf", 10, 10, kRed},
                                           RecordCase{"record-past-end.emf", 30, 30, kMagenta}));

// ---- against an independent writer and renderer ----

// The ink of a pixel: 'r' red, 'b' blue or '.' none, from the colour and (for the peer) its cover.
char Ink(uint32_t rgb, int alpha = 255) {
    if (alpha < 100) return '.';
    const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    if (r > 150 && g < 100 && b < 100) return 'r';
    if (b > 150 && r < 100 && g < 100) return 'b';
    return '.';
}

bool PeerInkNear(const imagetest::Rgba& peer, int x, int y, char ink) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= peer.width || py >= peer.height) continue;
            const uint8_t* p = peer.At(px, py);
            // A line on a pixel edge covers two rows by half: any cover counts near our ink.
            if (Ink(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2], p[3] > 0 ? 255 : 0) == ink)
                return true;
        }
    return false;
}

bool OurInkNear(const PxImage& img, int x, int y, char ink) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < img.GetWidth() && py < img.GetHeight() &&
                Ink(Rgb(img, px, py)) == ink)
                return true;
        }
    return false;
}

class IndependentWriter : public ::testing::TestWithParam<const char*> {};

// Files of one record written by libuemf and drawn by emf2svg and rsvg-convert
// (tests/data/image/wmf/uemf/make-uemf.sh): every pixel one of them inks red or blue, the other
// inks the same within one pixel, and nothing else is inked.
TEST_P(IndependentWriter, DrawsWhatAnIndependentRendererDraws) {
    const std::string stem = DataPath(std::string("wmf/uemf/") + GetParam());
    std::vector<uint8_t> bytes = ReadBytes(stem + ".emf");
    PxMemFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
    PxImageWMF img;
    ASSERT_TRUE(img.Decode(&file)) << img.GetLastErrorText();
    imagetest::Installed("/usr/bin/convert");
    const imagetest::Rgba peer = imagetest::Magick(stem + ".png");
    ASSERT_EQ(img.GetWidth(), peer.width);
    ASSERT_EQ(img.GetHeight(), peer.height);
    int inked = 0, differing = 0;
    for (int y = 0; y < peer.height; ++y)
        for (int x = 0; x < peer.width; ++x) {
            const uint8_t* p = peer.At(x, y);
            const char theirs = Ink(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2], p[3]);
            const char ours = Ink(Rgb(img, x, y));
            inked += ours != '.';
            const bool agree = (theirs == '.' || OurInkNear(img, x, y, theirs)) &&
                               (ours == '.' || PeerInkNear(peer, x, y, ours));
            if (!agree && ++differing <= 5) ADD_FAILURE() << "differs at " << x << "," << y;
        }
    EXPECT_GT(inked, 40);
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Uemf, IndependentWriter,
                         ::testing::Values("rectangle", "ellipse", "polygon", "polygon16", "polyline16",
                                           "polylineto16", "polybezier16", "polybezierto16", "polypolyline16",
                                           "polypolygon16", "path-fill", "path-stroke", "path-strokefill"));

}  // namespace
