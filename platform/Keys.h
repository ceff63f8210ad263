#pragma once
// Key codes as the program's key handlers expect them: the Windows virtual-key numbers
// ('A'..'Z' and '0'..'9' as their capital ASCII codes) and the Shift/Ctrl/Alt state of the event.
// Numeric-pad digits and operators get their own numbers only when the key came from the keypad.
#include <QKeyEvent>
#include <cstdint>

namespace plat {

using WORD = std::uint16_t;

constexpr WORD VK_BACK = 8;
constexpr WORD VK_TAB = 9;
constexpr WORD VK_RETURN = 13;
constexpr WORD VK_SHIFT = 16;
constexpr WORD VK_CONTROL = 17;
constexpr WORD VK_MENU = 18;  // Alt
constexpr WORD VK_ESCAPE = 27;
constexpr WORD VK_SPACE = 32;
constexpr WORD VK_PRIOR = 33;  // Page Up
constexpr WORD VK_NEXT = 34;   // Page Down
constexpr WORD VK_END = 35;
constexpr WORD VK_HOME = 36;
constexpr WORD VK_LEFT = 37;
constexpr WORD VK_UP = 38;
constexpr WORD VK_RIGHT = 39;
constexpr WORD VK_DOWN = 40;
constexpr WORD VK_INSERT = 45;
constexpr WORD VK_DELETE = 46;
constexpr WORD VK_NUMPAD0 = 96;
constexpr WORD VK_MULTIPLY = 106;
constexpr WORD VK_ADD = 107;
constexpr WORD VK_SUBTRACT = 109;
constexpr WORD VK_DECIMAL = 110;
constexpr WORD VK_DIVIDE = 111;
constexpr WORD VK_F1 = 112;

// The set of modifier keys held, as the program tests it (Shift.Contains(ssCtrl)).
enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
struct TShiftState {
    unsigned Flags = 0;
    bool Contains(TShiftFlag flag) const { return (Flags & flag) != 0; }
};

// The virtual-key number of a Qt key event, 0 for keys the program never sees.
WORD VirtualKey(const QKeyEvent& event);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);

}  // namespace plat
