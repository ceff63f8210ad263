#include "browser/MainWindow.h"

#include "app/AppCommons.h"
#include "app/MySettings.h"

TMainWnd* MainWnd = nullptr;

TMainWnd::TMainWnd(QWidget* owner) : plat::TForm(owner) {
    SetClientSize(1002, 660);
    SetPosition(plat::poScreenCenter);
    SetFont({"Arial", -13, plat::clBlack});
    SetKeyPreview(true);
    SetCaption(MyApp()->GetShortName());
    OnClose = [this](plat::TObject* sender, plat::TCloseAction& action) { FormClose(sender, action); };
}

void TMainWnd::FormClose(plat::TObject*, plat::TCloseAction&) {
    if (AppSettings) SaveSettings(*AppSettings, MyApp()->FIniFile);
}
