/*
 * Builds the login window from its form description and adds the remember check box in code. On OK
 * it requires both texts to be non-empty after trimming. Esc closes the window. The registration
 * link opens a page on the price list's host.
 */
#include "order/LoginWindow.h"

#include "app/AppCommons.h"
#include "app/CheckBoxEx.h"
#include "app/Messageboxes.h"
#include "app/Text.h"
#include "platform/Keys.h"
#include "platform/OpenUrl.h"

plat::TObjectPtr<TLoginWnd> LoginWnd;

std::string RegistrationUrl() {
    // The web host is the one the price list comes from: "http://host/..." up to the path.
    const std::size_t path = PriceListUrl.find('/', std::string("http://").size());
    return PriceListUrl.substr(0, path) + "/razer3/rejestracja.php";
}

TLoginWnd::TLoginWnd(plat::TControl* owner) : plat::TForm(owner) {
    LoadForm("LoginWnd", plat::TBindings()
                             .Field("ELogin", ELogin)
                             .Field("EPassword", EPassword)
                             .Field("IOK", IOK)
                             .Field("ICancel", ICancel)
                             .Field("IRegister", IRegister)
                             .Handler("FormShow", this, &TLoginWnd::FormShow)
                             .Handler("IOKClick", this, &TLoginWnd::IOKClick)
                             .Handler("ICancelClick", this, &TLoginWnd::ICancelClick)
                             .Handler("FormClose", this, &TLoginWnd::FormClose)
                             .Handler("FormKeyDown", this, &TLoginWnd::FormKeyDown)
                             .Handler("IRegisterClick", this, &TLoginWnd::IRegisterClick));
    // The check box is not in the form description. It is placed and sized in code, at 16x16 with
    // a 16x16 box.
    RememberBox = new TCheckBoxEx(this);
    RememberBox->SetBounds(100, 149, 16, 16);
    RememberBox->SetColor(plat::clWhite);
    RememberBox->BoxWidth = 16;
    RememberBox->BoxHeight = 16;
    RememberBox->SetCursor(plat::crHandPoint);
}

// Focus goes to the login field at every showing.
void TLoginWnd::FormShow(plat::TObject*) { ELogin->SetFocus(); }

void TLoginWnd::IOKClick(plat::TObject*) {
    // The trimmed texts are written back into the edits, so the caller reads the trimmed values.
    // On an empty one the message shows and the window stays open with no result.
    ELogin->SetText(TrimTypedName(ELogin->Text()));
    EPassword->SetText(TrimTypedName(EPassword->Text()));
    if (ELogin->Text().empty() || EPassword->Text().empty()) {
        NotifyMsg("Musisz podać login i hasło.");
        return;
    }
    SetModalResult(plat::mrOk);
}

void TLoginWnd::ICancelClick(plat::TObject*) { SetModalResult(plat::mrCancel); }

// The window only hides: the remember box keeps its state for the next showing, and the form
// already makes a closing without a result Cancel.
void TLoginWnd::FormClose(plat::TObject*, plat::TCloseAction&) {}

void TLoginWnd::FormKeyDown(plat::TObject*, plat::WORD& Key, plat::TShiftState) {
    if (Key != plat::VK_ESCAPE) return;
    Key = 0;
    // Close without a modal result ends the window as Cancel.
    Close();
}

void TLoginWnd::IRegisterClick(plat::TObject*) { plat::OpenUrl(RegistrationUrl()); }

void TLoginWnd::IForgottenClick(plat::TObject*) {}
