// The Windows bitmap codec. The decoder is the first one format detection tries, so every number it
// reads is checked before anything is allocated: the bitmap a header announces must fit the library's
// memory limit. A file that ends early gives the pixels it holds; the rest of the bitmap stays index 0
// (black), as does whatever an early "end of bitmap" or a move in run-length data leaves unset.
#include "image/PxImageBMP.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "image/PxCodecKit.h"
#include "image/PxFile.h"

namespace {

using pxkit::Fail;
using pxkit::Le16;
using pxkit::Le32;
using pxkit::PutLe16;
using pxkit::PutLe32;
using pxkit::ReadExact;
using pxkit::WriteAll;

constexpr char kNotBmp[] = "Not a BMP";
constexpr char kBadInfo[] = "Error reading BMP info";
constexpr char kDimensionsOnly[] = "output dimensions returned";
constexpr char kCancelled[] = "Cancelled";
constexpr char kPaletteCompression[] = "compression type not supported";
constexpr char kUnknownCompression[] = "unknown compression";
constexpr char kTruncated[] = "BMP file is truncated";
constexpr char kWriteError[] = "BMP write error";

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kOs2HeaderSize = 64;    // OS/2 2.x: its compression 3 is Huffman coding, not masks
constexpr uint32_t kMaxHeaderSize = 1024;  // later header versions only add fields; 124 is the largest known
constexpr uint16_t kSignature = 0x4D42;    // "BM"
constexpr size_t kBandBytes = size_t{1} << 20;  // uncompressed rows read at once

constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;

bool IsKnownDepth(uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

using InfoHeader = PxImageBMP::InfoHeader;

uint64_t StoredRowBytes(const InfoHeader& info) {
    return (uint64_t{info.Head.biBitCount} * static_cast<uint32_t>(info.Head.biWidth) + 31) / 32 * 4;
}

uint64_t PaletteFileBytes(const InfoHeader& info) {
    return uint64_t{info.Head.biClrUsed} * (info.Core ? 3 : 4);
}

int32_t ImageRow(const InfoHeader& info, int32_t storedRow) {
    return info.TopDown ? info.Head.biHeight - 1 - storedRow : storedRow;
}

// Refuses compressions that the pixel readers cannot decode at this depth.
void CheckCompression(const InfoHeader& info) {
    const uint32_t bits = info.Head.biBitCount;
    const uint32_t compression = info.Head.biCompression;
    if (bits <= 8) {
        const bool ok =
            compression == kRgb || (compression == kRle8 && bits == 8) || (compression == kRle4 && bits == 4);
        if (!ok) Fail(kPaletteCompression);
        return;
    }
    const bool masks = compression == kBitFields && bits != 24 && info.Head.biSize != kOs2HeaderSize;
    if (compression != kRgb && !masks) Fail(kUnknownCompression);
}

// The header's pixels per metre as dots per inch; 0 and negative values give 96 through SetXDpi.
int32_t DpiFromPelsPerMeter(int32_t pelsPerMeter) {
    return static_cast<int32_t>(std::floor(pelsPerMeter * 0.0254 + 0.5));
}

// A channel of 16- and 32-bit pixels: where its mask's field lies and how wide it is, worked out once.
class Field {
  public:
    explicit Field(uint32_t mask)
        : Mask(mask), Shift(mask == 0 ? 0 : std::countr_zero(mask)), Width(std::bit_width(mask >> Shift)) {}
    // The channel with its bits moved to the top of the byte: 5-bit fields give 0..248, as screen
    // drivers show 16-bit pixels; fields wider than 8 bits keep their top 8 bits; no field gives 0.
    uint8_t Colour(uint32_t pixel) const {
        const uint32_t value = (pixel & Mask) >> Shift;
        return static_cast<uint8_t>(Width >= 8 ? value >> (Width - 8) : value << (8 - Width));
    }
    // Alpha (of a non-zero mask) is scaled to the full range instead, so that a 1- or 4-bit alpha
    // field at its maximum is opaque.
    uint8_t Level(uint32_t pixel) const {
        const uint64_t largest = uint64_t{Mask} >> Shift;
        return static_cast<uint8_t>(uint64_t{(pixel & Mask) >> Shift} * 255 / largest);
    }

  private:
    uint32_t Mask;
    int Shift;
    int Width;
};

uint8_t Nibble(uint8_t value, int i) { return static_cast<uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F); }

// The compressed data, read in blocks; Next is negative once the data has ended.
class RleSource {
  public:
    explicit RleSource(PxFile* stream) : Stream(stream) {}
    int Next() {
        if (Position == Length) {
            Length = Stream->Read(Buffer, 1, sizeof Buffer);
            Position = 0;
            if (Length == 0) return -1;
        }
        return Buffer[Position++];
    }

  private:
    PxFile* Stream;
    uint8_t Buffer[4096];
    size_t Position = 0;
    size_t Length = 0;
};

// The pixels of a literal run, as many as the data holds; the run is padded to an even number of
// bytes, and data that ends in the padding has lost nothing.
int ReadLiteral(RleSource& source, bool nibbles, int count, uint8_t* pixels) {
    int packed = 0;
    for (int i = 0; i < count; ++i) {
        if (!nibbles || i % 2 == 0) packed = source.Next();
        if (packed < 0) return i;
        pixels[i] = nibbles ? Nibble(static_cast<uint8_t>(packed), i) : static_cast<uint8_t>(packed);
    }
    const int bytes = nibbles ? (count + 1) / 2 : count;
    if (bytes % 2 != 0) source.Next();
    return count;
}

void SetDefaultMasks(InfoHeader& info) {
    if (info.Head.biBitCount == 16) {
        info.RedMask = 0x7C00;
        info.GreenMask = 0x03E0;
        info.BlueMask = 0x001F;
    } else if (info.Head.biBitCount == 32) {
        info.RedMask = 0x00FF0000;
        info.GreenMask = 0x0000FF00;
        info.BlueMask = 0x000000FF;
        info.AlphaMask = 0xFF000000;
    }
}

// The header's fields; the height is returned apart, signed and unchecked.
int64_t ParseFields(const uint8_t* b, uint32_t size, InfoHeader& info) {
    BITMAPINFOHEADER& h = info.Head;
    h.biSize = size;
    if (size == kCoreHeaderSize) {
        info.Core = true;
        h.biWidth = Le16(b + 4);
        h.biPlanes = Le16(b + 8);
        h.biBitCount = Le16(b + 10);
        return Le16(b + 6);
    }
    h.biWidth = static_cast<int32_t>(Le32(b + 4));
    h.biPlanes = Le16(b + 12);
    h.biBitCount = Le16(b + 14);
    h.biCompression = Le32(b + 16);
    h.biSizeImage = Le32(b + 20);
    h.biXPelsPerMeter = static_cast<int32_t>(Le32(b + 24));
    h.biYPelsPerMeter = static_cast<int32_t>(Le32(b + 28));
    h.biClrUsed = Le32(b + 32);
    h.biClrImportant = Le32(b + 36);
    return static_cast<int32_t>(Le32(b + 8));
}

// The channel masks: fixed ones without bit-field compression, else from the header or after it.
bool ReadMasks(PxFile* stream, const uint8_t* header, InfoHeader& info) {
    const uint32_t size = info.Head.biSize;
    if (info.Head.biCompression != kBitFields) {
        SetDefaultMasks(info);
        return true;
    }
    const uint8_t* m = header + kInfoHeaderSize;
    uint8_t following[12];
    if (size == kInfoHeaderSize) {  // a 40-byte header is followed by the three masks
        if (!ReadExact(stream, following, sizeof following)) return false;
        m = following;
    } else if (size == kOs2HeaderSize) {
        return true;  // Huffman coding there: the compression check refuses the file
    } else if (size < 52) {
        return false;  // neither after the header nor inside it
    }
    info.RedMask = Le32(m);
    info.GreenMask = Le32(m + 4);
    info.BlueMask = Le32(m + 8);
    if (size >= 56) info.AlphaMask = Le32(m + 12);  // later headers carry alpha too
    return true;
}

std::vector<uint8_t> FileAndInfoHeaders(uint32_t fileSize, uint32_t pixelOffset, const BITMAPINFOHEADER& h) {
    std::vector<uint8_t> out;
    PutLe16(out, kSignature);
    PutLe32(out, fileSize);
    PutLe32(out, 0);
    PutLe32(out, pixelOffset);
    PutLe32(out, kInfoHeaderSize);
    PutLe32(out, static_cast<uint32_t>(h.biWidth));
    PutLe32(out, static_cast<uint32_t>(h.biHeight));
    PutLe16(out, 1);
    PutLe16(out, h.biBitCount);
    PutLe32(out, kRgb);
    PutLe32(out, h.biSizeImage);
    PutLe32(out, static_cast<uint32_t>(h.biXPelsPerMeter));
    PutLe32(out, static_cast<uint32_t>(h.biYPelsPerMeter));
    PutLe32(out, h.biClrUsed);
    PutLe32(out, h.biClrImportant);
    return out;
}

}  // namespace

PxImageBMP::PxImageBMP() : PxImage(PXIMAGE_FORMAT_BMP) {}

bool PxImageBMP::ReadInfoHeader(PxFile* stream, InfoHeader* header) {
    if (stream == nullptr || header == nullptr) return false;
    uint8_t sizeBytes[4];
    if (!ReadExact(stream, sizeBytes, 4)) return false;
    const uint32_t size = Le32(sizeBytes);
    if (size != kCoreHeaderSize && (size < kInfoHeaderSize || size > kMaxHeaderSize)) return false;
    std::vector<uint8_t> bytes(size);
    std::memcpy(bytes.data(), sizeBytes, 4);
    if (!ReadExact(stream, bytes.data() + 4, size - 4)) return false;

    InfoHeader info;
    const int64_t height = ParseFields(bytes.data(), size, info);
    BITMAPINFOHEADER& h = info.Head;
    // Everything that sizes an allocation is checked here, before anything is allocated.
    if (h.biPlanes != 1 || !IsKnownDepth(h.biBitCount) || h.biWidth <= 0 || height == 0 ||
        height == std::numeric_limits<int32_t>::min())
        return false;
    info.TopDown = height < 0;
    h.biHeight = static_cast<int32_t>(std::abs(height));
    if (h.biBitCount <= 8 && h.biClrUsed == 0) h.biClrUsed = 1u << h.biBitCount;
    if (!ReadMasks(stream, bytes.data(), info)) return false;
    *header = info;
    return true;
}

bool PxImageBMP::Decode(PxFile* stream) {
    if (RejectDecode(stream)) return false;
    return pxkit::Guarded(*this, [&] { ReadBitmap(stream); });
}

void PxImageBMP::ReadBitmap(PxFile* stream) {
    const int64_t start = stream->Tell();
    uint8_t fileHeader[kFileHeaderSize];
    if (!ReadExact(stream, fileHeader, kFileHeaderSize)) Fail(kNotBmp);
    uint32_t pixelOffset = 0;
    if (Le16(fileHeader) == kSignature)
        pixelOffset = Le32(fileHeader + 10);
    else if (!stream->Seek(start, 0))  // a bare bitmap: the information header comes first
        Fail(kNotBmp);

    InfoHeader info;
    if (!ReadInfoHeader(stream, &info)) Fail(kBadInfo);
    CheckCompression(info);
    const BITMAPINFOHEADER& h = info.Head;
    if (Props.StopRequest == -1) {
        Head.biWidth = h.biWidth;
        Head.biHeight = h.biHeight;
        SetFormat(PXIMAGE_FORMAT_BMP);
        SetLastError(kDimensionsOnly);
        return;
    }

    const int64_t dataStart = pixelOffset != 0
                                  ? start + pixelOffset
                                  : stream->Tell() + static_cast<int64_t>(PaletteFileBytes(info));
    // A file with no pixel data at all is no picture, however short the rest may be.
    const int64_t size = stream->Size();
    if (size >= 0 && size <= dataStart) Fail(kTruncated);

    if (!Create(static_cast<uint32_t>(h.biWidth), static_cast<uint32_t>(h.biHeight), h.biBitCount,
                PXIMAGE_FORMAT_BMP))
        Fail("");
    SetXDpi(DpiFromPelsPerMeter(h.biXPelsPerMeter));
    SetYDpi(DpiFromPelsPerMeter(h.biYPelsPerMeter));
    if (StopRequested()) Fail(kCancelled);
    ReadPalette(stream, info);
    if (StopRequested()) Fail(kCancelled);

    if (!stream->Seek(dataStart, 0)) Fail(kTruncated);
    if (h.biCompression == kRle8 || h.biCompression == kRle4)
        ReadRle(stream, info);
    else if (h.biBitCount == 16 || h.biBitCount == 32)
        ReadBitFieldRows(stream, info);
    else
        ReadPlainRows(stream, info);
}

void PxImageBMP::ReadPalette(PxFile* stream, const InfoHeader& info) {
    if (info.Head.biBitCount > 8) return;
    // Entries beyond what the depth can index are skipped: the pixel data is found past them.
    const uint32_t count = std::min(info.Head.biClrUsed, uint32_t{1} << info.Head.biBitCount);
    const uint32_t entrySize = info.Core ? 3 : 4;
    std::vector<uint8_t> bytes(size_t{count} * entrySize);
    if (!ReadExact(stream, bytes.data(), bytes.size())) Fail(kTruncated);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = bytes.data() + size_t{i} * entrySize;
        SetPaletteEntry(static_cast<uint8_t>(i), e[2], e[1], e[0], 0);
    }
}

// The rows are stored as the bitmap keeps them: they are read straight into it, a band at a time
// (a stop request is seen between bands), and as far as the data goes; a short row keeps the bytes
// it got. A top-down file is turned over at the end.
void PxImageBMP::ReadPlainRows(PxFile* stream, const InfoHeader& info) {
    const int32_t height = info.Head.biHeight;
    const size_t rowBytes = GetRowBytes();
    const auto band = static_cast<int32_t>(std::max<size_t>(1, kBandBytes / rowBytes));
    for (int32_t y = 0; y < height; y += band) {
        if (StopRequested()) Fail(kCancelled);
        const size_t bytes = rowBytes * static_cast<size_t>(std::min(band, height - y));
        if (stream->Read(GetRowPointer(y), 1, bytes) < bytes) break;
    }
    if (info.TopDown) FlipTopBottom(false, false);
}

void PxImageBMP::ReadBitFieldRows(PxFile* stream, const InfoHeader& info) {
    const int32_t width = info.Head.biWidth;
    const size_t pixelBytes = info.Head.biBitCount / 8;
    const Field blue(info.BlueMask), green(info.GreenMask), red(info.RedMask), alphaField(info.AlphaMask);
    const bool withAlpha = info.AlphaMask != 0;
    if (withAlpha && !CreateAlpha()) Fail(pxkit::kNoMemory);
    std::vector<uint8_t> stored(StoredRowBytes(info));
    bool anyAlpha = false;
    for (int32_t y = 0; y < info.Head.biHeight; ++y) {
        if (StopRequested()) Fail(kCancelled);
        // Pixels that the data ends in or before stay black and opaque, like the rows after them.
        const size_t got = stream->Read(stored.data(), 1, stored.size());
        const auto pixels = static_cast<int32_t>(std::min<size_t>(size_t(width), got / pixelBytes));
        const int32_t row = ImageRow(info, y);
        uint8_t* out = GetRowPointer(row);
        uint8_t* alpha = withAlpha ? GetAlphaPointer(0, row) : nullptr;
        for (int32_t x = 0; x < pixels; ++x) {
            const uint8_t* p = stored.data() + size_t(x) * pixelBytes;
            const uint32_t pixel = pixelBytes == 2 ? Le16(p) : Le32(p);
            out[3 * x] = blue.Colour(pixel);
            out[3 * x + 1] = green.Colour(pixel);
            out[3 * x + 2] = red.Colour(pixel);
            if (alpha == nullptr) continue;
            alpha[x] = alphaField.Level(pixel);
            anyAlpha = anyAlpha || alpha[x] != 0;
        }
        if (got < stored.size()) break;
    }
    // Writers that leave the fourth byte at 0 mean no alpha at all: the picture is opaque.
    if (withAlpha && !anyAlpha) std::memset(GetAlphaPointer(0, 0), 255, size_t(width) * size_t(GetHeight()));
}

void PxImageBMP::ReadRle(PxFile* stream, const InfoHeader& info) {
    RleSource source(stream);
    const bool nibbles = info.Head.biCompression == kRle4;
    int64_t x = 0;
    int64_t y = 0;
    // Rows count from the first stored one; pixels outside the bitmap are dropped, and pixels that no
    // code reaches keep index 0: decoding ends at "end of bitmap" or where the data ends.
    while (y < info.Head.biHeight) {
        const int count = source.Next();
        const int code = source.Next();
        if (code < 0) return;
        if (count > 0) {
            const auto value = static_cast<uint8_t>(code);
            for (int i = 0; i < count; ++i) PutRlePixel(info, x++, y, nibbles ? Nibble(value, i) : value);
            continue;
        }
        if (code == 0) {  // end of line
            if (StopRequested()) Fail(kCancelled);
            x = 0;
            ++y;
        } else if (code == 1) {  // end of bitmap
            return;
        } else if (code == 2) {  // move right and up
            const int dx = source.Next();
            const int dy = source.Next();
            if (dy < 0) return;
            x += dx;
            y += dy;
        } else {  // a literal run of code pixels
            uint8_t pixels[255];
            const int got = ReadLiteral(source, nibbles, code, pixels);
            for (int i = 0; i < got; ++i) PutRlePixel(info, x++, y, pixels[i]);
            if (got < code) return;
        }
    }
}

void PxImageBMP::PutRlePixel(const InfoHeader& info, int64_t x, int64_t y, uint8_t value) {
    if (x >= info.Head.biWidth || y >= info.Head.biHeight) return;
    uint8_t* row = GetRowPointer(ImageRow(info, static_cast<int32_t>(y)));
    if (info.Head.biBitCount == 8) {
        row[x] = value;
        return;
    }
    const int shift = x % 2 == 0 ? 4 : 0;
    uint8_t& byte = row[x / 2];
    byte = static_cast<uint8_t>((byte & ~(0x0F << shift)) | (value << shift));
}

bool PxImageBMP::Encode(PxFile* stream) {
    if (RejectEncode(stream)) return false;
    const bool ok = GetBpp() == 24 && HasAlpha() ? WriteWithAlpha(stream) : WriteDib(stream);
    if (!ok) SetLastError(kWriteError);
    return ok;
}

bool PxImageBMP::WriteDib(PxFile* stream) {
    BITMAPINFOHEADER h = Head;
    h.biSizeImage = GetRowBytes() * static_cast<uint32_t>(GetHeight());
    h.biClrUsed = static_cast<uint32_t>(GetPaletteSize());
    const std::vector<uint8_t> headers = FileAndInfoHeaders(
        GetDibSize() + kFileHeaderSize, kFileHeaderSize + kInfoHeaderSize + GetPaletteBytes(), h);
    // The palette and the rows follow the header copy in the DIB block exactly as the file stores them.
    return WriteAll(stream, headers.data(), headers.size()) &&
           WriteAll(stream, GetDib() + kInfoHeaderSize, GetDibSize() - kInfoHeaderSize);
}

bool PxImageBMP::WriteWithAlpha(PxFile* stream) {
    const int32_t width = GetWidth();
    BITMAPINFOHEADER h = Head;
    h.biBitCount = 32;
    h.biSizeImage = static_cast<uint32_t>(width) * 4 * static_cast<uint32_t>(GetHeight());
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    const std::vector<uint8_t> headers = FileAndInfoHeaders(h.biSizeImage + kFileHeaderSize + kInfoHeaderSize,
                                                            kFileHeaderSize + kInfoHeaderSize, h);
    if (!WriteAll(stream, headers.data(), headers.size())) return false;
    std::vector<uint8_t> row(size_t(width) * 4);
    for (int32_t y = 0; y < GetHeight(); ++y) {
        const uint8_t* in = GetRowPointer(y);
        const uint8_t* alpha = GetAlphaPointer(0, y);
        for (int32_t x = 0; x < width; ++x) {
            std::memcpy(&row[4 * size_t(x)], in + 3 * size_t(x), 3);
            row[4 * size_t(x) + 3] = alpha[x];
        }
        if (!WriteAll(stream, row.data(), row.size())) return false;
    }
    return true;
}
