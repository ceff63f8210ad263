#pragma once
// Cursors and the screen cursor.
// - The standard shapes keep the toolkit's numbers (crHourGlass -11, crHandPoint -21, ...).
// - Named cursors are pictures of ours under forms/ (a PNG whose "HotSpot" text gives the hot
//   spot as "x,y"); LoadNamedCursor gives each name one positive number, the same every time.
// - The screen cursor is one value for the whole application, as the program sets it around long
//   actions (hourglass) and message boxes (default). It is one override level, not a stack:
//   setting crDefault removes the override, any other value replaces it.
#include <string>

#include "platform/Rect.h"

namespace plat {

using TCursor = int;

constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crNo = -12;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// The number of the cursor drawn as forms/<name>.png ("C_MAGNIFY"); throws when there is none.
TCursor LoadNamedCursor(const std::string& name);

// The primary screen's work area (without panels and docks), in screen pixels.
TRect WorkArea();

TCursor ScreenCursor();
void SetScreenCursor(TCursor cursor);

// The hourglass for the life of this object; then the cursor before it, also when an exception
// leaves the scope.
class HourGlassCursor {
  public:
    HourGlassCursor() : FPrevious(ScreenCursor()) { SetScreenCursor(crHourGlass); }
    ~HourGlassCursor() { SetScreenCursor(FPrevious); }
    HourGlassCursor(const HourGlassCursor&) = delete;
    HourGlassCursor& operator=(const HourGlassCursor&) = delete;

  private:
    TCursor FPrevious;
};

}  // namespace plat
