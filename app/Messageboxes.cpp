/*
 * Every box goes through MsgBox, which saves the screen cursor, shows the default one while the
 * box is up, and puts the saved cursor back before returning the pressed button's id.
 */
#include "app/Messageboxes.h"

#include "app/AppCommons.h"
#include "platform/Screen.h"

int MsgBox(const std::string& text, unsigned flags) {
    const plat::TCursor saved = plat::ScreenCursor();
    plat::SetScreenCursor(plat::crDefault);
    const int result = plat::MessageBox(text, MyApp()->FTitle, flags);
    plat::SetScreenCursor(saved);
    return result;
}

void ErrorMsg(const std::string& text) { MsgBox(text, plat::MB_ICONERROR); }

void WarnMsg(const std::string& text) { MsgBox(text, plat::MB_ICONWARNING); }

void NotifyMsg(const std::string& text) { MsgBox(text, plat::MB_ICONINFORMATION); }
