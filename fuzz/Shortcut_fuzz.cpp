// Shortcut files come from anywhere on the disk: any content must load or be refused, and a
// shortcut that loaded must be written and read back with every field unchanged.
// Inputs of any length (runs use -max_len=1000000), each bounded by a time and memory limit
// (-timeout=1 -rss_limit_mb=512) instead of a cap on its size.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/shell/Shortcut.h"

namespace {

std::string TempFile(const char* tag) {
    return "/tmp/orvelle-shortcut-fuzz-" + std::to_string(::getpid()) + tag + ".desktop";
}

void Expect(bool condition) {
    if (!condition) std::abort();
}

struct Fields {
    std::string path, icon, description, arguments, directory;
    int iconIndex = 0, showCmd = 0;
    std::uint16_t hotKey = 0;
    bool operator==(const Fields&) const = default;
};

Fields Read(const plat::ShellLink& link) {
    Fields f;
    link.GetPath(f.path, plat::SLGP_RAWPATH);
    link.GetIconLocation(f.icon, f.iconIndex);
    link.GetDescription(f.description);
    link.GetArguments(f.arguments);
    link.GetWorkingDirectory(f.directory);
    link.GetShowCmd(f.showCmd);
    link.GetHotkey(f.hotKey);
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = TempFile("-in"), output = TempFile("-out");
    std::ofstream(input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    plat::ShellLink link;
    if (plat::SUCCEEDED(link.Load(input, 0))) {
        (void)link.Resolve(0);
        Expect(plat::SUCCEEDED(link.Save(output, false)));
        plat::ShellLink again;
        Expect(plat::SUCCEEDED(again.Load(output, 0)));
        Expect(Read(again) == Read(link));
    }
    ::unlink(input.c_str());
    ::unlink(output.c_str());
    return 0;
}
