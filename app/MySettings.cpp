#include "app/MySettings.h"

#include "platform/IniFile.h"

std::unique_ptr<MySettings> AppSettings;

namespace {

const char* const kSection = "GENERAL";

}  // namespace

bool LoadSettings(MySettings& settings, const std::string& iniFile) {
    const plat::IniFile ini(iniFile);
    settings.InitialPhotoDir = ini.ReadString(kSection, "InitialPhotoDir", "");
    settings.Login = ini.ReadString(kSection, "Login", "");
    settings.Password = ini.ReadString(kSection, "Password", "");
    settings.LastUpdate = ini.ReadString(kSection, "LastUpdate", settings.LastUpdate);
    return true;
}

bool SaveSettings(const MySettings& settings, const std::string& iniFile) {
    plat::IniFile ini(iniFile);
    ini.WriteString(kSection, "InitialPhotoDir", settings.InitialPhotoDir);
    ini.WriteString(kSection, "Login", settings.Login);
    ini.WriteString(kSection, "Password", settings.Password);
    ini.WriteString(kSection, "LastUpdate", settings.LastUpdate);
    return ini.UpdateFile();
}
