#pragma once
// The shapes of the Windows shell that the folder components are written against: result codes,
// item identifier lists, shell strings, find data, file information and the flag words. The
// components make the Windows shell's calls; behind these shapes the layer uses the Linux file system.
// Text is UTF-8 everywhere (the system code page of this platform), and no record has a fixed
// path length.
#include <cstdint>
#include <string>

namespace plat {

using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002u);

inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }
// The success code that carries a comparison's answer in its low 16 bits.
inline HRESULT MakeCompareResult(int order) { return static_cast<HRESULT>(static_cast<std::uint16_t>(order)); }

// An item identifier list: items that each begin with a 16-bit little-endian byte count `cb`
// (counting itself), ended by a count of 0. It is only ever handled through pointers to its bytes,
// which need not be aligned.
struct ITEMIDLIST {
    std::uint8_t bytes[2];
};
using PIDL = ITEMIDLIST*;
using PCIDL = const ITEMIDLIST*;

// SHGDN_* display-name kinds.
constexpr unsigned SHGDN_NORMAL = 0;
constexpr unsigned SHGDN_INFOLDER = 1;
constexpr unsigned SHGDN_FORPARSING = 0x8000;

// SHCONTF_* enumeration flags.
constexpr unsigned SHCONTF_FOLDERS = 0x20;
constexpr unsigned SHCONTF_NONFOLDERS = 0x40;
constexpr unsigned SHCONTF_INCLUDEHIDDEN = 0x80;

// SFGAO_* attribute bits.
constexpr std::uint32_t SFGAO_CANCOPY = 0x1;
constexpr std::uint32_t SFGAO_CANMOVE = 0x2;
constexpr std::uint32_t SFGAO_CANLINK = 0x4;
constexpr std::uint32_t SFGAO_CANRENAME = 0x10;
constexpr std::uint32_t SFGAO_CANDELETE = 0x20;
constexpr std::uint32_t SFGAO_HASPROPSHEET = 0x40;
constexpr std::uint32_t SFGAO_DROPTARGET = 0x100;
constexpr std::uint32_t SFGAO_GHOSTED = 0x8000;
constexpr std::uint32_t SFGAO_LINK = 0x10000;
constexpr std::uint32_t SFGAO_SHARE = 0x20000;
constexpr std::uint32_t SFGAO_READONLY = 0x40000;
constexpr std::uint32_t SFGAO_HIDDEN = 0x80000;
constexpr std::uint32_t SFGAO_REMOVABLE = 0x2000000;
constexpr std::uint32_t SFGAO_COMPRESSED = 0x4000000;
constexpr std::uint32_t SFGAO_FILESYSANCESTOR = 0x10000000;
constexpr std::uint32_t SFGAO_FOLDER = 0x20000000;
constexpr std::uint32_t SFGAO_FILESYSTEM = 0x40000000;
constexpr std::uint32_t SFGAO_HASSUBFOLDER = 0x80000000;

// A shell string. The layer answers with kind STRRET_WSTR, a UTF-8 text allocated with
// CoTaskMemAlloc that the caller frees; the other kinds exist for callers that decode them.
constexpr unsigned STRRET_WSTR = 0;
constexpr unsigned STRRET_OFFSET = 1;
constexpr unsigned STRRET_CSTR = 2;
struct STRRET {
    unsigned uType = STRRET_WSTR;
    char* pOleStr = nullptr;   // STRRET_WSTR
    unsigned uOffset = 0;      // STRRET_OFFSET: byte offset into the identifier it belongs to
    char cStr[260] = {};       // STRRET_CSTR
};

// FILE_ATTRIBUTE_* bits of the find data.
constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x1;
constexpr std::uint32_t FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr std::uint32_t FILE_ATTRIBUTE_SYSTEM = 0x4;
constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr std::uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr std::uint32_t FILE_ATTRIBUTE_COMPRESSED = 0x800;

// 100-nanosecond intervals since 1 January 1601 (UTC).
struct FILETIME {
    std::uint32_t dwLowDateTime = 0;
    std::uint32_t dwHighDateTime = 0;
};

// The find data of one entry. Names are whole UTF-8 texts; the 8.3 name is always empty here.
struct WIN32_FIND_DATA {
    std::uint32_t dwFileAttributes = 0;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    std::uint32_t nFileSizeHigh = 0;
    std::uint32_t nFileSizeLow = 0;
    std::string cFileName;
    std::string cAlternateFileName;
};

// SHGFI_* file-information requests.
constexpr unsigned SHGFI_LARGEICON = 0x0;
constexpr unsigned SHGFI_SMALLICON = 0x1;
constexpr unsigned SHGFI_OPENICON = 0x2;
constexpr unsigned SHGFI_PIDL = 0x8;
constexpr unsigned SHGFI_ICON = 0x100;
constexpr unsigned SHGFI_TYPENAME = 0x400;
constexpr unsigned SHGFI_SYSICONINDEX = 0x4000;
constexpr unsigned SHGFI_LINKOVERLAY = 0x8000;

// GetDriveType answers.
constexpr unsigned DRIVE_UNKNOWN = 0;
constexpr unsigned DRIVE_NO_ROOT_DIR = 1;
constexpr unsigned DRIVE_REMOVABLE = 2;
constexpr unsigned DRIVE_FIXED = 3;
constexpr unsigned DRIVE_REMOTE = 4;
constexpr unsigned DRIVE_CDROM = 5;

}  // namespace plat

namespace plat {

// The version the components see: the NT family, 6.1 (Windows 7), build 7601.
constexpr unsigned VER_PLATFORM_WIN32_NT = 2;
struct OSVERSIONINFO {
    unsigned dwMajorVersion = 6;
    unsigned dwMinorVersion = 1;
    unsigned dwBuildNumber = 7601;
    unsigned dwPlatformId = VER_PLATFORM_WIN32_NT;
};
inline OSVERSIONINFO GetVersionEx() { return OSVERSIONINFO{}; }

// How a started program's window first shows (shortcuts store it, verbs pass it on).
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;

}  // namespace plat
