#pragma once
// Base of the application object: directories, names and version data of the program.
// Texts are UTF-8 strings.
#include <string>

class TMyApplicationBase {
  public:
    virtual ~TMyApplicationBase() = default;

    // Folder of the running executable, with a trailing "/".
    virtual std::string GetDirectory();
    virtual std::string GetHintsDirectory();
    // Title, a blank and the product version ("Orvelle 1.1").
    virtual std::string GetShortName();
    // Title, version and " build " with the build number.
    virtual std::string GetFullName();
    // One string value of the version data; key is the value's name with a leading backslash
    // ("\ProductVersion"). Empty when the program carries no such value.
    virtual std::string ExtractVersionFromRes(const std::string& key);
    virtual std::string GetVersion();
    virtual std::string GetFileVersion();
    // The file version's text after its last "." (the whole text when it has none).
    virtual std::string GetBuild();
    virtual std::string GetCopyright();
    virtual std::string GetProductName();

    // A field left empty is read from the version data by its Get... operation.
    std::string FTitle;
    std::string FVersion;
    std::string FFileVersion;
    std::string FBuild;
    std::string FVersionSuffix;
    std::string FMyMail;
    std::string FMyWWW;
    std::string FIniFile;
    std::string FDataFile;
    std::string FVersionSign;  // sent by the update check; default of the settings key "LastUpdate"
    std::string FArchiveVersionSign;
    std::string FHelpFile;
    std::string FCopyright;
    std::string FProductName;
};
