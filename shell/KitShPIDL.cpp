/*
 * Helpers for shell identifier lists: zeroed allocation, walking items, cloning the parent,
 * comparing, and converting between lists, paths, parsing names and folders. Memory comes from the
 * task allocator and is held in UniquePidl; PidlFree releases it. Conversions go through a desktop
 * folder and a desktop list, each created once per process. TKitShellPIDLS keeps its own clones of
 * every list added or set.
 */
#include "shell/KitShPIDL.h"

#include <cstring>

#include "image/PxFile.h"
#include "shell/KitShUtils.h"

namespace {

// Two zero bytes are only the terminator, which makes a list with no items.
UniquePidl EmptyPidl() { return PidlAlloc(2); }

}  // namespace

void PidlFree(PIDL pidl) { plat::ILFree(pidl); }

bool WritePidlToStream(PCIDL pidl, PxFile& stream) {
    const unsigned size = PidlSize(pidl);
    // Writes the whole list including its terminator; returns false for a size of 0 or a short
    // write.
    return size != 0 && stream.Write(pidl, 1, size) == size;
}

ShellFolderPtr DesktopFolder() {
    // Created once on first use and shared by every later caller.
    static const ShellFolderPtr desktop = [] {
        ShellFolderPtr folder;
        plat::SHGetDesktopFolder(&folder);
        return folder;
    }();
    return desktop;
}

PCIDL DesktopPidl() {
    static const UniquePidl desktop = [] {
        PIDL pidl = nullptr;
        plat::SHGetSpecialFolderLocation(0, &pidl);
        return UniquePidl(pidl);
    }();
    return desktop.get();
}

unsigned PidlSize(PCIDL pidl) { return plat::ILGetSize(pidl); }

PIDL PidlNext(PCIDL pidl) {
    if (!pidl) return nullptr;
    // Advances past the first item by its ItemCount bytes; a null list gives null.
    return reinterpret_cast<PIDL>(const_cast<std::uint8_t*>(pidl->bytes) + plat::ItemCount(pidl));
}

PIDL PidlLastItem(PCIDL pidl) {
    if (!pidl || plat::ItemCount(pidl) == 0) return nullptr;
    return plat::ILFindLastID(pidl);
}

UniquePidl PidlCloneParent(PCIDL pidl) {
    const PIDL last = PidlLastItem(pidl);
    if (!last) return EmptyPidl();
    // Example: items of 20 and 14 bytes put the last item at offset 20, so 22 bytes are allocated
    // and 20 copied, and the zeroed tail ends the list. A one-item list gives a distance of 0 and
    // so an empty list.
    const auto distance = static_cast<int>(last->bytes - pidl->bytes);
    UniquePidl parent = PidlAlloc(distance + 2);
    if (parent && distance > 0) std::memcpy(parent.get(), pidl, static_cast<std::size_t>(distance));
    return parent;
}

UniquePidl PidlAlloc(int size) {
    // A size of zero or less gives null. Zeroing the block means any unwritten tail already reads
    // as a terminator.
    if (size <= 0) return nullptr;
    auto* block = static_cast<PIDL>(plat::CoTaskMemAlloc(static_cast<std::size_t>(size)));
    if (block) std::memset(block, 0, static_cast<std::size_t>(size));
    return UniquePidl(block);
}

void FreePidlArray(std::vector<UniquePidl>& array, int lastIndex) {
    // Frees entries 0 through lastIndex within the vector's bounds; the vector keeps its size and
    // holds nulls there.
    for (int i = 0; i <= lastIndex && i < static_cast<int>(array.size()); ++i) array[static_cast<std::size_t>(i)].reset();
}

bool PidlIsEqual(PCIDL a, PCIDL b) {
    // Two nulls are equal; a null and a list are not.
    if (!a || !b) return a == b;
    return plat::ILIsEqual(a, b);
}

std::string PidlToPath(PCIDL pidl) {
    std::string path;
    return plat::SHGetPathFromIDList(pidl, &path) ? path : std::string();
}

std::string PidlToParsingName(PCIDL absolute) {
    plat::STRRET name;
    if (!absolute || plat::FAILED(DesktopFolder()->GetDisplayNameOf(absolute, plat::SHGDN_FORPARSING, &name))) return {};
    const std::string text = StrRetToText(absolute, name);
    FreeStrRet(name);
    return text;
}

bool TryPathToPidl(const std::string& path, UniquePidl& pidl, plat::IShellFolder* folder) {
    pidl.reset();
    plat::IShellFolder* parser = folder ? folder : DesktopFolder().get();
    PIDL parsed = nullptr;
    unsigned eaten = 0;
    std::uint32_t attributes = 0;
    if (!parser || plat::FAILED(parser->ParseDisplayName(path, &eaten, &parsed, &attributes))) return false;
    pidl.reset(parsed);
    return pidl != nullptr;
}

UniquePidl PathToPidl(const std::string& path, plat::IShellFolder* folder) {
    UniquePidl pidl;
    TryPathToPidl(path, pidl, folder);
    return pidl;
}

ShellFolderPtr PidlToFolder(PCIDL absolute) {
    ShellFolderPtr folder;
    // A null list or a failed bind gives the desktop folder, so the caller cannot tell a failure
    // from the desktop itself.
    if (absolute && plat::SUCCEEDED(DesktopFolder()->BindToObject(absolute, &folder)) && folder) return folder;
    return DesktopFolder();
}

ShellDetailsPtr GetItemShellDetails(plat::IShellFolder* folder, PCIDL) {
    // An item never answers for its own columns here (neither bound nor as a UI object); its
    // folder's view object does, and without a folder nothing does.
    ShellDetailsPtr details;
    if (folder) plat::CreateViewObjectDetails(*folder, &details);
    return details;
}

std::uintptr_t PidlFileInfo(PCIDL pidl, unsigned flags, plat::SHFILEINFO& info, std::uint32_t fileAttributes) {
    info.dwAttributes = flags | plat::SHGFI_PIDL;
    return plat::SHGetFileInfo(pidl, fileAttributes, &info, flags | plat::SHGFI_PIDL);
}

void TKitShellPIDLS::SetCount(int Value) {
    if (Value < 0) Value = 0;
    while (static_cast<int>(FItems.size()) > Value) FItems.pop_back();
    FItems.resize(static_cast<std::size_t>(Value));
}

void TKitShellPIDLS::Add(PCIDL aItem) { FItems.emplace_back(plat::ILClone(aItem)); }

PCIDL TKitShellPIDLS::Items(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return FItems[static_cast<std::size_t>(index)].get();
}

void TKitShellPIDLS::SetItem(int index, PCIDL pidl) {
    if (index < 0 || index >= Count()) return;
    // Frees the old list and stores a clone, so the caller keeps its own list; an index out of
    // range is ignored.
    FItems[static_cast<std::size_t>(index)].reset(plat::ILClone(pidl));
}
