#include "shell/KitProcs.h"

#include <gtest/gtest.h>

TEST(KitProcs, BlankTrimAndTrailingDelimiter) {
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank("   "));
    EXPECT_FALSE(IsBlank("\t"));
    EXPECT_EQ(TrimText("\t a b \n"), "a b");
    EXPECT_EQ(IncludeTrailingBackslash(""), "/");
    EXPECT_EQ(IncludeTrailingBackslash("  "), "  /");
    EXPECT_EQ(IncludeTrailingBackslash("/home/jan"), "/home/jan/");
    EXPECT_EQ(IncludeTrailingBackslash("/home/jan/"), "/home/jan/");
    EXPECT_EQ(ExcludeTrailingBackslash("/home/jan/"), "/home/jan");
    EXPECT_EQ(ExcludeTrailingBackslash("/home/jan"), "/home/jan");
    EXPECT_EQ(ExcludeTrailingBackslash(""), "");
    EXPECT_TRUE(IsWinNT());
}

TEST(KitProcs, SplitKeepsInnerEmptyPartsOnly) {
    std::vector<std::string> parts = {"old"};
    SplitText("1,,2,", ',', parts);
    EXPECT_EQ(parts, (std::vector<std::string>{"1", "", "2"}));
    SplitText("", ',', parts);  // an empty text leaves the list as it was
    EXPECT_EQ(parts, (std::vector<std::string>{"1", "", "2"}));
    SplitText(",a", ',', parts);
    EXPECT_EQ(parts, (std::vector<std::string>{"", "a"}));
}
