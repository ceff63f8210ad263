#include "app/AltKeyRepaintFix.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTabWidget>

#include "platform/Controls.h"
#include "platform/ThemeServices.h"

TAltKeyRepaintFix::TAltKeyRepaintFix(QObject* owner) : QObject(owner), FTimer(new plat::TTimer(this)) {
    FTimer->SetInterval(FTimerDelayMsec);
    FTimer->OnTimer = [this](plat::TObject* sender) { TimerOnTimer(sender); };
}

void TAltKeyRepaintFix::KeyDownCheck(plat::TForm* form, plat::WORD key) {
    const bool isAlt = key == plat::VK_MENU;
    const bool isArrow = key >= plat::VK_LEFT && key <= plat::VK_DOWN;
    if (!isAlt && key != plat::VK_TAB && !isArrow) return;
    if (!FEnabled || !plat::ThemesEnabled()) return;
    if (!isAlt && !FALTKeyPriorToTAB) return;
    FALTKeyPriorToTAB = isAlt;
    FForm = form;
    FIsMDImessage = false;
    if (FDelayType == dtTimer) {
        FTimer->SetInterval(FTimerDelayMsec);
        FTimer->SetEnabled(true);
    } else {
        QCoreApplication::postEvent(form, new QEvent(WM_AltBugForceSelfRepaint));
    }
}

void TAltKeyRepaintFix::TimerOnTimer(plat::TObject*) {
    ForceControlRepaint();
    FTimer->SetEnabled(false);
}

void TAltKeyRepaintFix::ForceControlRepaint() {
    if (FForm) RepaintControlTree(FForm);
}

void RepaintControlTree(QWidget* control) {
    if (!control || dynamic_cast<plat::TLabel*>(control) || dynamic_cast<plat::TImage*>(control)) return;
    if (dynamic_cast<QAbstractButton*>(control)) return control->repaint();
    if (auto* tabs = dynamic_cast<QTabWidget*>(control)) return RepaintControlTree(tabs->currentWidget());
    for (QObject* child : control->children())
        if (child->isWidgetType()) RepaintControlTree(static_cast<QWidget*>(child));
}

TAltKeyRepaintFix* AltKeyRepaintFix() {
    static QPointer<TAltKeyRepaintFix> instance;
    if (!instance) instance = new TAltKeyRepaintFix(qApp);
    return instance;
}
