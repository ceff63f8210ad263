/*
 * Puts a shell namespace over the POSIX file system. An IShellFolder keeps its own copy of an
 * absolute item list, joins each relative list onto it, and resolves the result to a ShellNode
 * that answers parsing, listing, binding, ordering, attribute and name requests. FolderEnumerator
 * hands out fixed items first (the virtual items under the root, the volumes under the computer
 * node), then directory entries, each filtered by the listing flags. The free functions turn stat
 * data into find data, file times into local calendar times and day counts, special folder numbers
 * into item lists, mount paths into drive types, and nodes into icon and type information.
 */
#include "platform/shell/ShellFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QCollator>
#include <QLocale>
#include <QStandardPaths>
#include <cerrno>
#include <climits>
#include <ctime>
#include <cstring>

#include "platform/Directory.h"
#include "platform/shell/ShellNotify.h"

namespace plat {

namespace {

struct PidlOwner {
    void operator()(ITEMIDLIST* p) const { ILFree(p); }
};
using OwnedPidl = std::unique_ptr<ITEMIDLIST, PidlOwner>;

// The joined list is owned by the result and released through ILFree when it goes out of scope.
OwnedPidl Combined(PCIDL folder, PCIDL relative) { return OwnedPidl(ILCombine(folder, relative)); }

std::optional<ShellNode> NodeBelow(PCIDL folder, PCIDL relative) {
    // A null relative list has no node. That makes GetAttributesOf, GetDisplayNameOf and
    // SHGetDataFromIDList fail on it instead of answering for the folder itself.
    if (!relative) return std::nullopt;
    const OwnedPidl absolute = Combined(folder, relative);
    return ResolveShellNode(absolute.get());
}

bool IsFolderItem(const ShellItemId& item) { return item.kind != ShellItemKind::File; }

class FolderEnumerator : public IEnumIDList {
  public:
    FolderEnumerator(unsigned flags, std::vector<ShellItemId> fixed, std::unique_ptr<DIR, DirCloser> dir,
                     std::string path)
        : FFlags(flags), FFixed(std::move(fixed)), FDir(std::move(dir)), FPath(std::move(path)) {}

    // Returns S_FALSE whenever fewer than count items came out, including when the listing ends.
    // An item whose encoding fails is skipped without using a slot, so the loop keeps reading
    // until count items are encoded or nothing is left.
    HRESULT Next(unsigned count, PIDL* items, unsigned* fetched) override {
        unsigned got = 0;
        while (got < count) {
            const std::optional<ShellItemId> item = NextAccepted();
            if (!item) break;
            PIDL pidl = EncodeItem(*item);
            if (!pidl) continue;
            items[got++] = pidl;
        }
        if (fetched) *fetched = got;
        return got == count ? S_OK : S_FALSE;
    }

  private:
    bool Accepts(const ShellItemId& item) const {
        // Folders need SHCONTF_FOLDERS and every other kind needs SHCONTF_NONFOLDERS. Hidden items
        // also need SHCONTF_INCLUDEHIDDEN.
        if (IsFolderItem(item) ? !(FFlags & SHCONTF_FOLDERS) : !(FFlags & SHCONTF_NONFOLDERS)) return false;
        return !(item.hints & kHintHidden) || (FFlags & SHCONTF_INCLUDEHIDDEN);
    }

    std::optional<ShellItemId> NextAccepted() {
        // The fixed items always come before any directory entry, so under the root the virtual
        // items lead the listing.
        while (FNextFixed < FFixed.size()) {
            const ShellItemId& item = FFixed[FNextFixed++];
            if (Accepts(item)) return item;
        }
        while (FDir) {
            const dirent* entry = ::readdir(FDir.get());
            if (!entry) {
                // Resetting the handle closes the directory and ends the outer loop, so later
                // calls return nothing without calling readdir again.
                FDir.reset();
                // A listing read to the end is what a view shows; its folder is watched for changes.
                ShellNoteFolderListed(FPath);
                break;
            }
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            // An entry removed since readdir saw it is simply not there.
            std::optional<ShellItemId> item = ShellEntryItem(FPath, entry->d_name);
            if (item && Accepts(*item)) return item;
        }
        return std::nullopt;
    }

    unsigned FFlags;
    std::vector<ShellItemId> FFixed;
    std::size_t FNextFixed = 0;
    std::unique_ptr<DIR, DirCloser> FDir;
    std::string FPath;
};

// The user's collation; in the C locale, which collates by code point only, the program's own
// language's.
QCollator& NameCollator() {
    static QCollator collator = [] {
        const QLocale user;
        // Numeric mode orders "file2" before "file10", and case is ignored, so "a" and "A" compare
        // equal here and fall through to the identity comparison.
        QCollator made{user.language() == QLocale::C ? QLocale(QLocale::Polish, QLocale::Poland) : user};
        made.setCaseSensitivity(Qt::CaseInsensitive);
        made.setNumericMode(true);
        return made;
    }();
    return collator;
}

int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

int CompareLevel(const ShellItemId& a, const ShellItemId& b) {
    if (a.IsEntry() && b.IsEntry()) {
        // Between two directory entries, folders sort before files whatever their names.
        if (a.kind != b.kind) return a.kind == ShellItemKind::Folder ? -1 : 1;
        const int named = NameCollator().compare(QString::fromStdString(a.text), QString::fromStdString(b.text));
        if (named != 0) return Sign(named);
    } else if (a.kind == ShellItemKind::Volume && b.kind == ShellItemKind::Volume) {
        // Among volumes the root mount "/" comes first. All others fall to the identity order.
        if ((a.text == "/") != (b.text == "/")) return a.text == "/" ? -1 : 1;
    }
    return CompareItemIdentity(a, b);
}

std::vector<ShellItemId> VirtualItems() {
    std::vector<ShellItemId> items(2);
    for (ShellItemId& item : items) item.kind = ShellItemKind::Virtual;
    items[0].virtualId = kVirtualHome;
    items[1].virtualId = kVirtualComputer;
    return items;
}

std::vector<ShellItemId> VolumeItems() {
    std::vector<ShellItemId> items;
    for (const ShellVolume& volume : ShellVolumes()) {
        ShellItemId item;
        item.kind = ShellItemKind::Volume;
        item.text = volume.mountPath;
        items.push_back(item);
    }
    return items;
}

char* CopyToShellString(const std::string& text) {
    // The caller owns the copy and releases it with the task allocator. A failed allocation yields
    // null, which GetDisplayNameOf reports as E_OUTOFMEMORY.
    auto* copy = static_cast<char*>(CoTaskMemAlloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

FILETIME ToFileTime(const timespec& time) {
    constexpr std::int64_t kUnixEpochIn1601 = 116444736000000000LL;
    // Counts 100 ns ticks from 1601. For example, tv_sec 1 and tv_nsec 500 give 10000000 + 5 + the
    // epoch offset. A time before 1601 comes out negative and is clamped to zero.
    const std::int64_t ticks = static_cast<std::int64_t>(time.tv_sec) * 10000000 + time.tv_nsec / 100 + kUnixEpochIn1601;
    const auto bits = static_cast<std::uint64_t>(ticks < 0 ? 0 : ticks);
    return FILETIME{static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
}

timespec BirthTime(const std::string& path, const struct stat& info, bool follow) {
    struct statx extended {};
    const int flags = follow ? 0 : AT_SYMLINK_NOFOLLOW;
    // The birth time is used only when the file system reports it in stx_mask. Otherwise the
    // status change time stands in. With follow false, the link itself is examined, matching the
    // lstat data FindFirstFileData fell back to.
    if (::statx(AT_FDCWD, path.c_str(), flags, STATX_BTIME, &extended) == 0 && (extended.stx_mask & STATX_BTIME))
        return timespec{static_cast<time_t>(extended.stx_btime.tv_sec), static_cast<long>(extended.stx_btime.tv_nsec)};
    return info.st_ctim;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    // "/" is kept whole, and a name without a slash is returned unchanged. "/a/b" gives "b".
    return slash == std::string::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

std::string SpecialFolderPath(int csidl) {
    const auto location = [](QStandardPaths::StandardLocation where) {
        return QStandardPaths::writableLocation(where).toStdString();
    };
    // Any number not listed gives an empty path, which SHGetSpecialFolderLocation turns into
    // E_INVALIDARG.
    switch (csidl) {
        case 16: return ShellDesktopDir();
        case 5:
        case 12: return location(QStandardPaths::DocumentsLocation);
        case 39: return location(QStandardPaths::PicturesLocation);
        case 13: return location(QStandardPaths::MusicLocation);
        case 14: return location(QStandardPaths::MoviesLocation);
        case 40: return ShellHomeDir();
        case 26: return location(QStandardPaths::GenericConfigLocation);
        default: return {};
    }
}

std::uintptr_t FileInfoOfNode(const ShellNode& node, SHFILEINFO* info, unsigned flags) {
    ShellImageList& list = SystemImageList();
    // The icon index is looked up whenever an icon or its index is wanted, because the icon itself
    // is fetched by that index.
    if (flags & (SHGFI_SYSICONINDEX | SHGFI_ICON)) info->iIcon = list.IndexOf(ShellIconKey(node, flags & SHGFI_OPENICON));
    if (flags & SHGFI_ICON) info->hIcon = list.IconAt(info->iIcon, flags & SHGFI_SMALLICON);
    if (flags & SHGFI_TYPENAME) info->szTypeName = ShellTypeName(node);
    // With SHGFI_SYSICONINDEX the result is the address of the system image list, as a handle.
    // Otherwise it is 1, meaning success.
    return (flags & SHGFI_SYSICONINDEX) ? reinterpret_cast<std::uintptr_t>(&list) : 1;
}

}  // namespace

// The folder keeps its own clone, so callers may free or reuse the list they passed. The
// destructor releases the clone.
IShellFolder::IShellFolder(PCIDL absolute) : FAbsolute(ILClone(absolute)) {}

IShellFolder::~IShellFolder() { ILFree(FAbsolute); }

std::optional<ShellNode> IShellFolder::NodeOf(PCIDL relative) const { return NodeBelow(FAbsolute, relative); }

HRESULT IShellFolder::ParseDisplayName(const std::string& name, unsigned* eaten, PIDL* pidl,
                                       std::uint32_t* attributes) {
    if (!pidl) return E_INVALIDARG;
    *pidl = nullptr;
    const std::optional<ShellNode> self = ResolveShellNode(FAbsolute);
    if (!self) return E_FAIL;
    // The root parses full paths. Any other folder parses the name relative to its own node.
    const HRESULT hr = self->kind == ShellNodeKind::Root ? ParseShellPath(name, pidl)
                                                         : ParseShellRelative(*self, name, pidl);
    if (FAILED(hr)) return hr;
    // On success the whole name counts as consumed.
    if (eaten) *eaten = static_cast<unsigned>(name.size());
    // Attributes are looked up only when the caller asks for some bits. A failed lookup zeroes
    // them but still leaves the parse a success.
    if (attributes && *attributes) {
        PCIDL one = *pidl;
        if (FAILED(GetAttributesOf(1, &one, attributes))) *attributes = 0;
    }
    return S_OK;
}

HRESULT IShellFolder::EnumObjects(unsigned flags, std::unique_ptr<IEnumIDList>* enumerator) {
    if (!enumerator) return E_INVALIDARG;
    enumerator->reset();
    const std::optional<ShellNode> self = ResolveShellNode(FAbsolute);
    if (!self || !ShellNodeIsFolder(*self)) return E_INVALIDARG;
    std::vector<ShellItemId> fixed;
    // The root lists its virtual items and then its own directory. The computer node lists only
    // volumes and opens no directory.
    if (self->kind == ShellNodeKind::Root) fixed = VirtualItems();
    if (self->kind == ShellNodeKind::Computer) fixed = VolumeItems();
    std::unique_ptr<DIR, DirCloser> dir;
    if (self->kind != ShellNodeKind::Computer) {
        dir.reset(::opendir(self->path.c_str()));
        // errno is read right after opendir fails, so an unreadable directory reports
        // E_ACCESSDENIED and every other failure reports E_FAIL.
        if (!dir) return errno == EACCES ? E_ACCESSDENIED : E_FAIL;
    }
    *enumerator = std::make_unique<FolderEnumerator>(flags, std::move(fixed), std::move(dir), self->path);
    return S_OK;
}

HRESULT IShellFolder::BindToObject(PCIDL pidl, std::shared_ptr<IShellFolder>* folder) {
    if (!folder) return E_INVALIDARG;
    folder->reset();
    const std::optional<ShellNode> node = NodeOf(pidl);
    if (!node || !ShellNodeIsFolder(*node)) return E_INVALIDARG;
    // The temporary joined list is freed on return. The new folder's constructor keeps its own
    // clone of it.
    const OwnedPidl absolute = Combined(FAbsolute, pidl);
    *folder = std::make_shared<IShellFolder>(absolute.get());
    return S_OK;
}

HRESULT IShellFolder::CompareIDs(std::intptr_t, PCIDL a, PCIDL b) {
    if (!a || !b) return E_INVALIDARG;
    for (;;) {
        // Lists are compared one level at a time. When one ends first it sorts first, so a folder
        // comes before anything inside it, and two lists that end together are equal.
        const bool endA = ItemCount(a) == 0, endB = ItemCount(b) == 0;
        if (endA || endB) return MakeCompareResult(endA == endB ? 0 : (endA ? -1 : 1));
        const auto itemA = DecodeItem(a), itemB = DecodeItem(b);
        if (!itemA || !itemB) return E_INVALIDARG;
        // The first level that differs decides the order. Equal levels move both lists on to their
        // next item.
        if (const int order = CompareLevel(*itemA, *itemB)) return MakeCompareResult(order);
        a = ILGetNext(a);
        b = ILGetNext(b);
    }
}

HRESULT IShellFolder::GetAttributesOf(unsigned count, const PCIDL* pidls, std::uint32_t* inOut) {
    if (!inOut) return E_INVALIDARG;
    // Each item's bits are looked up against the requested mask and then intersected. The result
    // has only the bits every item has. With count 0 the requested bits come back unchanged.
    const std::uint32_t requested = *inOut;
    std::uint32_t common = requested;
    for (unsigned i = 0; i < count; ++i) {
        const std::optional<ShellNode> node = NodeOf(pidls ? pidls[i] : nullptr);
        std::uint32_t bits = 0;
        if (!node || !ShellNodeAttributes(*node, requested, &bits)) {
            *inOut = 0;
            return E_FAIL;
        }
        common &= bits;
    }
    *inOut = common;
    return S_OK;
}

HRESULT IShellFolder::GetDisplayNameOf(PCIDL pidl, unsigned flags, STRRET* name) {
    if (!name) return E_INVALIDARG;
    const std::optional<ShellNode> node = NodeOf(pidl);
    if (!node) return E_INVALIDARG;
    *name = STRRET{};
    name->uType = STRRET_WSTR;
    // The name is a task-allocated copy that the caller must release.
    name->pOleStr = CopyToShellString(ShellNodeName(*node, flags));
    return name->pOleStr ? S_OK : E_OUTOFMEMORY;
}

HRESULT SHGetDesktopFolder(std::shared_ptr<IShellFolder>* folder) {
    if (!folder) return E_INVALIDARG;
    const std::uint8_t empty[2] = {0, 0};
    *folder = std::make_shared<IShellFolder>(reinterpret_cast<PCIDL>(empty));
    return S_OK;
}

HRESULT SHGetSpecialFolderLocation(int csidl, PIDL* pidl) {
    if (!pidl) return E_INVALIDARG;
    *pidl = nullptr;
    if (csidl == 0) {
        *pidl = static_cast<PIDL>(CoTaskMemAlloc(2));
        if (*pidl) std::memset(*pidl, 0, 2);
        return *pidl ? S_OK : E_OUTOFMEMORY;
    }
    if (csidl == 17) return ParseShellPath("::computer", pidl);
    const std::string path = SpecialFolderPath(csidl);
    return path.empty() ? E_INVALIDARG : ParseShellPath(path, pidl);
}

bool SHGetPathFromIDList(PCIDL pidl, std::string* path) {
    const std::optional<ShellNode> node = ResolveShellNode(pidl);
    // The computer node has no file-system path, so it yields false and leaves path unchanged.
    if (!path || !node || node->kind == ShellNodeKind::Computer) return false;
    *path = node->path;
    return true;
}

bool FindFirstFileData(const std::string& path, WIN32_FIND_DATA* data) {
    struct stat link {}, target {};
    if (!data || ::lstat(path.c_str(), &link) != 0) return false;
    // A dangling link fails stat, and its own lstat data is used instead.
    const bool followed = ::stat(path.c_str(), &target) == 0;
    const struct stat& info = followed ? target : link;
    *data = WIN32_FIND_DATA{};
    data->cFileName = BaseName(path);
    if (S_ISDIR(info.st_mode)) data->dwFileAttributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (S_ISREG(info.st_mode)) data->dwFileAttributes |= FILE_ATTRIBUTE_ARCHIVE;
    // A leading dot marks the entry hidden. Read-only means the owner write bit is clear.
    if (!data->cFileName.empty() && data->cFileName[0] == '.') data->dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
    if (!(info.st_mode & S_IWUSR)) data->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    // Directories keep a size of zero. Other entries split st_size into high and low 32-bit words.
    if (!S_ISDIR(info.st_mode)) {
        const auto size = static_cast<std::uint64_t>(info.st_size);
        data->nFileSizeHigh = static_cast<std::uint32_t>(size >> 32);
        data->nFileSizeLow = static_cast<std::uint32_t>(size);
    }
    data->ftLastWriteTime = ToFileTime(info.st_mtim);
    data->ftLastAccessTime = ToFileTime(info.st_atim);
    data->ftCreationTime = ToFileTime(BirthTime(path, info, followed));
    return true;
}

HRESULT SHGetDataFromIDList(IShellFolder& folder, PCIDL pidl, WIN32_FIND_DATA* data) {
    const std::optional<ShellNode> node = NodeBelow(folder.AbsoluteID(), pidl);
    if (!node || node->kind == ShellNodeKind::Computer) return E_INVALIDARG;
    return FindFirstFileData(node->path, data) ? S_OK : E_FAIL;
}

unsigned GetDriveType(const std::string& path) {
    std::string wanted = path;
    while (wanted.size() > 1 && wanted.back() == '/') wanted.pop_back();
    for (const ShellVolume& volume : ShellVolumes())
        if (volume.mountPath == wanted) return ShellVolumeDriveType(volume);
    return DRIVE_NO_ROOT_DIR;
}

bool FileTimeToLocalSystemTime(const FILETIME& time, SYSTEMTIME* local) {
    constexpr std::int64_t kUnixEpochIn1601 = 116444736000000000LL;
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // Tick counts above INT64_MAX are refused, so the signed arithmetic below cannot overflow.
    if (!local || ticks > static_cast<std::uint64_t>(INT64_MAX)) return false;
    const std::int64_t sinceUnix = static_cast<std::int64_t>(ticks) - kUnixEpochIn1601;
    // Seconds are floored, not truncated toward zero. For example, one tick before 1970 gives
    // seconds −1, and the milliseconds below become 999 instead of a negative value.
    const std::int64_t seconds = sinceUnix >= 0 ? sinceUnix / 10000000 : -((-sinceUnix + 9999999) / 10000000);
    const auto unixTime = static_cast<time_t>(seconds);
    tm parts {};
    if (!::localtime_r(&unixTime, &parts)) return false;
    local->wYear = static_cast<unsigned>(parts.tm_year + 1900);
    local->wMonth = static_cast<unsigned>(parts.tm_mon + 1);
    local->wDayOfWeek = static_cast<unsigned>(parts.tm_wday);
    local->wDay = static_cast<unsigned>(parts.tm_mday);
    local->wHour = static_cast<unsigned>(parts.tm_hour);
    local->wMinute = static_cast<unsigned>(parts.tm_min);
    local->wSecond = static_cast<unsigned>(parts.tm_sec);
    local->wMilliseconds = static_cast<unsigned>((sinceUnix - seconds * 10000000) / 10000);
    return true;
}

double SystemTimeToDateTime(const SYSTEMTIME& time) {
    // Days from the civil date (proleptic Gregorian), counted from 30 December 1899.
    const int y = static_cast<int>(time.wYear) - (time.wMonth <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int m = static_cast<int>(time.wMonth);
    const int dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<int>(time.wDay) - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // As a check, 1970-01-01 gives y 1969, era 4, yearOfEra 369, dayOfYear 306 and dayOfEra
    // 135080. Then 4 × 146097 + 135080 − 719468 = 0, so the result is 25569.0.
    const long days = static_cast<long>(era) * 146097 + dayOfEra - 719468;  // since 1970-01-01
    constexpr long kDays1899To1970 = 25569;
    const double seconds = time.wHour * 3600.0 + time.wMinute * 60.0 + time.wSecond + time.wMilliseconds / 1000.0;
    return static_cast<double>(days + kDays1899To1970) + seconds / 86400.0;
}

std::uintptr_t SHGetFileInfo(PCIDL pidl, std::uint32_t, SHFILEINFO* info, unsigned flags) {
    // This overload works only on item lists, so SHGFI_PIDL must be set. Its attributes argument
    // is ignored.
    if (!info || !(flags & SHGFI_PIDL)) return 0;
    const std::optional<ShellNode> node = ResolveShellNode(pidl);
    return node ? FileInfoOfNode(*node, info, flags) : 0;
}

std::uintptr_t SHGetFileInfo(const std::string& path, std::uint32_t attributes, SHFILEINFO* info, unsigned flags) {
    PIDL parsed = nullptr;
    if (FAILED(ParseShellPath(path, &parsed))) return 0;
    // The parsed list is freed when this call returns. The lookup runs through the list overload
    // with SHGFI_PIDL forced on.
    const OwnedPidl owned(parsed);
    return SHGetFileInfo(owned.get(), attributes, info, flags | SHGFI_PIDL);
}

}  // namespace plat
