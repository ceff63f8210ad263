#pragma once
// How a folder controller drives its views (the folder tree is one).
#include <memory>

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
