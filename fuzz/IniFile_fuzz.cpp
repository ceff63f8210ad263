// The settings file is the user's to edit: any content must read, and what the program writes
// must read back unchanged, before and after the file is rewritten.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/IniFile.h"

namespace {

const std::string& Path() {
    static const std::string path = "/tmp/orvelle-inifile-fuzz-" + std::to_string(::getpid()) + ".ini";
    return path;
}

void Expect(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(Path(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const std::string password = " \"zażółć\"=; ";
    {
        plat::IniFile ini(Path());
        (void)ini.ReadString("GENERAL", "InitialPhotoDir", "");
        ini.WriteString("GENERAL", "Password", password);
        Expect(ini.ReadString("general", "PASSWORD", "") == password);
        Expect(ini.UpdateFile());
    }
    const plat::IniFile reread(Path());
    Expect(reread.ReadString("GENERAL", "Password", "") == password);
    ::unlink(Path().c_str());
    return 0;
}
