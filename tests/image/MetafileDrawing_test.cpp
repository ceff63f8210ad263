// The drawing records: pies, arcs and their direction, the edges shapes and lines leave out, pens,
// widened and flattened paths, flood fills, and the states and layout they are drawn in. Each
// fixture of tests/data/image/wmf/make-drawing.py is a 40 x 40 picture, one logical unit a pixel;
// the pixels below are worked out by hand there, beside each file.
#include <set>

#include "MetafilePixels.h"
#include "platform/MetafileCanvas.h"

using namespace metafiletest;

namespace {

class MetafileDrawing : public ::testing::TestWithParam<RecordCase> {};

TEST_P(MetafileDrawing, DrawsWhatTheRecordsMean) { ExpectPixel(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    PiesAndArcs, MetafileDrawing,
    ::testing::Values(
        // A wedge through the centre: filled on the centre's side of its chord, radii drawn.
        RecordCase{"pie.emf", 23, 14, kGreen}, RecordCase{"pie.emf", 27, 20, kBlack},
        RecordCase{"pie.emf", 20, 12, kBlack}, RecordCase{"pie.emf", 12, 28, kMagenta},
        RecordCase{"pie.wmf", 23, 14, kGreen}, RecordCase{"pie.wmf", 12, 28, kMagenta},
        RecordCase{"pie.wmf", 30, 25, kMagenta},
        // Clockwise: the other three quarters; restored, counter-clockwise again.
        RecordCase{"pie-clockwise.emf", 12, 28, kGreen}, RecordCase{"pie-clockwise.emf", 28, 28, kGreen},
        RecordCase{"pie-clockwise.emf", 28, 12, kMagenta},
        RecordCase{"pie-direction-restored.emf", 23, 14, kGreen},
        RecordCase{"pie-direction-restored.emf", 12, 28, kMagenta},
        RecordCase{"chord-clockwise.emf", 12, 28, kGreen},
        RecordCase{"chord-clockwise.emf", 30, 10, kMagenta},
        // Rays that coincide sweep the whole ellipse, clockwise too.
        RecordCase{"pie-clockwise-whole.emf", 12, 28, kGreen},
        RecordCase{"pie-clockwise-whole.emf", 28, 12, kGreen},
        RecordCase{"pie-clockwise-whole.emf", 12, 12, kGreen},
        // A line to the arc, the arc, and the position at its end.
        RecordCase{"arcto.emf", 20, 29, kBlack}, RecordCase{"arcto.emf", 31, 9, kBlack},
        RecordCase{"arcto.emf", 10, 5, kBlack}, RecordCase{"arcto.emf", 12, 28, kMagenta},
        RecordCase{"arcto-path.emf", 26, 14, kGreen}, RecordCase{"arcto-path.emf", 28, 28, kMagenta},
        RecordCase{"arcto-path.emf", 12, 28, kMagenta}, RecordCase{"anglearc.emf", 25, 20, kBlack},
        RecordCase{"anglearc.emf", 20, 10, kBlack}, RecordCase{"anglearc.emf", 20, 30, kMagenta},
        RecordCase{"anglearc.emf", 10, 30, kBlack}, RecordCase{"anglearc-negative.emf", 20, 30, kBlack},
        RecordCase{"anglearc-negative.emf", 20, 10, kMagenta}));

INSTANTIATE_TEST_SUITE_P(
    WidePens, MetafileDrawing,
    ::testing::Values(
        // An inside-frame pen lies wholly inside the box; a solid one is centred on its edge.
        RecordCase{"insideframe-rectangle.emf", 4, 20, kMagenta},
        RecordCase{"insideframe-rectangle.emf", 6, 20, kBlack},
        RecordCase{"insideframe-rectangle.emf", 20, 20, kGreen},
        RecordCase{"insideframe-ellipse.emf", 20, 4, kMagenta},
        RecordCase{"insideframe-ellipse.emf", 20, 6, kBlack},
        RecordCase{"insideframe-ellipse.emf", 20, 20, kGreen},
        RecordCase{"insideframe-roundrect.emf", 20, 4, kMagenta},
        RecordCase{"insideframe-roundrect.emf", 20, 6, kBlack},
        RecordCase{"insideframe-chord.emf", 20, 4, kMagenta},
        RecordCase{"insideframe-chord.emf", 20, 6, kBlack},
        RecordCase{"centred-rectangle.emf", 4, 20, kBlack},
        // End caps: round by default, square and flat when the pen asks.
        RecordCase{"cap-round.emf", 33, 20, kBlack}, RecordCase{"cap-round.emf", 34, 24, kMagenta},
        RecordCase{"cap-square.emf", 34, 24, kBlack}, RecordCase{"cap-flat.emf", 33, 20, kMagenta},
        RecordCase{"cap-flat.emf", 29, 20, kBlack},
        // Joins: round by default, bevelled, mitred, and bevelled past the miter limit.
        RecordCase{"join-round.emf", 20, 10, kBlack}, RecordCase{"join-round.emf", 20, 6, kMagenta},
        RecordCase{"join-bevel.emf", 20, 10, kMagenta}, RecordCase{"join-miter.emf", 20, 6, kBlack},
        RecordCase{"join-miter-limited.emf", 20, 6, kMagenta},
        RecordCase{"join-miter-limited.emf", 20, 10, kMagenta}));

INSTANTIATE_TEST_SUITE_P(
    Paths, MetafileDrawing,
    ::testing::Values(
        RecordCase{"widenpath.emf", 20, 17, kGreen}, RecordCase{"widenpath.emf", 20, 12, kMagenta},
        RecordCase{"widenpath-cross.emf", 20, 20, kGreen}, RecordCase{"widenpath-cross.emf", 20, 8, kMagenta},
        RecordCase{"flattenpath.emf", 20, 20, kGreen}, RecordCase{"flattenpath.emf", 20, 35, kBlack},
        RecordCase{"flattenpath.emf", 3, 3, kMagenta},
        // A Bézier short of its points is not drawn, and nothing past the points read.
        RecordCase{"polydraw-short-bezier.emf", 20, 5, kBlack},
        RecordCase{"polydraw-short-bezier.emf", 35, 20, kMagenta},
        RecordCase{"polydraw-short-bezier.emf", 20, 35, kMagenta}));

INSTANTIATE_TEST_SUITE_P(FloodFills, MetafileDrawing,
                         ::testing::Values(RecordCase{"extfloodfill-border.emf", 20, 20, kRed},
                                           RecordCase{"extfloodfill-border.emf", 10, 20, kBlack},
                                           RecordCase{"extfloodfill-border.emf", 5, 5, kMagenta},
                                           RecordCase{"extfloodfill-surface.emf", 10, 20, kRed},
                                           RecordCase{"extfloodfill-surface.emf", 25, 20, kBlue},
                                           RecordCase{"extfloodfill-surface.emf", 2, 2, kMagenta},
                                           RecordCase{"extfloodfill-surface-miss.emf", 25, 20, kBlue},
                                           RecordCase{"extfloodfill-surface-miss.emf", 10, 20, kGreen},
                                           RecordCase{"extfloodfill-clip.emf", 8, 20, kRed},
                                           RecordCase{"extfloodfill-clip.emf", 15, 20, kGreen},
                                           RecordCase{"floodfill.wmf", 20, 20, kRed},
                                           RecordCase{"floodfill.wmf", 10, 20, kBlack},
                                           RecordCase{"floodfill.wmf", 5, 5, kMagenta},
                                           RecordCase{"extfloodfill.wmf", 20, 20, kRed},
                                           RecordCase{"extfloodfill.wmf", 5, 5, kMagenta}));

INSTANTIATE_TEST_SUITE_P(
    CompatibleArcs, MetafileDrawing,
    ::testing::Values(
        // Under a mapping that turns y upwards a WMF's arcs still run counter-clockwise on the picture.
        RecordCase{"arc-y-up.wmf", 30, 9, kBlack}, RecordCase{"arc-y-up.wmf", 30, 30, kMagenta},
        RecordCase{"arc-y-up.wmf", 9, 9, kMagenta}, RecordCase{"pie-y-up.wmf", 26, 14, kGreen},
        RecordCase{"pie-y-up.wmf", 26, 26, kMagenta}, RecordCase{"pie-y-up.wmf", 14, 26, kMagenta},
        RecordCase{"chord-y-up.wmf", 29, 11, kGreen}, RecordCase{"chord-y-up.wmf", 20, 20, kMagenta}));

INSTANTIATE_TEST_SUITE_P(FigureDirection, MetafileDrawing,
                         ::testing::Values(
                             // Filled by winding, a figure inside another running the other way is a hole.
                             RecordCase{"path-winding-ellipse-clockwise.emf", 20, 20, kMagenta},
                             RecordCase{"path-winding-ellipse-clockwise.emf", 8, 20, kGreen},
                             RecordCase{"path-winding-ellipse-same-way.emf", 20, 20, kGreen},
                             RecordCase{"path-winding-roundrect-anticlockwise.emf", 20, 20, kMagenta},
                             RecordCase{"path-winding-roundrect-anticlockwise.emf", 8, 20, kGreen},
                             RecordCase{"path-winding-rectangle-clockwise.emf", 20, 20, kMagenta}));

INSTANTIATE_TEST_SUITE_P(
    Edges, MetafileDrawing,
    ::testing::Values(
        RecordCase{"rectangle-edges.wmf", 19, 15, kBlack}, RecordCase{"rectangle-edges.wmf", 15, 19, kBlack},
        RecordCase{"rectangle-edges.wmf", 10, 10, kBlack}, RecordCase{"rectangle-edges.wmf", 15, 15, kGreen},
        RecordCase{"rectangle-edges.wmf", 20, 15, kMagenta},
        RecordCase{"rectangle-edges.wmf", 15, 20, kMagenta},
        RecordCase{"rectangle-edges-nopen.wmf", 18, 18, kGreen},
        RecordCase{"rectangle-edges-nopen.wmf", 10, 10, kGreen},
        RecordCase{"rectangle-edges-nopen.wmf", 19, 15, kMagenta},
        RecordCase{"rectangle-edges-nopen.wmf", 15, 19, kMagenta},
        RecordCase{"rectangle-edges-scaled.emf", 19, 15, kBlack},
        RecordCase{"rectangle-edges-scaled.emf", 20, 15, kMagenta},
        RecordCase{"ellipse-edges-nopen.wmf", 28, 18, kGreen},
        RecordCase{"ellipse-edges-nopen.wmf", 29, 18, kMagenta},
        RecordCase{"pie-edges-nopen.wmf", 28, 18, kGreen},
        RecordCase{"pie-edges-nopen.wmf", 29, 18, kMagenta},
        RecordCase{"roundrect-edges-nopen.wmf", 28, 20, kGreen},
        RecordCase{"roundrect-edges-nopen.wmf", 29, 20, kMagenta},
        // Lines stop short of their end point; a polyline's corners are drawn by the next line.
        RecordCase{"lineto-end.wmf", 14, 5, kBlack}, RecordCase{"lineto-end.wmf", 15, 5, kMagenta},
        RecordCase{"lineto-end.wmf", 15, 10, kBlack}, RecordCase{"lineto-end.wmf", 15, 19, kBlack},
        RecordCase{"lineto-end.wmf", 15, 20, kMagenta}, RecordCase{"lineto-end.emf", 14, 5, kBlack},
        RecordCase{"lineto-end.emf", 15, 5, kMagenta}));

INSTANTIATE_TEST_SUITE_P(
    PenStyles, MetafileDrawing,
    ::testing::Values(
        // A plain pen wider than a pixel is solid whatever its dash style.
        RecordCase{"createpen-wide-dash.wmf", 20, 20, kBlack},
        RecordCase{"createpen-wide-dash.wmf", 22, 20, kBlack},
        // A user style's lengths: pixels for a one-pixel pen, logical units for a wider one.
        RecordCase{"userstyle-cosmetic.emf", 5, 20, kBlack},
        RecordCase{"userstyle-cosmetic.emf", 7, 20, kBlack},
        RecordCase{"userstyle-cosmetic.emf", 8, 20, kMagenta},
        RecordCase{"userstyle-cosmetic.emf", 9, 20, kMagenta},
        RecordCase{"userstyle-cosmetic.emf", 10, 20, kBlack},
        RecordCase{"userstyle-geometric.emf", 6, 20, kBlack},
        RecordCase{"userstyle-geometric.emf", 14, 20, kMagenta},
        RecordCase{"userstyle-geometric.emf", 22, 20, kBlack},
        // Every other pixel.
        RecordCase{"alternate.emf", 5, 20, kBlack}, RecordCase{"alternate.emf", 6, 20, kMagenta},
        RecordCase{"alternate.emf", 7, 20, kBlack}));

INSTANTIATE_TEST_SUITE_P(StatesAndLayout, MetafileDrawing,
                         ::testing::Values(
                             // A positive level restores what that save kept, the first save being 1.
                             RecordCase{"restoredc-first.wmf", 20, 20, kGreen},
                             // Right to left: x runs from the right edge.
                             RecordCase{"setlayout-rtl.wmf", 35, 5, kGreen},
                             RecordCase{"setlayout-rtl.wmf", 5, 5, kMagenta},
                             RecordCase{"setlayout-rtl.emf", 35, 5, kGreen},
                             RecordCase{"setlayout-rtl.emf", 5, 5, kMagenta},
                             // Bitmaps are mirrored with the picture unless the layout keeps them round.
                             RecordCase{"setlayout-rtl-bitmap.emf", 25, 20, kBlue},
                             RecordCase{"setlayout-rtl-bitmap.emf", 35, 20, kRed},
                             RecordCase{"setlayout-rtl-bitmap.emf", 10, 20, kMagenta},
                             RecordCase{"setlayout-rtl-bitmap-kept.emf", 25, 20, kRed},
                             RecordCase{"setlayout-rtl-bitmap-kept.emf", 35, 20, kBlue},
                             RecordCase{"setlayout-rtl-alphablend-kept.emf", 25, 20, kRed},
                             RecordCase{"setlayout-rtl-alphablend-kept.emf", 35, 20, kBlue},
                             // The device's clip region is mirrored too.
                             RecordCase{"setlayout-rtl-clip.emf", 35, 20, kRed},
                             RecordCase{"setlayout-rtl-clip.emf", 5, 20, kMagenta}));

INSTANTIATE_TEST_SUITE_P(FloodFillsSpreadAndCombine, MetafileDrawing,
                         ::testing::Values(
                             // Above the seed, and round a bar: down, across and up again.
                             RecordCase{"extfloodfill-round.emf", 10, 6, kRed},
                             RecordCase{"extfloodfill-round.emf", 30, 6, kRed},
                             RecordCase{"extfloodfill-round.emf", 19, 20, kBlack},
                             // Red XOR green.
                             RecordCase{"extfloodfill-xor.emf", 10, 10, kYellow}));

// The colours of a row of a fixture between two columns.
std::set<uint32_t> RowColours(const char* file, int y, int from, int to) {
    PxImageWMF img;
    EXPECT_TRUE(Decode(img, file)) << img.GetLastErrorText();
    std::set<uint32_t> colours;
    for (int x = from; x < to && img.GetWidth() == 40; ++x) colours.insert(Rgb(img, x, y));
    return colours;
}

// A wide pen stroking with a brush: where the hatch phase falls is the device's, but the line
// (5,20)-(35,20) 10 wide holds hatch lines and gaps, or the pattern's red and blue columns.
TEST(MetafilePens, StrokeWithTheirBrush) {
    EXPECT_EQ(RowColours("extpen-hatched.emf", 20, 6, 34), (std::set<uint32_t>{kBlack, kMagenta}));
    EXPECT_EQ(RowColours("extpen-pattern.emf", 20, 6, 34), (std::set<uint32_t>{kRed, kBlue}));
}

// ---- what the drawing budget is charged ----

// A flood fill marks the pixels it has seen in a bit for each of the picture's, cleared first: on
// a 4096 x 4096 picture a million units, however small the fill. A fill of one pixel with less
// left spends the budget; with more it fills.
TEST(MetafileBudget, AFloodFillPaysForClearingItsMarks) {
    constexpr uint64_t kClearing = 4096 * 4096 / 16;
    for (const uint64_t budget : {kClearing - 1000, kClearing + 1000}) {
        SCOPED_TRACE(budget);
        plat::TMetafileCanvas canvas(4096, 4096, 0xFF00FF, budget);
        canvas.SetPixel({5, 5}, 0x0000FF);
        canvas.FloodFill({5, 5}, 0x0000FF, true);
        EXPECT_EQ(canvas.Exhausted(), budget < kClearing);
    }
}

// Widening costs by the pieces of the path: a polyline of 20,000 points is 20,000 pieces, five
// million units. With less left the budget is spent; with more it is not.
TEST(MetafileBudget, WideningPaysForEachPiece) {
    std::vector<plat::TMetaPoint> zigzag;
    for (int i = 0; i < 20000; ++i) zigzag.push_back({double(i % 2 * 100), double(i % 1000)});
    for (const uint64_t budget : {uint64_t{4} << 20, uint64_t{8} << 20}) {
        SCOPED_TRACE(budget);
        plat::TMetafileCanvas canvas(100, 1000, 0xFF00FF, budget);
        plat::TMetaPen pen;
        pen.width = 3;
        canvas.SetPen(pen);
        canvas.BeginPath();
        canvas.Polyline(zigzag);
        canvas.EndPath();
        canvas.WidenPath();
        EXPECT_EQ(canvas.Exhausted(), budget < (uint64_t{5} << 20));
    }
}

}  // namespace
