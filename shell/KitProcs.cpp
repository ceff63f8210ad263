#include "shell/KitProcs.h"

#include "platform/ProgramDir.h"
#include "platform/shell/Registry.h"
#include "platform/shell/ShellTypes.h"

bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

std::string TrimText(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) < 33) ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) < 33) --last;
    return text.substr(first, last - first);
}

std::string IncludeTrailingBackslash(const std::string& text) {
    if (!IsBlank(text) && text.back() == PathDelimiter) return text;
    return text + PathDelimiter;
}

std::string ExcludeTrailingBackslash(const std::string& text) {
    if (!IsBlank(text) && text.back() == PathDelimiter) return text.substr(0, text.size() - 1);
    return text;
}

void SplitText(const std::string& text, char separator, std::vector<std::string>& list) {
    if (text.empty()) return;
    list.clear();
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        list.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    if (start < text.size()) list.push_back(text.substr(start));
}

bool IsWinNT() { return plat::GetVersionEx().dwPlatformId == plat::VER_PLATFORM_WIN32_NT; }

std::string PathOfPrefix(TKitPathPrefix prefix, bool withBackslash) {
    std::string folder;
    if (prefix == ppWindows) folder = plat::UserConfigFolder();
    else if (prefix == ppSystem) folder = "/etc/";
    else if (prefix == ppProgram) folder = plat::ProgramDirectory();
    else return folder;
    return withBackslash ? IncludeTrailingBackslash(folder) : ExcludeTrailingBackslash(folder);
}

std::string ProgramFileName() { return plat::ProgramFileName(); }

std::string ExtractFileName(const std::string& path) { return path.substr(path.rfind(PathDelimiter) + 1); }

std::string ChangeFileExt(const std::string& path, const std::string& extension) {
    const std::size_t nameStart = path.rfind(PathDelimiter) + 1;
    const std::size_t dot = path.rfind('.');
    const std::size_t end = dot != std::string::npos && dot >= nameStart ? dot : path.size();
    return path.substr(0, end) + extension;
}
