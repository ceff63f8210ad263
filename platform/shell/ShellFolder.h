#pragma once
// The shell-folder calls the folder components make: a folder object per namespace folder with
// its enumeration, names, attributes, parsing, binding and comparison, and the shell functions
// around it (special folders, paths, find data, file information, drive types). Owner windows and
// bind contexts, which mean nothing here, are left out of the signatures.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell/Pidl.h"
#include "platform/shell/ShellIcons.h"
#include "platform/shell/ShellNamespace.h"
#include "platform/shell/ShellTypes.h"

namespace plat {

// Hands out the items of one folder, one identifier at a time, in the file system's order.
class IEnumIDList {
  public:
    virtual ~IEnumIDList() = default;
    // Up to count new relative lists (freed by the caller); S_OK when count came back, else S_FALSE.
    virtual HRESULT Next(unsigned count, PIDL* items, unsigned* fetched) = 0;
};

class IShellFolder {
  public:
    // The folder of an absolute list (copied).
    explicit IShellFolder(PCIDL absolute);
    ~IShellFolder();
    IShellFolder(const IShellFolder&) = delete;
    IShellFolder& operator=(const IShellFolder&) = delete;

    // The desktop takes an absolute path or "::computer"; the computer takes a mount point; any
    // other folder takes names inside it (joined by "/"). Only existing entries parse; "." and ".."
    // are refused rather than resolved, so that a parsed path comes back exactly as given.
    HRESULT ParseDisplayName(const std::string& name, unsigned* eaten, PIDL* pidl, std::uint32_t* attributes);
    // Entries, filtered by SHCONTF_FOLDERS, SHCONTF_NONFOLDERS and SHCONTF_INCLUDEHIDDEN.
    // A folder that cannot be read fails (E_ACCESSDENIED).
    HRESULT EnumObjects(unsigned flags, std::unique_ptr<IEnumIDList>* enumerator);
    HRESULT BindToObject(PCIDL pidl, std::shared_ptr<IShellFolder>* folder);
    // Order of two lists relative to this folder, in the low 16 bits of a success code: level by
    // level the home folder, the computer, then the entries; volumes "/" first, then by path;
    // entries folders first, then by name without letter case and with numbers in number order
    // (the user's collation; Polish when the locale is C, which collates by code point only).
    // A list that is a prefix of the other comes first.
    HRESULT CompareIDs(std::intptr_t lParam, PCIDL a, PCIDL b);
    // The requested bits common to every list; fails when one of them is gone.
    HRESULT GetAttributesOf(unsigned count, const PCIDL* pidls, std::uint32_t* inOut);
    HRESULT GetDisplayNameOf(PCIDL pidl, unsigned flags, STRRET* name);

    PCIDL AbsoluteID() const { return FAbsolute; }

  private:
    std::optional<ShellNode> NodeOf(PCIDL relative) const;

    PIDL FAbsolute;
};

HRESULT SHGetDesktopFolder(std::shared_ptr<IShellFolder>* folder);
// The special folders that exist here: 0 the desktop, 17 the computer, 16 the desktop folder,
// 5 and 12 documents, 39 pictures, 13 music, 14 videos, 40 the home folder, 26 the settings
// folder. Any other number, or a folder missing on disk, fails.
HRESULT SHGetSpecialFolderLocation(int csidl, PIDL* pidl);
// The file-system path of a list; false for the computer and for lists outside the namespace.
bool SHGetPathFromIDList(PCIDL pidl, std::string* path);
// The find data of an item of folder.
HRESULT SHGetDataFromIDList(IShellFolder& folder, PCIDL pidl, WIN32_FIND_DATA* data);
// The find data of a path (a link that leads nowhere is described itself).
bool FindFirstFileData(const std::string& path, WIN32_FIND_DATA* data);
unsigned GetDriveType(const std::string& path);

struct SYSTEMTIME {
    unsigned wYear = 0, wMonth = 0, wDayOfWeek = 0, wDay = 0, wHour = 0, wMinute = 0, wSecond = 0,
             wMilliseconds = 0;
};
// A file time as a calendar time in the user's time zone; false for a time the calendar cannot hold.
bool FileTimeToLocalSystemTime(const FILETIME& time, SYSTEMTIME* local);
// Days since 30 December 1899, the time of day as the fraction.
double SystemTimeToDateTime(const SYSTEMTIME& time);

struct SHFILEINFO {
    Icon hIcon;
    int iIcon = 0;
    std::uint32_t dwAttributes = 0;
    std::string szDisplayName;
    std::string szTypeName;
};
// With SHGFI_SYSICONINDEX the answer is the system image list's handle, else non-zero on success;
// 0 on failure. The first form needs SHGFI_PIDL in flags, the second takes a parsing path.
std::uintptr_t SHGetFileInfo(PCIDL pidl, std::uint32_t fileAttributes, SHFILEINFO* info, unsigned flags);
std::uintptr_t SHGetFileInfo(const std::string& path, std::uint32_t fileAttributes, SHFILEINFO* info,
                             unsigned flags);

}  // namespace plat
