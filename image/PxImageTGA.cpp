// The Targa codec. Every header number is checked before the picture is made, and the pixel data a
// header promises must be present (at the best packing run-length coding allows) before anything is
// allocated.
#include "image/PxImageTGA.h"

#include <algorithm>
#include <cstring>

#include "image/PxCodecKit.h"
#include "image/PxFile.h"

namespace {

using pxkit::Fail;
using pxkit::Le16;
using Header = PxImageTGA::Header;

// The failure texts; kNotTga is used only when the 18 header bytes cannot be read whole, every
// later shortfall of data is kCorrupted.
constexpr char kNotTga[] = "Not a TGA";
constexpr char kUnknownType[] = "Unknown TGA image type";
constexpr char kBadHeader[] = "bad TGA header";
constexpr char kCreateFailed[] = "TGA Create failed";
constexpr char kCancelled[] = "Cancelled";
constexpr char kCorrupted[] = "corrupted TGA";
constexpr char kBitDepth[] = "Bit depth must be 8 or 24";
constexpr char kWriteError[] = "TGA write error";

constexpr uint32_t kHeaderSize = 18;
// A packet's count is its low seven bits plus one, so one packet covers 1 to 128 pixels.
constexpr uint32_t kMaxPacket = 128;
// Descriptor bits: 0x10 stores each row's pixels right to left, 0x20 stores the rows top to
// bottom.
constexpr uint8_t kRightToLeft = 0x10;
constexpr uint8_t kTopToBottom = 0x20;

// The low three bits of the image type; types 9 to 11 are the run-length coded forms of 1 to 3.
enum ImageKind { kMapped = 1, kTrueColour = 2, kGrey = 3 };

ImageKind Kind(const Header& h) { return static_cast<ImageKind>(h.ImageType & 7); }
bool IsRle(const Header& h) { return h.ImageType >= 9; }
// Whole bytes per pixel, so 15-bit pixels take (15 + 7) / 8 = 2 bytes.
uint32_t PixelBytes(const Header& h) { return (h.Depth + 7u) / 8; }
// A 16-bit grey pixel is a grey byte followed by an alpha byte, as StoreRow reads it.
bool GreyWithAlpha(const Header& h) { return Kind(h) == kGrey && h.Depth == 16; }

// Little-endian fields at fixed offsets; the x and y origin at bytes 8 to 11 are not read.
Header ParseHeader(const uint8_t* b) {
    Header h;
    h.IdLength = b[0];
    h.MapType = b[1];
    h.ImageType = b[2];
    h.MapFirst = Le16(b + 3);
    h.MapLength = Le16(b + 5);
    h.MapEntryBits = b[7];
    h.Width = Le16(b + 12);
    h.Height = Le16(b + 14);
    h.Depth = b[16];
    h.Descriptor = b[17];
    return h;
}

// Bytes of one colour-map entry; 0 for sizes no map has.
uint32_t MapEntryBytes(uint8_t bits) {
    switch (bits) {
        case 15:
        case 16:
            return 2;
        case 24:
            return 3;
        case 32:
            return 4;
        default:
            return 0;
    }
}

// The pixel depths each kind of picture can have.
bool DepthFitsKind(const Header& h) {
    // Runs after CheckHeader has limited the type, so the default case is grey; a mapped picture
    // needs 8-bit indices and a map whose entry size is known.
    switch (Kind(h)) {
        case kMapped:
            return h.Depth == 8 && h.MapType != 0 && MapEntryBytes(h.MapEntryBits) != 0;
        case kTrueColour:
            return h.Depth == 15 || h.Depth == 16 || h.Depth == 24 || h.Depth == 32;
        default:
            return h.Depth == 8 || h.Depth == 16;
    }
}

// The type is checked first so Kind yields only 1 to 3 in the checks after it; a map longer than
// 256 entries is rejected.
void CheckHeader(const Header& h) {
    const uint8_t type = h.ImageType;
    if (!(type >= 1 && type <= 3) && !(type >= 9 && type <= 11)) Fail(kUnknownType);
    if (h.Width == 0 || h.Height == 0 || h.Depth == 0 || h.MapLength > 256) Fail(kBadHeader);
    if (h.MapType != 0 && MapEntryBytes(h.MapEntryBits) == 0) Fail(kBadHeader);
    if (!DepthFitsKind(h)) Fail(kBadHeader);
}

// The fewest bytes that can hold the pixels: a run-length packet of one pixel covers at most 128.
uint64_t LeastPixelBytes(const Header& h) {
    // Example: a 300 by 1 run-length picture of 3-byte pixels needs at least 3 packets of 4 bytes,
    // 12 bytes; uncoded it needs 900.
    const uint64_t pixels = uint64_t{h.Width} * h.Height;
    if (!IsRle(h)) return pixels * PixelBytes(h);
    return (pixels + kMaxPacket - 1) / kMaxPacket * (1 + PixelBytes(h));
}

// 5-bit channels moved to the top of their byte: 0x7FFF gives (248, 248, 248).
RGBQUAD FromFifteenBits(uint16_t p) {
    // Bits 0 to 4 are blue, 5 to 9 green, 10 to 14 red, filled in the RGBQUAD's blue, green, red
    // order; bit 15 is dropped and each channel's low three bits stay 0.
    return RGBQUAD{static_cast<uint8_t>((p & 0x1F) << 3), static_cast<uint8_t>((p >> 2) & 0xF8),
                   static_cast<uint8_t>((p >> 7) & 0xF8), 0};
}

void PutByte(std::vector<uint8_t>& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }

}  // namespace

PxImageTGA::PxImageTGA() : PxImage(PXIMAGE_FORMAT_TGA) {}

void PxImageTGA::ExpandRawLine(uint8_t* row, PxFile* stream, uint32_t count, uint32_t bytesPerPixel) {
    pxkit::ReadOrFail(stream, row, size_t{count} * bytesPerPixel, kCorrupted);
}

// The packet state lives in the caller across rows, so a packet that runs past the end of a row
// continues on the next one.
void PxImageTGA::ExpandRleLine(uint8_t* row, PxFile* stream, uint32_t count, uint32_t bytesPerPixel,
                               RleState& state) {
    uint32_t x = 0;
    while (x < count) {
        if (state.Left == 0) {  // a packet header; the end of the data ends the row as corrupt
            const uint8_t packet = pxkit::ByteOrFail(stream, kCorrupted);
            state.Run = (packet & 0x80) != 0;
            // Example: 0x83 repeats the following pixel 4 times; 0x02 is followed by 3 literal
            // pixels.
            state.Left = (packet & 0x7Fu) + 1;
            if (state.Run) pxkit::ReadOrFail(stream, state.Pixel, bytesPerPixel, kCorrupted);
        }
        // Only the part of the packet that fits the row is used here; the rest stays in state.Left
        // for the next row.
        const uint32_t n = std::min(state.Left, count - x);
        uint8_t* out = row + size_t{x} * bytesPerPixel;
        if (state.Run) {
            for (uint32_t i = 0; i < n; ++i) std::memcpy(out + size_t{i} * bytesPerPixel, state.Pixel, bytesPerPixel);
        } else {
            ExpandRawLine(out, stream, n, bytesPerPixel);
        }
        state.Left -= n;
        x += n;
    }
}

bool PxImageTGA::Decode(PxFile* stream) {
    if (RejectDecode(stream)) return false;
    return pxkit::Guarded(*this, [&] { ReadPicture(stream); });
}

// The header is checked and the size-only request answered before any data past the header is read
// or anything is allocated.
void PxImageTGA::ReadPicture(PxFile* stream) {
    uint8_t bytes[kHeaderSize];
    pxkit::ReadOrFail(stream, bytes, kHeaderSize, kNotTga);
    const Header h = ParseHeader(bytes);
    CheckHeader(h);
    if (Props.StopRequest == -1) {
        Head.biWidth = h.Width;
        Head.biHeight = h.Height;
        SetFormat(PXIMAGE_FORMAT_TGA);
        return;
    }
    std::vector<uint8_t> id(h.IdLength);
    pxkit::ReadOrFail(stream, id.data(), id.size(), kCorrupted);
    const uint64_t mapBytes = uint64_t{h.MapLength} * MapEntryBytes(h.MapEntryBits);
    // A header claiming a huge picture in a short file fails here, before Create allocates for it.
    pxkit::RequireBytesLeft(stream, mapBytes + LeastPixelBytes(h), kCorrupted);

    const bool withAlpha = h.Depth == 32 || GreyWithAlpha(h);
    // Only 8-bit mapped or grey pictures stay at 8 bits; 15-, 16-, 24- and 32-bit pixels and
    // 16-bit grey with alpha are all widened to 24 bits.
    const uint32_t bpp = h.Depth == 8 ? 8 : 24;
    if (!Create(h.Width, h.Height, bpp, PXIMAGE_FORMAT_TGA)) Fail(kCreateFailed);
    if (withAlpha && !CreateAlpha()) Fail(pxkit::kNoMemory);
    if (StopRequested()) Fail(kCancelled);
    ReadColourMap(stream, h);
    // Set after the colour map has been read, which leaves a grey picture's palette untouched
    // anyway.
    if (Kind(h) == kGrey && bpp == 8) SetGrayRamp();

    const uint32_t pixelBytes = PixelBytes(h);
    std::vector<uint8_t> fileRow(size_t{h.Width} * pixelBytes);
    // One run-length state for the whole picture, since packets may cross row ends.
    RleState state;
    bool anyAlpha = false;
    for (uint32_t y = 0; y < h.Height; ++y) {
        if (StopRequested()) Fail(kCancelled);
        if (IsRle(h))
            ExpandRleLine(fileRow.data(), stream, h.Width, pixelBytes, state);
        else
            ExpandRawLine(fileRow.data(), stream, h.Width, pixelBytes);
        StoreRow(h, fileRow.data(), y, anyAlpha);
    }
    // Writers that leave every alpha byte at 0 mean no alpha at all: the picture is opaque.
    if (withAlpha && !anyAlpha) InvertAlpha();
}

// The map is read even when unused, so the stream is left at the first pixel.
void PxImageTGA::ReadColourMap(PxFile* stream, const Header& h) {
    if (h.MapType == 0) return;
    const uint32_t entryBytes = MapEntryBytes(h.MapEntryBits);
    std::vector<uint8_t> map(size_t{h.MapLength} * entryBytes);
    pxkit::ReadOrFail(stream, map.data(), map.size(), kCorrupted);
    // A true-colour or grey picture may carry a map for other programs: it is read past, unused.
    if (Kind(h) != kMapped) return;
    // Entries are placed from MapFirst on; any that would land past index 255 are dropped. Entries
    // of 3 or 4 bytes are blue, green, red, and a fourth byte is ignored.
    for (uint32_t i = 0; i < h.MapLength && h.MapFirst + i < 256; ++i) {
        const uint8_t* e = map.data() + size_t{i} * entryBytes;
        const RGBQUAD c = entryBytes == 2 ? FromFifteenBits(Le16(e)) : RGBQUAD{e[0], e[1], e[2], 0};
        SetPaletteEntry(static_cast<uint8_t>(h.MapFirst + i), c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
}

void PxImageTGA::StoreRow(const Header& h, const uint8_t* fileRow, uint32_t fileY, bool& anyAlpha) {
    const bool topDown = (h.Descriptor & kTopToBottom) != 0;
    const bool rightToLeft = (h.Descriptor & kRightToLeft) != 0;
    // Rows are stored bottom first unless the descriptor says otherwise; example: Height 10,
    // top-down, file row 0 goes to image row 9.
    const auto row = static_cast<int32_t>(topDown ? h.Height - 1 - fileY : fileY);
    uint8_t* out = GetRowPointer(row);
    uint8_t* alpha = HasAlpha() ? GetAlphaPointer(0, row) : nullptr;
    const uint32_t pixelBytes = PixelBytes(h);
    for (uint32_t i = 0; i < h.Width; ++i) {
        const uint32_t x = rightToLeft ? h.Width - 1 - i : i;
        const uint8_t* p = fileRow + size_t{i} * pixelBytes;
        uint8_t* q = out + size_t{x} * 3;
        // 8-bit pixels are one byte each in the image row; every other depth fills three bytes at
        // q.
        if (h.Depth == 8) {
            out[x] = p[0];
        } else if (GreyWithAlpha(h)) {
            q[0] = q[1] = q[2] = p[0];
        } else if (pixelBytes == 2) {
            const RGBQUAD c = FromFifteenBits(Le16(p));
            q[0] = c.rgbBlue;
            q[1] = c.rgbGreen;
            q[2] = c.rgbRed;
        } else {
            std::memcpy(q, p, 3);
        }
        if (alpha != nullptr) {
            // The alpha is the pixel's last byte: the fourth of a 32-bit pixel, the second of a
            // 16-bit grey one.
            alpha[x] = p[pixelBytes - 1];
            anyAlpha = anyAlpha || alpha[x] != 0;
        }
    }
}

bool PxImageTGA::Encode(PxFile* stream) {
    if (RejectEncode(stream)) return false;
    // Pictures below 8 bits per pixel are refused; only 8-bit mapped and 24-bit true colour (32
    // with alpha) are written.
    if (GetBpp() < 8) {
        SetLastError(kBitDepth);
        return false;
    }
    return pxkit::Guarded(*this, [&] { WritePicture(stream); });
}

// Writes an uncoded file: the 18-byte header and any colour map are built in memory and written at
// once, then the pixel rows follow in image row order.
void PxImageTGA::WritePicture(PxFile* stream) {
    const bool mapped = GetBpp() == 8;
    const bool withAlpha = !mapped && HasAlpha();
    const uint32_t width = static_cast<uint32_t>(GetWidth());
    std::vector<uint8_t> out;
    PutByte(out, 0);
    // A mapped picture always carries 256 entries of 24 bits starting at index 0.
    PutByte(out, HasPalette() ? 1 : 0);
    PutByte(out, mapped ? kMapped : kTrueColour);
    pxkit::PutLe16(out, 0);
    pxkit::PutLe16(out, mapped ? 256 : 0);
    PutByte(out, mapped ? 24 : 0);
    pxkit::PutLe32(out, 0);  // x and y origin
    pxkit::PutLe16(out, width);
    pxkit::PutLe16(out, static_cast<uint32_t>(GetHeight()));
    // 32 bits when the alpha plane is written with the colour, else the image's own 8 or 24.
    PutByte(out, withAlpha ? 32 : static_cast<uint32_t>(GetBpp()));
    // Descriptor 0: rows bottom first, pixels left to right, matching the image's row order.
    PutByte(out, 0);
    if (mapped) {
        const RGBQUAD* palette = GetPalette();
        for (int32_t i = 0; i < 256; ++i) {
            // Entries past the image's palette are written as black.
            const RGBQUAD c = i < GetPaletteSize() ? palette[i] : RGBQUAD{};
            out.insert(out.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed});
        }
    }
    pxkit::WriteOrFail(stream, out.data(), out.size(), kWriteError);
    // Used only for rows with alpha, four bytes a pixel.
    std::vector<uint8_t> row(size_t{width} * 4);
    for (int32_t y = 0; y < GetHeight(); ++y) {
        if (!withAlpha) {
            // Only the row's pixel bytes are written, not any padding: a 3-pixel 24-bit row gives
            // 9 bytes.
            pxkit::WriteOrFail(stream, GetRowPointer(y), size_t{width} * GetBpp() / 8, kWriteError);
            continue;
        }
        const uint8_t* in = GetRowPointer(y);
        for (uint32_t x = 0; x < width; ++x) {
            // The image's blue, green, red bytes are copied as they are, with the alpha byte
            // appended fourth.
            std::memcpy(&row[4 * size_t{x}], in + 3 * size_t{x}, 3);
            row[4 * size_t{x} + 3] = GetAlphaUnchecked(static_cast<int32_t>(x), y);
        }
        pxkit::WriteOrFail(stream, row.data(), row.size(), kWriteError);
    }
}
