// Charset names and the single-byte encodings.
#include "platform/strconv/Charsets.h"

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/AsciiCase.h"
#include "platform/Cp1250.h"
#include "platform/strconv/Utf.h"

namespace strconv {
namespace {

// Several names share one code.
struct CharsetName {
    const char* name;
    unsigned char code;
};

// The first name of each code is its canonical name.
constexpr CharsetName kNames[] = {
    {"us-ascii", StrConvAscii},    {"ascii", StrConvAscii},       {"ansi_x3.4-1968", StrConvAscii},
    {"iso646-us", StrConvAscii},   {"iso-8859-1", StrConvLatin1}, {"iso8859-1", StrConvLatin1},
    {"iso_8859-1", StrConvLatin1}, {"latin1", StrConvLatin1},     {"l1", StrConvLatin1},
    {"iso-8859-2", StrConvLatin2}, {"iso8859-2", StrConvLatin2},  {"iso_8859-2", StrConvLatin2},
    {"latin2", StrConvLatin2},     {"l2", StrConvLatin2},         {"windows-1250", StrConvCp1250},
    {"cp1250", StrConvCp1250},     {"x-cp1250", StrConvCp1250},   {"utf-8", StrConvUtf8},
    {"utf8", StrConvUtf8},
};

// ISO-8859-2 from 0xA0 up to 0xBF; from 0xC0 up it agrees with Windows-1250.
// clang-format off
constexpr char16_t kLatin2A0[32] = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7, 0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,
};
// clang-format on

int Lookup(std::string_view name, unsigned char* code) {
    // The search is case-insensitive and in table order. A match returns 1; no match returns 0 and
    // sets the code to StrConvUnknown.
    for (const CharsetName& entry : kNames)
        if (plat::EqualsIgnoringCase(name, entry.name)) {
            *code = entry.code;
            return 1;
        }
    *code = StrConvUnknown;
    return 0;
}

// Strips blanks and both kinds of quote from both ends. For example, " "UTF-8" " gives UTF-8, and
// text made only of these characters gives an empty view.
std::string_view TrimBlanksAndQuotes(std::string_view text) {
    const std::string_view cut = " \t\r\n\"'";
    const std::size_t first = text.find_first_not_of(cut);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(cut) - first + 1);
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == ':';
}

// The name declared after "keyword" + blanks + "=" + blanks + an optional quote at pos, if any.
std::string_view DeclaredName(std::string_view text, std::size_t pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    // Without an "=", the name is empty, and an empty name matches no table entry.
    if (pos >= text.size() || text[pos] != '=') return {};
    ++pos;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    // Only an opening quote is skipped; a closing quote ends the name because it is not a name
    // character.
    if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) ++pos;
    std::size_t end = pos;
    while (end < text.size() && IsNameChar(text[end])) ++end;
    // For example, after "charset" in `charset = "iso-8859-2";`, this gives iso-8859-2.
    return text.substr(pos, end - pos);
}

}  // namespace

// The codes from StrConvAscii to StrConvCp1250, inclusive, count as single-byte.
bool IsSingleByteEncoding(unsigned char code) { return code >= StrConvAscii && code <= StrConvCp1250; }

char32_t SingleByteToUnicode(unsigned char byte, unsigned char encoding) {
    // Bytes below 0x80 pass through as they are for every encoding, including an unknown one.
    if (byte < 0x80) return byte;
    switch (encoding) {
        case StrConvLatin1:
            return byte;
        case StrConvLatin2:
            // Bytes 0x80 to 0x9F keep their value, 0xA0 to 0xBF come from the table, and the rest
            // are shared with Windows-1250. For example, 0xA1 gives U+0104.
            return byte < 0xA0 ? byte : byte < 0xC0 ? kLatin2A0[byte - 0xA0] : plat::Cp1250ToUnicode(byte);
        case StrConvCp1250:
            return plat::Cp1250ToUnicode(byte);
        default:
            return plat::utf::Replacement;
    }
}

int UnicodeToSingleByte(char32_t c, unsigned char encoding) {
    if (c < 0x80) return static_cast<int>(c);
    switch (encoding) {
        case StrConvLatin1:
            return c <= 0xFF ? static_cast<int>(c) : -1;
        case StrConvLatin2:
            // Finds the byte by running every high byte through the forward mapping; the first
            // match wins. For example, U+0104 gives 0xA1.
            for (int byte = 0x80; byte <= 0xFF; ++byte)
                if (SingleByteToUnicode(static_cast<unsigned char>(byte), StrConvLatin2) == c) return byte;
            return -1;
        case StrConvCp1250:
            return plat::UnicodeToCp1250(c);
        default:
            return -1;
    }
}

}  // namespace strconv

using namespace strconv;

// Returns 1 for a known name and 0 for an unknown one; both cases set the code. It returns -1 for
// null arguments, and a null name still sets the code to StrConvUnknown.
STRCONV_API int StrConv_CharsetToCode(const char* lpCharset, unsigned char* lpCode) {
    if (lpCode == nullptr) return -1;
    if (lpCharset == nullptr) {
        *lpCode = StrConvUnknown;
        return -1;
    }
    return Lookup(TrimBlanksAndQuotes(lpCharset), lpCode);
}

STRCONV_API int StrConv_CodeToCharset(unsigned char bCode, char* lpCharset, int nCharsetBufSize) {
    if (lpCharset == nullptr || nCharsetBufSize < 1) return -1;
    lpCharset[0] = '\0';
    // The first entry for a code is its canonical name, because table order decides. The buffer
    // must hold the name plus the terminator; for example, "utf-8" needs 6 bytes.
    for (const CharsetName& entry : kNames) {
        if (entry.code != bCode) continue;
        const int length = static_cast<int>(std::strlen(entry.name));
        if (length >= nCharsetBufSize) return -1;
        std::memcpy(lpCharset, entry.name, static_cast<std::size_t>(length) + 1);
        return length;
    }
    // An unknown code fails and leaves the buffer empty.
    return -1;
}

STRCONV_API int StrConv_FindCharset(const char* lpString, unsigned char* lpCode) {
    if (lpCode == nullptr) return -1;
    *lpCode = StrConvUnknown;
    if (lpString == nullptr) return -1;
    const std::string_view text(lpString);
    // Every position is tried for both keywords, and the first declaration naming a known charset
    // wins. For example, `encoding="foo" charset=utf-8` gives utf-8.
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        for (std::string_view keyword : {std::string_view("charset"), std::string_view("encoding")}) {
            // Near the end of the text, substr yields a slice shorter than the keyword, which
            // never matches.
            if (!plat::EqualsIgnoringCase(text.substr(pos, keyword.size()), keyword)) continue;
            if (Lookup(DeclaredName(text, pos + keyword.size()), lpCode)) return 1;
        }
    }
    *lpCode = StrConvUnknown;
    return 0;
}
