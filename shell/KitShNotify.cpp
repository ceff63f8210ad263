/*
 * Registers a hidden window for the shell's change notifications, filtered by watched folder,
 * event kinds and interrupt sources, and turns each notification into calls to the virtual Do
 * methods and their handlers. Attribute changes are dispatched at once while the shell's record is
 * locked. Every other notification is copied into a queue, and the item that makes the queue
 * non-empty posts a drain message, so a burst is handled in one later pass. Changing a property
 * while active re-registers, and Register always drops the old registration first. A weak pointer
 * to FAlive lets each dispatch step tell whether a handler destroyed the component, and stop.
 */
#include "shell/KitShNotify.h"

#include <cstring>

#include "shell/KitShUtils.h"
#include "shell/KitUnicode.h"

namespace {

// The shell's event bits of every kind, by the kind's ordinal.
constexpr long kKindBits[] = {
    plat::SHCNE_ALLEVENTS,   plat::SHCNE_DISKEVENTS,    plat::SHCNE_GLOBALEVENTS,    plat::SHCNE_ASSOCCHANGED,
    plat::SHCNE_ATTRIBUTES,  plat::SHCNE_DRIVEADD,      plat::SHCNE_DRIVEREMOVED,    plat::SHCNE_CREATE,
    plat::SHCNE_DELETE,      plat::SHCNE_UPDATEITEM,    plat::SHCNE_RENAMEITEM,      plat::SHCNE_MKDIR,
    plat::SHCNE_RMDIR,       plat::SHCNE_RENAMEFOLDER,  plat::SHCNE_UPDATEDIR,       plat::SHCNE_FREESPACE,
    plat::SHCNE_UPDATEIMAGE, plat::SHCNE_MEDIAINSERTED, plat::SHCNE_MEDIAREMOVED,    plat::SHCNE_DRIVEADDGUI,
    plat::SHCNE_NETSHARE,    plat::SHCNE_NETUNSHARE,    plat::SHCNE_SERVERDISCONNECT};

// The drive bits of a free-space notification: four bytes two bytes into its first list, read
// only when the list's first item holds them.
std::uint32_t FreeSpaceDrives(PCIDL pidl) {
    // The first item needs at least six bytes (two before the drive bits plus four for them);
    // memcpy copies the bytes without needing an aligned address.
    if (!pidl || plat::ItemCount(pidl) < 6) return 0;
    std::uint32_t drives = 0;
    std::memcpy(&drives, pidl->bytes + 2, sizeof drives);
    return drives;
}

}  // namespace

// Indexes kKindBits by each enum ordinal, so the table must keep the enum's order; for example,
// snItemCreated, ordinal 7, adds SHCNE_CREATE.
long ShellNotifyEventBits(TKitShellNotifyEventTypes kinds) {
    long bits = 0;
    for (unsigned kind = 0; kind < std::size(kKindBits); ++kind)
        if (kinds.Contains(static_cast<TKitShellNotifyEventType>(kind))) bits |= kKindBits[kind];
    return bits;
}

// Both lists are cloned so the queued item no longer depends on the shell's record once it is
// unlocked; null lists stay null.
TKitShellNotificationItem::TKitShellNotificationItem(PCIDL aPidl1, PCIDL aPidl2, std::uint32_t aEventMask)
    : FPidl1(aPidl1 ? plat::ILClone(aPidl1) : nullptr),
      FPidl2(aPidl2 ? plat::ILClone(aPidl2) : nullptr),
      FEventMask(aEventMask) {}

// Moves the front item out before erasing it, so the caller owns the item whatever handlers later
// do to the queue.
std::unique_ptr<TKitShellNotificationItem> TKitShellNotificationEvents::PopHead() {
    if (FItems.empty()) return nullptr;
    std::unique_ptr<TKitShellNotificationItem> head = std::move(FItems.front());
    FItems.erase(FItems.begin());
    return head;
}

// The hidden window's callback forwards every message to WndProc; the window lives exactly as long
// as the component.
TKitShellNotify::TKitShellNotify()
    : FHandle(std::make_unique<plat::HiddenWindow>(
          [this](unsigned Msg, std::uintptr_t wParam, std::intptr_t lParam) {
              WndProc(Msg, wParam, lParam);
          })) {}

// Deregisters first so the shell stops posting to the window that is about to be destroyed.
TKitShellNotify::~TKitShellNotify() { Deregister(); }

void TKitShellNotify::SetActive(bool Value) {
    if (Value == FActive) return;
    FActive = Value;
    // FActive is set even when registration fails; Registered reports whether the shell accepted
    // it.
    if (Value && !FRegistered) Register();
    if (!Value && FRegistered) Deregister();
}

void TKitShellNotify::SetNotifyEvents(TKitShellNotifyEventTypes Value) {
    if (Value == FNotifyEvents) return;
    FNotifyEvents = Value;
    ReRegisterWhenActive();
}

void TKitShellNotify::SetOptions(TKitShellInterruptOptions Value) {
    if (Value == FOptions) return;
    FOptions = Value;
    ReRegisterWhenActive();
}

void TKitShellNotify::SetWatchSubFolders(bool Value) {
    if (Value == FWatchSubFolders) return;
    FWatchSubFolders = Value;
    ReRegisterWhenActive();
}

void TKitShellNotify::SetWatchPidl(PCIDL Value) {
    if (PidlIsEqual(Value, FWatchPidl.get())) return;
    FWatchPidl.reset(Value ? plat::ILClone(Value) : nullptr);
    ReRegisterWhenActive();
}

void TKitShellNotify::SetRootFolder(const std::string& Value) {
    if (SameTextIgnoreCase(Value, FRootFolder)) return;
    FRootFolder = Value;
    // An empty name is stored but changes neither the watched list nor the registration.
    if (Value.empty()) return;
    FWatchFolder.clear();
    // The desktop name maps to a null watched list, which is what Register passes for it.
    if (Value == "sfDesktop")
        FWatchPidl.reset();
    else
        FWatchPidl = RootFolderToPidl(Value);
    ReRegisterWhenActive();
}

void TKitShellNotify::SetWatchFolder(const std::string& Value) {
    if (SameTextIgnoreCase(Value, FWatchFolder)) return;
    FWatchFolder = Value;
    if (Value.empty()) return;
    FRootFolder.clear();
    // When the path does not parse, the previous watched list stays but the registration is still
    // renewed.
    UniquePidl parsed = PathToPidl(Value, nullptr);
    if (parsed) SetWatchPidl(parsed.get());
    ReRegisterWhenActive();
}

void TKitShellNotify::ReRegisterWhenActive() {
    if (FActive) Register();
}

void TKitShellNotify::Register() {
    Deregister();
    // New delivery is always requested, which is why ReceiveNotification locks the record to read
    // it; the options add the interrupt-level and shell-level sources.
    int sources = plat::SHCNRF_NewDelivery;
    if (FOptions.Contains(ioAcceptInterrupts)) sources |= plat::SHCNRF_InterruptLevel;
    if (FOptions.Contains(ioAcceptNonInterrupts)) sources |= plat::SHCNRF_ShellLevel;
    const plat::SHChangeNotifyEntry entry{FWatchPidl.get(), FWatchSubFolders};
    FHNotify = plat::SHChangeNotifyRegister(FHandle.get(), sources, ShellNotifyEventBits(FNotifyEvents),
                                            WM_SHELLNOTIFY, 1, &entry);
    // A zero handle means registration failed, so Deregister has nothing to release.
    FRegistered = FHNotify != 0;
}

void TKitShellNotify::Deregister() {
    if (!FRegistered) return;
    plat::SHChangeNotifyDeregister(FHNotify);
    FHNotify = 0;
    FRegistered = false;
}

void TKitShellNotify::WndProc(unsigned Msg, std::uintptr_t wParam, std::intptr_t lParam) {
    if (Msg == WM_SHELLNOTIFY)
        ReceiveNotification(wParam, lParam);
    else if (Msg == WM_SHELLNOTIFY_DRAIN)
        DrainNotifications();
}

void TKitShellNotify::ReceiveNotification(std::uintptr_t wParam, std::intptr_t lParam) {
    // With the default limit of 5, a notification that arrives while six items are queued is
    // dropped; a limit of 0 means no limit.
    if (FMaxNotifications != 0 && FEvents.Count() > FMaxNotifications) return;
    PCIDL* pidls = nullptr;
    long event = 0;
    const plat::HLOCK lock = plat::SHChangeNotification_Lock(wParam, lParam, &pidls, &event);
    if (!lock || !pidls) return;  // not a record this window can read
    // Attribute changes skip the queue and reach the handlers while the record is still locked, so
    // the handlers get the shell's own lists.
    if (event & plat::SHCNE_ATTRIBUTES) {
        const std::weak_ptr<int> alive = FAlive;
        FSNotifyEvents = TKitShellNotifyEventTypes{snAttributesChanged};
        DoAttributeChange(pidls[0], pidls[1]);
        // The general notification runs only if the attribute handler left the component alive.
        if (!alive.expired()) DoShellChangeNotify(pidls[0], pidls[1], FSNotifyEvents);
    } else {
        FEvents.Add(std::make_unique<TKitShellNotificationItem>(pidls[0], pidls[1],
                                                                static_cast<std::uint32_t>(event)));
        // Only the item that makes the queue non-empty posts a drain; later ones join the queue
        // that drain empties.
        if (FEvents.Count() == 1) FHandle->PostMessage(WM_SHELLNOTIFY_DRAIN, 0, 0);
    }
    plat::SHChangeNotification_Unlock(lock);
}

void TKitShellNotify::DrainNotifications() {
    // A handler's message loop can bring a second drain message; the running drain takes the
    // notifications that arrive meanwhile, so it is not entered again.
    if (FDraining) return;
    // FDraining stays true when a handler destroys the component, because the drain returns
    // without touching the freed object.
    FDraining = true;
    while (std::unique_ptr<TKitShellNotificationItem> item = FEvents.PopHead())
        if (!Dispatch(*item)) return;  // destroyed by a handler: nothing of it may be touched
    FDraining = false;
}

bool TKitShellNotify::Dispatch(const TKitShellNotificationItem& aItem) {
    const std::weak_ptr<int> alive = FAlive;
    PCIDL p1 = aItem.FPidl1.get();
    PCIDL p2 = aItem.FPidl2.get();
    const std::uint32_t mask = aItem.FEventMask;
    struct Step {
        long bit;
        TKitShellNotifyEventType kind;
        std::function<void()> run;
    };
    // The table order decides the order in which handlers run when one mask carries several bits.
    const Step steps[] = {
        {plat::SHCNE_ASSOCCHANGED, snAssociationChanged, [&] { DoAssociationChange(); }},
        {plat::SHCNE_UPDATEITEM, snItemUpdated, [&] { DoFileChange(p1); }},
        {plat::SHCNE_CREATE, snItemCreated, [&] { DoFileCreate(p1); }},
        {plat::SHCNE_DELETE, snItemDeleted, [&] { DoFileDelete(p1, p2); }},
        {plat::SHCNE_RENAMEITEM, snItemRenamed, [&] { DoFileRename(p1, p2); }},
        {plat::SHCNE_DRIVEADD, snDriveAdded, [&] { DoDriveAdd(p1); }},
        {plat::SHCNE_DRIVEREMOVED, snDriveRemoved, [&] { DoDriveRemove(p1); }},
        {plat::SHCNE_DRIVEADDGUI, snNetworkDriveAdded, [&] { DoShellDriveAdd(p1); }},
        {plat::SHCNE_MEDIAINSERTED, snMediaInserted, [&] { DoMediaInsert(p1); }},
        {plat::SHCNE_MEDIAREMOVED, snMediaRemoved, [&] { DoMediaRemove(p1); }},
        {plat::SHCNE_MKDIR, snFolderCreated, [&] { DoFolderCreate(p1); }},
        {plat::SHCNE_RMDIR, snFolderDeleted, [&] { DoFolderDelete(p1); }},
        {plat::SHCNE_RENAMEFOLDER, snFolderRenamed, [&] { DoFolderRename(p1, p2); }},
        {plat::SHCNE_UPDATEDIR, snFolderUpdated, [&] { DoFolderChange(p1); }},
        {plat::SHCNE_NETSHARE, snResourceShared, [&] { DoNetShare(p1); }},
        {plat::SHCNE_NETUNSHARE, snResourceUnshared, [&] { DoNetUnShare(p1); }},
        {plat::SHCNE_SERVERDISCONNECT, snServerDisconnected, [&] { DoServerDisconnect(p1); }},
        {plat::SHCNE_UPDATEIMAGE, snImageUpdated, [&] { DoImageListChange(); }},
        {plat::SHCNE_FREESPACE, snFreespaceChanged, [&] { DoDriveSpaceChange(FreeSpaceDrives(p1)); }},
    };
    // Collects the kinds that fired for this item; the general notification then receives them
    // together.
    FSNotifyEvents.Clear();
    for (const Step& step : steps) {
        if (!(mask & step.bit)) continue;
        FSNotifyEvents.Include(step.kind);
        step.run();
        // Stops at the first handler that destroyed the component, so no later step touches freed
        // members.
        if (alive.expired()) return false;
    }
    // The general handler runs once per item, after the specific ones, even when no specific bit
    // matched.
    DoShellChangeNotify(p1, p2, FSNotifyEvents);
    return !alive.expired();
}

void TKitShellNotify::DoAssociationChange() {
    if (OnAssociationChange) OnAssociationChange(this);
}
void TKitShellNotify::DoAttributeChange(PCIDL aPIDL1, PCIDL aPIDL2) {
    if (OnAttributeChange) OnAttributeChange(this, aPIDL1, aPIDL2);
}
void TKitShellNotify::DoDriveAdd(PCIDL aPIDL) {
    if (OnDriveAdd) OnDriveAdd(this, aPIDL);
}
void TKitShellNotify::DoDriveRemove(PCIDL aPIDL) {
    if (OnDriveRemove) OnDriveRemove(this, aPIDL);
}
void TKitShellNotify::DoDriveSpaceChange(std::uint32_t aDrive) {
    if (OnDriveSpaceChange) OnDriveSpaceChange(this, aDrive);
}
void TKitShellNotify::DoFileChange(PCIDL aPIDL) {
    if (OnFileChange) OnFileChange(this, aPIDL);
}
void TKitShellNotify::DoFileCreate(PCIDL aPIDL) {
    if (OnFileCreate) OnFileCreate(this, aPIDL);
}
void TKitShellNotify::DoFileDelete(PCIDL aPIDL1, PCIDL aPIDL2) {
    if (OnFileDelete) OnFileDelete(this, aPIDL1, aPIDL2);
}
// Every file rename is reported, not every sixth: the counter only says how many went unheard.
void TKitShellNotify::DoFileRename(PCIDL aPIDL1, PCIDL aPIDL2) {
    // The count rises before the handler test, so it keeps growing while no handler is set; with a
    // handler it drops back to 0.
    ++FRenameCounter;
    if (!OnFileRename) return;
    FRenameCounter = 0;
    FireRename(OnFileRename, aPIDL1, aPIDL2);
}
void TKitShellNotify::DoFolderChange(PCIDL aPIDL) {
    if (OnFolderChange) OnFolderChange(this, aPIDL);
}
void TKitShellNotify::DoFolderCreate(PCIDL aPIDL) {
    if (OnFolderCreate) OnFolderCreate(this, aPIDL);
}
void TKitShellNotify::DoFolderDelete(PCIDL aPIDL) {
    if (OnFolderDelete) OnFolderDelete(this, aPIDL);
}
void TKitShellNotify::DoFolderRename(PCIDL aPIDL1, PCIDL aPIDL2) {
    // A folder rename also clears the file-rename count, whether or not a folder handler is set.
    FRenameCounter = 0;
    FireRename(OnFolderRename, aPIDL1, aPIDL2);
}
void TKitShellNotify::DoImageListChange() {
    if (OnImageListChange) OnImageListChange(this);
}
void TKitShellNotify::DoMediaInsert(PCIDL aPIDL) {
    if (OnMediaInsert) OnMediaInsert(this, aPIDL);
}
void TKitShellNotify::DoMediaRemove(PCIDL aPIDL) {
    if (OnMediaRemove) OnMediaRemove(this, aPIDL);
}
void TKitShellNotify::DoNetShare(PCIDL aPIDL) {
    if (OnNetShare) OnNetShare(this, aPIDL);
}
void TKitShellNotify::DoNetUnShare(PCIDL aPIDL) {
    if (OnNetUnShare) OnNetUnShare(this, aPIDL);
}
void TKitShellNotify::DoServerDisconnect(PCIDL aPIDL) {
    if (OnServerDisconnect) OnServerDisconnect(this, aPIDL);
}
void TKitShellNotify::DoShellDriveAdd(PCIDL aPIDL) {
    if (OnShellDriveAdd) OnShellDriveAdd(this, aPIDL);
}
void TKitShellNotify::DoShellChangeNotify(PCIDL aPIDL1, PCIDL aPIDL2, TKitShellNotifyEventTypes aEvents) {
    if (OnShellChangeNotify) OnShellChangeNotify(this, aPIDL1, aPIDL2, aEvents);
}

void TKitShellNotify::FireRename(const TKitShellNotifyEvent2& aEvent, PCIDL aPIDL1, PCIDL aPIDL2) {
    if (!aEvent) return;
    // Finds the second list again in its parent folder, and the handler receives that new list.
    // When the entry is not found, the handler gets null as the second list.
    const UniquePidl resolved = ResolveNotifiedPidl(aPIDL2);
    aEvent(this, aPIDL1, resolved.get());
}

// Compares full parsing names, letter case ignored, and returns the first child whose name matches
// the notified one.
UniquePidl ResolveNotifiedPidl(PCIDL aPIDL) {
    if (!aPIDL) return nullptr;
    const std::string name = PidlToParsingName(aPIDL);
    const UniquePidl parent = PidlCloneParent(aPIDL);
    // If the parent fails to bind, PidlToFolder returns the desktop folder, and the search runs
    // there instead.
    const ShellFolderPtr folder = PidlToFolder(parent.get());
    std::unique_ptr<plat::IEnumIDList> children;
    if (!folder || plat::FAILED(folder->EnumObjects(0xE0, &children))) return nullptr;
    PIDL child = nullptr;
    unsigned fetched = 0;
    while (children->Next(1, &child, &fetched) == plat::S_OK) {
        // Each enumerated child is owned at once, so it is freed whether or not it matches; a
        // match is returned as a new combined list that the caller owns.
        const UniquePidl owned(child);
        UniquePidl absolute(plat::ILCombine(parent.get(), owned.get()));
        if (SameTextIgnoreCase(PidlToParsingName(absolute.get()), name)) return absolute;
    }
    return nullptr;
}
