#pragma once
// The login window: the lab account's login and password, the box that keeps them in the
// settings, and the link to the lab's registration page. The remember box keeps its state for
// the whole run.
#include <string>

#include "platform/ExtCtrls.h"
#include "platform/Form.h"
#include "platform/StdCtrls.h"

class TCheckBoxEx;

// The lab's account-registration page on its web host.
std::string RegistrationUrl();

class TLoginWnd : public plat::TForm {
  public:
    explicit TLoginWnd(plat::TControl* owner);

    plat::TEdit* ELogin = nullptr;
    plat::TEdit* EPassword = nullptr;
    plat::TImage* IOK = nullptr;
    plat::TImage* ICancel = nullptr;
    plat::TImage* IRegister = nullptr;
    TCheckBoxEx* RememberBox = nullptr;

    void FormShow(plat::TObject* Sender);
    // Both texts trimmed of blanks and control characters at both ends (a password's trailing
    // blanks too, as the lab's accounts have none); OK only when neither is then empty.
    void IOKClick(plat::TObject* Sender);
    void ICancelClick(plat::TObject* Sender);
    // Closing the window any other way than OK (its frame, Esc) counts as Cancel.
    void FormClose(plat::TObject* Sender, plat::TCloseAction& Action);
    void FormKeyDown(plat::TObject* Sender, plat::WORD& Key, plat::TShiftState Shift);
    void IRegisterClick(plat::TObject* Sender);
    // Bound to no control: the window offers no reminder of a forgotten password.
    void IForgottenClick(plat::TObject* Sender);
};

extern plat::TObjectPtr<TLoginWnd> LoginWnd;
