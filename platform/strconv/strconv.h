#pragma once
// The sixteen entry points of the text-conversion library libstrconv.so, which lies in the program
// directory and is bound at start-up by name.
//
// Common rules:
// - Texts are zero-terminated; 8-bit texts are bytes, UTF-16 texts are char16_t.
// - An output "by reference" is the address of the caller's output pointer. When it points at a
//   buffer, nOutputSize is that buffer's size in units (the terminating zero included); the library
//   writes at most that many units, always ends the text with a zero, and stops before a character
//   (a surrogate pair, a UTF-8 sequence, an entity reference) that would not fit whole. When it
//   points at null and the size is 0, the library sets it to a buffer of its own holding the whole
//   result; that buffer stays valid until the next call of the library on the same thread.
// - Results are -1 for unusable arguments (null pointers, a non-null buffer of size < 1, an unknown
//   encoding); otherwise as stated per function.
// - Encoding codes (bEncoding, lpCode): StrConvUnknown 0, StrConvAscii 1 "us-ascii", StrConvLatin1 2
//   "iso-8859-1", StrConvLatin2 3 "iso-8859-2", StrConvCp1250 4 "windows-1250", StrConvUtf8 5 "utf-8".
//   Characters a single-byte encoding cannot hold become "?"; undefined bytes become U+FFFD.
//   Invalid UTF-8 or UTF-16 input is replaced by U+FFFD (or "?" in single-byte output).

#define STRCONV_API extern "C" __attribute__((visibility("default")))

enum StrConvEncoding : unsigned char {
    StrConvUnknown = 0,
    StrConvAscii = 1,
    StrConvLatin1 = 2,
    StrConvLatin2 = 3,
    StrConvCp1250 = 4,
    StrConvUtf8 = 5,
};

// Result: the number of UTF-16 code units written (zero excluded).
STRCONV_API int StrConv_UTF8ToUnicode(const char* lpInput, char16_t** lpOutput, int nOutputSize);
// Result: the number of bytes written (zero excluded).
STRCONV_API int StrConv_UnicodeToUTF8(const char16_t* lpInput, char** lpOutput, int nOutputSize);
// A charset name (any letter case, common aliases) to its code. Result: 1 when known, else 0 and
// the code StrConvUnknown.
STRCONV_API int StrConv_CharsetToCode(const char* lpCharset, unsigned char* lpCode);
// The canonical name of a code into the caller's buffer. Result: the name's length, or -1 (the
// buffer then holds an empty text when it has room for one).
STRCONV_API int StrConv_CodeToCharset(unsigned char bCode, char* lpCharset, int nCharsetBufSize);
// Finds a declared charset in a text (an HTTP "charset=" parameter or an XML "encoding=" attribute).
// Result and code as StrConv_CharsetToCode.
STRCONV_API int StrConv_FindCharset(const char* lpString, unsigned char* lpCode);
// Single-byte encodings only (UTF-8 gives -1). Result: code units written.
STRCONV_API int StrConv_AsciiToUnicode(const char* lpInput, char16_t** lpOutput, int nOutputSize,
                                       unsigned char bEncoding);
// Single-byte encodings only. Result: the number of characters replaced by "?".
STRCONV_API int StrConv_UnicodeToAscii(const char16_t* lpInput, char** lpOutput, int nOutputSize,
                                       unsigned char bEncoding);
// Any known encoding; a UTF-8 byte-order mark is skipped. Result: code units written.
STRCONV_API int StrConv_ConvertToUnicode(const char* lpInput, char16_t** lpOutput, int nOutputSize,
                                         unsigned char bEncoding);
// Any known encoding. Result: the number of characters replaced by "?".
STRCONV_API int StrConv_ConvertFromUnicode(const char16_t* lpInput, char** lpOutput, int nOutputSize,
                                           unsigned char bEncoding);
// nInputCount values to one CSV line (no line break): a value holding the separator, a quote, a
// line break or a leading or trailing blank is quoted, its quotes doubled. Result: bytes written.
STRCONV_API int StrConv_CSVEncodeValues(const char* const* lpInput, int nInputCount, char** lpOutput,
                                        int nOutputSize, char cSeparator);
// Decodes one CSV record of lpInput[*lpInputPos .. nInputCount) (quoted values may span lines) and
// moves *lpInputPos past its line break. The values go to *lpOutput one after another, each
// zero-terminated, the list closed by one more zero; *lpOutputSize is the buffer size on entry and
// the bytes used on return. A value that does not fit is left out with all after it.
// Result: the number of values stored.
STRCONV_API int StrConv_CSVDecodeValues(const char* lpInput, int nInputCount, int* lpInputPos,
                                        char** lpOutput, int* lpOutputSize, char cSeparator);
// Replaces entity references (the five of XML, decimal and hexadecimal character references, the
// HTML names of Latin-1 and common punctuation) by their characters; an unknown or unterminated
// reference stays as it is. Result: code units written.
STRCONV_API int StrConv_FilterEntitiesOut(const char16_t* lpInput, char16_t** lpOutput, int nOutputSize);
// Replaces characters by entity references. EntTypes is a set of StrConvEntities flags; at most 8
// code units are written per input code unit. Result: code units written.
STRCONV_API int StrConv_FilterEntitiesIn(const char16_t* lpInput, char16_t** lpOutput, int nOutputSize,
                                         unsigned char EntTypes);
// application/x-www-form-urlencoded: letters, digits and "-_.*" stay, a blank becomes "+", every
// other byte "%XX". Result: bytes written.
STRCONV_API int StrConv_EncodeHttpPost(const char* lpInput, char** lpOutput, int nOutputSize);
// Base64 with "=" padding into the caller's buffer. With lpOutput null the result is the size the
// output needs (zero included); a buffer smaller than that gives -1 and an empty text.
// Result: characters written.
STRCONV_API int StrConv_Base64Encode(const unsigned char* lpSource, int nSourceLen, char* lpOutput,
                                     int nOutputLen);
// Decodes zero-terminated Base64 (blanks and line breaks skipped). With lpOutput null the result is
// the number of bytes the data decodes to; malformed input or a too small buffer gives -1.
// Result: bytes written.
STRCONV_API int StrConv_Base64Decode(const char* lpSource, unsigned char* lpOutput, int nOutputLen);

enum StrConvEntities : unsigned char {
    StrConvEntitiesXml = 1,      // & < > " ' as &amp; &lt; &gt; &quot; &apos;
    StrConvEntitiesNumeric = 2,  // every character above ASCII as &#N;
    StrConvEntitiesNamed = 4,    // characters with an HTML name (Latin-1, dashes, quotes) by name
};
