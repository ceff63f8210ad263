#pragma once
// The folder picker: the shell's folder tree, on which the user picks the folder whose photos
// the main window shows. One window serves every choice; the tree keeps what was open and
// selected between them.
#include <memory>
#include <string>

#include "app/BaseForm.h"
#include "platform/StdCtrls.h"
#include "shell/KitShFolder.h"
#include "shell/KitShTree.h"

class TBrowseFoldersWnd : public TBaseForm {
  public:
    explicit TBrowseFoldersWnd(plat::TControl* owner);
    ~TBrowseFoldersWnd() override;

    plat::TLabel* LCaption = nullptr;
    TKitShellTree* DirTree = nullptr;
    plat::TButton* BOK = nullptr;
    plat::TButton* BCancel = nullptr;
    std::unique_ptr<TKitShellFolder> KitShellFolder;

    // In: the folder the tree shows when the window opens (nothing changes when the shell does
    // not know it). Out, after OK: the chosen folder's parsing name, byte for byte.
    std::string FolderPath;
    // The text above the tree, set before each showing.
    std::string CaptionText;

    void FormShow(plat::TObject* Sender);
    void BOKClick(plat::TObject* Sender);
    void BCancelClick(plat::TObject* Sender);
};

extern TBrowseFoldersWnd* BrowseFoldersWnd;
