// The metafile player's text records: fixtures of tests/data/image/wmf/make-text.py, 40 x 40
// pictures whose pixels are worked out there from the face's design.
#include "MetafilePixels.h"

using namespace metafiletest;

namespace {

struct Picture {
    PxImageWMF image;
    bool decoded = false;

    explicit Picture(const std::string& name) : decoded(Decode(image, name)) {}
    uint32_t At(int x, int y) const { return Rgb(image, x, y); }
    // Pixels of the colour in the box, right and bottom excluded.
    int Count(uint32_t rgb, int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += At(x, y) == rgb;
        return n;
    }
};

struct Box {
    int left, top, right, bottom;
};

// Where a file's text must leave ink (at least `least` black pixels) and where it must leave none.
struct InkCase {
    const char* file;
    std::vector<Box> inked;
    std::vector<Box> clear;
    int least = 10;
    friend void PrintTo(const InkCase& c, std::ostream* os) { *os << c.file; }
};

class MetafileTextInk : public ::testing::TestWithParam<InkCase> {};

TEST_P(MetafileTextInk, LiesWhereTheRecordPutsIt) {
    const InkCase& c = GetParam();
    const Picture picture(c.file);
    ASSERT_TRUE(picture.decoded) << picture.image.GetLastErrorText();
    for (const Box& b : c.inked)
        EXPECT_GE(picture.Count(kBlack, b.left, b.top, b.right, b.bottom), c.least)
            << "no ink in " << b.left << "," << b.top << "-" << b.right << "," << b.bottom;
    for (const Box& b : c.clear)
        EXPECT_EQ(picture.Count(kBlack, b.left, b.top, b.right, b.bottom), 0)
            << "ink in " << b.left << "," << b.top << "-" << b.right << "," << b.bottom;
}

INSTANTIATE_TEST_SUITE_P(
    Records, MetafileTextInk,
    ::testing::Values(
        // Each "I" at the advance the record gives: the second one 24 units on, not at its own.
        InkCase{"text-dx.emf", {{4, 5, 10, 25}, {28, 5, 34, 25}}, {{9, 0, 26, 40}}},
        InkCase{"text-dx-ansi.emf", {{4, 5, 10, 25}, {28, 5, 34, 25}}, {{9, 0, 26, 40}}},
        InkCase{"text-dx.wmf", {{4, 5, 10, 25}, {28, 5, 34, 25}}, {{9, 0, 26, 40}}},
        // From the current position, each text moving it on; the records' own point unused.
        InkCase{"text-update-position.emf",
                {{4, 5, 10, 25}, {24, 5, 30, 25}},
                {{10, 0, 24, 40}, {30, 26, 40, 40}}},
        // Cut to the record's rectangle.
        InkCase{"text-clipped.emf", {{5, 5, 35, 12}}, {{0, 12, 40, 40}}},
        // Stretched to the average width the font gives.
        InkCase{"text-width.emf", {{11, 5, 20, 16}}, {{20, 0, 40, 40}}, 5},
        InkCase{"text-small.emf", {{5, 5, 35, 25}}, {{0, 26, 40, 40}}, 20},
        InkCase{"text-small-wide.emf", {{5, 5, 15, 20}}, {{0, 20, 40, 40}}, 5},
        InkCase{"text-polytextout.emf",
                {{2, 2, 14, 16}, {22, 22, 34, 36}},
                {{20, 0, 40, 20}, {0, 20, 20, 40}},
                5},
        // The compatible mode: upright and left to right however the mapping flips an axis, as
        // wide as the face makes it however the mapping scales x; the advanced mode follows it.
        InkCase{"text-upright-y-up.wmf", {{5, 6, 10, 19}}, {{0, 21, 40, 40}}},
        InkCase{"text-upright-x-left.wmf", {{5, 8, 10, 20}, {10, 21, 15, 24}}, {{0, 0, 5, 40}}, 5},
        InkCase{"text-upright-x-scale.emf", {{15, 10, 19, 20}}, {{19, 0, 40, 40}}},
        InkCase{"text-advanced-x-scale.emf", {{9, 10, 13, 20}}, {{13, 0, 40, 40}}, 5},
        // Advances are logical units, mapped as any distance.
        InkCase{"text-dx-scaled.emf", {{5, 8, 10, 26}, {28, 8, 34, 26}}, {{10, 0, 27, 40}}},
        // One underline and one strike-out across the placed string, gap included.
        InkCase{"text-underline-dx.emf",
                {{10, 15, 27, 21}, {10, 23, 27, 29}},
                {{10, 0, 27, 14}, {10, 30, 27, 40}}},
        // Pairs of advances: the second "I" raised by its vertical advance.
        InkCase{"text-pdy.emf", {{28, 6, 34, 12}, {4, 22, 10, 28}}, {{28, 22, 34, 29}, {10, 0, 27, 40}}},
        // The record's rectangle cuts the clip in force further.
        InkCase{"text-clipped-in-clip.emf", {{5, 12, 35, 20}}, {{0, 20, 40, 40}, {0, 0, 40, 12}}},
        // A glyph index drawn as the font's glyph: both stems of "H", where "+" has none.
        InkCase{"text-glyph-index.emf", {{5, 8, 10, 11}, {15, 8, 19, 11}}, {{20, 0, 40, 40}}, 4},
        // Extra space on every character, and on the break character by the justification.
        InkCase{"text-char-extra.wmf", {{28, 8, 34, 24}}, {{10, 0, 27, 40}}},
        InkCase{"text-justification.wmf", {{32, 8, 37, 24}}, {{10, 0, 31, 40}}},
        InkCase{"text-justification.emf", {{32, 8, 37, 24}}, {{10, 0, 31, 40}}},
        // A double-byte character takes the advances of both its bytes, x and y: the "I" after it
        // 26 on (and 12 up), nothing where its second byte or one advance would have put an "I".
        InkCase{"text-dbcs-dx.emf", {{29, 8, 33, 24}}, {{23, 0, 29, 40}}},
        InkCase{"text-dbcs-dx.wmf", {{29, 8, 33, 24}}, {{23, 0, 29, 40}}},
        InkCase{"text-dbcs-pdy.emf", {{29, 8, 33, 18}}, {{23, 0, 29, 40}, {29, 25, 33, 40}}},
        // The right-to-left layout: the reference mirrored, the alignment turned, the glyph readable
        // (its stem at the left), and the current position moved on the mirrored way.
        InkCase{"text-rtl.emf", {{24, 10, 29, 20}}, {{29, 0, 40, 20}, {0, 0, 23, 40}}},
        InkCase{"text-rtl.wmf", {{24, 10, 29, 20}}, {{29, 0, 40, 20}, {0, 0, 23, 40}}},
        InkCase{"text-rtl-update-position.emf",
                {{26, 8, 30, 24}, {16, 8, 20, 24}},
                {{0, 0, 15, 40}, {20, 0, 26, 40}, {30, 0, 40, 40}}}));

// An 8-bit string and the same character given as UTF-16: the byte read in the charset of the
// font draws exactly the character's pixels.
struct CharsetCase {
    const char* file;
    const char* sameAs;
    friend void PrintTo(const CharsetCase& c, std::ostream* os) { *os << c.file; }
};

class MetafileTextCharset : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(MetafileTextCharset, ReadsTheByteAsTheFontsCharsetDoes) {
    const Picture eight(GetParam().file), wide(GetParam().sameAs);
    ASSERT_TRUE(eight.decoded) << eight.image.GetLastErrorText();
    ASSERT_TRUE(wide.decoded) << wide.image.GetLastErrorText();
    ASSERT_GE(wide.Count(kBlack, 0, 0, 40, 40), 10);
    int differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) differing += eight.At(x, y) != wide.At(x, y);
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Records, MetafileTextCharset,
    ::testing::Values(CharsetCase{"text-charset-ansi.emf", "text-charset-00a5.emf"},
                      CharsetCase{"text-charset-default.emf", "text-charset-0104.emf"},
                      CharsetCase{"text-charset-easteurope.emf", "text-charset-0141.emf"},
                      CharsetCase{"text-charset-russian.emf", "text-charset-0416.emf"},
                      CharsetCase{"text-charset-greek.emf", "text-charset-03a3.emf"},
                      CharsetCase{"text-charset-turkish.emf", "text-charset-011e.emf"},
                      CharsetCase{"text-charset-baltic.emf", "text-charset-0160.emf"},
                      CharsetCase{"text-charset-vietnamese.emf", "text-charset-01af.emf"},
                      CharsetCase{"text-charset-hebrew.emf", "text-charset-05e9.emf"},
                      CharsetCase{"text-charset-arabic.emf", "text-charset-0627.emf"},
                      CharsetCase{"text-charset-thai.emf", "text-charset-0e01.emf"},
                      CharsetCase{"text-charset-symbol.emf", "text-charset-00c6.emf"},
                      CharsetCase{"text-charset-shiftjis.emf", "text-charset-03a3.emf"},
                      CharsetCase{"text-charset-hangul.emf", "text-charset-03a3.emf"},
                      CharsetCase{"text-charset-johab.emf", "text-charset-03a3.emf"},
                      CharsetCase{"text-charset-gb2312.emf", "text-charset-03a3.emf"},
                      CharsetCase{"text-charset-big5.emf", "text-charset-03a3.emf"},
                      CharsetCase{"text-charset-oem.emf", "text-charset-0141.emf"},
                      CharsetCase{"text-charset-mac.emf", "text-charset-00c4.emf"},
                      CharsetCase{"text-charset-russian.wmf", "text-charset-0416.emf"},
                      CharsetCase{"text-charset-russian-small.emf", "text-charset-0416.emf"},
                      CharsetCase{"text-charset-russian-poly.emf", "text-charset-0416.emf"}));

using PixelCase = RecordCase;

class MetafileTextPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(MetafileTextPixels, AreWorkedOutFromTheRecord) { ExpectPixel(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Records, MetafileTextPixels,
    ::testing::Values(
        // A positive height is the whole cell (rows 5-24), a negative one the em (cell rows 5-27).
        PixelCase{"text-cell-positive.emf", 11, 24, kBlue},
        PixelCase{"text-cell-positive.emf", 11, 26, kMagenta},
        PixelCase{"text-cell-negative.emf", 11, 26, kBlue},
        PixelCase{"text-cell-negative.emf", 11, 28, kMagenta},
        // The opaque rectangle is filled even without characters.
        PixelCase{"text-opaque-box.emf", 2, 2, kBlue}, PixelCase{"text-opaque-box.emf", 37, 11, kBlue},
        PixelCase{"text-opaque-box.emf", 1, 1, kMagenta}, PixelCase{"text-opaque-box.emf", 20, 12, kMagenta},
        PixelCase{"text-opaque-box.emf", 38, 5, kMagenta}, PixelCase{"text-small-wide.emf", 20, 35, kBlue},
        PixelCase{"text-small-wide.emf", 20, 29, kMagenta},
        // A few entries of one string laid out off the picture leave the budget for the rectangle
        // after them.
        PixelCase{"text-budget-few.emf", 20, 20, kGreen}));

// Characters laid out off the picture, and pieces of a placed line drawn on one point, spend the
// drawing budget of a 40 x 40 picture.
TEST(MetafileText, LaidOutPastTheBudgetIsRefused) {
    ExpectOverBudget("text-budget-shared.emf");
    ExpectOverBudget("text-budget-stacked.emf");
}

TEST(MetafileText, InAPathBecomesTheOutlineOfItsGlyphs) {
    const Picture picture("text-path.emf");
    ASSERT_TRUE(picture.decoded) << picture.image.GetLastErrorText();
    EXPECT_GE(picture.Count(kRed, 5, 2, 30, 38), 40);
    EXPECT_EQ(picture.Count(kBlack, 0, 0, 40, 40), 0);
}

}  // namespace
