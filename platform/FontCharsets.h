#pragma once
// The character sets a Windows font names (a LOGFONT's charset byte) and the code pages their 8-bit
// text is written in: a metafile's 8-bit strings mean what the selected font's charset says.
#include <cstdint>

namespace plat {

// Font character sets that need more than the Windows code page of the same name.
constexpr uint8_t kAnsiCharset = 0;
constexpr uint8_t kDefaultCharset = 1;
constexpr uint8_t kSymbolCharset = 2;

// The character of a byte of text in a font of the charset: the Windows code page of a single-byte
// charset (U+FFFD where it defines none); for a symbol font, the private-use character U+F000 + byte
// at which symbol fonts keep their glyphs; Windows-1250, the lab systems' own code page, for the
// default charset and any this table does not know (the double-byte ones among them).
char32_t FontCharsetToUnicode(unsigned char byte, uint8_t charset);

}  // namespace plat
