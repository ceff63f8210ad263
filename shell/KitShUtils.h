#pragma once
// Special folders by name, shell strings as text, and the texts of the shell exceptions.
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

// The text of a shell string. An offset-form string is read only inside the first item of pidl.
// A text that begins with "?" and a digit loses every "?".
std::string StrRetToText(PCIDL pidl, const plat::STRRET& str);
// Frees the text of a wide-form string.
void FreeStrRet(plat::STRRET& str);

struct TKitStrRec {
    int ID;
    const char* Str;
};
// The text of a shell error code; empty for codes without one.
std::string ShellErrorText(int code);
