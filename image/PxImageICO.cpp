// The icon codec. Each entry is found through a 16-byte directory record whose numbers are checked:
// a size byte of 0 means 256, PNG entries are recognised by their signature (whatever sizes the
// directory gives), bitmap headers of any version are read past, and the palette count, the pixel
// data and the offsets are weighed against the file before anything is made.
#include "image/PxImageICO.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "image/PxCodecKit.h"
#include "image/PxFile.h"
#include "image/PxImagePNG.h"

namespace {

using pxkit::Fail;
using pxkit::Le16;
using pxkit::Le32;

constexpr char kBadHeader[] = "Not an ICO file";
constexpr char kNoFrame[] = "ICO: frame not present";
constexpr char kBadEntry[] = "ICO: bad entry";
constexpr char kTruncated[] = "ICO file is truncated";
constexpr char kWriteError[] = "ICO write error";

// The directory header is three little-endian 16-bit words: a reserved word that must be 0, the
// type (1 or 2 accepted), and the entry count.
constexpr uint32_t kHeaderSize = 6;
// Each directory record is 16 bytes: width byte, height byte, and the data offset in bytes 12 to
// 15, counted from where the icon starts.
constexpr uint32_t kEntrySize = 16;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kMaxInfoHeaderSize = 1024;  // later bitmap headers only add fields
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Any other depth, 16 for instance, fails the entry with kBadEntry before anything is allocated.
bool IsIconDepth(uint32_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

// Mask rows hold one bit per pixel, padded to 32 bits: width 20 gives 4 bytes, width 33 gives 8.
uint32_t MaskRowBytes(uint32_t width) { return (width + 31) / 32 * 4; }

// Only the low 24 bits of the packed value are kept, so two colours compare equal whatever their
// top byte holds.
uint32_t Rgb(RGBQUAD c) { return QuadToValue(c) & 0xFFFFFFu; }

// The remaining length is checked first, with the same text as a failed relative seek (origin 1).
void Skip(PxFile* stream, uint64_t bytes) {
    pxkit::RequireBytesLeft(stream, bytes, kTruncated);
    if (!stream->Seek(static_cast<int64_t>(bytes), 1)) Fail(kTruncated);
}

}  // namespace

// Sizes come from the directory, not from the bitmap header, whose height counts the mask rows
// too.
struct PxImageICO::Entry {
    uint32_t Width;   // a size byte of 0 stands for 256
    uint32_t Height;
    int64_t Offset;   // of the entry's data in the stream
};

PxImageICO::PxImageICO() : PxImage(PXIMAGE_FORMAT_ICO) {}

bool PxImageICO::Decode(PxFile* stream) {
    if (RejectDecode(stream)) return false;
    return pxkit::Guarded(*this, [&] { ReadIcon(stream); });
}

// Every offset is taken from base, so an icon that starts partway into a stream reads the same as
// one at position 0.
void PxImageICO::ReadIcon(PxFile* stream) {
    const int64_t base = stream->Tell();
    uint8_t header[kHeaderSize];
    pxkit::ReadOrFail(stream, header, kHeaderSize, kBadHeader);
    const uint16_t type = Le16(header + 2);
    const uint16_t count = Le16(header + 4);
    if (Le16(header) != 0 || (type != 1 && type != 2)) Fail(kBadHeader);
    SetFrameCount(count);
    const int32_t frame = Props.FrameToDecode;
    // A directory with a count of 0 has no frame, so every request fails here.
    if (frame < 0 || frame >= count) Fail(kNoFrame);
    uint8_t record[kEntrySize];
    // Frame n's record lies at base + 6 + 16n: frame 2 is at base + 38.
    if (!stream->Seek(base + kHeaderSize + int64_t{kEntrySize} * frame, 0)) Fail(kTruncated);
    pxkit::ReadOrFail(stream, record, kEntrySize, kTruncated);
    // A record starting 0, 48 gives a 256 x 48 entry.
    const Entry entry{record[0] == 0 ? 256u : record[0], record[1] == 0 ? 256u : record[1],
                      base + int64_t{Le32(record + 12)}};

    // The buffer is zeroed so that a short read cannot leave bytes that match the signature.
    uint8_t signature[sizeof kPngSignature] = {};
    if (!stream->Seek(entry.Offset, 0)) Fail(kTruncated);
    // An entry that cannot give eight bytes is not PNG; the bitmap path then meets the shortage
    // itself.
    const bool png = pxkit::ReadExact(stream, signature, sizeof signature) &&
                     std::memcmp(signature, kPngSignature, sizeof signature) == 0;
    // The signature read moved the position, and both readers expect the entry's first byte.
    if (!stream->Seek(entry.Offset, 0)) Fail(kTruncated);
    if (png) {
        ReadPngEntry(stream, entry.Offset);
    } else if (Props.StopRequest == -1) {
        Head.biWidth = static_cast<int32_t>(entry.Width);
        Head.biHeight = static_cast<int32_t>(entry.Height);
    } else {
        ReadBitmapEntry(stream, entry);
    }
    // Set again whichever reader ran, so the image reports ICO and the directory's count.
    SetFormat(PXIMAGE_FORMAT_ICO);
    SetFrameCount(count);
}

void PxImageICO::ReadPngEntry(PxFile* stream, int64_t offset) {
    PxImagePNG entry;
    // The PNG decode runs with this image's properties, so a size-only request stays one.
    entry.CopyPropsFrom(*this);
    if (!stream->Seek(offset, 0) || !entry.Decode(stream)) {
        SetLastError(entry.GetLastErrorText());  // a PNG entry that fails fails the icon
        Fail("");
    }
    // A size-only request keeps the PNG's own dimensions, not the directory's.
    if (Props.StopRequest == -1) {
        Head.biWidth = entry.Head.biWidth;
        Head.biHeight = entry.Head.biHeight;
        return;
    }
    if (!MoveFrom(entry, true)) Fail(kBadEntry);
}

void PxImageICO::ReadBitmapEntry(PxFile* stream, const Entry& entry) {
    uint8_t info[kInfoHeaderSize];
    // Of the 40-byte header only the size, the bit count (offset 14) and the colours used (offset
    // 32) are taken.
    pxkit::ReadOrFail(stream, info, kInfoHeaderSize, kTruncated);
    const uint32_t infoSize = Le32(info);
    const uint32_t bits = Le16(info + 14);
    const uint32_t coloursUsed = Le32(info + 32);
    if (infoSize < kInfoHeaderSize || infoSize > kMaxInfoHeaderSize || !IsIconDepth(bits)) Fail(kBadEntry);
    // The cap of 1024 bounds how far a larger header can move the read.
    Skip(stream, infoSize - kInfoHeaderSize);

    // 1 bit gives 2 slots, 4 bits 16, 8 bits 256; true-colour depths have none.
    const uint32_t paletteSlots = bits <= 8 ? 1u << bits : 0;
    // A colours-used value of 0 means the full palette for the depth.
    const uint64_t fileEntries = coloursUsed != 0 ? coloursUsed : paletteSlots;
    const uint64_t pixelBytes = pxkit::PaddedRowBytes(entry.Width, bits) * entry.Height;
    // Palette and pixel bytes are weighed against the stream before Create allocates anything for
    // them.
    pxkit::RequireBytesLeft(stream, fileEntries * 4 + pixelBytes, kTruncated);
    // A 32-bit entry becomes 24-bit colour plus an alpha plane, which ReadColourBits fills.
    if (!Create(entry.Width, entry.Height, bits == 32 ? 24 : bits, PXIMAGE_FORMAT_ICO)) Fail("");

    // Entries beyond what the depth can index are not kept: the pixels are found past them.
    const auto kept = static_cast<uint32_t>(std::min<uint64_t>(fileEntries, paletteSlots));
    std::vector<RGBQUAD> palette(kept);
    pxkit::ReadOrFail(stream, palette.data(), size_t{kept} * 4, kTruncated);
    // The palette's fourth byte is not taken as alpha.
    for (RGBQUAD& c : palette) c.rgbReserved = 0;
    if (kept > 0) SetPaletteQuads(palette.data(), kept);
    Skip(stream, (fileEntries - kept) * 4);
    ReadColourBits(stream, bits);

    const uint32_t maskRow = MaskRowBytes(entry.Width);
    // A 32 x 32 entry has a 128-byte mask: 4 bytes a row.
    std::vector<uint8_t> mask(size_t{maskRow} * entry.Height);
    if (!pxkit::ReadExact(stream, mask.data(), mask.size())) return;  // an icon without mask is opaque
    bool partialAlpha = false;
    // Alpha strictly between 0 and 255 anywhere stops ApplyMask from collapsing transparency into
    // a single colour.
    if (bits == 32) {
        for (int32_t y = 0; y < GetHeight() && !partialAlpha; ++y)
            for (int32_t x = 0; x < GetWidth() && !partialAlpha; ++x)
                partialAlpha = GetAlphaUnchecked(x, y) != 0 && GetAlphaUnchecked(x, y) != 255;
    }
    ApplyMask(mask.data(), maskRow, partialAlpha);
}

void PxImageICO::ReadColourBits(PxFile* stream, uint32_t bits) {
    if (bits != 32) {
        // Depths below 32 are read whole, padded rows and all, straight into the pixel buffer.
        pxkit::ReadOrFail(stream, GetBits(), size_t{Book.RowBytes} * static_cast<uint32_t>(GetHeight()), kTruncated);
        return;
    }
    if (!CreateAlpha()) Fail(pxkit::kNoMemory);
    const auto width = static_cast<size_t>(GetWidth());
    // Four-byte pixels need no row padding, so a row is exactly width * 4 bytes.
    std::vector<uint8_t> row(width * 4);
    bool anyAlpha = false;
    for (int32_t y = 0; y < GetHeight(); ++y) {
        pxkit::ReadOrFail(stream, row.data(), row.size(), kTruncated);
        uint8_t* out = GetRowPointer(y);
        uint8_t* alpha = GetAlphaPointer(0, y);
        for (size_t x = 0; x < width; ++x) {
            // The first three bytes go to the colour row and the fourth to the alpha plane.
            std::memcpy(out + 3 * x, &row[4 * x], 3);
            alpha[x] = row[4 * x + 3];
            anyAlpha = anyAlpha || alpha[x] != 0;
        }
    }
    // Older 32-bit icons leave the fourth byte at 0 and let the mask alone say what is transparent.
    if (!anyAlpha) InvertAlpha();
}

bool PxImageICO::MaskBit(const uint8_t* mask, uint32_t maskRowBytes, int32_t x, int32_t y) const {
    // Bits run from the most significant first: x = 10 reads byte 1 of its row, shifted right by
    // 5.
    return (mask[size_t{maskRowBytes} * static_cast<uint32_t>(y) + static_cast<uint32_t>(x) / 8] >> (7 - x % 8)) & 1;
}

void PxImageICO::ApplyMask(const uint8_t* mask, uint32_t maskRowBytes, bool partialAlpha) {
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    const size_t maskBytes = size_t{maskRowBytes} * static_cast<uint32_t>(height);
    // A mask with every bit set takes its own path: index 0 becomes transparent and the colours
    // are inverted, with no alpha plane made.
    if (std::all_of(mask, mask + maskBytes, [](uint8_t b) { return b == 0xFF; })) {
        SetTransparentIndex(0);
        InvertColors();
        return;
    }
    // Only an alpha plane made here is dropped when the mask turns out empty; a 32-bit entry keeps
    // its own.
    const bool createdHere = !HasAlpha();
    if (!CreateAlpha()) Fail(pxkit::kNoMemory);
    bool anySet = false;
    bool oneColour = true;
    uint32_t maskedColour = 0;
    int32_t firstIndex = -1;
    // Marks every palette index in use, masked or not, to find a free one later.
    std::array<bool, 256> used{};
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (GetBpp() <= 8) used[GetPixelIndexUnchecked(x, y)] = true;
            if (!MaskBit(mask, maskRowBytes, x, y)) continue;
            // A mask bit overrides any alpha a 32-bit entry gave that pixel.
            SetAlpha(x, y, 0);
            const uint32_t colour = Rgb(GetPixelColorUnchecked(x, y, false));
            if (!anySet) {
                maskedColour = colour;
                if (GetBpp() <= 8) firstIndex = GetPixelIndexUnchecked(x, y);
            }
            oneColour = oneColour && colour == maskedColour;
            anySet = true;
        }
    }
    if (!anySet) {
        if (createdHere) DeleteAlpha();
        return;
    }
    // One colour under the mask serves as the transparent colour, unless a visible pixel has it too
    // (it would vanish) or the file's alpha has soft edges that a single colour cannot keep.
    bool colourAlsoVisible = false;
    for (int32_t y = 0; y < height && oneColour && !colourAlsoVisible; ++y)
        for (int32_t x = 0; x < width && !colourAlsoVisible; ++x)
            colourAlsoVisible = !MaskBit(mask, maskRowBytes, x, y) && Rgb(GetPixelColorUnchecked(x, y, false)) == maskedColour;
    // A 4-bit icon whose masked pixels are all black, with no visible black, gets black as the
    // transparent colour and its first masked index as the transparent index, and loses its alpha
    // plane.
    if (oneColour && !colourAlsoVisible && !partialAlpha) {
        SetTransparentColor(ValueToQuad(maskedColour));
        SetTransparentIndex(std::max(firstIndex, 0));  // a true-colour image's transparent colour is on
        DeleteAlpha();
    }
    // True-colour images end here; palette images go on to the search for an unused index.
    if (GetBpp() > 8) return;
    // The highest unused index wins: an image using indices 0 to 13 of 16 picks 15. The masked
    // pixels are repainted with it, and it replaces any transparent index set above. With no index
    // free, the earlier result stands.
    for (int32_t i = GetPaletteSize() - 1; i >= 0; --i) {
        if (used[static_cast<size_t>(i)]) continue;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (MaskBit(mask, maskRowBytes, x, y)) SetPixelIndexUnchecked(x, y, static_cast<uint8_t>(i));
        SetTransparentIndex(i);
        DeleteAlpha();
        return;
    }
}

bool PxImageICO::Encode(PxFile* stream, bool append, int32_t pageCount) {
    if (RejectEncode(stream)) return false;
    // A palette image without its palette is refused before any byte is written.
    if (GetBpp() <= 8 && !HasPalette()) return false;
    return pxkit::Guarded(*this, [&] { WriteIcon(stream, append, pageCount); });
}

void PxImageICO::WriteIcon(PxFile* stream, bool append, int32_t pageCount) {
    const auto width = static_cast<uint32_t>(GetWidth());
    const auto height = static_cast<uint32_t>(GetHeight());
    const uint32_t maskRow = MaskRowBytes(width);
    // A 48 x 48 image has 8-byte mask rows, so a 384-byte mask.
    const uint32_t maskSize = height * maskRow;
    // 24-bit images with alpha are written as 32-bit colour-and-alpha pixels, 4 bytes each with no
    // padding.
    const bool as32 = GetBpp() == 24 && HasAlpha();
    const uint32_t bits = as32 ? 32 : static_cast<uint32_t>(GetBpp());
    const uint32_t imageSize = as32 ? width * height * 4 : Book.RowBytes * height;
    const auto pages = static_cast<uint32_t>(std::max(pageCount, 1));
    // The first call puts the data right after the full directory: 3 pages give offset 54.
    if (!append) RunningOffset = kHeaderSize + kEntrySize * pages;
    uint32_t resourceSize = kInfoHeaderSize + GetPaletteBytes() + imageSize + maskSize;

    // A side above 255 does not fit the directory's size bytes: such a picture is stored as PNG.
    PxMemFile pngFile;
    const bool asPng = width > 255 || height > 255;
    if (asPng) {
        PxImagePNG png;
        png.BorrowFrom(this);
        if (!pngFile.Open() || !png.Encode(&pngFile)) Fail(kWriteError);
        resourceSize = static_cast<uint32_t>(pngFile.Size());
    }
    std::vector<uint8_t> out;
    if (!append) {
        pxkit::PutLe16(out, 0);
        pxkit::PutLe16(out, 1);
        pxkit::PutLe16(out, pages);
    }
    // Without append, pageCount 0 writes header, record and data, while any other value writes the
    // 6-byte header only. With append, the record is written when pageCount equals the frame count
    // and the data when it is below it.
    const bool writeEntry = append ? pageCount == GetFrameCount() : pageCount == 0;
    const bool writeData = append ? pageCount < GetFrameCount() : pageCount == 0;
    if (writeEntry) {
        // The directory's size bytes hold 0 for a PNG entry; the palette size is cut to one byte,
        // so 256 colours are written as 0.
        out.insert(out.end(), {static_cast<uint8_t>(asPng ? 0 : width), static_cast<uint8_t>(asPng ? 0 : height),
                               static_cast<uint8_t>(GetPaletteSize()), 0});
        pxkit::PutLe16(out, 0);
        pxkit::PutLe16(out, bits);
        pxkit::PutLe32(out, resourceSize);
        pxkit::PutLe32(out, RunningOffset);
        // Moves the offset past this entry's data, so the next record points after it.
        RunningOffset += resourceSize;
    }
    pxkit::WriteOrFail(stream, out.data(), out.size(), kWriteError);
    if (!writeData) return;
    if (asPng) {
        pxkit::WriteOrFail(stream, pngFile.GetBuffer(false), resourceSize, kWriteError);
        return;
    }
    out.clear();
    // Height is doubled because the colour rows and the mask rows share the bitmap; resize pads
    // the header to 40 bytes with zeros.
    const uint32_t headerValues[] = {kInfoHeaderSize, width, height * 2};
    for (uint32_t v : headerValues) pxkit::PutLe32(out, v);
    pxkit::PutLe16(out, 1);
    pxkit::PutLe16(out, bits);
    pxkit::PutLe32(out, 0);
    pxkit::PutLe32(out, imageSize);
    out.resize(kInfoHeaderSize, 0);
    const RGBQUAD* palette = GetPalette();
    for (int32_t i = 0; i < GetPaletteSize(); ++i) {
        // The transparent index's palette entry is written as all zeros.
        const RGBQUAD c = i == GetTransparentIndex() ? RGBQUAD{} : palette[i];
        out.insert(out.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed, c.rgbReserved});
    }
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = GetRowPointer(static_cast<int32_t>(y));
        if (!as32) {
            out.insert(out.end(), row, row + Book.RowBytes);
            continue;
        }
        for (uint32_t x = 0; x < width; ++x) {
            out.insert(out.end(), row + 3 * size_t{x}, row + 3 * size_t{x} + 3);
            out.push_back(GetAlphaUnchecked(static_cast<int32_t>(x), static_cast<int32_t>(y)));
        }
    }
    // Mask bit 1 = transparent: alpha 0, a palette entry whose alpha is 0, or the transparent colour.
    const bool paletteAlpha = HasPalette() && PaletteHasAlpha();
    const uint32_t transparent = Rgb(GetTransparentColor());
    for (uint32_t y = 0; y < height; ++y) {
        std::vector<uint8_t> maskLine(maskRow, 0);
        for (uint32_t x = 0; x < width; ++x) {
            const auto px = static_cast<int32_t>(x);
            const auto py = static_cast<int32_t>(y);
            const RGBQUAD c = GetPixelColorUnchecked(px, py, false);
            const bool clear = (HasAlpha() && GetAlphaUnchecked(px, py) == 0) ||
                               (paletteAlpha && palette[GetPixelIndexUnchecked(px, py)].rgbReserved == 0) ||
                               (HasTransparentIndex() && Rgb(c) == transparent);
            // Bits are set from the most significant first, matching MaskBit: x = 9 sets 0x40 in
            // byte 1.
            if (clear) maskLine[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), maskLine.begin(), maskLine.end());
    }
    // Info header, palette, pixels and mask go out in one write.
    pxkit::WriteOrFail(stream, out.data(), out.size(), kWriteError);
}
