/*
 * Stores registry keys and values in one ini file per root key, read and written through IniFile.
 * Key paths are normalized and their parts %XX-encoded to form section names. Value names are
 * encoded the same way, and each stored value carries a "sz:" or "dword:" prefix. TRegistry keeps
 * the current key's path and a lazily opened file, marks changes dirty and writes them either at
 * once or on CloseKey, SetRootKey or destruction. TRegIniFile opens one key at construction and
 * treats sections as subkey paths below it.
 */
#include "platform/shell/Registry.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/AsciiCase.h"

namespace plat {
namespace {

// ReadStringAt and ReadIntegerAt strip 3 and 6 characters, the lengths of these prefixes.
constexpr const char* kStringPrefix = "sz:";
constexpr const char* kDwordPrefix = "dword:";

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && EqualsIgnoringCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

// The key path with single "\" between its parts and none at either end.
std::string NormalPath(const std::string& path) {
    std::string result;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) result += (result.empty() ? "" : "\\") + path.substr(start, end - start);
        start = end + 1;
    }
    return result;
}

// Names are written with "%XX" in place of the characters an ini line gives a meaning to, so any
// key or value name reads back as it was given.
bool NeedsEscape(const std::string& name, std::size_t i) {
    const char c = name[i];
    // Spaces and tabs are escaped only at a name's first or last character.
    const bool edge = i == 0 || i + 1 == name.size();
    return c == '%' || c == '=' || c == '[' || c == ']' || c == ';' || c == '#' || c == '\n' || c == '\r' ||
           c == '\0' || (edge && (c == ' ' || c == '\t'));
}

// Each escaped byte becomes "%" and two upper-case hex digits: "a=b" is written "a%3Db" and "%"
// itself "%25".
std::string EncodedName(const std::string& name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string result;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (!NeedsEscape(name, i)) {
            result += name[i];
            continue;
        }
        const auto c = static_cast<unsigned char>(name[i]);
        result += '%';
        result += kHex[c >> 4];
        result += kHex[c & 15];
    }
    return result;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string DecodedName(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it stays literal, so "%4" decodes to itself; both
        // cases of hex digit are accepted.
        const int high = text[i] == '%' && i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
        if (low < 0) {
            result += text[i];
            continue;
        }
        result += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return result;
}

// The section that holds a key's values: the key's path with each part's name encoded.
std::string SectionOf(const std::string& path) {
    std::string section;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        // Each part is encoded on its own, so the backslashes between parts stay as they are.
        section += (section.empty() ? "" : "\\") + EncodedName(path.substr(start, end - start));
        start = end + 1;
    }
    return section;
}

// Sections of the keys below path start with this.
std::string ChildPrefix(const std::string& path) { return path.empty() ? std::string() : SectionOf(path) + "\\"; }

std::string Unescaped(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            result += text[i];
            continue;
        }
        // Any escaped character other than n, r and 0 stands for itself, which turns a doubled
        // backslash back into one.
        const char next = text[++i];
        if (next == 'n') result += '\n';
        else if (next == 'r') result += '\r';
        else if (next == '0') result += '\0';
        else result += next;
    }
    return result;
}

bool ParseDword(const std::string& digits, std::int32_t& value) {
    std::uint32_t parsed = 0;
    const char* end = digits.data() + digits.size();
    // Parsing as unsigned and casting lets "ffffffff" read back as -1; empty text or trailing
    // characters fail.
    const auto [at, error] = std::from_chars(digits.data(), end, parsed, 16);
    if (error != std::errc() || at != end || digits.empty()) return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

bool ParseDecimal(const std::string& digits, std::int32_t& value) {
    const char* end = digits.data() + digits.size();
    std::int32_t parsed = 0;
    // from_chars takes a leading minus but not a plus, and a number outside 32 bits fails.
    const auto [at, error] = std::from_chars(digits.data(), end, parsed);
    if (error != std::errc() || at != end || digits.empty()) return false;
    value = parsed;
    return true;
}

std::string DwordText(std::int32_t value) {
    char digits[16];
    // Eight lower-case hex digits of the bit pattern: -1 becomes "dword:ffffffff".
    std::snprintf(digits, sizeof digits, "%08x", static_cast<std::uint32_t>(value));
    return kDwordPrefix + std::string(digits);
}

const char* RootFileName(HKEY root) {
    switch (root) {
        case HKEY_CLASSES_ROOT: return "HKCR.ini";
        case HKEY_LOCAL_MACHINE: return "HKLM.ini";
        case HKEY_USERS: return "HKU.ini";
        case HKEY_CURRENT_CONFIG: return "HKCC.ini";
        case HKEY_DYN_DATA: return "HKDD.ini";
        // HKEY_CURRENT_USER and any root not listed share HKCU.ini.
        default: return "HKCU.ini";
    }
}

}  // namespace

std::string UserConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An empty XDG_CONFIG_HOME counts as unset; without HOME the result is "/.config/".
    if (config && *config) return std::string(config) + "/";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/";
}

bool GetUserName(std::string& name) {
    const passwd* entry = ::getpwuid(::getuid());
    if (!entry || !entry->pw_name) return false;
    name = entry->pw_name;
    return true;
}

std::string RegistryFileName(HKEY root) { return UserConfigFolder() + "orvelle/registry/" + RootFileName(root); }

TRegistry::TRegistry(unsigned access) : FAccess(access) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY root) {
    // Pending changes go to the old root's file before it is dropped; the next File() opens the
    // new root's file.
    CloseKey();
    FRootKey = root;
    FFile.reset();
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    const std::string path = FullPath(key);
    // A key that has only subkey sections already exists, so no empty section is added for it.
    if (!PathExists(path)) {
        if (!canCreate || !Writable()) return false;
        File().AddSection(SectionOf(path));
        // With lazy writing this only marks the change; otherwise a failed file write refuses the
        // open.
        if (!Changed()) return false;
    }
    FCurrentPath = path;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
    const std::string path = FullPath(key);
    if (!PathExists(path)) return false;
    FCurrentPath = path;
    return true;
}

void TRegistry::CloseKey() {
    // The result of UpdateFile is not reported; afterwards the current key returns to the root,
    // the empty path.
    if (FDirty && FFile) {
        std::error_code ignored;  // a folder that cannot be made shows as the write's failure
        std::filesystem::create_directories(std::filesystem::path(FFile->FileName()).parent_path(), ignored);
        FFile->UpdateFile();
    }
    FDirty = false;
    FCurrentPath.clear();
}

bool TRegistry::KeyExists(const std::string& key) const { return PathExists(FullPath(key)); }

bool TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
    return WriteAt(FCurrentPath, name, DwordText(value));
}

bool TRegistry::DeleteKey(const std::string& key) {
    const std::string path = FullPath(key);
    // An empty path is the root, which cannot be deleted.
    if (!Writable() || path.empty() || !PathExists(path)) return false;
    File().EraseSection(SectionOf(path));
    // Subkey sections are found by prefix ignoring case, so differently cased descendants are
    // erased too.
    for (const std::string& section : File().ReadSections())
        if (StartsWithIgnoringCase(section, ChildPrefix(path))) File().EraseSection(section);
    return Changed();
}

std::string TRegistry::FullPath(const std::string& key) const {
    // With current key Software, the key Orvelle\Main gives Software\Orvelle\Main, and an empty
    // key gives the current key itself.
    if (StartsWith(key, "\\")) return NormalPath(key);
    return NormalPath(FCurrentPath + "\\" + key);
}

bool TRegistry::PathExists(const std::string& path) const {
    // The root always exists, and a key exists when its own section or any section below it does.
    if (path.empty() || File().SectionExists(SectionOf(path))) return true;
    for (const std::string& section : File().ReadSections())
        if (StartsWithIgnoringCase(section, ChildPrefix(path))) return true;
    return false;
}

bool TRegistry::ValueExistsAt(const std::string& path, const std::string& name) const {
    return File().ValueExists(SectionOf(path), EncodedName(name));
}

std::vector<std::string> TRegistry::KeyNamesAt(const std::string& path) const {
    std::vector<std::string> names;
    const std::string prefix = ChildPrefix(path);
    for (const std::string& section : File().ReadSections()) {
        if (section.empty() || !StartsWithIgnoringCase(section, prefix)) continue;
        const std::string rest = section.substr(prefix.size());
        const std::string name = DecodedName(rest.substr(0, rest.find('\\')));
        bool known = false;
        // Several sections below one child yield it once, in the first spelling met: A\B\C and a\b
        // under A give just B.
        for (const std::string& seen : names) known = known || EqualsIgnoringCase(seen, name);
        if (!known && !name.empty()) names.push_back(name);
    }
    return names;
}

std::vector<std::string> TRegistry::ValueNamesAt(const std::string& path) const {
    std::vector<std::string> names = File().ReadSection(SectionOf(path));
    for (std::string& name : names) name = DecodedName(name);
    return names;
}

bool TRegistry::ReadStringAt(const std::string& path, const std::string& name, std::string& value) const {
    // A missing value returns before reading, so value is left alone.
    if (!ValueExistsAt(path, name)) return false;
    const std::string stored = File().ReadString(SectionOf(path), EncodedName(name), "");
    // An integer value lacks the text prefix and fails here rather than reading as text.
    if (!StartsWith(stored, kStringPrefix)) return false;
    value = Unescaped(stored.substr(3));
    return true;
}

bool TRegistry::ReadIntegerAt(const std::string& path, const std::string& name, std::int32_t& value) const {
    if (!ValueExistsAt(path, name)) return false;
    const std::string stored = File().ReadString(SectionOf(path), EncodedName(name), "");
    if (StartsWith(stored, kDwordPrefix)) return ParseDword(stored.substr(6), value);
    return false;
}

bool TRegistry::WriteAt(const std::string& path, const std::string& name, const std::string& stored) {
    if (!Writable()) return false;
    File().WriteString(SectionOf(path), EncodedName(name), stored);
    return Changed();
}

bool TRegistry::DeleteValueAt(const std::string& path, const std::string& name) {
    if (!Writable() || !ValueExistsAt(path, name)) return false;
    File().DeleteKey(SectionOf(path), EncodedName(name));
    return Changed();
}

std::string TRegistry::StringText(const std::string& text) {
    std::string result = kStringPrefix;
    for (const char c : text) {
        // Backslashes are doubled so Unescaped can tell them from the escapes: the text a\b
        // becomes sz:a\\b.
        if (c == '\\') result += "\\\\";
        else if (c == '\n') result += "\\n";
        else if (c == '\r') result += "\\r";
        else if (c == '\0') result += "\\0";
        else result += c;
    }
    return result;
}

bool TRegistry::Changed() {
    FDirty = true;
    // Lazy writing only marks the file dirty and reports success; the write waits for CloseKey.
    if (LazyWrite) return true;
    std::error_code ignored;  // a folder that cannot be made shows as the write's failure
    std::filesystem::create_directories(std::filesystem::path(File().FileName()).parent_path(), ignored);
    // The dirty mark is cleared before writing, and the write's result becomes the caller's.
    FDirty = false;
    return File().UpdateFile();
}

IniFile& TRegistry::File() const {
    // The file for the current root is opened on first use; the pointer is mutable so const reads
    // can open it.
    if (!FFile) FFile = std::make_unique<IniFile>(RegistryFileName(FRootKey));
    return *FFile;
}

TRegIniFile::TRegIniFile(HKEY root, const std::string& fileName, unsigned access) : TRegistry(access) {
    SetRootKey(root);
    // fileName is a key path; only KEY_READ opens without creating, and every other access creates
    // the key if missing.
    FOpen = access == KEY_READ ? OpenKeyReadOnly(fileName) : OpenKey(fileName, true);
}

std::string TRegIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& def) const {
    std::string value = def;
    if (FOpen) ReadStringAt(SectionPath(section), ident, value);
    return value;
}

std::int32_t TRegIniFile::ReadInteger(const std::string& section, const std::string& ident, std::int32_t def) const {
    std::int32_t value = def;
    if (!FOpen) return def;
    // A dword value is tried first; failing that, text such as sz:42 gives 42, while sz:abc gives
    // def.
    if (ReadIntegerAt(SectionPath(section), ident, value)) return value;
    // An integer written as text reads back too.
    std::string text;
    if (ReadStringAt(SectionPath(section), ident, text) && ParseDecimal(text, value)) return value;
    return def;
}

bool TRegIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) const {
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

bool TRegIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
    return FOpen && WriteAt(SectionPath(section), ident, StringText(value));
}

bool TRegIniFile::WriteInteger(const std::string& section, const std::string& ident, std::int32_t value) {
    return FOpen && WriteAt(SectionPath(section), ident, DwordText(value));
}

bool TRegIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
    return WriteInteger(section, ident, value ? 1 : 0);
}

std::vector<std::string> TRegIniFile::ReadSection(const std::string& section) const {
    if (!FOpen) return {};
    return ValueNamesAt(SectionPath(section));
}

bool TRegIniFile::SectionValueExists(const std::string& section, const std::string& ident) const {
    return FOpen && ValueExistsAt(SectionPath(section), ident);
}

void TRegIniFile::DeleteKey(const std::string& section, const std::string& ident) {
    if (FOpen) DeleteValueAt(SectionPath(section), ident);
}

}  // namespace plat
