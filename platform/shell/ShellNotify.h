#pragma once
// Shell change notification: registrations for the changes below a folder, delivered as posted
// messages to a hidden window on the user-interface thread.
//
// Behind it the file system is watched with inotify: the registered folder, and for a recursive
// registration every folder below it whose listing was read to the end (what a view has expanded;
// inotify cannot watch a whole tree). A folder made or removed gives SHCNE_MKDIR / SHCNE_RMDIR, a
// file SHCNE_CREATE / SHCNE_DELETE; a move inside the watched folders (its two halves paired by
// their cookie) gives SHCNE_RENAMEFOLDER / SHCNE_RENAMEITEM (old, new), a move out a removal and
// a move in a creation; attribute changes SHCNE_ATTRIBUTES, a written file SHCNE_UPDATEITEM, a lost
// kernel queue SHCNE_UPDATEDIR of the folder. Volumes mounted or unmounted (seen through
// /proc/self/mountinfo) give SHCNE_DRIVEADD / SHCNE_DRIVEREMOVED with the volume's identifier list.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/shell/Pidl.h"

namespace plat {

constexpr long SHCNE_RENAMEITEM = 0x1;
constexpr long SHCNE_CREATE = 0x2;
constexpr long SHCNE_DELETE = 0x4;
constexpr long SHCNE_MKDIR = 0x8;
constexpr long SHCNE_RMDIR = 0x10;
constexpr long SHCNE_MEDIAINSERTED = 0x20;
constexpr long SHCNE_MEDIAREMOVED = 0x40;
constexpr long SHCNE_DRIVEREMOVED = 0x80;
constexpr long SHCNE_DRIVEADD = 0x100;
constexpr long SHCNE_NETSHARE = 0x200;
constexpr long SHCNE_NETUNSHARE = 0x400;
constexpr long SHCNE_ATTRIBUTES = 0x800;
constexpr long SHCNE_UPDATEDIR = 0x1000;
constexpr long SHCNE_UPDATEITEM = 0x2000;
constexpr long SHCNE_SERVERDISCONNECT = 0x4000;
constexpr long SHCNE_UPDATEIMAGE = 0x8000;
constexpr long SHCNE_DRIVEADDGUI = 0x10000;
constexpr long SHCNE_RENAMEFOLDER = 0x20000;
constexpr long SHCNE_FREESPACE = 0x40000;
constexpr long SHCNE_ASSOCCHANGED = 0x8000000;
constexpr long SHCNE_DISKEVENTS = 0x2381F;
constexpr long SHCNE_GLOBALEVENTS = 0xC0581E0;
constexpr long SHCNE_ALLEVENTS = 0x7FFFFFFF;

constexpr int SHCNRF_InterruptLevel = 0x1;
constexpr int SHCNRF_ShellLevel = 0x2;
constexpr int SHCNRF_NewDelivery = 0x8000;

constexpr unsigned WM_USER = 0x400;

// A window that is never shown: it receives the messages posted to it, one at a time, on the
// user-interface thread, through its procedure. Messages still waiting when it is destroyed are
// dropped.
class HiddenWindow {
  public:
    using Procedure = std::function<void(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)>;
    explicit HiddenWindow(Procedure procedure);
    ~HiddenWindow();
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;

    void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    struct Impl;

  private:
    std::unique_ptr<Impl> FImpl;
};

struct SHChangeNotifyEntry {
    PCIDL pidl = nullptr;  // the watched folder; null watches the whole namespace
    bool fRecursive = false;
};

// Registers window for the events (SHCNE_*) below the entries' folders (only the first entry is
// used); every notification is posted as message with a record to read through
// SHChangeNotification_Lock. The registration number, 0 on failure.
unsigned SHChangeNotifyRegister(HiddenWindow* window, int sources, long events, unsigned message, int count,
                                const SHChangeNotifyEntry* entries);
bool SHChangeNotifyDeregister(unsigned registration);
// Announces a change to every registration that covers pidl1.
void SHChangeNotify(long event, PCIDL pidl1, PCIDL pidl2);

// The record of a notification message: its two lists (either may be null) and its event bits.
// Only the message being delivered can be read, and only with the parameters it was posted with;
// anything else gives null. The lists belong to the record and live until the message has been
// handled.
using HLOCK = const void*;
HLOCK SHChangeNotification_Lock(std::uintptr_t wParam, std::intptr_t lParam, PCIDL** pidls, long* event);
bool SHChangeNotification_Unlock(HLOCK lock);

// Marks a folder whose listing was read to the end: recursive registrations above it watch it.
void ShellNoteFolderListed(const std::string& path);

}  // namespace plat
