#pragma once
// The four message boxes through which every window talks to the user. The caption is always the
// program's title; while a box is up the screen cursor is the default arrow, and whatever it was
// before (the hourglass of a long action) comes back afterwards.
#include <string>

#include "platform/MessageBox.h"

// Returns the id of the button pressed (plat::IDOK, IDCANCEL, IDYES, IDNO).
int MsgBox(const std::string& text, unsigned flags);
void ErrorMsg(const std::string& text);
void WarnMsg(const std::string& text);
void NotifyMsg(const std::string& text);
