/*
 * Both functions read the executable's path from the /proc/self/exe link afresh on each call, with
 * no caching.
 */
#include "platform/ProgramDir.h"

#include <filesystem>

namespace plat {

std::string ProgramFileName() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}

std::string ProgramDirectory() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "./";
    std::string dir = exe.parent_path().string();
    // For an executable in "/", parent_path gives "/", which already ends in a slash, so none is
    // added.
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace plat
