#pragma once
// A namespace of the test's own: a desktop folder, a home folder and a removable volume under a
// temporary folder, installed through the shell layer's test seam and removed afterwards.
//
// desktop/  alpha/ Beta/ gamma/ a2.txt a10.txt zdjęcia_日本.jpg Źdźbło/ "Moje on tam"/
//           .hidden.txt .x (read-only) .ukryty/ photo.JPG link-to-alpha -> alpha
//           loop1 -> loop2, loop2 -> loop1, broken -> nowhere, empty/, onlyhidden/.sub/
//           locked/ (mode 000, with sub/ inside)
// home/     Dokumenty/
// volume/   x/
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/shell/ShellNamespace.h"
#include "support/TempPath.h"

class TempNamespace {
  public:
    explicit TempNamespace(const std::string& name = "shellns") : FRoot(TempPath(name)) {
        namespace fs = std::filesystem;
        RemoveTree();
        for (const char* folder : {"desktop/alpha", "desktop/Beta", "desktop/gamma", "desktop/Źdźbło",
                                   "desktop/Moje on tam", "desktop/.ukryty", "desktop/empty",
                                   "desktop/onlyhidden/.sub", "desktop/locked/sub", "home/Dokumenty", "volume/x"})
            fs::create_directories(FRoot + "/" + folder);
        for (const char* file : {"desktop/a2.txt", "desktop/a10.txt", "desktop/zdjęcia_日本.jpg",
                                 "desktop/.hidden.txt", "desktop/.x", "desktop/photo.JPG"})
            std::ofstream(FRoot + "/" + file) << "x";
        fs::create_directory_symlink("alpha", Desktop("link-to-alpha"));
        fs::create_symlink("loop2", Desktop("loop1"));
        fs::create_symlink("loop1", Desktop("loop2"));
        fs::create_symlink("nowhere", Desktop("broken"));
        ::chmod(Desktop(".x").c_str(), 0444);
        ::chmod(Desktop("locked").c_str(), 0);
        plat::ShellVolume root;
        root.mountPath = "/";
        plat::ShellVolume stick;
        stick.mountPath = Volume();
        stick.label = "Pendrive";
        stick.fsType = "vfat";
        stick.removable = true;
        plat::SetShellNamespaceForTests(Desktop(), Home(), {root, stick});
    }
    ~TempNamespace() {
        plat::ResetShellNamespaceForTests();
        RemoveTree();
    }
    TempNamespace(const TempNamespace&) = delete;
    TempNamespace& operator=(const TempNamespace&) = delete;

    std::string Desktop(const std::string& name = "") const { return Join(FRoot + "/desktop", name); }
    std::string Home(const std::string& name = "") const { return Join(FRoot + "/home", name); }
    std::string Volume(const std::string& name = "") const { return Join(FRoot + "/volume", name); }

  private:
    static std::string Join(const std::string& folder, const std::string& name) {
        return name.empty() ? folder : folder + "/" + name;
    }
    void RemoveTree() const {
        ::chmod(Desktop("locked").c_str(), 0755);
        std::error_code ignored;
        std::filesystem::remove_all(FRoot, ignored);
    }

    std::string FRoot;
};
