#pragma once
// A non-visual component wrapping a shell shortcut. Setting any property but FileName rewrites
// the shortcut file at once when FileName names an existing file; Load fills the fields without
// writing anything. The target given as an identifier list is kept as the component's own copy,
// so the caller may free its list at any time.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/shell/Shortcut.h"
#include "shell/KitShController.h"
#include "shell/KitShPIDL.h"

enum TKitShellLinkShowCmd { SW_SHOWNORMAL_ = 0, SW_SHOWMAXIMIZED_ = 1, SW_SHOWMINIMIZED_ = 2 };
using TShortCut = std::uint16_t;

// Shell hot key (virtual key in the low byte; Shift 1, Ctrl 2, Alt 4 in the high byte) to the
// toolkit's short cut (key plus 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt) and back.
TShortCut ShellHotKeyToShortCut(std::uint16_t hotKey);
std::uint16_t ShortCutToShellHotKey(TShortCut shortCut);

class TKitShellLink : public TKitShellComponent {
  public:
    TKitShellLink();

    // A fresh link object with every field empty; the target list is kept.
    void Reset();
    bool Load();
    bool Load(const std::string& fileName, unsigned mode);
    bool Save();
    bool Save(const std::string& fileName);
    // Raises when the target cannot be found.
    void Resolve(unsigned flags);

    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& value) { FFileName = value; }
    const std::string& Path() const { return FPath; }
    void SetPath(const std::string& value);
    const std::string& Description() const { return FDescription; }
    void SetDescription(const std::string& value);
    const std::string& IconLocation() const { return FIconLocation; }
    void SetIconLocation(const std::string& value);
    int IconIndex() const { return FIconIndex; }
    void SetIconIndex(int value);
    const std::string& Arguments() const { return FArguments; }
    void SetArguments(const std::string& value);
    TShortCut HotKey() const { return FHotKey; }
    void SetHotKey(TShortCut value);
    TKitShellLinkShowCmd ShowCmd() const { return FShowCmd; }
    void SetShowCmd(TKitShellLinkShowCmd value);
    const std::string& WorkingDirectory() const { return FWorkingDirectory; }
    void SetWorkingDirectory(const std::string& value);
    plat::PCIDL IDList() const { return FIDList.get(); }
    // Keeps a copy of the list (null clears it).
    void SetIDList(plat::PCIDL value);

  private:
    // Writes the shortcut at once when its file exists.
    void SaveWhenExisting();

    std::uint32_t dwPathFlags = plat::SLGP_RAWPATH;
    std::unique_ptr<plat::ShellLink> ISL;
    int FIconIndex = 0;
    std::string FArguments;
    std::string FIconLocation;
    std::string FDescription;
    std::string FWorkingDirectory;
    std::string FPath;
    TShortCut FHotKey = 0;
    TKitShellLinkShowCmd FShowCmd = SW_SHOWNORMAL_;
    std::string FFileName;
    UniquePidl FIDList;
};
