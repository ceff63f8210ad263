#pragma once
// The user's settings, kept in section "GENERAL" of the settings file "zorv.ini".
#include <memory>
#include <string>

class MySettings {
  public:
    std::string InitialPhotoDir;  // folder the main window opens when first shown
    std::string Login;            // account of the lab's service
    std::string Password;         // stored as typed
    std::string LastUpdate;       // read and written back; drives nothing
};

// The one settings record, created by the start-up hook and kept until the process ends.
extern std::unique_ptr<MySettings> AppSettings;

// Reads the four keys; a key missing from the file (or a missing or unreadable file) gives ""
// while LastUpdate keeps its current value. Returns false only when memory ran out.
bool LoadSettings(MySettings& settings, const std::string& iniFile);
// Writes the four keys; returns false when the file could not be written. A folder name holding a
// line break is stored empty, so the folder is not reopened rather than corrupting the file.
bool SaveSettings(const MySettings& settings, const std::string& iniFile);
