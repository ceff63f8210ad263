#pragma once
// Work-around for buttons and static texts that lose their drawing when Alt is pressed while
// visual themes are on: after Alt (and Tab or an arrow right after it) the form's buttons are
// repainted a moment later, and so are those of its sibling MDI children that have a work-around
// of their own. It acts only under visual themes (plat::ThemesEnabled), which Linux desktops do
// not have, so in the program it stays idle; the program's windows are never MDI children either.
#include "platform/Form.h"
#include "platform/Keys.h"
#include "platform/Timer.h"

enum TAltKeyRepaintDelayType { dtPostMsg = 0, dtTimer = 1 };

// The message posted to the form with dtPostMsg; the form answers it with ForceControlRepaint.
constexpr unsigned WM_AltBugForceSelfRepaint = 33193;

class TAltKeyRepaintFix : public plat::TObject {
  public:
    // Owned by the owner (a window, for the repaint of MDI siblings), or by the caller.
    explicit TAltKeyRepaintFix(plat::TObject* owner = nullptr);

    void KeyDownCheck(plat::TForm* form, plat::WORD key);
    void TimerOnTimer(plat::TObject* Sender);
    // Repaints the form; a form that is an MDI child has its siblings repainted too.
    void ForceControlRepaint();
    // While the main form is an MDI frame: repaints every MDI child but the given one through the
    // child's own work-around (its first one), when it has one.
    void ForceControlRepaintOnMDISiblings(const plat::TForm* except);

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
