/*
 * Maps product codes and option enums to the strings and sizes of constant tables, and tests mouse
 * points against a frame rectangle. Every product lookup goes through Row, which turns a code past
 * the table into an all-empty row, so the getters need no range check of their own. The option
 * suffixes go through Pick, which does the same for an enum byte outside its list. The two
 * geometry tests share one margin rule: a point counts as near a line within margin on either
 * side.
 */
#include "app/PhotoInfo.h"

#include <array>
#include <initializer_list>

namespace {

// One table row holds the price-list id, the print area in millimetres (first and second, as
// GetProductSizeMM returns them), the gift name and the upload folder suffix. Print rows leave the
// last two empty.
struct ProductRow {
    std::string_view id;
    int32_t first;
    int32_t second;
    std::string_view giftName;
    std::string_view suffix;
};

// The lab's server relies on these suffixes as they are, "_KUBERSERCEZEWN" and the shared
// suffixes of the Horz/Vert pairs included.
constexpr std::array<ProductRow, ProductCodeCount> kProducts{{
    {"0913", 130, 90, "", ""},
    {"1015", 150, 100, "", ""},
    {"1318", 180, 130, "", ""},
    {"1521", 210, 150, "", ""},
    {"2030", 300, 200, "", ""},
    {"3040", 400, 300, "", ""},
    {"3045", 450, 300, "", ""},
    {"Cup", 140, 80, "Kubek", "_KUBEK"},
    {"CupAnimal", 140, 80, "Kubek zwierzak", "_KUBEKZWIERZAK"},
    {"CupHeartOuter", 60, 80, "Kubek serce (zewnętrzny)", "_KUBERSERCEZEWN"},
    {"CupHeartInner", 60, 80, "Kubek serce (wkładka)", "_KUBEKSERCEWEWN"},
    {"CoffeCup", 120, 55, "Filiżanka", "_FILIZANKA"},
    {"Mug", 160, 80, "Kufel", "_KUFEL"},
    {"MugGold", 140, 90, "Kufel złocony", "_KUFELZLOCONY"},
    {"Bib", 170, 160, "Śliniak", "_SLINIAK"},
    {"TShirtSHorz", 297, 210, "Koszulka S", "_KOSZULKAS"},
    {"TShirtSVert", 210, 297, "Koszulka S", "_KOSZULKAS"},
    {"TShirtMHorz", 297, 210, "Koszulka M", "_KOSZULKAM"},
    {"TShirtMVert", 210, 297, "Koszulka M", "_KOSZULKAM"},
    {"TShirtLHorz", 297, 210, "Koszulka L", "_KOSZULKAL"},
    {"TShirtLVert", 210, 297, "Koszulka L", "_KOSZULKAL"},
    {"TShirtXLHorz", 297, 210, "Koszulka XL", "_KOSZULKAXL"},
    {"TShirtXLVert", 210, 297, "Koszulka XL", "_KOSZULKAXL"},
    {"Tie", 80, 80, "Krawat", "_KRAWAT"},
    {"PillowCaseHorz", 297, 210, "Poszewka", "_POSZEWKA"},
    {"PillowCaseVert", 210, 297, "Poszewka", "_POSZEWKA"},
    {"ApronHorz", 297, 210, "Fartuszek", "_FARTUCH"},
    {"ApronVert", 210, 297, "Fartuszek", "_FARTUCH"},
    {"PuzzleHorz", 295, 200, "Puzle", "_PUZLE"},
    {"PuzzleVert", 200, 295, "Puzle", "_PUZLE"},
    {"MousePadHorz", 235, 200, "Podkładka pod mysz", "_PODKLADKA"},
    {"MousePadVert", 200, 235, "Podkładka pod mysz", "_PODKLADKA"},
    {"TeddyBear", 60, 50, "Miś", "_MIS"},
    {"Hare", 60, 50, "Zajączek", "_ZAJACZEK"},
    {"WineCase", 85, 297, "Skrzynka na wino", "_SKRZYNKANAWINO"},
    {"MagneticFrameHorz", 70, 44, "Ramka magnetyczna", "_RAMKAMAGNETYCZNA"},
    {"MagneticFrameVert", 44, 70, "Ramka magnetyczna", "_RAMKAMAGNETYCZNA"},
}};

// Value-initialised, so it has empty views and a 0 x 0 size.
constexpr ProductRow kNoProduct{};

// Every code from 7 up counts as a gift, but only 0 to 36 have a row: the rest read as empty.
const ProductRow& Row(ProductCode code) { return code < kProducts.size() ? kProducts[code] : kNoProduct; }

// Indexes the list by the enum's byte. For example, TCropMode::FillInFrame is 2 and gives
// "_FILLINFRAME", while a byte of 3 gives an empty view.
std::string_view Pick(uint8_t value, std::initializer_list<std::string_view> suffixes) {
    return value < suffixes.size() ? suffixes.begin()[value] : std::string_view();
}

}  // namespace

bool IsGiftCode(ProductCode code) { return code > 6; }

std::pair<int32_t, int32_t> GetProductSizeMM(ProductCode code) { return {Row(code).first, Row(code).second}; }

std::string_view GetProductId(ProductCode code) { return Row(code).id; }

std::string_view GetGiftName(ProductCode code) { return Row(code).giftName; }

std::string_view GetProductSuffix(ProductCode code) { return Row(code).suffix; }

std::string_view GetPaperSuffix(TPaper paper) { return Pick(uint8_t(paper), {"_MATT", "_GLOSSY"}); }

std::string_view GetColorSuffix(TColorMode colorMode) {
    return Pick(uint8_t(colorMode), {"_COLOR", "_GRAY"});
}

std::string_view GetCropSuffix(TCropMode cropMode) {
    return Pick(uint8_t(cropMode), {"_FILLIN", "_FITIN", "_FILLINFRAME"});
}

bool IsPointInsideFrame(const TPoint& point, const TRect& rect, int32_t margin) {
    // 64-bit so that a wide margin cannot overflow the bounds.
    const int64_t m = margin;
    // The point must be strictly inside the rectangle shrunk by margin on each side. For example,
    // Left 10, Right 100 and margin 5 accept x from 16 to 94.
    return rect.Left + m < point.x && point.x < rect.Right - m && rect.Top + m < point.y &&
           point.y < rect.Bottom - m;
}

int HitTestFrameEdge(const TPoint& point, const TRect& rect, int32_t margin) {
    const int64_t m = margin;
    // near accepts a value within margin of the line, ends included. spanX and spanY accept the
    // rectangle widened by margin, so a point just past a corner still hits the edge.
    auto near = [m](int32_t value, int32_t line) { return line - m <= value && value <= line + m; };
    auto spanX = [&] { return rect.Left - m <= point.x && point.x <= rect.Right + m; };
    auto spanY = [&] { return rect.Top - m <= point.y && point.y <= rect.Bottom + m; };
    // The edges are tested top, bottom, left, right, and the first match wins. For example, with
    // Top 0, Left 0 and margin 3, point (1, 2) is near both lines and gives 1.
    if (near(point.y, rect.Top) && spanX()) return 1;
    if (near(point.y, rect.Bottom) && spanX()) return 3;
    if (near(point.x, rect.Left) && spanY()) return 4;
    if (near(point.x, rect.Right) && spanY()) return 2;
    return 0;
}
