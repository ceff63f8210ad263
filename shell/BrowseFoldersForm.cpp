#include "shell/BrowseFoldersForm.h"

#include <cstdlib>
#include <filesystem>

#include "app/Messageboxes.h"

TBrowseFoldersWnd* BrowseFoldersWnd = nullptr;

namespace {

constexpr const char* kNoSuchFolder = "Nie ma takiego folderu.";

std::string WithTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// The folder the picker offers first: the last one chosen, else the user's home folder.
std::string StartFolder(const std::string& chosen) {
    if (!chosen.empty()) return chosen;
    const char* home = std::getenv("HOME");
    return home ? WithTrailingSlash(home) : "/";
}

}  // namespace

TBrowseFoldersWnd::TBrowseFoldersWnd(plat::TControl* owner) : TBaseForm(owner) {
    LoadForm("BrowseFoldersWnd", plat::TBindings()
                                     .Field("LFolder", LFolder)
                                     .Field("EFolder", EFolder)
                                     .Field("IOK", IOK)
                                     .Field("ICancel", ICancel)
                                     .Handler("FormShow", this, &TBrowseFoldersWnd::FormShow)
                                     .Handler("IOKClick", this, &TBrowseFoldersWnd::IOKClick)
                                     .Handler("ICancelClick", this, &TBrowseFoldersWnd::ICancelClick)
                                     .Handler("FormKeyDown", this, &TBrowseFoldersWnd::FormKeyDown));
}

void TBrowseFoldersWnd::FormShow(plat::TObject*) {
    SetCaption(CaptionText);
    EFolder->SetText(StartFolder(FolderPath));
    EFolder->SetFocus();
}

void TBrowseFoldersWnd::IOKClick(plat::TObject*) {
    const std::string path = EFolder->Text();
    std::error_code error;
    if (path.empty() || !std::filesystem::is_directory(path, error)) {
        WarnMsg(kNoSuchFolder);
        return;
    }
    FolderPath = WithTrailingSlash(path);
    SetModalResult(plat::mrOk);
}

void TBrowseFoldersWnd::ICancelClick(plat::TObject*) { SetModalResult(plat::mrCancel); }

void TBrowseFoldersWnd::FormKeyDown(plat::TObject*, plat::WORD& Key, plat::TShiftState) {
    if (Key == plat::VK_RETURN)
        IOKClick(this);
    else if (Key == plat::VK_ESCAPE)
        Close();
    else
        return;
    Key = 0;
}
