/*
 * Folder checks, folder creation and closing of folder listings, done through POSIX stat, lstat,
 * mkdir and closedir.
 */
#include "platform/Directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

namespace plat {

bool DirectoryExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool EntryExists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a link leading nowhere still counts.
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

// The 0777 permissions are narrowed by the process umask.
int MakeDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno; }

void DirCloser::operator()(void* dir) const { ::closedir(static_cast<DIR*>(dir)); }

}  // namespace plat
