// Logical palettes and the colours that name their entries: each fixture of
// tests/data/image/wmf/make-palettes.py is a 40 x 40 picture on magenta; the pixels below are worked
// out by hand from the records the script writes (see the comments there).
#include <gtest/gtest.h>

#include "MetafilePixels.h"

using namespace metafiletest;

namespace {

class MetafilePalettes : public ::testing::TestWithParam<RecordCase> {};

TEST_P(MetafilePalettes, PaletteIndicesTakeTheSelectedPalettesEntries) { ExpectPixel(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Emf, MetafilePalettes,
    ::testing::Values(RecordCase{"palette-brush.emf", 10, 20, kBlue}, RecordCase{"palette-pen.emf", 20, 20, kGreen},
                      RecordCase{"palette-text-background.emf", 10, 10, kRed},
                      RecordCase{"palette-text-background.emf", 11, 10, kGreen},
                      RecordCase{"palette-setentries.emf", 10, 20, kYellow},
                      RecordCase{"palette-resize.emf", 10, 20, kRed},
                      RecordCase{"palette-default.emf", 10, 20, 0x008000},
                      RecordCase{"palette-own.emf", 10, 20, kBlue}, RecordCase{"palette-dib.emf", 10, 20, kBlue},
                      RecordCase{"palette-dib.emf", 30, 20, kRed}));

INSTANTIATE_TEST_SUITE_P(
    Wmf, MetafilePalettes,
    ::testing::Values(RecordCase{"palette-brush.wmf", 10, 20, kBlue},
                      RecordCase{"palette-setentries.wmf", 10, 20, kYellow},
                      RecordCase{"palette-resize.wmf", 10, 20, kRed}, RecordCase{"palette-animate.wmf", 10, 20, kRed},
                      RecordCase{"palette-animate.wmf", 30, 20, kBlue},
                      RecordCase{"palette-background.wmf", 10, 21, kGreen},
                      RecordCase{"palette-dib.wmf", 10, 20, kBlue}, RecordCase{"palette-dib.wmf", 30, 20, kRed}));

// The device resolves a palette index against the palette in force when it draws: a palette
// selected, changed or restored after the pen, brush or colour recolours the drawing that follows,
// and the selected palette is part of the saved state.
INSTANTIATE_TEST_SUITE_P(
    EmfInForce, MetafilePalettes,
    ::testing::Values(RecordCase{"palette-restored.emf", 10, 20, kBlue},
                      RecordCase{"palette-selected-later.emf", 10, 20, kBlue},
                      RecordCase{"palette-changed-later.emf", 10, 20, kYellow},
                      RecordCase{"palette-pen-later.emf", 20, 20, kGreen},
                      RecordCase{"palette-text-background-later.emf", 10, 10, kRed},
                      RecordCase{"palette-text-background-later.emf", 11, 10, kGreen},
                      RecordCase{"palette-restore-recolours.emf", 10, 20, kYellow},
                      RecordCase{"palette-setpixel.emf", 10, 20, kBlue},
                      RecordCase{"palette-floodfill.emf", 10, 20, kRed},
                      RecordCase{"palette-pattern-later.emf", 10, 20, kBlue},
                      RecordCase{"palette-pattern-later.emf", 11, 20, kRed},
                      RecordCase{"palette-pattern-pen-later.emf", 10, 20, kBlue},
                      RecordCase{"palette-pattern-pen-later.emf", 11, 20, kRed}));

INSTANTIATE_TEST_SUITE_P(
    WmfInForce, MetafilePalettes,
    ::testing::Values(RecordCase{"palette-restored.wmf", 10, 20, kBlue},
                      RecordCase{"palette-animate-later.wmf", 10, 20, kBlue},
                      RecordCase{"palette-resize-later.wmf", 10, 20, kRed},
                      RecordCase{"palette-pattern-later.wmf", 10, 20, kBlue},
                      RecordCase{"palette-pattern-later.wmf", 11, 20, kRed},
                      RecordCase{"palette-setpixel.wmf", 10, 20, kBlue},
                      RecordCase{"palette-floodfill.wmf", 10, 20, kRed},
                      RecordCase{"palette-floodfill.wmf", 30, 20, kGreen}));

TEST(MetafilePalettes, PaletteRecordsAreChargedForTheEntriesTheyWrite) {
    // 5000 resizes of 65535 entries spend the drawing budget of a 40 x 40 picture.
    ExpectOverBudget("palette-resizes-budget.wmf");
}

}  // namespace
