#pragma once
// The platform's message box: Windows flags (buttons, icon, default button) in, the id of the
// button pressed out, shown as a QMessageBox with Polish buttons.
// Esc and the window's close button answer IDCANCEL where the box has a Cancel button; any other
// box ignores both and waits for a button, so a stray Esc never answers "Nie" to a Yes/No box.
// Tests install a MessageBoxScript: boxes are then recorded and answered from it, never shown.
#include <string>
#include <vector>

#include "platform/Screen.h"

namespace plat {

constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_DEFBUTTON1 = 0x0;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a modal box owned by the program's window in front (the modal window, else the active
// one, else the main form) and returns the id of the button pressed. Closing the box never ends
// the program; the window in front gets the keyboard back.
int MessageBox(const std::string& text, const std::string& caption, unsigned flags);

// A box as it was asked for, with the screen cursor at the moment it was up.
struct BoxRecord {
    std::string Text;
    std::string Caption;
    unsigned Flags = 0;
    TCursor Cursor = crDefault;
};

// Test seam: while one exists, boxes are recorded and answered with the scripted answers in
// order; when the script runs out, a box answers with its default button.
class MessageBoxScript {
  public:
    explicit MessageBoxScript(std::vector<int> answers = {});
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    const std::vector<BoxRecord>& Boxes() const { return FBoxes; }
    int Answer(const BoxRecord& box);

  private:
    std::vector<int> FAnswers;
    std::vector<BoxRecord> FBoxes;
};

}  // namespace plat
