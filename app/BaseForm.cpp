#include "app/BaseForm.h"

#include "app/AltKeyRepaintFix.h"

TBaseForm::TBaseForm(QWidget* owner) : plat::TForm(owner) {}

void TBaseForm::MakeActive() {
    showNormal();
    raise();
    activateWindow();
}

bool TBaseForm::IsShortCut(plat::WORD key) {
    AltKeyRepaintFix()->KeyDownCheck(this, key);
    return plat::TForm::IsShortCut(key);
}

bool TBaseForm::event(QEvent* event) {
    if (event->type() != WM_AltBugForceSelfRepaint) return plat::TForm::event(event);
    AltKeyRepaintFix()->ForceControlRepaint();
    return true;
}
