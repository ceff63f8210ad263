// The drawing records: pies, arcs and their direction, wide pens, widened and flattened paths and
// flood fills. Each fixture of tests/data/image/wmf/make-drawing.py is a 40 x 40 picture, one
// logical unit a pixel; the pixels below are worked out by hand there, beside each file.
#include "MetafilePixels.h"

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

}  // namespace
