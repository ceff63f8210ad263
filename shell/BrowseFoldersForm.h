#pragma once
// The folder picker: a small modal window in which the user types or corrects the folder to open.
// It keeps the picker's interface (CaptionText, FolderPath, ShowModal) for the window that will
// show the shell's folder tree in its place.
#include <string>

#include "app/BaseForm.h"
#include "platform/ExtCtrls.h"
#include "platform/StdCtrls.h"

class TBrowseFoldersWnd : public TBaseForm {
  public:
    explicit TBrowseFoldersWnd(plat::TControl* owner);

    plat::TLabel* LFolder = nullptr;
    plat::TEdit* EFolder = nullptr;
    plat::TImage* IOK = nullptr;
    plat::TImage* ICancel = nullptr;

    std::string CaptionText;  // the window's caption, set before each showing
    std::string FolderPath;   // the folder offered, and after OK the folder chosen (ending in "/")

    void FormShow(plat::TObject* Sender);
    void IOKClick(plat::TObject* Sender);
    void ICancelClick(plat::TObject* Sender);
    void FormKeyDown(plat::TObject* Sender, plat::WORD& Key, plat::TShiftState Shift);
};

extern TBrowseFoldersWnd* BrowseFoldersWnd;
