#pragma once
// Whether a path names a folder.
#include <string>

namespace plat {

// True when path names a folder, following symbolic links.
bool DirectoryExists(const std::string& path);

}  // namespace plat
