#pragma once
// Work-around for buttons and static texts that lose their drawing when Alt is pressed while
// visual themes are on: after Alt (and Tab or an arrow right after it) the form's buttons are
// repainted a moment later. It acts only under visual themes (plat::ThemesEnabled), which Linux
// desktops do not have, so in the program it stays idle. The program's windows are never MDI
// children, so there are no sibling windows to repaint.
#include "platform/Form.h"
#include "platform/Keys.h"
#include "platform/Timer.h"

enum TAltKeyRepaintDelayType { dtPostMsg = 0, dtTimer = 1 };

// The message posted to the form with dtPostMsg; the form answers it with ForceControlRepaint.
constexpr unsigned WM_AltBugForceSelfRepaint = 33193;

class TAltKeyRepaintFix : public plat::TObject {
  public:
    TAltKeyRepaintFix();

    void KeyDownCheck(plat::TForm* form, plat::WORD key);
    void TimerOnTimer(plat::TObject* Sender);
    void ForceControlRepaint();

    bool FEnabled = true;
    plat::TObjectPtr<plat::TForm> FForm;
    plat::TTimer* FTimer;
    int FTimerDelayMsec = 10;
    TAltKeyRepaintDelayType FDelayType = dtTimer;
    bool FIsMDImessage = false;
    bool FALTKeyPriorToTAB = false;
};

// Repaints the buttons of a control tree; labels and pictures are drawn by their parent and are
// left alone.
void RepaintControlTree(plat::TControl* control);

// The one work-around object, created on first use and kept until the program ends.
TAltKeyRepaintFix* AltKeyRepaintFix();
