#include "platform/FolderList.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QLatin1StringView>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/AsciiCase.h"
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

bool IsAscii(const std::string& name) {
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A name with its text for the comparison that ignores letter case, converted once, and only when
// it is not plain ASCII: the names of a camera's photos compare byte by byte, folded.
struct TSortKey {
    explicit TSortKey(std::string name) : Name(std::move(name)), Ascii(IsAscii(Name)) {
        if (!Ascii) Text = QString::fromStdString(Name);
    }
    std::string Name;
    bool Ascii;
    QString Text;
};

int CompareFolded(const TSortKey& a, const TSortKey& b) {
    if (a.Ascii && b.Ascii) return CompareIgnoringCase(a.Name, b.Name);
    if (a.Ascii) return -b.Text.compare(QLatin1StringView(a.Name), Qt::CaseInsensitive);
    if (b.Ascii) return a.Text.compare(QLatin1StringView(b.Name), Qt::CaseInsensitive);
    return a.Text.compare(b.Text, Qt::CaseInsensitive);
}

bool KeyLess(const TSortKey& a, const TSortKey& b) {
    const int folded = CompareFolded(a, b);
    return folded != 0 ? folded < 0 : a.Name < b.Name;
}

}  // namespace

bool FileNameLess(const std::string& a, const std::string& b) { return KeyLess(TSortKey(a), TSortKey(b)); }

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
    for (std::string& name : names) keys.emplace_back(std::move(name));
    std::sort(keys.begin(), keys.end(), KeyLess);
    for (size_t i = 0; i < keys.size(); ++i) names[i] = std::move(keys[i].Name);
    return names;
}

}  // namespace plat
