/*
 * Checks the rectangle helpers: the two fitting families FitRectInBox and FitRect, which shrink a
 * rectangle to a box keeping its proportions, move it to the origin and can centre it. It also
 * checks the centring calls alone, FitRectInto, width and height of inclusive rectangles, and the
 * string helpers GetFolderTail and SubText. Right and Bottom name the last pixel, so {0,0,99,49}
 * is 100 by 50.
 */
#include "app/Geometry.h"

#include <gtest/gtest.h>

namespace {

// Prints a rectangle as (Left,Top,Right,Bottom) for failure messages.
std::string Text(const TRect& r) {
    return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom) + ")";
}

// Compares the four edges and, when any differs, reports both rectangles in one message.
void ExpectRect(const TRect& actual, const TRect& expected) {
    EXPECT_TRUE(actual.Left == expected.Left && actual.Top == expected.Top &&
                actual.Right == expected.Right && actual.Bottom == expected.Bottom)
        << "got " << Text(actual) << ", want " << Text(expected);
}

// One row per case: the input rectangle and the box, whether to centre, and the result each family
// must give.
struct FitCase {
    const char* what;
    uint32_t boxWidth, boxHeight;
    TRect in;
    bool center;
    TRect inBox;  // FitRectInBox
    TRect fit;    // FitRect
};

// Both families side by side: they agree on scaling and differ in normalising and in how a one-pixel
// or negative slack is centred.
const FitCase kFits[] = {
    {"wide into square", 50, 50, {0, 0, 99, 49}, false, {0, 0, 49, 24}, {0, 0, 49, 24}},
    {"wide into square, centred down by 13", 50, 50, {0, 0, 99, 49}, true, {0, 13, 49, 37}, {0, 13, 49, 37}},
    {"tall into square", 50, 50, {0, 0, 49, 99}, false, {0, 0, 24, 49}, {0, 0, 24, 49}},
    {"very wide into square", 100, 100, {0, 0, 199, 49}, false, {0, 0, 99, 24}, {0, 0, 99, 24}},
    {"moved to the origin", 50, 50, {10, 10, 109, 59}, false, {0, 0, 49, 24}, {0, 0, 49, 24}},
    {"never enlarged", 100, 100, {0, 0, 9, 9}, false, {0, 0, 9, 9}, {0, 0, 9, 9}},
    {"centred with slack 90", 100, 100, {0, 0, 9, 9}, true, {45, 45, 54, 54}, {45, 45, 54, 54}},
    {"one pixel grows to two", 100, 100, {0, 0, 0, 0}, false, {0, 0, 1, 1}, {0, 0, 1, 1}},
    {"one-pixel slack", 100, 10, {0, 0, 98, 9}, true, {0, 0, 98, 9}, {1, 0, 99, 9}},
    {"slack 2, 3, 4", 12, 13, {0, 0, 9, 9}, true, {1, 2, 10, 11}, {1, 2, 10, 11}},
    {"slack 4 in height", 10, 14, {0, 0, 9, 9}, true, {0, 2, 9, 11}, {0, 2, 9, 11}},
    {"box of one pixel", 1, 1, {0, 0, 9, 9}, true, {0, 0, 1, 1}, {0, 0, 1, 1}},
    {"box of zero pixels", 0, 0, {0, 0, 9, 9}, true, {0, 0, 1, 1}, {0, 0, 1, 1}},
};

TEST(Geometry, FittingFamiliesScaleToTheBoxAndCentre) {
    for (const FitCase& c : kFits) {
        SCOPED_TRACE(c.what);
        TRect inBox = c.in;
        // A 100 by 50 rectangle in a 50 by 50 box halves to 50 by 25, which is {0,0,49,24}. When
        // centred, the 25 pixels of slack put it 13 pixels down in both families.
        FitRectInBox(c.boxWidth, c.boxHeight, inBox, c.center);
        ExpectRect(inBox, c.inBox);
        TRect fit = c.in;
        // FitRect takes signed box sizes, so the unsigned ones are cast. A one-pixel rectangle, or
        // a box of zero or one pixel, gives a 2 by 2 result.
        FitRect(int32_t(c.boxWidth), int32_t(c.boxHeight), fit, c.center);
        ExpectRect(fit, c.fit);
    }
}

// A box smaller than the rectangle used to wrap the unsigned slack into an offset of about 2^31.
TEST(Geometry, CenterRectInBoxLeavesAnOversizedRectangleAlone) {
    // A 4 by 0 box is smaller than the 10 by 10 rectangle in both directions, and the rectangle
    // must stay where it is.
    TRect rect{0, 0, 9, 9};
    CenterRectInBox(4, 0, rect);
    ExpectRect(rect, {0, 0, 9, 9});
}

TEST(Geometry, CenterRectMovesNegativeSlackTowardZero) {
    struct Case {
        int32_t box;
        int32_t offset;
    };
    // With a 10-wide rectangle the offsets follow (slack + 1) / 2, truncated toward zero. Slack 3
    // gives 2, slack 1 gives 1, slack -2 gives 0, and slack -3 gives -1.
    const Case cases[] = {{13, 2}, {11, 1}, {10, 0}, {9, 0}, {8, 0}, {7, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        TRect rect{0, 0, 9, 9};
        CenterRect(c.box, 10, rect);
        ExpectRect(rect, {c.offset, 0, 9 + c.offset, 9});
    }
}

TEST(Geometry, FitRectNormalisesAReversedRectangle) {
    // The swapped edges are first normalised to {0,0,99,49}, then fitted as in the wide case.
    TRect rect{99, 49, 0, 0};
    FitRect(50, 50, rect, false);
    ExpectRect(rect, {0, 0, 49, 24});
}

TEST(Geometry, FitRectIntoFitsAndMovesIntoTheOuterRectangle) {
    TRect inner{0, 0, 99, 49};
    // The 100 by 50 rectangle fits the 50 by 50 outer one as 50 by 25, centred 13 down. It is then
    // moved by the outer corner (100,200), so its top is 213.
    const TRect result = FitRectInto({100, 200, 149, 249}, inner, true);
    ExpectRect(result, {100, 213, 149, 237});
    // FitRectInto also writes its result back into inner.
    ExpectRect(inner, result);
}

TEST(Geometry, RectArithmetic) {
    TRect reversed{99, 49, 0, 0};
    // Width counts both edges whatever their order, so 99 to 0 is 100 pixels.
    EXPECT_EQ(RectWidth(reversed), 100);
    EXPECT_EQ(RectHeight(reversed), 50);
    NormalizeRect(reversed);
    ExpectRect(reversed, {0, 0, 99, 49});
    // OffsetRectBy moves the rectangle in place and also returns it.
    ExpectRect(OffsetRectBy(reversed, 5, -3), {5, -3, 104, 46});
    ExpectRect(reversed, {5, -3, 104, 46});
}

TEST(Geometry, FolderTailKeepsTheLastFolderWithItsSlashes) {
    // The tail is the last folder with the slash before it, plus the trailing slash when there is
    // one. A path with no slash, or only a trailing one, comes back whole.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/a/Photos/2012/", "/2012/"},
        {"/home/a/Photos", "/Photos"},
        {"/", "/"},
        {"ab", "ab"},
        {"", ""},
        {"abc", "abc"},
        {"ab/", "ab/"},
        {"/ab", "/ab"},
        {"/home/", "/home/"},
    };
    for (const auto& [path, tail] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(GetFolderTail(path), tail);
    }
}

TEST(Geometry, SubTextCountsFromOne) {
    struct Case {
        int start, count;
        const char* result;
    };
    // Start counts from 1, and a start of 0 or below reads from the first character. A zero or
    // negative count, or a start past the end, gives an empty string. A count running past the end
    // stops at the last character.
    const Case cases[] = {{2, 3, "bcd"}, {1, 2, "ab"}, {0, 2, "ab"}, {-5, 2, "ab"}, {3, 0, ""},
                          {3, -1, ""},   {7, 1, ""},   {6, 10, "f"}, {5, 100, "ef"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "," << c.count);
        EXPECT_EQ(SubText("abcdef", c.start, c.count), c.result);
    }
}

}  // namespace
