// The program only starts here; start-up itself lives in the application shell.
#include "app/LoadingWindow.h"
#include "app/Startup.h"
#include "browser/ColorsWindow.h"
#include "browser/FormatsForm.h"
#include "browser/GiftPreviewForm.h"
#include "browser/InfoWindow.h"
#include "browser/LightWindow.h"
#include "browser/MainWindow.h"
#include "browser/SaveWindow.h"
#include "order/AboutForm.h"
#include "order/AppUpdateForm.h"
#include "order/CommentWindow.h"
#include "order/LoginWindow.h"
#include "order/PriceListUpdate.h"
#include "order/Pricelist.h"
#include "order/SendWindow.h"
#include "platform/Application.h"
#include "shell/BrowseFoldersForm.h"
#include "shell/KitApplication.h"
#include "platform/net/Curl.h"

namespace {

// The browser does not link the ordering subsystem, so the main window's Help and Send reach it
// through hooks set here. Send, past the main window's own checks and its guard for unsaved
// edits, refreshes the price list once a day and then shows the send window.
void ConnectMainWindowToOrdering() {
    MainWnd->OnHelp = ShowAboutBox;
    MainWnd->OnSendChecked = ShowSendWindow;
}

// The windows, owned by the application, in the order the program creates them: TMainWnd (the
// main form), TAppUpdateWnd, TAboutWnd, TColorsWnd, TCommentWnd, TFormatsWnd, TGiftPreviewWnd,
// TInfoWnd, TLightWnd, TLoadingWnd, TLoginWnd, TSaveWnd, TSendWnd, TBrowseFoldersWnd,
// TPriceListUpdateWnd. Each takes its place here when it exists.
void CreateForms() {
    plat::TApplication* application = plat::Application();
    application->CreateForm<TMainWnd>(MainWnd);
    application->CreateForm<TAppUpdateWnd>(AppUpdateWnd);
    application->CreateForm<TAboutWnd>(AboutWnd);
    application->CreateForm<TColorsWnd>(ColorsWnd);
    application->CreateForm<TCommentWnd>(CommentWnd);
    application->CreateForm<TFormatsWnd>(FormatsWnd);
    application->CreateForm<TGiftPreviewWnd>(GiftPreviewWnd);
    application->CreateForm<TInfoWnd>(InfoWnd);
    application->CreateForm<TLightWnd>(LightWnd);
    application->CreateForm<TLoadingWnd>(LoadingWnd);
    application->CreateForm<TLoginWnd>(LoginWnd);
    application->CreateForm<TSaveWnd>(SaveWnd);
    application->CreateForm<TSendWnd>(SendWnd);
    application->CreateForm<TBrowseFoldersWnd>(BrowseFoldersWnd);
    application->CreateForm<TPriceListUpdateWnd>(PriceListUpdateWnd);
    ConnectMainWindowToOrdering();
}

}  // namespace

int main(int argc, char** argv) {
    const plat::CurlLibrary network;  // keeps libcurl set up, once a transfer loads it, to the end
    const plat::TToolkitScope toolkit(argc, argv);
    const TKitApplicationScope componentLibrary;
    return WinMain(CreateForms, LoadCachedPriceList);
}
