#include "platform/FolderList.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QString>
#include <algorithm>
#include <memory>

namespace plat {

namespace {

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

bool IsRegularFile(int folderFd, const dirent* entry) {
    if (entry->d_type == DT_REG) return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat info {};
    return fstatat(folderFd, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool FileNameLess(const std::string& a, const std::string& b) {
    const int folded = QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

std::vector<std::string> ListFolderFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir) return names;
    while (const dirent* entry = readdir(dir.get())) {
        if (IsRegularFile(dirfd(dir.get()), entry)) names.emplace_back(entry->d_name);
    }
    std::sort(names.begin(), names.end(), FileNameLess);
    return names;
}

}  // namespace plat
