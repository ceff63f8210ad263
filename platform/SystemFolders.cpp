/*
 * Answers where the user's and the system's configuration folders are and whether a path names a
 * folder.
 */
#include "platform/SystemFolders.h"

#include <sys/stat.h>

#include <QStandardPaths>

namespace plat {

std::string UserConfigFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
}

std::string SystemConfigFolder() { return "/etc"; }

bool DirectoryExists(const std::string& path) {
    // stat follows symbolic links, so a link to a folder counts as a folder; an empty path or one
    // that cannot be stat'ed gives false.
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace plat
