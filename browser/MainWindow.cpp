#include "browser/MainWindow.h"

#include "app/AppCommons.h"
#include "app/MySettings.h"

TMainWnd* MainWnd = nullptr;

TMainWnd::TMainWnd(plat::TControl* owner) : plat::TForm(owner) {
    LoadForm("MainWnd", plat::TBindings().Handler("FormClose", this, &TMainWnd::FormClose));
    SetCaption(MyApp()->GetShortName());
}

void TMainWnd::FormClose(plat::TObject*, plat::TCloseAction&) {
    if (AppSettings) SaveSettings(*AppSettings, MyApp()->FIniFile);
}
