#pragma once
// Shortcuts, as the shell's shortcut object (IShellLinkW with its IPersistFile) offers them. On
// Linux a shortcut is a freedesktop ".desktop" file of Type=Link:
//     [Desktop Entry]
//     Type=Link
//     Name=<the file's name without extension>
//     URL=file:///target/path          (a target that is not a local path is kept as written)
//     Comment=<description>   Icon=<icon location>   Path=<working directory>
//     X-Kit-Arguments=...  X-Kit-IconIndex=0  X-Kit-HotKey=0  X-Kit-ShowCmd=1
// so every field round-trips; texts use the format's escapes (\s \n \t \r \\). A symbolic link is
// read as a shortcut too: its target is the path and every other field is empty.
#include <cstdint>
#include <string>

#include "platform/shell/ShellTypes.h"

namespace plat {

constexpr unsigned SLGP_RAWPATH = 4;

class ShellLink {
  public:
    HRESULT GetPath(std::string& path, unsigned flags) const;
    HRESULT GetIconLocation(std::string& location, int& index) const;
    HRESULT GetDescription(std::string& description) const;
    HRESULT GetArguments(std::string& arguments) const;
    HRESULT GetHotkey(std::uint16_t& hotKey) const;
    HRESULT GetWorkingDirectory(std::string& directory) const;
    HRESULT GetShowCmd(int& showCmd) const;

    HRESULT SetPath(const std::string& path);
    // The target given as an item identifier list: its file-system path; E_INVALIDARG without one.
    HRESULT SetIDList(PCIDL pidl);
    HRESULT SetArguments(const std::string& arguments);
    HRESULT SetDescription(const std::string& description);
    HRESULT SetWorkingDirectory(const std::string& directory);
    HRESULT SetHotkey(std::uint16_t hotKey);
    HRESULT SetIconLocation(const std::string& location, int index);
    HRESULT SetShowCmd(int showCmd);

    // Reads a shortcut file (or a symbolic link); a file that is not a shortcut fails and leaves
    // the fields as they were.
    HRESULT Load(const std::string& fileName, unsigned mode);
    // Writes the shortcut file, replacing whatever was under the name.
    HRESULT Save(const std::string& fileName, bool remember);
    // Fails when the target does not exist.
    HRESULT Resolve(unsigned flags) const;
    // The last load read a symbolic link.
    bool IsLink() const { return FIsLink; }

  private:
    std::string FPath;
    std::string FArguments;
    std::string FDescription;
    std::string FWorkingDirectory;
    std::string FIconLocation;
    int FIconIndex = 0;
    std::uint16_t FHotKey = 0;
    int FShowCmd = SW_SHOWNORMAL;
    bool FIsLink = false;
    std::string FFileName;
};

}  // namespace plat
