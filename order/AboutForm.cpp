#include "order/AboutForm.h"

#include "app/AppCommons.h"
#include "app/Messageboxes.h"
#include "app/Text.h"
#include "order/AppUpdateForm.h"
#include "order/Appupdate.h"
#include "platform/Exception.h"
#include "platform/OpenUrl.h"
#include "platform/Screen.h"

plat::TObjectPtr<TAboutWnd> AboutWnd;

namespace {

constexpr plat::TColor kVisitedLink = 0x800080;  // purple

// Shows the answer of a check in the notice window, modally, until the user closes it.
void ShowFound(TAppUpdateWnd& notice, const Network::TAppUpdateInfo& info) {
    notice.Hide();
    notice.Version = info.Version;
    notice.DownloadUrl = info.DownloadUrl;
    notice.UrlChecksum = info.UrlChecksum;
    notice.SetFound(true);
    plat::SetScreenCursor(plat::crDefault);
    notice.ShowModal();
}

}  // namespace

TAboutWnd::TAboutWnd(plat::TControl* owner) : plat::TForm(owner) {
    LoadForm("AboutWnd", plat::TBindings()
                             .Field("Image1", Image1)
                             .Field("LName", LName)
                             .Field("LCopyright", LCopyright)
                             .Field("LURL", LURL)
                             .Field("Label5", Label5)
                             .Field("Button1", Button1)
                             .Handler("LURLClick", this, &TAboutWnd::LURLClick)
                             .Handler("Button1Click", this, &TAboutWnd::Button1Click));
    SetColor(MyApp()->FBackColor);
    LCopyright->SetCaption(MyApp()->GetCopyright());
    LURL->SetCaption(MyApp()->FMyWWW);
}

void TAboutWnd::LURLClick(plat::TObject*) {
    plat::TFont font = LURL->Font();
    font.Color = kVisitedLink;
    LURL->SetFont(font);
    plat::OpenUrl("http://" + MyApp()->FMyWWW);
}

void TAboutWnd::Button1Click(plat::TObject*) {
    TAppUpdateWnd& notice = *AppUpdateWnd;
    // A check under way (or its notice not yet closed) is only brought to the front: messages
    // flow while it runs, so a second click must not start a second one.
    if (notice.Visible() || FChecking) {
        if (notice.Visible()) notice.SetForeground();
        return;
    }
    FChecking = true;
    notice.SetFound(false);
    notice.Show();
    notice.RefreshNow();
    plat::SetScreenCursor(plat::crHourGlass);
    try {
        Network::TAppUpdateInfo info;
        if (Network::CheckAppUpdate(info)) {
            ShowFound(notice, info);
        } else {
            notice.CloseDelayed();
            NotifyMsg("Nie znaleziono nowszej wersji programu.");
        }
    } catch (const plat::Exception& e) {
        notice.CloseDelayed();
        ErrorMsg("Wystąpił krytyczny błąd. " + AsSentence(e.Message()));
    }
    FChecking = false;
    plat::SetScreenCursor(plat::crDefault);
}

void ShowAboutBox() { AboutWnd->ShowModal(); }
