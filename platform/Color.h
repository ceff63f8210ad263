#pragma once
// Colours as the program writes them: 0x00BBGGRR (red in the low byte), turned into Qt colours
// in one place.
#include <QColor>
#include <cstdint>

namespace plat {

using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNavy = 0x800000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clGray = 0x808080;
constexpr TColor clBtnFace = 0xF0F0F0;  // the Windows button-face colour the layouts were drawn with

// 0x00BBGGRR -> opaque QColor.
QColor fromTColor(TColor color);
// Opaque QColor -> 0x00BBGGRR (used by tests reading rendered pixels).
TColor toTColor(QColor color);

}  // namespace plat
