#pragma once
// The shell item's abstract base: one entry of the shell namespace with every answer the views
// and the folder controller ask of it, read on first demand and cached behind a sentinel (-1,
// -1.0, an empty text, boolUnknown) that is never invalidated. The cached flags keep a False
// answer as well as a True one.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/ShellIcons.h"
#include "shell/KitShPIDL.h"

// A set of the members of a small enumeration.
template <class E>
class KitSet {
  public:
    using value_type = E;
    KitSet() = default;
    KitSet(std::initializer_list<E> members) {
        for (E member : members) Include(member);
    }
    void Include(E member) { FBits |= 1u << static_cast<unsigned>(member); }
    void Exclude(E member) { FBits &= ~(1u << static_cast<unsigned>(member)); }
    bool Contains(E member) const { return FBits & (1u << static_cast<unsigned>(member)); }
    bool Empty() const { return FBits == 0; }
    void Clear() { FBits = 0; }
    unsigned Bits() const { return FBits; }
    bool operator==(const KitSet&) const = default;

  private:
    unsigned FBits = 0;
};

enum TKitShellFileAttribute { faReadOnly, faHidden, faSystem, faArchive, faCompressed };
using TKitShellFileAttributes = KitSet<TKitShellFileAttribute>;
enum TKitShellFolderProperty {
    fpCut, fpIsLink, fpShared, fpFolder, fpHasSubFolder, fpCompressed, fpRemovable, fpFileSystemAncestor, fpFileSystem
};
using TKitShellFolderProperties = KitSet<TKitShellFolderProperty>;
enum TKitShellFolderCapability { fcCanCopy, fcCanDelete, fcCanLink, fcCanMove, fcCanRename, fcDropTarget, fcHasPropSheet };
using TKitShellFolderCapabilities = KitSet<TKitShellFolderCapability>;
enum TKitShellBoolExt : std::uint8_t { boolUnknown, boolTrue, boolFalse };
enum TKitShellIconType { itSmallClosed, itSmallOpen, itLargeClosed, itLargeOpen };
enum TKitShellFolderOption { foFolders, foNonFolders, foIncludeHidden, foHighlightCompressed, foFilterDirs };
using TKitShellFolderOptions = KitSet<TKitShellFolderOption>;
enum TKitShellEnumOption { eoFolders, eoNonFolders, eoIncludeHidden };
using TKitShellEnumOptions = KitSet<TKitShellEnumOption>;

enum TKitShellItemDetailsColumn {
    cdName, cdTypeName, cdSize, cdAttributes, cdWriteDate, cdWriteTime, cdWriteDateTime, cdCreateDate, cdCreateTime,
    cdCreateDateTime, cdAccessDate, cdAccessTime, cdAccessDateTime, cdCustom
};

// One column the shell reports for an item: its header, the item's text in it, and the column's
// default state bits (SHCOLSTATE_*).
struct TShellItemDetailsInfo {
    std::string Title;
    std::string View;
    std::uint32_t Flags = 0;
};
using TShellItemDetailsInfoArray = std::vector<TShellItemDetailsInfo>;

// One line of the details of chosen columns: the text and the column it came from.
struct TKitDetailLine {
    std::string Text;
    int Column = 0;
    bool operator==(const TKitDetailLine&) const = default;
};

inline TKitShellBoolExt BoolToBoolExt(bool value) { return value ? boolTrue : boolFalse; }
inline bool IsBoolTrue(TKitShellBoolExt value) { return value == boolTrue; }

class TKitShellController;
namespace plat {
class IDropTarget;
}
class TKitCustomShellItem;
using TKitCustomShellItemCheckedEvent = std::function<void(TKitCustomShellItem* Sender)>;

// Data an item's owner hangs on the item (CustomData); the item frees it when it owns it.
class TKitCustomData {
  public:
    virtual ~TKitCustomData() = default;
};

// The child items of an item: there never are any.
class TKitShellDummyItems {
  public:
    int Count() const { return 0; }
};

class TKitCustomShellItem {
  public:
    explicit TKitCustomShellItem(TKitShellController* aController);
    // Frees the custom data it owns while the item is still whole, then its identifier lists.
    virtual ~TKitCustomShellItem();
    TKitCustomShellItem(const TKitCustomShellItem&) = delete;
    TKitCustomShellItem& operator=(const TKitCustomShellItem&) = delete;

    virtual std::string DisplayName() = 0;
    virtual std::string ExtDisplayName() = 0;
    virtual std::string ShortFileName() = 0;
    virtual std::string PathName() = 0;
    std::string Path() { return PathName(); }
    virtual std::string TypeName() = 0;
    virtual std::string Extension() = 0;
    virtual std::uint32_t DWFileAttributes() = 0;
    virtual TKitShellFileAttributes FileAttributes() = 0;
    virtual std::string FileAttributesStr() = 0;
    virtual TKitShellFolderProperties FileProperties() = 0;
    virtual TKitShellFolderCapabilities FileCapabilities() = 0;
    virtual std::int64_t FileSize() = 0;
    virtual double ModifiedDate() = 0;
    virtual double AccessDate() = 0;
    virtual double CreationDate() = 0;
    virtual int IconIndex() = 0;
    virtual int OpenIconIndex() = 0;
    virtual int OverlayIconIndex() = 0;
    virtual const plat::Icon& LargeIcon() = 0;
    virtual const plat::Icon& LargeOpenIcon() = 0;
    virtual const plat::Icon& SmallIcon() = 0;
    virtual const plat::Icon& SmallOpenIcon() = 0;
    virtual int DriveType() = 0;
    virtual bool IsNamespaceRoot() = 0;
    virtual bool IsFile() = 0;
    virtual bool IsFileFolder() = 0;
    virtual bool IsFileSystem() = 0;
    virtual bool IsLink() = 0;
    virtual bool IsShared() = 0;
    virtual bool CanCopy() = 0;
    // The clipboard holds shell items and the item is a file-system folder to paste them into.
    virtual bool CanPaste() = 0;
    virtual bool CanLink() = 0;
    virtual bool CanRename() = 0;
    virtual bool HasPropSheet() = 0;
    virtual bool HasRemovableMedia() = 0;
    virtual bool HasSubFolder() = 0;
    virtual bool IsCompressed() = 0;
    virtual bool IsDropTarget() = 0;
    virtual bool IsFileSystemAncestor() = 0;
    virtual bool IsFolder() = 0;
    virtual bool IsGhosted() = 0;
    virtual bool IsHidden() = 0;
    virtual bool IsReadOnly() = 0;
    virtual ShellFolderPtr ParentShellFolderIntf() = 0;
    // The shell's drop target of the item; null when it takes no drops.
    virtual std::shared_ptr<plat::IDropTarget> DropTargetIntf() = 0;
    // The 13 detail lines in the order of TKitShellItemDetailsColumn without cdCustom, filled once.
    virtual const std::vector<std::string>& Details() = 0;
    // The item's text in one of its folder's columns; false (text as it was) when no column answers.
    virtual bool GetColumnText(int column, std::string& text);
    // Fills DetailsEx with one line per column; the lines of the same columns are kept.
    virtual void LoadDetailsEx(const std::vector<int>& columns);
    // The lines of the last LoadDetailsEx; null before the first.
    const std::vector<TKitDetailLine>* DetailsEx() const { return FDetailsEx ? &*FDetailsEx : nullptr; }
    // One entry per column the shell reports for the item.
    TShellItemDetailsInfoArray GetDetailsInfo();
    // One detail formatted from the item's own answers.
    std::string GetDetailItem(TKitShellItemDetailsColumn ItemType);

    bool Checked() const { return FChecked; }
    // Stores a changed mark and tells OnCheckItem.
    virtual void SetChecked(bool Value);
    // Answers are never invalidated: a changed entry is seen through a new item.
    virtual void Refresh() {}
    // Asks the controller to delete the item (to the trash, after asking); false when it did not.
    virtual bool Delete();
    // Copies the source's identity and every cached answer (not its file-name part, controller,
    // custom data or check handler). The identifier lists this item held are released first, and
    // each icon is a copy of its own, so no icon is shared between the two items.
    virtual void Assign(TKitCustomShellItem& aSource);

    TKitShellController* Controller() const { return FController; }
    PCIDL AbsoluteID() const { return FAbsoluteID.get(); }
    PCIDL RelativeID() const { return FRelativeID.get(); }

    std::uint32_t Data = 0;
    int Level = 0;
    TKitCustomShellItemCheckedEvent OnCheckItem;
    TKitCustomData* CustomData() const { return FCustomData; }
    // The data is not freed when it is replaced; with OwnedCustomData set the item frees the data
    // it holds when it goes.
    void SetCustomData(TKitCustomData* Value) { FCustomData = Value; }
    bool OwnedCustomData = false;
    const TKitShellDummyItems& Items() const { return FDummyItems; }

  protected:
    TKitCustomData* FCustomData = nullptr;
    TKitShellController* FController;
    UniquePidl FAbsoluteID;
    UniquePidl FRelativeID;
    std::string FDisplayName;
    std::string FExtDisplayName;
    std::string FShortFileName;
    std::string FPath;
    std::string FTypeName;
    std::string FExtension;
    std::uint32_t FDWFileAttributes = 0;
    TKitShellFileAttributes FFileAttributes;
    std::string FFileAttributesStr;
    TKitShellFolderProperties FFileProperties;
    TKitShellFolderCapabilities FFileCapabilities;
    std::int64_t FFileSize = -1;
    double FModifiedDate = -1.0;
    double FAccessDate = -1.0;
    double FCreationDate = -1.0;
    int FIconIndex = -1;
    int FOpenIconIndex = -1;
    int FOverlayIconIndex = -1;
    std::optional<plat::Icon> FLargeIcon;
    std::optional<plat::Icon> FLargeOpenIcon;
    std::optional<plat::Icon> FSmallIcon;
    std::optional<plat::Icon> FSmallOpenIcon;
    int FDriveType = -1;
    TKitShellBoolExt FIsNamespaceRoot = boolUnknown;
    TKitShellBoolExt FIsFile = boolUnknown;
    TKitShellBoolExt FIsFileFolder = boolUnknown;
    TKitShellBoolExt FIsFileSystem = boolUnknown;
    TKitShellBoolExt FIsLink = boolUnknown;
    TKitShellBoolExt FIsFolder = boolUnknown;
    std::vector<std::string> FDetails;
    std::optional<std::vector<TKitDetailLine>> FDetailsEx;
    bool FChecked = false;
    TKitShellDummyItems FDummyItems;
};

// Days since 30 December 1899 in local time, as the items keep their dates; 0.0 for a time the
// conversion does not accept.
double FileTimeToDateTime(const plat::FILETIME& time);
