// The shared text helpers.
#include "app/Text.h"

#include <gtest/gtest.h>

TEST(Text, TrimRemovesBlanksAndControlCharacters) {
    EXPECT_EQ(TrimText("  \t photo 1.jpg \r\n"), "photo 1.jpg");
    EXPECT_EQ(TrimText(" \t "), "");
    EXPECT_EQ(TrimText("zdjęcie"), "zdjęcie");
}
