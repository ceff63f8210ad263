// Byte streams: the C file stream and the growable memory buffer.
#include "image/PxFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/ReadFile.h"

namespace {

// Memory stream sizes and positions are int32_t, so no size or position may pass this limit.
constexpr int64_t kMaxMemFileSize = std::numeric_limits<int32_t>::max();
// Capacity grows in whole steps of this many bytes, so most writes need no reallocation.
constexpr int64_t kGrowStep = 65536;

// size x count in bytes, or -1 when it is not representable.
int64_t ByteCount(size_t size, size_t count) {
    size_t bytes = 0;
    // Also rejects products above INT64_MAX, so the int64_t result cannot turn negative. A zero
    // size or count gives 0, which Read and Write treat as nothing to do.
    if (__builtin_mul_overflow(size, count, &bytes) || bytes > static_cast<size_t>(INT64_MAX)) return -1;
    return static_cast<int64_t>(bytes);
}

}  // namespace

// The default goes through Write as one item of one byte.
bool PxFile::PutC(uint8_t c) { return Write(&c, 1, 1) == 1; }

// ---- PxIOFile ----

size_t PxIOFile::Read(void* buffer, size_t size, size_t count) {
    return Stream ? std::fread(buffer, size, count, Stream) : 0;
}

size_t PxIOFile::Write(const void* buffer, size_t size, size_t count) {
    return Stream ? std::fwrite(buffer, size, count, Stream) : 0;
}

bool PxIOFile::Seek(int64_t offset, int origin) { return Stream && plat::SeekFile(Stream, offset, origin); }

int64_t PxIOFile::Tell() { return Stream ? plat::FilePosition(Stream) : 0; }

// Measures by seeking to the end and then back to the saved position, so the read position is
// unchanged afterwards.
int64_t PxIOFile::Size() {
    if (!Stream) return -1;
    const int64_t here = plat::FilePosition(Stream);
    plat::SeekFile(Stream, 0, SEEK_END);
    const int64_t size = plat::FilePosition(Stream);
    plat::SeekFile(Stream, here, SEEK_SET);
    return size;
}

bool PxIOFile::Flush() { return Stream && std::fflush(Stream) == 0; }

bool PxIOFile::Eof() { return !Stream || std::feof(Stream) != 0; }

int PxIOFile::Error() { return Stream ? std::ferror(Stream) : -1; }

// fputc returns the written byte as an unsigned char converted to int, or EOF, so comparing it
// with c detects a failure.
bool PxIOFile::PutC(uint8_t c) { return Stream && std::fputc(c, Stream) == c; }

int PxIOFile::GetC() { return Stream ? std::fgetc(Stream) : -1; }

char* PxIOFile::GetS(char* buffer, int n) { return Stream ? std::fgets(buffer, n, Stream) : nullptr; }

int PxIOFile::Scanf(const char* format, void* output) {
    return Stream ? std::fscanf(Stream, format, output) : -1;
}

// ---- PxMemFile ----

PxMemFile::PxMemFile(uint8_t* buffer, int32_t size) : Buffer(buffer) {
    // A null buffer gives an empty stream, and a negative size is clamped to 0. Allocated equals
    // DataSize, so a borrowed buffer counts as full and the first write past its data grows it.
    DataSize = buffer ? std::max(size, 0) : 0;
    Allocated = DataSize;
}

PxMemFile::~PxMemFile() { Close(); }

bool PxMemFile::Open() {
    // Open only starts from nothing: an existing borrowed or owned buffer is kept, and Open
    // reports false.
    if (Buffer) return false;
    Position = DataSize = Allocated = 0;
    // A one-byte zeroed block makes Buffer non-null, which every other method needs, while
    // Allocated 0 makes the first write grow it.
    Owned = PxAllocZeroed(1);
    Buffer = Owned.get();
    return Buffer != nullptr;
}

bool PxMemFile::Close() {
    // A borrowed or detached buffer is left alone and still referenced; only an owned one is freed
    // and the stream reset.
    if (Buffer && Owned) {
        Owned.reset();
        Buffer = nullptr;
        DataSize = Position = Allocated = 0;
    }
    return true;
}

uint8_t* PxMemFile::GetBuffer(bool detach) {
    // Ownership is given up but Buffer stays set, so the stream still works on the detached block.
    // A later Grow copies it instead of reallocating, and Close no longer frees it.
    if (detach) (void)Owned.release();
    return Buffer;
}

bool PxMemFile::Grow(int64_t need) {
    if (need > kMaxMemFileSize) return false;
    // Enough room already, which succeeds only if there is a buffer to write into.
    if (Allocated >= need) return Buffer != nullptr;
    // Rounds up to the next whole step strictly above need: need 70000 gives (1 + 1) * 65536 =
    // 131072, capped at the int32 limit.
    const int64_t capacity = std::min((need / kGrowStep + 1) * kGrowStep, kMaxMemFileSize);
    if (Owned) {
        auto* grown = static_cast<uint8_t*>(std::realloc(Owned.get(), static_cast<size_t>(capacity)));
        // On failure realloc leaves the old block in place, so Owned still holds it.
        if (!grown) return false;
        (void)Owned.release();
        // realloc has already freed or moved the old block, so Owned lets go of it without freeing
        // before it takes the grown one.
        Owned.reset(grown);
    } else {
        // A borrowed buffer is the caller's: copy it into one of our own instead of reallocating it.
        PxBytes own = PxAllocZeroed(static_cast<size_t>(capacity));
        if (!own) return false;
        // Only DataSize bytes are copied; the rest of the new block stays zero from PxAllocZeroed.
        if (Buffer) std::memcpy(own.get(), Buffer, static_cast<size_t>(DataSize));
        Owned = std::move(own);
    }
    Buffer = Owned.get();
    Allocated = static_cast<int32_t>(capacity);
    return true;
}

bool PxMemFile::MakeRoom(int64_t end) {
    if (!Grow(end)) return false;
    // Bytes skipped by a seek past the end become zeros, never stale memory.
    if (Position > DataSize) std::memset(Buffer + DataSize, 0, static_cast<size_t>(Position - DataSize));
    return true;
}

size_t PxMemFile::Read(void* buffer, size_t size, size_t count) {
    const int64_t bytes = ByteCount(size, count);
    // Reading at or past the end, including after a seek beyond the data, returns 0 items.
    if (buffer == nullptr || Buffer == nullptr || Position >= DataSize || bytes <= 0) return 0;
    const int64_t n = std::min<int64_t>(bytes, DataSize - Position);
    std::memcpy(buffer, Buffer + Position, static_cast<size_t>(n));
    Position += static_cast<int32_t>(n);
    // Only whole items are counted, but a trailing partial item is still copied and consumed: with
    // size 4 and 6 bytes left, 6 bytes move, Position advances 6, and 1 is returned.
    return static_cast<size_t>(n) / size;
}

size_t PxMemFile::Write(const void* buffer, size_t size, size_t count) {
    const int64_t bytes = ByteCount(size, count);
    if (buffer == nullptr || Buffer == nullptr || bytes <= 0) return 0;
    const int64_t end = Position + bytes;
    // Grow rejects any end past the int32 limit, so Position and DataSize stay representable after
    // the copy.
    if (!MakeRoom(end)) return 0;
    std::memcpy(Buffer + Position, buffer, static_cast<size_t>(bytes));
    Position = static_cast<int32_t>(end);
    DataSize = std::max(DataSize, Position);
    return count;
}

bool PxMemFile::Seek(int64_t offset, int origin) {
    if (Buffer == nullptr || origin < 0 || origin > 2) return false;
    const int64_t base = origin == 0 ? 0 : origin == 1 ? Position : DataSize;
    // Bounding offset first keeps base + offset within int64. A target before the start clamps to
    // 0 instead of failing. A target past DataSize is allowed and leaves a gap that the next write
    // zero-fills.
    if (offset > kMaxMemFileSize || offset < -kMaxMemFileSize * 2) return false;
    const int64_t target = std::max<int64_t>(base + offset, 0);
    if (target > kMaxMemFileSize) return false;
    Position = static_cast<int32_t>(target);
    return true;
}

int64_t PxMemFile::Tell() { return Buffer ? Position : -1; }

int64_t PxMemFile::Size() { return Buffer ? DataSize : -1; }

bool PxMemFile::Flush() { return Buffer != nullptr; }

bool PxMemFile::Eof() { return Buffer == nullptr || Position >= DataSize; }

int PxMemFile::Error() {
    if (Buffer == nullptr) return -1;
    // Position can pass DataSize only through a seek beyond the data; that reads as an error until
    // a write fills the gap.
    return Position > DataSize ? 1 : 0;
}

bool PxMemFile::PutC(uint8_t c) {
    if (Buffer == nullptr || !MakeRoom(int64_t{Position} + 1)) return false;
    Buffer[Position++] = c;
    DataSize = std::max(DataSize, Position);
    return true;
}

int PxMemFile::GetC() {
    if (Eof()) return -1;
    return Buffer[Position++];
}

char* PxMemFile::GetS(char* buffer, int n) {
    if (buffer == nullptr || n <= 0) return nullptr;
    int stored = 0;
    // Stops after n - 1 bytes or after a newline, which is kept in the buffer.
    while (stored < n - 1) {
        const int c = GetC();
        // Data that ends before a newline returns null, and the bytes already taken stay consumed.
        if (c < 0) return nullptr;
        buffer[stored++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[stored] = '\0';
    return buffer;
}

// Memory streams do no formatted reads: 0 items are matched for any format.
int PxMemFile::Scanf(const char*, void*) { return 0; }
