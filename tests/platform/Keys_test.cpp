/*
 * Checks that a Qt key press becomes the virtual-key number the rest of the program expects, and
 * that a set of Qt modifiers becomes a shift state. Each case builds a real QKeyEvent and compares
 * what VirtualKey returns with the expected number.
 */
#include "platform/Keys.h"

#include <gtest/gtest.h>

TEST(Keys, QtKeysBecomeVirtualKeyNumbers) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        plat::WORD vk;
    };
    // Letters and digits map to their uppercase character whatever the modifiers. Plus, minus and
    // asterisk map only with the keypad modifier and give 0 otherwise.
    const Case cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, 27},        {Qt::Key_Return, Qt::NoModifier, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 13},     {Qt::Key_Tab, Qt::NoModifier, 9},
        {Qt::Key_Alt, Qt::AltModifier, 18},          {Qt::Key_A, Qt::NoModifier, 'A'},
        {Qt::Key_Z, Qt::ShiftModifier, 'Z'},         {Qt::Key_5, Qt::NoModifier, '5'},
        {Qt::Key_F1, Qt::NoModifier, 112},           {Qt::Key_F12, Qt::NoModifier, 123},
        {Qt::Key_End, Qt::NoModifier, 35},           {Qt::Key_Home, Qt::NoModifier, 36},
        {Qt::Key_Left, Qt::NoModifier, 37},          {Qt::Key_Up, Qt::NoModifier, 38},
        {Qt::Key_Right, Qt::NoModifier, 39},         {Qt::Key_Down, Qt::NoModifier, 40},
        {Qt::Key_PageUp, Qt::NoModifier, 33},        {Qt::Key_PageDown, Qt::NoModifier, 34},
        {Qt::Key_Delete, Qt::NoModifier, 46},        {Qt::Key_Space, Qt::NoModifier, 32},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 106}, {Qt::Key_Plus, Qt::KeypadModifier, 107},
        {Qt::Key_Minus, Qt::KeypadModifier, 109},    {Qt::Key_7, Qt::KeypadModifier, 103},
        {Qt::Key_Plus, Qt::NoModifier, 0},           {Qt::Key_Minus, Qt::NoModifier, 0},
        {Qt::Key_Asterisk, Qt::ShiftModifier, 0},
    };
    for (const Case& c : cases) {
        // The table has no labels, so the trace names a failing case by its Qt key in hex.
        SCOPED_TRACE(testing::Message() << "Qt key 0x" << std::hex << c.key);
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(plat::VirtualKey(event), c.vk);
    }
}

TEST(Keys, ShiftStateComesFromTheModifiers) {
    const plat::TShiftState state = plat::ShiftStateOf(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(state.Contains(plat::ssCtrl));
    EXPECT_TRUE(state.Contains(plat::ssShift));
    EXPECT_FALSE(state.Contains(plat::ssAlt));
    EXPECT_TRUE(plat::ShiftStateOf(Qt::AltModifier | Qt::KeypadModifier).Contains(plat::ssAlt));
    // The keypad modifier adds no flag of its own, so a set holding only it gives empty flags.
    EXPECT_EQ(plat::ShiftStateOf(Qt::KeypadModifier).Flags, 0u);
}
