#pragma once
// A shell item over its parent folder: one entry of the namespace, created by the folder
// controller or by a view.
#include <memory>
#include <string>

#include "shell/KitShBase.h"
#include "shell/KitShFolder.h"

class TKitShellItem : public TKitCustomShellItem {
  public:
    explicit TKitShellItem(TKitShellController* aController) : TKitCustomShellItem(aController) {}
    // The parent folder goes first, then what the base frees.
    ~TKitShellItem() override { FParentFolder.reset(); }

    // The item of an absolute list; an empty item (no lists, no names) for null or without a
    // controller.
    static std::unique_ptr<TKitShellItem> CreateFromPIDL(PCIDL aPIDL, TKitShellController* aController);
    // The item of one child (aRelPIDL) of the folder aParentPIDL; empty for a null child.
    static std::unique_ptr<TKitShellItem> CreateFromPIDLs(PCIDL aParentPIDL, PCIDL aRelPIDL,
                                                          TKitShellController* aController);
    // Raises EKitInvalidFolder (ErrorCode 1) when the path names nothing in the namespace.
    static std::unique_ptr<TKitShellItem> CreateFromPath(const std::string& aPath, TKitShellController* aController);

    std::string DisplayName() override { return FDisplayName; }
    std::string ExtDisplayName() override { return FExtDisplayName; }
    std::string ShortFileName() override;
    std::string PathName() override { return FPath; }
    std::string TypeName() override;
    std::string Extension() override;
    std::uint32_t DWFileAttributes() override;
    TKitShellFileAttributes FileAttributes() override;
    std::string FileAttributesStr() override;
    TKitShellFolderProperties FileProperties() override;
    TKitShellFolderCapabilities FileCapabilities() override;
    std::int64_t FileSize() override;
    double ModifiedDate() override;
    double AccessDate() override;
    double CreationDate() override;
    int IconIndex() override;
    int OpenIconIndex() override;
    int OverlayIconIndex() override;
    const plat::Icon& LargeIcon() override { return CachedIcon(FLargeIcon, {}); }
    const plat::Icon& LargeOpenIcon() override { return CachedIcon(FLargeOpenIcon, {TKitShellController::iOpen}); }
    const plat::Icon& SmallIcon() override { return CachedIcon(FSmallIcon, {TKitShellController::iSmall}); }
    const plat::Icon& SmallOpenIcon() override {
        return CachedIcon(FSmallOpenIcon, {TKitShellController::iSmall, TKitShellController::iOpen});
    }
    int DriveType() override;
    bool IsNamespaceRoot() override;
    bool IsFile() override;
    bool IsFileFolder() override;
    bool IsFileSystem() override;
    bool IsLink() override;
    bool IsShared() override;
    bool CanCopy() override { return HasShellAttribute(plat::SFGAO_CANCOPY); }
    bool CanPaste() override;
    bool CanLink() override { return HasShellAttribute(plat::SFGAO_CANLINK); }
    bool CanRename() override { return HasShellAttribute(plat::SFGAO_CANRENAME); }
    bool HasPropSheet() override { return HasShellAttribute(plat::SFGAO_HASPROPSHEET); }
    bool HasRemovableMedia() override { return HasShellAttribute(plat::SFGAO_REMOVABLE); }
    bool HasSubFolder() override { return HasShellAttribute(plat::SFGAO_HASSUBFOLDER); }
    bool IsCompressed() override { return HasShellAttribute(plat::SFGAO_COMPRESSED); }
    bool IsDropTarget() override { return HasShellAttribute(plat::SFGAO_DROPTARGET); }
    bool IsFileSystemAncestor() override { return HasShellAttribute(plat::SFGAO_FILESYSANCESTOR); }
    bool IsFolder() override;
    bool IsGhosted() override { return HasShellAttribute(plat::SFGAO_GHOSTED); }
    bool IsHidden() override { return HasShellAttribute(plat::SFGAO_HIDDEN); }
    bool IsReadOnly() override { return HasShellAttribute(plat::SFGAO_READONLY); }
    ShellFolderPtr ParentShellFolderIntf() override { return FParentFolder; }
    std::shared_ptr<plat::IDropTarget> DropTargetIntf() override;
    const std::vector<std::string>& Details() override;
    bool GetColumnText(int column, std::string& text) override;
    // Reads again only when the columns differ from those of the lines held (not merely their
    // number), so a different choice of columns never gets another column's texts.
    void LoadDetailsEx(const std::vector<int>& columns) override;
    void Assign(TKitCustomShellItem& aSource) override;

    PCIDL PIDL() const { return FRelativeID.get(); }
    ShellFolderPtr ParentFolder() const { return FParentFolder; }
    // A copy of the item's small, small open, large or large open icon; another value leaves
    // aIcon unchanged.
    void GetIcon(int iType, plat::Icon& aIcon);
    bool IsDesktop() { return IsNamespaceRoot(); }
    bool HasSubItems(TKitShellFolderOptions aOptions);
    // 1 when the controller opened the item with its default program, else 0 (also for a shortcut
    // to a folder, which the controller changes to instead).
    int ExecuteDefault();
    // Kept for views that set them; nothing in the item does.
    bool Opened() const { return false; }
    TKitShellItem* ParentShellItem() const { return nullptr; }
    // The folders' own column and item interfaces are not offered: always null.
    ShellFolderPtr ParentShellFolder2() const { return nullptr; }
    ShellFolderPtr ShellFolder() const { return nullptr; }
    ShellFolderPtr ParentShellFolder() const { return FParentFolder; }

  private:
    void ReadNames();
    void ReadFindData();
    bool HasShellAttribute(std::uint32_t aMask);
    void ReadShellDetails(plat::IShellDetails& details);
    void ReadOwnDetails();
    bool FillDetailsEx(plat::IShellDetails* details, const std::vector<int>& columns);
    bool ControllerAttribute(std::uint32_t aMask);
    int FileInfoIndex(unsigned flags);
    const plat::Icon& CachedIcon(std::optional<plat::Icon>& icon, KitSet<TKitShellController::TKitShGetIconOption> options);

    ShellFolderPtr FParentFolder;
};

// The display name a shell item shows: a network share's parsing path begins with two backslashes,
// and its display name then loses the part from " on " that names its computer. (This namespace
// parses file-system paths only, so no item of it has such a path today.)
std::string ShellItemDisplayName(const std::string& displayName, const std::string& parsingPath);
