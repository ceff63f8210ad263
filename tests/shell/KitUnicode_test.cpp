#include "shell/KitUnicode.h"

#include <gtest/gtest.h>

TEST(KitUnicode, SameTextUsesOnlyOneToOneMappings) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"sfMyComputer", "sfmycomputer", true},
        {"caf\u00e9", "CAF\u00c9", true},
        {"Za\u017c\u00f3\u0142\u0107", "ZA\u017b\u00d3\u0141\u0106", true},
        {"stra\u00dfe", "strasse", false},  // ß maps to two letters only in the special mapping
        {"stra\u00dfe", "STRASSE", false},
        {"\u0131", "I", false},            // the dotless i keeps its own form
        {"i", "I", true},
        {"\u65e5\u672c", "\u65e5\u672c", true},
        {"a", "ab", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(UnicodeSameText(c.a, c.b), c.same);
        EXPECT_EQ(SameTextIgnoreCase(c.b, c.a), c.same);
    }
}

TEST(KitUnicode, UpperCaseAndOrdinalOrder) {
    EXPECT_EQ(UnicodeUpperCase(""), "");
    EXPECT_EQ(UnicodeUpperCase("zdj\u0119cia \u65e5\u672c"), "ZDJ\u0118CIA \u65e5\u672c");
    EXPECT_EQ(UnicodeUpperCase("\U0001F600a"), "\U0001F600A");  // a character outside the BMP passes through
    EXPECT_EQ(UnicodeCompareOrdinal("a", "b"), -1);
    EXPECT_EQ(UnicodeCompareOrdinal("ab", "a"), 1);
    EXPECT_EQ(UnicodeCompareOrdinal("a", "ab"), -1);
    EXPECT_EQ(UnicodeCompareOrdinal("\u0105", "\u0105"), 0);
}

TEST(KitUnicode, LowerCaseIsTheSimpleMapping) {
    struct Case {
        const char* text;
        const char* lower;
    };
    const Case cases[] = {
        {"", ""},
        {"ZA\u017b\u00d3\u0141\u0106 G\u0118\u015aL\u0104 JA\u0179\u0143", "za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144"},
        {"\u0130", "i"},                  // the capital I with a dot becomes a plain i
        {"\u0131I", "\u0131i"},           // the dotless i stays
        {"STRASSE \u00df", "strasse \u00df"},
        {"\U0001F600A", "\U0001F600a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UnicodeLowerCase(c.text), c.lower);
    }
}
