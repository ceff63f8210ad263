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
    out.argb.reserve(static_cast<size_t>(out.width) * out.height);
    for (int32_t y = out.height - 1; y >= 0; --y)
        for (int32_t x = 0; x < out.width; ++x) {
            const RGBQUAD c = image.GetPixelColorUnchecked(x, y, false);
            out.argb.push_back(0xFF000000u | uint32_t{c.rgbRed} << 16 | uint32_t{c.rgbGreen} << 8 |
                               c.rgbBlue);
        }
    return out;
}

// Raster operations that paint without a source: the brush, black, white, or the inverse of what
// lies there.
constexpr uint32_t kPatCopy = 0x00F00021;
constexpr uint32_t kBlackness = 0x00000042;
constexpr uint32_t kWhiteness = 0x00FF0062;
constexpr uint32_t kNoOperation = 0x00AA0029;
constexpr uint32_t kDestinationInvert = 0x00550009;

void FillWithoutSource(plat::TMetafileCanvas& canvas, uint32_t rop, TMetaPoint a, TMetaPoint b) {
    if (rop == kDestinationInvert) {
        canvas.InvertRegion({plat::TMetaRect{a, b}});
        return;
    }
    canvas.Save();
    canvas.SetPen(plat::TMetaPen{plat::TMetaPenStyle::Null, 0, 0});
    if (rop == kBlackness) canvas.SetBrush(MakeBrush(0, 0, 0));
    if (rop == kWhiteness) canvas.SetBrush(MakeBrush(0, 0xFFFFFF, 0));
    canvas.Rectangle(a, b);
    canvas.Restore();
}

// A bitmap pixel (0xAARRGGBB) as a metafile colour (0x00BBGGRR).
uint32_t ColourRefOf(uint32_t argb) { return (argb & 0xFF) << 16 | (argb & 0xFF00) | (argb >> 16 & 0xFF); }

// A device-independent bitmap (uncompressed or run-length coded, 1 to 32 bits) from its header and
// bits; empty when anything about it does not fit the record.
Bitmap ReadDib(plat::TMetafileCanvas& canvas, const Record& info, const Record& bits) {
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
    if (runLength) return rawHeight > 0 ? ReadRleDib(info, bits) : out;
    const uint64_t rowBytes = pxkit::PaddedRowBytes(static_cast<uint32_t>(width), bitCount);
    if (!bits.Has(0, rowBytes * height)) return out;
    std::vector<uint32_t> palette;
    if (bitCount <= 8) {
        uint32_t colours = info.U32(32);
        if (colours == 0 || colours > (1u << bitCount)) colours = 1u << bitCount;
        const size_t at = headerSize + (compression == 3 ? 12 : 0);
        for (uint32_t i = 0; i < colours; ++i)
            palette.push_back(info.Has(at + i * 4, 4) ? QuadAt(info, at + i * 4) : 0xFF000000u);
        palette.resize(256, 0xFF000000u);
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
Bitmap ReadPackedDib(plat::TMetafileCanvas& canvas, const Record& r, size_t at) {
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
    return ReadDib(canvas, packed.Sub(0, infoBytes), packed.Sub(infoBytes, packed.size - infoBytes));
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

// Draws a bitmap (or, for the operations that need none, the brush) by a raster operation.
void DrawBitmap(plat::TMetafileCanvas& canvas, const Bitmap& bitmap, uint32_t rop, TMetaPoint a,
                TMetaPoint b) {
    if (rop == kNoOperation) return;
    if (rop == kBlackness || rop == kWhiteness || rop == kPatCopy || rop == kDestinationInvert ||
        bitmap.argb.empty()) {
        FillWithoutSource(canvas, rop, a, b);
        return;
    }
    canvas.Pixels(a, b, bitmap.width, bitmap.height, bitmap.argb);
}

// A device-dependent bitmap of the oldest metafiles: type, width, height, bytes per row, planes,
// bits per pixel, then its rows top first. Monochrome (black 0, white 1) and 24-bit ones are read.
Bitmap ReadOldBitmap(plat::TMetafileCanvas& canvas, const Record& r, size_t at) {
    Bitmap out;
    const int32_t width = r.I16(at + 2), height = r.I16(at + 4);
    const size_t rowBytes = r.U16(at + 6);
    const uint32_t bits = r.U8(at + 9);
    if (width <= 0 || height <= 0 || r.U8(at + 8) != 1 || (bits != 1 && bits != 24)) return out;
    if (rowBytes < (size_t(width) * bits + 7) / 8 || !r.Has(at + 10, rowBytes * size_t(height))) return out;
    if (!canvas.Charge(uint64_t(width) * uint64_t(height) * kBitmapPixelCost)) return out;
    out.width = width, out.height = height;
    for (int32_t y = 0; y < height; ++y) {
        const size_t row = at + 10 + size_t(y) * rowBytes;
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

}  // namespace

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
    Bitmap bitmap = dib ? ReadPackedDib(Canvas, R, dest + 8) : ReadOldBitmap(Canvas, R, dest + 8);
    const size_t source = at + (stretch ? 4 : 0);
    const int64_t srcY = R.I16(source), srcX = R.I16(source + 2);
    const int64_t srcH = stretch ? R.I16(at) : int64_t(h), srcW = stretch ? R.I16(at + 2) : int64_t(w);
    // A DIB's source y counts from its bottom row, the old bitmap's from its top.
    bitmap = Crop(std::move(bitmap), srcX, dib ? bitmap.height - srcY - srcH : srcY, srcW, srcH);
    DrawBitmap(Canvas, bitmap, rop, {x, y}, {x + w, y + h});
}

bool WmfPlayer::PlayBitmap(uint16_t function) {
    switch (function) {
        case 0x01F9:  // pattern brush: it holds a slot
            Objects.AddToFreeSlot(MetaObject{MetaObject::Other, {}, {}, {}, {}});
            break;
        case 0x0142: {  // brush of a bitmap pattern: painted in its first pixel's colour
            const Bitmap pattern = ReadPackedDib(Canvas, R, 4);
            MetaObject object;
            object.kind = MetaObject::Brush;
            object.brush = MakeBrush(0, pattern.argb.empty() ? 0 : ColourRefOf(pattern.argb[0]), 0);
            Objects.AddToFreeSlot(object);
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

void EmfPlayer::DrawDib(size_t bmiAt, size_t bitsAt, uint32_t rop, TMetaPoint a, TMetaPoint b, int64_t srcX,
                        int64_t srcY, int64_t srcW, int64_t srcH, bool yFromBottom, int alpha) {
    const Record info = R.Sub(R.U32(bmiAt), R.U32(bmiAt + 4));
    const Record bits = R.Sub(R.U32(bitsAt), R.U32(bitsAt + 4));
    Bitmap bitmap = info.size == 0 ? Bitmap{} : ReadDib(Canvas, info, bits);
    const int64_t top = yFromBottom ? bitmap.height - srcY - srcH : srcY;
    bitmap = Crop(std::move(bitmap), srcX, top, srcW, srcH);
    if (alpha < 0) {
        DrawBitmap(Canvas, bitmap, rop, a, b);
        return;
    }
    // ALPHABLEND: the constant alpha in bits 16-23, the bitmap's own (premultiplied) alpha when
    // bit 24 is set and it has 32 bits.
    const bool perPixel = (alpha >> 24 & 1) != 0 && info.U16(14) == 32;
    Canvas.Pixels(a, b, bitmap.width, bitmap.height, bitmap.argb, alpha >> 16 & 0xFF, perPixel);
}

// BITBLT 76, STRETCHBLT 77, ALPHABLEND 114: bounds, destination x, y, width, height, the raster
// operation (the blend for ALPHABLEND), source x, y, its transform, background colour, colour use,
// the bitmap's header and bits (offsets and sizes), and for the stretching ones the source size.
void EmfPlayer::Blit(uint32_t type) {
    const TMetaPoint a = At(8 + 16);
    const TMetaPoint b{a.x + R.I32(32), a.y + R.I32(36)};
    const int64_t srcW = type == 76 ? R.I32(32) : R.I32(100);
    const int64_t srcH = type == 76 ? R.I32(36) : R.I32(104);
    const int alpha = type == 114 ? static_cast<int>(R.U32(40) & 0x7FFFFFFF) : -1;
    DrawDib(84, 92, R.U32(40), a, b, R.I32(44), R.I32(48), srcW, srcH, false, alpha);
}

bool EmfPlayer::PlayBitmap(uint32_t type) {
    switch (type) {
        case 93:
        case 94:
            CreateObject(MetaObject::Other);
            break;  // pattern brushes: they hold their slot
        case 81: {  // STRETCHDIBITS
            const TMetaPoint a = At(24);
            const TMetaPoint b{a.x + R.I32(72), a.y + R.I32(76)};
            DrawDib(48, 56, R.U32(68), a, b, R.I32(32), R.I32(36), R.I32(40), R.I32(44), true);
            break;
        }
        case 76:
        case 77:
        case 114:
            Blit(type);
            break;
        default:
            return false;
    }
    return true;
}

}  // namespace metafile
