#include "platform/FolderList.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QString>
#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/Directory.h"

namespace plat {

namespace {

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

namespace {

// A name with its text for the comparison that ignores letter case, converted once.
struct TSortKey {
    QString Text;
    std::string Name;
};

bool KeyLess(const TSortKey& a, const TSortKey& b) {
    const int folded = a.Text.compare(b.Text, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a.Name < b.Name;
}

}  // namespace

bool FileNameLess(const std::string& a, const std::string& b) {
    return KeyLess({QString::fromStdString(a), a}, {QString::fromStdString(b), b});
}

std::vector<std::string> ListFolderFiles(const std::string& folder) {
    std::vector<std::string> names;
    // An empty folder name lists nothing (not the working folder).
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) return names;
    while (const dirent* entry = readdir(dir.get())) {
        if (IsListedFile(dirfd(dir.get()), entry)) names.emplace_back(entry->d_name);
    }
    // Each name converted once, not at every comparison: ten thousand photos sort in milliseconds.
    std::vector<TSortKey> keys;
    keys.reserve(names.size());
    for (std::string& name : names) keys.push_back({QString::fromStdString(name), std::move(name)});
    std::sort(keys.begin(), keys.end(), KeyLess);
    for (size_t i = 0; i < keys.size(); ++i) names[i] = std::move(keys[i].Name);
    return names;
}

}  // namespace plat
