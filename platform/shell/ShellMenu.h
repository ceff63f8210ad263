#pragma once
// The shell's context menu for items of a folder, its verbs, and the menu handle it fills.
//
// QueryContextMenu adds the commands at idCmdFirst + their offset (those past idCmdLast are left
// out): Otwórz 0, Usuń 17, Zmień nazwę 18 (only with CMF_CANRENAME), Właściwości 19, Wytnij 24,
// Kopiuj 25, Wklej 26 (for one folder), and with CMF_EXTENDEDVERBS "Kopiuj jako ścieżkę" 27; a
// command the items do not allow is shown greyed. So with idCmdFirst 1 the rename command is 19.
// InvokeCommand takes a verb by name ("open", "cut", "copy", "paste", "delete", "rename",
// "properties", "copyaspath") or by offset (MAKEINTRESOURCEA):
// - copy and cut put the items on the clipboard as "Shell IDList Array", text/uri-list,
//   x-special/gnome-copied-files and "Preferred DropEffect" (1 copy, 2 move);
// - paste copies or moves the clipboard's entries into the folder (TransferEntries);
// - delete asks, then moves the items to the trash (SHFileOperation with FOF_ALLOWUNDO);
// - rename does nothing: the view edits the name in place and renames through SHSetNameOf;
// - properties shows the item's name, type, location, size and date in a box;
// - open hands a file-system item to the desktop's default program.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellTypes.h"

namespace plat {

// A pop-up menu as the shell fills it; a command with id 0 is a separator.
struct MenuCommand {
    unsigned id = 0;
    std::string text;
    bool enabled = true;
};
struct Menu {
    std::vector<MenuCommand> commands;
};
using HMENU = Menu*;

HMENU CreatePopupMenu();
bool DestroyMenu(HMENU menu);
bool InsertMenu(HMENU menu, unsigned position, const MenuCommand& command);

constexpr unsigned TPM_RIGHTBUTTON = 0x2;
constexpr unsigned TPM_RETURNCMD = 0x100;
// Shows the menu at the screen point until the user chooses or dismisses it; with TPM_RETURNCMD the
// answer is the chosen command's id, 0 when none was chosen.
unsigned TrackPopupMenu(HMENU menu, unsigned flags, int x, int y);

// Test seam: while one exists, menus are not shown but recorded and answered with the command
// whose text is the next scripted choice (0 when the text is not in the menu or the script ran out).
class PopupMenuScript {
  public:
    explicit PopupMenuScript(std::vector<std::string> choices = {});
    ~PopupMenuScript();
    PopupMenuScript(const PopupMenuScript&) = delete;
    PopupMenuScript& operator=(const PopupMenuScript&) = delete;

    const std::vector<Menu>& Menus() const { return FMenus; }
    // The screen points the menus were asked for.
    const std::vector<std::pair<int, int>>& Points() const { return FPoints; }
    unsigned Answer(const Menu& menu, int x, int y);

  private:
    std::vector<std::string> FChoices;
    std::vector<Menu> FMenus;
    std::vector<std::pair<int, int>> FPoints;
};

constexpr unsigned CMF_NORMAL = 0x0;
constexpr unsigned CMF_EXPLORE = 0x4;
constexpr unsigned CMF_CANRENAME = 0x10;
constexpr unsigned CMF_EXTENDEDVERBS = 0x80;
constexpr unsigned CMIC_MASK_ASYNCOK = 0x100000;

constexpr unsigned kMenuOpen = 0;
constexpr unsigned kMenuDelete = 17;
constexpr unsigned kMenuRename = 18;
constexpr unsigned kMenuProperties = 19;
constexpr unsigned kMenuCut = 24;
constexpr unsigned kMenuCopy = 25;
constexpr unsigned kMenuPaste = 26;
constexpr unsigned kMenuCopyAsPath = 27;

// A verb given by its command offset instead of its name.
inline const char* MAKEINTRESOURCEA(unsigned offset) {
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(offset));
}
inline bool IS_INTRESOURCE(const char* verb) { return (reinterpret_cast<std::uintptr_t>(verb) >> 16) == 0; }

struct CMINVOKECOMMANDINFO {
    unsigned cbSize = 36;
    unsigned fMask = 0;
    const char* lpVerb = nullptr;  // a name, or an offset made with MAKEINTRESOURCEA
    int nShow = 0;
};

class IContextMenu {
  public:
    virtual ~IContextMenu() = default;
    // S_OK-class code whose low 16 bits are the largest offset added + 1.
    virtual HRESULT QueryContextMenu(HMENU menu, unsigned indexMenu, unsigned idCmdFirst, unsigned idCmdLast,
                                     unsigned flags) = 0;
    // E_INVALIDARG for an unknown verb; E_FAIL when the command could not be carried out.
    virtual HRESULT InvokeCommand(const CMINVOKECOMMANDINFO& info) = 0;
};

// The menu messages of owner-drawn menus; nothing here draws its menu, so it has nothing to do.
class IContextMenu2 : public IContextMenu {
  public:
    virtual HRESULT HandleMenuMsg(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

// The context menu of count items of folder (relative lists); E_INVALIDARG for no items or items
// that are not in the namespace.
HRESULT GetUIObjectOf(IShellFolder& folder, unsigned count, const PCIDL* pidls,
                      std::shared_ptr<IContextMenu>* menu);

}  // namespace plat
