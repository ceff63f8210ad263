// Bitmap records and raster operations: bitmaps read from records, the bit-block transfers of
// both formats, and pattern brushes.
#include "image/MetafilePlayers.h"
#include "image/PxFile.h"
#include "image/PxImageBMP.h"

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

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;  // top-down
};

uint32_t QuadAt(const Record& r, size_t at) {
    return 0xFF000000u | uint32_t{r.U8(at + 2)} << 16 | uint32_t{r.U8(at + 1)} << 8 | r.U8(at);
}

// A run-length coded bitmap, read by the library's bitmap reader from its header, colours and bits
// laid side by side.
// A library pixel as an opaque bitmap pixel (0xAARRGGBB).
uint32_t ArgbOf(RGBQUAD c) {
    return 0xFF000000u | uint32_t{c.rgbRed} << 16 | uint32_t{c.rgbGreen} << 8 | c.rgbBlue;
}

Bitmap ReadRleDib(const Record& info, const Record& bits) {
    std::vector<uint8_t> packed(info.data, info.data + info.size);
    packed.insert(packed.end(), bits.data, bits.data + bits.size);
    // The coded size is what the record holds.
    for (int i = 0; i < 4; ++i) packed[20 + i] = static_cast<uint8_t>(bits.size >> (8 * i));
    PxMemFile file(packed.data(), static_cast<int32_t>(packed.size()));
    PxImageBMP image;
    Bitmap out;
    if (!image.Decode(&file)) return out;
    out.width = image.GetWidth();
    out.height = image.GetHeight();
    out.argb.resize(static_cast<size_t>(out.width) * out.height);
    // Rows of 4 or 8 bits of palette index a pixel are looked up in the palette directly, which a
    // large bitmap needs to stay cheap; any other depth pixel by pixel.
    const int32_t depth = image.HasPalette() ? image.GetBpp() : 0;
    uint32_t colours[256] = {};
    for (int i = 0; i < std::min(image.GetPaletteSize(), 256); ++i)
        colours[i] = ArgbOf(image.GetPalette()[i]);
    for (int32_t row = 0; row < out.height; ++row) {
        const int32_t y = out.height - 1 - row;
        const uint8_t* from = image.GetRowPointer(y);
        uint32_t* to = out.argb.data() + static_cast<size_t>(row) * out.width;
        if (depth == 8) {
            for (int32_t x = 0; x < out.width; ++x) to[x] = colours[from[x]];
        } else if (depth == 4) {
            for (int32_t x = 0; x < out.width; ++x) to[x] = colours[from[x >> 1] >> (4 - 4 * (x & 1)) & 0xF];
        } else {
            for (int32_t x = 0; x < out.width; ++x) to[x] = ArgbOf(image.GetPixelColorUnchecked(x, y, false));
        }
    }
    return out;
}

// A bitmap pixel (0xAARRGGBB) as a metafile colour (0x00BBGGRR).
uint32_t ColourRefOf(uint32_t argb) { return (argb & 0xFF) << 16 | (argb & 0xFF00) | (argb >> 16 & 0xFF); }

// A device-independent bitmap (uncompressed or run-length coded, 1 to 32 bits) from its header and
// bits; empty when anything about it does not fit the record. With indices, a bitmap of 8 bits or
// fewer gives its pixels' colour indices instead of their colours.
Bitmap ReadDib(plat::TMetafileCanvas& canvas, const Record& info, const Record& bits, bool indices = false) {
    Bitmap out;
    const uint32_t headerSize = info.U32(0);
    if (headerSize < 40 || !info.Has(0, headerSize)) return out;
    const int32_t width = info.I32(4);
    const int32_t rawHeight = info.I32(8);
    const uint32_t bitCount = info.U16(14);
    const uint32_t compression = info.U32(16);
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) return out;
    const bool runLength = (compression == 1 && bitCount == 8) || (compression == 2 && bitCount == 4);
    if (compression != 0 && !runLength && !(compression == 3 && (bitCount == 16 || bitCount == 32)))
        return out;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return out;
    const uint32_t height = static_cast<uint32_t>(std::abs(rawHeight));
    const uint64_t pixels = uint64_t{static_cast<uint32_t>(width)} * height;
    if (pixels > kLargestBitmap || !canvas.Charge(pixels * kBitmapPixelCost)) return out;
    if (runLength) return rawHeight > 0 && !indices ? ReadRleDib(info, bits) : out;
    const uint64_t rowBytes = pxkit::PaddedRowBytes(static_cast<uint32_t>(width), bitCount);
    if (!bits.Has(0, rowBytes * height)) return out;
    std::vector<uint32_t> palette;
    if (bitCount <= 8) {
        uint32_t colours = info.U32(32);
        if (colours == 0 || colours > (1u << bitCount)) colours = 1u << bitCount;
        const size_t at = headerSize + (compression == 3 ? 12 : 0);
        for (uint32_t i = 0; i < colours; ++i)
            palette.push_back(indices ? i : info.Has(at + i * 4, 4) ? QuadAt(info, at + i * 4) : 0xFF000000u);
        palette.resize(256, indices ? 0 : 0xFF000000u);
    }
    out.width = width;
    out.height = static_cast<int>(height);
    out.argb.resize(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t sourceRow = rawHeight > 0 ? height - 1 - y : y;
        const uint8_t* row = bits.data + sourceRow * rowBytes;
        uint32_t* target = out.argb.data() + static_cast<size_t>(y) * width;
        for (int32_t x = 0; x < width; ++x) {
            switch (bitCount) {
                case 1:
                    target[x] = palette[row[x >> 3] >> (7 - (x & 7)) & 1];
                    break;
                case 4:
                    target[x] = palette[row[x >> 1] >> ((x & 1) ? 0 : 4) & 0xF];
                    break;
                case 8:
                    target[x] = palette[row[x]];
                    break;
                case 16: {
                    const uint32_t v = pxkit::Le16(row + x * 2);
                    const auto five = [](uint32_t c) { return c << 3 | c >> 2; };
                    target[x] =
                        0xFF000000u | five(v >> 10 & 31) << 16 | five(v >> 5 & 31) << 8 | five(v & 31);
                    break;
                }
                case 24:
                    target[x] = 0xFF000000u | uint32_t{row[x * 3 + 2]} << 16 | uint32_t{row[x * 3 + 1]} << 8 |
                                row[x * 3];
                    break;
                // 32 bits: the alpha is kept for blending.
                default:
                    target[x] = pxkit::Le32(row + x * 4);
                    break;
            }
        }
    }
    return out;
}

// The DIB that follows a WMF bitmap record's parameters: header, colours, then the bits.
Bitmap ReadPackedDib(plat::TMetafileCanvas& canvas, const Record& r, size_t at, bool indices = false) {
    const Record packed = r.Sub(at, r.size >= at ? r.size - at : 0);
    const uint32_t headerSize = packed.U32(0);
    const uint32_t bitCount = packed.U16(14);
    uint32_t colours = 0;
    if (bitCount <= 8 && bitCount > 0) {
        colours = packed.U32(32);
        if (colours == 0 || colours > (1u << bitCount)) colours = 1u << bitCount;
    }
    const uint64_t infoBytes = uint64_t{headerSize} + (packed.U32(16) == 3 ? 12 : 0) + uint64_t{colours} * 4;
    if (!packed.Has(0, infoBytes)) return Bitmap{};
    return ReadDib(canvas, packed.Sub(0, infoBytes), packed.Sub(infoBytes, packed.size - infoBytes), indices);
}

// The part (x, y from the top, w, h) of a bitmap; the whole bitmap when the part does not lie in it.
Bitmap Crop(Bitmap bitmap, int64_t x, int64_t y, int64_t w, int64_t h) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > bitmap.width || y + h > bitmap.height) return bitmap;
    if (w == bitmap.width && h == bitmap.height) return bitmap;
    Bitmap part;
    part.width = static_cast<int>(w);
    part.height = static_cast<int>(h);
    part.argb.reserve(static_cast<size_t>(w * h));
    for (int64_t row = y; row < y + h; ++row) {
        const auto first = bitmap.argb.begin() + static_cast<ptrdiff_t>(row * bitmap.width + x);
        part.argb.insert(part.argb.end(), first, first + static_cast<ptrdiff_t>(w));
    }
    return part;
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
    blit.width = std::max(bitmap.width, 1);
    blit.height = std::max(bitmap.height, 1);
    blit.argb = std::move(bitmap.argb);
    blit.rop = rop;
    return blit;
}

// Draws a bitmap over the rectangle from a to b by a raster operation's code; mirrored where b
// lies left of or above a.
void DrawBitmap(plat::TMetafileCanvas& canvas, Bitmap bitmap, uint32_t rop, TMetaPoint a, TMetaPoint b) {
    canvas.Blit(BlitOf(std::move(bitmap), TernaryOf(rop), a, {b.x, a.y}, {a.x, b.y}));
}

// One byte per pixel of a mask: 1 where its colour index is not 0; empty unless its size is the
// source's.
std::vector<uint8_t> MaskOf(const Bitmap& mask, const plat::TMetaBlit& blit) {
    std::vector<uint8_t> bytes;
    if (mask.width != blit.width || mask.height != blit.height) return bytes;
    bytes.reserve(mask.argb.size());
    for (uint32_t index : mask.argb) bytes.push_back((index & 0xFFFFFF) != 0);
    return bytes;
}

// A pattern brush of a bitmap's pixels: colours, or for a monochrome pattern the bit of each
// pixel (its colour index, or white for the oldest bitmaps). A bitmap that could not be read
// makes an object that only holds its slot.
MetaObject PatternBrushOf(const Bitmap& bitmap, bool monochrome) {
    MetaObject object;
    if (bitmap.argb.empty()) {
        object.kind = MetaObject::Other;
        return object;
    }
    auto pattern = std::make_shared<plat::TMetaPattern>();
    pattern->width = bitmap.width;
    pattern->height = bitmap.height;
    pattern->monochrome = monochrome;
    pattern->pixels.reserve(bitmap.argb.size());
    for (uint32_t pixel : bitmap.argb) pattern->pixels.push_back(monochrome ? pixel & 1 : pixel & 0xFFFFFF);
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
                out.argb.push_back(QuadAt(r, row + size_t(x) * 3));
        }
    }
    return out;
}

// The part (x, y, w, h; y counted from the top row, or from the bottom one) of the DIB whose
// header and bits an EMF record names by offset and size at bmiAt and bitsAt; empty when the
// record holds none.
Bitmap DibPart(plat::TMetafileCanvas& canvas, const Record& r, size_t bmiAt, size_t bitsAt, int64_t x,
               int64_t y, int64_t w, int64_t h, bool yFromBottom, bool indices = false) {
    const Record info = r.Sub(r.U32(bmiAt), r.U32(bmiAt + 4));
    const Record bits = r.Sub(r.U32(bitsAt), r.U32(bitsAt + 4));
    if (info.size == 0) return Bitmap{};
    Bitmap bitmap = ReadDib(canvas, info, bits, indices);
    const int64_t top = yFromBottom ? bitmap.height - y - h : y;
    return Crop(std::move(bitmap), x, top, w, h);
}

// The black (0) and white (1) pixels of a monochrome bitmap in the two colours (0x00BBGGRR).
void PaintMonochrome(Bitmap& bitmap, uint32_t zeros, uint32_t ones) {
    const uint32_t zero = 0xFF000000u | ColourRefOf(zeros), one = 0xFF000000u | ColourRefOf(ones);
    for (uint32_t& pixel : bitmap.argb) pixel = pixel == 0xFF000000u ? zero : one;
}

}  // namespace

MetaObject DibPatternBrush(plat::TMetafileCanvas& canvas, const Record& info, const Record& bits) {
    return PatternBrushOf(ReadDib(canvas, info, bits), false);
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
        DrawBitmap(Canvas, Bitmap{}, rop, {x, y}, {x + w, y + h});
        return;
    }
    const bool dib = (function & 0xFF) >= 0x40;
    Bitmap bitmap = dib ? ReadPackedDib(Canvas, R, dest + 8) : ReadOldBitmap(Canvas, R, dest + 8, dest + 18);
    // A monochrome device bitmap takes the text colour for its 0 bits, the background's for its 1s.
    if (!dib && R.U8(dest + 17) == 1) PaintMonochrome(bitmap, Canvas.TextColour(), BackgroundColour);
    const size_t source = at + (stretch ? 4 : 0);
    const int64_t srcY = R.I16(source), srcX = R.I16(source + 2);
    const int64_t srcH = stretch ? R.I16(at) : int64_t(h), srcW = stretch ? R.I16(at + 2) : int64_t(w);
    // A DIB's source y counts from its bottom row, the old bitmap's from its top.
    const int64_t top = dib ? bitmap.height - srcY - srcH : srcY;
    DrawBitmap(Canvas, Crop(std::move(bitmap), srcX, top, srcW, srcH), rop, {x, y}, {x + w, y + h});
}

bool WmfPlayer::PlayBitmap(uint16_t function) {
    switch (function) {
        case 0x0104:  // SETROP2
            Canvas.SetRop2(R.U16(0));
            break;
        case 0x01F9:  // CREATEPATTERNBRUSH: an old bitmap's header, 18 bytes unused, its rows
            Objects.AddToFreeSlot(PatternBrushOf(ReadOldBitmap(Canvas, R, 0, 32), R.U8(9) == 1));
            break;
        case 0x0142: {  // DIBCREATEPATTERNBRUSH: style, colour use, the DIB
            // A one-bit pattern of the plain pattern style is a monochrome brush.
            const bool monochrome = R.U16(0) == 3 && R.U16(4 + 14) == 1;
            Objects.AddToFreeSlot(PatternBrushOf(ReadPackedDib(Canvas, R, 4, monochrome), monochrome));
            break;
        }
        case 0x061D: {  // PATBLT: rop, height, width, y, x
            const TMetaPoint a{double(R.I16(10)), double(R.I16(8))};
            DrawBitmap(Canvas, Bitmap{}, R.U32(0), a, {a.x + R.I16(6), a.y + R.I16(4)});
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
        default:
            return false;
    }
    return true;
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
    Bitmap bitmap = DibPart(Canvas, R, 84, 92, R.I32(44), R.I32(48), srcW, srcH, false);
    if (type == 114) {
        // ALPHABLEND: the constant alpha in bits 16-23, the bitmap's own (premultiplied) alpha when
        // bit 24 is set and it has 32 bits.
        const bool perPixel = (rop >> 24 & 1) != 0 && R.Sub(R.U32(84), R.U32(88)).U16(14) == 32;
        Canvas.Pixels(a, b, bitmap.width, bitmap.height, bitmap.argb, rop >> 16 & 0xFF, perPixel);
        return;
    }
    const uint32_t transparent = rop & 0xFFFFFF;
    std::vector<uint8_t> opaque;
    if (type == 116)
        for (uint32_t pixel : bitmap.argb) opaque.push_back(ColourRefOf(pixel) != transparent);
    // MASKBLT: the foreground operation in bits 16-23 where the mask is 1, the background one in
    // bits 24-31 where it is 0; TRANSPARENTBLT copies what is not of the transparent colour.
    plat::TMetaBlit blit =
        BlitOf(std::move(bitmap), type == 116 ? kCopySource : TernaryOf(rop), a, {b.x, a.y}, {a.x, b.y});
    blit.maskedRop = type == 78 ? static_cast<uint8_t>(rop >> 24) : kLeaveDestination;
    blit.mask =
        type == 78
            ? MaskOf(DibPart(Canvas, R, 112, 120, R.I32(100), R.I32(104), srcW, srcH, false, true), blit)
            : std::move(opaque);
    Canvas.Blit(blit);
}

// PLGBLT: bounds, the destination's corners for the source's top-left, top-right and bottom-left,
// source x, y, width, height, its transform, background colour, colour use, header and bits, then
// the optional mask's x, y, colour use, header and bits: the source is copied where the mask is 1.
void EmfPlayer::ParallelogramBlit() {
    const int64_t srcW = R.I32(56), srcH = R.I32(60);
    plat::TMetaBlit blit = BlitOf(DibPart(Canvas, R, 96, 104, R.I32(48), R.I32(52), srcW, srcH, false),
                                  kCopySource, At(24), At(32), At(40));
    blit.maskedRop = kLeaveDestination;
    blit.mask = MaskOf(DibPart(Canvas, R, 124, 132, R.I32(112), R.I32(116), srcW, srcH, false, true), blit);
    Canvas.Blit(blit);
}

// SETDIBITSTODEVICE: bounds, destination x, y, source x, y (its lower-left corner, counted from the
// bitmap's bottom row), width, height, header and bits, colour use, the first scan line the bits
// hold and their count. The scan lines are set at the metafile device's own pixel size.
void EmfPlayer::SetDibitsToDevice() {
    const Record info = R.Sub(R.U32(48), R.U32(52));
    const Record bits = R.Sub(R.U32(56), R.U32(60));
    const int32_t rawHeight = info.I32(8);
    const uint32_t firstScan = R.U32(68), scans = R.U32(72);
    if (info.size < 40 || scans == 0 || scans > kLargestScans || rawHeight == INT32_MIN) return;
    // The bits hold only the scans given: a bitmap of that height, the bottom one (or for a
    // top-down bitmap the top one) of which is scan firstScan.
    std::vector<uint8_t> header(info.data, info.data + info.size);
    const int32_t height = rawHeight < 0 ? -int32_t(scans) : int32_t(scans);
    for (int i = 0; i < 4; ++i) header[8 + i] = static_cast<uint8_t>(uint32_t(height) >> (8 * i));
    Bitmap bitmap = ReadDib(Canvas, Record{header.data(), header.size()}, bits);
    const int64_t whole = std::abs(int64_t{rawHeight});
    const int64_t bottom = rawHeight > 0 ? firstScan : whole - firstScan - scans;
    const int64_t w = R.I32(40), h = R.I32(44);
    const int64_t top = int64_t{bitmap.height} - (R.I32(36) - bottom) - h;
    bitmap = Crop(std::move(bitmap), R.I32(32), top, w, h);
    // The device's pixels in logical units: the page and world transforms undone.
    const Affine toPage = World.Then(Mapping.Page());
    const double det = toPage.m11 * toPage.m22 - toPage.m12 * toPage.m21;
    if (!std::isfinite(det) || det == 0) return;
    const TMetaPoint a = At(24);
    const TMetaPoint right{a.x + w * toPage.m22 / det, a.y - w * toPage.m12 / det};
    const TMetaPoint down{a.x - h * toPage.m21 / det, a.y + h * toPage.m11 / det};
    Canvas.Blit(BlitOf(std::move(bitmap), kCopySource, a, right, down));
}

// CREATEMONOBRUSH 93 and CREATEDIBPATTERNBRUSHPT 94: the object's index, colour use, the DIB's
// header and bits (offsets and sizes).
void EmfPlayer::CreatePatternBrush(bool monochrome) {
    const Record info = R.Sub(R.U32(16), R.U32(20));
    const Record bits = R.Sub(R.U32(24), R.U32(28));
    Objects.Put(R.U32(8), PatternBrushOf(ReadDib(Canvas, info, bits, monochrome), monochrome));
}

bool EmfPlayer::PlayBitmap(uint32_t type) {
    switch (type) {
        case 13:  // SETBRUSHORGEX
            Canvas.SetBrushOrigin(R.I32(8), R.I32(12));
            break;
        case 20:  // SETROP2
            Canvas.SetRop2(R.I32(8));
            break;
        case 93:
        case 94:
            CreatePatternBrush(type == 93);
            break;
        case 81: {  // STRETCHDIBITS
            const TMetaPoint a = At(24);
            const TMetaPoint b{a.x + R.I32(72), a.y + R.I32(76)};
            DrawBitmap(Canvas, DibPart(Canvas, R, 48, 56, R.I32(32), R.I32(36), R.I32(40), R.I32(44), true),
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
