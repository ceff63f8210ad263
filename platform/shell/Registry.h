#pragma once
// The registry as the component library's settings store sees it. Linux has none, so each root key
// is one ini file under the user's config folder ($XDG_CONFIG_HOME, else ~/.config), in
// "orvelle/registry/": HKCU.ini, HKLM.ini and so on. A key is a "[Software\Orvelle\Main]"
// section named by its full path ("\" between the parts, letter case ignored as on Windows); a
// value is a line under it, typed by a prefix: "sz:" for text, "dword:%08x" for a 32-bit number.
// Text values keep any byte: "\", line breaks and NUL are written as "\\", "\n", "\r" and "\0";
// key and value names keep any character: those an ini line gives a meaning to are written "%XX".
// A remote computer cannot be reached; every key is on this one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/IniFile.h"

namespace plat {

using HKEY = std::uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

constexpr unsigned KEY_READ = 0x20019;
constexpr unsigned KEY_ALL_ACCESS = 0xF003F;

// The user's config folder with a trailing "/": $XDG_CONFIG_HOME, else $HOME/.config.
std::string UserConfigFolder();
// The logged-on user's login name; false when the system does not know it.
bool GetUserName(std::string& name);
// The file that holds a root key's values.
std::string RegistryFileName(HKEY root);

// A registry opened on one root key, with one current key at a time. With lazy writing the
// root's file is written when the key is closed (or the object goes), else after every change;
// an object opened with KEY_READ never writes.
class TRegistry {
  public:
    explicit TRegistry(unsigned access = KEY_ALL_ACCESS);
    virtual ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const { return FRootKey; }
    void SetRootKey(HKEY root);
    bool LazyWrite = true;

    // Opens a key below the current one (a path starting with "\" starts at the root); without
    // canCreate a missing key fails.
    bool OpenKey(const std::string& key, bool canCreate);
    bool OpenKeyReadOnly(const std::string& key);
    // Writes pending changes; the current key becomes the root.
    void CloseKey();
    const std::string& CurrentPath() const { return FCurrentPath; }

    bool KeyExists(const std::string& key) const;
    bool ValueExists(const std::string& name) const { return ValueExistsAt(FCurrentPath, name); }
    std::vector<std::string> GetKeyNames() const { return KeyNamesAt(FCurrentPath); }
    std::vector<std::string> GetValueNames() const { return ValueNamesAt(FCurrentPath); }

    // Reads of a missing value or one of the other type give false and leave value alone.
    bool ReadString(const std::string& name, std::string& value) const {
        return ReadStringAt(FCurrentPath, name, value);
    }
    bool ReadInteger(const std::string& name, std::int32_t& value) const {
        return ReadIntegerAt(FCurrentPath, name, value);
    }
    // Writes fail (false) on a registry opened for reading.
    bool WriteString(const std::string& name, const std::string& value) {
        return WriteAt(FCurrentPath, name, StringText(value));
    }
    bool WriteInteger(const std::string& name, std::int32_t value);
    bool DeleteValue(const std::string& name) { return DeleteValueAt(FCurrentPath, name); }
    // Deletes the key below the current one with all its subkeys.
    bool DeleteKey(const std::string& key);

  protected:
    // The same operations on the key with the given full path.
    std::string FullPath(const std::string& key) const;
    bool PathExists(const std::string& path) const;
    bool ValueExistsAt(const std::string& path, const std::string& name) const;
    std::vector<std::string> KeyNamesAt(const std::string& path) const;
    std::vector<std::string> ValueNamesAt(const std::string& path) const;
    bool ReadStringAt(const std::string& path, const std::string& name, std::string& value) const;
    bool ReadIntegerAt(const std::string& path, const std::string& name, std::int32_t& value) const;
    bool WriteAt(const std::string& path, const std::string& name, const std::string& stored);
    bool DeleteValueAt(const std::string& path, const std::string& name);
    // The stored form of a text value.
    static std::string StringText(const std::string& text);

  private:
    bool Writable() const { return FAccess != KEY_READ; }
    bool Changed();
    IniFile& File() const;

    unsigned FAccess;
    HKEY FRootKey = HKEY_CURRENT_USER;
    std::string FCurrentPath;
    bool FDirty = false;
    mutable std::unique_ptr<IniFile> FFile;
};

// The registry seen as an ini file: a section is a subkey of the opened key (an empty section is
// the key itself), a value name an ident.
class TRegIniFile : public TRegistry {
  public:
    TRegIniFile(HKEY root, const std::string& fileName, unsigned access);

    std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) const;
    std::int32_t ReadInteger(const std::string& section, const std::string& ident, std::int32_t def) const;
    bool ReadBool(const std::string& section, const std::string& ident, bool def) const;
    bool WriteString(const std::string& section, const std::string& ident, const std::string& value);
    bool WriteInteger(const std::string& section, const std::string& ident, std::int32_t value);
    bool WriteBool(const std::string& section, const std::string& ident, bool value);
    std::vector<std::string> ReadSection(const std::string& section) const;
    std::vector<std::string> ReadSections() const { return FOpen ? GetKeyNames() : std::vector<std::string>(); }
    // False when the key could not be opened: reads then give their defaults, writes fail.
    bool IsOpen() const { return FOpen; }
    bool SectionValueExists(const std::string& section, const std::string& ident) const;
    void EraseSection(const std::string& section) {
        if (FOpen) DeleteKey(section);
    }
    void DeleteKey(const std::string& section, const std::string& ident);
    using TRegistry::DeleteKey;

  private:
    std::string SectionPath(const std::string& section) const { return FullPath(section); }
    bool FOpen = false;
};

}  // namespace plat
