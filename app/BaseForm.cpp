/*
 * Routes every key the form checks for a shortcut through the shared Alt-key work-around, and
 * answers the repaint message it posts.
 */
#include "app/BaseForm.h"

#include "app/AltKeyRepaintFix.h"

TBaseForm::TBaseForm(plat::TControl* owner) : plat::TForm(owner) {}

void TBaseForm::MakeActive() { SetForeground(); }

bool TBaseForm::IsShortCut(plat::WORD key) {
    AltKeyRepaintFix()->KeyDownCheck(this, key);
    return plat::TForm::IsShortCut(key);
}

void TBaseForm::MessageReceived(unsigned message) {
    if (message == WM_AltBugForceSelfRepaint) AltKeyRepaintFix()->ForceControlRepaint();
}
