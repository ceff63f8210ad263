#pragma once
// Special folders by name, file sizes, shell strings as text, the texts of the item details, the
// clipboard's text, and the texts of the shell exceptions.
#include <cstdint>
#include <string>

#include "shell/KitShPIDL.h"

enum TKitSystemFolder {
    sfDesktop, sfMyComputer, sfProgramMenu, sfControlPanel, sfPrinters, sfPersonal, sfFavorites,
    sfStartup, sfRecentDocuments, sfSendto, sfRecycleBin, sfStartMenu, sfDesktopDirectory,
    sfNetworkFolder, sfNetworkNeighborhood, sfInternet, sfFonts, sfTemplates, sfCommonStartMenu,
    sfCommonPrograms, sfCommonStartup, sfCommonDesktopDirectory, sfAppData, sfPrintHood,
    sfAltStartup, sfCommonAltStartup, sfCommonFavorites, sfInternetCache, sfCookies, sfHistory,
    sfMyVideo, sfCommonVideo, sfMyPictures, sfCommonPictures, sfMyMusic, sfCommonMusic,
    sfMyDocuments, sfAdminTools, sfCommonAdminTools, sfBurnArea, sfProfile, sfProfiles,
    sfProgramFiles, sfCommonProgramFiles, sfWindows, sfSystem, sfCustomFolder
};

// The special folder's list; null for sfCustomFolder and for folders that do not exist here.
UniquePidl SystemFolderToPidl(TKitSystemFolder folder);
// A special folder named by text ("sfMyComputer", letter case ignored); null for a path (a text
// with ":", "/" or "\"), an unknown name and sfCustomFolder.
UniquePidl RootFolderToPidl(const std::string& text);
// Whether the text names a special folder, sfDesktop to sfSystem (letter case ignored).
bool IsSystemFolderName(const std::string& text);

// The size in bytes of the file at path (a link is followed); -1 for a folder or when there is
// nothing there.
std::int64_t FileSizeOf(const std::string& path);

// Puts text on the clipboard as plain text; false when there is no clipboard.
bool CopyTextToClipboard(const std::string& text);
// The size in KB with two decimals and the locale's separators ("1,50 KB"); empty for 0 and for an
// unread size (-1).
std::string SizeInKBText(std::int64_t size);
// Date-time values are days since 30 December 1899 (local time). The locale's short date, for
// values from 1 January 1980 on; else empty.
std::string DateText(double dateTime);
// The time of day with seconds; empty for 0.0 and for the unread date -1.0 (any value below 0).
std::string TimeText(double dateTime);
// DateTimeToStr for values from 1 January 1980 on; else empty.
std::string DateTimeText(double dateTime);
// The short date and, unless the time of day is midnight, the time with seconds.
std::string DateTimeToStr(double dateTime);

// The text of a shell string. An offset-form string is read only inside the first item of pidl.
// A text that begins with "?" and a digit loses every "?".
std::string StrRetToText(PCIDL pidl, const plat::STRRET& str);
// The text that details gives for pidl in column (the column's header for a null pidl), decoded
// against decodePidl, with the answer's string freed; false (text untouched) when details is null
// or does not answer.
bool ShellDetailsText(plat::IShellDetails* details, PCIDL pidl, unsigned column, PCIDL decodePidl, std::string& text);
// Frees the text of a wide-form string.
void FreeStrRet(plat::STRRET& str);

struct TKitStrRec {
    int ID;
    const char* Str;
};
// The text of a shell error code; empty for codes without one.
std::string ShellErrorText(int code);
