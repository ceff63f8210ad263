#pragma once
// The byte streams every codec reads and writes through: PxFile (abstract), PxIOFile over a C file
// stream and PxMemFile over a growable memory buffer.
#include <cstdint>
#include <cstdio>

#include "image/PxImage.h"

class PxFile {
  public:
    virtual ~PxFile() = default;
    // Releases the underlying resource when the stream owns it.
    virtual bool Close() = 0;
    // Number of whole items read.
    virtual size_t Read(void* buffer, size_t size, size_t count) = 0;
    // Number of items written.
    virtual size_t Write(const void* buffer, size_t size, size_t count) = 0;
    // origin 0 from the start, 1 from the current position, 2 from the end.
    virtual bool Seek(int64_t offset, int origin) = 0;
    virtual int64_t Tell() = 0;
    // Total size, -1 when there is nothing to measure.
    virtual int64_t Size() = 0;
    virtual bool Flush() = 0;
    // At or past the end.
    virtual bool Eof() = 0;
    // Non-zero on error.
    virtual int Error() = 0;
    virtual bool PutC(uint8_t c);
    // The next byte as 0..255, or -1 at the end.
    virtual int GetC() = 0;
    // Reads a line into buffer (at most n - 1 bytes and a zero); the buffer, or null.
    virtual char* GetS(char* buffer, int n) = 0;
    // A formatted read with one output.
    virtual int Scanf(const char* format, void* output) = 0;
};

// A stream over a C file stream that the caller opened and closes: it never closes the stream it
// was given. Every operation has a fixed answer when the stream is null.
class PxIOFile : public PxFile {
  public:
    explicit PxIOFile(FILE* stream = nullptr) : Stream(stream) {}
    bool Close() override { return true; }
    size_t Read(void* buffer, size_t size, size_t count) override;
    size_t Write(const void* buffer, size_t size, size_t count) override;
    bool Seek(int64_t offset, int origin) override;
    int64_t Tell() override;
    int64_t Size() override;
    bool Flush() override;
    bool Eof() override;
    int Error() override;
    bool PutC(uint8_t c) override;
    int GetC() override;
    char* GetS(char* buffer, int n) override;
    int Scanf(const char* format, void* output) override;

  private:
    FILE* Stream;
};

// A stream over a memory buffer. A caller's buffer is borrowed (never freed, never reallocated) until
// a write needs more room; then the data moves into a buffer of the stream's own, grown in 64 KiB steps.
// Sizes stay below 2^31.
class PxMemFile : public PxFile {
  public:
    explicit PxMemFile(uint8_t* buffer = nullptr, int32_t size = 0);
    ~PxMemFile() override;
    // Starts an empty owned buffer; false when a buffer exists or cannot be allocated.
    bool Open();
    bool Close() override;
    // The buffer; with detach the caller takes it over and frees it with std::free.
    uint8_t* GetBuffer(bool detach = true);
    size_t Read(void* buffer, size_t size, size_t count) override;
    size_t Write(const void* buffer, size_t size, size_t count) override;
    bool Seek(int64_t offset, int origin) override;
    int64_t Tell() override;
    int64_t Size() override;
    bool Flush() override;
    bool Eof() override;
    int Error() override;
    bool PutC(uint8_t c) override;
    int GetC() override;
    char* GetS(char* buffer, int n) override;
    int Scanf(const char* format, void* output) override;
    // Bytes allocated.
    int32_t Capacity() const { return Allocated; }

  private:
    bool Grow(int64_t need);
    bool MakeRoom(int64_t end);

    uint8_t* Buffer = nullptr;
    PxBytes Owned;  // holds Buffer when the stream owns it
    int32_t DataSize = 0;
    int32_t Position = 0;
    int32_t Allocated = 0;  // capacity
};
