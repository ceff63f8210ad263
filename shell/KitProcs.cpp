/*
 * Small string, path and platform helpers: path texts gain or lose a trailing PathDelimiter, texts
 * are split and joined on one separator character, and text positions count from 1 with 0 for
 * none. The path helpers work by rfind of the delimiter, so a path without one counts as a bare
 * file name; the rest forward to the platform layer.
 */
#include "shell/KitProcs.h"

#include <algorithm>
#include <limits>

#include "platform/Directory.h"
#include "platform/ProgramDir.h"
#include "platform/shell/Invalidate.h"
#include "platform/shell/Registry.h"
#include "platform/shell/ShellTypes.h"

bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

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
    // The loop finds each separator from start; for "a,b," the parts "a" and "b" are pushed and
    // start ends at 4, the text's size, so no empty last part follows.
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        list.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    if (start < text.size()) list.push_back(text.substr(start));
}

std::string RepeatChar(int count, char character) {
    return count > 0 ? std::string(static_cast<std::size_t>(count), character) : std::string();
}

std::string JoinTexts(const std::vector<std::string>& texts, char separator) {
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) joined += separator;
        joined += texts[i];
    }
    return joined;
}

std::string JoinIntegers(const std::vector<int>& values, char separator) {
    std::vector<std::string> texts;
    for (int value : values) texts.push_back(std::to_string(value));
    return JoinTexts(texts, separator);
}

int PosFrom(const std::string& sub, const std::string& text, int start) {
    if (sub.empty() || start < 1 || start > static_cast<int>(text.size())) return 0;
    // The 1-based start becomes a 0-based index for find and the found index goes back to 1-based:
    // PosFrom("b", "abcb", 3) searches from index 2, finds 3 and returns 4.
    const std::size_t at = text.find(sub, static_cast<std::size_t>(start - 1));
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// The range test comes first because std::bitset::test throws std::out_of_range for positions of
// 256 and above.
bool CharInByteSet(char16_t character, const std::bitset<256>& set) { return character < 256 && set.test(character); }

int MinIntValue(const std::vector<int>& values) {
    // The empty case is tested first, since min_element would return end(), which must not be
    // dereferenced.
    return values.empty() ? std::numeric_limits<int>::max() : *std::min_element(values.begin(), values.end());
}

bool IsWinNT() { return plat::GetVersionEx().dwPlatformId == plat::VER_PLATFORM_WIN32_NT; }

std::string PathOfPrefix(TKitPathPrefix prefix, bool withBackslash) {
    std::string folder;
    // ppFixed and any value outside the enumeration return the empty text unchanged, with no
    // delimiter added; "/etc/" carries its delimiter so ExcludeTrailingBackslash strips it.
    if (prefix == ppWindows) folder = plat::UserConfigFolder();
    else if (prefix == ppSystem) folder = "/etc/";
    else if (prefix == ppProgram) folder = plat::ProgramDirectory();
    else return folder;
    return withBackslash ? IncludeTrailingBackslash(folder) : ExcludeTrailingBackslash(folder);
}

std::string ProgramFileName() { return plat::ProgramFileName(); }

std::string ProgramFolder() {
    const std::string file = ProgramFileName();
    // Without a delimiter rfind gives npos and npos + 1 wraps to 0, so the result is empty.
    return file.substr(0, file.rfind(PathDelimiter) + 1);
}

// The same wrap to 0 returns a path without a delimiter whole.
std::string ExtractFileName(const std::string& path) { return path.substr(path.rfind(PathDelimiter) + 1); }

std::string ChangeFileExt(const std::string& path, const std::string& extension) {
    const std::size_t nameStart = path.rfind(PathDelimiter) + 1;
    const std::size_t dot = path.rfind('.');
    // A dot counts only inside the file-name part: for "a.b/c" the dot lies before nameStart, so
    // the extension is appended to the whole path.
    const std::size_t end = dot != std::string::npos && dot >= nameStart ? dot : path.size();
    return path.substr(0, end) + extension;
}

const char* PWideCharOrNil(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// The null test comes first because building std::string from a null pointer is undefined.
std::string TrimmedFromPWideChar(const char* text) { return text ? TrimText(text) : std::string(); }

bool DirectoryExistsFollowingLinks(const std::string& path) { return plat::DirectoryExists(path); }

bool InvalidateRectangle(plat::TControl* window, const plat::TRect* rect, bool erase) {
    return plat::InvalidateRect(window, rect, erase);
}
