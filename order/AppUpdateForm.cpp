/*
 * Drives the update notice window. SetFound switches between the searching face and the found face
 * by showing or hiding the link, OK button, found label and bevel, and takes its captions from
 * Version and DownloadUrl, so those must be set before SetFound(true). CloseDelayed arms the
 * timer, and TimerTimer then closes the window about a second later, once messages flow. Clicking
 * the link turns it purple and opens DownloadUrl.
 */
#include "order/AppUpdateForm.h"

#include "app/AppCommons.h"
#include "platform/OpenUrl.h"

plat::TObjectPtr<TAppUpdateWnd> AppUpdateWnd;

namespace {
constexpr plat::TColor kVisitedLink = 0x800080;  // purple
}  // namespace

TAppUpdateWnd::TAppUpdateWnd(plat::TControl* owner) : TBaseForm(owner) {
    LoadForm("AppUpdateWnd", plat::TBindings()
                                 .Field("Panel", Panel)
                                 .Field("LFound", LFound)
                                 .Field("LLink", LLink)
                                 .Field("Bevel", Bevel)
                                 .Field("BOK", BOK)
                                 .Field("Timer", Timer)
                                 .Handler("TimerTimer", this, &TAppUpdateWnd::TimerTimer)
                                 .Handler("LLinkClick", this, &TAppUpdateWnd::LLinkClick)
                                 .Handler("BOKClick", this, &TAppUpdateWnd::BOKClick)
                                 .Handler("FormShow", this, &TAppUpdateWnd::FormShow)
                                 .Handler("FormCloseQuery", this, &TAppUpdateWnd::FormCloseQuery));
    SetColor(MyApp()->FBackColor);
}

void TAppUpdateWnd::SetFound(bool found) {
    Found = found;
    for (plat::TControl* control : {static_cast<plat::TControl*>(LLink), static_cast<plat::TControl*>(BOK),
                                    static_cast<plat::TControl*>(LFound), static_cast<plat::TControl*>(Bevel)})
        control->SetVisible(found);
    // The captions are rebuilt even on the searching face, where they are hidden, so they hold
    // whatever answer was stored last.
    LFound->SetCaption("Znaleziono nową wersję programu: " + Version + ". Kliknij link poniżej, aby ją pobrać:");
    Panel->SetCaption(found ? "" : "Poszukiwanie nowej wersji");
    LLink->SetCaption(DownloadUrl);
}

void TAppUpdateWnd::CloseDelayed() {
    Timer->SetInterval(1000);
    Timer->SetEnabled(true);
}

void TAppUpdateWnd::TimerTimer(plat::TObject*) {
    // The timer is stopped before closing so that each CloseDelayed closes the window only once.
    Timer->SetEnabled(false);
    Close();
}

void TAppUpdateWnd::LLinkClick(plat::TObject*) {
    plat::TFont font = LLink->Font();
    font.Color = kVisitedLink;
    LLink->SetFont(font);
    plat::OpenUrl(DownloadUrl);
}

void TAppUpdateWnd::BOKClick(plat::TObject*) { Close(); }

void TAppUpdateWnd::FormShow(plat::TObject*) {
    Repaint();
    SetForeground();
}

void TAppUpdateWnd::FormCloseQuery(plat::TObject*, bool& CanClose) { CanClose = true; }
