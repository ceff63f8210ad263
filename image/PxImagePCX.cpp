// The PCX codec. The header's sizes (16-bit maxima, bytes per line, planes) are checked against each
// other and against the data present before the picture is made; rows are decoded one at a time.
#include "image/PxImagePCX.h"

#include <algorithm>
#include <cstring>

#include "image/PxCodecKit.h"
#include "image/PxFile.h"

namespace {

using pxkit::Fail;
using pxkit::Le16;
using Header = PxImagePCX::Header;

constexpr char kCantRead[] = "Can't read PCX image";
constexpr char kNotPcx[] = "Error: Not a PCX file";
constexpr char kUnknownEncoding[] = "PCX file has unknown encoding scheme";
constexpr char kTooManyPlanes[] = "Can't handle image with more than 4 planes";
constexpr char kPlaneLayout[] = "PCX_PlanesToPixels: more than 4 planes or more than 1 bit per pixel";
constexpr char kCorrupted[] = "corrupted PCX";
constexpr char kRepeatSpansEnd[] = "repeat count spans end of image";
constexpr char kBadColourMap[] = "bad color map signature";
constexpr char kCancelled[] = "Cancelled";
constexpr char kHeaderNotWritten[] = "cannot write PCX header";
constexpr char kWriteError[] = "PCX write error";
constexpr char kTooLarge[] = "picture too large for PCX";

constexpr uint32_t kHeaderSize = 128;
constexpr uint8_t kManufacturer = 10;
constexpr uint8_t kRunLength = 1;
constexpr uint8_t kPaletteMarker = 0x0C;
constexpr uint32_t kMaxRun = 63;
constexpr uint32_t kMaxField = 0xFFFF;

Header ParseHeader(const uint8_t* b) {
    Header h;
    h.Manufacturer = b[0];
    h.Encoding = b[2];
    h.BitsPerPixel = b[3];
    h.XMin = Le16(b + 4);
    h.YMin = Le16(b + 6);
    h.XMax = Le16(b + 8);
    h.YMax = Le16(b + 10);
    h.XDpi = Le16(b + 12);
    h.YDpi = Le16(b + 14);
    std::memcpy(h.ColourMap, b + 16, sizeof h.ColourMap);
    h.Planes = b[65];
    h.BytesPerLine = Le16(b + 66);
    return h;
}

bool TrueColour(const Header& h) { return h.BitsPerPixel == 8 && (h.Planes == 3 || h.Planes == 4); }

// Bits per pixel of the image made for the file; 0 for layouts with no conversion.
uint32_t ImageDepth(const Header& h) {
    if (TrueColour(h)) return 24;
    if (h.Planes == 1) return h.BitsPerPixel == 2 ? 4 : h.BitsPerPixel;
    return h.BitsPerPixel == 1 ? 4 : 0;  // 2-4 planes of 1 bit: up to 16 colours
}

// Refuses layouts and sizes the rows cannot be decoded from; the width and height are returned.
void CheckLayout(const Header& h, uint32_t& width, uint32_t& height) {
    if (h.XMax < h.XMin || h.YMax < h.YMin) Fail(kCorrupted);
    width = uint32_t{h.XMax} - h.XMin + 1;
    height = uint32_t{h.YMax} - h.YMin + 1;
    if (h.Planes > 4) Fail(kTooManyPlanes);
    if (h.Planes == 0) Fail(kCorrupted);
    const uint8_t bits = h.BitsPerPixel;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8) Fail(kCorrupted);
    if (ImageDepth(h) == 0) Fail(kPlaneLayout);
    // Every plane line must hold the row's pixels, or the last row reads past its buffer.
    if (h.BytesPerLine < pxkit::PackedRowBytes(width, bits)) Fail(kCorrupted);
}

// The fewest coded bytes that can give `total` bytes: a pair gives at most 63, a single byte below
// 0xC0 gives one. Fewer bytes than this cannot hold the picture.
uint64_t LeastCodedBytes(uint64_t total) {
    const uint64_t rest = total % kMaxRun;
    return total / kMaxRun * 2 + (rest == 0 ? 0 : rest == 1 ? 1 : 2);
}

// The coded data, read in blocks; a run may go on into the next row and plane, never past the image.
class RunSource {
  public:
    RunSource(PxFile* stream, uint64_t total) : Stream(stream), Remaining(total) {}
    void Fill(uint8_t* out, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            while (RunLeft == 0) NextGroup();  // a count of 0 gives no byte
            out[i] = Value;
            --RunLeft;
        }
    }
    // Bytes read ahead from the stream but not used: the palette trailer starts there.
    int64_t UnreadBytes() const { return static_cast<int64_t>(Length - Position); }

  private:
    uint8_t Byte() {
        if (Position == Length) {
            Length = Stream->Read(Buffer, 1, sizeof Buffer);
            Position = 0;
            if (Length == 0) Fail(kCorrupted);
        }
        return Buffer[Position++];
    }
    void NextGroup() {
        const uint8_t b = Byte();
        RunLeft = 1;
        Value = b;
        if ((b & 0xC0) == 0xC0) {
            RunLeft = b & 0x3Fu;
            Value = Byte();
        }
        if (RunLeft > Remaining) Fail(kRepeatSpansEnd);
        Remaining -= RunLeft;
    }

    PxFile* Stream;
    uint64_t Remaining;
    uint8_t Buffer[4096];
    size_t Position = 0;
    size_t Length = 0;
    uint32_t RunLeft = 0;
    uint8_t Value = 0;
};

void PutByte(std::vector<uint8_t>& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }

}  // namespace

PxImagePCX::PxImagePCX() : PxImage(PXIMAGE_FORMAT_PCX) {}

bool PxImagePCX::Decode(PxFile* stream) {
    if (RejectDecode(stream)) return false;
    return pxkit::Guarded(*this, [&] { ReadPicture(stream); });
}

void PxImagePCX::ReadPicture(PxFile* stream) {
    uint8_t bytes[kHeaderSize];
    pxkit::ReadOrFail(stream, bytes, kHeaderSize, kCantRead);
    const Header h = ParseHeader(bytes);
    if (h.Manufacturer != kManufacturer) Fail(kNotPcx);
    if (h.Encoding != kRunLength) Fail(kUnknownEncoding);
    uint32_t width = 0;
    uint32_t height = 0;
    CheckLayout(h, width, height);
    if (Props.StopRequest == -1) {
        Head.biWidth = static_cast<int32_t>(width);
        Head.biHeight = static_cast<int32_t>(height);
        SetFormat(PXIMAGE_FORMAT_PCX);
        return;
    }
    const uint64_t lineBytes = uint64_t{h.BytesPerLine} * h.Planes;
    const uint64_t total = lineBytes * height;
    pxkit::RequireBytesLeft(stream, LeastCodedBytes(total), kCorrupted);
    if (!Create(width, height, ImageDepth(h), PXIMAGE_FORMAT_PCX)) Fail("");
    SetXDpi(h.XDpi);
    SetYDpi(h.YDpi);
    if (h.Planes == 4 && TrueColour(h) && !CreateAlpha()) Fail(pxkit::kNoMemory);
    if (StopRequested()) Fail(kCancelled);

    RunSource source(stream, total);
    std::vector<uint8_t> line(lineBytes);
    for (uint32_t y = 0; y < height; ++y) {
        if (StopRequested()) Fail(kCancelled);
        source.Fill(line.data(), line.size());
        StoreRow(h, line.data(), static_cast<int32_t>(height - 1 - y));
    }
    if (!stream->Seek(-source.UnreadBytes(), 1)) Fail(kCorrupted);
    ReadPalette(stream, h);
}

void PxImagePCX::ReadPalette(PxFile* stream, const Header& h) {
    if (h.BitsPerPixel == 8 && h.Planes == 1) {
        if (pxkit::ByteOrFail(stream, kBadColourMap) != kPaletteMarker) Fail(kBadColourMap);
        uint8_t map[768];
        pxkit::ReadOrFail(stream, map, sizeof map, kBadColourMap);
        SetPaletteRgb(map, 256);
    } else if (h.BitsPerPixel == 1 && h.Planes == 1) {
        SetPaletteEntry(0, 0, 0, 0);
        SetPaletteEntry(1, 255, 255, 255);
    } else if (HasPalette()) {
        SetPaletteRgb(h.ColourMap, 16);
    }
}

void PxImagePCX::StoreRow(const Header& h, const uint8_t* planes, int32_t row) {
    const auto width = static_cast<uint32_t>(GetWidth());
    const size_t lineBytes = h.BytesPerLine;
    uint8_t* out = GetRowPointer(row);
    if (TrueColour(h)) {
        uint8_t* alpha = HasAlpha() ? GetAlphaPointer(0, row) : nullptr;
        for (uint32_t x = 0; x < width; ++x) {
            out[3 * size_t{x}] = planes[2 * lineBytes + x];
            out[3 * size_t{x} + 1] = planes[lineBytes + x];
            out[3 * size_t{x} + 2] = planes[x];
            if (alpha != nullptr) alpha[x] = planes[3 * lineBytes + x];
        }
        return;
    }
    if (h.Planes == 1 && h.BitsPerPixel != 2) {  // the plane line is the row as the image stores it
        std::memcpy(out, planes, pxkit::PackedRowBytes(width, h.BitsPerPixel));
        return;
    }
    for (uint32_t x = 0; x < width; ++x) {
        uint32_t index = 0;
        if (h.Planes == 1) {  // two bits per pixel, the first in the top bits
            index = (planes[x / 4] >> (6 - 2 * (x % 4))) & 3u;
        } else {
            for (uint32_t p = 0; p < h.Planes; ++p)
                index |= ((planes[p * lineBytes + x / 8] >> (7 - x % 8)) & 1u) << p;
        }
        uint8_t& byte = out[x / 2];
        byte = static_cast<uint8_t>(x % 2 == 0 ? (byte & 0x0F) | index << 4 : (byte & 0xF0) | index);
    }
}

void PxImagePCX::EncodeLine(std::vector<uint8_t>& out, const uint8_t* line, size_t length) {
    // A line codes into at most two bytes per byte: the room is made once, and what is left given back.
    const size_t start = out.size();
    out.resize(start + 2 * length);
    uint8_t* next = out.data() + start;
    size_t i = 0;
    while (i < length) {
        size_t n = 1;
        while (i + n < length && n < kMaxRun && line[i + n] == line[i]) ++n;
        if (n > 1 || line[i] >= 0xC0) *next++ = static_cast<uint8_t>(0xC0 | n);
        *next++ = line[i];
        i += n;
    }
    out.resize(static_cast<size_t>(next - out.data()));
}

void PxImagePCX::PackPlaneBits(const uint8_t* indices, uint32_t count, uint32_t plane, uint8_t* out,
                               size_t outBytes) {
    std::memset(out, 0, outBytes);
    for (uint32_t x = 0; x < count; ++x)
        if ((indices[x] >> plane) & 1u) out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

bool PxImagePCX::Encode(PxFile* stream) {
    if (RejectEncode(stream)) return false;
    return pxkit::Guarded(*this, [&] { WritePicture(stream); });
}

void PxImagePCX::WritePicture(PxFile* stream) {
    const auto width = static_cast<uint32_t>(GetWidth());
    const auto height = static_cast<uint32_t>(GetHeight());
    const bool bytePixels = GetBpp() >= 8;
    const uint32_t planes = bytePixels ? (HasPalette() ? 1 : HasAlpha() ? 4 : 3) : (GetPaletteSize() == 16 ? 4 : 1);
    const uint32_t bits = bytePixels ? 8 : 1;
    const uint32_t lineBytes = static_cast<uint32_t>(bytePixels ? width : pxkit::PackedRowBytes(width, 1));
    const uint32_t evenLine = (lineBytes + 1) / 2 * 2;
    // The header keeps the largest column and row and the bytes per line in 16 bits each.
    if (width - 1 > kMaxField || height - 1 > kMaxField || evenLine > kMaxField) Fail(kTooLarge);

    std::vector<uint8_t> out;
    out.insert(out.end(), {kManufacturer, 5, kRunLength, static_cast<uint8_t>(bits)});
    pxkit::PutLe32(out, 0);  // x and y minimum
    pxkit::PutLe16(out, width - 1);
    pxkit::PutLe16(out, height - 1);
    pxkit::PutLe16(out, static_cast<uint32_t>(GetXDpi()));
    pxkit::PutLe16(out, static_cast<uint32_t>(GetYDpi()));
    uint8_t map[48] = {};
    if (bits == 1 && planes == 1) {
        std::memset(map + 3, 255, 3);
    } else if (bits == 1) {
        const RGBQUAD* palette = GetPalette();
        for (int i = 0; i < 16; ++i) {
            map[3 * i] = palette[i].rgbRed;
            map[3 * i + 1] = palette[i].rgbGreen;
            map[3 * i + 2] = palette[i].rgbBlue;
        }
    }
    out.insert(out.end(), map, map + sizeof map);
    PutByte(out, 0);
    PutByte(out, planes);
    pxkit::PutLe16(out, evenLine);
    pxkit::PutLe16(out, HasPalette() ? 0 : 1);
    out.resize(kHeaderSize, 0);
    pxkit::WriteOrFail(stream, out.data(), out.size(), kHeaderNotWritten);
    out.clear();

    if (!HasPalette())
        WriteTrueColourRows(out, planes, evenLine);
    else if (bytePixels)
        WriteIndexRows(out, evenLine);
    else
        WritePlaneRows(out, planes, evenLine);
    pxkit::WriteOrFail(stream, out.data(), out.size(), kWriteError);
}

void PxImagePCX::WriteTrueColourRows(std::vector<uint8_t>& out, uint32_t planes, uint32_t lineBytes) const {
    const auto width = static_cast<uint32_t>(GetWidth());
    std::vector<uint8_t> line(width);
    for (int32_t y = GetHeight() - 1; y >= 0; --y) {
        const uint8_t* in = GetRowPointer(y);
        for (uint32_t p = 0; p < planes; ++p) {
            for (uint32_t x = 0; x < width; ++x)
                line[x] = p == 3 ? GetAlphaUnchecked(static_cast<int32_t>(x), y) : in[3 * size_t{x} + 2 - p];
            EncodeLine(out, line.data(), width);
            if (lineBytes > width) PutByte(out, 0);  // the even line's padding byte
        }
    }
}

void PxImagePCX::WriteIndexRows(std::vector<uint8_t>& out, uint32_t lineBytes) const {
    const auto width = static_cast<uint32_t>(GetWidth());
    for (int32_t y = GetHeight() - 1; y >= 0; --y) {
        EncodeLine(out, GetRowPointer(y), width);
        if (lineBytes > width) PutByte(out, 0);
    }
    PutByte(out, kPaletteMarker);
    const RGBQUAD* palette = GetPalette();
    for (int32_t i = 0; i < 256; ++i) {
        const RGBQUAD c = i < GetPaletteSize() ? palette[i] : RGBQUAD{};
        out.insert(out.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
    }
}

void PxImagePCX::WritePlaneRows(std::vector<uint8_t>& out, uint32_t planes, uint32_t lineBytes) const {
    const auto width = static_cast<uint32_t>(GetWidth());
    // A 1-bit file shows index 0 black and 1 white: a light entry 0 means the indices are turned over.
    const RGBQUAD* palette = GetPalette();
    const bool invert = GetBpp() == 1 && CompareLuminance(&palette[0].rgbBlue, &palette[1].rgbBlue) > 0;
    std::vector<uint8_t> indices(width);
    std::vector<uint8_t> line(lineBytes);
    for (int32_t y = GetHeight() - 1; y >= 0; --y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t index = GetPixelIndexUnchecked(static_cast<int32_t>(x), y);
            indices[x] = invert ? static_cast<uint8_t>(1 - index) : index;
        }
        for (uint32_t p = 0; p < planes; ++p) {
            PackPlaneBits(indices.data(), width, p, line.data(), line.size());
            EncodeLine(out, line.data(), line.size());
        }
    }
}
