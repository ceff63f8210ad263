// Conversions between UTF-16 and UTF-8 or a single-byte encoding.
#include <string_view>

#include "platform/strconv/Charsets.h"
#include "platform/strconv/Output.h"
#include "platform/strconv/Utf.h"
#include "platform/strconv/strconv.h"

using namespace strconv;
namespace utf = plat::utf;

namespace {

// Each UTF-8 character is decoded and then put as one piece of one or two code units, so a cut
// output never splits a surrogate pair. Invalid sequences arrive here already turned into U+FFFD.
int Utf8ToUtf16(std::string_view input, Output<char16_t>& out) {
    for (std::size_t pos = 0; pos < input.size();)
        if (!out.Put(utf::ToUtf16(utf::DecodeUtf8(input, pos)))) break;
    return out.Finish();
}

int SingleByteToUtf16(std::string_view input, Output<char16_t>& out, unsigned char encoding) {
    // Each byte is cast to unsigned char so that bytes from 0x80 up are looked up as themselves
    // and not as negative values. Every byte yields exactly one character.
    for (char byte : input)
        if (!out.Put(utf::ToUtf16(SingleByteToUnicode(static_cast<unsigned char>(byte), encoding)))) break;
    return out.Finish();
}

// A lone surrogate decodes to U+FFFD, a scalar value, so ToUtf8 always gets a valid argument.
int Utf16ToUtf8(std::u16string_view input, Output<char>& out) {
    for (std::size_t pos = 0; pos < input.size();)
        if (!out.Put(utf::ToUtf8(utf::DecodeUtf16(input, pos)))) break;
    return out.Finish();
}

// Returns the number of characters written as "?".
int Utf16ToSingleByte(std::u16string_view input, Output<char>& out, unsigned char encoding) {
    int replaced = 0;
    // The "?" replacement is counted only after Put accepted it. A character that no longer fits
    // breaks the loop before the increment, so it is not counted.
    for (std::size_t pos = 0; pos < input.size();) {
        const int byte = UnicodeToSingleByte(utf::DecodeUtf16(input, pos), encoding);
        if (!out.Put(byte < 0 ? '?' : static_cast<char>(byte))) break;
        if (byte < 0) ++replaced;
    }
    // The text length from Finish is dropped, because this function's result is the replacement
    // count.
    out.Finish();
    return replaced;
}

// Shared by StrConv_AsciiToUnicode (utf8Allowed false) and StrConv_ConvertToUnicode (true). With
// utf8Allowed false, the code StrConvUtf8 has to pass the single-byte check like any other code.
// With no usable output pointer, Valid fails and -1 is returned without writing anything. Every
// later failure goes through Fail, which still hands over an empty text.
int ToUnicode(const char* input, char16_t** output, int size, unsigned char encoding, bool utf8Allowed) {
    Output<char16_t> out(output, size);
    if (!out.Valid()) return -1;
    const bool utf8 = utf8Allowed && encoding == StrConvUtf8;
    if (input == nullptr || !(utf8 || IsSingleByteEncoding(encoding))) return out.Fail();
    std::string_view text(input);
    if (!utf8) return SingleByteToUtf16(text, out, encoding);
    // The byte-order mark is skipped only on the UTF-8 path and only at the very start of the
    // text.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return Utf8ToUtf16(text, out);
}

// The mirror of ToUnicode for the opposite direction, with the same argument checks in the same
// order.
int FromUnicode(const char16_t* input, char** output, int size, unsigned char encoding, bool utf8Allowed) {
    Output<char> out(output, size);
    if (!out.Valid()) return -1;
    const bool utf8 = utf8Allowed && encoding == StrConvUtf8;
    if (input == nullptr || !(utf8 || IsSingleByteEncoding(encoding))) return out.Fail();
    if (utf8) {
        // Lone surrogates become U+FFFD here and are not counted as replacements.
        Utf16ToUtf8(input, out);
        return 0;  // UTF-8 holds every character
    }
    return Utf16ToSingleByte(input, out, encoding);
}

}  // namespace

// Unlike StrConv_ConvertToUnicode with StrConvUtf8, a leading byte-order mark is not skipped. It
// decodes to U+FEFF and is written out.
STRCONV_API int StrConv_UTF8ToUnicode(const char* lpInput, char16_t** lpOutput, int nOutputSize) {
    Output<char16_t> out(lpOutput, nOutputSize);
    if (!out.Valid()) return -1;
    if (lpInput == nullptr) return out.Fail();
    return Utf8ToUtf16(lpInput, out);
}

STRCONV_API int StrConv_UnicodeToUTF8(const char16_t* lpInput, char** lpOutput, int nOutputSize) {
    Output<char> out(lpOutput, nOutputSize);
    if (!out.Valid()) return -1;
    if (lpInput == nullptr) return out.Fail();
    // Returns the byte count, whereas StrConv_ConvertFromUnicode with StrConvUtf8 returns 0.
    return Utf16ToUtf8(lpInput, out);
}

STRCONV_API int StrConv_AsciiToUnicode(const char* lpInput, char16_t** lpOutput, int nOutputSize,
                                       unsigned char bEncoding) {
    return ToUnicode(lpInput, lpOutput, nOutputSize, bEncoding, false);
}

STRCONV_API int StrConv_UnicodeToAscii(const char16_t* lpInput, char** lpOutput, int nOutputSize,
                                       unsigned char bEncoding) {
    return FromUnicode(lpInput, lpOutput, nOutputSize, bEncoding, false);
}

STRCONV_API int StrConv_ConvertToUnicode(const char* lpInput, char16_t** lpOutput, int nOutputSize,
                                         unsigned char bEncoding) {
    return ToUnicode(lpInput, lpOutput, nOutputSize, bEncoding, true);
}

STRCONV_API int StrConv_ConvertFromUnicode(const char16_t* lpInput, char** lpOutput, int nOutputSize,
                                           unsigned char bEncoding) {
    return FromUnicode(lpInput, lpOutput, nOutputSize, bEncoding, true);
}
