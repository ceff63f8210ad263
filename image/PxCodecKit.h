#pragma once
// The codecs' private kit: byte-order reads and writes, exact reads from a stream, the one failure
// a decoder throws with its text and the one catch that turns it into LastError, and the checked
// arithmetic that weighs a picture's declared size against the memory cap and the bytes present.
// Only codec sources include this header.
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "image/PxImage.h"

class PxFile;

namespace pxkit {

// ---- byte order ----
inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint32_t Be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}
// Appends v in little-endian order.
void PutLe16(std::vector<uint8_t>& out, uint32_t v);
void PutLe32(std::vector<uint8_t>& out, uint32_t v);

// ---- streams ----
// True when all n bytes were read (or n is 0).
bool ReadExact(PxFile* stream, void* buffer, size_t n);
// True when all n bytes were written (or n is 0).
bool WriteAll(PxFile* stream, const void* data, size_t n);
// Bytes between the stream's position and its end; -1 when the stream cannot tell its size.
int64_t BytesLeft(PxFile* stream);

// ---- failure ----
// How a decode or encode ends early: thrown inside a codec, caught once by Guarded at its entry
// point. The text is a constant of the codec; an empty text keeps the LastError that the failing
// call (Create) already wrote.
struct PxFailure {
    const char* text;
};
[[noreturn]] inline void Fail(const char* text) { throw PxFailure{text}; }
// Reads exactly n bytes or fails with text.
void ReadOrFail(PxFile* stream, void* buffer, size_t n, const char* text);
// Reads one byte or fails with text.
uint8_t ByteOrFail(PxFile* stream, const char* text);
// Writes all n bytes or fails with text.
void WriteOrFail(PxFile* stream, const void* data, size_t n, const char* text);

constexpr char kNoMemory[] = "can't allocate memory";

// Runs body; true when it returns, false with the failure's text in image's LastError when it throws
// PxFailure (or cannot allocate a work buffer).
template <class Body>
bool Guarded(PxImage& image, Body&& body) {
    try {
        body();
        return true;
    } catch (const PxFailure& failure) {
        if (failure.text[0] != '\0') image.SetLastError(failure.text);
    } catch (const std::bad_alloc&) {
        image.SetLastError(kNoMemory);
    }
    return false;
}

// ---- picture sizes ----
// Bytes of one row of width pixels at bits per pixel, without padding; 64-bit, never wraps.
inline uint64_t PackedRowBytes(uint32_t width, uint32_t bits) { return (uint64_t{width} * bits + 7) / 8; }
// The same row padded to 4 bytes, as the image stores it.
inline uint64_t PaddedRowBytes(uint32_t width, uint32_t bits) {
    return (uint64_t{width} * bits + 31) / 32 * 4;
}
// True when a width x height picture at bits per pixel is not empty and its stored rows, with the
// bytes held beside it (an alpha plane, a saved copy), fit the memory cap; checked without overflow.
bool FitsMemoryCap(uint32_t width, uint32_t height, uint32_t bits, uint64_t beside = 0);
// Fails with text when the stream (of known size) holds fewer than need bytes after its position:
// a header must not make a tiny file cost a large picture.
void RequireBytesLeft(PxFile* stream, uint64_t need, const char* text);

}  // namespace pxkit
