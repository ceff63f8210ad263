#pragma once
// Windows-1250, the code page of the lab's systems: the order text file they read is written in it.
#include <string>
#include <string_view>

namespace plat {

// The character of a byte; U+FFFD for the five bytes the code page leaves undefined.
char32_t Cp1250ToUnicode(unsigned char byte);
// The byte of a character, or -1 when the code page cannot hold it.
int UnicodeToCp1250(char32_t character);
// UTF-8 text in Windows-1250; a character the code page cannot hold (and invalid UTF-8) becomes "?".
std::string Utf8ToCp1250(std::string_view utf8);

}  // namespace plat
