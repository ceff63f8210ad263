#include "shell/BrowseFoldersForm.h"

TBrowseFoldersWnd* BrowseFoldersWnd = nullptr;

TBrowseFoldersWnd::TBrowseFoldersWnd(plat::TControl* owner)
    : TBaseForm(owner), KitShellFolder(std::make_unique<TKitShellFolder>()) {
    plat::RegisterControlClass("TKitShellTree", [](plat::TPropertyTarget* parent, plat::TControl&) {
        return new TKitShellTree(dynamic_cast<plat::TControl*>(parent));
    });
    LoadForm("BrowseFoldersWnd", plat::TBindings()
                                     .Field("LCaption", LCaption)
                                     .Field("DirTree", DirTree)
                                     .Field("BOK", BOK)
                                     .Field("BCancel", BCancel)
                                     .Handler("FormShow", this, &TBrowseFoldersWnd::FormShow)
                                     .Handler("BOKClick", this, &TBrowseFoldersWnd::BOKClick)
                                     .Handler("BCancelClick", this, &TBrowseFoldersWnd::BCancelClick));
    DirTree->SetFolder(KitShellFolder.get());
    SetCancelButton(BCancel);  // Esc is Anuluj, as a dialog's cancel button answers it
}

// The tree goes with the window's widgets, after the controller: it leaves the controller first.
TBrowseFoldersWnd::~TBrowseFoldersWnd() { DirTree->SetFolder(nullptr); }

void TBrowseFoldersWnd::FormShow(plat::TObject*) {
    LCaption->SetCaption(CaptionText);
    DirTree->Controller()->ChDir(FolderPath);
    if (plat::TTreeNode* selected = DirTree->Selected()) selected->MakeVisible();
    BOK->SetFocus();
}

// Without a selected folder there is nothing to return: the window stays open.
void TBrowseFoldersWnd::BOKClick(plat::TObject*) {
    TKitCustomShellItem* item = DirTree->SelectedItem();
    if (!item) return;
    FolderPath = item->PathName();
    SetModalResult(plat::mrOk);
}

void TBrowseFoldersWnd::BCancelClick(plat::TObject*) { SetModalResult(plat::mrCancel); }
