/*
 * Carries out the controller over the shell namespace: identifier and attribute queries go to
 * folders bound from the desktop, and failures become null, empty or zero results. ChDir replaces
 * the active folder item, logs it, points the change observer at it and tells the views. Enumerate
 * feeds a view a folder's children while the observer rests. Observer events come back as view
 * notifications, except those touching the active folder or its ancestors, which move the active
 * folder.
 */
#include "shell/KitShFolder.h"

#include "platform/shell/FileOperations.h"
#include "platform/shell/ShellIcons.h"
#include "platform/shell/ShellMenu.h"
#include "shell/KitProcs.h"
#include "shell/KitShExceptions.h"
#include "shell/KitShItem.h"
#include "shell/KitShNotify.h"
#include "shell/KitShUtils.h"
#include "shell/KitUnicode.h"

std::unique_ptr<TKitCustomShellItem> TKitShellController::CreateShellItem(PCIDL aPIDL) {
    return TKitShellItem::CreateFromPIDL(aPIDL, this);
}

std::unique_ptr<TKitCustomShellItem> TKitShellController::CreateShellItem(const std::string& aPath) {
    return TKitShellItem::CreateFromPath(aPath, this);
}

bool TKitShellController::ID_HasChildren(PCIDL aPIDL, TKitShellEnumOptions aOptions) {
    if (!aPIDL) return false;
    ShellFolderPtr folder = DesktopFolder();
    // The desktop has no parent to bind through, so it uses the desktop folder itself, and any
    // other list is bound as its last item inside its parent folder.
    if (!PidlIsEqual(aPIDL, DesktopPidl())) {
        const UniquePidl last = ID_Clone(ID_FindLast(aPIDL));
        folder = BindFolder(ID_ParentFolder(aPIDL).get(), last.get());
    }
    std::unique_ptr<plat::IEnumIDList> enumerator;
    if (!folder || plat::FAILED(folder->EnumObjects(aOptions.Bits() << 5, &enumerator)) || !enumerator) return false;
    PIDL item = nullptr;
    unsigned fetched = 0;
    enumerator->Next(1, &item, &fetched);
    // Only whether one child came back matters, and the child is owned here so it is freed.
    const UniquePidl owned(fetched == 1 ? item : nullptr);
    return fetched == 1;
}

int TKitShellController::ID_Compare(PCIDL aPIDL1, PCIDL aPIDL2, PCIDL aContext) {
    // Nulls never reach the shell: two nulls give 0, a null first gives -1 and a null second gives
    // 1.
    if (!aPIDL1 || !aPIDL2) return aPIDL1 == aPIDL2 ? 0 : (aPIDL1 ? 1 : -1);
    const ShellFolderPtr folder = aContext ? ID_ParentFolder(aContext) : DesktopFolder();
    const plat::HRESULT hr = folder ? folder->CompareIDs(0, aPIDL1, aPIDL2) : plat::E_FAIL;
    if (plat::FAILED(hr)) return 0;
    // A failed comparison reads as equal. The low byte of the answer is read as signed, so 0xFF
    // gives -1 and 0x01 gives 1.
    return static_cast<std::int8_t>(hr & 0xFF);
}

ShellFolderPtr TKitShellController::ID_ParentFolder(PCIDL aPIDL) {
    const UniquePidl parent = ID_Clone(aPIDL);
    if (!parent) return DesktopFolder();
    // The last item is dropped from a copy, so the caller's list stays as it was, and a list that
    // cannot be copied or bound falls back to the desktop.
    ID_RemoveLastID(parent.get());
    const ShellFolderPtr folder = BindFolder(DesktopFolder().get(), parent.get());
    return folder ? folder : DesktopFolder();
}

UniquePidl TKitShellController::ID_PathToPIDL(const std::string& aPath, plat::IShellFolder* aFolder) {
    return PathToPidl(aPath, aFolder);
}

std::string TKitShellController::ID_Name(PCIDL aPIDL, plat::IShellFolder* aFolder, unsigned aFlags) {
    plat::STRRET name;
    if (!aFolder || !aPIDL || plat::FAILED(aFolder->GetDisplayNameOf(aPIDL, aFlags, &name))) return {};
    const std::string text = StrRetToText(aPIDL, name);
    FreeStrRet(name);
    return text;
}

bool TKitShellController::ID_HasAttribute(PCIDL aPIDL, plat::IShellFolder* aFolder, std::uint32_t aMask) {
    if (!aPIDL || !aFolder) return false;
    // The attribute word is in and out: seeded with aMask, it tells the folder which bits to
    // check. With a two-bit mask and only one bit answered, the result is false.
    std::uint32_t attributes = aMask;
    return plat::SUCCEEDED(aFolder->GetAttributesOf(1, &aPIDL, &attributes)) && HasAllBits(aMask, attributes);
}

std::uint32_t TKitShellController::ID_Attributes(PCIDL aPIDL, plat::IShellFolder* aFolder, std::uint32_t aMask) {
    if (!aPIDL || !aFolder) return 0;
    std::uint32_t attributes = aMask;
    return plat::SUCCEEDED(aFolder->GetAttributesOf(1, &aPIDL, &attributes)) ? attributes : 0;
}

void TKitShellController::ID_Data(PCIDL aPIDL, plat::IShellFolder* aFolder, plat::WIN32_FIND_DATA& aData) {
    if (!aPIDL || !aFolder) return;
    if (plat::SUCCEEDED(plat::SHGetDataFromIDList(*aFolder, aPIDL, &aData))) return;
    plat::WIN32_FIND_DATA found;
    // The fallback searches by parsing name, and found is copied only when that search succeeds.
    if (plat::FindFirstFileData(ID_Name(aPIDL, aFolder, plat::SHGDN_FORPARSING), &found)) aData = found;
}

std::uintptr_t TKitShellController::ID_Info(PCIDL aPIDL, unsigned aFlags, plat::SHFILEINFO& aInfo,
                                            std::uint32_t aAttributes) {
    return PidlFileInfo(aPIDL, aFlags, aInfo, aAttributes);
}

plat::Icon TKitShellController::ID_Icon(PCIDL aPIDL, KitSet<TKitShGetIconOption> aOptions) {
    plat::SHFILEINFO info;
    unsigned flags = plat::SHGFI_ICON;
    if (aOptions.Contains(iSmall)) flags |= plat::SHGFI_SMALLICON;
    if (aOptions.Contains(iOpen)) flags |= plat::SHGFI_OPENICON;
    PidlFileInfo(aPIDL, flags, info, 0);
    return info.hIcon;
}

// ---- changing folder, enumeration, renaming ----

TKitShellController::TKitShellController() : FComboExtID(SystemFolderToPidl(sfMyComputer)) {
    // FObserveChanges starts false, so this call builds and wires the observer, which stays
    // inactive because no folder is active yet.
    SetObserveChanges(true);
}

plat::ShellImageList& TKitShellController::SmallFolderImages() const { return plat::SystemImageList(); }
plat::ShellImageList& TKitShellController::LargeFolderImages() const { return plat::SystemImageList(); }

TKitShellController::~TKitShellController() = default;

void TKitShellController::ChDir(PCIDL aPIDL) {
    if (!aPIDL) return;
    const UniquePidl target = ID_Clone(aPIDL);
    FActiveFolder = CreateShellItem(target.get());
    // The new item is set before LogPath because LogPath reads its name and path; the views are
    // told last, once the folder, history and observer agree.
    if (!FStopPathLog) LogPath(target.get());
    if (FObserveChanges && FObserver) FObserver->SetWatchPidl(target.get());
    NotifyViewsFolderChanged();
}

void TKitShellController::LogPath(PCIDL aPIDL) {
    FForwardPathList.clear();
    const std::string entry = FActiveFolder->DisplayName() + "=" + FActiveFolder->PathName();
    // A repeat of the newest entry replaces it: with the backward list A, B, a change to B again
    // leaves A, B with a fresh list for B.
    if (!FBackwardPathList.empty() && FBackwardPathList.back().Text == entry) FBackwardPathList.pop_back();
    FBackwardPathList.push_back({entry, ID_Clone(aPIDL)});
}

void TKitShellController::ChDir(const std::string& aPath) {
    // A blank path would name the file system's root here; it names no folder the user chose.
    if (IsBlank(aPath)) return;
    // Only file-system paths take the delimiter: "::computer/" would not parse.
    const std::string path = aPath[0] == PathDelimiter ? IncludeTrailingBackslash(aPath) : aPath;
    UniquePidl pidl;
    if (TryPathToPidl(path, pidl, nullptr)) ChDir(pidl.get());
}

void TKitShellController::Enumerate(PCIDL aPIDL, IKitShellView* aView, TKitShellEnumOptions aOptions) {
    if (!aPIDL || !aView) return;
    // The observer rests when another folder is listed, when none is active, or when it is not yet
    // active, and that last case makes the first enumeration of the active folder switch it on.
    const bool pause = FObserveChanges && FObserver &&
                       (!FActiveFolder || !ID_Equal(aPIDL, FActiveFolder->AbsoluteID()) || !FObserver->Active());
    if (pause) FObserver->SetActive(false);
    aView->BeginEnumeration();
    // The view's enumeration ends and the observer comes back even when listing fails.
    struct EnumerationEnd {
        TKitShellController* self;
        IKitShellView* view;
        bool pause;
        ~EnumerationEnd() {
            view->EndEnumeration();
            // FObserver is checked again because a view called during the listing may have turned
            // observation off, which destroys the observer.
            if (pause && self->FObserver) self->FObserver->SetActive(true);
        }
    } end{this, aView, pause};

    ShellFolderPtr folder = DesktopFolder();
    if (!ID_Equal(aPIDL, DesktopPidl())) folder = BindFolder(ID_ParentFolder(aPIDL).get(), ID_FindLast(aPIDL));
    std::unique_ptr<plat::IEnumIDList> enumerator;
    if (!folder || plat::FAILED(folder->EnumObjects(aOptions.Bits() << 5, &enumerator)) || !enumerator) return;
    while (!aView->TerminateEnumeration()) {
        PIDL child = nullptr;
        unsigned fetched = 0;
        if (plat::FAILED(enumerator->Next(1, &child, &fetched)) || fetched != 1) break;
        const UniquePidl relative(child);
        const UniquePidl absolute = ID_Combine(aPIDL, relative.get());
        aView->AddItem(CreateShellItem(absolute.get()));
    }
}

bool TKitShellController::RenameItem(TKitCustomShellItem* aItem, const std::string& aNewName) {
    if (!aItem || !aItem->CanRename()) return false;
    const ShellFolderPtr parent = aItem->ParentShellFolderIntf();
    PIDL renamed = nullptr;
    if (!parent ||
        plat::FAILED(plat::SHSetNameOf(*parent, aItem->RelativeID(), aNewName, plat::SHGDN_NORMAL, &renamed)))
        return false;
    // A successful call that gives back no new list counts as a failure, and the views are told
    // only after a rename that gave one.
    const UniquePidl owned(renamed);
    if (!owned) return false;
    NotifyViewsFolderChanged();
    return true;
}

// ---- observation ----

void TKitShellController::SetObserveChanges(bool Value) {
    if (Value == FObserveChanges) return;
    FObserveChanges = Value;
    if (!Value) {
        // Turning observation off destroys the observer, and with it the handlers that hold this.
        FObserver.reset();
        return;
    }
    if (!FObserver) {
        FObserver = std::make_unique<TKitShellNotify>();
        FObserver->SetWatchSubFolders(true);
        WireObserver();
    }
    if (!FActiveFolder) return;
    FObserver->SetWatchPidl(FActiveFolder->AbsoluteID());
    FObserver->SetActive(true);
}

void TKitShellController::WireObserver() {
    // Each handler captures this, and the observer is owned by FObserver, so it cannot outlive the
    // controller. Folder change, delete and rename go through the Observed handlers, which may
    // move the active folder, and the six drive, media and share events share one handler.
    TKitShellNotify& observer = *FObserver;
    observer.OnFileChange = [this](TKitShellNotify*, PCIDL pidl) { NotifyViewsFileChange(pidl); };
    observer.OnFileCreate = [this](TKitShellNotify*, PCIDL pidl) { NotifyViewsFileCreate(pidl); };
    observer.OnFileDelete = [this](TKitShellNotify*, PCIDL a, PCIDL b) { NotifyViewsFileDelete(a, b); };
    observer.OnFileRename = [this](TKitShellNotify*, PCIDL a, PCIDL b) { NotifyViewsFileRename(a, b); };
    observer.OnFolderChange = [this](TKitShellNotify*, PCIDL pidl) { ObservedFolderChange(pidl); };
    observer.OnFolderCreate = [this](TKitShellNotify*, PCIDL pidl) { NotifyViewsFolderCreate(pidl); };
    observer.OnFolderDelete = [this](TKitShellNotify*, PCIDL pidl) { ObservedFolderDelete(pidl); };
    observer.OnFolderRename = [this](TKitShellNotify*, PCIDL a, PCIDL b) { ObservedFolderRename(a, b); };
    const auto parentChanged = [this](TKitShellNotify*, PCIDL pidl) { NotifyViewsParentChanged(pidl); };
    observer.OnDriveAdd = observer.OnDriveRemove = observer.OnMediaInsert = observer.OnMediaRemove =
        observer.OnNetShare = observer.OnNetUnShare = parentChanged;
}

void TKitShellController::ObservedFolderChange(PCIDL aPIDL) {
    // The active folder counts as still there when none is active, when it is the desktop, or when
    // the desktop still binds it; otherwise the controller changes to the folder the event names.
    const bool activeStillThere = !FActiveFolder || ID_Equal(FActiveFolder->AbsoluteID(), DesktopPidl()) ||
                                  BindFolder(DesktopFolder().get(), FActiveFolder->AbsoluteID()) != nullptr;
    if (activeStillThere)
        NotifyViewsFolderChange(aPIDL);
    else
        ChDir(aPIDL);
}

void TKitShellController::ObservedFolderDelete(PCIDL aPIDL) {
    // Removing the active folder or one of its ancestors moves to the removed folder's parent:
    // with C:\a\b active and C:\a removed, the result is C:\. ChDir then tells the views, so they
    // get no delete event.
    if (!IsActiveOrAncestor(aPIDL)) {
        NotifyViewsFolderDelete(aPIDL);
        return;
    }
    const UniquePidl parent = PidlCloneParent(aPIDL);
    ChDir(parent.get());
}

void TKitShellController::ObservedFolderRename(PCIDL aOldPIDL, PCIDL aNewPIDL) {
    // Taken before the views are told, because telling them runs pending messages.
    const std::weak_ptr<bool> alive = AliveToken();
    NotifyViewsFolderRename(aOldPIDL, aNewPIDL);
    // With A\B active and A renamed to C, the controller changes to C itself, not to C\B.
    if (!alive.expired() && IsActiveOrAncestor(aOldPIDL)) ChDir(aNewPIDL);
}

bool TKitShellController::IsActiveOrAncestor(PCIDL aPIDL) {
    return FActiveFolder && IsSelfOrAncestor(aPIDL, FActiveFolder->AbsoluteID());
}

bool IsSelfOrAncestor(PCIDL A, PCIDL B) {
    if (!A || !B) return false;
    const UniquePidl chain(plat::ILClone(B));
    for (;;) {
        if (PidlIsEqual(A, chain.get())) return true;
        if (!plat::ILRemoveLastID(chain.get())) return false;
    }
}

// ---- the component ----

TKitShellFolder::TKitShellFolder() { SetRootFolder("sfDesktop"); }

void TKitShellFolder::SetRootFolder(const std::string& Value) {
    // A name equal to the current one apart from letter case is ignored, except on the first call,
    // when no name is set.
    if (!FRootFolder.empty() && SameTextIgnoreCase(Value, FRootFolder)) return;
    FRootFolder = Value;
    const UniquePidl special = RootFolderToPidl(Value);
    // Cleared before ChDir, so a root loaded from a form becomes the first history entry.
    if (FLoading) FBackwardPathList.clear();
    if (special)
        ChDir(special.get());
    else
        ChDir(Value);
}

bool TKitShellFolder::SetProperty(const std::string& name, const plat::TPropertyValue& value,
                                  const plat::TBindings&) {
    if (name == "ObserveChanges") {
        SetObserveChanges(value.AsBool());
        return true;
    }
    std::string root;
    if (name == "RootFolder" || name == "CustomFolder")
        root = value.AsString();
    else if (name == "SystemFolder")
        root = value.AsIdent();
    else
        return false;
    // An unknown identifier is accepted and ignored, so loading goes on without changing the root.
    if (name == "SystemFolder" && !IsSystemFolderName(root)) return true;
    FLoading = true;
    SetRootFolder(root);
    FLoading = false;
    return true;
}

void TKitShellFolder::ChDir(TKitSystemFolder aFolder) {
    if (const UniquePidl special = SystemFolderToPidl(aFolder)) ChDir(special.get());
}

void TKitShellFolder::DoChange() {
    if (OnChange) OnChange(this);
}

// ---- the shell's context menu ----

namespace {

// The menu object of the shell menu being shown, for views that pass it their menu messages.
std::shared_ptr<plat::IContextMenu2> gShellContextMenu2;

}  // namespace

plat::IContextMenu2* ShownShellContextMenu2() { return gShellContextMenu2.get(); }

int ShowShellContextMenu(plat::IShellFolder* aFolder, unsigned aCount, const PCIDL* aPIDLs, int X, int Y,
                         unsigned aFlags, bool aNoInvoke) {
    std::shared_ptr<plat::IContextMenu> menu;
    if (!aFolder || plat::FAILED(plat::GetUIObjectOf(*aFolder, aCount, aPIDLs, &menu)) || !menu) return -1;
    struct MenuHandle {
        plat::HMENU handle = plat::CreatePopupMenu();
        ~MenuHandle() { plat::DestroyMenu(handle); }
    } popup;
    // Command numbers start at 1, so a 0 from TrackPopupMenu means nothing was chosen.
    if (plat::FAILED(menu->QueryContextMenu(popup.handle, 0, 1, 0x7FFF, aFlags))) return -1;
    unsigned command = 0;
    {
        // Published only while the menu is up, whatever happens meanwhile.
        struct Published {
            // The cast gives null when the menu object lacks IContextMenu2, and the published
            // pointer is then null as well.
            explicit Published(std::shared_ptr<plat::IContextMenu2> menu2) {
                gShellContextMenu2 = std::move(menu2);
            }
            ~Published() { gShellContextMenu2.reset(); }
        } published(std::dynamic_pointer_cast<plat::IContextMenu2>(menu));
        command = plat::TrackPopupMenu(popup.handle, plat::TPM_RETURNCMD | plat::TPM_RIGHTBUTTON, X, Y);
    }
    if (command == 0) return -1;
    if (!aNoInvoke) {
        plat::CMINVOKECOMMANDINFO info;
        // The verb is an offset from the first number, 1, so command 19 runs verb 18.
        info.lpVerb = plat::MAKEINTRESOURCEA(command - 1);
        info.nShow = plat::SW_SHOWNORMAL;
        menu->InvokeCommand(info);
    }
    return static_cast<int>(command);
}

int ShowItemContextMenu(plat::IShellFolder* aFolder, PCIDL aPIDL, int X, int Y, unsigned aFlags,
                        bool aNoInvoke) {
    // A null item gives 0, not the -1 of the general call.
    if (!aPIDL) return 0;
    return ShowShellContextMenu(aFolder, 1, &aPIDL, X, Y, aFlags, aNoInvoke);
}
