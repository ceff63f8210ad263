#pragma once
// Folders of the system and of the user that programs keep their settings in, and the folder test.
#include <string>

namespace plat {

// The user's configuration folder ($XDG_CONFIG_HOME, else ~/.config), without a trailing "/".
std::string UserConfigFolder();
// The system-wide configuration folder, "/etc" (read only for a user).
std::string SystemConfigFolder();
// True when path names a folder, following symbolic links.
bool DirectoryExists(const std::string& path);

}  // namespace plat
