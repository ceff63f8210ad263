/*
 * Helpers for the shell components: special folders looked up by name through a table indexed by
 * TKitSystemFolder, shell string results turned into text, and file sizes, dates, times and error
 * codes turned into display text. A folder name resolves to a table row, whose ID the shell turns
 * into an item list. A string result is read according to its stored form and freed only when it
 * was a task-allocated wide string. Dates and times are doubles whose whole part is the day, and
 * values before the first shown date, or not positive for times, give empty text.
 */
#include "shell/KitShUtils.h"

#include <cmath>
#include <cstring>

#include "platform/AsciiCase.h"
#include "platform/Clipboard.h"
#include "platform/Locale.h"

namespace {

struct SystemFolderRow {
    const char* name;
    int csidl;
};

// In the order of TKitSystemFolder, sfDesktop to sfSystem.
const SystemFolderRow kSystemFolders[] = {
    {"sfDesktop", 0},           {"sfMyComputer", 17},          {"sfProgramMenu", 2},
    {"sfControlPanel", 3},      {"sfPrinters", 4},             {"sfPersonal", 5},
    {"sfFavorites", 6},         {"sfStartup", 7},              {"sfRecentDocuments", 8},
    {"sfSendto", 9},            {"sfRecycleBin", 10},          {"sfStartMenu", 11},
    {"sfDesktopDirectory", 16}, {"sfNetworkFolder", 18},       {"sfNetworkNeighborhood", 19},
    {"sfInternet", 1},          {"sfFonts", 20},               {"sfTemplates", 21},
    {"sfCommonStartMenu", 22},  {"sfCommonPrograms", 23},      {"sfCommonStartup", 24},
    {"sfCommonDesktopDirectory", 25}, {"sfAppData", 26},       {"sfPrintHood", 27},
    {"sfAltStartup", 29},       {"sfCommonAltStartup", 30},    {"sfCommonFavorites", 31},
    {"sfInternetCache", 32},    {"sfCookies", 33},             {"sfHistory", 34},
    {"sfMyVideo", 14},          {"sfCommonVideo", 55},         {"sfMyPictures", 39},
    {"sfCommonPictures", 54},   {"sfMyMusic", 13},             {"sfCommonMusic", 53},
    {"sfMyDocuments", 12},      {"sfAdminTools", 48},          {"sfCommonAdminTools", 47},
    {"sfBurnArea", 59},         {"sfProfile", 40},             {"sfProfiles", 62},
    {"sfProgramFiles", 38},     {"sfCommonProgramFiles", 43},  {"sfWindows", 36},
    {"sfSystem", 37},
};
// Rows are indexed by folder value, so the table must have exactly one row per folder before
// sfCustomFolder.
static_assert(std::size(kSystemFolders) == sfCustomFolder);

const TKitStrRec kShellMessages[] = {
    {1, "Operation not supported in this version of the shell"},
    {32768, "Invalid folder"},
};

// 1 January 1980: the item details show no date before it.
constexpr double kFirstShownDate = 29221.0;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The 8-bit text at the offset inside the first item of pidl, never past that item.
std::string OffsetText(PCIDL pidl, unsigned offset) {
    const unsigned cb = plat::ItemCount(pidl);
    if (offset >= cb) return {};
    const char* start = reinterpret_cast<const char*>(pidl->bytes) + offset;
    // At most cb - offset - 1 bytes are read, so the text stops at a NUL or before the item's last
    // byte; an offset at or past the count gives empty text.
    return std::string(start, strnlen(start, cb - offset - 1));
}

}  // namespace

UniquePidl SystemFolderToPidl(TKitSystemFolder folder) {
    // Values outside the table, sfCustomFolder included, give null, as does a failed shell lookup.
    if (folder < sfDesktop || folder >= sfCustomFolder) return nullptr;
    PIDL pidl = nullptr;
    if (plat::FAILED(plat::SHGetSpecialFolderLocation(kSystemFolders[folder].csidl, &pidl))) return nullptr;
    return UniquePidl(pidl);
}

namespace {

// The special folder the text names; sfCustomFolder for any other text.
TKitSystemFolder SystemFolderNamed(const std::string& text) {
    // Names compare without case, so "SFDESKTOP" finds sfDesktop.
    for (int i = sfDesktop; i < sfCustomFolder; ++i)
        if (plat::EqualsIgnoringCase(text, kSystemFolders[i].name)) return TKitSystemFolder(i);
    return sfCustomFolder;
}

}  // namespace

UniquePidl RootFolderToPidl(const std::string& text) {
    // Text holding ':', '/' or '\' is not taken as a folder name and gives null.
    if (text.find_first_of(":/\\") != std::string::npos) return nullptr;
    return SystemFolderToPidl(SystemFolderNamed(text));
}

bool IsSystemFolderName(const std::string& text) { return SystemFolderNamed(text) != sfCustomFolder; }

std::int64_t FileSizeOf(const std::string& path) {
    plat::WIN32_FIND_DATA data;
    // -1 both for a path that cannot be found and for a directory.
    if (!plat::FindFirstFileData(path, &data) || (data.dwFileAttributes & plat::FILE_ATTRIBUTE_DIRECTORY)) return -1;
    // The two 32-bit halves are joined: high 1 and low 0 give 4294967296.
    return static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
}

bool CopyTextToClipboard(const std::string& text) { return plat::SetClipboardText(text); }

std::string SizeInKBText(std::int64_t size) {
    // -1 is a size that could not be read, which has no text either.
    if (size <= 0) return {};
    // 1536 bytes reach the formatter as 1.5, with 2 as its second argument.
    return plat::FormatGroupedNumber(static_cast<double>(size) / 1024.0, 2) + " KB";
}

std::string DateText(double dateTime) { return dateTime >= kFirstShownDate ? plat::FormatShortDate(dateTime) : std::string(); }

// 0.0 is no time, and a negative value is a date that was never read (-1.0) or none a file can have.
std::string TimeText(double dateTime) { return dateTime > 0.0 ? plat::FormatLongTime(dateTime) : std::string(); }

std::string DateTimeText(double dateTime) { return dateTime >= kFirstShownDate ? DateTimeToStr(dateTime) : std::string(); }

std::string DateTimeToStr(double dateTime) {
    const std::string date = plat::FormatShortDate(dateTime);
    // A whole-number value shows the date alone; any fraction adds the time after a space.
    return dateTime == std::floor(dateTime) ? date : date + " " + plat::FormatLongTime(dateTime);
}

std::string StrRetToText(PCIDL pidl, const plat::STRRET& str) {
    std::string text;
    switch (str.uType) {
        case plat::STRRET_WSTR:
            if (str.pOleStr) text = str.pOleStr;
            break;
        case plat::STRRET_OFFSET:
            // An offset string is read from the list passed in, and without one the text stays
            // empty.
            if (pidl) text = OffsetText(pidl, str.uOffset);
            break;
        // Reading stops at a NUL or at the buffer's end.
        case plat::STRRET_CSTR: text.assign(str.cStr, strnlen(str.cStr, sizeof str.cStr)); break;
        default: break;
    }
    // When the text starts with '?' and a digit, every '?' is removed, so "?12?34" becomes "1234".
    if (text.size() > 1 && text[0] == '?' && IsDigit(text[1])) std::erase(text, '?');
    return text;
}

// decodePidl, not pidl, is used to read offset strings; on failure or without a details object the
// result is false and text is left untouched.
bool ShellDetailsText(plat::IShellDetails* details, PCIDL pidl, unsigned column, PCIDL decodePidl, std::string& text) {
    plat::SHELLDETAILS answer;
    if (!details || plat::FAILED(details->GetDetailsOf(pidl, column, &answer))) return false;
    text = StrRetToText(decodePidl, answer.str);
    // The answer's string is freed once converted.
    FreeStrRet(answer.str);
    return true;
}

void FreeStrRet(plat::STRRET& str) {
    // Only a non-null wide string is freed, and the pointer is cleared so a second call does
    // nothing.
    if (str.uType != plat::STRRET_WSTR || !str.pOleStr) return;
    plat::CoTaskMemFree(str.pOleStr);
    str.pOleStr = nullptr;
}

std::string ShellErrorText(int code) {
    std::string text;
    // The last row with the code wins; an unknown code gives empty text.
    for (const TKitStrRec& message : kShellMessages)
        if (message.ID == code) text = message.Str;
    return text;
}
