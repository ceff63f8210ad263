#pragma once
// The folder controller over the shell namespace: the identifier and attribute operations that
// shell items and views reach the shell through. Every failed shell call gives a null list, an
// empty text, False or 0, and never raises.
#include <string>

#include "shell/KitShController.h"

class TKitShellController : public TKitCustomShellController {
  public:
    std::unique_ptr<TKitCustomShellItem> CreateShellItem(PCIDL aPIDL) override;
    // Raises EKitInvalidFolder when the path does not parse.
    std::unique_ptr<TKitCustomShellItem> CreateShellItem(const std::string& aPath) override;
    PCIDL GetNamespaceRootID() override { return DesktopPidl(); }

    bool ID_HasChildren(PCIDL aPIDL, TKitShellEnumOptions aOptions) override;
    UniquePidl ID_Clone(PCIDL aPIDL) override { return UniquePidl(plat::ILClone(aPIDL)); }
    PIDL ID_FindLast(PCIDL aPIDL) override { return plat::ILFindLastID(aPIDL); }
    UniquePidl ID_CloneFirst(PCIDL aPIDL) override { return UniquePidl(plat::ILCloneFirst(aPIDL)); }
    UniquePidl ID_Combine(PCIDL aPIDL1, PCIDL aPIDL2) override { return UniquePidl(plat::ILCombine(aPIDL1, aPIDL2)); }
    PIDL ID_Next(PCIDL aPIDL) override { return plat::ILGetNext(aPIDL); }
    bool ID_RemoveLastID(PIDL aPIDL) override { return plat::ILRemoveLastID(aPIDL); }
    unsigned ID_Size(PCIDL aPIDL) override { return plat::ILGetSize(aPIDL); }
    int ID_Compare(PCIDL aPIDL1, PCIDL aPIDL2, PCIDL aContext) override;
    bool ID_Equal(PCIDL aPIDL1, PCIDL aPIDL2) { return PidlIsEqual(aPIDL1, aPIDL2); }

    // The folder that holds aPIDL; the desktop when that is the parent.
    ShellFolderPtr ID_ParentFolder(PCIDL aPIDL);
    UniquePidl ID_PathToPIDL(const std::string& aPath, plat::IShellFolder* aFolder);
    std::string ID_Name(PCIDL aPIDL, plat::IShellFolder* aFolder, unsigned aFlags);
    // True when the folder answers and every bit of aMask is set.
    bool ID_HasAttribute(PCIDL aPIDL, plat::IShellFolder* aFolder, std::uint32_t aMask);
    // The attribute bits the folder gives for aMask; 0 when it does not answer.
    std::uint32_t ID_Attributes(PCIDL aPIDL, plat::IShellFolder* aFolder, std::uint32_t aMask);
    // Fills aData from the shell, else from the file system by parsing name; untouched when both fail.
    void ID_Data(PCIDL aPIDL, plat::IShellFolder* aFolder, plat::WIN32_FIND_DATA& aData);
    std::uintptr_t ID_Info(PCIDL aPIDL, unsigned aFlags, plat::SHFILEINFO& aInfo, std::uint32_t aAttributes = 0);
    enum TKitShGetIconOption { iSmall, iOpen };
    plat::Icon ID_Icon(PCIDL aPIDL, KitSet<TKitShGetIconOption> aOptions);
};
