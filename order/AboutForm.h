#pragma once
// The About box: the program's name with its logo, the maker's notice and web address, the lab
// the program is made for, and the check for a newer program version.
//
// The main window's Help button opens it modally: ShowAboutBox().
#include "platform/ExtCtrls.h"
#include "platform/Form.h"
#include "platform/StdCtrls.h"

class TAboutWnd : public plat::TForm {
  public:
    explicit TAboutWnd(plat::TControl* owner);

    plat::TImage* Image1;
    plat::TLabel* LName;
    plat::TLabel* LCopyright;
    plat::TLabel* LURL;
    plat::TLabel* Label5;
    plat::TButton* Button1;

    void LURLClick(plat::TObject* Sender);
    // The update check; the notice window shows while it runs, and window messages keep flowing.
    void Button1Click(plat::TObject* Sender);

  private:
    bool FChecking = false;
};

extern plat::TObjectPtr<TAboutWnd> AboutWnd;

// Shows the About box modally (the main window's Help).
void ShowAboutBox();
