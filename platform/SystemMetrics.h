#pragma once
// What the program asks the system about the screen and the input devices: the screen's logical
// resolution, the width of the scroll bars, where the mouse pointer is and which modifier keys
// are down. Tests may fix the values, so that layout figures worked out for a given resolution
// and scroll-bar size can be checked on any machine, and clicks can be made with Ctrl or Shift.
#include <QPoint>

#include "platform/Keys.h"
#include "platform/Rect.h"

namespace plat {

constexpr int SM_CXVSCROLL = 2;  // width of a vertical scroll bar
constexpr int SM_CYHSCROLL = 3;  // height of a horizontal scroll bar

// The screen's logical pixels per inch (96 on a standard screen).
int PixelsPerInch();
// SM_CXVSCROLL or SM_CYHSCROLL in pixels; 0 for any other index.
int GetSystemMetrics(int index);
// The mouse pointer in screen coordinates.
QPoint GetCursorPos();
TPoint CursorPos();
void SetCursorPos(QPoint position);
// The modifier keys down at this moment (not those stored in the event being handled).
TShiftState GetKeyboardShiftState();

// Test seam: while one exists, PixelsPerInch and the scroll-bar sizes give its values.
class SystemMetricsOverride {
  public:
    SystemMetricsOverride(int pixelsPerInch, int scrollBarSize);
    ~SystemMetricsOverride();
    SystemMetricsOverride(const SystemMetricsOverride&) = delete;
    SystemMetricsOverride& operator=(const SystemMetricsOverride&) = delete;

    int FPixelsPerInch;
    int FScrollBarSize;
};

// Test seam: while one exists, GetKeyboardShiftState gives its flags.
class KeyboardStateOverride {
  public:
    explicit KeyboardStateOverride(TShiftState state);
    ~KeyboardStateOverride();
    KeyboardStateOverride(const KeyboardStateOverride&) = delete;
    KeyboardStateOverride& operator=(const KeyboardStateOverride&) = delete;

    TShiftState FState;
};

}  // namespace plat
