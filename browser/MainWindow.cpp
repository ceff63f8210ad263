#include "browser/MainWindow.h"

#include "app/AppCommons.h"
#include "app/MySettings.h"

TMainWnd* MainWnd = nullptr;

// The frame of the main window's description (forms/MainWnd.dfm); its controls come with the
// window's fields and handlers.
TMainWnd::TMainWnd(plat::TControl* owner) : plat::TForm(owner) {
    SetClientSize(1002, 660);
    SetConstraints(1000, 700, 2000, 1600);
    SetPosition(plat::poScreenCenter);
    SetFont({"Arial", -13, plat::clBlack, 0, plat::EASTEUROPE_CHARSET});
    SetKeyPreview(true);
    SetCaption(MyApp()->GetShortName());
    OnClose = [this](plat::TObject* sender, plat::TCloseAction& action) { FormClose(sender, action); };
}

void TMainWnd::FormClose(plat::TObject*, plat::TCloseAction&) {
    if (AppSettings) SaveSettings(*AppSettings, MyApp()->FIniFile);
}
