/*
 * Builds, walks and checks item identifier lists: items each led by a 16-bit count of their own
 * bytes, ended by a zero count. Lists come from the counting shell allocator and are zero-filled,
 * so their last two bytes form the terminator. The IL* functions step through lists by these
 * counts. DecodeItem and EncodeItem convert one item to and from ShellItemId, and ILIsEqual
 * compares items through CompareItemIdentity. PidlFromBytes checks outside bytes item by item
 * before copying them.
 */
#include "platform/shell/Pidl.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

std::atomic<std::size_t> gLiveBlocks{0};

// Every item starts with these four bytes; folder and file items then hold 16 fixed bytes before
// the name, so a name starts at offset 20.
constexpr std::size_t kHeader = 4;           // cb, kind, hints
constexpr std::size_t kEntryFixed = 16;      // size and time of a folder or file
constexpr std::size_t kMaxItem = 0xFFFF;

const std::uint8_t* Bytes(PCIDL pidl) { return reinterpret_cast<const std::uint8_t*>(pidl); }
std::uint8_t* Bytes(PIDL pidl) { return reinterpret_cast<std::uint8_t*>(pidl); }

// Assembles the value byte by byte, low byte first, so the item may sit at any address.
template <class T>
T ReadLE(const std::uint8_t* at) {
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(at[i]) << (8 * i));
    return value;
}

template <class T>
void WriteLE(std::uint8_t* at, T value) {
    using U = std::make_unsigned_t<T>;
    const U bits = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Zero-fills the block, so the last two bytes of every list built here already form the
// terminator.
PIDL Allocate(std::size_t size) {
    auto* block = static_cast<PIDL>(CoTaskMemAlloc(size));
    if (block) std::memset(block, 0, size);
    return block;
}

// Bytes of the items of pidl, without the terminator.
std::size_t ItemsSize(PCIDL pidl) {
    // Sums the counts until a zero count; items of 10 and 20 bytes give 30, and ILGetSize then
    // reports 32.
    std::size_t size = 0;
    for (const std::uint8_t* at = Bytes(pidl); ReadLE<std::uint16_t>(at) != 0; at += ReadLE<std::uint16_t>(at))
        size += ReadLE<std::uint16_t>(at);
    return size;
}

// The two extra zeroed bytes are the terminator; with size 0 the copy is an empty list.
PIDL CopyItems(const std::uint8_t* items, std::size_t size) {
    PIDL copy = Allocate(size + 2);
    if (copy && size) std::memcpy(copy, items, size);
    return copy;
}

bool IsValidName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool IsValidMountPath(const std::string& path) {
    return !path.empty() && path[0] == '/' && path.find('\0') == std::string::npos;
}

// Folders and files share one class, so a folder and a file of the same name compare equal in
// identity.
int KindClass(ShellItemKind kind) {
    switch (kind) {
        case ShellItemKind::Virtual: return 0;
        case ShellItemKind::Volume: return 1;
        default: return 2;
    }
}

// The text of an item: the bytes from `start` up to the NUL that must be the item's last byte.
std::optional<std::string> ItemText(const std::uint8_t* item, std::size_t cb, std::size_t start) {
    // For a volume "/mnt" the item is 9 bytes: the text starts at 4 and runs 9 - 4 - 1 = 4 bytes.
    if (cb < start + 1 || item[cb - 1] != 0) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(item + start), cb - start - 1);
    return text;
}

}  // namespace

void* CoTaskMemAlloc(std::size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (block) ++gLiveBlocks;
    return block;
}

void CoTaskMemFree(void* block) {
    if (!block) return;
    --gLiveBlocks;
    std::free(block);
}

std::size_t ShellAllocatorLiveBlocks() { return gLiveBlocks.load(); }

std::uint16_t ItemCount(PCIDL item) { return ReadLE<std::uint16_t>(Bytes(item)); }

unsigned ILGetSize(PCIDL pidl) { return pidl ? static_cast<unsigned>(ItemsSize(pidl) + 2) : 0; }

PIDL ILClone(PCIDL pidl) { return pidl ? CopyItems(Bytes(pidl), ItemsSize(pidl)) : nullptr; }

// Copies only the first item's counted bytes; on an empty list the count is 0 and the result is an
// empty list.
PIDL ILCloneFirst(PCIDL pidl) { return pidl ? CopyItems(Bytes(pidl), ItemCount(pidl)) : nullptr; }

PIDL ILCombine(PCIDL first, PCIDL second) {
    if (!first) return ILClone(second);
    if (!second) return ILClone(first);
    const std::size_t a = ItemsSize(first), b = ItemsSize(second);
    PIDL joined = Allocate(a + b + 2);
    if (!joined) return nullptr;
    // The first list's terminator is left out so the second's items follow directly; the zeroed
    // tail ends the result.
    std::memcpy(Bytes(joined), Bytes(first), a);
    std::memcpy(Bytes(joined) + a, Bytes(second), b);
    return joined;
}

PIDL ILGetNext(PCIDL pidl) {
    if (!pidl) return nullptr;
    const std::uint16_t cb = ItemCount(pidl);
    if (cb == 0) return nullptr;
    return reinterpret_cast<PIDL>(const_cast<std::uint8_t*>(Bytes(pidl)) + cb);
}

PIDL ILFindLastID(PCIDL pidl) {
    if (!pidl) return nullptr;
    auto* last = const_cast<std::uint8_t*>(Bytes(pidl));
    // Remembers the start of each item whose count is not zero, so the loop ends pointing at the
    // last real item.
    for (std::uint8_t* at = last; ReadLE<std::uint16_t>(at) != 0; at += ReadLE<std::uint16_t>(at)) last = at;
    return reinterpret_cast<PIDL>(last);
}

bool ILRemoveLastID(PIDL pidl) {
    if (!pidl || ItemCount(pidl) == 0) return false;
    // Overwriting the last item's count with zero turns it into the terminator; the block keeps
    // its size while ILGetSize shrinks.
    WriteLE<std::uint16_t>(Bytes(ILFindLastID(pidl)), 0);
    return true;
}

bool ILIsEqual(PCIDL a, PCIDL b) {
    if (!a || !b) return a == b;
    for (;;) {
        const bool endA = ItemCount(a) == 0, endB = ItemCount(b) == 0;
        if (endA || endB) return endA && endB;
        const auto itemA = DecodeItem(a), itemB = DecodeItem(b);
        if (!itemA || !itemB) return false;
        if (CompareItemIdentity(*itemA, *itemB) != 0) return false;
        a = ILGetNext(a);
        b = ILGetNext(b);
    }
}

void ILFree(PIDL pidl) { CoTaskMemFree(pidl); }

std::optional<ShellItemId> DecodeItem(PCIDL pidl) {
    if (!pidl) return std::nullopt;
    const std::uint8_t* item = Bytes(pidl);
    const std::size_t cb = ReadLE<std::uint16_t>(item);
    if (cb < kHeader) return std::nullopt;
    ShellItemId id;
    id.kind = static_cast<ShellItemKind>(item[2]);
    id.hints = item[3];
    // Hint bits beyond the three known flags make the item malformed.
    if (id.hints & ~(kHintHidden | kHintSymlink | kHintReadOnly)) return std::nullopt;
    switch (id.kind) {
        case ShellItemKind::Virtual:
            if (cb != kHeader + 2) return std::nullopt;
            id.virtualId = ReadLE<std::uint16_t>(item + kHeader);
            if (id.virtualId != kVirtualHome && id.virtualId != kVirtualComputer) return std::nullopt;
            return id;
        case ShellItemKind::Volume: {
            auto path = ItemText(item, cb, kHeader);
            if (!path || !IsValidMountPath(*path)) return std::nullopt;
            id.text = std::move(*path);
            return id;
        }
        case ShellItemKind::Folder:
        case ShellItemKind::File: {
            // The file "a" takes 4 + 16 + 2 = 22 bytes: header, size and time, then the name and
            // its NUL.
            auto name = ItemText(item, cb, kHeader + kEntryFixed);
            if (!name || !IsValidName(*name)) return std::nullopt;
            id.size = ReadLE<std::uint64_t>(item + kHeader);
            // The time is read as unsigned bits and then reinterpreted, the reverse of
            // EncodeItem's write.
            id.modifiedMs = static_cast<std::int64_t>(ReadLE<std::uint64_t>(item + kHeader + 8));
            id.text = std::move(*name);
            return id;
        }
    }
    return std::nullopt;
}

PIDL EncodeItem(const ShellItemId& id) {
    std::size_t cb = kHeader;
    switch (id.kind) {
        case ShellItemKind::Virtual: cb += 2; break;
        case ShellItemKind::Volume:
            if (!IsValidMountPath(id.text)) return nullptr;
            cb += id.text.size() + 1;
            break;
        case ShellItemKind::Folder:
        case ShellItemKind::File:
            if (!IsValidName(id.text)) return nullptr;
            cb += kEntryFixed + id.text.size() + 1;
            break;
        default: return nullptr;
    }
    if (cb > kMaxItem) return nullptr;
    // The zeroed block already holds the text's NUL and the list terminator, so only the text
    // bytes are copied.
    PIDL pidl = Allocate(cb + 2);
    if (!pidl) return nullptr;
    std::uint8_t* item = Bytes(pidl);
    WriteLE<std::uint16_t>(item, static_cast<std::uint16_t>(cb));
    item[2] = static_cast<std::uint8_t>(id.kind);
    item[3] = id.hints;
    if (id.kind == ShellItemKind::Virtual) {
        WriteLE<std::uint16_t>(item + kHeader, id.virtualId);
    } else if (id.kind == ShellItemKind::Volume) {
        std::memcpy(item + kHeader, id.text.data(), id.text.size());
    } else {
        WriteLE<std::uint64_t>(item + kHeader, id.size);
        WriteLE<std::int64_t>(item + kHeader + 8, id.modifiedMs);
        std::memcpy(item + kHeader + kEntryFixed, id.text.data(), id.text.size());
    }
    return pidl;
}

int CompareItemIdentity(const ShellItemId& a, const ShellItemId& b) {
    const int classA = KindClass(a.kind), classB = KindClass(b.kind);
    if (classA != classB) return classA < classB ? -1 : 1;
    if (a.kind == ShellItemKind::Virtual) return a.virtualId == b.virtualId ? 0 : (a.virtualId < b.virtualId ? -1 : 1);
    // Path and name bytes compare exactly, with letter case significant, and the sign is folded to
    // -1, 0 or 1.
    const int bytes = a.text.compare(b.text);
    return bytes == 0 ? 0 : (bytes < 0 ? -1 : 1);
}

PIDL PidlFromBytes(const std::uint8_t* data, std::size_t size) {
    if (!data) return nullptr;
    std::size_t at = 0;
    for (;;) {
        // at never passes size, since each accepted count leaves room for a terminator, so this
        // subtraction cannot wrap.
        if (size - at < 2) return nullptr;
        const std::size_t cb = ReadLE<std::uint16_t>(data + at);
        if (cb == 0) break;
        if (cb > size - at - 2) return nullptr;  // the item and a terminator must both fit
        // Decode a private copy of the one item, so that nothing reads past it.
        PIDL one = CopyItems(data + at, cb);
        const bool valid = one && DecodeItem(one).has_value();
        ILFree(one);
        if (!valid) return nullptr;
        at += cb;
    }
    // Only the bytes up to the terminator are copied; anything after it in data is ignored.
    return CopyItems(data, at);
}

}  // namespace plat
