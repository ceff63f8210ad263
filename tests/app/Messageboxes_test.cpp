/*
 * Tests the message-box helpers against a MessageBoxScript, which records each box with its text,
 * caption, flags and cursor. Each helper must give exactly one box with the given text, the
 * application title as caption and its own icon flags. MsgBox must return the scripted answers in
 * order, and the cursor must be an arrow while a box is up and restored afterwards.
 */
#include "app/Messageboxes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace plat;

TEST(Messageboxes, FourBoxesWithTheirIconsAndTheTitleAsCaption) {
    struct Case {
        std::function<void()> show;
        unsigned flags;
    };
    const Case cases[] = {
        {[] { ErrorMsg("Nie można zainicjować strconv.dll"); }, MB_ICONERROR},
        {[] { WarnMsg("Nie można zainicjować strconv.dll"); }, MB_ICONWARNING},
        {[] { NotifyMsg("Nie można zainicjować strconv.dll"); }, MB_ICONINFORMATION},
        {[] { MsgBox("Nie można zainicjować strconv.dll", MB_YESNOCANCEL | MB_ICONQUESTION); },
         MB_YESNOCANCEL | MB_ICONQUESTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // A new script for each case, so Boxes() holds only this case's box and the size check of
        // 1 catches any extra box.
        MessageBoxScript script;
        c.show();
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].Text, "Nie można zainicjować strconv.dll");
        EXPECT_EQ(script.Boxes()[0].Caption, "Orvelle");
        EXPECT_EQ(script.Boxes()[0].Flags, c.flags);
    }
}

TEST(Messageboxes, MsgBoxReturnsTheAnswer) {
    // Answers are given out in queue order, one per box, so the four calls receive them in the
    // order listed.
    MessageBoxScript script({IDYES, IDNO, IDCANCEL, IDOK});
    EXPECT_EQ(MsgBox("?", MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(MsgBox("?", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(MsgBox("?", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(MsgBox("?", MB_OK), IDOK);
}

TEST(Messageboxes, ArrowWhileTheBoxIsUpThenTheHourglassAgain) {
    MessageBoxScript script;
    SetScreenCursor(crHourGlass);
    ErrorMsg("Błąd");
    EXPECT_EQ(ScreenCursor(), crHourGlass);
    SetScreenCursor(crDefault);
    NotifyMsg("Gotowe");
    EXPECT_EQ(ScreenCursor(), crDefault);
    ASSERT_EQ(script.Boxes().size(), 2u);
    // Each box records the cursor it was shown with: the arrow, even though the hourglass was set
    // before the first box.
    EXPECT_EQ(script.Boxes()[0].Cursor, crDefault);
    EXPECT_EQ(script.Boxes()[1].Cursor, crDefault);
}
