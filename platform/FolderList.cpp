#include "platform/FolderList.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QString>
#include <algorithm>
#include <cerrno>
#include <memory>

namespace plat {

namespace {

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

// A file, or a link that leads nowhere: listed like a file that cannot be opened, as the original
// listing showed every entry that was not a folder. Folders, pipes and devices are left out.
bool IsListedFile(int folderFd, const dirent* entry) {
    if (entry->d_type == DT_REG) return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat info {};
    if (fstatat(folderFd, entry->d_name, &info, 0) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode);
}

}  // namespace

bool FileNameLess(const std::string& a, const std::string& b) {
    const int folded = QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

std::vector<std::string> ListFolderFiles(const std::string& folder) {
    std::vector<std::string> names;
    // An empty folder name lists nothing (not the working folder).
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) return names;
    while (const dirent* entry = readdir(dir.get())) {
        if (IsListedFile(dirfd(dir.get()), entry)) names.emplace_back(entry->d_name);
    }
    std::sort(names.begin(), names.end(), FileNameLess);
    return names;
}

}  // namespace plat
