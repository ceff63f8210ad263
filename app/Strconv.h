#pragma once
// Binding of the text-conversion library (libstrconv.so in the program directory) and the wrappers
// through which the program calls it. Every wrapper cuts its result at the first zero character,
// and an empty input gives an empty result without calling the library.
#include <string>
#include <vector>

// File name of the library in the program directory.
inline constexpr const char* StrConvLibraryName = "libstrconv.so";

// Loads the library and looks up its sixteen entry points; throws plat::Exception
// "Cannot initialize strconv.dll" when the file cannot be loaded or any entry point is missing
// (the library is freed first). Calling it again rebinds.
void InitStrConv(const std::string& path);
// Frees the library and clears the entry points.
void FreeStrConv();

// The four conversions the program uses.
void UTF8ToUnicode(const std::string& input, std::u16string& output);
std::u16string UTF8ToUnicode(const std::string& input);
void UnicodeToUTF8(const std::u16string& input, std::string& output);
std::string UnicodeToUTF8(const std::u16string& input);
// Entity references to their characters.
void FilterEntitiesOut(const std::u16string& input, std::u16string& output);
std::u16string FilterEntitiesOut(const std::u16string& input);
// Characters to entity references of the given set (1: the five of XML).
void FilterEntitiesIn(const std::u16string& input, std::u16string& output, unsigned char entTypes);
std::u16string FilterEntitiesIn(const std::u16string& input, unsigned char entTypes);

// Offered beside them; encodings are the library's codes (StrConvEncoding).
unsigned char CharsetToCode(const std::string& charset);
unsigned char FindCharset(const std::string& text);
void CodeToCharset(unsigned char code, std::string& charset);
std::string CodeToCharset(unsigned char code);
void AsciiToUnicode(const std::string& input, std::u16string& output, unsigned char encoding);
std::u16string AsciiToUnicode(const std::string& input, unsigned char encoding);
void ConvertToUnicode(const std::string& input, std::u16string& output, unsigned char encoding);
std::u16string ConvertToUnicode(const std::string& input, unsigned char encoding);
// These two return the library's result code: the number of characters replaced by "?", or -1.
int UnicodeToAscii(const std::u16string& input, std::string& output, unsigned char encoding);
std::string UnicodeToAscii(const std::u16string& input, unsigned char encoding);
int ConvertFromUnicode(const std::u16string& input, std::string& output, unsigned char encoding);
std::string ConvertFromUnicode(const std::u16string& input, unsigned char encoding);
void CSVEncodeValues(const std::vector<std::string>& values, std::string& output, char separator);
std::string CSVEncodeValues(const std::vector<std::string>& values, char separator);
// Decodes the record that starts at byte position startPos of the line; the list is cleared first.
void CSVDecodeValues(const std::string& line, int startPos, std::vector<std::string>& values, char separator);
std::vector<std::string> CSVDecodeValues(const std::string& line, int startPos, char separator);
void EncodeHttpPost(const std::string& input, std::string& output);
std::string EncodeHttpPost(const std::string& input);
