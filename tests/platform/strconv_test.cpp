// The sixteen entry points of libstrconv.so, called the way the program calls them: through the
// library file beside the executable.
#include "platform/strconv/strconv.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Holds the dlopen handle of the library file in the build's binary folder. RTLD_NOW resolves
// every symbol at load time, and RTLD_LOCAL keeps the library's symbols out of later lookups. If
// the load fails, the handle is null and every Get throws.
class Library {
  public:
    Library() : FHandle(dlopen(ORVELLE_BIN_DIR "/libstrconv.so", RTLD_NOW | RTLD_LOCAL)) {}
    ~Library() {
        if (FHandle != nullptr) dlclose(FHandle);
    }
    // Copying is deleted because two copies would each dlclose the same handle.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    template <class Function>
    Function* Get(const char* name) const {
        // A failed load and a missing symbol both throw with the symbol's name. The test then
        // fails with that message and never calls through a null pointer.
        void* symbol = FHandle != nullptr ? dlsym(FHandle, name) : nullptr;
        if (symbol == nullptr) throw std::runtime_error(std::string("missing ") + name);
        return reinterpret_cast<Function*>(symbol);
    }

  private:
    void* FHandle;
};

// A function-local static, so the library is loaded once, on first use, and every test shares it.
const Library& Lib() {
    static Library library;
    return library;
}

// decltype of the header's declaration gives the pointer type. Each call is therefore checked
// against the header's signature, while the code that runs comes from the loaded file.
#define ENTRY(name) Lib().Get<decltype(name)>(#name)

// The shape every conversion is reduced to: input, pointer to the output pointer, and size. With
// and the CSV lambda adapt functions that take more arguments to it.
template <class In, class Out>
using Call = std::function<int(const In*, Out**, int)>;

// What a conversion gives for an input, in the pieces that must go into the output whole
// (characters, entity references, escapes, CSV fields).
template <class In, class Out>
struct Case {
    const char* name;
    Call<In, Out> call;
    std::basic_string<In> input;
    std::vector<std::basic_string<Out>> pieces;
    // Set to false for the from-Unicode single-byte calls, whose result is not the output length.
    bool resultIsLength = true;
};

// For every buffer size the output is the longest run of whole pieces that fits with its zero,
// and not one unit is written past the size (the buffer is exactly that big, under ASan).
template <class In, class Out>
void CheckOutputSizes(const Case<In, Out>& c) {
    SCOPED_TRACE(c.name);
    std::basic_string<Out> whole;
    for (const auto& piece : c.pieces) whole += piece;

    Out* own = nullptr;
    // Size 0 with a null output pointer makes the function allocate the output itself. That full
    // result is the reference for every smaller buffer.
    const int ownResult = c.call(c.input.c_str(), &own, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(std::basic_string<Out>(own), whole);
    if (c.resultIsLength) {
        EXPECT_EQ(ownResult, static_cast<int>(whole.size()));
    }

    // Sizes run from 1 up to whole.size() + 2. This covers a buffer too small for anything, one
    // exactly big enough for the text and its zero, and one larger.
    for (std::size_t size = 1; size <= whole.size() + 2; ++size) {
        SCOPED_TRACE("buffer size " + std::to_string(size));
        std::basic_string<Out> fitting;
        for (const auto& piece : c.pieces) {
            // One unit is kept back for the zero, and size is at least 1. For EncodeHttpPost at
            // size 5, "a+b" uses 3 of the 4 free units, and "%2F" would make 6, so the result is
            // "a+b" and no escape is split.
            if (fitting.size() + piece.size() > size - 1) break;
            fitting += piece;
        }
        std::unique_ptr<Out[]> buffer(new Out[size]);
        Out* output = buffer.get();
        const int result = c.call(c.input.c_str(), &output, static_cast<int>(size));
        // When a buffer is given, the function must write into it and leave the caller's pointer
        // alone.
        EXPECT_EQ(output, buffer.get());
        // Reading the buffer as a zero-terminated string also checks that the zero is written,
        // even at size 1 where the text is empty.
        EXPECT_EQ(std::basic_string<Out>(buffer.get()), fitting);
        if (c.resultIsLength) {
            EXPECT_EQ(result, static_cast<int>(fitting.size()));
        }
    }
}

// Extra is deduced from both the function's trailing parameters and the values passed, and the two
// must agree exactly. That is why the call sites cast codes to unsigned char. The values are
// copied into the lambda.
template <class In, class Out, class... Extra>
Call<In, Out> With(int (*function)(const In*, Out**, int, Extra...), Extra... extra) {
    return [=](const In* input, Out** output, int size) { return function(input, output, size, extra...); };
}

TEST(strconv, ConversionsToUnicodeRespectTheOutputSize) {
    const std::u16string replacement(1, 0xFFFD);
    // The emoji piece is a surrogate pair, two UTF-16 units kept or dropped together. At size 5,
    // "aą€" uses 3 of the 4 free units and the pair would need 2 more, so the output stays "aą€".
    // An incomplete byte sequence gives one replacement character, and the byte after it is kept
    // as its own piece.
    const Case<char, char16_t> cases[] = {
        {"UTF8ToUnicode",
         ENTRY(StrConv_UTF8ToUnicode),
         "aą€\xF0\x9F\x98\x80\xC3(",
         {u"a", u"ą", u"€", u"\U0001F600", replacement, u"("}},
        {"AsciiToUnicode",
         With(ENTRY(StrConv_AsciiToUnicode), (unsigned char)StrConvCp1250),
         "a\xB9\x81",
         {u"a", u"ą", replacement}},
        {"ConvertToUnicode",
         With(ENTRY(StrConv_ConvertToUnicode), (unsigned char)StrConvUtf8),
         "\xEF\xBB\xBF"
         "zaż",
         {u"z", u"a", u"ż"}},
        {"ConvertToUnicode Latin-2",
         With(ENTRY(StrConv_ConvertToUnicode), (unsigned char)StrConvLatin2),
         "\xEF\xBB\xBF",
         {u"ď", u"ť", u"ż"}},
    };
    for (const auto& c : cases) CheckOutputSizes(c);
}

TEST(strconv, ConversionsFromUnicodeRespectTheOutputSize) {
    const Case<char16_t, char> cases[] = {
        {"UnicodeToUTF8",
         ENTRY(StrConv_UnicodeToUTF8),
         u"aą€\U0001F600" + std::u16string(1, 0xD800),
         {"a", "ą", "€", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD"}},
        {"UnicodeToAscii",
         With(ENTRY(StrConv_UnicodeToAscii), (unsigned char)StrConvLatin2),
         u"aą€",
         {"a", "\xB1", "?"},
         false},
        {"ConvertFromUnicode",
         With(ENTRY(StrConv_ConvertFromUnicode), (unsigned char)StrConvUtf8),
         u"ż€",
         {"ż", "€"},
         false},
    };
    for (const auto& c : cases) CheckOutputSizes(c);
}

TEST(strconv, EntitiesAndEscapesRespectTheOutputSize) {
    // "&#0;" decodes to the replacement character. "&amp" without its semicolon stays literal, so
    // each of its characters is a piece of its own.
    const Case<char16_t, char16_t> entities[] = {
        {"FilterEntitiesOut",
         ENTRY(StrConv_FilterEntitiesOut),
         u"&lt;x&#x1F600;&#0;&amp",
         {u"<", u"x", u"\U0001F600", std::u16string(1, 0xFFFD), u"&", u"a", u"m", u"p"}},
        {"FilterEntitiesIn",
         With(ENTRY(StrConv_FilterEntitiesIn), (unsigned char)7),
         u"<ą\U0001F600é",
         {u"&lt;", u"&#261;", u"&#128512;", u"&eacute;"}},
    };
    for (const auto& c : entities) CheckOutputSizes(c);

    // A space becomes "+". "/", "~" and each byte of a multibyte character become %-escapes, and
    // no escape is split.
    const Case<char, char> post = {"EncodeHttpPost",
                                   ENTRY(StrConv_EncodeHttpPost),
                                   "a b/ą~",
                                   {"a", "+", "b", "%2F", "%C4", "%85", "%7E"}};
    CheckOutputSizes(post);

    // Takes an array of values, their count, the output, the size and a separator. The lambda
    // ignores the input argument.
    auto encode = ENTRY(StrConv_CSVEncodeValues);
    const char* values[] = {"a", "b,c", "", "\"q\""};
    // A value holding the separator or a quote is quoted, with its quotes doubled. Each later
    // piece starts with its separator, so a field that does not fit drops its comma too. At size
    // 3, "a" fits and ",\"b,c\"" (6 units) does not.
    const Case<char, char> csv = {
        "CSVEncodeValues",
        [&](const char*, char** output, int size) { return encode(values, 4, output, size, ','); },
        "",
        {"a", ",\"b,c\"", ",", ",\"\"\"q\"\"\""}};
    CheckOutputSizes(csv);
}

TEST(strconv, EntityReferences) {
    auto out = ENTRY(StrConv_FilterEntitiesOut);
    auto in = ENTRY(StrConv_FilterEntitiesIn);
    auto decode = [&](const std::u16string& text) {
        char16_t* result = nullptr;
        // Size 0 with a null pointer lets the function allocate, as in CheckOutputSizes.
        out(text.c_str(), &result, 0);
        return std::u16string(result);
    };
    auto encode = [&](const std::u16string& text, unsigned char types) {
        char16_t* result = nullptr;
        in(text.c_str(), &result, 0, types);
        return std::u16string(result);
    };
    struct DecodeCase {
        std::u16string input, output;
    };
    const DecodeCase decodes[] = {
        {u"&quot;&apos;&gt;", u"\"'>"},
        {u"&#65;&#x41;&#X41;", u"AAA"},
        {u"&#xD800;&#1114112;&#9999999999;&#x0010FFFF;", u"\uFFFD\uFFFD\uFFFD\U0010FFFF"},
        {u"&#99999999999999999999;", u"&#99999999999999999999;"},  // longer than any reference
        {u"&#;&#x;&#12a;&Amp;&amp", u"&#;&#x;&#12a;&Amp;&amp"},
        {u"&nbsp;&euro;&hellip;&bdquo;&rdquo;&ndash;", u"\u00A0€…„”–"},
        {u"&&lt;", u"&<"},
        {u"&aaaaaaaaaaaaaaaaaaaaaaaaaaa;", u"&aaaaaaaaaaaaaaaaaaaaaaaaaaa;"},
    };
    for (const DecodeCase& c : decodes) EXPECT_EQ(decode(c.input), c.output);
    // XML entities cover the five markup characters and leave other characters as they are.
    EXPECT_EQ(encode(u"<&>\"' ąé", StrConvEntitiesXml), u"&lt;&amp;&gt;&quot;&apos; ąé");
    // Named entities apply only where a name exists: "<" is left alone here, and so is "ą", which
    // has no name.
    EXPECT_EQ(encode(u"<ąé", StrConvEntitiesNamed), u"<ą&eacute;");
    // Numeric entities give decimal references for the non-ASCII characters only, and leave "<" as
    // it is.
    EXPECT_EQ(encode(u"<ąé", StrConvEntitiesNumeric), u"<&#261;&#233;");
    EXPECT_EQ(encode(u"plain", 0), u"plain");
}

// Every byte of the single-byte encodings against glibc's iconv, both ways.
TEST(strconv, SingleByteEncodingsAgreeWithIconv) {
    auto toUnicode = ENTRY(StrConv_AsciiToUnicode);
    auto fromUnicode = ENTRY(StrConv_UnicodeToAscii);
    struct Encoding {
        unsigned char code;
        const char* iconvName;
    };
    for (const Encoding& e : {Encoding{StrConvLatin1, "ISO-8859-1"}, Encoding{StrConvLatin2, "ISO-8859-2"},
                              Encoding{StrConvCp1250, "CP1250"}, Encoding{StrConvAscii, "ASCII"}}) {
        // iconv_open takes the target first, so this converts from the single-byte encoding into
        // UTF-16LE, the reference side.
        iconv_t cd = iconv_open("UTF-16LE", e.iconvName);
        ASSERT_NE(cd, (iconv_t)-1);
        // Byte 0 is skipped because the text passed to the library is zero-terminated and would
        // end there.
        for (int byte = 1; byte < 256; ++byte) {
            SCOPED_TRACE(std::string(e.iconvName) + " byte " + std::to_string(byte));
            char in[1] = {static_cast<char>(byte)};
            char16_t expected[2] = {0xFFFD, 0};
            char* inPtr = in;
            std::size_t inLeft = 1;
            char* outPtr = reinterpret_cast<char*>(expected);
            // Two bytes of output room: exactly one UTF-16 unit.
            std::size_t outLeft = 2;
            // Resets the conversion state, so a failure on one byte cannot affect the next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const bool defined = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != (std::size_t)-1;
            if (!defined) expected[0] = 0xFFFD;

            const char text[2] = {static_cast<char>(byte), 0};
            char16_t* unicode = nullptr;
            // One input byte always yields exactly one character, and the result is that count.
            ASSERT_EQ(toUnicode(text, &unicode, 0, e.code), 1);
            EXPECT_EQ(unicode[0], expected[0]);
            // The replacement character cannot map back to an undefined byte, so these bytes have
            // no round trip.
            if (!defined) continue;
            char* back = nullptr;
            EXPECT_EQ(fromUnicode(expected, &back, 0, e.code), 0);
            EXPECT_EQ(std::string(back), std::string(text));
        }
        iconv_close(cd);
    }
}

TEST(strconv, UnknownEncodingsAndUtf8InSingleByteCalls) {
    char16_t* unicode = nullptr;
    char* narrow = nullptr;
    // A multibyte code given to a single-byte call is refused with -1, but the allocated output
    // still holds an empty string.
    EXPECT_EQ(ENTRY(StrConv_AsciiToUnicode)("x", &unicode, 0, StrConvUtf8), -1);
    EXPECT_EQ(std::u16string(unicode), u"");
    EXPECT_EQ(ENTRY(StrConv_ConvertToUnicode)("x", &unicode, 0, 77), -1);
    EXPECT_EQ(ENTRY(StrConv_UnicodeToAscii)(u"x", &narrow, 0, StrConvUtf8), -1);
    EXPECT_EQ(ENTRY(StrConv_ConvertFromUnicode)(u"x", &narrow, 0, StrConvUnknown), -1);
    EXPECT_EQ(std::string(narrow), "");
    narrow = nullptr;
    // Both "€" and "日" are missing from Latin-1. Each is written as "?" and the result is 2.
    EXPECT_EQ(ENTRY(StrConv_ConvertFromUnicode)(u"a€日", &narrow, 0, StrConvLatin1), 2);
    EXPECT_EQ(std::string(narrow), "a??");
}

TEST(strconv, CharsetNames) {
    auto toCode = ENTRY(StrConv_CharsetToCode);
    auto find = ENTRY(StrConv_FindCharset);
    struct NameCase {
        const char* text;
        int found;
        unsigned char code;
    };
    const NameCase names[] = {
        {"utf-8", 1, StrConvUtf8},     {"UTF8", 1, StrConvUtf8},      {"\"Latin2\"", 1, StrConvLatin2},
        {"CP1250", 1, StrConvCp1250},  {"us-ascii", 1, StrConvAscii}, {"ISO-8859-1", 1, StrConvLatin1},
        {"utf-16", 0, StrConvUnknown}, {"", 0, StrConvUnknown},
    };
    for (const NameCase& c : names) {
        SCOPED_TRACE(c.text);
        // code starts at 99, so a call that left it untouched fails even where StrConvUnknown is
        // expected.
        unsigned char code = 99;
        EXPECT_EQ(toCode(c.text, &code), c.found);
        EXPECT_EQ(code, c.code);
    }
    const NameCase declarations[] = {
        {"Content-Type: text/plain; charset=\"windows-1250\"", 1, StrConvCp1250},
        {"<?xml version='1.0' encoding = 'iso-8859-2'?>", 1, StrConvLatin2},
        {"charset=klingon; later charset=utf-8", 1, StrConvUtf8},
        {"charset", 0, StrConvUnknown},
        {"encoding=", 0, StrConvUnknown},
        {"no declaration", 0, StrConvUnknown},
    };
    for (const NameCase& c : declarations) {
        SCOPED_TRACE(c.text);
        unsigned char code = 99;
        EXPECT_EQ(find(c.text, &code), c.found);
        EXPECT_EQ(code, c.code);
    }

    auto toName = ENTRY(StrConv_CodeToCharset);
    char name[13];
    // "windows-1250" is 12 characters: the result leaves out the zero, and the buffer needs 13.
    EXPECT_EQ(toName(StrConvCp1250, name, 13), 12);
    EXPECT_STREQ(name, "windows-1250");
    EXPECT_EQ(toName(StrConvCp1250, name, 12), -1);  // no room for the zero
    EXPECT_STREQ(name, "");
    EXPECT_EQ(toName(StrConvUnknown, name, 13), -1);
    EXPECT_EQ(toName(StrConvUtf8, name, 0), -1);
}

TEST(strconv, CsvDecodingWalksRecordsAndRespectsTheOutputSize) {
    auto decode = ENTRY(StrConv_CSVDecodeValues);
    // The first record holds three values: "a", a quoted value with doubled quotes and a line
    // break inside it, and an empty value after the last comma. The CRLF ends it.
    const std::string text = "a,\"b,\"\"c\"\"\nd\",\r\nlast;x\n\n";
    int pos = 0;
    char* values = nullptr;
    int size = 0;
    // Size 0 with a null pointer makes the call allocate. It returns the number of values, sets
    // size to the bytes used and moves pos past the record.
    ASSERT_EQ(decode(text.data(), static_cast<int>(text.size()), &pos, &values, &size, ','), 3);
    // The values are zero-terminated one after another, with a closing zero after the last: 2 + 8
    // + 1 for the values and 1 to close make 12.
    EXPECT_EQ(std::string(values, size), std::string("a\0b,\"c\"\nd\0\0\0", 12));
    EXPECT_EQ(size, 12);
    EXPECT_EQ(text.substr(pos), "last;x\n\n");
    // Reset so each call allocates anew.
    size = 0;
    values = nullptr;
    // With ";" as separator, "last;x" is two values.
    EXPECT_EQ(decode(text.data(), static_cast<int>(text.size()), &pos, &values, &size, ';'), 2);
    EXPECT_EQ(text.substr(pos), "\n");
    size = 0;
    values = nullptr;
    EXPECT_EQ(decode(text.data(), static_cast<int>(text.size()), &pos, &values, &size, ';'),
              1);  // one empty value
    EXPECT_EQ(pos, static_cast<int>(text.size()));
    size = 0;
    values = nullptr;
    EXPECT_EQ(decode(text.data(), static_cast<int>(text.size()), &pos, &values, &size, ';'), 0);

    // Into buffers of every size: whole values only, the list always closed.
    const std::string line = "ab,c,,def";
    const std::string all("ab\0c\0\0def\0\0", 11);
    for (int bufferSize = 1; bufferSize <= 12; ++bufferSize) {
        SCOPED_TRACE(bufferSize);
        std::unique_ptr<char[]> buffer(new char[bufferSize]);
        char* output = buffer.get();
        // used goes in as the buffer's capacity and comes back as the bytes written.
        int used = bufferSize;
        int start = 0;
        const int count = decode(line.data(), static_cast<int>(line.size()), &start, &output, &used, ',');
        // "ab\0" plus the closing zero needs 4 bytes, "c\0" brings it to 6, the empty value to 7
        // and "def\0" to 11. Sizes 1 to 3 fit no value and hold the closing zero alone.
        const int fits = bufferSize >= 11  ? 4
                         : bufferSize >= 7 ? 3
                         : bufferSize >= 6 ? 2
                         : bufferSize >= 4 ? 1
                                           : 0;
        EXPECT_EQ(count, fits);
        const int usedBytes = (fits == 4 ? 10 : fits == 3 ? 6 : fits == 2 ? 5 : fits == 1 ? 3 : 0) + 1;
        EXPECT_EQ(used, usedBytes);
        EXPECT_EQ(std::string(buffer.get(), used), all.substr(0, usedBytes - 1) + '\0');
        // The whole record is consumed even when values are dropped for lack of room.
        EXPECT_EQ(start, static_cast<int>(line.size()));
    }
}

TEST(strconv, Base64) {
    auto encode = ENTRY(StrConv_Base64Encode);
    auto decode = ENTRY(StrConv_Base64Decode);
    struct Vector {
        std::string data, text;
    };
    const Vector vectors[] = {{"", ""},
                              {"f", "Zg=="},
                              {"fo", "Zm8="},
                              {"foo", "Zm9v"},
                              {"foob", "Zm9vYg=="},
                              {"fooba", "Zm9vYmE="},
                              {"foobar", "Zm9vYmFy"}};
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.text);
        const auto* data = reinterpret_cast<const unsigned char*>(v.data.data());
        const int length = static_cast<int>(v.data.size());
        // A null buffer with size 0 asks for the size needed, the zero included.
        const int needed = encode(data, length, nullptr, 0);
        ASSERT_EQ(needed, static_cast<int>(v.text.size()) + 1);
        std::unique_ptr<char[]> text(new char[needed]);
        EXPECT_EQ(encode(data, length, text.get(), needed), needed - 1);
        EXPECT_EQ(std::string(text.get()), v.text);
        if (needed > 1) {
            // One byte short gives -1 and leaves an empty string.
            EXPECT_EQ(encode(data, length, text.get(), needed - 1), -1);
            EXPECT_STREQ(text.get(), "");
        }

        // Decoding with a null buffer gives the byte count. A buffer one byte short gives -1.
        ASSERT_EQ(decode(v.text.c_str(), nullptr, 0), length);
        std::unique_ptr<unsigned char[]> bytes(new unsigned char[length + 1]);
        EXPECT_EQ(decode(v.text.c_str(), bytes.get(), length), length);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.get()), length), v.data);
        if (length > 0) {
            EXPECT_EQ(decode(v.text.c_str(), bytes.get(), length - 1), -1);
        }
    }
    // Wrong padding counts, a lone character, a character outside the alphabet, data after
    // padding, and padding alone or at the start are all refused with -1.
    for (const char* malformed : {"Zg=", "Z", "Zm9v!", "Zg==Zg==", "=", "Zm9vY===", "==Zg"}) {
        SCOPED_TRACE(malformed);
        EXPECT_EQ(decode(malformed, nullptr, 0), -1);
    }
    unsigned char bytes[8];
    // Spaces, tabs and line breaks are skipped while decoding.
    EXPECT_EQ(decode("Zm9v\r\n Ym Fy\t", bytes, 8), 6);
    EXPECT_EQ(decode("Zg", bytes, 8), 1);  // padding may be left out
    EXPECT_EQ(bytes[0], 'f');

    // A fixed seed makes the same data every run. 1000 bytes is 1 more than a multiple of 3, so
    // the text ends in padding.
    std::mt19937 random(7);
    std::vector<unsigned char> data(1000);
    for (auto& byte : data) byte = static_cast<unsigned char>(random());
    std::vector<char> text(static_cast<std::size_t>(encode(data.data(), 1000, nullptr, 0)));
    encode(data.data(), 1000, text.data(), static_cast<int>(text.size()));
    std::vector<unsigned char> back(1000);
    EXPECT_EQ(decode(text.data(), back.data(), 1000), 1000);
    EXPECT_EQ(back, data);
}

TEST(strconv, UnusableArgumentsGiveMinusOne) {
    char16_t wide[4] = {u'x', 0, 0, 0};
    char narrow[4] = "x";
    char16_t* wideOut = wide;
    char* narrowOut = narrow;
    char16_t* nullWide = nullptr;
    unsigned char code = 0;
    int pos = 0;
    int size = 4;
    EXPECT_EQ(ENTRY(StrConv_UTF8ToUnicode)(nullptr, &wideOut, 4), -1);
    EXPECT_EQ(wide[0], 0);  // an empty text where there is room for one
    EXPECT_EQ(ENTRY(StrConv_UTF8ToUnicode)("x", nullptr, 4), -1);
    // Size 0 means "allocate" only when the output pointer is null. Here it points at a buffer, so
    // the call gives -1.
    EXPECT_EQ(ENTRY(StrConv_UTF8ToUnicode)("x", &wideOut, 0), -1);
    // A null output pointer with a non-zero size is refused.
    EXPECT_EQ(ENTRY(StrConv_UTF8ToUnicode)("x", &nullWide, 5), -1);
    EXPECT_EQ(ENTRY(StrConv_UnicodeToUTF8)(nullptr, &narrowOut, 4), -1);
    EXPECT_EQ(ENTRY(StrConv_CharsetToCode)(nullptr, &code), -1);
    EXPECT_EQ(ENTRY(StrConv_CharsetToCode)("utf-8", nullptr), -1);
    EXPECT_EQ(ENTRY(StrConv_FindCharset)(nullptr, &code), -1);
    EXPECT_EQ(ENTRY(StrConv_CodeToCharset)(StrConvUtf8, nullptr, 10), -1);
    EXPECT_EQ(ENTRY(StrConv_FilterEntitiesOut)(nullptr, &wideOut, 4), -1);
    // A negative size is refused.
    EXPECT_EQ(ENTRY(StrConv_FilterEntitiesIn)(u"x", &wideOut, -3, 1), -1);
    EXPECT_EQ(ENTRY(StrConv_EncodeHttpPost)(nullptr, &narrowOut, 4), -1);
    EXPECT_EQ(ENTRY(StrConv_CSVEncodeValues)(nullptr, 2, &narrowOut, 4, ','), -1);
    EXPECT_EQ(ENTRY(StrConv_CSVDecodeValues)("a,b", 3, nullptr, &narrowOut, &size, ','), -1);
    size = 4;
    // A start position past the end of the text is refused.
    pos = 9;
    EXPECT_EQ(ENTRY(StrConv_CSVDecodeValues)("a,b", 3, &pos, &narrowOut, &size, ','), -1);
    EXPECT_EQ(ENTRY(StrConv_CSVDecodeValues)("a,b", 3, &pos, &narrowOut, nullptr, ','), -1);
    EXPECT_EQ(ENTRY(StrConv_Base64Encode)(nullptr, 3, narrow, 4), -1);
    EXPECT_EQ(ENTRY(StrConv_Base64Decode)(nullptr, nullptr, 0), -1);
}

}  // namespace
