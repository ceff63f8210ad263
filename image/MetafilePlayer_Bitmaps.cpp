// Bitmap records and raster operations: bitmaps read from records, the bit-block transfers of
// both formats, and pattern brushes.
#include "image/MetafilePlayers.h"

namespace metafile {

namespace {

// Pixels a bitmap in a record may have (its bits must be present in the record as well, unless
// they are run-length coded).
constexpr uint64_t kLargestBitmap = uint64_t{1} << 24;
// What reading one bitmap pixel costs against the drawing budget (several times painting one).
constexpr uint64_t kBitmapPixelCost = 8;
// Scan lines a SETDIBITSTODEVICE record may hold (as many as a bitmap may have rows).
constexpr uint32_t kLargestScans = 1 << 24;
// The boolean functions of raster operations: copy the source, leave the destination as it is.
constexpr uint8_t kCopySource = 0xCC;
constexpr uint8_t kLeaveDestination = 0xAA;
constexpr uint32_t kOpaque = 0xFF000000u;

// A bitmap read from a record: a palette bitmap keeps its 8-bit indices and 256 colours, so that a
// large one costs a byte a pixel; any other its colours.
using Bitmap = plat::TMetaPicture;

// A metafile colour (0x00BBGGRR) as an opaque bitmap pixel (0xAARRGGBB), and back.
uint32_t ArgbOf(uint32_t colourRef) {
    return kOpaque | (colourRef & 0xFF) << 16 | (colourRef & 0xFF00) | (colourRef >> 16 & 0xFF);
}
uint32_t ColourRefOf(uint32_t argb) { return (argb & 0xFF) << 16 | (argb & 0xFF00) | (argb >> 16 & 0xFF); }

// An opaque bitmap pixel from its blue, green and red bytes.
uint32_t PixelAt(const Record& r, size_t at) {
    return kOpaque | uint32_t{r.U8(at + 2)} << 16 | uint32_t{r.U8(at + 1)} << 8 | r.U8(at);
}

// How a DIB's colour table gives its colours (the records' colour use): as colours, as 16-bit
// indices into the selected logical palette, or not at all, the pixels being such indices.
constexpr uint32_t kRgbColours = 0, kPaletteColours = 1, kPaletteIndices = 2;

// A colour channel of a 16- or 32-bit pixel: its mask, where the mask starts and how wide it is.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(uint32_t m = 0) : mask(m) {
        if (m == 0) return;
        while ((m >> shift & 1) == 0) ++shift;
        while (shift + bits < 32 && (m >> (shift + bits) & 1) != 0) ++bits;
    }
    // The channel's value as 8 bits: narrower ones repeat their bits (5 bits of 16 give 132), wider
    // ones keep their highest eight.
    uint32_t Of(uint32_t pixel) const {
        const uint32_t v = (pixel & mask) >> shift;
        if (bits == 0) return 0;
        if (bits >= 8) return v >> (bits - 8) & 0xFF;
        uint32_t wide = 0;
        int have = 0;
        for (; have < 8; have += bits) wide = wide << bits | v;
        return wide >> (have - 8);
    }
};

// What a DIB's header says, from either kind of header: the 12-byte core header (16-bit sizes, no
// compression, colours of three bytes) or the 40-byte and longer ones (with BI_BITFIELDS the
// colour masks follow the 40 bytes, inside the longer headers).
struct DibLayout {
    int32_t width = 0;
    int32_t rawHeight = 0;  // negative: the rows are stored top-down
    uint32_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t colours = 0;     // entries of the colour table
    size_t tableAt = 0;       // where the colour table starts, after the header (and masks)
    size_t entryBytes = 4;    // a quad, a core triple, a 16-bit palette index, or none
    Channel red, green, blue, alpha;

    uint32_t Height() const { return static_cast<uint32_t>(std::abs(rawHeight)); }
    bool RunLength() const { return compression == 1 || compression == 2; }
    // The header, masks and colour table: where the bits of a packed DIB start.
    uint64_t InfoBytes() const { return tableAt + uint64_t{colours} * entryBytes; }
};

bool ReadLayout(const Record& info, uint32_t colourUse, DibLayout& dib) {
    const uint32_t headerSize = info.U32(0);
    const bool core = headerSize == 12;
    if ((!core && headerSize < 40) || !info.Has(0, headerSize)) return false;
    dib.width = core ? info.U16(4) : info.I32(4);
    dib.rawHeight = core ? info.U16(6) : info.I32(8);
    dib.bitCount = info.U16(core ? 10 : 14);
    dib.compression = core ? 0 : info.U32(16);
    if (dib.width <= 0 || dib.rawHeight == 0 || dib.rawHeight == INT32_MIN) return false;
    const uint32_t b = dib.bitCount;
    if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return false;
    const bool masks = dib.compression == 3 && (b == 16 || b == 32);
    const bool runLength = (dib.compression == 1 && b == 8) || (dib.compression == 2 && b == 4);
    if (dib.compression != 0 && !masks && !(runLength && dib.rawHeight > 0)) return false;
    // Up to 8 bits the table has an entry for every index the header allows; above, any table it
    // names only lies between the header and the bits.
    const uint32_t used = core ? 0 : info.U32(32);
    dib.colours = b <= 8 ? (used == 0 || used > (1u << b) ? 1u << b : used) : std::min(used, 256u);
    dib.tableAt = headerSize + (masks && headerSize == 40 ? 12 : 0);
    dib.entryBytes = colourUse == kPaletteColours ? 2 : colourUse == kPaletteIndices ? 0 : core ? 3 : 4;
    if (masks) {
        dib.red = Channel(info.U32(40)), dib.green = Channel(info.U32(44)), dib.blue = Channel(info.U32(48));
        dib.alpha = Channel(headerSize >= 56 ? info.U32(52) : 0);
    } else if (b == 16) {
        dib.red = Channel(0x7C00), dib.green = Channel(0x03E0), dib.blue = Channel(0x001F);
    } else {
        // 32 bits: the fourth byte is kept as the pixel's alpha, for blending.
        dib.red = Channel(0xFF0000), dib.green = Channel(0xFF00), dib.blue = Channel(0xFF);
        dib.alpha = Channel(0xFF000000u);
    }
    return true;
}

// The 256 colours a palette-indexed DIB's pixels look up (opaque bitmap pixels), or with indices
// the index values themselves.
std::vector<uint32_t> ColoursOf(const PlayerBase& player, const Record& info, const DibLayout& dib,
                                uint32_t colourUse, bool indices) {
    std::vector<uint32_t> palette(256, indices ? 0 : kOpaque);
    if (dib.bitCount > 8) return palette;
    for (uint32_t i = 0; i < (1u << dib.bitCount); ++i) {
        const size_t at = dib.tableAt + size_t{i} * dib.entryBytes;
        if (indices)
            palette[i] = i;
        else if (colourUse == kPaletteIndices)
            palette[i] = ArgbOf(player.ResolveColour(kPaletteIndex | i));
        else if (i >= dib.colours || !info.Has(at, dib.entryBytes))
            continue;
        else if (colourUse == kPaletteColours)
            palette[i] = ArgbOf(player.ResolveColour(kPaletteIndex | info.U16(at)));
        else
            palette[i] = PixelAt(info, at);
    }
    return palette;
}

// Pixels first ... first + count - 1 of a row of stored bits of a palette bitmap, as indices.
void IndexRow(const uint8_t* row, uint32_t bitCount, size_t first, size_t count, uint8_t* out) {
    const size_t end = first + count;
    switch (bitCount) {
        case 1:
            for (size_t x = first; x < end; ++x) *out++ = row[x >> 3] >> (7 - (x & 7)) & 1;
            break;
        case 4:
            for (size_t x = first; x < end; ++x) *out++ = row[x >> 1] >> ((x & 1) ? 0 : 4) & 0xF;
            break;
        default:
            std::copy(row + first, row + end, out);
    }
}

// The same of a bitmap of 16 bits or more, as its colours.
void ConvertRow(const uint8_t* row, const DibLayout& dib, size_t first, size_t count, uint32_t* out) {
    const size_t end = first + count;
    switch (dib.bitCount) {
        case 24:
            for (size_t x = first; x < end; ++x)
                *out++ = kOpaque | uint32_t{row[x * 3 + 2]} << 16 | uint32_t{row[x * 3 + 1]} << 8 | row[x * 3];
            break;
        default: {
            const bool wide = dib.bitCount == 32;
            for (size_t x = first; x < end; ++x) {
                const uint32_t v = wide ? pxkit::Le32(row + x * 4) : pxkit::Le16(row + x * 2);
                const uint32_t a = dib.alpha.mask != 0 ? dib.alpha.Of(v) : 0xFF;
                *out++ = a << 24 | dib.red.Of(v) << 16 | dib.green.Of(v) << 8 | dib.blue.Of(v);
            }
        }
    }
}

// The rectangle of a bitmap a record draws from: x, y and extents, y counted from the top row or
// (for a DIB's source rectangle) from the bottom one. A negative extent runs leftwards or upwards
// from x or y and mirrors the picture.
struct SourceRect {
    int64_t x = 0, y = 0, w = 0, h = 0;
    bool fromBottom = false;
};

// The pixels of a bitmap a source rectangle takes, top-down: the rectangle when it lies in the
// bitmap, else the whole bitmap; mirrored as its extents say.
struct Area {
    int64_t left = 0, top = 0, width = 0, height = 0;
    bool mirrorX = false, mirrorY = false;

    Area(const SourceRect& r, int64_t bitmapWidth, int64_t bitmapHeight)
        : left(std::min(r.x, r.x + r.w)), width(std::abs(r.w)), height(std::abs(r.h)), mirrorX(r.w < 0),
          mirrorY(r.h < 0) {
        top = r.fromBottom ? bitmapHeight - std::max(r.y, r.y + r.h) : std::min(r.y, r.y + r.h);
        if (left < 0 || top < 0 || width == 0 || height == 0 || left + width > bitmapWidth ||
            top + height > bitmapHeight)
            left = top = 0, width = bitmapWidth, height = bitmapHeight;
    }
    // The output row a row of the area (counted from its top) lands on.
    int64_t RowOf(int64_t row) const { return mirrorY ? height - 1 - row : row; }
};

// A picture of the area's size: of indices into the palette when one is given, else of colours.
Bitmap Sized(const Area& area, std::vector<uint32_t> palette = {}) {
    Bitmap out;
    out.width = static_cast<int>(area.width);
    out.height = static_cast<int>(area.height);
    const size_t count = static_cast<size_t>(area.width * area.height);
    if (palette.empty())
        out.argb.assign(count, kOpaque);
    else
        out.indices.assign(count, 0);
    out.palette = std::move(palette);
    return out;
}

// Puts one stored row (top-down index y of the bitmap) into the area's picture, if the area has it.
void PlaceRow(const uint8_t* row, int64_t y, const DibLayout& dib, const Area& area, Bitmap& out) {
    if (y < area.top || y >= area.top + area.height) return;
    const size_t at = static_cast<size_t>(area.RowOf(y - area.top) * area.width);
    const size_t left = static_cast<size_t>(area.left), width = static_cast<size_t>(area.width);
    if (out.indices.empty()) {
        ConvertRow(row, dib, left, width, out.argb.data() + at);
        if (area.mirrorX) std::reverse(out.argb.begin() + ptrdiff_t(at), out.argb.begin() + ptrdiff_t(at + width));
    } else {
        IndexRow(row, dib.bitCount, left, width, out.indices.data() + at);
        if (area.mirrorX)
            std::reverse(out.indices.begin() + ptrdiff_t(at), out.indices.begin() + ptrdiff_t(at + width));
    }
}

// Run-length coded bits (8 bits a pixel, or 4 for compression 2), bottom row first: a count and a
// value paints count pixels (of the value, or of its two nibbles in turn); a 0 count escapes: 0 ends
// the row, 1 the bitmap, 2 moves right and up by the next two bytes, and any more is a run of that
// many literal pixels padded to a 16-bit word. Pixels the codes skip keep index 0. Each row is
// converted as it ends, and only when the area takes it.
void DecodeRunLength(const Record& bits, const DibLayout& dib, const Area& area, Bitmap& out) {
    const bool four = dib.compression == 2;
    const uint32_t width = static_cast<uint32_t>(dib.width), height = dib.Height();
    std::vector<uint8_t> row((width * (four ? 4 : 8) + 7) / 8 + 1, 0);
    const auto put = [&](uint32_t x, uint32_t index) {
        if (x >= width) return;
        if (!four)
            row[x] = static_cast<uint8_t>(index);
        else
            row[x >> 1] = static_cast<uint8_t>((x & 1) ? (row[x >> 1] & 0xF0) | index : (row[x >> 1] & 0x0F) | index << 4);
    };
    uint32_t x = 0, y = 0;  // y counts from the bottom row
    const auto endRow = [&]() {
        PlaceRow(row.data(), int64_t{height} - 1 - y, dib, area, out);
        std::fill(row.begin(), row.end(), uint8_t{0});
        ++y;
    };
    size_t at = 0;
    while (y < height && bits.Has(at, 2)) {
        const uint32_t count = bits.U8(at), value = bits.U8(at + 1);
        at += 2;
        if (count > 0) {
            for (uint32_t i = 0; i < count && x < width; ++i, ++x)
                put(x, four ? (i & 1 ? value & 0xF : value >> 4) : value);
        } else if (value == 0) {
            endRow(), x = 0;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            const uint32_t right = bits.U8(at), up = bits.U8(at + 1);
            at += 2;
            for (uint32_t i = 0; i < up && y < height; ++i) endRow();
            x += right;
        } else {
            const size_t bytes = four ? (value + 1) / 2 : value;
            for (uint32_t i = 0; i < value && x < width; ++i, ++x) {
                const uint32_t byte = bits.U8(at + (four ? i / 2 : i));
                put(x, four ? (i & 1 ? byte & 0xF : byte >> 4) : byte);
            }
            at += (bytes + 1) / 2 * 2;
        }
    }
    if (y < height) endRow();
}

// The part of a device-independent bitmap (uncompressed or run-length coded, 1 to 32 bits) that a
// source rectangle takes, read straight from its bits; empty when anything about it does not fit
// the record. With indices, a bitmap of 8 bits or fewer gives its pixels' colour indices instead
// of their colours.
Bitmap ReadPixels(const PlayerBase& player, const Record& info, const Record& bits, const DibLayout& dib,
                  uint32_t colourUse, const SourceRect& part, bool indices) {
    const uint32_t height = dib.Height();
    const uint64_t pixels = uint64_t{static_cast<uint32_t>(dib.width)} * height;
    if (pixels > kLargestBitmap || !player.Canvas.Charge(pixels * kBitmapPixelCost)) return Bitmap{};
    const uint64_t rowBytes = pxkit::PaddedRowBytes(static_cast<uint32_t>(dib.width), dib.bitCount);
    if (!dib.RunLength() && !bits.Has(0, rowBytes * height)) return Bitmap{};
    const Area area(part, dib.width, height);
    Bitmap out = Sized(area, dib.bitCount <= 8 ? ColoursOf(player, info, dib, colourUse, indices)
                                               : std::vector<uint32_t>{});
    if (dib.RunLength()) {
        DecodeRunLength(bits, dib, area, out);
        return out;
    }
    for (int64_t y = area.top; y < area.top + area.height; ++y) {
        const uint64_t stored = dib.rawHeight > 0 ? height - 1 - y : y;
        PlaceRow(bits.data + stored * rowBytes, y, dib, area, out);
    }
    return out;
}

Bitmap ReadDib(const PlayerBase& player, const Record& info, const Record& bits, uint32_t colourUse,
               const SourceRect& part = {}, bool indices = false) {
    DibLayout dib;
    if (!ReadLayout(info, colourUse, dib)) return Bitmap{};
    return ReadPixels(player, info, bits, dib, colourUse, part, indices);
}

// The DIB that follows a WMF bitmap record's parameters: header, colours, then the bits; false
// when its header cannot be read.
bool SplitPackedDib(const Record& r, size_t at, uint32_t colourUse, Record& info, Record& bits) {
    const Record packed = r.Sub(at, r.size >= at ? r.size - at : 0);
    DibLayout dib;
    if (!ReadLayout(packed, colourUse, dib) || !packed.Has(0, dib.InfoBytes())) return false;
    const size_t infoBytes = static_cast<size_t>(dib.InfoBytes());
    info = packed.Sub(0, infoBytes);
    bits = packed.Sub(infoBytes, packed.size - infoBytes);
    return true;
}

Bitmap ReadPackedDib(const PlayerBase& player, const Record& r, size_t at, uint32_t colourUse,
                     const SourceRect& part = {}, bool indices = false) {
    Record info, bits;
    return SplitPackedDib(r, at, colourUse, info, bits) ? ReadDib(player, info, bits, colourUse, part, indices)
                                                         : Bitmap{};
}

// The part of a bitmap a source rectangle takes (the oldest metafiles' bitmaps are read whole).
Bitmap Cut(const Bitmap& bitmap, const SourceRect& part) {
    const Area area(part, bitmap.width, bitmap.height);
    if (!area.mirrorX && !area.mirrorY && area.width == bitmap.width && area.height == bitmap.height)
        return bitmap;
    Bitmap out = Sized(area);
    for (int64_t y = 0; y < area.height; ++y) {
        const uint32_t* from = bitmap.argb.data() + static_cast<size_t>((area.top + y) * bitmap.width + area.left);
        uint32_t* to = out.argb.data() + static_cast<size_t>(area.RowOf(y) * area.width);
        std::copy(from, from + area.width, to);
        if (area.mirrorX) std::reverse(to, to + area.width);
    }
    return out;
}

// The boolean function of pattern, source and destination in a raster operation's code.
uint8_t TernaryOf(uint32_t rop) { return static_cast<uint8_t>(rop >> 16); }

// A bit-block transfer of a bitmap (none for the operations that need none) onto the
// parallelogram of its top-left, top-right and bottom-left corners, by a raster operation.
plat::TMetaBlit BlitOf(Bitmap bitmap, uint8_t rop, TMetaPoint topLeft, TMetaPoint topRight,
                       TMetaPoint bottomLeft) {
    plat::TMetaBlit blit;
    blit.topLeft = topLeft;
    blit.topRight = topRight;
    blit.bottomLeft = bottomLeft;
    blit.source = std::move(bitmap);
    if (blit.source.Empty()) blit.source.width = blit.source.height = 1;
    blit.rop = rop;
    return blit;
}

// Draws a bitmap over the rectangle from a to b by a raster operation's code; mirrored where b
// lies left of or above a.
void DrawBitmap(PlayerBase& player, Bitmap bitmap, uint32_t rop, TMetaPoint a, TMetaPoint b) {
    player.DrawBlit(BlitOf(std::move(bitmap), TernaryOf(rop), a, {b.x, a.y}, {a.x, b.y}));
}

// One byte per pixel of a mask: 1 where its colour index is not 0; empty unless its size is the
// source's.
std::vector<uint8_t> MaskOf(const Bitmap& mask, const plat::TMetaBlit& blit) {
    std::vector<uint8_t> bytes;
    if (mask.Empty() || mask.width != blit.source.width || mask.height != blit.source.height) return bytes;
    const size_t count = size_t(mask.width) * size_t(mask.height);
    bytes.reserve(count);
    for (size_t i = 0; i < count; ++i) bytes.push_back((mask.At(i) & 0xFFFFFF) != 0);
    return bytes;
}

// A pattern brush of a bitmap's pixels: colours, or for a monochrome pattern the bit of each
// pixel (its colour index, or white for the oldest bitmaps). A bitmap that could not be read
// makes an object that only holds its slot.
MetaObject PatternBrushOf(const Bitmap& bitmap, bool monochrome) {
    MetaObject object;
    if (bitmap.Empty()) {
        object.kind = MetaObject::Other;
        return object;
    }
    auto pattern = std::make_shared<plat::TMetaPattern>();
    pattern->width = bitmap.width;
    pattern->height = bitmap.height;
    pattern->monochrome = monochrome;
    const size_t count = size_t(bitmap.width) * size_t(bitmap.height);
    pattern->pixels.reserve(count);
    for (size_t i = 0; i < count; ++i) pattern->pixels.push_back(bitmap.At(i) & (monochrome ? 1 : 0xFFFFFF));
    object.kind = MetaObject::Brush;
    object.brush.style = plat::TMetaBrushStyle::Pattern;
    object.brush.pattern = std::move(pattern);
    return object;
}

// A device-dependent bitmap of the oldest metafiles: type, width, height, bytes per row, planes,
// bits per pixel at `at`, its rows top first at bitsAt. Monochrome (black 0, white 1, each byte's
// leftmost pixel in its highest bit) and 24-bit ones are read.
Bitmap ReadOldBitmap(plat::TMetafileCanvas& canvas, const Record& r, size_t at, size_t bitsAt) {
    Bitmap out;
    const int32_t width = r.I16(at + 2), height = r.I16(at + 4);
    const size_t rowBytes = r.U16(at + 6);
    const uint32_t bits = r.U8(at + 9);
    if (width <= 0 || height <= 0 || r.U8(at + 8) != 1 || (bits != 1 && bits != 24)) return out;
    if (rowBytes < (size_t(width) * bits + 7) / 8 || !r.Has(bitsAt, rowBytes * size_t(height))) return out;
    if (!canvas.Charge(uint64_t(width) * uint64_t(height) * kBitmapPixelCost)) return out;
    out.width = width, out.height = height;
    for (int32_t y = 0; y < height; ++y) {
        const size_t row = bitsAt + size_t(y) * rowBytes;
        for (int32_t x = 0; x < width; ++x) {
            if (bits == 1)
                out.argb.push_back((r.U8(row + size_t(x) / 8) >> (7 - x % 8) & 1) ? 0xFFFFFFFFu
                                                                                  : 0xFF000000u);
            else
                out.argb.push_back(PixelAt(r, row + size_t(x) * 3));
        }
    }
    return out;
}

// The part of the DIB whose header and bits an EMF record names by offset and size at bmiAt and
// bitsAt; empty when the record holds none.
Bitmap DibPart(const PlayerBase& player, const Record& r, size_t bmiAt, size_t bitsAt, uint32_t colourUse,
               const SourceRect& part, bool indices = false) {
    const Record info = r.Sub(r.U32(bmiAt), r.U32(bmiAt + 4));
    const Record bits = r.Sub(r.U32(bitsAt), r.U32(bitsAt + 4));
    if (info.size == 0) return Bitmap{};
    return ReadDib(player, info, bits, colourUse, part, indices);
}

// The black (0) and white (1) pixels of a monochrome bitmap in the two colours (0x00BBGGRR).
void PaintMonochrome(Bitmap& bitmap, uint32_t zeros, uint32_t ones) {
    const uint32_t zero = ArgbOf(zeros), one = ArgbOf(ones);
    for (uint32_t& pixel : bitmap.argb) pixel = pixel == kOpaque ? zero : one;
}

// SETDIBITSTODEVICE of both formats: the scans (count, the first of them) of a DIB that the bits
// hold, the source rectangle (x, y of its lower-left corner, counted from the bitmap's bottom row)
// put with its top-left corner at a logical point. The scan lines are set at the metafile
// device's own pixel size, whatever the mapping.
struct ScanLines {
    Record info, bits;
    uint32_t colourUse = kRgbColours;
    uint32_t firstScan = 0, scans = 0;
    int64_t x = 0, y = 0, w = 0, h = 0;
    TMetaPoint at;
};

void SetScans(PlayerBase& player, const ScanLines& s) {
    DibLayout dib;
    if (!ReadLayout(s.info, s.colourUse, dib) || s.scans == 0 || s.scans > kLargestScans)
        return;
    // The bits hold only the scans given: a bitmap of that height, the bottom one (or for a
    // top-down bitmap the top one) of which is scan firstScan.
    const int64_t whole = dib.Height();
    const int64_t bottom = dib.rawHeight > 0 ? int64_t{s.firstScan} : whole - s.firstScan - s.scans;
    dib.rawHeight = dib.rawHeight < 0 ? -int32_t(s.scans) : int32_t(s.scans);
    const SourceRect part{s.x, s.y - bottom, s.w, s.h, true};
    Bitmap bitmap = ReadPixels(player, s.info, s.bits, dib, s.colourUse, part, false);
    // The device's pixels in logical units: the page and world transforms undone.
    const Affine toPage = player.World.Then(player.Mapping.Page());
    const double det = toPage.m11 * toPage.m22 - toPage.m12 * toPage.m21;
    if (!std::isfinite(det) || det == 0) return;
    const double w = static_cast<double>(s.w), h = static_cast<double>(s.h);
    const TMetaPoint right{s.at.x + w * toPage.m22 / det, s.at.y - w * toPage.m12 / det};
    const TMetaPoint down{s.at.x - h * toPage.m21 / det, s.at.y + h * toPage.m11 / det};
    player.DrawBlit(BlitOf(std::move(bitmap), kCopySource, s.at, right, down));
}

}  // namespace

MetaObject DibPatternBrush(const PlayerBase& player, const Record& info, const Record& bits, uint32_t colourUse,
                           bool monochrome) {
    MetaObject object = PatternBrushOf(ReadDib(player, info, bits, colourUse, {}, monochrome), monochrome);
    if (object.kind == MetaObject::Brush && colourUse == kPaletteColours)
        object.paletteDib = std::make_shared<const PaletteDib>(PaletteDib{
            {info.data, info.data + info.size}, {bits.data, bits.data + bits.size}, monochrome});
    return object;
}

void PlayerBase::Repaint(plat::TMetaBrush& brush, const PaletteDib& dib) const {
    const Record info{dib.info.data(), dib.info.size()}, bits{dib.bits.data(), dib.bits.size()};
    const MetaObject repainted = PatternBrushOf(ReadDib(*this, info, bits, kPaletteColours, {}, dib.monochrome),
                                                dib.monochrome);
    if (repainted.kind == MetaObject::Brush) brush.pattern = repainted.brush.pattern;
}

// ---- WMF ----

// The bitmap records: BITBLT and STRETCHBLT of the oldest metafiles (a device-dependent bitmap)
// and their DIB forms, and STRETCHDIB (a word of colour use after the raster operation). Each
// gives the raster operation, (source height, width,) source y, x, destination height, width, y,
// x, then the bitmap. A record without a bitmap has one more word before the destination, and
// paints with the brush.
void WmfPlayer::Blit(uint16_t function, bool stretch, size_t at) {
    const bool withBitmap = R.size + 6 > (size_t(function >> 8) + 3) * 2;
    const size_t dest = at + (stretch ? 8 : 4) + (withBitmap ? 0 : 2);
    const double h = R.I16(dest), w = R.I16(dest + 2), y = R.I16(dest + 4), x = R.I16(dest + 6);
    const uint32_t rop = R.U32(0);
    if (!withBitmap) {
        DrawBitmap(*this, Bitmap{}, rop, {x, y}, {x + w, y + h});
        return;
    }
    const bool dib = (function & 0xFF) >= 0x40;
    const size_t source = at + (stretch ? 4 : 0);
    // A DIB's source y counts from its bottom row, the old bitmap's from its top.
    const SourceRect part{R.I16(source + 2), R.I16(source), stretch ? R.I16(at + 2) : int64_t(w),
                          stretch ? R.I16(at) : int64_t(h), dib};
    const uint32_t colourUse = function == 0x0F43 ? R.U16(4) : kRgbColours;
    Bitmap bitmap = dib ? ReadPackedDib(*this, R, dest + 8, colourUse, part)
                        : Cut(ReadOldBitmap(Canvas, R, dest + 8, dest + 18), part);
    // A monochrome device bitmap takes the text colour for its 0 bits, the background's for its 1s.
    if (!dib && R.U8(dest + 17) == 1) PaintMonochrome(bitmap, Canvas.TextColour(), Background());
    DrawBitmap(*this, std::move(bitmap), rop, {x, y}, {x + w, y + h});
}

// SETDIBTODEV: colour use, scan count, first scan, source y, x, height, width, destination y, x,
// then the DIB.
void WmfPlayer::SetDibToDevice() {
    const Record packed = R.Sub(18, R.size >= 18 ? R.size - 18 : 0);
    const uint32_t colourUse = R.U16(0);
    DibLayout dib;
    if (!ReadLayout(packed, colourUse, dib) || !packed.Has(0, dib.InfoBytes())) return;
    const size_t infoBytes = static_cast<size_t>(dib.InfoBytes());
    SetScans(*this, ScanLines{packed.Sub(0, infoBytes), packed.Sub(infoBytes, packed.size - infoBytes), colourUse,
                              R.U16(4), R.U16(2), R.I16(8), R.I16(6), R.I16(12), R.I16(10), At(14)});
}

bool WmfPlayer::PlayBitmap(uint16_t function) {
    switch (function) {
        case 0x0104:  // SETROP2
            Canvas.SetRop2(R.U16(0));
            break;
        case 0x0107:  // SETSTRETCHBLTMODE
            Canvas.SetStretchMode(R.U16(0));
            break;
        case 0x01F9:  // CREATEPATTERNBRUSH: an old bitmap's header, 18 bytes unused, its rows
            Objects.AddToFreeSlot(PatternBrushOf(ReadOldBitmap(Canvas, R, 0, 32), R.U8(9) == 1));
            break;
        case 0x0142: {  // DIBCREATEPATTERNBRUSH: style, colour use, the DIB
            // A one-bit pattern of the plain pattern style is a monochrome brush.
            const bool monochrome = R.U16(0) == 3 && R.U16(4 + 14) == 1;
            Record info, bits;
            MetaObject slotOnly;
            slotOnly.kind = MetaObject::Other;
            Objects.AddToFreeSlot(SplitPackedDib(R, 4, R.U16(2), info, bits)
                                      ? DibPatternBrush(*this, info, bits, R.U16(2), monochrome)
                                      : slotOnly);
            break;
        }
        case 0x061D: {  // PATBLT: rop, height, width, y, x
            const TMetaPoint a{double(R.I16(10)), double(R.I16(8))};
            DrawBitmap(*this, Bitmap{}, R.U32(0), a, {a.x + R.I16(6), a.y + R.I16(4)});
            break;
        }
        case 0x0F43:
            Blit(function, true, 6);
            break;    // STRETCHDIB
        case 0x0B41:  // DIBSTRETCHBLT
        case 0x0B23:
            Blit(function, true, 4);
            break;    // STRETCHBLT
        case 0x0940:  // DIBBITBLT
        case 0x0922:
            Blit(function, false, 4);
            break;  // BITBLT
        case 0x0D33:
            SetDibToDevice();
            break;
        default:
            return false;
    }
    return true;
}

// ---- both formats: bitmaps under the mirrored layout ----

void PlayerBase::DrawBlit(plat::TMetaBlit blit) {
    if (BitmapsKeptRound()) {
        // The parallelogram turned round its own middle, so that the mirror turns it back.
        const TMetaPoint across{blit.topRight.x - blit.topLeft.x, blit.topRight.y - blit.topLeft.y};
        std::swap(blit.topLeft, blit.topRight);
        blit.bottomLeft = {blit.bottomLeft.x + across.x, blit.bottomLeft.y + across.y};
    }
    Canvas.Blit(std::move(blit));
}

void PlayerBase::DrawPixels(TMetaPoint a, TMetaPoint b, plat::TMetaPicture picture, int constantAlpha,
                            bool perPixelAlpha) {
    if (BitmapsKeptRound() && picture.Whole()) {
        // The rows turned round, so that the mirror turns them back.
        const size_t width = static_cast<size_t>(picture.width);
        for (size_t y = 0; y < static_cast<size_t>(picture.height); ++y) {
            if (picture.indices.empty())
                std::reverse(picture.argb.begin() + y * width, picture.argb.begin() + (y + 1) * width);
            else
                std::reverse(picture.indices.begin() + y * width, picture.indices.begin() + (y + 1) * width);
        }
    }
    Canvas.Pixels(a, b, std::move(picture), constantAlpha, perPixelAlpha);
}

// ---- EMF ----

// BITBLT 76, STRETCHBLT 77, MASKBLT 78, ALPHABLEND 114, TRANSPARENTBLT 116: bounds, destination x,
// y, width, height, the raster operation (the blend for ALPHABLEND, the transparent colour for
// TRANSPARENTBLT), source x, y, its transform, background colour, colour use, the bitmap's header
// and bits (offsets and sizes), then for the stretching ones the source size, for MASKBLT the
// mask's x, y, colour use, header and bits.
void EmfPlayer::Blit(uint32_t type) {
    const TMetaPoint a = At(8 + 16);
    const TMetaPoint b{a.x + R.I32(32), a.y + R.I32(36)};
    const bool stretch = type == 77 || type == 114 || type == 116;
    const int64_t srcW = stretch ? R.I32(100) : R.I32(32);
    const int64_t srcH = stretch ? R.I32(104) : R.I32(36);
    const uint32_t rop = R.U32(40);
    Bitmap bitmap = DibPart(*this, R, 84, 92, R.U32(80), SourceRect{R.I32(44), R.I32(48), srcW, srcH});
    if (type == 114) {
        // ALPHABLEND: the constant alpha in bits 16-23, the bitmap's own (premultiplied) alpha when
        // bit 24 is set and it has 32 bits.
        DibLayout dib;
        const bool perPixel = (rop >> 24 & 1) != 0 && ReadLayout(R.Sub(R.U32(84), R.U32(88)), 0, dib) &&
                              dib.bitCount == 32;
        DrawPixels(a, b, std::move(bitmap), rop >> 16 & 0xFF, perPixel);
        return;
    }
    const uint32_t transparent = ResolveColour(rop);
    std::vector<uint8_t> opaque;
    if (type == 116)
        for (size_t i = 0; i < size_t(bitmap.width) * size_t(bitmap.height); ++i)
            opaque.push_back(ColourRefOf(bitmap.At(i)) != transparent);
    // MASKBLT: the foreground operation in bits 16-23 where the mask is 1, the background one in
    // bits 24-31 where it is 0; TRANSPARENTBLT copies what is not of the transparent colour.
    plat::TMetaBlit blit =
        BlitOf(std::move(bitmap), type == 116 ? kCopySource : TernaryOf(rop), a, {b.x, a.y}, {a.x, b.y});
    blit.maskedRop = type == 78 ? static_cast<uint8_t>(rop >> 24) : kLeaveDestination;
    blit.mask = type == 78 ? MaskOf(DibPart(*this, R, 112, 120, R.U32(108),
                                            SourceRect{R.I32(100), R.I32(104), srcW, srcH}, true),
                                    blit)
                           : std::move(opaque);
    DrawBlit(std::move(blit));
}

// PLGBLT: bounds, the destination's corners for the source's top-left, top-right and bottom-left,
// source x, y, width, height, its transform, background colour, colour use, header and bits, then
// the optional mask's x, y, colour use, header and bits: the source is copied where the mask is 1.
void EmfPlayer::ParallelogramBlit() {
    const int64_t srcW = R.I32(56), srcH = R.I32(60);
    plat::TMetaBlit blit =
        BlitOf(DibPart(*this, R, 96, 104, R.U32(92), SourceRect{R.I32(48), R.I32(52), srcW, srcH}), kCopySource,
               At(24), At(32), At(40));
    blit.maskedRop = kLeaveDestination;
    blit.mask = MaskOf(
        DibPart(*this, R, 124, 132, R.U32(120), SourceRect{R.I32(112), R.I32(116), srcW, srcH}, true), blit);
    DrawBlit(std::move(blit));
}

// SETDIBITSTODEVICE: bounds, destination x, y, source x, y, width, height, header and bits, colour
// use, the first scan line the bits hold and their count.
void EmfPlayer::SetDibitsToDevice() {
    SetScans(*this, ScanLines{R.Sub(R.U32(48), R.U32(52)), R.Sub(R.U32(56), R.U32(60)), R.U32(64), R.U32(68),
                              R.U32(72), R.I32(32), R.I32(36), R.I32(40), R.I32(44), At(24)});
}

// CREATEMONOBRUSH 93 and CREATEDIBPATTERNBRUSHPT 94: the object's index, colour use, the DIB's
// header and bits (offsets and sizes).
void EmfPlayer::CreatePatternBrush(bool monochrome) {
    const Record info = R.Sub(R.U32(16), R.U32(20));
    const Record bits = R.Sub(R.U32(24), R.U32(28));
    Objects.Put(R.U32(8), DibPatternBrush(*this, info, bits, R.U32(12), monochrome));
}

bool EmfPlayer::PlayBitmap(uint32_t type) {
    switch (type) {
        case 13:  // SETBRUSHORGEX
            Canvas.SetBrushOrigin(R.I32(8), R.I32(12));
            break;
        case 20:  // SETROP2
            Canvas.SetRop2(R.I32(8));
            break;
        case 21:  // SETSTRETCHBLTMODE
            Canvas.SetStretchMode(R.I32(8));
            break;
        case 93:
        case 94:
            CreatePatternBrush(type == 93);
            break;
        case 81: {  // STRETCHDIBITS
            const TMetaPoint a = At(24);
            const TMetaPoint b{a.x + R.I32(72), a.y + R.I32(76)};
            DrawBitmap(*this,
                       DibPart(*this, R, 48, 56, R.U32(64), SourceRect{R.I32(32), R.I32(36), R.I32(40), R.I32(44), true}),
                       R.U32(68), a, b);
            break;
        }
        case 76:
        case 77:
        case 78:
        case 114:
        case 116:
            Blit(type);
            break;
        case 79:
            ParallelogramBlit();
            break;
        case 80:
            SetDibitsToDevice();
            break;
        default:
            return false;
    }
    return true;
}

}  // namespace metafile
