// Identifier lists arrive as bytes from other programs (drag-and-drop, the clipboard): the reader
// must refuse anything that is not a well-formed list, and every list it accepts must be safe to
// measure, walk, compare, name and turn into a path.
// Inputs of any length (runs use -max_len=1000000), each bounded by a time and memory limit
// (-timeout=1 -rss_limit_mb=512) instead of a cap on its size.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/shell/ShellFolder.h"
#include "shell/KitShUtils.h"

namespace {

void Expect(bool condition) {
    if (!condition) std::abort();
}

void Exercise(PCIDL pidl, std::size_t size) {
    Expect(PidlSize(pidl) <= size && PidlSize(pidl) >= 2);
    for (PCIDL at = pidl; plat::ItemCount(at) != 0; at = PidlNext(at)) Expect(plat::DecodeItem(at).has_value());
    const UniquePidl copy(plat::ILClone(pidl));
    Expect(PidlIsEqual(pidl, copy.get()));
    const ShellFolderPtr desktop = DesktopFolder();
    Expect(desktop->CompareIDs(0, pidl, copy.get()) == plat::MakeCompareResult(0));
    (void)desktop->CompareIDs(0, pidl, DesktopPidl());
    (void)PidlToPath(pidl);
    (void)PidlToParsingName(pidl);
    plat::STRRET name;
    if (plat::SUCCEEDED(desktop->GetDisplayNameOf(pidl, plat::SHGDN_NORMAL, &name))) FreeStrRet(name);
    plat::STRRET offset;
    offset.uType = plat::STRRET_OFFSET;
    for (unsigned at : {0u, 3u, 4u, 20u, 0xFFFFu}) {
        offset.uOffset = at;
        (void)StrRetToText(pidl, offset);
    }
    const UniquePidl parent = PidlCloneParent(pidl);
    Expect(parent && PidlSize(parent.get()) <= PidlSize(pidl));
    while (plat::ILRemoveLastID(copy.get())) {
    }
    Expect(PidlSize(copy.get()) == 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const UniquePidl pidl(plat::PidlFromBytes(data, size));
    if (pidl) Exercise(pidl.get(), size);
    return 0;
}
