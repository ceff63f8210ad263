#pragma once
// Item identifier lists (PIDLs) for the shell components: the shell-wide desktop folder and
// desktop list, the primitives, and TKitShellPIDLS, a list of owned identifier lists.
// Every list a component keeps is a UniquePidl, which frees it through PidlFree; a list handed to
// a call stays the caller's (PCIDL) and is copied when kept.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell/ShellDetails.h"
#include "platform/shell/ShellFolder.h"

class PxFile;
using plat::PCIDL;
using plat::PIDL;

void PidlFree(PIDL pidl);
struct TPidlFreer {
    void operator()(plat::ITEMIDLIST* pidl) const { PidlFree(pidl); }
};
using UniquePidl = std::unique_ptr<plat::ITEMIDLIST, TPidlFreer>;
using ShellFolderPtr = std::shared_ptr<plat::IShellFolder>;
using ShellDetailsPtr = std::shared_ptr<plat::IShellDetails>;

ShellFolderPtr DesktopFolder();
// The desktop's own (empty) list, read once and kept for the whole run.
PCIDL DesktopPidl();

// Bytes of the whole list with its terminator; 0 for null.
unsigned PidlSize(PCIDL pidl);
// The next item; null for null.
PIDL PidlNext(PCIDL pidl);
// The last item with a non-zero count; null for a null or empty list.
PIDL PidlLastItem(PCIDL pidl);
// Every item but the last; an empty list for a null, empty or one-item list.
UniquePidl PidlCloneParent(PCIDL pidl);
// size zero-filled bytes; null for size 0 or less or when memory runs out.
UniquePidl PidlAlloc(int size);
// Frees entries 0 to lastIndex and sets each to null.
void FreePidlArray(std::vector<UniquePidl>& array, int lastIndex);
// Both null: true; one null: false; else the same entry.
bool PidlIsEqual(PCIDL a, PCIDL b);
// Writes the whole list with its terminator to the stream; true when every byte was written,
// false without writing anything for a null list.
bool WritePidlToStream(PCIDL pidl, PxFile& stream);
// The file-system path; empty when there is none.
std::string PidlToPath(PCIDL pidl);
std::string PidlToParsingName(PCIDL absolute);
// Parses path in folder (the desktop when null); false with pidl null when it does not parse.
bool TryPathToPidl(const std::string& path, UniquePidl& pidl, plat::IShellFolder* folder);
UniquePidl PathToPidl(const std::string& path, plat::IShellFolder* folder);
// The folder of an absolute list; the desktop for null or when the list is not a folder.
ShellFolderPtr PidlToFolder(PCIDL absolute);
// The detail columns that describe pidl, an item of folder; null for a null folder.
ShellDetailsPtr GetItemShellDetails(plat::IShellFolder* folder, PCIDL pidl);
std::uintptr_t PidlFileInfo(PCIDL pidl, unsigned flags, plat::SHFILEINFO& info, std::uint32_t fileAttributes);
inline bool HasAllBits(std::uint32_t mask, std::uint32_t value) { return (mask & value) == mask; }

// A list of identifier lists, each a copy it owns.
class TKitShellPIDLS {
  public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // Growing adds null entries; shrinking frees the entries from the last down to Value.
    void SetCount(int Value);
    void Add(PCIDL aItem);
    // The entry at index; null outside the list.
    PCIDL Items(int index) const;
    // Replaces the entry at index with a copy of pidl, freeing the one it held; nothing outside
    // the list.
    void SetItem(int index, PCIDL pidl);

  private:
    std::vector<UniquePidl> FItems;
};
