/*
 * Supplies the program's directory and its name and version texts; each version getter returns its
 * field when set and otherwise reads the named string from the program's version data.
 */
#include "app/AppCommonsBase.h"

#include <cstdint>
#include <cstdio>

#include "platform/ProgramDir.h"
#include "platform/VersionInfo.h"

std::string TMyApplicationBase::GetDirectory() { return plat::ProgramDirectory(); }

std::string TMyApplicationBase::GetHintsDirectory() { return GetDirectory() + "Hints/"; }

// FVersionSuffix is appended straight after the version, with no blank.
std::string TMyApplicationBase::GetShortName() { return FTitle + " " + GetVersion() + FVersionSuffix; }

// The build comes from GetBuild, so FBuild, when set, replaces the one taken from the file
// version.
std::string TMyApplicationBase::GetFullName() {
    return FTitle + " " + GetVersion() + " build " + GetBuild() + FVersionSuffix;
}

std::string TMyApplicationBase::ExtractVersionFromRes(const std::string& key) {
    const plat::VersionResource& resource = plat::ProgramVersionResource();
    // The translation entry holds the language in its low half; the string table is named with
    // the language first, as 8 capital hexadecimal digits ("041504E2").
    const std::uint32_t translation = resource.Translation;
    char table[9];
    // The two 16-bit halves are swapped to put the language first: a translation of 0x04E20415
    // prints as "041504E2".
    std::snprintf(table, sizeof table, "%08X",
                  static_cast<unsigned>((translation << 16) | (translation >> 16)));
    // A missing table or value gives an empty string.
    return plat::VerQueryString(resource, std::string("\\StringFileInfo\\") + table + key).value_or("");
}

std::string TMyApplicationBase::GetVersion() {
    return !FVersion.empty() ? FVersion : ExtractVersionFromRes("\\ProductVersion");
}

std::string TMyApplicationBase::GetFileVersion() {
    return !FFileVersion.empty() ? FFileVersion : ExtractVersionFromRes("\\FileVersion");
}

std::string TMyApplicationBase::GetBuild() {
    if (!FBuild.empty()) return FBuild;
    const std::string fileVersion = GetFileVersion();
    const std::size_t dot = fileVersion.rfind('.');
    return dot == std::string::npos ? fileVersion : fileVersion.substr(dot + 1);
}

std::string TMyApplicationBase::GetCopyright() {
    return !FCopyright.empty() ? FCopyright : ExtractVersionFromRes("\\LegalCopyright");
}

std::string TMyApplicationBase::GetProductName() {
    return !FProductName.empty() ? FProductName : ExtractVersionFromRes("\\ProductName");
}
