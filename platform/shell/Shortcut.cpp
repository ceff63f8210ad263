/*
 * Keeps the fields of a shell shortcut in memory and moves them to and from a freedesktop Link
 * file through IniFile. Save escapes every value and turns a local target into a file URL. Load
 * trims, unescapes and parses those values back and maps a file URL to its path. Load also reads a
 * symbolic link as a shortcut whose only field is its target. The getters and setters only copy
 * the fields and never touch the disk; only Load, Save and Resolve do.
 */
#include "platform/shell/Shortcut.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QUrl>
#include <charconv>
#include <filesystem>

#include "platform/IniFile.h"
#include "platform/shell/ShellFolder.h"

namespace plat {
namespace {

// Every key this file reads or writes lives in this one group.
const std::string kGroup = "Desktop Entry";

// The backslash is doubled first, so text that already looks like an escape reads back unchanged.
// For example, a tab in "a<tab>b" becomes "a\tb", and a real "\t" becomes "\\t".
std::string Escaped(const std::string& text) {
    std::string result;
    for (const char c : text) {
        if (c == '\\') result += "\\\\";
        else if (c == '\n') result += "\\n";
        else if (c == '\r') result += "\\r";
        else if (c == '\t') result += "\\t";
        else result += c;
    }
    // A leading space becomes "\s" because Value drops blanks after "=". Without this, " x" would
    // read back as "x". Only the first character needs it.
    if (!result.empty() && result[0] == ' ') result.replace(0, 1, "\\s");
    return result;
}

// Unknown escapes such as "\x" are kept as both characters, and a lone backslash at the end is
// kept as it is. For example, "\sA\n" gives " A" followed by a newline.
std::string Unescaped(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            result += text[i];
            continue;
        }
        const char next = text[++i];
        if (next == 's') result += ' ';
        else if (next == 'n') result += '\n';
        else if (next == 'r') result += '\r';
        else if (next == 't') result += '\t';
        else if (next == '\\') result += '\\';
        else result += std::string("\\") + next;
    }
    return result;
}

// A value as the format has it: blanks after "=" do not count.
std::string Value(const IniFile& file, const char* key) {
    const std::string raw = file.ReadString(kGroup, key, "");
    // For an all-blank value, find_first_not_of gives npos, and min clamps it to the size so
    // substr yields an empty string instead of throwing. Trimming happens before unescaping, so an
    // escaped leading space survives.
    return Unescaped(raw.substr(std::min(raw.find_first_not_of(" \t"), raw.size())));
}

// Only a value that parses completely counts. For example, "12abc", an empty value or an
// out-of-range number gives the fallback, while "-3" parses as -3.
int Number(const IniFile& file, const char* key, int fallback) {
    const std::string text = Value(file, key);
    int value = fallback;
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && at == text.data() + text.size() && !text.empty() ? value : fallback;
}

// The path of a well-formed file URL ("file:///" and an absolute path, valid in the strict sense);
// anything else is a target kept as written ("file:file:///tmp" is not "/tmp").
std::string TargetOfUrl(const std::string& url) {
    if (url.rfind("file:///", 0) != 0) return url;
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    const std::string path =
        parsed.isValid() && parsed.isLocalFile() ? parsed.toLocalFile().toStdString() : "";
    return path.size() > 0 && path[0] == '/' ? path : url;
}

// A local path as a file URL; anything that would not come back unchanged (a web address, bytes
// that are not UTF-8) is written as it stands, which reads back as itself.
std::string UrlOfTarget(const std::string& path) {
    // An empty or relative target is written as it stands.
    if (path.empty() || path[0] != '/') return path;
    const std::string url = QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString();
    return TargetOfUrl(url) == path ? url : path;
}

}  // namespace

// S_FALSE signals that no target is set; the flags are ignored.
HRESULT ShellLink::GetPath(std::string& path, unsigned) const {
    path = FPath;
    return FPath.empty() ? S_FALSE : S_OK;
}

HRESULT ShellLink::GetIconLocation(std::string& location, int& index) const {
    location = FIconLocation;
    index = FIconIndex;
    return S_OK;
}

HRESULT ShellLink::GetDescription(std::string& description) const {
    description = FDescription;
    return S_OK;
}

HRESULT ShellLink::GetArguments(std::string& arguments) const {
    arguments = FArguments;
    return S_OK;
}

HRESULT ShellLink::GetHotkey(std::uint16_t& hotKey) const {
    hotKey = FHotKey;
    return S_OK;
}

HRESULT ShellLink::GetWorkingDirectory(std::string& directory) const {
    directory = FWorkingDirectory;
    return S_OK;
}

HRESULT ShellLink::GetShowCmd(int& showCmd) const {
    showCmd = FShowCmd;
    return S_OK;
}

HRESULT ShellLink::SetPath(const std::string& path) {
    FPath = path;
    return S_OK;
}

HRESULT ShellLink::SetIDList(PCIDL pidl) {
    std::string path;
    // A null list, or one with no file-system path, fails and leaves FPath unchanged.
    if (!pidl || !SHGetPathFromIDList(pidl, &path)) return E_INVALIDARG;
    FPath = path;
    return S_OK;
}

HRESULT ShellLink::SetArguments(const std::string& arguments) {
    FArguments = arguments;
    return S_OK;
}

HRESULT ShellLink::SetDescription(const std::string& description) {
    FDescription = description;
    return S_OK;
}

HRESULT ShellLink::SetWorkingDirectory(const std::string& directory) {
    FWorkingDirectory = directory;
    return S_OK;
}

HRESULT ShellLink::SetHotkey(std::uint16_t hotKey) {
    FHotKey = hotKey;
    return S_OK;
}

HRESULT ShellLink::SetIconLocation(const std::string& location, int index) {
    FIconLocation = location;
    FIconIndex = index;
    return S_OK;
}

HRESULT ShellLink::SetShowCmd(int showCmd) {
    FShowCmd = showCmd;
    return S_OK;
}

HRESULT ShellLink::Load(const std::string& fileName, unsigned) {
    struct stat status {};
    // lstat examines the link itself rather than its target, so a dangling symbolic link still
    // loads.
    if (::lstat(fileName.c_str(), &status) != 0) return E_FILE_NOT_FOUND;
    if (S_ISLNK(status.st_mode)) {
        std::error_code error;
        // If reading the link fails, the method returns before anything is reset, so the fields
        // stay as they were.
        const std::filesystem::path target = std::filesystem::read_symlink(fileName, error);
        if (error) return E_FAIL;
        *this = ShellLink();
        // A relative target is resolved lexically against the link's folder, without touching the
        // disk. For example, link /a/b/l pointing to ../c gives /a/c.
        FPath = (std::filesystem::path(fileName).parent_path() / target).lexically_normal().string();
        if (target.is_absolute()) FPath = target.string();
        FIsLink = true;
        FFileName = fileName;
        return S_OK;
    }
    const IniFile file(fileName);
    // Both checks come before any field is assigned, so a file that is not a Link file leaves the
    // object unchanged.
    if (Value(file, "Type") != "Link" || !file.ValueExists(kGroup, "URL")) return E_FAIL;
    FPath = TargetOfUrl(Value(file, "URL"));
    FDescription = Value(file, "Comment");
    FIconLocation = Value(file, "Icon");
    FWorkingDirectory = Value(file, "Path");
    FArguments = Value(file, "X-Kit-Arguments");
    FIconIndex = Number(file, "X-Kit-IconIndex", 0);
    FHotKey = static_cast<std::uint16_t>(Number(file, "X-Kit-HotKey", 0));
    // A missing or malformed show command falls back to SW_SHOWNORMAL, not 0.
    FShowCmd = Number(file, "X-Kit-ShowCmd", SW_SHOWNORMAL);
    FIsLink = false;
    FFileName = fileName;
    return S_OK;
}

HRESULT ShellLink::Save(const std::string& fileName, bool remember) {
    IniFile file(fileName);
    // Clearing the lines drops every key and group the file held before, so no stale key survives
    // a save.
    file.SetLines({});
    const auto put = [&](const char* key, const std::string& value) { file.WriteString(kGroup, key, Escaped(value)); };
    put("Type", "Link");
    // The displayed name is the file name without its extension; for example,
    // "/home/u/Doc.desktop" gives "Doc".
    put("Name", std::filesystem::path(fileName).stem().string());
    put("URL", UrlOfTarget(FPath));
    put("Comment", FDescription);
    put("Icon", FIconLocation);
    put("Path", FWorkingDirectory);
    put("X-Kit-Arguments", FArguments);
    put("X-Kit-IconIndex", std::to_string(FIconIndex));
    put("X-Kit-HotKey", std::to_string(FHotKey));
    put("X-Kit-ShowCmd", std::to_string(FShowCmd));
    // If writing fails, FFileName is left unchanged even when remember is set.
    if (!file.UpdateFile()) return E_ACCESSDENIED;
    if (remember) FFileName = fileName;
    return S_OK;
}

HRESULT ShellLink::Resolve(unsigned) const {
    struct stat status {};
    // stat follows symbolic links, so a target that is itself a dangling link counts as missing.
    // An empty path fails without calling stat.
    return !FPath.empty() && ::stat(FPath.c_str(), &status) == 0 ? S_OK : E_FILE_NOT_FOUND;
}

}  // namespace plat
