#pragma once
// The character sets a Windows font names (a LOGFONT's charset byte) and the code pages their 8-bit
// text is written in: a metafile's 8-bit strings mean what the selected font's charset says.
#include <cstddef>
#include <cstdint>

namespace plat {

// Font character sets that need more than the Windows code page of the same name.
constexpr uint8_t kAnsiCharset = 0;
constexpr uint8_t kDefaultCharset = 1;
constexpr uint8_t kSymbolCharset = 2;

// A character of a font's 8-bit text and how many of the text's bytes (1 or 2) it takes.
struct TFontCharacter {
    char32_t c = 0;
    size_t bytes = 0;
};

// The character that the `length` bytes at `text` (at least one) begin with, in a font of the
// charset, reading none past them:
// - a single-byte charset: its Windows code page; Mac fonts: Mac Roman; OEM fonts: code page 852,
//   the OEM code page of the lab systems;
// - a symbol font: the private-use character U+F000 + byte at which symbol fonts keep their glyphs;
// - a double-byte charset (Shift-JIS, Hangul, Johab, GB2312, Big5): a lead byte and the byte after
//   it make one character, as Windows lays them out; a lead byte that ends the text, or stands
//   before a NUL, is a character alone;
// - the default charset and any other: Windows-1250, the lab systems' own code page.
// A byte or pair the code page defines no character for is U+FFFD.
TFontCharacter FontCharsetCharacter(const unsigned char* text, size_t length, uint8_t charset);

}  // namespace plat
