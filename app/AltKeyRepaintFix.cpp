/*
 * Filters the keys a form reports and, under visual themes, schedules a repaint of that form's
 * buttons, either through the owned timer or by a message the form posts to itself. The repaint
 * walks the form's control tree. For an MDI child, it reaches each sibling through the sibling's
 * own instance, marked so that it does not fan out again.
 */
#include "app/AltKeyRepaintFix.h"

#include <memory>

#include "platform/Application.h"
#include "platform/ExtCtrls.h"
#include "platform/StdCtrls.h"
#include "platform/ThemeServices.h"

TAltKeyRepaintFix::TAltKeyRepaintFix(plat::TObject* owner) : FTimer(new plat::TTimer(this)) {
    setParent(owner);
    FTimer->SetInterval(FTimerDelayMsec);
    FTimer->OnTimer = [this](plat::TObject* sender) { TimerOnTimer(sender); };
}

void TAltKeyRepaintFix::KeyDownCheck(plat::TForm* form, plat::WORD key) {
    const bool isAlt = key == plat::VK_MENU;
    const bool isArrow = key >= plat::VK_LEFT && key <= plat::VK_DOWN;
    if (!isAlt && key != plat::VK_TAB && !isArrow) return;
    if (!FEnabled || !plat::ThemesEnabled()) return;
    // Tab or an arrow counts only straight after Alt; clearing the flag below means Alt, Tab, Tab
    // schedules two repaints, not three.
    if (!isAlt && !FALTKeyPriorToTAB) return;
    FALTKeyPriorToTAB = isAlt;
    FForm = form;
    FIsMDImessage = false;
    if (FDelayType == dtTimer) {
        FTimer->SetInterval(FTimerDelayMsec);
        FTimer->SetEnabled(true);
    } else {
        form->PostMessage(WM_AltBugForceSelfRepaint);
    }
}

void TAltKeyRepaintFix::TimerOnTimer(plat::TObject*) {
    ForceControlRepaint();
    FTimer->SetEnabled(false);
}

void TAltKeyRepaintFix::ForceControlRepaint() {
    if (!FForm) return;
    RepaintControlTree(FForm);
    // Siblings are repainted with FIsMDImessage set, which stops them from repainting their own
    // siblings in turn.
    if (!FIsMDImessage && FForm->FormStyle() == plat::fsMDIChild) ForceControlRepaintOnMDISiblings(FForm);
}

void TAltKeyRepaintFix::ForceControlRepaintOnMDISiblings(const plat::TForm* except) {
    plat::TForm* frame = plat::Application()->MainForm();
    if (!frame) return;
    for (plat::TForm* child : frame->MDIChildren()) {
        auto* fix = plat::FirstComponentOf<TAltKeyRepaintFix>(child);
        if (child == except || !fix) continue;
        fix->FForm = child;
        fix->FIsMDImessage = true;
        fix->FALTKeyPriorToTAB = true;
        fix->ForceControlRepaint();
    }
}

void RepaintControlTree(plat::TControl* control) {
    // Labels and images are skipped together with their children; a button is repainted without
    // descending into it.
    if (!control || dynamic_cast<plat::TLabel*>(control) || dynamic_cast<plat::TImage*>(control)) return;
    if (dynamic_cast<plat::TButtonControl*>(control)) return control->Repaint();
    for (int i = 0; i < control->ControlCount(); ++i) RepaintControlTree(control->Controls(i));
}

TAltKeyRepaintFix* AltKeyRepaintFix() {
    static const auto instance = std::make_unique<TAltKeyRepaintFix>();
    return instance.get();
}
