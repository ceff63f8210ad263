// The folder controller's default action on an item: a shortcut to a folder is followed, anything
// else is opened.
#include "platform/Directory.h"
#include "shell/KitShFolder.h"
#include "shell/KitShLink.h"
#include "shell/KitShVerbs.h"

namespace {

// The target of a shortcut item when it is a folder that exists; empty otherwise.
std::string ShortcutFolder(TKitCustomShellItem* aItem) {
    TKitShellLink link;
    if (!link.Load(aItem->PathName(), 0)) return {};
    return plat::DirectoryExists(link.Path()) ? link.Path() : std::string();
}

}  // namespace

bool TKitShellController::ExecuteDefault(TKitCustomShellItem* aItem) {
    if (!aItem || !aItem->AbsoluteID()) return false;
    if (aItem->IsLink()) {
        const std::string folder = ShortcutFolder(aItem);
        if (!folder.empty()) {
            ChDir(folder);
            return false;
        }
    }
    return InvokeOnItem(aItem, "open");
}
