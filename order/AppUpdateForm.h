#pragma once
// The update notice. While a check runs it only says that a search is under way; when a newer
// version exists it shows the version's name and the download link, which opens in the web
// browser. Texts from the server are shown as plain text, never as markup.
#include <string>

#include "app/BaseForm.h"
#include "platform/ExtCtrls.h"
#include "platform/StdCtrls.h"
#include "platform/Timer.h"

class TAppUpdateWnd : public TBaseForm {
  public:
    explicit TAppUpdateWnd(plat::TControl* owner);

    plat::TPanel* Panel;
    plat::TLabel* LFound;
    plat::TLabel* LLink;
    plat::TBevel* Bevel;
    plat::TButton* BOK;
    plat::TTimer* Timer;

    // Which face the window shows: false the searching one, true the found one.
    bool Found = false;
    // The answer shown; an earlier answer stays while the searching face is up.
    std::string Version;
    std::string DownloadUrl;
    std::string UrlChecksum;

    void SetFound(bool found);
    // Closes the window one second later, as soon as window messages flow.
    void CloseDelayed();
    void TimerTimer(plat::TObject* Sender);
    void LLinkClick(plat::TObject* Sender);
    void BOKClick(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void FormCloseQuery(plat::TObject* Sender, bool& CanClose);
};

extern plat::TObjectPtr<TAppUpdateWnd> AppUpdateWnd;
