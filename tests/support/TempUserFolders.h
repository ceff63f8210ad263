#pragma once
// The user's config and runtime folders moved to temporary folders of the test's own for as long
// as the object lives, so settings, the registry stand-in and instance locks never touch the
// real ones (nor another test process's).
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/TempPath.h"

class TempUserFolders {
  public:
    explicit TempUserFolders(const std::string& name = "user") : FRoot(TempPath(name)) {
        std::filesystem::remove_all(FRoot);
        std::filesystem::create_directories(Config());
        std::filesystem::create_directories(Runtime());
        Keep("XDG_CONFIG_HOME", FOldConfig);
        Keep("XDG_RUNTIME_DIR", FOldRuntime);
        ::setenv("XDG_CONFIG_HOME", Config().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
    }
    ~TempUserFolders() {
        Restore("XDG_CONFIG_HOME", FOldConfig);
        Restore("XDG_RUNTIME_DIR", FOldRuntime);
        std::filesystem::remove_all(FRoot);
    }
    std::string Config() const { return FRoot + "/config"; }
    std::string Runtime() const { return FRoot + "/runtime"; }

  private:
    static void Keep(const char* name, std::optional<std::string>& value) {
        if (const char* old = std::getenv(name)) value = old;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::string FRoot;
    std::optional<std::string> FOldConfig;
    std::optional<std::string> FOldRuntime;
};
