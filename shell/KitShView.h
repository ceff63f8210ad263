#pragma once
// How a folder controller drives its views (the folder tree is one), and the edit commands a
// menu or tool bar gives a view.
#include <memory>
#include <string>

#include "platform/shell/ShellTypes.h"

class TKitCustomShellController;
class TKitCustomShellItem;

class IKitShellView {
  public:
    virtual ~IKitShellView() = default;

    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void BeginEnumeration() = 0;
    // Takes the item: the view keeps it or frees it.
    virtual void AddItem(std::unique_ptr<TKitCustomShellItem> item) = 0;
    virtual void EndEnumeration() = 0;
    virtual bool TerminateEnumeration() = 0;
    virtual void ActiveFolderChanged() = 0;
    virtual TKitCustomShellController* Controller() = 0;
    virtual void DoFileChange(plat::PCIDL pidl) = 0;
    virtual void DoFileCreate(plat::PCIDL pidl) = 0;
    virtual void DoFileDelete(plat::PCIDL pidl1, plat::PCIDL pidl2) = 0;
    virtual void DoFileRename(plat::PCIDL oldPidl, plat::PCIDL newPidl) = 0;
    virtual void DoFolderChange(plat::PCIDL pidl) = 0;
    virtual void DoFolderCreate(plat::PCIDL pidl) = 0;
    virtual void DoFolderDelete(plat::PCIDL pidl) = 0;
    virtual void DoFolderRename(plat::PCIDL oldPidl, plat::PCIDL newPidl) = 0;
};

// Edit commands on the view's selected item; without a selection each does nothing or answers
// false.
class IKitShellEdit {
  public:
    virtual ~IKitShellEdit() = default;

    // The view is enabled, has the focus and has a controller.
    virtual bool Editable() = 0;
    virtual bool CanCut() = 0;
    virtual bool CanCopy() = 0;
    virtual bool CanDelete() = 0;
    virtual bool CanPaste() = 0;
    virtual bool CanRename() = 0;
    virtual bool CanAccessItem() = 0;
    virtual void CopyToClipboard() = 0;
    virtual void CutToClipboard() = 0;
    virtual void PasteFromClipboard() = 0;
    virtual void DeleteItems() = 0;
    virtual void ShowProperties() = 0;
    // The item's file name, or its whole path, as text on the clipboard.
    virtual void CopyFileNameAsText() = 0;
    virtual void CopyPathAsText() = 0;
    // Makes a new folder in the active folder and starts editing its name; false when none was made.
    virtual bool NewFolder() = 0;
    virtual void Open() = 0;
    virtual void OpenWith() = 0;
    // Starts editing the item's name; false when it may not be renamed.
    virtual bool Rename() = 0;
    // Copies or moves the item's entry into the folder target; false when that was not done.
    virtual bool CopyItems(const std::string& target) = 0;
    virtual bool MoveItems(const std::string& target) = 0;
    // Runs a verb of the shell's context menu on the item.
    virtual void ExecuteCommand(const std::string& verb, bool& handled) = 0;
};
