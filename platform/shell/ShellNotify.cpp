/*
 * Turns file-system and mount changes into shell change notifications posted to hidden windows. A
 * single ChangeHub holds the registrations; the first registration opens an inotify descriptor and
 * /proc/self/mountinfo, and the last deregistration closes them. UpdateWatches keeps inotify
 * watches on each registration's root folder and its parent, and for recursive registrations also
 * on recently listed folders below the root. Inotify events and mount changes become identifier
 * lists that go to Notify, which builds a Record for each matching registration and posts a
 * message whose wParam and lParam are the registration id and a serial. While the window procedure
 * handles that message, the record sits in RecordsInDelivery, where SHChangeNotification_Lock
 * finds it by that pair.
 */
#include "platform/shell/ShellNotify.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSocketNotifier>
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellNamespace.h"

namespace plat {
namespace {

// Deleter that lets OwnedPidl release identifier lists with ILFree.
struct Freer {
    void operator()(ITEMIDLIST* pidl) const { ILFree(pidl); }
};
using OwnedPidl = std::unique_ptr<ITEMIDLIST, Freer>;

// Upper bound on FListed; NoteFolderListed drops the oldest entry once the count exceeds it.
constexpr std::size_t kListedFoldersKept = 512;
// IN_ONLYDIR makes inotify_add_watch fail on anything but a folder; the SELF events arrive with an
// empty name and are dropped in Translate, and the IN_IGNORED that follows them removes the watch.
constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                     IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// One notification as a window receives it; shared between the hub and the posted event so it
// outlives whichever goes first.
struct Record {
    unsigned registration = 0;
    // Unique per record and sent as lParam; together with the registration id as wParam it
    // identifies the record.
    std::intptr_t serial = 0;
    long event = 0;
    OwnedPidl pidl1, pidl2;
    // Points into pidl1 and pidl2 so SHChangeNotification_Lock can hand out a two-element array.
    PCIDL pidls[2] = {nullptr, nullptr};
};

// One event type registered with Qt at static initialization, used to recognise posted messages in
// Impl::event.
const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedMessage : QEvent {
    PostedMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                  std::shared_ptr<Record> record)
        : QEvent(kPostedMessage),
          message(message),
          wParam(wParam),
          lParam(lParam),
          record(std::move(record)) {}
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    std::shared_ptr<Record> record;
};

// The records of the notification messages being handled now (a handler may run a message loop,
// so more than one can be under way).
std::vector<const Record*>& RecordsInDelivery() {
    static std::vector<const Record*> records;
    return records;
}

// A prefix must end at a '/' to count: "/a/bc" is not below "/a/b", but "/a/b/c" is; the folder
// "/" covers every absolute path.
bool IsSameOrBelow(const std::string& path, const std::string& folder) {
    if (folder == "/") return !path.empty() && path[0] == '/';
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

// "/a/b" gives "/a", "/a" and "/" give "/", and a path without '/' gives an empty string.
std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

// When there is no '/', rfind returns npos and npos + 1 wraps to 0, so the whole string is the
// name.
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Avoids a double slash when the folder is the root.
std::string JoinPath(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The identifier list of an entry; an entry that is gone gets an item made from its name only
// (identity needs nothing more).
OwnedPidl EntryPidl(const std::string& path, bool isFolder) {
    // The parent must still parse as a path; if it does not, the result is null and the event is
    // dropped by the caller.
    PIDL parent = nullptr;
    if (FAILED(ParseShellPath(ParentOf(path), &parent))) return nullptr;
    const OwnedPidl parentOwned(parent);
    // A renamed-away or deleted entry has nothing to stat, so the fallback item built below is
    // used.
    std::optional<ShellItemId> item = ShellEntryItem(ParentOf(path), NameOf(path));
    if (!item) {
        item.emplace();
        item->kind = isFolder ? ShellItemKind::Folder : ShellItemKind::File;
        item->text = NameOf(path);
    }
    const OwnedPidl last(EncodeItem(*item));
    if (!last) return nullptr;
    return OwnedPidl(ILCombine(parent, last.get()));
}

OwnedPidl VolumePidl(const std::string& mountPath) {
    ShellItemId computer;
    computer.kind = ShellItemKind::Virtual;
    computer.virtualId = kVirtualComputer;
    ShellItemId volume;
    volume.kind = ShellItemKind::Volume;
    volume.text = mountPath;
    const OwnedPidl first(EncodeItem(computer)), second(EncodeItem(volume));
    if (!first || !second) return nullptr;
    return OwnedPidl(ILCombine(first.get(), second.get()));
}

// True when child lies in parent (recursive) or directly in it (not recursive), comparing items
// by their identity.
bool Covers(PCIDL parent, bool recursive, PCIDL child) {
    // A null root means the whole namespace; a null child is never covered. Example: root [home],
    // child [home, a, b] leaves depth 2, so only a recursive registration matches; a child equal
    // to the root has depth 0 and always matches.
    if (!parent) return true;
    if (!child) return false;
    int depth = 0;
    PCIDL a = parent;
    PCIDL b = child;
    while (ItemCount(a) != 0) {
        if (ItemCount(b) == 0) return false;
        const std::optional<ShellItemId> itemA = DecodeItem(a), itemB = DecodeItem(b);
        if (!itemA || !itemB || CompareItemIdentity(*itemA, *itemB) != 0) return false;
        a = ILGetNext(a);
        b = ILGetNext(b);
    }
    while (ItemCount(b) != 0) {
        ++depth;
        b = ILGetNext(b);
    }
    return recursive || depth <= 1;
}

struct Registration {
    unsigned id = 0;
    HiddenWindow* window = nullptr;
    long events = 0;
    unsigned message = 0;
    // rootPath stays empty when the root has no file-system path, and then UpdateWatches watches
    // nothing for it.
    OwnedPidl root;  // null: the whole namespace
    std::string rootPath;
    bool recursive = false;
};

// The one source of notifications: the registrations and the inotify and mount watches behind them.
class ChangeHub {
  public:
    static ChangeHub& Instance() {
        static ChangeHub hub;
        return hub;
    }

    // Ids start at 1, leaving 0 as the failure value that SHChangeNotifyRegister returns for bad
    // input.
    unsigned Register(HiddenWindow* window, long events, unsigned message, const SHChangeNotifyEntry& entry) {
        Registration registration;
        registration.id = ++FLastId;
        registration.window = window;
        registration.events = events;
        registration.message = message;
        registration.root.reset(entry.pidl ? ILClone(entry.pidl) : nullptr);
        registration.recursive = entry.fRecursive;
        // No pidl means the root, watched through the desktop folder; a pidl without a file-system
        // path gets an empty rootPath.
        if (!entry.pidl || !SHGetPathFromIDList(entry.pidl, &registration.rootPath))
            registration.rootPath = entry.pidl ? std::string() : ShellDesktopDir();
        FRegistrations.push_back(std::move(registration));
        // StartWatching returns at once when inotify is already open, so only the first
        // registration opens the descriptors.
        StartWatching();
        UpdateWatches();
        return FLastId;
    }

    bool Deregister(unsigned id) {
        const auto found = std::find_if(FRegistrations.begin(), FRegistrations.end(),
                                        [id](const Registration& r) { return r.id == id; });
        if (found == FRegistrations.end()) return false;
        FRegistrations.erase(found);
        if (FRegistrations.empty())
            StopWatching();
        else
            UpdateWatches();
        return true;
    }

    // Each registration whose event mask matches and whose root covers either list gets its own
    // record and serial.
    void Notify(long event, PCIDL pidl1, PCIDL pidl2) {
        for (const Registration& registration : FRegistrations) {
            if (!(registration.events & event)) continue;
            if (!Covers(registration.root.get(), registration.recursive, pidl1) &&
                !Covers(registration.root.get(), registration.recursive, pidl2))
                continue;
            auto record = std::make_shared<Record>();
            record->registration = registration.id;
            record->serial = ++FLastSerial;
            record->event = event;
            record->pidl1.reset(pidl1 ? ILClone(pidl1) : nullptr);
            record->pidl2.reset(pidl2 ? ILClone(pidl2) : nullptr);
            record->pidls[0] = record->pidl1.get();
            record->pidls[1] = record->pidl2.get();
            // PostMessage attaches the record waiting here to the message it posts.
            FPendingRecord = record;
            registration.window->PostMessage(registration.message, record->registration, record->serial);
            FPendingRecord.reset();
        }
    }

    // Moves the path to the back as the most recent entry, so repeated listings never duplicate it
    // and eviction removes the least recently listed folder.
    void NoteFolderListed(const std::string& path) {
        const auto known = std::find(FListed.begin(), FListed.end(), path);
        if (known != FListed.end()) FListed.erase(known);
        FListed.push_back(path);
        if (FListed.size() > kListedFoldersKept) FListed.pop_front();
        if (FInotify >= 0) UpdateWatches();
    }

    // The record handed to the window that is posting now (see Notify).
    std::shared_ptr<Record> TakeRecord(std::uintptr_t wParam, std::intptr_t lParam) {
        if (FPendingRecord && FPendingRecord->registration == wParam && FPendingRecord->serial == lParam)
            return FPendingRecord;
        return nullptr;
    }

  private:
    void StartWatching() {
        if (FInotify >= 0) return;
        // Non-blocking, so ReadInotify returns instead of waiting when nothing is queued.
        FInotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (FInotify >= 0) {
            FInotifyNotifier = std::make_unique<QSocketNotifier>(FInotify, QSocketNotifier::Read);
            QObject::connect(FInotifyNotifier.get(), &QSocketNotifier::activated, [this] { ReadInotify(); });
        }
        FMountInfo = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        if (FMountInfo >= 0) {
            // The kernel signals a mount table change on this file as an exceptional condition,
            // not as readable data.
            FMountNotifier = std::make_unique<QSocketNotifier>(FMountInfo, QSocketNotifier::Exception);
            QObject::connect(FMountNotifier.get(), &QSocketNotifier::activated, [this] { ReadMounts(); });
            // The file is read to its end so the next change can be signalled.
            DrainMountInfo();
        }
        // Baseline that ReadMounts compares against to find added and removed volumes.
        FVolumes = MountPaths();
    }

    void StopWatching() {
        // The notifiers are destroyed before their descriptors are closed; FListed is kept for a
        // later registration.
        FInotifyNotifier.reset();
        FMountNotifier.reset();
        if (FInotify >= 0) ::close(FInotify);
        if (FMountInfo >= 0) ::close(FMountInfo);
        FInotify = FMountInfo = -1;
        FWatches.clear();
    }

    // Watches exactly the folders some registration needs.
    void UpdateWatches() {
        // Works in three steps: collect the wanted paths, remove watches no longer wanted, then
        // add the wanted paths that have no watch yet.
        if (FInotify < 0) return;
        std::set<std::string> wanted;
        for (const Registration& registration : FRegistrations) {
            if (registration.rootPath.empty()) continue;
            wanted.insert(registration.rootPath);
            // The watched folder's own rename or removal shows only in its parent; the parent's
            // other changes are not covered by the registration and go nowhere.
            if (const std::string parent = ParentOf(registration.rootPath); !parent.empty()) wanted.insert(parent);
            if (!registration.recursive) continue;
            for (const std::string& listed : FListed)
                if (IsSameOrBelow(listed, registration.rootPath)) wanted.insert(listed);
        }
        for (auto it = FWatches.begin(); it != FWatches.end();) {
            if (wanted.count(it->second)) {
                ++it;
                continue;
            }
            ::inotify_rm_watch(FInotify, it->first);
            it = FWatches.erase(it);
        }
        for (const std::string& path : wanted) {
            const bool watched = std::any_of(FWatches.begin(), FWatches.end(),
                                             [&path](const auto& watch) { return watch.second == path; });
            if (watched) continue;
            // A folder that is missing, is not a folder, or exceeds the watch limit is skipped
            // without error.
            const int wd = ::inotify_add_watch(FInotify, path.c_str(), kWatchMask);
            if (wd >= 0) FWatches[wd] = path;
        }
    }

    struct Move {
        std::string path;
        bool isFolder;
    };

    void ReadInotify() {
        // A single read per activation; any events still queued make the notifier fire again.
        alignas(inotify_event) char buffer[64 * 1024];
        const ssize_t got = ::read(FInotify, buffer, sizeof buffer);
        if (got <= 0) return;
        // MOVED_FROM and MOVED_TO are paired by cookie only within this read; pairs split across
        // two reads come out as a delete plus a create.
        std::map<std::uint32_t, Move> movedFrom;
        std::size_t offset = 0;
        const auto size = static_cast<std::size_t>(got);
        // Every record is checked to lie wholly inside what was read before any of it is used.
        while (offset + sizeof(inotify_event) <= size) {
            inotify_event header;
            std::memcpy(&header, buffer + offset, sizeof header);
            const std::size_t next = offset + sizeof header + header.len;
            if (next > size) break;
            // Names arrive padded with NUL bytes up to len; strnlen trims the padding.
            const std::string name(buffer + offset + sizeof header,
                                   ::strnlen(buffer + offset + sizeof header, header.len));
            Translate(header, name, movedFrom);
            offset = next;
        }
        // A move source with no matching destination left the watched folders, so it is reported
        // as a removal.
        for (const auto& [cookie, move] : movedFrom)
            Announce(move.isFolder ? SHCNE_RMDIR : SHCNE_DELETE, move.path, move.isFolder);
        // Forget and IN_IGNORED may have changed which folders are wanted or watched.
        UpdateWatches();
    }

    void Translate(const inotify_event& event, const std::string& name,
                   std::map<std::uint32_t, Move>& movedFrom) {
        const auto watch = FWatches.find(event.wd);
        // An overflow event has wd -1 and no watch, so it is handled before the lookup is checked;
        // every watched folder is then reported as needing a refresh.
        if (event.mask & IN_Q_OVERFLOW) {
            for (const auto& [wd, path] : FWatches) Announce(SHCNE_UPDATEDIR, path, true);
            return;
        }
        if (watch == FWatches.end()) return;
        // The kernel dropped the watch, for example because the folder was deleted or the watch
        // was removed.
        if (event.mask & IN_IGNORED) {
            FWatches.erase(watch);
            return;
        }
        if (name.empty()) return;  // changes of the watched folder itself show in its parent
        const std::string path = JoinPath(watch->second, name);
        const bool isFolder = event.mask & IN_ISDIR;
        if (event.mask & IN_CREATE) Announce(isFolder ? SHCNE_MKDIR : SHCNE_CREATE, path, isFolder);
        if (event.mask & IN_DELETE) {
            // A deleted folder and everything below it stop being listed, so UpdateWatches drops
            // their watches.
            Forget(path);
            Announce(isFolder ? SHCNE_RMDIR : SHCNE_DELETE, path, isFolder);
        }
        if (event.mask & IN_ATTRIB) Announce(SHCNE_ATTRIBUTES, path, isFolder);
        // A finished write reports the item as updated; a folder cannot be opened for writing,
        // hence false.
        if (event.mask & IN_CLOSE_WRITE) Announce(SHCNE_UPDATEITEM, path, false);
        if (event.mask & IN_MOVED_FROM) {
            Forget(path);
            movedFrom[event.cookie] = Move{path, isFolder};
        }
        if (event.mask & IN_MOVED_TO) {
            const auto from = movedFrom.find(event.cookie);
            // Moved in from an unwatched place, so it appears as a new entry.
            if (from == movedFrom.end()) {
                Announce(isFolder ? SHCNE_MKDIR : SHCNE_CREATE, path, isFolder);
                return;
            }
            // Example: renaming /x/a to /x/b gives MOVED_FROM and MOVED_TO with one cookie; /x/a
            // is gone, so its list is built from its name only, and the result is RENAMEITEM from
            // [.., a] to [.., b].
            const OwnedPidl before = EntryPidl(from->second.path, isFolder),
                            after = EntryPidl(path, isFolder);
            Notify(isFolder ? SHCNE_RENAMEFOLDER : SHCNE_RENAMEITEM, before.get(), after.get());
            movedFrom.erase(from);
        }
    }

    // Events whose entry list cannot be built are dropped.
    void Announce(long event, const std::string& path, bool isFolder) {
        const OwnedPidl pidl = EntryPidl(path, isFolder);
        if (pidl) Notify(event, pidl.get(), nullptr);
    }

    // A folder that is gone is no longer listed.
    void Forget(const std::string& path) {
        FListed.erase(
            std::remove_if(FListed.begin(), FListed.end(),
                           [&path](const std::string& listed) { return IsSameOrBelow(listed, path); }),
            FListed.end());
    }

    // Rewinds and reads to the end, discarding the text; MountPaths reparses the table through
    // ShellVolumes.
    void DrainMountInfo() {
        char chunk[4096];
        ::lseek(FMountInfo, 0, SEEK_SET);
        while (::read(FMountInfo, chunk, sizeof chunk) > 0) {
        }
    }

    static std::set<std::string> MountPaths() {
        std::set<std::string> paths;
        for (const ShellVolume& volume : ShellVolumes()) paths.insert(volume.mountPath);
        return paths;
    }

    // Compares the new mount points with the previous set, reports each difference as a drive
    // added or removed, then keeps the new set.
    void ReadMounts() {
        DrainMountInfo();
        const std::set<std::string> now = MountPaths();
        for (const std::string& path : now)
            if (!FVolumes.count(path)) NotifyVolume(SHCNE_DRIVEADD, path);
        for (const std::string& path : FVolumes)
            if (!now.count(path)) NotifyVolume(SHCNE_DRIVEREMOVED, path);
        FVolumes = now;
    }

    void NotifyVolume(long event, const std::string& mountPath) {
        // Built from the mount path alone, so a volume that has just disappeared still gets a
        // list.
        const OwnedPidl pidl = VolumePidl(mountPath);
        if (pidl) Notify(event, pidl.get(), nullptr);
    }

    std::vector<Registration> FRegistrations;
    unsigned FLastId = 0;
    std::intptr_t FLastSerial = 0;
    std::shared_ptr<Record> FPendingRecord;
    std::deque<std::string> FListed;
    int FInotify = -1;
    int FMountInfo = -1;
    std::unique_ptr<QSocketNotifier> FInotifyNotifier, FMountNotifier;
    // Watch descriptor to watched folder path.
    std::map<int, std::string> FWatches;
    std::set<std::string> FVolumes;
};

}  // namespace

// Qt object that turns posted events back into calls of the window procedure.
struct HiddenWindow::Impl : QObject {
    explicit Impl(Procedure procedure) : procedure(std::move(procedure)) {}

    bool event(QEvent* event) override {
        if (event->type() != kPostedMessage) return QObject::event(event);
        auto* posted = static_cast<PostedMessage*>(event);
        std::vector<const Record*>& inDelivery = RecordsInDelivery();
        const std::shared_ptr<Record> record = posted->record;  // kept even if this window goes
        // Registered before the procedure runs so SHChangeNotification_Lock called inside it finds
        // the record; nested message loops may add further records.
        if (record) inDelivery.push_back(record.get());
        procedure(posted->message, posted->wParam, posted->lParam);
        // Removes exactly this record's entry, leaving records of nested deliveries in place.
        if (record) inDelivery.erase(std::find(inDelivery.begin(), inDelivery.end(), record.get()));
        return true;
    }

    Procedure procedure;
};

HiddenWindow::HiddenWindow(Procedure procedure) : FImpl(std::make_unique<Impl>(std::move(procedure))) {}
HiddenWindow::~HiddenWindow() = default;

// Qt takes ownership of the event; a record is attached only when the hub is posting this exact
// wParam and lParam from Notify.
void HiddenWindow::PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    QCoreApplication::postEvent(
        FImpl.get(),
        new PostedMessage(message, wParam, lParam, ChangeHub::Instance().TakeRecord(wParam, lParam)));
}

// The sources argument is ignored and only the first entry is used; 0 means no registration was
// made.
unsigned SHChangeNotifyRegister(HiddenWindow* window, int /*sources*/, long events, unsigned message,
                                int count, const SHChangeNotifyEntry* entries) {
    if (!window || count < 1 || !entries) return 0;
    return ChangeHub::Instance().Register(window, events, message, entries[0]);
}

bool SHChangeNotifyDeregister(unsigned registration) {
    return ChangeHub::Instance().Deregister(registration);
}

void SHChangeNotify(long event, PCIDL pidl1, PCIDL pidl2) {
    ChangeHub::Instance().Notify(event, pidl1, pidl2);
}

// Returns the record itself as the lock, valid only while its message is being handled; the array
// handed out points into the record's own lists. Without a match, the outputs are cleared and null
// is returned.
HLOCK SHChangeNotification_Lock(std::uintptr_t wParam, std::intptr_t lParam, PCIDL** pidls, long* event) {
    for (const Record* record : RecordsInDelivery()) {
        if (record->registration != wParam || record->serial != lParam) continue;
        if (pidls) *pidls = const_cast<PCIDL*>(record->pidls);
        if (event) *event = record->event;
        return record;
    }
    if (pidls) *pidls = nullptr;
    if (event) *event = 0;
    return nullptr;
}

// Releases nothing; the record's lifetime follows its delivery, so this only reports whether the
// lock was non-null.
bool SHChangeNotification_Unlock(HLOCK lock) { return lock != nullptr; }

// Makes a listed folder eligible for a watch under any recursive registration whose root contains
// it.
void ShellNoteFolderListed(const std::string& path) { ChangeHub::Instance().NoteFolderListed(path); }

}  // namespace plat
