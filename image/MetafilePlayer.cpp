#include "image/MetafilePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "image/PxCodecKit.h"
#include "image/PxFile.h"
#include "image/PxImageBMP.h"
#include "platform/Cp1250.h"
#include "platform/MetafileCanvas.h"

using plat::TMetaPoint;

namespace {

// Objects a table may hold: the header's count is a 16-bit field in both formats.
constexpr uint32_t kLargestTable = 65535;
// Pixels a bitmap in a record may have (its bits must be present in the record as well, unless
// they are run-length coded).
constexpr uint64_t kLargestBitmap = uint64_t{1} << 24;
// What reading one bitmap pixel costs against the drawing budget (several times painting one).
constexpr uint64_t kBitmapPixelCost = 8;
// What reading any record costs, on top of one unit for every 64 of its bytes.
constexpr uint64_t kRecordCost = 16;

// One record's bytes; reads past its end give 0, so a short record draws nonsense, never out of bounds.
struct Record {
    const uint8_t* data = nullptr;
    size_t size = 0;

    bool Has(size_t offset, size_t bytes) const { return offset <= size && bytes <= size - offset; }
    uint16_t U16(size_t offset) const { return Has(offset, 2) ? pxkit::Le16(data + offset) : 0; }
    int16_t I16(size_t offset) const { return static_cast<int16_t>(U16(offset)); }
    uint32_t U32(size_t offset) const { return Has(offset, 4) ? pxkit::Le32(data + offset) : 0; }
    int32_t I32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
    float F32(size_t offset) const {
        const uint32_t bits = U32(offset);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    uint8_t U8(size_t offset) const { return Has(offset, 1) ? data[offset] : 0; }
    Record Sub(size_t offset, size_t bytes) const {
        return Has(offset, bytes) ? Record{data + offset, bytes} : Record{};
    }
};

// ---- objects ----

struct MetaObject {
    enum Kind { None, Pen, Brush, Font, Region, Other } kind = None;
    plat::TMetaPen pen;
    plat::TMetaBrush brush;
    plat::TMetaFont font;
    std::vector<plat::TMetaRect> region;
};

class ObjectTable {
  public:
    explicit ObjectTable(uint32_t count) : Slots(std::min(count, kLargestTable)) {}
    // The WMF way: the object takes the lowest free slot (dropped when the table is full). Slots
    // freed by a delete are kept in order and the never used ones lie from Fresh on, so a file of
    // creates never scans the table.
    void AddToFreeSlot(MetaObject object) {
        uint32_t slot;
        if (!Freed.empty()) {
            slot = *Freed.begin();
            Freed.erase(Freed.begin());
        } else {
            while (Fresh < Slots.size() && Slots[Fresh].kind != MetaObject::None) ++Fresh;
            if (Fresh == Slots.size()) return;
            slot = Fresh++;
        }
        Slots[slot] = std::move(object);
    }
    // The EMF way: the record names the slot.
    void Put(uint32_t index, MetaObject object) {
        if (index >= Slots.size()) return;
        Slots[index] = std::move(object);
        Freed.erase(index);
    }
    const MetaObject* Get(uint32_t index) const {
        return index < Slots.size() && Slots[index].kind != MetaObject::None ? &Slots[index] : nullptr;
    }
    void Delete(uint32_t index) {
        if (Get(index) == nullptr) return;
        Slots[index] = MetaObject{};
        if (index < Fresh) Freed.insert(index);
    }

  private:
    std::vector<MetaObject> Slots;
    std::set<uint32_t> Freed;
    uint32_t Fresh = 0;
};

void SelectInto(plat::TMetafileCanvas& canvas, const MetaObject* object) {
    if (object == nullptr) return;
    switch (object->kind) {
        case MetaObject::Pen: canvas.SetPen(object->pen); break;
        case MetaObject::Brush: canvas.SetBrush(object->brush); break;
        case MetaObject::Font: canvas.SetFont(object->font); break;
        default: break;
    }
}

plat::TMetaPen MakePen(uint32_t style, double width, uint32_t colour) {
    plat::TMetaPen pen;
    const uint32_t kind = style & 0xF;
    pen.style = kind <= 6 ? static_cast<plat::TMetaPenStyle>(kind) : plat::TMetaPenStyle::Solid;
    pen.width = width;
    pen.colour = colour & 0xFFFFFF;
    return pen;
}

plat::TMetaBrush MakeBrush(uint32_t style, uint32_t colour, uint32_t hatch) {
    plat::TMetaBrush brush;
    // 0 solid, 1 hollow, 2 hatched; patterns (3 and above) are painted in their colour.
    brush.style = style == 1 ? plat::TMetaBrushStyle::Null
                  : style == 2 ? plat::TMetaBrushStyle::Hatched
                               : plat::TMetaBrushStyle::Solid;
    brush.colour = colour & 0xFFFFFF;
    brush.hatch = static_cast<int>(hatch);
    return brush;
}

// The fields common to both formats' fonts, read from a LOGFONT whose integers are `wide` bytes.
MetaObject MakeFont(const Record& r, size_t at, size_t wide) {
    const auto integer = [&](size_t i) -> double {
        return wide == 2 ? r.I16(at + i * 2) : r.I32(at + i * 4);
    };
    MetaObject object;
    object.kind = MetaObject::Font;
    object.font.height = std::fabs(integer(0));
    object.font.escapement = integer(2);
    object.font.weight = static_cast<int>(integer(4));
    const size_t flags = at + 5 * wide;
    object.font.italic = r.U8(flags) != 0;
    object.font.underline = r.U8(flags + 1) != 0;
    object.font.strikeOut = r.U8(flags + 2) != 0;
    if (object.font.height == 0) object.font.height = 12;
    return object;
}

// ---- text ----

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// 8-bit text in the program's code page; stops at a NUL.
std::string AnsiText(const Record& r, size_t at, size_t count) {
    std::string text;
    for (size_t i = 0; i < count && r.Has(at + i, 1) && r.U8(at + i) != 0; ++i)
        AppendUtf8(text, plat::Cp1250ToUnicode(r.U8(at + i)));
    return text;
}

// UTF-16LE text; a lone surrogate becomes U+FFFD; stops at a NUL.
std::string WideText(const Record& r, size_t at, size_t count) {
    std::string text;
    for (size_t i = 0; i < count && r.Has(at + i * 2, 2); ++i) {
        char32_t c = r.U16(at + i * 2);
        if (c == 0) break;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count) {
            const char32_t low = r.U16(at + (i + 1) * 2);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            } else {
                c = 0xFFFD;
            }
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        AppendUtf8(text, c);
    }
    return text;
}

// ---- bitmaps ----

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;  // top-down
};

// A bitmap pixel (0xAARRGGBB) as a metafile colour (0x00BBGGRR).
uint32_t ColourRefOf(uint32_t argb) { return (argb & 0xFF) << 16 | (argb & 0xFF00) | (argb >> 16 & 0xFF); }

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
        for (uint32_t i = 0; i < colours; ++i) palette.push_back(info.Has(at + i * 4, 4) ? QuadAt(info, at + i * 4) : 0xFF000000u);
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
                case 1: target[x] = palette[row[x >> 3] >> (7 - (x & 7)) & 1]; break;
                case 4: target[x] = palette[row[x >> 1] >> ((x & 1) ? 0 : 4) & 0xF]; break;
                case 8: target[x] = palette[row[x]]; break;
                case 16: {
                    const uint32_t v = pxkit::Le16(row + x * 2);
                    const auto five = [](uint32_t c) { return c << 3 | c >> 2; };
                    target[x] = 0xFF000000u | five(v >> 10 & 31) << 16 | five(v >> 5 & 31) << 8 | five(v & 31);
                    break;
                }
                case 24: target[x] = 0xFF000000u | uint32_t{row[x * 3 + 2]} << 16 | uint32_t{row[x * 3 + 1]} << 8 | row[x * 3]; break;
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

void DrawBitmap(plat::TMetafileCanvas& canvas, const Bitmap& bitmap, uint32_t rop, TMetaPoint a, TMetaPoint b) {
    if (rop == kNoOperation) return;
    if (rop == kBlackness || rop == kWhiteness || rop == kPatCopy || rop == kDestinationInvert ||
        bitmap.argb.empty()) {
        FillWithoutSource(canvas, rop, a, b);
        return;
    }
    canvas.Pixels(a, b, bitmap.width, bitmap.height, bitmap.argb);
}

// ---- the page mapping both formats share ----

// x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct Affine {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

    // This transform followed by next.
    Affine Then(const Affine& next) const {
        return Affine{m11 * next.m11 + m12 * next.m21,         m11 * next.m12 + m12 * next.m22,
                      m21 * next.m11 + m22 * next.m21,         m21 * next.m12 + m22 * next.m22,
                      dx * next.m11 + dy * next.m21 + next.dx, dx * next.m12 + dy * next.m22 + next.dy};
    }
};

// The window (logical units) to viewport (device pixels) mapping of a map mode: 1 text (a unit is
// a pixel), 2-6 fixed physical units with y growing upwards (0.1 mm, 0.01 mm, 0.01 inch,
// 0.001 inch, 1/1440 inch), 7 isotropic and 8 anisotropic (the window's extent onto the
// viewport's, the same scale on both axes for 7).
struct PageMapping {
    uint32_t Mode = 1;
    TMetaPoint WindowOrg, ViewportOrg;
    TMetaPoint WindowExt{1, 1}, ViewportExt{1, 1};
    double PixelsPerMmX = kPixelsPerMm;
    double PixelsPerMmY = kPixelsPerMm;

    static constexpr double kPixelsPerMm = 96 / 25.4;

    Affine Page() const {
        static const double kMillimetresPerUnit[] = {0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
        double sx = 1, sy = 1;
        if (Mode >= 2 && Mode <= 6) {
            sx = PixelsPerMmX * kMillimetresPerUnit[Mode - 2];
            sy = -PixelsPerMmY * kMillimetresPerUnit[Mode - 2];
        } else if (Mode == 7 || Mode == 8) {
            sx = ViewportExt.x / WindowExt.x;
            sy = ViewportExt.y / WindowExt.y;
            if (Mode == 7) {
                const double least = std::min(std::fabs(sx), std::fabs(sy));
                sx = std::copysign(least, sx), sy = std::copysign(least, sy);
            }
        }
        return Affine{sx, 0, 0, sy, ViewportOrg.x - WindowOrg.x * sx, ViewportOrg.y - WindowOrg.y * sy};
    }
    // An extent of 0 on either axis is ignored (no mapping divides by it).
    static void SetExtent(TMetaPoint& extent, double x, double y) {
        if (x != 0 && y != 0) extent = TMetaPoint{x, y};
    }
    static void ScaleExtent(TMetaPoint& extent, double xNum, double xDenom, double yNum, double yDenom) {
        if (xDenom != 0 && yDenom != 0) SetExtent(extent, extent.x * xNum / xDenom, extent.y * yNum / yDenom);
    }
};

// ---- the shared drawing state of both players ----

struct PlayerBase {
    plat::TMetafileCanvas& Canvas;
    ObjectTable Objects;
    TMetaPoint Position;
    bool Opaque = true;
    uint32_t BackgroundColour = 0xFFFFFF;
    PageMapping Mapping;
    Affine World;  // logical to page units (EMF only)
    Affine Base;   // device to picture pixels
    // What a save keeps beside the surface's own state, so that mapping records after a restore
    // start from the restored mapping.
    struct Saved {
        TMetaPoint position;
        PageMapping mapping;
        Affine world;
    };
    std::vector<Saved> States;

    PlayerBase(plat::TMetafileCanvas& canvas, uint32_t objectCount) : Canvas(canvas), Objects(objectCount) {}

    void UpdateTransform() {
        const Affine all = World.Then(Mapping.Page()).Then(Base);
        Canvas.SetTransform(all.m11, all.m12, all.m21, all.m22, all.dx, all.dy);
    }
    void LineTo(TMetaPoint p) {
        Canvas.Polyline({Position, p});
        Position = p;
    }
    // 1 transparent, 2 opaque (the default).
    void SetBackgroundMode(uint32_t mode) {
        Opaque = mode != 1;
        Canvas.SetBackground(Opaque, BackgroundColour);
    }
    void SetBackgroundColour(uint32_t colour) {
        BackgroundColour = colour & 0xFFFFFF;
        Canvas.SetBackground(Opaque, BackgroundColour);
    }
    void SaveState() {
        Canvas.Save();
        States.push_back(Saved{Position, Mapping, World});
    }
    // Restores `levels` saves back (at least one).
    void RestoreState(int64_t level) {
        const int64_t times = level < 0 ? std::min<int64_t>(-level, static_cast<int64_t>(States.size())) : 1;
        for (int64_t i = 0; i < times; ++i) {
            Canvas.Restore();
            if (States.empty()) continue;
            Position = States.back().position;
            Mapping = States.back().mapping;
            World = States.back().world;
            States.pop_back();
        }
    }
    // Selecting an object: a region becomes the clip region.
    void Select(const MetaObject* object) {
        if (object != nullptr && object->kind == MetaObject::Region)
            Canvas.ClipRegion(object->region, plat::TClipMode::Copy);
        else
            SelectInto(Canvas, object);
    }
    // Fills a region with a brush, the current one kept.
    void FillRegionWith(const std::vector<plat::TMetaRect>& region, const MetaObject* brush) {
        if (brush == nullptr || brush->kind != MetaObject::Brush) return;
        Canvas.Save();
        Canvas.SetBrush(brush->brush);
        Canvas.FillRegion(region);
        Canvas.Restore();
    }
    void FrameRegionWith(const std::vector<plat::TMetaRect>& region, const MetaObject* brush, double w,
                         double h) {
        if (brush == nullptr || brush->kind != MetaObject::Brush) return;
        Canvas.Save();
        Canvas.SetBrush(brush->brush);
        Canvas.FrameRegion(region, w, h);
        Canvas.Restore();
    }
};

// ---- WMF ----

class WmfPlayer : PlayerBase {
  public:
    // The device is the placeable box's units, mapped onto the whole picture (what drawing a
    // metafile into a frame does): with no mapping records, and in the text map mode, a logical
    // unit is one of them; window and viewport records map the window onto the box.
    WmfPlayer(plat::TMetafileCanvas& canvas, uint32_t objectCount, const TMetafileBox& box, int width,
              int height)
        : PlayerBase(canvas, objectCount) {
        Base.m11 = width / box.width;
        Base.m22 = height / box.height;
        Base.dx = -box.left * Base.m11;
        Base.dy = -box.top * Base.m22;
        Mapping.Mode = 8;
        Mapping.WindowOrg = Mapping.ViewportOrg = TMetaPoint{box.left, box.top};
        Mapping.WindowExt = Mapping.ViewportExt = TMetaPoint{box.width, box.height};
        Mapping.PixelsPerMmX = box.pixelsPerMmX;
        Mapping.PixelsPerMmY = box.pixelsPerMmY;
        UpdateTransform();
    }

    // False at the end-of-file record.
    bool Play(uint16_t function, const Record& r);

  private:
    TMetaPoint At(size_t offsetY) const { return TMetaPoint{double(R.I16(offsetY + 2)), double(R.I16(offsetY))}; }
    // Parameters of a box given bottom, right, top, left from offset.
    void Box(size_t at, TMetaPoint& a, TMetaPoint& b) const {
        b = TMetaPoint{double(R.I16(at + 2)), double(R.I16(at))};
        a = TMetaPoint{double(R.I16(at + 6)), double(R.I16(at + 4))};
    }
    plat::TMetaRect BoxAt(size_t at) const {
        plat::TMetaRect box;
        Box(at, box.a, box.b);
        return box;
    }
    std::vector<TMetaPoint> Points(size_t at, size_t count) const {
        std::vector<TMetaPoint> points;
        if (!R.Has(at, count * 4)) return points;
        points.reserve(count);
        for (size_t i = 0; i < count; ++i) points.push_back({double(R.I16(at + i * 4)), double(R.I16(at + i * 4 + 2))});
        return points;
    }
    const std::vector<plat::TMetaRect>* RegionAt(size_t at) const {
        const MetaObject* object = Objects.Get(R.U16(at));
        return object != nullptr && object->kind == MetaObject::Region ? &object->region : nullptr;
    }
    void PolyPolygon();
    void Text(TMetaPoint at, size_t textAt, size_t count) { Canvas.Text(at, AnsiText(R, textAt, count)); }
    void Blit(uint16_t function, bool stretch, size_t at);
    void CreateRegion();
    bool PlayMapping(uint16_t function);
    bool PlayRegion(uint16_t function);

    Record R;
};

void WmfPlayer::PolyPolygon() {
    const size_t polygons = R.U16(0);
    if (!R.Has(2, polygons * 2)) return;
    std::vector<std::vector<TMetaPoint>> all;
    size_t at = 2 + polygons * 2;
    for (size_t i = 0; i < polygons; ++i) {
        const size_t count = R.U16(2 + i * 2);
        if (!R.Has(at, count * 4)) return;
        all.push_back(Points(at, count));
        at += count * 4;
    }
    Canvas.Polygons(all);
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

// A region object: next in chain, object type, object count (32 bits), size, the number of scans,
// the largest scan, a bounding box (left, top, right, bottom), then its scans, each a count of x
// values, its top and bottom, the count / 2 spans (left, right) and the count again.
void WmfPlayer::CreateRegion() {
    MetaObject object;
    object.kind = MetaObject::Region;
    const size_t scans = R.U16(10);
    size_t at = 22;
    for (size_t i = 0; i < scans && R.Has(at, 8); ++i) {
        const size_t count = R.U16(at);
        const double top = R.I16(at + 2), bottom = R.I16(at + 4);
        if (!R.Has(at + 6, count * 2 + 2)) break;
        for (size_t x = 0; x + 1 < count; x += 2)
            object.region.push_back(
                {{double(R.I16(at + 6 + x * 2)), top}, {double(R.I16(at + 8 + x * 2)), bottom}});
        at += 8 + count * 2;
    }
    // A region without scans is its bounding box.
    if (scans == 0)
        object.region.push_back(
            {{double(R.I16(14)), double(R.I16(16))}, {double(R.I16(18)), double(R.I16(20))}});
    Objects.AddToFreeSlot(std::move(object));
}

// Records of the page mapping; false for any other record.
bool WmfPlayer::PlayMapping(uint16_t function) {
    switch (function) {
        case 0x0103:
            Mapping.Mode = R.U16(0);
            break;
        case 0x020B:
            Mapping.WindowOrg = At(0);
            break;
        case 0x020C:
            PageMapping::SetExtent(Mapping.WindowExt, R.I16(2), R.I16(0));
            break;
        case 0x020D:
            Mapping.ViewportOrg = At(0);
            break;
        case 0x020E:
            PageMapping::SetExtent(Mapping.ViewportExt, R.I16(2), R.I16(0));
            break;
        case 0x020F:
            Mapping.WindowOrg.x += R.I16(2), Mapping.WindowOrg.y += R.I16(0);
            break;
        case 0x0211:
            Mapping.ViewportOrg.x += R.I16(2), Mapping.ViewportOrg.y += R.I16(0);
            break;
        case 0x0410:
            PageMapping::ScaleExtent(Mapping.WindowExt, R.I16(6), R.I16(4), R.I16(2), R.I16(0));
            break;
        case 0x0412:
            PageMapping::ScaleExtent(Mapping.ViewportExt, R.I16(6), R.I16(4), R.I16(2), R.I16(0));
            break;
        default:
            return false;
    }
    UpdateTransform();
    return true;
}

// Records that use a region object; false for any other record.
bool WmfPlayer::PlayRegion(uint16_t function) {
    const std::vector<plat::TMetaRect>* region = RegionAt(0);
    switch (function) {
        case 0x06FF:
            CreateRegion();
            return true;
        case 0x0228:  // region, brush
            if (region != nullptr) FillRegionWith(*region, Objects.Get(R.U16(2)));
            return true;
        case 0x012B:
            if (region != nullptr) Canvas.FillRegion(*region);
            return true;
        case 0x0429:  // region, brush, height, width
            if (region != nullptr) FrameRegionWith(*region, Objects.Get(R.U16(2)), R.I16(6), R.I16(4));
            return true;
        case 0x012A:
            if (region != nullptr) Canvas.InvertRegion(*region);
            return true;
        case 0x012C:  // region as the clip; an index that names none ends the clipping
            if (region != nullptr)
                Canvas.ClipRegion(*region, plat::TClipMode::Copy);
            else
                Canvas.ResetClip();
            return true;
        default:
            return false;
    }
}

bool WmfPlayer::Play(uint16_t function, const Record& r) {
    R = r;
    if (PlayMapping(function) || PlayRegion(function)) return true;
    switch (function) {
        case 0x0000:
            return false;  // end of file
        case 0x001E: SaveState(); break;
        case 0x0127: RestoreState(R.I16(0)); break;
        case 0x02FA: {  // pen
            MetaObject object;
            object.kind = MetaObject::Pen;
            object.pen = MakePen(R.U16(0), R.I16(2), R.U32(6));
            Objects.AddToFreeSlot(object);
            break;
        }
        case 0x02FC: {  // brush
            MetaObject object;
            object.kind = MetaObject::Brush;
            object.brush = MakeBrush(R.U16(0), R.U32(2), R.U16(6));
            Objects.AddToFreeSlot(object);
            break;
        }
        case 0x02FB: {  // font
            MetaObject object = MakeFont(R, 0, 2);
            object.font.face = AnsiText(R, 18, 32);
            Objects.AddToFreeSlot(object);
            break;
        }
        case 0x00F7:  // palette, pattern brush: they hold a slot
        case 0x01F9:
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
        case 0x012D:
            Select(Objects.Get(R.U16(0)));
            break;
        case 0x01F0: Objects.Delete(R.U16(0)); break;
        case 0x0214: Position = At(0); break;
        case 0x0213: LineTo(At(0)); break;
        case 0x0325: Canvas.Polyline(Points(2, R.U16(0))); break;
        case 0x0324: Canvas.Polygons({Points(2, R.U16(0))}); break;
        case 0x0538: PolyPolygon(); break;
        case 0x041B: {
            const plat::TMetaRect box = BoxAt(0);
            Canvas.Rectangle(box.a, box.b);
            break;
        }
        case 0x061C: {
            const plat::TMetaRect box = BoxAt(4);
            Canvas.RoundRect(box.a, box.b, R.I16(2), R.I16(0));
            break;
        }
        case 0x0418: {
            const plat::TMetaRect box = BoxAt(0);
            Canvas.Ellipse(box.a, box.b);
            break;
        }
        case 0x0817:
        case 0x081A:
        case 0x0830: {
            const plat::TMetaRect box = BoxAt(8);
            const auto kind = function == 0x0817   ? plat::TMetafileCanvas::TArcKind::Arc
                              : function == 0x081A ? plat::TMetafileCanvas::TArcKind::Pie
                                                   : plat::TMetafileCanvas::TArcKind::Chord;
            Canvas.Arc(kind, box.a, box.b, At(4), At(0));
            break;
        }
        case 0x041F:
            Canvas.SetPixel(At(4), R.U32(0) & 0xFFFFFF);
            break;      // colour, y, x
        case 0x061D: {  // PATBLT: rop, height, width, y, x
            const TMetaPoint a{double(R.I16(10)), double(R.I16(8))};
            DrawBitmap(Canvas, Bitmap{}, R.U32(0), a, {a.x + R.I16(6), a.y + R.I16(4)});
            break;
        }
        case 0x0416:
            Canvas.ClipRegion({BoxAt(0)}, plat::TClipMode::And);
            break;
        case 0x0415:
            Canvas.ClipRegion({BoxAt(0)}, plat::TClipMode::Diff);
            break;
        case 0x0102: SetBackgroundMode(R.U16(0)); break;
        case 0x0201: SetBackgroundColour(R.U32(0)); break;
        case 0x0209: Canvas.SetTextColour(R.U32(0) & 0xFFFFFF); break;
        case 0x0106: Canvas.SetWindingFill(R.U16(0) == 2); break;
        case 0x012E: Canvas.SetTextAlign(R.U16(0)); break;
        case 0x0521: {  // text: count, the string (padded to an even length), y, x
            const size_t count = R.U16(0);
            const size_t after = 2 + (count + 1) / 2 * 2;
            Text(TMetaPoint{double(R.I16(after + 2)), double(R.I16(after))}, 2, count);
            break;
        }
        case 0x0A32: {  // text: y, x, count, options, [rectangle], string
            const size_t count = R.U16(4);
            const size_t textAt = (R.U16(6) & 0x6) != 0 ? 16 : 8;
            Text(At(0), textAt, count);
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
        default: break;
    }
    return true;
}

// ---- EMF ----

class EmfPlayer : PlayerBase {
  public:
    EmfPlayer(plat::TMetafileCanvas& canvas, uint32_t handleCount, const TMetafileBox& frame, int width, int height)
        : PlayerBase(canvas, handleCount) {
        Base.m11 = width / frame.width;
        Base.m22 = height / frame.height;
        Base.dx = -frame.left * Base.m11;
        Base.dy = -frame.top * Base.m22;
        Mapping.PixelsPerMmX = frame.pixelsPerMmX;
        Mapping.PixelsPerMmY = frame.pixelsPerMmY;
        UpdateTransform();
    }

    // False at the end-of-file record.
    bool Play(uint32_t type, const Record& r);

  private:
    TMetaPoint At(size_t at) const { return TMetaPoint{double(R.I32(at)), double(R.I32(at + 4))}; }
    // The points of a POLY record: 8-byte (or 4-byte when small) points.
    std::vector<TMetaPoint> Points(size_t at, size_t count, bool small) const {
        std::vector<TMetaPoint> points;
        const size_t step = small ? 4 : 8;
        if (!R.Has(at, count * step)) return points;
        points.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const size_t p = at + i * step;
            points.push_back(small ? TMetaPoint{double(R.I16(p)), double(R.I16(p + 2))}
                                   : TMetaPoint{double(R.I32(p)), double(R.I32(p + 4))});
        }
        return points;
    }
    Affine ReadAffine(size_t at) const {
        return Affine{R.F32(at), R.F32(at + 4), R.F32(at + 8), R.F32(at + 12), R.F32(at + 16), R.F32(at + 20)};
    }
    // A region's rectangles: a 32-byte header (its size, type, count of rectangles, ...) then
    // the rectangles, 16 bytes each; bytes is what the record says the region takes.
    std::vector<plat::TMetaRect> RegionAt(size_t at, size_t bytes) const {
        std::vector<plat::TMetaRect> rects;
        const Record region = R.Sub(at, bytes);
        const size_t count = region.U32(8);
        if (region.U32(0) < 32 || !region.Has(32, count * 16)) return rects;
        rects.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const size_t p = 32 + i * 16;
            rects.push_back({{double(region.I32(p)), double(region.I32(p + 4))},
                             {double(region.I32(p + 8)), double(region.I32(p + 12))}});
        }
        return rects;
    }
    MetaObject Resolve(uint32_t index) const;
    void ModifyWorld();
    void Poly(uint32_t kind, bool small);
    void PolyPoly(bool polygon, bool small);
    void PolyDraw(bool small);
    void Text(bool wide);
    void DrawDib(size_t bmiAt, size_t bitsAt, uint32_t rop, TMetaPoint a, TMetaPoint b, int64_t srcX,
                 int64_t srcY, int64_t srcW, int64_t srcH, bool yFromBottom, int alpha = -1);
    void Blit(uint32_t type);
    void GradientFill();
    void CreatePen(bool extended);
    void CreateObject(MetaObject::Kind kind);
    bool PlayMapping(uint32_t type);
    bool PlayPath(uint32_t type);
    bool PlayRegion(uint32_t type);

    Record R;
};

void EmfPlayer::ModifyWorld() {
    const Affine x = ReadAffine(8);
    switch (R.U32(32)) {
        case 1: World = Affine{}; break;
        case 2: World = x.Then(World); break;
        case 3: World = World.Then(x); break;
        case 4: World = x; break;
        default: return;
    }
    UpdateTransform();
}

// POLYBEZIER 2, POLYGON 3, POLYLINE 4, POLYBEZIERTO 5, POLYLINETO 6 (and their 16-bit forms):
// bounds, the count at 24, then the points.
void EmfPlayer::Poly(uint32_t kind, bool small) {
    std::vector<TMetaPoint> points = Points(28, R.U32(24), small);
    if (points.empty()) return;
    if (kind == 5 || kind == 6) points.insert(points.begin(), Position);
    switch (kind) {
        case 3: Canvas.Polygons({points}); break;
        case 2:
        case 5: Canvas.Bezier(points); break;
        default: Canvas.Polyline(points);
    }
    if (kind == 5 || kind == 6) Position = points.back();
}

// POLYPOLYLINE and POLYPOLYGON: bounds, the number of figures at 24, the total of points at 28,
// the figures' point counts, then all the points.
void EmfPlayer::PolyPoly(bool polygon, bool small) {
    const size_t polys = R.U32(24);
    if (!R.Has(32, polys * 4)) return;
    size_t at = 32 + polys * 4;
    std::vector<std::vector<TMetaPoint>> all;
    for (size_t i = 0; i < polys; ++i) {
        const size_t count = R.U32(32 + i * 4);
        std::vector<TMetaPoint> points = Points(at, count, small);
        if (points.size() != count) return;
        at += count * (small ? 4 : 8);
        if (polygon) all.push_back(std::move(points));
        else Canvas.Polyline(points);
    }
    if (polygon) Canvas.Polygons(all);
}

// POLYDRAW: bounds, the count, the points, then a type byte for each: move to (6), line to (2),
// Bézier to (4, three points), each of the last two with 1 added when it closes the figure.
void EmfPlayer::PolyDraw(bool small) {
    const size_t count = R.U32(24);
    const std::vector<TMetaPoint> points = Points(28, count, small);
    const size_t typesAt = 28 + count * (small ? 4 : 8);
    if (points.size() != count || !R.Has(typesAt, count)) return;
    TMetaPoint figureStart = Position;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t type = R.U8(typesAt + i);
        size_t last = i;
        if ((type & 6) == 6) {
            Position = figureStart = points[i];
            continue;
        }
        if ((type & 6) == 2) {
            LineTo(points[i]);
        } else if ((type & 6) == 4 && i + 2 < count) {
            last = i + 2;
            Canvas.Bezier({Position, points[i], points[i + 1], points[i + 2]});
            Position = points[last];
            i = last;
        }
        if ((R.U8(typesAt + last) & 1) != 0) {
            if (Canvas.InPath())
                Canvas.CloseFigure();
            else
                LineTo(figureStart);
            Position = figureStart;
        }
    }
}

// The object a SELECTOBJECT or a region record names: one of the table, or one of the stock
// objects every context has (the high bit set).
MetaObject EmfPlayer::Resolve(uint32_t index) const {
    if ((index & 0x80000000u) == 0) {
        const MetaObject* object = Objects.Get(index);
        return object != nullptr ? *object : MetaObject{};
    }
    static const uint32_t kStockBrushes[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    const uint32_t stock = index & 0x7FFFFFFF;
    MetaObject object;
    if (stock < 5 || stock == 5 || stock == 18) {
        object.kind = MetaObject::Brush;
        object.brush =
            stock == 5 ? MakeBrush(1, 0, 0) : MakeBrush(0, stock < 5 ? kStockBrushes[stock] : 0xFFFFFF, 0);
    } else if (stock >= 6 && stock <= 8) {
        object.kind = MetaObject::Pen;
        object.pen = MakePen(stock == 8 ? 5 : 0, 0, stock == 6 ? 0xFFFFFF : 0);
    } else if (stock == 19) {
        object.kind = MetaObject::Pen;
        object.pen = MakePen(0, 0, 0);
    } else if (stock >= 10 && stock <= 17) {
        object.kind = MetaObject::Font;
    }
    return object;
}

// EXTTEXTOUTA / EXTTEXTOUTW: the reference point, the count and the string's offset in the record.
void EmfPlayer::Text(bool wide) {
    const size_t count = R.U32(44);
    const size_t at = R.U32(48);
    Canvas.Text(At(36), wide ? WideText(R, at, count) : AnsiText(R, at, count));
}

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

// GRADIENTFILL: bounds, the number of vertices, of shapes, the mode (0 horizontal rectangles, 1
// vertical ones, 2 triangles), the vertices (x, y and 16-bit red, green, blue, alpha), then the
// shapes as vertex indices (two for a rectangle, three for a triangle).
void EmfPlayer::GradientFill() {
    const size_t vertices = R.U32(24), shapes = R.U32(28);
    const uint32_t mode = R.U32(32);
    const size_t corners = mode == 2 ? 3 : 2;
    const size_t shapesAt = 36 + vertices * 16;
    if (mode > 2 || !R.Has(36, vertices * 16) || !R.Has(shapesAt, shapes * corners * 4)) return;
    const auto point = [&](size_t v) { return At(36 + v * 16); };
    const auto colour = [&](size_t v) {
        const size_t at = 36 + v * 16 + 8;
        return uint32_t{R.U8(at + 1)} | uint32_t{R.U8(at + 3)} << 8 | uint32_t{R.U8(at + 5)} << 16;
    };
    for (size_t i = 0; i < shapes && !Canvas.Exhausted(); ++i) {
        uint32_t index[3] = {};
        for (size_t c = 0; c < corners; ++c) index[c] = R.U32(shapesAt + (i * corners + c) * 4);
        if (index[0] >= vertices || index[1] >= vertices || (mode == 2 && index[2] >= vertices)) continue;
        if (mode == 2) {
            const TMetaPoint p[3] = {point(index[0]), point(index[1]), point(index[2])};
            const uint32_t c[3] = {colour(index[0]), colour(index[1]), colour(index[2])};
            Canvas.GradientTriangle(p, c);
        } else {
            Canvas.GradientRect(point(index[0]), point(index[1]), colour(index[0]), colour(index[1]),
                                mode == 1);
        }
    }
}

void EmfPlayer::CreatePen(bool extended) {
    MetaObject object;
    object.kind = MetaObject::Pen;
    if (extended) {
        const uint32_t style = R.U32(28);
        const bool geometric = (style & 0x00010000) != 0;
        object.pen = MakePen(R.U32(36) == 1 ? 5 : style, geometric ? R.U32(32) : 0, R.U32(40));
    } else {
        object.pen = MakePen(R.U32(12), R.I32(16), R.U32(24));
    }
    Objects.Put(R.U32(8), object);
}

void EmfPlayer::CreateObject(MetaObject::Kind kind) {
    MetaObject object;
    object.kind = kind;
    if (kind == MetaObject::Brush) object.brush = MakeBrush(R.U32(12), R.U32(16), R.U32(20));
    if (kind == MetaObject::Font) {
        object = MakeFont(R, 12, 4);
        object.font.face = WideText(R, 40, 32);
    }
    Objects.Put(R.U32(8), object);
}

// Records of the page mapping and the world transform; false for any other record.
bool EmfPlayer::PlayMapping(uint32_t type) {
    switch (type) {
        case 9:
            PageMapping::SetExtent(Mapping.WindowExt, R.I32(8), R.I32(12));
            break;
        case 10:
            Mapping.WindowOrg = At(8);
            break;
        case 11:
            PageMapping::SetExtent(Mapping.ViewportExt, R.I32(8), R.I32(12));
            break;
        case 12:
            Mapping.ViewportOrg = At(8);
            break;
        case 17:
            Mapping.Mode = R.U32(8);
            break;
        case 31:
            PageMapping::ScaleExtent(Mapping.ViewportExt, R.I32(8), R.I32(12), R.I32(16), R.I32(20));
            break;
        case 32:
            PageMapping::ScaleExtent(Mapping.WindowExt, R.I32(8), R.I32(12), R.I32(16), R.I32(20));
            break;
        case 35:
            World = ReadAffine(8);
            break;
        case 36:
            ModifyWorld();
            return true;
        default:
            return false;
    }
    UpdateTransform();
    return true;
}

// The path records; false for any other record.
bool EmfPlayer::PlayPath(uint32_t type) {
    using Use = plat::TMetafileCanvas::TPathUse;
    switch (type) {
        case 59:
            Canvas.BeginPath();
            break;
        case 60:
            Canvas.EndPath();
            break;
        case 61:
            Canvas.CloseFigure();
            break;
        case 62:
            Canvas.DrawPath(Use::Fill);
            break;
        case 63:
            Canvas.DrawPath(Use::StrokeAndFill);
            break;
        case 64:
            Canvas.DrawPath(Use::Stroke);
            break;
        case 67:
            Canvas.ClipPath(static_cast<plat::TClipMode>(std::clamp<uint32_t>(R.U32(8), 1, 5)));
            break;
        case 68:
            Canvas.AbortPath();
            break;
        default:
            return false;
    }
    return true;
}

// The region records; false for any other record. Regions are in logical units, except the clip
// region, which is in the reference device's.
bool EmfPlayer::PlayRegion(uint32_t type) {
    switch (type) {
        case 71:
        case 72: {  // bounds, the region's size, the brush, (the frame's width and height,) the region
            const MetaObject brush = Resolve(R.U32(28));
            if (type == 71)
                FillRegionWith(RegionAt(32, R.U32(24)), &brush);
            else
                FrameRegionWith(RegionAt(40, R.U32(24)), &brush, R.I32(32), R.I32(36));
            break;
        }
        case 73:
            Canvas.InvertRegion(RegionAt(28, R.U32(24)));
            break;
        case 74:
            Canvas.FillRegion(RegionAt(28, R.U32(24)));
            break;
        case 75: {  // the region's size, the mode, the region; copying no region ends the clipping
            const uint32_t mode = R.U32(12);
            if (mode < 1 || mode > 5) break;
            if (R.U32(8) == 0 && mode == 5) {
                Canvas.ResetClip();
                break;
            }
            Canvas.SetTransform(Base.m11, Base.m12, Base.m21, Base.m22, Base.dx, Base.dy);
            Canvas.ClipRegion(RegionAt(16, R.U32(8)), static_cast<plat::TClipMode>(mode));
            UpdateTransform();
            break;
        }
        case 29:
            Canvas.ClipRegion({{At(8), At(16)}}, plat::TClipMode::Diff);
            break;
        case 30:
            Canvas.ClipRegion({{At(8), At(16)}}, plat::TClipMode::And);
            break;
        default:
            return false;
    }
    return true;
}

bool EmfPlayer::Play(uint32_t type, const Record& r) {
    R = r;
    if (PlayMapping(type) || PlayPath(type) || PlayRegion(type)) return true;
    switch (type) {
        case 14:
            return false;  // end of file
        case 33: SaveState(); break;
        case 34: RestoreState(R.I32(8)); break;
        case 38: CreatePen(false); break;
        case 95: CreatePen(true); break;
        case 39: CreateObject(MetaObject::Brush); break;
        case 82: CreateObject(MetaObject::Font); break;
        case 49:  // palette, pattern brushes: they hold their slot
        case 93:
        case 94: CreateObject(MetaObject::Other); break;
        case 37: {
            const MetaObject object = Resolve(R.U32(8));
            Select(&object);
            break;
        }
        case 40: Objects.Delete(R.U32(8)); break;
        case 27: Position = At(8); break;
        case 54: LineTo(At(8)); break;
        case 2: case 3: case 4: case 5: case 6: Poly(type, false); break;
        case 85:
        case 86:
        case 87:
        case 88:
        case 89:
            Poly(type - 83, true);
            break;
        case 7: PolyPoly(false, false); break;
        case 8: PolyPoly(true, false); break;
        case 90:
            PolyPoly(false, true);
            break;
        case 91:
            PolyPoly(true, true);
            break;
        case 56:
            PolyDraw(false);
            break;
        case 92:
            PolyDraw(true);
            break;
        case 15:
            Canvas.SetPixel(At(8), R.U32(16) & 0xFFFFFF);
            break;
        case 43: Canvas.Rectangle(At(8), At(16)); break;
        case 42: Canvas.Ellipse(At(8), At(16)); break;
        case 44: Canvas.RoundRect(At(8), At(16), R.I32(24), R.I32(28)); break;
        case 45:
        case 55: Canvas.Arc(plat::TMetafileCanvas::TArcKind::Arc, At(8), At(16), At(24), At(32)); break;
        case 46: Canvas.Arc(plat::TMetafileCanvas::TArcKind::Chord, At(8), At(16), At(24), At(32)); break;
        case 47:
            Canvas.Arc(plat::TMetafileCanvas::TArcKind::Pie, At(8), At(16), At(24), At(32));
            break;
        case 18: SetBackgroundMode(R.U32(8)); break;
        case 25: SetBackgroundColour(R.U32(8)); break;
        case 24: Canvas.SetTextColour(R.U32(8) & 0xFFFFFF); break;
        case 19: Canvas.SetWindingFill(R.U32(8) == 2); break;
        case 22: Canvas.SetTextAlign(R.U32(8)); break;
        case 83: Text(false); break;
        case 84: Text(true); break;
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
        case 118:
            GradientFill();
            break;
        default: break;
    }
    return true;
}

// Every record costs a little whatever it does, so that a long file of cheap records (object
// after object) ends with the budget too.
bool ChargeRecord(plat::TMetafileCanvas& canvas, uint64_t bytes) {
    return canvas.Charge(kRecordCost + bytes / 64);
}

}  // namespace

void PlayWmfRecords(const uint8_t* data, size_t size, uint32_t objectCount, const TMetafileBox& window,
                    plat::TMetafileCanvas& canvas, int width, int height) {
    WmfPlayer player(canvas, objectCount, window, width, height);
    size_t at = 0;
    // Each record: its size in 16-bit words (32 bits, the record itself included) and its function.
    // A record whose size runs past the data is not played, nor anything after it.
    while (at + 6 <= size) {
        const uint64_t bytes = uint64_t{pxkit::Le32(data + at)} * 2;
        if (bytes < 6 || bytes > size - at) break;
        const Record record{data + at + 6, static_cast<size_t>(bytes - 6)};
        if (!ChargeRecord(canvas, bytes) || !player.Play(pxkit::Le16(data + at + 4), record)) break;
        at += static_cast<size_t>(bytes);
    }
}

void PlayEmfRecords(const uint8_t* data, size_t size, uint32_t handleCount, const TMetafileBox& frame,
                    plat::TMetafileCanvas& canvas, int width, int height) {
    EmfPlayer player(canvas, handleCount, frame, width, height);
    size_t at = 0;
    // Each record: its type and its size in bytes (the record itself included). A record whose
    // size runs past the data is not played, nor anything after it.
    while (at + 8 <= size) {
        const uint64_t bytes = pxkit::Le32(data + at + 4);
        if (bytes < 8 || bytes > size - at) break;
        const Record record{data + at, static_cast<size_t>(bytes)};
        if (!ChargeRecord(canvas, bytes) || !player.Play(pxkit::Le32(data + at), record)) break;
        at += static_cast<size_t>(bytes);
    }
}
