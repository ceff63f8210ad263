// The folder controller's commands on items: the property sheet, the clipboard verbs, deleting, a
// new folder, and copying and moving files; the shell routines they run through.
#include "shell/KitShVerbs.h"

#include <cerrno>
#include <filesystem>

#include "platform/Directory.h"
#include "platform/shell/FileOperations.h"
#include "platform/shell/ShellMenu.h"
#include "platform/shell/ShellNotify.h"
#include "shell/KitProcs.h"
#include "shell/KitShFolder.h"

namespace {

constexpr int kNewFolderNames = 100;

// FOF_* of the flag bits, in bit order.
constexpr unsigned kOperationFlags[] = {
    plat::FOF_FILESONLY,   plat::FOF_NOCONFIRMATION, plat::FOF_NOCONFIRMMKDIR,  plat::FOF_RENAMEONCOLLISION,
    plat::FOF_NOERRORUI,   plat::FOF_SILENT,         plat::FOF_SIMPLEPROGRESS, plat::FOF_ALLOWUNDO,
};
// FO_* of the operations, in order.
constexpr unsigned kOperations[] = {plat::FO_COPY, plat::FO_RENAME, plat::FO_MOVE, plat::FO_DELETE};

// One path made absolute and ended by a NUL; a text that holds NULs is a prepared list already.
std::string PathList(const std::string& text) {
    if (text.empty() || text.find('\0') != std::string::npos) return text;
    return std::filesystem::absolute(text).lexically_normal().string() + '\0';
}

std::string NewFolderName(const std::string& base, int number) {
    return number == 1 ? base : base + " (" + std::to_string(number) + ")";
}

}  // namespace

bool InvokeShellVerb(plat::IShellFolder* folder, unsigned count, const PCIDL* pidls, const std::string& verb) {
    std::shared_ptr<plat::IContextMenu> menu;
    if (!folder || plat::FAILED(plat::GetUIObjectOf(*folder, count, pidls, &menu)) || !menu) return false;
    plat::CMINVOKECOMMANDINFO info;
    info.fMask = plat::CMIC_MASK_ASYNCOK;
    info.lpVerb = verb.c_str();
    info.nShow = plat::SW_SHOWNORMAL;
    return plat::SUCCEEDED(menu->InvokeCommand(info));
}

bool InvokeItemVerb(plat::IShellFolder* folder, PCIDL pidl, const std::string& verb) {
    return pidl && InvokeShellVerb(folder, 1, &pidl, verb);
}

bool InvokeOnItem(TKitCustomShellItem* aItem, const std::string& verb) {
    return aItem && InvokeItemVerb(aItem->ParentShellFolderIntf().get(), aItem->RelativeID(), verb);
}

bool ShellFileOperation(const std::string& aSource, const std::string& aDestination, TKitShellFileOperation aOperation,
                        unsigned aFlags) {
    if (aSource.empty()) return false;
    plat::SHFILEOPSTRUCT operation;
    operation.wFunc = kOperations[aOperation];
    operation.pFrom = PathList(aSource);
    if (aOperation != sfoDelete) operation.pTo = PathList(aDestination);
    for (unsigned bit = 0; bit < std::size(kOperationFlags); ++bit)
        if (aFlags & (1u << bit)) operation.fFlags |= kOperationFlags[bit];
    return plat::SHFileOperation(&operation) == 0 && !operation.fAnyOperationsAborted;
}

bool TKitShellController::ShowPropertySheet(TKitCustomShellItem* aItem) {
    if (!aItem || !aItem->HasPropSheet()) return false;
    InvokeOnItem(aItem, "properties");
    return true;
}

bool TKitShellController::CopyToClipboard(TKitCustomShellItem* aItem) {
    return aItem && aItem->CanCopy() && InvokeOnItem(aItem, "copy");
}

bool TKitShellController::CutToClipboard(TKitCustomShellItem* aItem) {
    if (!aItem || !aItem->CanCopy() || !InvokeOnItem(aItem, "cut")) return false;
    NotifyViewsFolderChanged();
    return true;
}

bool TKitShellController::PasteFromClipboard(TKitCustomShellItem* aItem) {
    if (!aItem || !aItem->CanPaste() || !InvokeOnItem(aItem, "paste")) return false;
    NotifyViewsFolderChanged();
    return true;
}

bool TKitShellController::DeleteItem(TKitCustomShellItem* aItem) {
    if (!InvokeOnItem(aItem, "delete")) return false;
    NotifyViewsFolderChanged();
    return true;
}

std::string TKitShellController::NewFolder() {
    // A folder outside the file system (the computer) has no path to make anything in.
    if (!FActiveFolder || !FActiveFolder->IsFileSystem() || FActiveFolder->PathName().empty()) return {};
    const std::string base = IncludeTrailingBackslash(FActiveFolder->PathName()) + "NewFolder";
    for (int number = 1; number <= kNewFolderNames; ++number) {
        const std::string candidate = NewFolderName(base, number);
        // A name taken by anything, a file too, is passed over: nothing is ever made over it.
        if (plat::EntryExists(candidate)) continue;
        const int error = plat::MakeDirectory(candidate);
        if (error == EEXIST) continue;  // made by someone else in between
        if (error != 0) return {};
        const UniquePidl made = PathToPidl(candidate, nullptr);
        if (made) plat::SHChangeNotify(plat::SHCNE_MKDIR, made.get(), nullptr);
        return candidate;
    }
    return {};
}

bool TKitShellController::CopyFiles(const std::string& aSource, const std::string& aDestination) {
    return ShellFileOperation(aSource, aDestination, sfoCopy, 0);
}

bool TKitShellController::MoveFiles(const std::string& aSource, const std::string& aDestination) {
    return ShellFileOperation(aSource, aDestination, sfoMove, 0);
}
