// The wireless bitmap codec. Its header has no signature: nearly any file starting with two zero
// bytes passes as one, so the sizes are weighed against the bytes present before anything is made.
#include "image/PxImageWBMP.h"

#include <vector>

#include "image/PxCodecKit.h"
#include "image/PxFile.h"

namespace {

using pxkit::Fail;

constexpr char kNotWbmp[] = "Not a WBMP";
constexpr char kUnsupportedType[] = "Unsupported WBMP type";
constexpr char kCorrupted[] = "Corrupted WBMP";
constexpr char kCreateFailed[] = "WBMP Create failed";
constexpr char kCannotSave[] = "Can't save this image as WBMP";
constexpr char kWriteError[] = "WBMP write error";

// Four 7-bit groups give 28 bits, enough for any picture size; a fourth byte that still has its
// top bit set makes ReadVarInt report tooLong.
constexpr int kMaxVarIntBytes = 4;

// One header integer; the end of the stream is "Not a WBMP", an overlong integer a corrupt file.
uint32_t HeaderInt(PxFile* stream) {
    uint32_t value = 0;
    bool tooLong = false;
    if (PxImageWBMP::ReadVarInt(stream, value, tooLong)) return value;
    Fail(tooLong ? kCorrupted : kNotWbmp);
}

}  // namespace

PxImageWBMP::PxImageWBMP() : PxImage(PXIMAGE_FORMAT_WBMP) {}

bool PxImageWBMP::ReadVarInt(PxFile* stream, uint32_t& value, bool& tooLong) {
    value = 0;
    tooLong = false;
    // Each byte adds its low seven bits below those already read, highest group first, and a clear
    // top bit ends the integer; bytes 0x81 0x00 give 1 << 7 | 0 = 128.
    for (int i = 0; i < kMaxVarIntBytes; ++i) {
        const int c = stream->GetC();
        if (c < 0) return false;
        value = value << 7 | static_cast<uint32_t>(c & 0x7F);
        if ((c & 0x80) == 0) return true;
    }
    tooLong = true;
    return false;
}

bool PxImageWBMP::WriteVarInt(PxFile* stream, uint32_t value) {
    int shift = 28;
    while (shift > 0 && (value >> shift) == 0) shift -= 7;
    for (; shift > 0; shift -= 7)
        if (!stream->PutC(static_cast<uint8_t>(0x80 | ((value >> shift) & 0x7F)))) return false;
    return stream->PutC(static_cast<uint8_t>(value & 0x7F));
}

bool PxImageWBMP::Decode(PxFile* stream) {
    if (RejectDecode(stream)) return false;
    return pxkit::Guarded(*this, [&] { ReadBitmap(stream); });
}

void PxImageWBMP::ReadBitmap(PxFile* stream) {
    // All four integers are read before the type is checked, so a stream that ends inside the
    // header reports "Not a WBMP" even when the type is wrong.
    const uint32_t type = HeaderInt(stream);
    HeaderInt(stream);  // the fixed header: no meaning for type 0
    const uint32_t width = HeaderInt(stream);
    const uint32_t height = HeaderInt(stream);
    if (type != 0) Fail(kUnsupportedType);
    if (width < 1 || height < 1) Fail(kCorrupted);
    // A stop request of -1 asks only for the size: Head gets it and no pixels are read.
    if (Props.StopRequest == -1) {
        Head.biWidth = static_cast<int32_t>(width);
        Head.biHeight = static_cast<int32_t>(height);
        SetFormat(PXIMAGE_FORMAT_WBMP);
        return;
    }
    // The rows' total is weighed in 64 bits against the bytes left before Create allocates, so a
    // short file claiming a huge size fails as corrupt.
    const uint64_t rowBytes = pxkit::PackedRowBytes(width, 1);
    pxkit::RequireBytesLeft(stream, rowBytes * height, kCorrupted);
    if (!Create(width, height, 1, PXIMAGE_FORMAT_WBMP)) Fail(kCreateFailed);
    // Index 0 is black and index 1 white, as WBMP bits mean.
    SetPaletteEntry(0, 0, 0, 0);
    SetPaletteEntry(1, 255, 255, 255);
    // The file stores rows top-down and image row 0 is the bottom, so file row y goes to image row
    // height - 1 - y.
    for (uint32_t y = 0; y < height; ++y)
        pxkit::ReadOrFail(stream, GetRowPointer(static_cast<int32_t>(height - 1 - y)), rowBytes, kCorrupted);
}

bool PxImageWBMP::Encode(PxFile* stream) {
    if (RejectEncode(stream)) return false;
    // Only 1-bpp images are written; nothing converts other depths.
    if (GetBpp() != 1) {
        SetLastError(kCannotSave);
        return false;
    }
    return pxkit::Guarded(*this, [&] { WriteBitmap(stream); });
}

void PxImageWBMP::WriteBitmap(PxFile* stream) {
    const auto width = static_cast<uint32_t>(GetWidth());
    const auto height = static_cast<uint32_t>(GetHeight());
    if (!WriteVarInt(stream, 0) || !WriteVarInt(stream, 0) || !WriteVarInt(stream, width) ||
        !WriteVarInt(stream, height))
        Fail(kWriteError);
    const uint64_t rowBytes = pxkit::PackedRowBytes(width, 1);
    // Rows go out from the top image row down, the reverse of the decoder's placement.
    for (int32_t y = GetHeight() - 1; y >= 0; --y) pxkit::WriteOrFail(stream, GetRowPointer(y), rowBytes, kWriteError);
}
