#pragma once
// The shell's file operations over the file system: copying, moving, renaming and deleting lists
// of entries, renaming one item of a folder, and the user's trash.
//
// The user's files are never lost:
// - a rename or a move never replaces an existing entry: it is one renameat2 with RENAME_NOREPLACE
//   (a hard link and an unlink, or a move onto a folder made for it, where a file system lacks the
//   flag), never a test followed by a rename that another program could overtake;
// - a move to another device copies the whole entry first (a new entry is never written over an
//   existing one) and removes the source only after the copy succeeded; a failed copy removes
//   what it made and leaves the source as it was;
// - delete with FOF_ALLOWUNDO moves the entries to the trash (the freedesktop.org trash of
//   $XDG_DATA_HOME, or ~/.local/share, with a .trashinfo record for each), after the question
//   unless FOF_NOCONFIRMATION; without FOF_ALLOWUNDO the entries are removed, after the question.
// An entry whose name is taken at the target is not replaced: with FOF_RENAMEONCOLLISION it gets
// the first free name "name (2)", "name (3)", ... (the number before a file's extension), else it is
// left out and reported. Every change is announced with SHChangeNotify.
#include <string>
#include <vector>

#include "platform/shell/ShellFolder.h"

namespace plat {

constexpr unsigned FO_MOVE = 1;
constexpr unsigned FO_COPY = 2;
constexpr unsigned FO_DELETE = 3;
constexpr unsigned FO_RENAME = 4;

constexpr unsigned FOF_SILENT = 0x4;
constexpr unsigned FOF_RENAMEONCOLLISION = 0x8;
constexpr unsigned FOF_NOCONFIRMATION = 0x10;
constexpr unsigned FOF_ALLOWUNDO = 0x40;
constexpr unsigned FOF_FILESONLY = 0x80;
constexpr unsigned FOF_SIMPLEPROGRESS = 0x100;
constexpr unsigned FOF_NOCONFIRMMKDIR = 0x200;
constexpr unsigned FOF_NOERRORUI = 0x400;

constexpr int ERROR_CANCELLED = 1223;
constexpr HRESULT HRESULT_ALREADY_EXISTS = static_cast<HRESULT>(0x800700B7u);

struct SHFILEOPSTRUCT {
    unsigned wFunc = 0;
    // Absolute paths, each ended by a NUL (std::string holds them); a path without its NUL counts.
    std::string pFrom;
    // For copy and move: an existing folder to put the entries in, or, for one entry, its new
    // path. For rename: the new path, or the new name in the entry's folder. Unused by delete.
    std::string pTo;
    unsigned fFlags = 0;
    bool fAnyOperationsAborted = false;
};

// 0 when every entry was handled; otherwise the errno of the first failure (shown in an error box
// unless FOF_NOERRORUI), or ERROR_CANCELLED with fAnyOperationsAborted when the user said no.
int SHFileOperation(SHFILEOPSTRUCT* operation);

// Renames the item `relative` of folder to name; the new relative list in *newRelative (freed by
// the caller; may be null). E_INVALIDARG for a name that cannot be one (empty, ".", "..", with "/"),
// HRESULT_ALREADY_EXISTS when the name is taken (nothing changes), E_FAIL for an item that is not a
// file or folder, E_ACCESSDENIED when the file system refuses.
HRESULT SHSetNameOf(IShellFolder& folder, PCIDL relative, const std::string& name, unsigned flags,
                    PIDL* newRelative);

constexpr unsigned DROPEFFECT_NONE = 0;
constexpr unsigned DROPEFFECT_COPY = 1;
constexpr unsigned DROPEFFECT_MOVE = 2;
constexpr unsigned DROPEFFECT_LINK = 4;

// Puts the entries into folder as a drop or a paste does: DROPEFFECT_COPY copies (a taken name
// gives a numbered one), DROPEFFECT_MOVE moves (an entry already in folder stays; a taken name is
// reported), DROPEFFECT_LINK makes symbolic links to them (numbered like copies). Errors are
// shown; 0 or the errno of the first failure.
int TransferEntries(const std::vector<std::string>& paths, const std::string& folder, unsigned dropEffect);

// True when path is folder itself or lies below it ("photos2" does not lie below "photos").
bool IsSelfOrInside(const std::string& path, const std::string& folder);

// The trash folder: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash.
std::string TrashFolder();
// Moves one entry to the trash; 0 or the errno of the failure (the entry then stays where it was).
int MoveToTrash(const std::string& path);

// Test seam: while one exists, renames go the way they go on a file system without
// RENAME_NOREPLACE. Tests only; it exists only in the test build.
class RenameFlagMissingForTests {
  public:
    RenameFlagMissingForTests();
    ~RenameFlagMissingForTests();
    RenameFlagMissingForTests(const RenameFlagMissingForTests&) = delete;
    RenameFlagMissingForTests& operator=(const RenameFlagMissingForTests&) = delete;
};

}  // namespace plat
