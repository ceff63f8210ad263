/*
 * Wraps a platform shell-link object so a shortcut file can be read into plain fields, edited, and
 * written back, converting between the shell's hot-key and show-command encodings and the
 * toolkit's. Load copies the link object's values into the fields. Save pushes the fields into the
 * link object and then writes the file, so between the two calls the fields hold the current
 * values. Every setter except the file name calls SaveWhenExisting, which rewrites the file only
 * when a name is set and that file is already on disk. Reset replaces the link object and clears
 * the fields but keeps the identifier list.
 */
#include "shell/KitShLink.h"

#include <cstdio>
#include <filesystem>

#include "platform/Exception.h"
#include "platform/shell/Pidl.h"

namespace {

constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
constexpr std::uint8_t HOTKEYF_SHIFT = 1, HOTKEYF_CONTROL = 2, HOTKEYF_ALT = 4;

// Maps the enum to the shell value by position, so the array must follow the enum's ordinals: 0
// normal, 1 maximized, 2 minimized.
int ShellShowCmd(TKitShellLinkShowCmd value) {
    constexpr int shell[] = {plat::SW_SHOWNORMAL, plat::SW_SHOWMAXIMIZED, plat::SW_SHOWMINIMIZED};
    return shell[value];
}

}  // namespace

// Example: 0x0341 has modifiers 3 (Shift and Ctrl) and key 0x41, giving 0x41 | 0x2000 | 0x4000 =
// 0x6041.
TShortCut ShellHotKeyToShortCut(std::uint16_t hotKey) {
    const std::uint8_t modifiers = hotKey >> 8;
    TShortCut result = hotKey & 0xFF;
    if (modifiers & HOTKEYF_SHIFT) result |= scShift;
    if (modifiers & HOTKEYF_CONTROL) result |= scCtrl;
    if (modifiers & HOTKEYF_ALT) result |= scAlt;
    return result;
}

std::uint16_t ShortCutToShellHotKey(TShortCut shortCut) {
    std::uint8_t modifiers = 0;
    if (shortCut & scShift) modifiers |= HOTKEYF_SHIFT;
    if (shortCut & scCtrl) modifiers |= HOTKEYF_CONTROL;
    if (shortCut & scAlt) modifiers |= HOTKEYF_ALT;
    // Only the key's low byte is kept and the modifier byte is rebuilt from the flags, so 0x6041
    // goes back to 0x0341.
    return static_cast<std::uint16_t>(modifiers << 8 | (shortCut & 0x1FFF & 0xFF));
}

TKitShellLink::TKitShellLink() { Reset(); }

void TKitShellLink::Reset() {
    ISL = std::make_unique<plat::ShellLink>();
    dwPathFlags = plat::SLGP_RAWPATH;
    FFileName.clear();
    FPath.clear();
    FDescription.clear();
    FIconLocation.clear();
    FArguments.clear();
    FWorkingDirectory.clear();
    FIconIndex = 0;
    FHotKey = 0;
    FShowCmd = SW_SHOWNORMAL_;
}

bool TKitShellLink::Load() { return Load(FFileName, 0); }

bool TKitShellLink::Load(const std::string& fileName, unsigned mode) {
    // If opening the file or reading its path fails, the load fails before any field changes. The
    // later getters are not checked, so their fields take whatever the link object returns.
    if (plat::FAILED(ISL->Load(fileName, mode)) || plat::FAILED(ISL->GetPath(FPath, dwPathFlags))) return false;
    ISL->GetIconLocation(FIconLocation, FIconIndex);
    ISL->GetDescription(FDescription);
    ISL->GetArguments(FArguments);
    std::uint16_t hotKey = 0;
    ISL->GetHotkey(hotKey);
    FHotKey = ShellHotKeyToShortCut(hotKey);
    ISL->GetWorkingDirectory(FWorkingDirectory);
    int showCmd = 0;
    ISL->GetShowCmd(showCmd);
    // A show command other than these three values leaves FShowCmd as it was.
    if (showCmd == plat::SW_SHOWNORMAL) FShowCmd = SW_SHOWNORMAL_;
    else if (showCmd == plat::SW_SHOWMINIMIZED) FShowCmd = SW_SHOWMINIMIZED_;
    else if (showCmd == plat::SW_SHOWMAXIMIZED) FShowCmd = SW_SHOWMAXIMIZED_;
    return true;
}

bool TKitShellLink::Save() { return Save(FFileName); }

bool TKitShellLink::Save(const std::string& fileName) {
    ISL->SetArguments(FArguments);
    ISL->SetDescription(FDescription);
    // A held identifier list wins over FPath as the target; if setting the target fails, the
    // method returns before the file is written.
    const plat::HRESULT target = FIDList ? ISL->SetIDList(FIDList.get()) : ISL->SetPath(FPath);
    if (plat::FAILED(target)) return false;
    ISL->SetWorkingDirectory(FWorkingDirectory);
    ISL->SetHotkey(ShortCutToShellHotKey(FHotKey));
    ISL->SetIconLocation(FIconLocation, FIconIndex);
    ISL->SetShowCmd(ShellShowCmd(FShowCmd));
    return plat::SUCCEEDED(ISL->Save(fileName, true));
}

void TKitShellLink::Resolve(unsigned flags) {
    const plat::HRESULT result = ISL->Resolve(flags);
    if (plat::FAILED(result)) {
        char code[16];
        // Formats the code as eight hex digits; for example, 0x80004005 gives "OLE error
        // 80004005".
        std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(result));
        throw plat::Exception("OLE error " + std::string(code));
    }
}

void TKitShellLink::SaveWhenExisting() {
    std::error_code error;
    // The error_code overload keeps exists from throwing. An error counts as a missing file, so
    // nothing is written.
    if (!FFileName.empty() && std::filesystem::exists(FFileName, error)) Save();
}

void TKitShellLink::SetPath(const std::string& value) {
    FPath = value;
    SaveWhenExisting();
}

void TKitShellLink::SetDescription(const std::string& value) {
    FDescription = value;
    SaveWhenExisting();
}

void TKitShellLink::SetIconLocation(const std::string& value) {
    FIconLocation = value;
    SaveWhenExisting();
}

void TKitShellLink::SetIconIndex(int value) {
    FIconIndex = value;
    SaveWhenExisting();
}

void TKitShellLink::SetArguments(const std::string& value) {
    FArguments = value;
    SaveWhenExisting();
}

void TKitShellLink::SetHotKey(TShortCut value) {
    FHotKey = value;
    SaveWhenExisting();
}

void TKitShellLink::SetShowCmd(TKitShellLinkShowCmd value) {
    FShowCmd = value;
    SaveWhenExisting();
}

void TKitShellLink::SetWorkingDirectory(const std::string& value) {
    FWorkingDirectory = value;
    SaveWhenExisting();
}

void TKitShellLink::SetIDList(plat::PCIDL value) {
    // Cloning gives the component its own copy; reset frees the previous copy.
    FIDList.reset(value ? plat::ILClone(value) : nullptr);
    SaveWhenExisting();
}
