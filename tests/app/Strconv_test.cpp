/*
 * Tests the strconv wrappers, which bind to a shared library found in the program directory.
 * InitStrConv must throw its fixed message for a missing path, a library without base64decode or a
 * file that is no library, and after that failure the wrappers throw as well. The fixture binds
 * before each test and frees after it. The remaining tests cover UTF-8/UTF-16 conversion with
 * U+FFFD for bad input, entity filtering both ways, outputs cleared on empty input, charset
 * helpers and CSV encoding and decoding.
 */
#include "app/Strconv.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "platform/Exception.h"
#include "platform/ProgramDir.h"
#include "platform/strconv/strconv.h"

namespace {

// The directory is joined with no separator, so ProgramDirectory() is relied on to end with one.
std::string LibraryPath() { return plat::ProgramDirectory() + StrConvLibraryName; }

// Runs f and returns the message of the plat::Exception it throws ("" when none).
template <class F>
std::string ThrownMessage(F f) {
    // Only plat::Exception is caught; any other exception propagates and fails the test.
    try {
        f();
    } catch (const plat::Exception& e) {
        return e.Message();
    }
    return "";
}

class StrconvTest : public ::testing::Test {
  protected:
    void SetUp() override { InitStrConv(LibraryPath()); }
    void TearDown() override { FreeStrConv(); }
};

TEST(StrconvInit, MissingLibraryOrEntryPointFails) {
    QTemporaryDir dir;
    const std::string notALibrary = dir.filePath(StrConvLibraryName).toStdString();
    std::ofstream(notALibrary) << "not a library";
    const std::string cases[] = {
        plat::ProgramDirectory() + "no-such-dir/" + StrConvLibraryName,
        plat::ProgramDirectory() + "strconv-without-base64decode/" + StrConvLibraryName,
        notALibrary,
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        // Binding the good library each round means every failing InitStrConv replaces a live
        // binding.
        InitStrConv(LibraryPath());
        EXPECT_EQ(ThrownMessage([&] { InitStrConv(path); }), "Cannot initialize strconv.dll");
        // The earlier binding is gone, and a wrapper says so instead of calling a null pointer.
        EXPECT_EQ(ThrownMessage([] { UTF8ToUnicode("x"); }), "Cannot initialize strconv.dll");
    }
    FreeStrConv();
}

TEST_F(StrconvTest, UTF8ToUnicodeKeepsExactlyTheDecodedCharacters) {
    EXPECT_EQ(UTF8ToUnicode("zażółć"), u"zażółć");
    EXPECT_EQ(UTF8ToUnicode("zażółć").size(), 6u);
    // A 4-byte UTF-8 sequence becomes a surrogate pair, two UTF-16 units.
    EXPECT_EQ(UTF8ToUnicode("a\xF0\x9F\x98\x80"), u"a\U0001F600");
    // \xC3 opens a 2-byte sequence but '(' is no continuation byte, so only \xC3 becomes U+FFFD
    // and '(' is kept.
    EXPECT_EQ(UTF8ToUnicode("a\xC3(b"), u"a\uFFFD(b");
    std::u16string output = u"old";
    // The output overload replaces what the string held instead of appending to it.
    UTF8ToUnicode("ą", output);
    EXPECT_EQ(output, u"ą");
}

TEST_F(StrconvTest, UnicodeToUTF8) {
    EXPECT_EQ(UnicodeToUTF8(u"Gęś \U0001F600"), "Gęś \xF0\x9F\x98\x80");
    // A lone high surrogate followed by 'x' becomes the UTF-8 bytes of U+FFFD, and 'x' is kept.
    EXPECT_EQ(UnicodeToUTF8(std::u16string(1, 0xD800) + u"x"), "\xEF\xBF\xBDx");
}

TEST_F(StrconvTest, EntitiesBothWays) {
    EXPECT_EQ(FilterEntitiesOut(u"&lt;&amp;&#261;"), u"<&ą");
    // Unknown names and a reference lacking its semicolon are left as written.
    EXPECT_EQ(FilterEntitiesOut(u"&#x1F600;&copy;&unknown;&amp"), u"\U0001F600©&unknown;&amp");
    EXPECT_EQ(FilterEntitiesIn(u"<a href=\"x\">&'ą", 1), u"&lt;a href=&quot;x&quot;&gt;&amp;&apos;ą");
    // The wrapper's buffer of 8 units per unit holds the longest reference of every character.
    const std::u16string widest(50, u'\uFFFF');
    std::u16string expected;
    // "&#65535;" is 8 units for one input unit, exactly the buffer limit, so 50 of them need the
    // full 400.
    for (int i = 0; i < 50; ++i) expected += u"&#65535;";
    EXPECT_EQ(FilterEntitiesIn(widest, StrConvEntitiesXml | StrConvEntitiesNumeric | StrConvEntitiesNamed),
              expected);
    EXPECT_EQ(FilterEntitiesOut(expected), widest);
}

TEST_F(StrconvTest, EmptyInputGivesEmptyResult) {
    std::u16string wide = u"old";
    std::string narrow = "old";
    UTF8ToUnicode("", wide);
    EXPECT_EQ(wide, u"");
    UnicodeToUTF8(u"", narrow);
    EXPECT_EQ(narrow, "");
    wide = u"old";
    FilterEntitiesOut(u"", wide);
    EXPECT_EQ(wide, u"");
    wide = u"old";
    FilterEntitiesIn(u"", wide, 1);
    EXPECT_EQ(wide, u"");
}

TEST_F(StrconvTest, OfferedWrappers) {
    EXPECT_EQ(CharsetToCode(" Windows-1250 "), StrConvCp1250);
    EXPECT_EQ(CharsetToCode("klingon"), StrConvUnknown);
    EXPECT_EQ(FindCharset("text/html; charset=ISO-8859-2"), StrConvLatin2);
    EXPECT_EQ(FindCharset("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), StrConvUtf8);
    EXPECT_EQ(CodeToCharset(StrConvCp1250), "windows-1250");
    // An unknown code gives an empty name.
    EXPECT_EQ(CodeToCharset(200), "");
    EXPECT_EQ(AsciiToUnicode("\xB9\xE6", StrConvCp1250), u"ąć");
    EXPECT_EQ(AsciiToUnicode("\xB1\xE6", StrConvLatin2), u"ąć");
    EXPECT_EQ(ConvertToUnicode("\xEF\xBB\xBFzażółć", StrConvUtf8), u"zażółć");
    std::string narrow;
    // UnicodeToAscii returns 1 when a character has no mapping; Latin-2 has no euro sign, so it
    // becomes '?'.
    EXPECT_EQ(UnicodeToAscii(u"zażółć€", narrow, StrConvLatin2), 1);
    EXPECT_EQ(narrow, "za\xBF\xF3\xB3\xE6?");
    // Every character maps in windows-1250, so the result is 0; an unknown code page gives -1.
    EXPECT_EQ(ConvertFromUnicode(u"zażółć€", narrow, StrConvCp1250), 0);
    EXPECT_EQ(narrow, "za\xBF\xF3\xB3\xE6\x80");
    EXPECT_EQ(ConvertFromUnicode(u"x", narrow, StrConvUnknown), -1);
    // Space becomes '+', '&' and '=' are percent-encoded, ą becomes its two UTF-8 bytes, and '*'
    // is kept.
    EXPECT_EQ(EncodeHttpPost("a b&c=ą*"), "a+b%26c%3D%C4%85*");
}

TEST_F(StrconvTest, CsvRoundTrip) {
    const std::vector<std::string> values = {"a", "b,c", "\"q\"", "", " x", "two\nlines", "zażółć"};
    const std::string line = CSVEncodeValues(values, ',');
    // Values holding the separator, a quote, a leading blank or a line break are quoted, inner
    // quotes doubled; an empty value stays empty and unquoted.
    EXPECT_EQ(line, "a,\"b,c\",\"\"\"q\"\"\",,\" x\",\"two\nlines\",zażółć");
    EXPECT_EQ(CSVDecodeValues(line, 0, ','), values);
    // 5 is the start offset past "skip;", and decoding stops at the line break, so "next" is not
    // read.
    EXPECT_EQ(CSVDecodeValues("skip;a;b\nnext", 5, ';'), (std::vector<std::string>{"a", "b"}));
    std::vector<std::string> list = {"old"};
    // An empty line clears the list instead of leaving its old entries.
    CSVDecodeValues("", 0, list, ',');
    EXPECT_TRUE(list.empty());
}

}  // namespace
