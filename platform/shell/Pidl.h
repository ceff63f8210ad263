#pragma once
// Item identifier lists: the shell allocator, the IL* functions the components call, and the
// binary form of one item.
//
// One item, little-endian, `cb` counting itself:
//   off 0  u16 cb
//   off 2  u8  kind: 1 virtual folder, 2 volume, 3 folder, 4 file
//   off 3  u8  hints: 1 hidden (leading "."), 2 symbolic link, 4 read-only
//   off 4  virtual: u16 id (1 the home folder, 2 the computer)
//          volume:  the mount path in UTF-8, then NUL
//          folder and file: u64 size, i64 modification time (ms since 1970, UTC), name in UTF-8, NUL
// Identity (ILIsEqual, the comparison's ties) uses the kind's class (virtual, volume, entry) and the
// id, path or name bytes only: size, time and hints are hints, because identifiers of the same
// entry are made afresh at different times, and a deleted entry cannot be looked at any more.
//
// Identifier bytes that come from outside the process (drag-and-drop, the clipboard) are read
// only through PidlFromBytes, which checks every count and every item before anything uses them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/shell/ShellTypes.h"

namespace plat {

// The shell allocator (malloc behind it). CoTaskMemFree ignores null.
void* CoTaskMemAlloc(std::size_t size);
void CoTaskMemFree(void* block);
// Blocks handed out by CoTaskMemAlloc and not yet freed, for tests that prove nothing leaks.
std::size_t ShellAllocatorLiveBlocks();

PIDL ILClone(PCIDL pidl);
PIDL ILCloneFirst(PCIDL pidl);
PIDL ILCombine(PCIDL first, PCIDL second);
// The last item (an empty list or null gives the list itself / null).
PIDL ILFindLastID(PCIDL pidl);
// Ends the list before its last item; false when there was none.
bool ILRemoveLastID(PIDL pidl);
unsigned ILGetSize(PCIDL pidl);
// The next item, or null at the end of the list.
PIDL ILGetNext(PCIDL pidl);
bool ILIsEqual(PCIDL a, PCIDL b);
void ILFree(PIDL pidl);

// The 16-bit count at the start of an item, read without assuming alignment.
std::uint16_t ItemCount(PCIDL item);

enum class ShellItemKind : std::uint8_t { Virtual = 1, Volume = 2, Folder = 3, File = 4 };
constexpr std::uint8_t kHintHidden = 1;
constexpr std::uint8_t kHintSymlink = 2;
constexpr std::uint8_t kHintReadOnly = 4;
constexpr std::uint16_t kVirtualHome = 1;
constexpr std::uint16_t kVirtualComputer = 2;

struct ShellItemId {
    ShellItemKind kind = ShellItemKind::File;
    std::uint8_t hints = 0;
    std::uint16_t virtualId = 0;  // Virtual
    std::string text;             // Volume: mount path; Folder and File: name
    std::uint64_t size = 0;
    std::int64_t modifiedMs = 0;

    bool IsEntry() const { return kind == ShellItemKind::Folder || kind == ShellItemKind::File; }
};

// The item at the start of pidl, when it is well formed.
std::optional<ShellItemId> DecodeItem(PCIDL item);
// A one-item list, or null when the item cannot be written (a name with "/" or NUL, "." or "..",
// a relative mount path, or more than an item can hold).
PIDL EncodeItem(const ShellItemId& item);
// Identity order of two items of the same level: the kind's class, then the id, path or name bytes.
int CompareItemIdentity(const ShellItemId& a, const ShellItemId& b);

// A copy of the identifier list held in size bytes, or null when the bytes are not one (a count
// running past the end, an item that does not decode, no terminator).
PIDL PidlFromBytes(const std::uint8_t* data, std::size_t size);

}  // namespace plat
