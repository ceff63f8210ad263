/*
 * Reads and writes the settings record's four string keys through the platform's ini-file class.
 * Both functions turn any std::exception into a false result instead of letting it reach the
 * caller.
 */
#include "app/MySettings.h"

#include <exception>

#include "platform/IniFile.h"

std::unique_ptr<MySettings> AppSettings;

namespace {

const char* const kSection = "GENERAL";

}  // namespace

// Settings are a convenience: a failure to read or write them is reported by the result only.
bool LoadSettings(MySettings& settings, const std::string& iniFile) {
    try {
        const plat::IniFile ini(iniFile);
        settings.InitialPhotoDir = ini.ReadString(kSection, "InitialPhotoDir", "");
        settings.Login = ini.ReadString(kSection, "Login", "");
        settings.Password = ini.ReadString(kSection, "Password", "");
        // The current LastUpdate is the default, so a file without this key leaves the value set
        // before the call unchanged.
        settings.LastUpdate = ini.ReadString(kSection, "LastUpdate", settings.LastUpdate);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool SaveSettings(const MySettings& settings, const std::string& iniFile) {
    try {
        plat::IniFile ini(iniFile);
        ini.WriteString(kSection, "InitialPhotoDir", settings.InitialPhotoDir);
        ini.WriteString(kSection, "Login", settings.Login);
        ini.WriteString(kSection, "Password", settings.Password);
        ini.WriteString(kSection, "LastUpdate", settings.LastUpdate);
        // The function's result is UpdateFile's, so a write that fails at that step is also
        // reported as false.
        return ini.UpdateFile();
    } catch (const std::exception&) {
        return false;
    }
}
