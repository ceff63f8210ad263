/*
 * Keeps an ini file as a vector of its raw lines and edits them in place, so unknown lines survive
 * a rewrite. Every lookup scans from the top: FindSection finds the first matching "[name]" line,
 * and FindKey scans from there to the next section header, with SectionName and KeyName deciding
 * what a line is. Writes change only FLines. UpdateFile joins the lines with LF endings and
 * replaces the file, and refuses when the constructor could not read it.
 */
#include "platform/IniFile.h"

#include <cctype>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/AsciiCase.h"
#include "platform/ReadFile.h"
#include "platform/ReplaceFile.h"

namespace plat {
namespace {

// Strips only spaces and tabs, and an all-blank line gives an empty view. Example: " a b\t" gives
// "a b".
std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The name of a "[name]" line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    // Text after the first ']' is ignored: "[ Main ] x" names Main.
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

// The key of a "key=value" line; comments and other lines have none.
std::optional<std::string_view> KeyName(std::string_view line) {
    // The '=' is searched for in the raw line, and the key is what comes before it, trimmed; lines
    // starting with ';' or '#' are comments even when they hold an '='.
    const std::size_t equals = line.find('=');
    const std::string_view trimmed = Trim(line);
    if (equals == std::string_view::npos || trimmed.empty() || trimmed.front() == ';' ||
        trimmed.front() == '#')
        return std::nullopt;
    return Trim(line.substr(0, equals));
}

// The settings file is a few lines; a file this large is not one.
constexpr std::size_t kMaxIniFileBytes = 16 << 20;

// Reads the whole file into lines without their line ends; false when something exists under the
// name that cannot be read as a file.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
    // A missing file gives true with no lines; any other failure gives false, which later stops
    // UpdateFile.
    const TFileText file = ReadRegularFile(path, kMaxIniFileBytes);
    if (file.Result != TReadResult::Read) return file.Result == TReadResult::Missing;
    lines = SplitIniLines(file.Text);
    return true;
}

}  // namespace

std::vector<std::string> SplitIniLines(const std::string& text) {
    std::vector<std::string> lines;
    // A final line end adds no empty line: "a\r\nb\n" gives {"a", "b"}, and an empty text gives no
    // lines.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

IniFile::IniFile(std::string path) : FPath(std::move(path)) { FReadable = ReadLines(FPath, FLines); }

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    const int sectionLine = FindSection(section);
    const int keyLine = sectionLine < 0 ? -1 : FindKey(sectionLine, key);
    if (keyLine < 0) return defaultValue;
    const std::string& line = FLines[keyLine];
    // Returns everything after the first '=', untouched: "key = v" reads as " v".
    return line.substr(line.find('=') + 1);
}

bool IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    const bool storable = value.find_first_of("\r\n") == std::string::npos;
    // A value containing CR or LF is replaced by an empty one, but the key is still written.
    std::string line = key + "=" + (storable ? value : std::string());
    const int sectionLine = FindSection(section);
    // A missing section is appended at the end of the file, with the key right after it.
    if (sectionLine < 0) {
        AddSection(section);
        FLines.push_back(std::move(line));
        return storable;
    }
    const int keyLine = FindKey(sectionLine, key);
    if (keyLine >= 0)
        FLines[keyLine] = std::move(line);
    else
        FLines.insert(FLines.begin() + SectionEnd(sectionLine), std::move(line));
    return storable;
}

bool IniFile::UpdateFile() {
    if (!FReadable) return false;
    std::string text;
    // Every line, the last included, ends with LF, so a file read with CR LF is written back with
    // LF.
    for (const std::string& line : FLines) text += line + "\n";
    return ReplaceFileWith(FPath, 0600, text);  // it holds a password
}

std::vector<std::string> IniFile::ReadSections() const {
    std::vector<std::string> names;
    for (const std::string& line : FLines) {
        const std::optional<std::string_view> name = SectionName(line);
        if (!name) continue;
        bool known = false;
        // The duplicate test ignores case, and the first spelling seen is kept.
        for (const std::string& seen : names) known = known || EqualsIgnoringCase(seen, *name);
        if (!known) names.emplace_back(*name);
    }
    return names;
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const {
    std::vector<std::string> keys;
    const int sectionLine = FindSection(section);
    if (sectionLine < 0) return keys;
    for (int i = sectionLine + 1; i < static_cast<int>(FLines.size()) && !SectionName(FLines[i]); ++i) {
        const std::optional<std::string_view> name = KeyName(FLines[i]);
        // A key is listed only at its first line in the section, the line FindKey returns, so
        // repeats are skipped.
        if (name && FindKey(sectionLine, std::string(*name)) == i) keys.emplace_back(*name);
    }
    return keys;
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
    const int sectionLine = FindSection(section);
    return sectionLine >= 0 && FindKey(sectionLine, key) >= 0;
}

void IniFile::AddSection(const std::string& section) {
    if (FindSection(section) >= 0) return;
    // Puts a blank line before the new section unless the file is empty or already ends with a
    // blank line.
    if (!FLines.empty() && !Trim(FLines.back()).empty()) FLines.emplace_back();
    FLines.push_back("[" + section + "]");
}

void IniFile::DeleteKey(const std::string& section, const std::string& key) {
    const int sectionLine = FindSection(section);
    const int keyLine = sectionLine < 0 ? -1 : FindKey(sectionLine, key);
    if (keyLine >= 0) FLines.erase(FLines.begin() + keyLine);
}

void IniFile::EraseSection(const std::string& section) {
    // Looks the section up again after each erase because the same section may appear more than
    // once.
    for (int sectionLine = FindSection(section); sectionLine >= 0; sectionLine = FindSection(section)) {
        int end = sectionLine + 1;
        while (end < static_cast<int>(FLines.size()) && !SectionName(FLines[end])) ++end;
        FLines.erase(FLines.begin() + sectionLine, FLines.begin() + end);
    }
}

int IniFile::FindSection(const std::string& section) const {
    for (int i = 0; i < static_cast<int>(FLines.size()); ++i) {
        const std::optional<std::string_view> name = SectionName(FLines[i]);
        if (name && EqualsIgnoringCase(*name, section)) return i;
    }
    return -1;
}

int IniFile::FindKey(int sectionLine, const std::string& key) const {
    for (int i = sectionLine + 1; i < static_cast<int>(FLines.size()) && !SectionName(FLines[i]); ++i) {
        const std::optional<std::string_view> name = KeyName(FLines[i]);
        if (name && EqualsIgnoringCase(*name, key)) return i;
    }
    return -1;
}

// Example: with the section at 3, "a=1" at 4, a blank line at 5 and "[x]" at 6, the result is 5;
// an empty section gives 4.
int IniFile::SectionEnd(int sectionLine) const {
    int end = sectionLine + 1;
    for (int i = sectionLine + 1; i < static_cast<int>(FLines.size()) && !SectionName(FLines[i]); ++i)
        if (!Trim(FLines[i]).empty()) end = i + 1;
    return end;
}

}  // namespace plat
