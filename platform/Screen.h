#pragma once
// The screen cursor: one value for the whole application, as the program sets it around long
// actions (hourglass) and message boxes (default). It is one override level, not a stack:
// setting crDefault removes the override, any other value replaces it.
namespace plat {

enum TCursor { crDefault = 0, crArrow = -2, crHandPoint = -21, crHourGlass = -11 };

TCursor ScreenCursor();
void SetScreenCursor(TCursor cursor);

}  // namespace plat
