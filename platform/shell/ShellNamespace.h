#pragma once
// The namespace behind the shell folder components:
//
//   Pulpit (the root, an empty identifier list; parsing name = the user's desktop folder)
//    +- Katalog domowy   the home folder (file system)
//    +- Komputer         not file system, parsing name "::computer"
//    |    +- System plików   the volume "/"
//    |    +- <label or last part of the mount point>   every other mounted volume
//    +- the folders and files of the desktop folder
//
// A path maps to an identifier list through its longest anchor: the desktop folder gives the
// root's own entries, the home folder [home, ...], a mount point [computer, volume, ...]. Symbolic
// links are kept as names, never resolved, so a path comes back byte for byte.
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/Pidl.h"
#include "platform/shell/ShellTypes.h"

namespace plat {

struct ShellVolume {
    std::string mountPath;  // absolute, no trailing "/" except for "/" itself
    std::string label;      // shown name; empty gives the last part of the mount point
    std::string fsType;
    bool removable = false;
    bool readOnly = false;
};

// The volumes to show: "/" first, then the mounted devices and network file systems of
// /proc/self/mountinfo (pseudo file systems and snap images are left out).
std::vector<ShellVolume> ShellVolumes();
// The volumes listed in a mountinfo text (what ShellVolumes reads), before "/" is put first.
std::vector<ShellVolume> ParseMountInfo(const std::string& text);

// DRIVE_REMOVABLE, DRIVE_CDROM, DRIVE_REMOTE or DRIVE_FIXED.
unsigned ShellVolumeDriveType(const ShellVolume& volume);

// Test seam: a namespace over the test's own folders and volume list. Tests only; it exists only
// in the test build.
void SetShellNamespaceForTests(const std::string& desktopDir, const std::string& homeDir,
                               const std::vector<ShellVolume>& volumes);
void ResetShellNamespaceForTests();

enum class ShellNodeKind { Root, Home, Computer, Volume, Entry };

// What an absolute identifier list stands for.
struct ShellNode {
    ShellNodeKind kind = ShellNodeKind::Root;
    std::string path;    // file-system path; empty for the computer
    ShellItemId item;    // the last item (nothing for the root)
    ShellVolume volume;  // for a volume node only
};

std::string ShellDesktopDir();
std::string ShellHomeDir();

// The node of an absolute list; nothing when the list does not fit the namespace's shape.
std::optional<ShellNode> ResolveShellNode(PCIDL absolute);
// The absolute list of an existing absolute path or of "::computer" (S_OK), else an error.
HRESULT ParseShellPath(const std::string& text, PIDL* result);
// The relative list of a name (or of names joined by "/") inside an existing folder node.
HRESULT ParseShellRelative(const ShellNode& folder, const std::string& names, PIDL* result);
// The item of the entry `name` inside the folder at `folderPath` (stat of the entry).
std::optional<ShellItemId> ShellEntryItem(const std::string& folderPath, const std::string& name);

// Names, as the shell's display-name kinds give them (SHGDN_*).
std::string ShellNodeName(const ShellNode& node, unsigned flags);
// The requested attribute bits (SFGAO_*) of a node; false when the entry is gone.
bool ShellNodeAttributes(const ShellNode& node, std::uint32_t requested, std::uint32_t* result);
bool ShellNodeIsFolder(const ShellNode& node);

}  // namespace plat
