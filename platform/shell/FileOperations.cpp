/*
 * Carries out shell file operations with POSIX calls. SHFileOperation splits the NUL-separated
 * source list, confirms deletions and sends each path to DeleteOne or TransferOne. Those work out
 * the target, run the removal, trash move, copy, move or rename, and send SHChangeNotify events.
 * Moves use RenameNoReplace and, across devices, a copy followed by removal; copies never write
 * over an existing entry, and a failed copy removes what it made. TransferEntries applies a drop
 * effect into a folder, MoveToTrash fills a Trash folder's files and info subfolders, and
 * SHSetNameOf renames one shell item. Failures are errno values: each is shown once per path, and
 * the first one is returned.
 */
#include "platform/shell/FileOperations.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/Directory.h"
#include "platform/MessageBox.h"
#include "platform/shell/ShellDataFormats.h"
#include "platform/shell/ShellNotify.h"

namespace plat {

namespace {

// A negative fd is skipped. Callers set fd to -1 when they close the descriptor themselves so that
// they can check the result of close.
struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

// "/a/b" gives "b", "a" gives "a", and "a/" gives an empty name.
std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "/a/b" gives "/a", "/a" gives "/", and "a" gives ".".
std::string DirName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Join("/", "x") gives "/x" with no doubled slash. An empty folder gives the bare name.
std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Accepts only a single path component.
bool IsValidName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// lstat does not follow links, so a link to a folder is not a directory here. A missing path gives
// false.
bool IsDirectory(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A link whose target is missing still counts as existing.
bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// One renameat2 that fails on a taken name. Where the file system does not know the flag, a file
// gets a hard link (which fails on a taken name) before its old name goes, and a folder is moved
// onto an empty folder made for it (which fails on a taken name too).
bool gRenameFlagMissing = false;

// Returns 0 or an errno value. The test flag fakes EINVAL to force the fallback.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (gRenameFlagMissing)
        errno = EINVAL;
    else if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only these three codes mean the flag is unsupported. EEXIST and every other failure are
    // returned as they are.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    struct stat info;
    if (::lstat(from.c_str(), &info) != 0) return errno;
    if (!S_ISDIR(info.st_mode)) {
        if (::link(from.c_str(), to.c_str()) != 0) return errno;
        // When the old name cannot be removed, the new link is taken away again, so the file keeps
        // only its old name.
        if (::unlink(from.c_str()) == 0) return 0;
        const int error = errno;
        ::unlink(to.c_str());
        return error;
    }
    if (::mkdir(to.c_str(), 0700) != 0) return errno;
    // Renaming a folder onto an empty folder replaces it. The placeholder made just before is what
    // the rename replaces, and it is removed again when the rename fails.
    if (::rename(from.c_str(), to.c_str()) == 0) return 0;
    const int error = errno;
    ::rmdir(to.c_str());
    return error;
}

// Removes depth first and does not follow links. It stops at the first failure and leaves the rest
// in place.
int RemoveTree(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return errno;
    if (!S_ISDIR(info.st_mode)) return ::unlink(path.c_str()) == 0 ? 0 : errno;
    {
        std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
        if (!dir) return errno;
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            if (const int error = RemoveTree(Join(path, name))) return error;
        }
    }
    return ::rmdir(path.c_str()) == 0 ? 0 : errno;
}

// Copies a file to a name that must be free; *made tells whether the new file was created.
int CopyFileContents(const std::string& from, const std::string& to, const struct stat& info, bool* made) {
    FdCloser in{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) return errno;
    FdCloser out{::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777)};
    if (out.fd < 0) return errno;
    *made = true;
    // Copies in 64 KiB chunks. Interrupted reads and writes are retried, and short writes loop
    // until the whole chunk is written.
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out.fd, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) return errno;
            done += put;
        }
    }
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ::futimens(out.fd, times);  // the dates are a courtesy; the contents are what matters
    // Closed here rather than by FdCloser, so that a failure at close time is returned. The -1
    // keeps the destructor from closing the descriptor a second time.
    const int fd = out.fd;
    out.fd = -1;
    return ::close(fd) == 0 ? 0 : errno;
}

int CopyLink(const std::string& from, const std::string& to, const struct stat& info, bool* made) {
    // Sized st_size + 1, or 4097 when lstat reports 0. A result that fills the whole buffer may be
    // cut off, so it fails with ENAMETOOLONG.
    std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1);
    const ssize_t length = ::readlink(from.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) >= target.size()) return ENAMETOOLONG;
    // The link text is copied as it stands and never resolved.
    if (::symlink(std::string(target.data(), static_cast<std::size_t>(length)).c_str(), to.c_str()) != 0)
        return errno;
    *made = true;
    return 0;
}

// Copies an entry to a name that must be free: nothing is written over an existing entry.
// *made tells whether the entry at `to` was created by this copy.
int CopyTree(const std::string& from, const std::string& to, bool* made) {
    struct stat info;
    if (::lstat(from.c_str(), &info) != 0) return errno;
    if (S_ISREG(info.st_mode)) return CopyFileContents(from, to, info, made);
    if (S_ISLNK(info.st_mode)) return CopyLink(from, to, info, made);
    if (!S_ISDIR(info.st_mode)) return EOPNOTSUPP;  // devices, pipes and sockets are not copied
    if (::mkdir(to.c_str(), 0700) != 0) return errno;
    *made = true;
    {
        std::unique_ptr<DIR, DirCloser> dir(::opendir(from.c_str()));
        if (!dir) return errno;
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            bool inner = false;
            if (const int error = CopyTree(Join(from, name), Join(to, name), &inner)) return error;
        }
    }
    ::chmod(to.c_str(), info.st_mode & 07777);
    return 0;
}

// A copy that fails removes what it made: the entry it created at the target, with everything below.
int CopyWhole(const std::string& from, const std::string& to) {
    bool made = false;
    const int error = CopyTree(from, to, &made);
    if (error && made) RemoveTree(to);
    return error;
}

// A move to another device: the source goes only once the whole copy is in place.
int MoveAcrossDevices(const std::string& from, const std::string& to) {
    if (const int error = CopyWhole(from, to)) return error;
    return RemoveTree(from);
}

// Moving a folder into itself gives EINVAL. EXDEV, from different file systems, switches to a copy
// followed by removal.
int MoveEntry(const std::string& from, const std::string& to) {
    if (IsSelfOrInside(to, from)) return EINVAL;
    const int error = RenameNoReplace(from, to);
    return error == EXDEV ? MoveAcrossDevices(from, to) : error;
}

int CopyEntry(const std::string& from, const std::string& to) {
    if (IsSelfOrInside(to, from)) return EINVAL;
    return CopyWhole(from, to);
}

// A relative path is joined to the working directory, or to "/" when getcwd fails. ".." parts are
// left as they are.
std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char* here = ::getcwd(nullptr, 0);
    const std::string absolute = Join(here ? here : "/", path);
    std::free(here);
    return absolute;
}

// The name with " (n)" before a file's extension, or at the end of a folder's name.
std::string NumberedName(const std::string& name, bool folder, int number) {
    const std::string suffix = " (" + std::to_string(number) + ")";
    const std::size_t dot = name.find_last_of('.');
    if (folder || dot == std::string::npos || dot == 0) return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

using EntryAction = int (*)(const std::string& from, const std::string& to);

// Runs action to target; with renaming on collision, to the first free numbered name. The path
// used in *used.
int ToFreeName(EntryAction action, const std::string& from, const std::string& target, bool renameOnCollision,
               std::string* used) {
    *used = target;
    int error = action(from, target);
    const bool folder = IsDirectory(from);
    for (int number = 2; renameOnCollision && error == EEXIST && number < 10000; ++number) {
        *used = Join(DirName(target), NumberedName(BaseName(target), folder, number));
        error = action(from, *used);
    }
    return error;
}

// Null when the path cannot be parsed. Notify then sends nothing.
OwnedIdList PathIdList(const std::string& path) {
    PIDL pidl = nullptr;
    ParseShellPath(path, &pidl);
    return OwnedIdList(pidl);
}

void Notify(long event, const OwnedIdList& first, const OwnedIdList& second = {}) {
    if (first) SHChangeNotify(event, first.get(), second.get());
}

// "a\0b\0\0" gives {"a", "b"}. An empty item ends the list, and a last item without a closing NUL
// is still taken.
std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> paths;
    std::size_t at = 0;
    while (at < list.size()) {
        const std::size_t end = std::min(list.find('\0', at), list.size());
        if (end == at) break;  // the closing NUL
        paths.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return paths;
}

// Turns errno values into the reason shown to the user. Values not listed show their number.
std::string ErrorReason(int error) {
    switch (error) {
        case EEXIST:
            return "element o tej nazwie już istnieje.";
        case EACCES:
        case EPERM:
        case EROFS:
            return "brak dostępu.";
        case ENOSPC:
        case EDQUOT:
            return "brak miejsca na dysku.";
        case ENOENT:
            return "element nie istnieje.";
        case EINVAL:
            return "folder docelowy leży wewnątrz folderu źródłowego.";
        case EDESTADDRREQ:
            return "nie podano miejsca docelowego.";
        case EFBIG:
            return "plik jest za duży.";
        default:
            return "błąd systemu (" + std::to_string(error) + ").";
    }
}

// Every other function gets the delete verb.
std::string OperationVerb(unsigned function) {
    switch (function) {
        case FO_MOVE:
            return "przenieść";
        case FO_COPY:
            return "skopiować";
        case FO_RENAME:
            return "zmienić nazwy";
        default:
            return "usunąć";
    }
}

// With FOF_NOERRORUI no box is shown, but the caller still counts the error.
void ShowError(const SHFILEOPSTRUCT& operation, const std::string& path, int error) {
    if (operation.fFlags & FOF_NOERRORUI) return;
    MessageBox(
        "Nie można " + OperationVerb(operation.wFunc) + " „" + BaseName(path) + "”: " + ErrorReason(error),
        "Błąd", MB_OK | MB_ICONERROR);
}

// FOF_ALLOWUNDO picks the trash wording. One path names the item and its kind; several paths show
// their count. Only IDYES goes ahead.
bool ConfirmDelete(const SHFILEOPSTRUCT& operation, const std::vector<std::string>& paths) {
    if (operation.fFlags & FOF_NOCONFIRMATION) return true;
    const bool toTrash = operation.fFlags & FOF_ALLOWUNDO;
    std::string text;
    std::string caption;
    if (paths.size() == 1) {
        const std::string name = "„" + BaseName(paths[0]) + "”";
        text = toTrash ? "Czy na pewno przenieść " + name + " do Kosza?"
                       : "Czy na pewno trwale usunąć " + name + "?";
        caption = IsDirectory(paths[0]) ? "Usuwanie folderu" : "Usuwanie pliku";
    } else {
        const std::string items = "te elementy (" + std::to_string(paths.size()) + ")";
        text = toTrash ? "Czy na pewno przenieść " + items + " do Kosza?"
                       : "Czy na pewno trwale usunąć " + items + "?";
        caption = "Usuwanie wielu elementów";
    }
    return MessageBox(text, caption, MB_YESNO | MB_ICONWARNING) == IDYES;
}

int DeleteOne(const SHFILEOPSTRUCT& operation, const std::string& path) {
    const bool folder = IsDirectory(path);
    // Taken while the entry still exists, for the event that is sent once it is gone.
    const OwnedIdList pidl = PathIdList(path);
    const int error = (operation.fFlags & FOF_ALLOWUNDO) ? MoveToTrash(path) : RemoveTree(path);
    if (!error) Notify(folder ? SHCNE_RMDIR : SHCNE_DELETE, pidl);
    return error;
}

// The target of one entry of a copy, a move or a rename; empty when none is given.
std::string TargetOf(const SHFILEOPSTRUCT& operation, const std::string& from, std::size_t count) {
    const std::vector<std::string> targets = SplitList(operation.pTo);
    if (targets.empty()) return {};
    if (operation.wFunc == FO_RENAME && targets[0].find('/') == std::string::npos)
        return Join(DirName(from), targets[0]);
    const std::string to = AbsolutePath(targets[0]);
    if (operation.wFunc != FO_RENAME && (IsDirectory(to) || count > 1)) return Join(to, BaseName(from));
    return to;
}

int TransferOne(const SHFILEOPSTRUCT& operation, const std::string& from, std::size_t count) {
    const bool folder = IsDirectory(from);
    const std::string target = TargetOf(operation, from, count);
    if (target.empty()) return EDESTADDRREQ;
    // Taken before the move, while the source still exists. A rename event needs both lists;
    // otherwise a create event is sent for the new entry.
    const OwnedIdList oldPidl = PathIdList(from);
    std::string used;
    const bool copying = operation.wFunc == FO_COPY;
    // FO_MOVE and FO_RENAME both go through MoveEntry. Neither of them, nor a copy, writes over an
    // entry that already exists.
    const int error = ToFreeName(copying ? &CopyEntry : &MoveEntry, from, target,
                                 operation.fFlags & FOF_RENAMEONCOLLISION, &used);
    if (error) return error;
    const OwnedIdList newPidl = PathIdList(used);
    if (copying)
        Notify(folder ? SHCNE_MKDIR : SHCNE_CREATE, newPidl);
    else if (oldPidl && newPidl)
        Notify(folder ? SHCNE_RENAMEFOLDER : SHCNE_RENAMEITEM, oldPidl, newPidl);
    else
        Notify(folder ? SHCNE_MKDIR : SHCNE_CREATE, newPidl);
    return 0;
}

// Letters, digits, "-._~" and "/" stay as they are. Every other byte becomes %XX in upper-case
// hex: a space becomes %20, and a two-byte UTF-8 character becomes two escapes.
std::string PercentEncoded(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}

// Parents are created first. The recursion ends at an existing folder, at "/" or at ".". An EEXIST
// from a folder made at the same moment still counts as success.
int MakeFolders(const std::string& path) {
    if (IsDirectory(path)) return 0;
    if (path != "/" && DirName(path) != path)
        if (const int error = MakeFolders(DirName(path))) return error;
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

// Writes the trash record of path; 0, EEXIST when the record's name is taken, or the failure.
int WriteTrashInfo(const std::string& infoPath, const std::string& path) {
    FdCloser file{::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
    if (file.fd < 0) return errno;
    char date[32];
    const std::time_t now = std::time(nullptr);
    struct tm local;
    ::localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string text = "[Trash Info]\nPath=" + PercentEncoded(path) + "\nDeletionDate=" + date + "\n";
    const ssize_t put = ::write(file.fd, text.data(), text.size());
    int error = put == static_cast<ssize_t>(text.size()) ? 0 : put < 0 ? errno : EIO;
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0 && !error) error = errno;
    if (error) ::unlink(infoPath.c_str());
    return error;
}

int LinkEntry(const std::string& from, const std::string& to) {
    return ::symlink(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

// With folder "/a", both "/a" and "/a/b" are inside it, but "/ab" is not. With folder "/", every
// longer absolute path is inside.
bool IsSelfOrInside(const std::string& path, const std::string& folder) {
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              (folder.back() == '/' || path[folder.size()] == '/'));
}

int TransferEntries(const std::vector<std::string>& paths, const std::string& folderPath,
                    unsigned dropEffect) {
    // A trailing slash is dropped, except from "/", so the DirName comparison below matches.
    const std::string folder = folderPath.size() > 1 && folderPath.back() == '/'
                                   ? folderPath.substr(0, folderPath.size() - 1)
                                   : folderPath;
    SHFILEOPSTRUCT operation;
    operation.pTo = folder;
    int firstError = 0;
    for (const std::string& path : paths) {
        int error = 0;
        if (dropEffect == DROPEFFECT_LINK) {
            operation.wFunc = FO_COPY;  // a failed link is reported like a failed copy
            std::string used;
            // A link to each source is made in the folder, with a numbered name when the plain
            // name is taken.
            error = ToFreeName(&LinkEntry, path, Join(folder, BaseName(path)), true, &used);
            if (!error) Notify(SHCNE_CREATE, PathIdList(used));
        } else if (dropEffect == DROPEFFECT_MOVE) {
            operation.wFunc = FO_MOVE;
            // Items already in the folder are skipped, so a move onto their own folder does
            // nothing.
            if (DirName(path) != folder) error = TransferOne(operation, path, 1);
        } else {
            operation.wFunc = FO_COPY;
            // A copy into the source's own folder therefore gets a numbered name such as "x (2)".
            operation.fFlags = FOF_RENAMEONCOLLISION;
            error = TransferOne(operation, path, 1);
        }
        if (!error) continue;
        ShowError(operation, path, error);
        if (!firstError) firstError = error;
    }
    return firstError;
}

// XDG_DATA_HOME is used only when it is absolute. Otherwise HOME is used when absolute, then the
// password entry's home, and finally "/".
std::string TrashFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return Join(data, "Trash");
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : "/";
    }
    return Join(home, ".local/share/Trash");
}

int MoveToTrash(const std::string& entry) {
    const std::string path = AbsolutePath(entry);
    if (!Exists(path)) return ENOENT;
    const std::string trash = TrashFolder();
    if (const int error = MakeFolders(Join(trash, "files"))) return error;
    if (const int error = MakeFolders(Join(trash, "info"))) return error;
    const std::string base = BaseName(path);
    // The record is written first to reserve a name. A name taken by a record or by a trashed
    // entry moves on to the next candidate: "a.txt", then "a.txt.2", "a.txt.3", and so on. A
    // failed move removes the record again.
    for (int number = 1; number < 10000; ++number) {
        const std::string name = number == 1 ? base : base + "." + std::to_string(number);
        const std::string infoPath = Join(Join(trash, "info"), name + ".trashinfo");
        const int infoError = WriteTrashInfo(infoPath, path);
        if (infoError == EEXIST) continue;
        if (infoError) return infoError;
        const int error = MoveEntry(path, Join(Join(trash, "files"), name));
        if (!error) return 0;
        ::unlink(infoPath.c_str());
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

// Paths are made absolute before anything runs. A refused confirmation touches nothing. Otherwise
// every path is tried, even after an earlier one fails.
int SHFileOperation(SHFILEOPSTRUCT* operation) {
    operation->fAnyOperationsAborted = false;
    std::vector<std::string> paths = SplitList(operation->pFrom);
    for (std::string& path : paths) path = AbsolutePath(path);
    if (paths.empty()) return EINVAL;
    if (operation->wFunc == FO_DELETE && !ConfirmDelete(*operation, paths)) {
        operation->fAnyOperationsAborted = true;
        return ERROR_CANCELLED;
    }
    int firstError = 0;
    for (const std::string& path : paths) {
        const int error =
            operation->wFunc == FO_DELETE ? DeleteOne(*operation, path)
            : operation->wFunc == FO_COPY || operation->wFunc == FO_MOVE || operation->wFunc == FO_RENAME
                ? TransferOne(*operation, path, paths.size())
                : EINVAL;
        if (!error) continue;
        ShowError(*operation, path, error);
        if (!firstError) firstError = error;
    }
    return firstError;
}

// Only an Entry node, resolved from the folder's absolute ID plus relative, can be renamed. An
// unchanged name skips the rename but still sends the event and hands back the new ID. ENOTEMPTY
// comes from a folder meeting a non-empty folder of the new name.
HRESULT SHSetNameOf(IShellFolder& folder, PCIDL relative, const std::string& name, unsigned,
                    PIDL* newRelative) {
    if (newRelative) *newRelative = nullptr;
    if (!IsValidName(name)) return E_INVALIDARG;
    const OwnedIdList oldPidl(ILCombine(folder.AbsoluteID(), relative));
    const std::optional<ShellNode> node = oldPidl ? ResolveShellNode(oldPidl.get()) : std::nullopt;
    if (!node || node->kind != ShellNodeKind::Entry) return E_FAIL;
    const std::string newPath = Join(DirName(node->path), name);
    const bool isFolder = IsDirectory(node->path);
    if (newPath != node->path) {
        const int error = RenameNoReplace(node->path, newPath);
        if (error == EEXIST || error == ENOTEMPTY) return HRESULT_ALREADY_EXISTS;
        if (error == ENOENT) return E_FILE_NOT_FOUND;
        if (error) return E_ACCESSDENIED;
    }
    const OwnedIdList newPidl = PathIdList(newPath);
    if (!newPidl) return E_FAIL;
    Notify(isFolder ? SHCNE_RENAMEFOLDER : SHCNE_RENAMEITEM, oldPidl, newPidl);
    if (newRelative) *newRelative = ILClone(ILFindLastID(newPidl.get()));
    return S_OK;
}

#ifdef ORVELLE_TEST_SEAMS
// While this object lives, RenameNoReplace always takes its fallback path.
RenameFlagMissingForTests::RenameFlagMissingForTests() { gRenameFlagMissing = true; }
RenameFlagMissingForTests::~RenameFlagMissingForTests() { gRenameFlagMissing = false; }
#endif

}  // namespace plat
