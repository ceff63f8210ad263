// The crop-target chooser's lists and their product codes.
#include "browser/FormatsForm.h"

#include <gtest/gtest.h>

// Gift indices and codes are inverses, with gaps: index 4 is code 11 but index 5 is code 14, so
// 12, 13 and 34 have no index and GiftIndexOf reports false for them, as for 0 and 1.
TEST(FormatsForm, GiftListMapsBothWays) {
    const std::pair<int, int> pairs[] = {{0, 7}, {4, 11}, {5, 14}, {24, 33}, {25, 35}, {26, 36}};
    for (auto [index, code] : pairs) {
        SCOPED_TRACE(index);
        EXPECT_EQ(GiftCodeAt(index), code);
        EXPECT_EQ(GiftIndexOf(code), index);
    }
    for (int i = 0; i < int(kGiftCodes.size()); ++i) EXPECT_EQ(GiftIndexOf(GiftCodeAt(i)), i);
    EXPECT_EQ(GiftCodeAt(-1), -1);  // no item: "no choice"
    for (int code : {0, 1, 12, 13, 34}) EXPECT_FALSE(GiftIndexOf(code)) << code;
}

TEST(FormatsForm, PrintFormatsAreCodesOneToSix) {
    // A print code's index is the code minus one, e.g. code 3 at index 2.
    for (int code = 1; code <= 6; ++code) EXPECT_EQ(PrintIndexOf(code), code - 1);
    for (int code : {0, 7, 12}) EXPECT_FALSE(PrintIndexOf(code));
}

TEST(FormatsForm, ExampleOnlyForGiftsWithAMockup) {
    for (int code = 0; code <= 36; ++code) {
        // Mock-ups exist for codes 14 to 27 plus 32 and 33, the same set the gift preview tests
        // use.
        const bool expected = (code >= 14 && code <= 27) || code == 32 || code == 33;
        EXPECT_EQ(HasExampleCode(code), expected) << code;
    }
}
