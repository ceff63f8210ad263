/*
 * Implements the codecs' shared stream helpers: little-endian appends, exact reads and writes, and
 * the count of bytes left in a stream. It also holds the read, byte and write wrappers that turn a
 * short transfer into Fail, and the checks that weigh a declared picture against the memory cap
 * and against the bytes left in the stream.
 */
#include "image/PxCodecKit.h"

#include "image/PxFile.h"

namespace pxkit {

void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    // PutLe16 keeps only the low 16 bits of what it is given, so the word is split in two:
    // 0x12345678 appends 78 56 34 12.
    PutLe16(out, v & 0xFFFFu);
    PutLe16(out, v >> 16);
}

bool ReadExact(PxFile* stream, void* buffer, size_t n) { return n == 0 || stream->Read(buffer, 1, n) == n; }

bool WriteAll(PxFile* stream, const void* data, size_t n) { return n == 0 || stream->Write(data, 1, n) == n; }

int64_t BytesLeft(PxFile* stream) {
    const int64_t size = stream->Size();
    const int64_t position = stream->Tell();
    if (size < 0 || position < 0) return -1;
    // A position past the end, which a memory stream allows after a seek, counts as 0 bytes left,
    // not a negative number that would read as an unknown size.
    return size > position ? size - position : 0;
}

void ReadOrFail(PxFile* stream, void* buffer, size_t n, const char* text) {
    if (!ReadExact(stream, buffer, n)) Fail(text);
}

uint8_t ByteOrFail(PxFile* stream, const char* text) {
    const int c = stream->GetC();
    if (c < 0) Fail(text);
    return static_cast<uint8_t>(c);
}

void WriteOrFail(PxFile* stream, const void* data, size_t n, const char* text) {
    if (!WriteAll(stream, data, n)) Fail(text);
}

bool FitsMemoryCap(uint32_t width, uint32_t height, uint32_t bits, uint64_t beside) {
    // Rejecting beside above the cap first keeps the subtraction below from wrapping.
    if (width == 0 || height == 0 || beside > PXIMAGE_MAX_MEMORY) return false;
    const uint64_t rowBytes = PaddedRowBytes(width, bits);
    // Dividing the remaining budget by height, instead of multiplying rowBytes by height, cannot
    // overflow: a budget of 1000 bytes and height 10 allow rows of at most 100 bytes.
    return rowBytes <= (PXIMAGE_MAX_MEMORY - beside) / height;
}

void RequireBytesLeft(PxFile* stream, uint64_t need, const char* text) {
    const int64_t left = BytesLeft(stream);
    // A stream of unknown size (-1) passes unchecked; only a known shortfall fails.
    if (left >= 0 && static_cast<uint64_t>(left) < need) Fail(text);
}

}  // namespace pxkit
