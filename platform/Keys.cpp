/*
 * Maps Qt key events to Windows virtual-key numbers and Qt modifiers to TShiftState bits. Keys
 * from the keypad are tried first against their own numbers; other keys fall through to letters
 * and digits, then function keys, then the kKeys table.
 */
#include "platform/Keys.h"

namespace plat {

namespace {

struct KeyRow {
    int qtKey;
    WORD vk;
};

// Backtab, which Qt reports for Shift+Tab, and keypad Enter share the numbers of Tab and Return.
constexpr KeyRow kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},      {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},  {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},     {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},
};

// Keys that have a numeric-pad number of their own when they come from the keypad.
constexpr KeyRow kKeypad[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},       {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Slash, VK_DIVIDE},      {Qt::Key_Period, VK_DECIMAL}, {Qt::Key_Comma, VK_DECIMAL},
};

}  // namespace

WORD VirtualKey(const QKeyEvent& event) {
    const int key = event.key();
    if (event.modifiers() & Qt::KeypadModifier) {
        // Keypad 5 gives 96 + 5 = 101.
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return WORD(VK_NUMPAD0 + (key - Qt::Key_0));
        for (const KeyRow& row : kKeypad)
            if (row.qtKey == key) return row.vk;
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return WORD(key);  // Qt uses the capital ASCII codes, as virtual keys do
    // Qt's F1..F24 codes are consecutive, so F3 gives 112 + 2 = 114.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return WORD(VK_F1 + (key - Qt::Key_F1));
    for (const KeyRow& row : kKeys)
        if (row.qtKey == key) return row.vk;
    return 0;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
    TShiftState state;
    if (modifiers & Qt::ShiftModifier) state.Flags |= ssShift;
    if (modifiers & Qt::AltModifier) state.Flags |= ssAlt;
    if (modifiers & Qt::ControlModifier) state.Flags |= ssCtrl;
    return state;
}

}  // namespace plat
