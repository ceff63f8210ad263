/*
 * Maps the shell namespace onto the file system: a desktop root, a home item, a computer holding
 * the mounted volumes, and directory entries below any of them. Paths become identifier lists
 * through PidlBuilder, which appends one encoded item at a time and then the terminator.
 * ResolveShellNode walks a list back to a ShellNode with its file-system path. The desktop and
 * home folders are read once into a shared NamespaceConfig that the test seams can replace.
 * Volumes are read from /proc/self/mountinfo on each call unless tests set them.
 */
#include "platform/shell/ShellNamespace.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <QString>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/Directory.h"

namespace plat {

namespace {

struct NamespaceConfig {
    std::string desktopDir;
    std::string homeDir;
    std::optional<std::vector<ShellVolume>> volumes;  // set by tests; else read from the system
};

// Keeps a lone "/": "/a//" becomes "/a" and "///" becomes "/".
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Avoids a double slash under the root: ("/", "a") gives "/a" and ("/home", "a") gives "/home/a".
std::string JoinPath(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string LastPart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsWritable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

// HOME wins when it is set and not empty, then the password database, then "/".
std::string SystemHomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return WithoutTrailingSlash(home);
    if (const passwd* entry = ::getpwuid(::getuid())) return WithoutTrailingSlash(entry->pw_dir);
    return "/";
}

// The user's desktop folder, or the home folder when there is none on disk.
std::string SystemDesktopDir(const std::string& home) {
    const std::string desktop =
        WithoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString());
    return !desktop.empty() && IsDirectory(desktop) ? desktop : home;
}

// Filled on the first call; the test seams later overwrite this same object.
NamespaceConfig& Config() {
    static NamespaceConfig config = [] {
        NamespaceConfig made;
        made.homeDir = SystemHomeDir();
        made.desktopDir = SystemDesktopDir(made.homeDir);
        return made;
    }();
    return config;
}

// mountinfo escapes space, tab, newline and backslash as three octal digits.
std::string UnescapeMountField(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Only a backslash followed by three octal digits is decoded, so "\040" becomes a space (4
        // × 8 = 32). A backslash without them is copied as is.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '7' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
            field[i + 3] >= '0' && field[i + 3] <= '7') {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

bool IsNetworkFileSystem(const std::string& type) {
    return type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" || type == "fuse.sshfs";
}

std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Removable devices say so in sysfs, on the disk's own entry (a partition's parent).
bool IsRemovableDevice(const std::string& device) {
    if (device.rfind("/dev/", 0) != 0) return false;
    char resolved[PATH_MAX];
    const std::string entry = "/sys/class/block/" + LastPart(device);
    // realpath turns the block entry into its sysfs directory; a partition's directory sits inside
    // its disk's. When the partition has no removable file of its own, the parent's file is read.
    if (!::realpath(entry.c_str(), resolved)) return false;
    const std::string own = std::string(resolved) + "/removable";
    if (::access(own.c_str(), R_OK) == 0) return ReadFirstLine(own) == "1";
    return ReadFirstLine(std::string(resolved) + "/../removable") == "1";
}

// The file-system label of a device, from the links under /dev/disk/by-label.
std::string DeviceLabel(const std::string& device) {
    char wanted[PATH_MAX];
    if (!::realpath(device.c_str(), wanted)) return {};
    std::unique_ptr<DIR, DirCloser> dir(::opendir("/dev/disk/by-label"));
    if (!dir) return {};
    while (const dirent* entry = ::readdir(dir.get())) {
        if (entry->d_name[0] == '.') continue;
        char target[PATH_MAX];
        const std::string link = std::string("/dev/disk/by-label/") + entry->d_name;
        if (::realpath(link.c_str(), target) && std::strcmp(target, wanted) == 0) {
            // udev writes characters that are unsafe in names as \xNN.
            const std::string name = entry->d_name;
            std::string label;
            for (std::size_t i = 0; i < name.size(); ++i) {
                unsigned code = 0;
                // An escape needs \x and two hex digits that from_chars consumes fully, so
                // "My\x20Disk" gives "My Disk". Anything else is copied unchanged.
                if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
                    std::from_chars(name.data() + i + 2, name.data() + i + 4, code, 16).ptr == name.data() + i + 4) {
                    label += static_cast<char>(code);
                    i += 3;
                } else {
                    label += name[i];
                }
            }
            return label;
        }
    }
    return {};
}

// d_type answers most entries without a stat. Links and DT_UNKNOWN entries go through fstatat,
// which follows links, so a link to a directory counts. The first folder found ends the scan.
bool HasSubFolder(const std::string& path) {
    std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        if (entry->d_type == DT_DIR) return true;
        if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) continue;
        struct stat info {};
        if (::fstatat(dirfd(dir.get()), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode)) return true;
    }
    return false;
}

// Empty parts are dropped: "/a//b/" gives {a, b}, and "/" gives none.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

bool StartsWithParts(const std::vector<std::string>& parts, const std::vector<std::string>& prefix) {
    if (prefix.size() > parts.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (parts[i] != prefix[i]) return false;
    return true;
}

// Collects items into one identifier list.
class PidlBuilder {
  public:
    // Only the bytes ItemCount reports for the encoded item are copied, and the encoded copy is
    // freed at once. A failed encoding leaves the builder unchanged.
    bool Append(const ShellItemId& item) {
        PIDL one = EncodeItem(item);
        if (!one) return false;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(one);
        FBytes.insert(FBytes.end(), bytes, bytes + ItemCount(one));
        ILFree(one);
        return true;
    }
    // Adds the two zero bytes that end a list. With nothing appended, the result is that
    // terminator alone, which ResolveShellNode reads as the desktop.
    PIDL Finish() const {
        auto* pidl = static_cast<std::uint8_t*>(CoTaskMemAlloc(FBytes.size() + 2));
        if (!pidl) return nullptr;
        if (!FBytes.empty()) std::memcpy(pidl, FBytes.data(), FBytes.size());
        pidl[FBytes.size()] = pidl[FBytes.size() + 1] = 0;
        return reinterpret_cast<PIDL>(pidl);
    }

  private:
    std::vector<std::uint8_t> FBytes;
};

ShellItemId VirtualItem(std::uint16_t id) {
    ShellItemId item;
    item.kind = ShellItemKind::Virtual;
    item.virtualId = id;
    return item;
}

ShellItemId VolumeItem(const std::string& mountPath) {
    ShellItemId item;
    item.kind = ShellItemKind::Volume;
    item.text = mountPath;
    return item;
}

// A mount point missing from the table yields a volume that carries only its path.
ShellVolume VolumeAt(const std::string& mountPath) {
    for (const ShellVolume& volume : ShellVolumes())
        if (volume.mountPath == mountPath) return volume;
    ShellVolume unknown;
    unknown.mountPath = mountPath;
    return unknown;
}

// Adds the entries named in `names` below the folder at folderPath.
HRESULT AppendEntries(PidlBuilder& builder, std::string folderPath, const std::vector<std::string>& names,
                      std::size_t from) {
    for (std::size_t i = from; i < names.size(); ++i) {
        const auto item = ShellEntryItem(folderPath, names[i]);
        if (!item) return E_FILE_NOT_FOUND;
        if (i + 1 < names.size() && item->kind != ShellItemKind::Folder) return E_INVALIDARG;
        if (!builder.Append(*item)) return E_INVALIDARG;
        folderPath = JoinPath(folderPath, names[i]);
    }
    return S_OK;
}

bool HasDotPart(const std::vector<std::string>& parts) {
    for (const std::string& part : parts)
        if (part == "." || part == "..") return true;
    return false;
}

}  // namespace

// A line needs six or more fields before the lone "-" (mount point at index 4, options at index
// 5), followed by the type and the source. Only /dev sources other than squashfs, and network
// types, are kept.
std::vector<ShellVolume> ParseMountInfo(const std::string& text) {
    std::vector<ShellVolume> volumes;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> before;
        std::string field;
        while (fields >> field && field != "-") before.push_back(field);
        std::string type, source;
        fields >> type >> source;
        if (before.size() < 6 || type.empty()) continue;
        const bool device = source.rfind("/dev/", 0) == 0 && type != "squashfs";
        if (!device && !IsNetworkFileSystem(type)) continue;
        ShellVolume volume;
        volume.mountPath = WithoutTrailingSlash(UnescapeMountField(before[4]));
        volume.fsType = type;
        // Commas on both sides make ro match only as a whole option: "ro,nosuid" matches,
        // "rw,errors=remount-ro" does not.
        volume.readOnly = ("," + before[5] + ",").find(",ro,") != std::string::npos;
        if (device) {
            volume.removable = IsRemovableDevice(UnescapeMountField(source));
            volume.label = DeviceLabel(UnescapeMountField(source));
        }
        // A later mount on the same point hides the earlier one.
        std::erase_if(volumes, [&](const ShellVolume& v) { return v.mountPath == volume.mountPath; });
        volumes.push_back(volume);
    }
    return volumes;
}

// Test volumes are returned unchanged. Read volumes always begin with "/", which is a bare volume
// holding only its path when the table has no entry for it.
std::vector<ShellVolume> ShellVolumes() {
    if (Config().volumes) return *Config().volumes;
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<ShellVolume> volumes = ParseMountInfo(text.str());
    // "/" is always there and always first, whatever the root file system is.
    ShellVolume root;
    root.mountPath = "/";
    for (const ShellVolume& volume : volumes)
        if (volume.mountPath == "/") root = volume;
    std::erase_if(volumes, [](const ShellVolume& v) { return v.mountPath == "/"; });
    volumes.insert(volumes.begin(), root);
    return volumes;
}

// The checks run in order, so a removable device formatted as udf is still DRIVE_REMOVABLE.
unsigned ShellVolumeDriveType(const ShellVolume& volume) {
    if (volume.removable) return DRIVE_REMOVABLE;
    if (volume.fsType == "iso9660" || volume.fsType == "udf") return DRIVE_CDROM;
    if (IsNetworkFileSystem(volume.fsType)) return DRIVE_REMOTE;
    return DRIVE_FIXED;
}

#ifdef ORVELLE_TEST_SEAMS
void SetShellNamespaceForTests(const std::string& desktopDir, const std::string& homeDir,
                               const std::vector<ShellVolume>& volumes) {
    Config().desktopDir = WithoutTrailingSlash(desktopDir);
    Config().homeDir = WithoutTrailingSlash(homeDir);
    Config().volumes = volumes;
}

void ResetShellNamespaceForTests() {
    Config().homeDir = SystemHomeDir();
    Config().desktopDir = SystemDesktopDir(Config().homeDir);
    Config().volumes.reset();
}
#endif

std::string ShellDesktopDir() { return Config().desktopDir; }
std::string ShellHomeDir() { return Config().homeDir; }

// lstat decides whether the entry exists, so a link that leads nowhere is still an item, a File
// described by the link itself. stat decides what the item shows. Folders get size 0, and the time
// keeps milliseconds: 12 s and 345,000,000 ns give 12345.
std::optional<ShellItemId> ShellEntryItem(const std::string& folderPath, const std::string& name) {
    const std::string path = JoinPath(folderPath, name);
    struct stat link {}, target {};
    if (::lstat(path.c_str(), &link) != 0) return std::nullopt;
    const bool followed = ::stat(path.c_str(), &target) == 0;
    const struct stat& seen = followed ? target : link;
    ShellItemId item;
    item.kind = followed && S_ISDIR(target.st_mode) ? ShellItemKind::Folder : ShellItemKind::File;
    item.text = name;
    if (!name.empty() && name[0] == '.') item.hints |= kHintHidden;
    if (S_ISLNK(link.st_mode)) item.hints |= kHintSymlink;
    if (!(seen.st_mode & S_IWUSR)) item.hints |= kHintReadOnly;
    item.size = item.kind == ShellItemKind::File ? static_cast<std::uint64_t>(seen.st_size) : 0;
    item.modifiedMs = static_cast<std::int64_t>(seen.st_mtim.tv_sec) * 1000 + seen.st_mtim.tv_nsec / 1000000;
    return item;
}

// Walks the list from the desktop. A virtual item is taken only directly under the root: the home
// id gives the home folder and any other id the computer. The computer accepts only volume items.
// Entries append their names to the path but may not follow a non-folder entry. Any other order,
// or an item that does not decode, gives no node.
std::optional<ShellNode> ResolveShellNode(PCIDL absolute) {
    if (!absolute) return std::nullopt;
    ShellNode node;
    node.path = Config().desktopDir;
    for (PCIDL at = absolute; ItemCount(at) != 0; at = ILGetNext(at)) {
        auto item = DecodeItem(at);
        if (!item) return std::nullopt;
        if (node.kind == ShellNodeKind::Computer) {
            if (item->kind != ShellItemKind::Volume) return std::nullopt;
            node.kind = ShellNodeKind::Volume;
            node.path = item->text;
        } else if (item->kind == ShellItemKind::Virtual) {
            if (node.kind != ShellNodeKind::Root) return std::nullopt;
            node.kind = item->virtualId == kVirtualHome ? ShellNodeKind::Home : ShellNodeKind::Computer;
            node.path = item->virtualId == kVirtualHome ? Config().homeDir : std::string();
        } else if (item->IsEntry()) {
            if (node.kind == ShellNodeKind::Entry && node.item.kind != ShellItemKind::Folder) return std::nullopt;
            node.kind = ShellNodeKind::Entry;
            node.path = JoinPath(node.path, item->text);
        } else {
            return std::nullopt;  // a volume outside the computer
        }
        node.item = std::move(*item);
    }
    // Only a volume's own node shows what the volume is; reading the mount table for every entry
    // below it would cost a file read per item.
    if (node.kind == ShellNodeKind::Volume) node.volume = VolumeAt(node.path);
    return node;
}

// Only absolute paths and "::computer" are accepted. The list is rooted at the anchor holding the
// longest prefix of whole parts.
HRESULT ParseShellPath(const std::string& text, PIDL* result) {
    *result = nullptr;
    PidlBuilder builder;
    if (text == "::computer") {
        builder.Append(VirtualItem(kVirtualComputer));
        *result = builder.Finish();
        return *result ? S_OK : E_OUTOFMEMORY;
    }
    if (text.empty() || text[0] != '/') return E_INVALIDARG;
    const std::vector<std::string> parts = SplitPath(text);
    if (HasDotPart(parts)) return E_INVALIDARG;

    // The longest anchor wins; on a tie the desktop comes before the home folder and the volumes.
    struct Anchor { std::string path; int kind; };  // 0 root, 1 home, 2 volume
    std::vector<Anchor> anchors = {{Config().desktopDir, 0}, {Config().homeDir, 1}};
    for (const ShellVolume& volume : ShellVolumes()) anchors.push_back({volume.mountPath, 2});
    const Anchor* best = nullptr;
    std::size_t bestLength = 0;
    // The strict > keeps the first anchor on a tie. Take desktop /home/u/Desktop, home /home/u and
    // volumes / and /home. Then /home/u/doc takes home (2 parts) over /home (1 part), and
    // /home/u/Desktop/x takes the desktop. When no desktop folder exists, the desktop is the home
    // folder and wins the tie, so home paths come back under the root.
    for (const Anchor& anchor : anchors) {
        const std::vector<std::string> anchorParts = SplitPath(anchor.path);
        if (anchor.path.empty() || !StartsWithParts(parts, anchorParts)) continue;
        if (!best || anchorParts.size() > bestLength) {
            best = &anchor;
            bestLength = anchorParts.size();
        }
    }
    // The anchor itself must be a directory. A desktop anchor adds no item of its own.
    if (!best || !IsDirectory(best->path)) return E_FILE_NOT_FOUND;
    if (best->kind == 1) builder.Append(VirtualItem(kVirtualHome));
    if (best->kind == 2) {
        builder.Append(VirtualItem(kVirtualComputer));
        builder.Append(VolumeItem(best->path));
    }
    const HRESULT hr = AppendEntries(builder, best->path, parts, bestLength);
    if (FAILED(hr)) return hr;
    *result = builder.Finish();
    return *result ? S_OK : E_OUTOFMEMORY;
}

// Inside the computer, the names must equal a mount point apart from trailing slashes, so
// "/media/usb/" finds /media/usb. In any other folder they are relative names and must not start
// with a slash.
HRESULT ParseShellRelative(const ShellNode& folder, const std::string& names, PIDL* result) {
    *result = nullptr;
    PidlBuilder builder;
    if (folder.kind == ShellNodeKind::Computer) {
        for (const ShellVolume& volume : ShellVolumes()) {
            if (volume.mountPath != WithoutTrailingSlash(names)) continue;
            builder.Append(VolumeItem(volume.mountPath));
            *result = builder.Finish();
            return *result ? S_OK : E_OUTOFMEMORY;
        }
        return E_INVALIDARG;
    }
    if (!ShellNodeIsFolder(folder) || names.empty() || names[0] == '/') return E_INVALIDARG;
    const std::vector<std::string> parts = SplitPath(names);
    if (parts.empty() || HasDotPart(parts)) return E_INVALIDARG;
    const HRESULT hr = AppendEntries(builder, folder.path, parts, 0);
    if (FAILED(hr)) return hr;
    *result = builder.Finish();
    return *result ? S_OK : E_OUTOFMEMORY;
}

// For an entry, SHGDN_INFOLDER turns a parsing name back into the bare name. A volume other than /
// shows its label or the last part of its mount point, so /media/usb without a label is usb.
std::string ShellNodeName(const ShellNode& node, unsigned flags) {
    const bool forParsing = flags & SHGDN_FORPARSING;
    switch (node.kind) {
        case ShellNodeKind::Root: return forParsing ? node.path : "Pulpit";
        case ShellNodeKind::Home: return forParsing ? node.path : "Katalog domowy";
        case ShellNodeKind::Computer: return forParsing ? "::computer" : "Komputer";
        case ShellNodeKind::Volume:
            if (forParsing) return node.path;
            if (node.path == "/") return "System plików";
            return node.volume.label.empty() ? LastPart(node.path) : node.volume.label;
        case ShellNodeKind::Entry:
            return forParsing && !(flags & SHGDN_INFOLDER) ? node.path : node.item.text;
    }
    return {};
}

// Every node other than an entry counts as a folder without touching the disk. An entry is a
// folder when its path, followed through links, is a directory.
bool ShellNodeIsFolder(const ShellNode& node) {
    return node.kind != ShellNodeKind::Entry || IsDirectory(node.path);
}

// The two costly bits, reading a directory and testing write access, are worked out only when
// requested; the rest is computed and then masked. Gives false when the node's path is gone.
bool ShellNodeAttributes(const ShellNode& node, std::uint32_t requested, std::uint32_t* result) {
    std::uint32_t bits = 0;
    const auto folderBits = [&](const std::string& path) {
        bits |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
        if ((requested & SFGAO_HASSUBFOLDER) && HasSubFolder(path)) bits |= SFGAO_HASSUBFOLDER;
        if ((requested & SFGAO_DROPTARGET) && IsWritable(path)) bits |= SFGAO_DROPTARGET;
    };
    switch (node.kind) {
        case ShellNodeKind::Computer:
            bits = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
            if ((requested & SFGAO_HASSUBFOLDER) && !ShellVolumes().empty()) bits |= SFGAO_HASSUBFOLDER;
            break;
        case ShellNodeKind::Root:
        case ShellNodeKind::Home:
        case ShellNodeKind::Volume:
            if (!IsDirectory(node.path)) return false;
            bits = SFGAO_FILESYSTEM;
            folderBits(node.path);
            // ResolveShellNode fills node.volume only for volume nodes.
            if (node.volume.removable) bits |= SFGAO_REMOVABLE;
            if (node.volume.readOnly) bits |= SFGAO_READONLY;
            break;
        case ShellNodeKind::Entry: {
            struct stat link {}, target {};
            if (::lstat(node.path.c_str(), &link) != 0) return false;
            const bool followed = ::stat(node.path.c_str(), &target) == 0;
            bits = SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANDELETE | SFGAO_CANLINK |
                   SFGAO_HASPROPSHEET;
            // The parent of /a is "/" (slash at 0, raised to length 1 by max); the parent of
            // /home/u/a is /home/u. Rename needs write access there, not on the entry.
            const std::string parent = node.path.substr(0, std::max<std::size_t>(node.path.rfind('/'), 1));
            if ((requested & SFGAO_CANRENAME) && IsWritable(parent)) bits |= SFGAO_CANRENAME;
            if (node.item.text[0] == '.') bits |= SFGAO_HIDDEN | SFGAO_GHOSTED;
            // Read-only follows the target when the link leads somewhere, else the link's own
            // mode.
            if (!((followed ? target : link).st_mode & S_IWUSR)) bits |= SFGAO_READONLY;
            if (S_ISLNK(link.st_mode)) bits |= SFGAO_LINK;
            if (followed && S_ISDIR(target.st_mode)) folderBits(node.path);
            break;
        }
    }
    *result = bits & requested;
    return true;
}

}  // namespace plat
