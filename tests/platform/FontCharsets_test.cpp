#include "platform/FontCharsets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A string read character by character as a metafile's text is: each character and its bytes.
struct Read {
    std::u32string chars;
    std::vector<size_t> bytes;
};

// The text is copied to a buffer of its own size, so that reading past it is caught.
Read ReadAll(const std::string& text, uint8_t charset) {
    const std::vector<unsigned char> owned(text.begin(), text.end());
    Read read;
    for (size_t i = 0; i < owned.size();) {
        const plat::TFontCharacter c = plat::FontCharsetCharacter(owned.data() + i, owned.size() - i, charset);
        read.chars += c.c;
        read.bytes.push_back(c.bytes);
        i += c.bytes;
    }
    return read;
}

struct CharsetCase {
    const char* what;
    uint8_t charset;
    std::string text;
    std::u32string chars;
    std::vector<size_t> bytes;
    friend void PrintTo(const CharsetCase& c, std::ostream* os) { *os << c.what; }
};

class FontCharsets : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(FontCharsets, ReadTheCharactersOfTheirCodePage) {
    const CharsetCase& c = GetParam();
    const Read read = ReadAll(c.text, c.charset);
    EXPECT_EQ(read.chars, c.chars);
    EXPECT_EQ(read.bytes, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Charsets, FontCharsets,
    ::testing::Values(
        // Shift-JIS: a kanji whose second byte is "I", between two ASCII letters; a half-width
        // katakana of one byte; a Greek letter of two.
        CharsetCase{"shift-jis", 128, "A\x89IB", U"A\u8FC2B", {1, 2, 1}},
        CharsetCase{"shift-jis single", 128, "\xB1\x83\xB0", U"\uFF71\u03A3", {1, 2}},
        CharsetCase{"hangul", 129, "\xB0\xA1\xA5\xD2", U"\uAC00\u03A3", {2, 2}},
        // Johab: a syllable of two bytes; the backslash stays one, as Windows reads it.
        CharsetCase{"johab", 130, "\x88\x61\\", U"\uAC00\\", {2, 1}},
        // GB2312 (read as GBK, Windows' code page 936): a hanzi, and the euro sign of one byte.
        CharsetCase{"gb2312", 134, "\xB0\xA1\x80", U"\u554A\u20AC", {2, 1}},
        CharsetCase{"big5", 136, "\xA4\x40\xA3\x55", U"\u4E00\u03A3", {2, 2}},
        // OEM fonts read code page 852 (not 437, where 0x9D is the yen sign); Mac fonts Mac Roman.
        CharsetCase{"oem", 255, "\x9D", U"\u0141", {1}},
        CharsetCase{"mac", 77, "\x80", U"\u00C4", {1}},
        // The default charset stays single-byte Windows-1250, whatever bytes follow.
        CharsetCase{"default", 1, "\xA5\x83\xB0", U"\u0104\uFFFD\u00B0", {1, 1, 1}},
        // Faults: a lead byte that ends the text, or stands before a NUL, is a character alone; a
        // pair the code page leaves undefined is one; so is a byte it defines nothing for.
        CharsetCase{"lead at the end", 128, "A\x83", U"A\uFFFD", {1, 1}},
        CharsetCase{"lead before NUL", 129, std::string("\xB0\0", 2), std::u32string(U"\uFFFD\0", 2), {1, 1}},
        CharsetCase{"undefined pair", 128, "\x85\x40I", U"\uFFFDI", {2, 1}},
        CharsetCase{"undefined byte", 128, "\xA0I", U"\uFFFDI", {1, 1}}));

}  // namespace
