#pragma once
// The folder controller over the shell namespace: the identifier and attribute operations that
// shell items and views reach the shell through, changing folder with its history, enumeration
// for the views, renaming, and the change observer whose events it passes on to the views.
// Every failed shell call gives a null list, an empty text, False or 0, and never raises.
// TKitShellFolder is the component a window places: the controller with a root folder.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/FormDescription.h"
#include "shell/KitShController.h"
#include "shell/KitShUtils.h"

class TKitShellNotify;
namespace plat {
class IContextMenu2;
class ShellImageList;
}  // namespace plat

// One history entry: "display name=path" and the folder's own list.
struct TKitPathEntry {
    std::string Text;
    UniquePidl Pidl;
};
using TKitPathList = std::vector<TKitPathEntry>;

enum TKitShellSortType {
    stNone, stName, stTypeName, stSize, stAttributes, stCreateDate, stCreateTime, stCreateDateTime, stAccessDate,
    stAccessTime, stAccessDateTime, stWriteDate, stWriteTime, stWriteDateTime
};
enum TKitShellSortOrder { soAsc, soDesc };
using TKitShellFilterEvent = std::function<void(TKitCustomShellController* Sender, TKitCustomShellItem* Item, bool& Accept)>;
// A view's summary of what it shows: the number of items and their size in bytes.
using TKitShellInfoEvent = std::function<void(void* Sender, int Count, std::int64_t Size)>;
using TKitShellDriveInfoEvent =
    std::function<void(TKitCustomShellController* Sender, const std::string& Drive, std::int64_t TotalSpace, std::int64_t FreeSpace)>;

class TKitShellController : public TKitCustomShellController {
  public:
    // Observation is on from the start; the observer waits, inactive, for the first enumeration.
    TKitShellController();
    ~TKitShellController() override;

    // The computer folder ("Komputer"), read when the controller is made.
    PCIDL GetComboExtID() const { return FComboExtID.get(); }
    PCIDL ComboExtID() const { return GetComboExtID(); }
    // The system image list that the items' icon indexes point into. It holds every icon in both
    // sizes, so the small and the large list are the one list, drawn at 16 or 32 pixels.
    plat::ShellImageList& SmallFolderImages() const;
    plat::ShellImageList& LargeFolderImages() const;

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

    // Makes the folder of aPIDL active (the list is copied before anything is freed, so it may
    // belong to the active folder itself), records it in the history and tells the views.
    void ChDir(PCIDL aPIDL) override;
    // The folder of a path; nothing when the path is blank or the shell does not accept it.
    void ChDir(const std::string& aPath) override;
    // Hands every child of aPIDL to aView (BeginEnumeration, AddItem, EndEnumeration). The
    // observer rests while a folder other than the active one is listed, and is active afterwards.
    void Enumerate(PCIDL aPIDL, IKitShellView* aView, TKitShellEnumOptions aOptions);
    // Renames the item's entry through its parent folder; false when the item may not be renamed
    // or the shell refuses (an existing name is never replaced).
    bool RenameItem(TKitCustomShellItem* aItem, const std::string& aNewName);

    bool ObserveChanges() const { return FObserveChanges; }
    void SetObserveChanges(bool Value);
    // Null while observation is off.
    TKitShellNotify* Observer() const { return FObserver.get(); }
    // Oldest first; the last backward entry is the active folder.
    const TKitPathList& BackwardPathList() const { return FBackwardPathList; }
    const TKitPathList& ForwardPathList() const { return FForwardPathList; }

    // Moving through the history (KitShHistory.cpp). Up one level; nothing at the desktop.
    void LevelUp();
    // To the backward entry index (a negative index counts from the end: -1 is the folder before
    // the active one); the entries after it move to the forward list. Nothing out of range.
    void GoBack(int index);
    // To the forward entry index (-1 is the next folder); it and the entries after it move back to
    // the backward list. Nothing out of range.
    void GoForward(int index);

    // Commands on items (KitShVerbs.cpp); each is false for a null item.
    // A shortcut to an existing folder changes to that folder (and answers false); anything else
    // is opened by the desktop's default program.
    bool ExecuteDefault(TKitCustomShellItem* aItem);
    // True when the item has a property sheet, which is then shown.
    bool ShowPropertySheet(TKitCustomShellItem* aItem);
    bool CopyToClipboard(TKitCustomShellItem* aItem);
    bool CutToClipboard(TKitCustomShellItem* aItem);
    // Copies or moves the clipboard's entries into the item's folder.
    bool PasteFromClipboard(TKitCustomShellItem* aItem);
    // Moves the item to the trash after asking.
    bool DeleteItem(TKitCustomShellItem* aItem);
    // Makes "NewFolder", or the first free "NewFolder (2)" .. "NewFolder (100)", in the active
    // folder and answers its path; empty when the active folder is not in the file system, when
    // the folder could not be made, and when all hundred names are taken.
    std::string NewFolder();
    // Copy or move aSource (a path, or NUL-ended paths) into aDestination; an entry whose name is
    // taken there is never replaced. True when everything was done.
    bool CopyFiles(const std::string& aSource, const std::string& aDestination);
    bool MoveFiles(const std::string& aSource, const std::string& aDestination);

  protected:
    bool FStopPathLog = false;
    TKitPathList FForwardPathList;
    TKitPathList FBackwardPathList;

  private:
    void LogPath(PCIDL aPIDL);
    void WireObserver();
    void ObservedFolderChange(PCIDL aPIDL);
    void ObservedFolderDelete(PCIDL aPIDL);
    void ObservedFolderRename(PCIDL aOldPIDL, PCIDL aNewPIDL);
    // aPIDL is the active folder or one of its ancestors.
    bool IsActiveOrAncestor(PCIDL aPIDL);
    void ChDirToEntry(const TKitPathList& list, std::size_t index);

    UniquePidl FComboExtID;
    std::unique_ptr<TKitShellNotify> FObserver;
    bool FObserveChanges = false;
};

// True when A equals B or one of B's ancestors (the desktop is an ancestor of every list).
bool IsSelfOrAncestor(PCIDL A, PCIDL B);

// Shows the shell's context menu of aCount items (relative lists) of aFolder at the screen point
// and, unless aNoInvoke, runs the chosen command on all of them. The chosen command's number (19
// is rename), -1 when none was chosen or the folder gives no menu for the items. The menu runs its
// own message loop: anything may have changed when it returns.
int ShowShellContextMenu(plat::IShellFolder* aFolder, unsigned aCount, const PCIDL* aPIDLs, int X, int Y,
                         unsigned aFlags, bool aNoInvoke);
// The same for one item; 0 for a null item.
int ShowItemContextMenu(plat::IShellFolder* aFolder, PCIDL aPIDL, int X, int Y, unsigned aFlags, bool aNoInvoke);
// The menu object of the shell menu on screen, for a view to hand its menu messages to; null when
// no shell menu is up.
plat::IContextMenu2* ShownShellContextMenu2();

// The component placed on a window: a controller that starts on its root folder, a special-folder
// name ("sfDesktop", letter case ignored) or a path.
class TKitShellFolder : public TKitShellController, public plat::TPropertyTarget {
  public:
    TKitShellFolder();
    const std::string& RootFolder() const { return FRootFolder; }
    void SetRootFolder(const std::string& Value);
    // A form sets RootFolder and ObserveChanges; it may also name the root folder the way older
    // forms did, as CustomFolder (a path or name) or SystemFolder (a special folder's identifier;
    // sfCustomFolder and unknown identifiers are ignored). A root folder set from a form starts
    // the history afresh.
    bool SetProperty(const std::string& name, const plat::TPropertyValue& value,
                     const plat::TBindings& bindings) override;
    using TKitShellController::ChDir;
    // To a special folder; nothing for sfCustomFolder and for one that does not exist here.
    void ChDir(TKitSystemFolder aFolder);
    void RefreshControls() { NotifyViewsFolderChanged(); }
    void DoChange() override;

    // Kept for views that read them; nothing here does.
    TKitShellFolderOptions Options;
    std::uint32_t CompressedColor = 0;
    std::string Filter;
    bool Filtered = false;
    TKitShellSortType SortType = stNone;
    TKitShellSortOrder SortOrder = soAsc;
    TKitShellFilterEvent OnFilter;
    TKitShellInfoEvent OnFolderInfoEvent;
    TKitShellDriveInfoEvent OnDriveInfoEvent;

  private:
    std::string FRootFolder;
    bool FLoading = false;
};
