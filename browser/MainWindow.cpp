#include "browser/MainWindow.h"

#include "app/AppCommons.h"

TMainWnd* MainWnd = nullptr;

TMainWnd::TMainWnd(QWidget* owner) : plat::TForm(owner) {
    SetClientSize(1002, 660);
    SetPosition(plat::poScreenCenter);
    SetFont({"Arial", -13, plat::clBlack});
    SetKeyPreview(true);
    SetCaption(MyApp()->GetShortName());
}
