#pragma once
// The encodings the library knows, shared by its charset and conversion entry points.
#include "platform/strconv/strconv.h"

namespace strconv {

bool IsSingleByteEncoding(unsigned char code);
// The character of a byte in a single-byte encoding (U+FFFD where the encoding defines none).
char32_t SingleByteToUnicode(unsigned char byte, unsigned char encoding);
// The byte of a character in a single-byte encoding, or -1.
int UnicodeToSingleByte(char32_t c, unsigned char encoding);

}  // namespace strconv
