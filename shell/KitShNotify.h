#pragma once
// TKitShellNotify: watches one folder of the shell namespace (with its subfolders) for changes and
// turns each notification into typed events. Notifications are received on a hidden window,
// queued (at most MaxNotifications + 1 wait; more are lost) and drained in one pass per burst.
// The identifier lists handed to the handlers belong to the component and are valid only during
// the call. A handler may run a message loop and may even destroy the component: the drain then
// stops and calls nothing more.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell/ShellNotify.h"
#include "shell/KitShBase.h"
#include "shell/KitShController.h"
#include "shell/KitShPIDL.h"

enum TKitShellNotifyEventType {
    snAnyEvent,
    snDiskEvent,
    snGlobalEvent,
    snAssociationChanged,
    snAttributesChanged,
    snDriveAdded,
    snDriveRemoved,
    snItemCreated,
    snItemDeleted,
    snItemUpdated,
    snItemRenamed,
    snFolderCreated,
    snFolderDeleted,
    snFolderRenamed,
    snFolderUpdated,
    snFreespaceChanged,
    snImageUpdated,
    snMediaInserted,
    snMediaRemoved,
    snNetworkDriveAdded,
    snResourceShared,
    snResourceUnshared,
    snServerDisconnected
};
using TKitShellNotifyEventTypes = KitSet<TKitShellNotifyEventType>;
enum TKitShellInterruptOption { ioAcceptInterrupts, ioAcceptNonInterrupts };
using TKitShellInterruptOptions = KitSet<TKitShellInterruptOption>;

// The shell's event bits each kind registers for.
long ShellNotifyEventBits(TKitShellNotifyEventTypes kinds);

class TKitShellNotify;
using TKitShellNotifyEvent1 = std::function<void(TKitShellNotify* aSender, PCIDL aPIDL)>;
using TKitShellNotifyEvent2 = std::function<void(TKitShellNotify* aSender, PCIDL aPIDL1, PCIDL aPIDL2)>;
using TKitShellNotifyEvent3 = std::function<void(TKitShellNotify* aSender, PCIDL aPIDL1, PCIDL aPIDL2,
                                                 TKitShellNotifyEventTypes aEvents)>;
using TKitShellNotifyEvent4 = std::function<void(TKitShellNotify* aSender, std::uint32_t aDrive)>;
using TKitShellNotifySenderEvent = std::function<void(TKitShellNotify* aSender)>;

// One queued notification with its own copies of the two lists.
class TKitShellNotificationItem {
  public:
    TKitShellNotificationItem(PCIDL aPidl1, PCIDL aPidl2, std::uint32_t aEventMask);
    UniquePidl FPidl1, FPidl2;
    std::uint32_t FEventMask;
};

// The queue, oldest first.
class TKitShellNotificationEvents {
  public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TKitShellNotificationItem* Head() const { return FItems.empty() ? nullptr : FItems.front().get(); }
    void Add(std::unique_ptr<TKitShellNotificationItem> aItem) { FItems.push_back(std::move(aItem)); }
    std::unique_ptr<TKitShellNotificationItem> PopHead();
    void Clear() { FItems.clear(); }

  private:
    std::vector<std::unique_ptr<TKitShellNotificationItem>> FItems;
};

class TKitShellNotify : public TKitShellComponent {
  public:
    static constexpr unsigned WM_SHELLNOTIFY = plat::WM_USER + 1;
    static constexpr unsigned WM_SHELLNOTIFY_DRAIN = plat::WM_USER + 2;

    TKitShellNotify();
    ~TKitShellNotify() override;

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    TKitShellNotifyEventTypes NotifyEvents() const { return FNotifyEvents; }
    void SetNotifyEvents(TKitShellNotifyEventTypes Value);
    TKitShellInterruptOptions Options() const { return FOptions; }
    void SetOptions(TKitShellInterruptOptions Value);
    const std::string& WatchFolder() const { return FWatchFolder; }
    void SetWatchFolder(const std::string& Value);
    PCIDL WatchPidl() const { return FWatchPidl.get(); }
    void SetWatchPidl(PCIDL Value);
    bool WatchSubFolders() const { return FWatchSubFolders; }
    void SetWatchSubFolders(bool Value);
    const std::string& RootFolder() const { return FRootFolder; }
    void SetRootFolder(const std::string& Value);
    int MaxNotifications() const { return FMaxNotifications; }
    void SetMaxNotifications(int Value) { FMaxNotifications = Value; }
    bool Registered() const { return FRegistered; }
    const TKitShellNotificationEvents& Events() const { return FEvents; }
    // File-rename notifications since the last file-rename event or folder rename: it grows only
    // while no OnFileRename handler is set, as every file rename fires the event.
    int RenameCounter() const { return FRenameCounter; }
    // Kept at 0: deletions are not counted.
    int DeleteCounter() const { return FDeleteCounter; }

    TKitShellNotifySenderEvent OnAssociationChange;
    TKitShellNotifyEvent2 OnAttributeChange;
    TKitShellNotifyEvent1 OnDriveAdd, OnDriveRemove;
    TKitShellNotifyEvent4 OnDriveSpaceChange;
    TKitShellNotifyEvent1 OnFileChange, OnFileCreate;
    TKitShellNotifyEvent2 OnFileDelete, OnFileRename;
    TKitShellNotifyEvent1 OnFolderChange, OnFolderCreate, OnFolderDelete;
    TKitShellNotifyEvent2 OnFolderRename;
    TKitShellNotifySenderEvent OnImageListChange;
    TKitShellNotifyEvent1 OnMediaInsert, OnMediaRemove, OnNetShare, OnNetUnShare, OnServerDisconnect,
        OnShellDriveAdd;
    TKitShellNotifyEvent3 OnShellChangeNotify;

  protected:
    virtual void DoAssociationChange();
    virtual void DoAttributeChange(PCIDL aPIDL1, PCIDL aPIDL2);
    virtual void DoDriveAdd(PCIDL aPIDL);
    virtual void DoDriveRemove(PCIDL aPIDL);
    virtual void DoDriveSpaceChange(std::uint32_t aDrive);
    virtual void DoFileChange(PCIDL aPIDL);
    virtual void DoFileCreate(PCIDL aPIDL);
    virtual void DoFileDelete(PCIDL aPIDL1, PCIDL aPIDL2);
    virtual void DoFileRename(PCIDL aPIDL1, PCIDL aPIDL2);
    virtual void DoFolderChange(PCIDL aPIDL);
    virtual void DoFolderCreate(PCIDL aPIDL);
    virtual void DoFolderDelete(PCIDL aPIDL);
    virtual void DoFolderRename(PCIDL aPIDL1, PCIDL aPIDL2);
    virtual void DoImageListChange();
    virtual void DoMediaInsert(PCIDL aPIDL);
    virtual void DoMediaRemove(PCIDL aPIDL);
    virtual void DoNetShare(PCIDL aPIDL);
    virtual void DoNetUnShare(PCIDL aPIDL);
    virtual void DoServerDisconnect(PCIDL aPIDL);
    virtual void DoShellDriveAdd(PCIDL aPIDL);
    virtual void DoShellChangeNotify(PCIDL aPIDL1, PCIDL aPIDL2, TKitShellNotifyEventTypes aEvents);

  private:
    void Register();
    void Deregister();
    void ReRegisterWhenActive();
    void WndProc(unsigned Msg, std::uintptr_t wParam, std::intptr_t lParam);
    void ReceiveNotification(std::uintptr_t wParam, std::intptr_t lParam);
    void DrainNotifications();
    // Runs every operation of the item's bits; false when the component was destroyed meanwhile.
    bool Dispatch(const TKitShellNotificationItem& aItem);
    void FireRename(const TKitShellNotifyEvent2& aEvent, PCIDL aPIDL1, PCIDL aPIDL2);

    bool FActive = false;
    TKitShellNotifyEventTypes FNotifyEvents{snAnyEvent};
    TKitShellInterruptOptions FOptions{ioAcceptInterrupts, ioAcceptNonInterrupts};
    std::string FWatchFolder;
    UniquePidl FWatchPidl;
    bool FWatchSubFolders = true;
    std::string FRootFolder = "sfDesktop";
    int FMaxNotifications = 5;
    std::unique_ptr<plat::HiddenWindow> FHandle;
    bool FRegistered = false;
    unsigned FHNotify = 0;
    TKitShellNotificationEvents FEvents;
    TKitShellNotifyEventTypes FSNotifyEvents;
    bool FDraining = false;
    int FRenameCounter = 0;
    int FDeleteCounter = 0;
    // Expires with the component, so that a drain can tell whether a handler destroyed it.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};

// The entry a notified list names, found again in its parent folder by its parsing name (letter
// case ignored), as a new list; null when it is not there (any more).
UniquePidl ResolveNotifiedPidl(PCIDL aPIDL);
