// The shared text helpers.
#include "app/Text.h"

#include <gtest/gtest.h>

// Both trimmers handle blanks, tabs and CR LF the same way, so each case runs through both; a word
// with non-ASCII letters must come back whole.
TEST(Text, TrimRemovesBlanksAndControlCharacters) {
    for (auto trim : {&TrimText, &TrimTypedName}) {
        EXPECT_EQ(trim("  \t photo 1.jpg \r\n"), "photo 1.jpg");
        EXPECT_EQ(trim(" \t "), "");
        EXPECT_EQ(trim("zdjęcie"), "zdjęcie");
    }
}

TEST(Text, OnlyTypedNamesLoseTheDeleteCharacter) {
    EXPECT_EQ(TrimTypedName("\x7F photo.jpg\x7F"), "photo.jpg");
    // TrimText keeps the 0x7F bytes, so the blanks just inside them are not at an end and stay
    // too.
    EXPECT_EQ(TrimText("\x7F photo.jpg\x7F"), "\x7F photo.jpg\x7F");
}

TEST(Text, ALibrarysMessageIsEndedAsASentence) {
    struct Case {
        const char* message;
        const char* sentence;
    };
    // Trailing blanks and CR LF go first, then a full stop is added unless the message ends in
    // ".", "?" or "!".
    const Case cases[] = {
        {"Couldn't connect to server", "Couldn't connect to server."},
        {"Connect timeout.", "Connect timeout."},
        {"Is it there?", "Is it there?"},
        {"Stop!", "Stop!"},
        {"Recv failure: Connection reset by peer \r\n", "Recv failure: Connection reset by peer."},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AsSentence(c.message), c.sentence) << c.message;
}
