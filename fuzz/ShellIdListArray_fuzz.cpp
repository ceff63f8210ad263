// What another program drops or leaves on the clipboard is read by the item-list reader, the
// file-drop reader and the uri-list reader: none may read outside the bytes, and every list the
// item-list reader accepts must be safe to measure, walk, compare and turn into a path.
// Inputs of any length (runs use -max_len=1000000), each bounded by a time and memory limit
// (-timeout=1 -rss_limit_mb=512) instead of a cap on its size.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/shell/ShellDataFormats.h"
#include "shell/KitShPIDL.h"

namespace {

void Expect(bool condition) {
    if (!condition) std::abort();
}

void ExerciseList(PCIDL pidl) {
    Expect(PidlSize(pidl) >= 2);
    for (PCIDL at = pidl; plat::ItemCount(at) != 0; at = PidlNext(at))
        Expect(plat::DecodeItem(at).has_value());
    const UniquePidl copy(plat::ILClone(pidl));
    Expect(PidlIsEqual(pidl, copy.get()));
    (void)PidlToPath(pidl);
    (void)PidlToParsingName(pidl);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (auto lists = plat::ReadIdListArray(data, size)) {
        Expect(!lists->empty());
        for (const plat::OwnedIdList& list : *lists) ExerciseList(list.get());
    }
    if (auto paths = plat::ReadFileDrop(data, size)) {
        for (const std::string& path : *paths) Expect(!path.empty() && path.find('\0') == std::string::npos);
        const std::vector<std::uint8_t> again = plat::BuildFileDrop(*paths);
        Expect(plat::ReadFileDrop(again.data(), again.size()) == paths);
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& path : plat::UriListToPaths(text)) Expect(!path.empty() && path[0] == '/');
    return 0;
}
