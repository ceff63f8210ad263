#pragma once
// The program directory: the folder of the running executable, where the settings file,
// the price list and the text-conversion library live.
#include <string>

namespace plat {

// Folder of the running executable with a trailing "/" (read from /proc/self/exe, so it
// works before any Qt object exists).
std::string ProgramDirectory();
// Full path of the running executable ("" when it cannot be read).
std::string ProgramFileName();

}  // namespace plat
