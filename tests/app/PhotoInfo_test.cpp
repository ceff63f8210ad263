/*
 * Tests the product table and the photo-order helpers. Every code below ProductCodeCount has a
 * fixed id, size in millimetres, gift name and upload suffix. Codes from 7 up are gifts, and codes
 * past the table read as gifts with empty values. Option enums map to suffixes, with "" for
 * unnamed values. A new PhotoInfo defaults to the values in the test name, and copying or Assign
 * takes every field. The two frame hit-tests are checked point by point with a margin of 5.
 */
#include "app/PhotoInfo.h"

#include <gtest/gtest.h>

namespace {

// One expected row per code; first and second are the pair GetProductSizeMM returns, so Horz and
// Vert rows of one product hold the same numbers swapped.
struct ProductCase {
    int code;
    const char* id;
    int first;
    int second;
    const char* giftName;
    const char* suffix;
};

// The whole product table: the price list, the crop chooser, the order frame and the upload folder
// names all read it, and the lab's server relies on the suffixes exactly as they are.
const ProductCase kProducts[] = {
    {0, "0913", 130, 90, "", ""},
    {1, "1015", 150, 100, "", ""},
    {2, "1318", 180, 130, "", ""},
    {3, "1521", 210, 150, "", ""},
    {4, "2030", 300, 200, "", ""},
    {5, "3040", 400, 300, "", ""},
    {6, "3045", 450, 300, "", ""},
    {7, "Cup", 140, 80, "Kubek", "_KUBEK"},
    {8, "CupAnimal", 140, 80, "Kubek zwierzak", "_KUBEKZWIERZAK"},
    {9, "CupHeartOuter", 60, 80, "Kubek serce (zewnętrzny)", "_KUBERSERCEZEWN"},
    {10, "CupHeartInner", 60, 80, "Kubek serce (wkładka)", "_KUBEKSERCEWEWN"},
    {11, "CoffeCup", 120, 55, "Filiżanka", "_FILIZANKA"},
    {12, "Mug", 160, 80, "Kufel", "_KUFEL"},
    {13, "MugGold", 140, 90, "Kufel złocony", "_KUFELZLOCONY"},
    {14, "Bib", 170, 160, "Śliniak", "_SLINIAK"},
    {15, "TShirtSHorz", 297, 210, "Koszulka S", "_KOSZULKAS"},
    {16, "TShirtSVert", 210, 297, "Koszulka S", "_KOSZULKAS"},
    {17, "TShirtMHorz", 297, 210, "Koszulka M", "_KOSZULKAM"},
    {18, "TShirtMVert", 210, 297, "Koszulka M", "_KOSZULKAM"},
    {19, "TShirtLHorz", 297, 210, "Koszulka L", "_KOSZULKAL"},
    {20, "TShirtLVert", 210, 297, "Koszulka L", "_KOSZULKAL"},
    {21, "TShirtXLHorz", 297, 210, "Koszulka XL", "_KOSZULKAXL"},
    {22, "TShirtXLVert", 210, 297, "Koszulka XL", "_KOSZULKAXL"},
    {23, "Tie", 80, 80, "Krawat", "_KRAWAT"},
    {24, "PillowCaseHorz", 297, 210, "Poszewka", "_POSZEWKA"},
    {25, "PillowCaseVert", 210, 297, "Poszewka", "_POSZEWKA"},
    {26, "ApronHorz", 297, 210, "Fartuszek", "_FARTUCH"},
    {27, "ApronVert", 210, 297, "Fartuszek", "_FARTUCH"},
    {28, "PuzzleHorz", 295, 200, "Puzle", "_PUZLE"},
    {29, "PuzzleVert", 200, 295, "Puzle", "_PUZLE"},
    {30, "MousePadHorz", 235, 200, "Podkładka pod mysz", "_PODKLADKA"},
    {31, "MousePadVert", 200, 235, "Podkładka pod mysz", "_PODKLADKA"},
    {32, "TeddyBear", 60, 50, "Miś", "_MIS"},
    {33, "Hare", 60, 50, "Zajączek", "_ZAJACZEK"},
    {34, "WineCase", 85, 297, "Skrzynka na wino", "_SKRZYNKANAWINO"},
    {35, "MagneticFrameHorz", 70, 44, "Ramka magnetyczna", "_RAMKAMAGNETYCZNA"},
    {36, "MagneticFrameVert", 44, 70, "Ramka magnetyczna", "_RAMKAMAGNETYCZNA"},
};

TEST(PhotoInfo, ProductTableHoldsEveryCode) {
    // A code added without a row here fails this check before the loop runs.
    ASSERT_EQ(std::size(kProducts), size_t(ProductCodeCount));
    for (const ProductCase& c : kProducts) {
        SCOPED_TRACE(c.code);
        const ProductCode code = ProductCode(c.code);
        EXPECT_EQ(GetProductId(code), c.id);
        EXPECT_EQ(GetProductSizeMM(code), std::make_pair(c.first, c.second));
        EXPECT_EQ(GetGiftName(code), c.giftName);
        EXPECT_EQ(GetProductSuffix(code), c.suffix);
        // Codes 0 to 6 are plain prints with empty gift name and suffix; every code from 7 on
        // counts as a gift.
        EXPECT_EQ(IsGiftCode(code), c.code >= 7);
    }
}

TEST(PhotoInfo, CodesPastTheTableAreEmptyGifts) {
    // 37 is the first code past the 37-row table; larger codes must give the same empty results
    // instead of reading past the end.
    for (int code : {37, 100, 255}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(IsGiftCode(ProductCode(code)));
        EXPECT_EQ(GetProductSizeMM(ProductCode(code)), std::make_pair(0, 0));
        EXPECT_EQ(GetProductId(ProductCode(code)), "");
        EXPECT_EQ(GetGiftName(ProductCode(code)), "");
        EXPECT_EQ(GetProductSuffix(ProductCode(code)), "");
    }
}

TEST(PhotoInfo, OptionSuffixesFollowTheValues) {
    EXPECT_EQ(GetPaperSuffix(TPaper::Matt), "_MATT");
    EXPECT_EQ(GetPaperSuffix(TPaper::Glossy), "_GLOSSY");
    EXPECT_EQ(GetColorSuffix(TColorMode::Color), "_COLOR");
    EXPECT_EQ(GetColorSuffix(TColorMode::Gray), "_GRAY");
    EXPECT_EQ(GetCropSuffix(TCropMode::FillIn), "_FILLIN");
    EXPECT_EQ(GetCropSuffix(TCropMode::FitIn), "_FITIN");
    EXPECT_EQ(GetCropSuffix(TCropMode::FillInFrame), "_FILLINFRAME");
    // Values outside the named enumerators give an empty suffix rather than failing.
    EXPECT_EQ(GetPaperSuffix(TPaper(2)), "");
    EXPECT_EQ(GetColorSuffix(TColorMode(9)), "");
    EXPECT_EQ(GetCropSuffix(TCropMode(3)), "");
}

TEST(PhotoInfo, NewRecordIsOneGlossyColourPrint10x15) {
    const PhotoInfo info;
    // Code 1 is the "1015" row, 150 by 100 mm, the print size in the test's name.
    EXPECT_EQ(info.ProductCode, 1);
    EXPECT_EQ(info.Paper, TPaper::Glossy);
    EXPECT_EQ(info.CropMode, TCropMode::FillIn);
    EXPECT_EQ(info.ColorMode, TColorMode::Color);
    EXPECT_EQ(info.Copies, 1);
}

TEST(PhotoInfo, CopyAndAssignTakeEveryField) {
    PhotoInfo source;
    source.ProductCode = 35;
    source.Paper = TPaper::Matt;
    source.CropMode = TCropMode::FillInFrame;
    source.ColorMode = TColorMode::Gray;
    source.Copies = 7;
    const PhotoInfo copy(source);
    PhotoInfo assigned;
    assigned.Assign(source);
    // The cast gives both pointers the type const PhotoInfo*, so the braced list can deduce one
    // element type.
    for (const PhotoInfo* info : {&copy, static_cast<const PhotoInfo*>(&assigned)}) {
        EXPECT_EQ(info->ProductCode, 35);
        EXPECT_EQ(info->Paper, TPaper::Matt);
        EXPECT_EQ(info->CropMode, TCropMode::FillInFrame);
        EXPECT_EQ(info->ColorMode, TColorMode::Gray);
        EXPECT_EQ(info->Copies, 7);
    }
}

TEST(PhotoInfo, PointInsideFrameIsStrictlyInsideTheMargin) {
    // The cases bear out left 10, top 20, right 110 and bottom 220 for this rectangle.
    const TRect frame{10, 20, 110, 220};
    struct Case {
        TPoint point;
        bool inside;
    };
    const Case cases[] = {
        {{60, 120}, true},  {{15, 120}, false}, {{16, 120}, true},  {{105, 120}, false},
        {{104, 120}, true}, {{60, 25}, false},  {{60, 215}, false}, {{60, 214}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        // A point must lie strictly past edge plus margin: left 10 + 5 = 15 is outside and 16
        // inside, right 110 - 5 = 105 is outside and 104 inside, top 20 + 5 = 25 and bottom 220 -
        // 5 = 215 are outside, 214 inside.
        EXPECT_EQ(IsPointInsideFrame(c.point, frame, 5), c.inside);
    }
}

TEST(PhotoInfo, FrameEdgeHitsTopAndBottomBeforeTheSides) {
    const TRect frame{10, 20, 110, 220};
    struct Case {
        TPoint point;
        int edge;
    };
    // Codes per the cases: 1 top, 2 right, 3 bottom, 4 left, 0 none. A point counts within 5 of a
    // line, so x 4 is 6 off the left edge and gives 0. Corners such as (10,20) or (115,225) go to
    // top or bottom first, and (116,20) is 6 past the right end, so even the top edge misses.
    const Case cases[] = {
        {{10, 20}, 1},  {{110, 20}, 1}, {{5, 15}, 1},    {{10, 220}, 3},  {{115, 225}, 3},
        {{10, 120}, 4}, {{5, 120}, 4},  {{110, 120}, 2}, {{115, 120}, 2}, {{4, 120}, 0},
        {{60, 120}, 0}, {{116, 20}, 0}, {{60, 14}, 0},   {{60, 226}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(HitTestFrameEdge(c.point, frame, 5), c.edge);
    }
}

}  // namespace
