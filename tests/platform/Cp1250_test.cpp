/*
 * Checks the CP1250 conversions against glibc's iconv. Each of the 256 bytes is mapped to a code
 * point and back, and whole UTF-8 strings are compared with iconv or with expected text. The
 * strings include text that cannot be mapped, invalid UTF-8 and cut UTF-8, and each character that
 * cannot be used becomes a question mark.
 */
#include "platform/Cp1250.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/strconv/Utf.h"

namespace {

// glibc's iconv, the reference the lab's text files are checked against.
std::string IconvFromUtf8(const std::string& text) {
    iconv_t cd = iconv_open("CP1250", "UTF-8");
    // The buffer is generous: each UTF-8 sequence gives at most one CP1250 byte, so the input size
    // alone would already be enough.
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // iconv returns (size_t)-1 when a character has no mapping or the input is invalid; the
    // placeholder then makes the comparison fail openly instead of comparing a partial result.
    return done == static_cast<std::size_t>(-1) ? "<unmappable>" : out.substr(0, out.size() - outLeft);
}

TEST(Cp1250, EveryByteAgreesWithIconv) {
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const char32_t c = plat::Cp1250ToUnicode(static_cast<unsigned char>(byte));
        // The replacement character U+FFFD is accepted only for these five bytes; every other byte
        // must go to UTF-8, through iconv and back unchanged.
        if (c == 0xFFFD) {
            EXPECT_TRUE(byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90 || byte == 0x98);
            continue;
        }
        const std::string utf8 = plat::utf::ToUtf8(c);
        EXPECT_EQ(IconvFromUtf8(utf8), std::string(1, static_cast<char>(byte)));
        EXPECT_EQ(plat::UnicodeToCp1250(c), byte);
    }
}

TEST(Cp1250, OrderTextInWindows1250) {
    const std::string polish = "Zażółć gęślą jaźń. ZAŻÓŁĆ GĘŚLĄ JAŹŃ – „odbiór” 12,50 €";
    EXPECT_EQ(plat::Utf8ToCp1250(polish), IconvFromUtf8(polish));
    struct Case {
        const char* utf8;
        const char* cp1250;
    };
    const Case cases[] = {
        {"", ""},
        {"日本 x", "?? x"},  // not in the code page
        {"a\xFF"
         "b",
         "a?b"},                      // invalid UTF-8
        {"a\xC5", "a?"},              // cut sequence
        {"\xED\xA0\x80", "???"},      // an encoded surrogate is three invalid bytes
        {"\xF0\x9F\x98\x80!", "?!"},  // outside the basic plane
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(plat::Utf8ToCp1250(c.utf8), c.cp1250);
    }
}

}  // namespace
