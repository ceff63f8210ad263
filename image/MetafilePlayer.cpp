#include "image/MetafilePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "image/PxCodecKit.h"
#include "platform/Cp1250.h"
#include "platform/MetafileCanvas.h"

using plat::TMetaPoint;

namespace {

// Objects a table may hold: the header's count is a 16-bit field in both formats.
constexpr uint32_t kLargestTable = 65535;
// Pixels a bitmap in a record may have (its bits must be present in the record as well).
constexpr uint64_t kLargestBitmap = uint64_t{1} << 24;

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
    enum Kind { None, Pen, Brush, Font, Other } kind = None;
    plat::TMetaPen pen;
    plat::TMetaBrush brush;
    plat::TMetaFont font;
};

class ObjectTable {
  public:
    explicit ObjectTable(uint32_t count) : Slots(std::min(count, kLargestTable)) {}
    // The WMF way: the object takes the first free slot (dropped when the table is full).
    void AddToFreeSlot(const MetaObject& object) {
        for (MetaObject& slot : Slots)
            if (slot.kind == MetaObject::None) {
                slot = object;
                return;
            }
    }
    // The EMF way: the record names the slot.
    void Put(uint32_t index, const MetaObject& object) {
        if (index < Slots.size()) Slots[index] = object;
    }
    const MetaObject* Get(uint32_t index) const {
        return index < Slots.size() && Slots[index].kind != MetaObject::None ? &Slots[index] : nullptr;
    }
    void Delete(uint32_t index) {
        if (index < Slots.size()) Slots[index] = MetaObject{};
    }

  private:
    std::vector<MetaObject> Slots;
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

// A device-independent bitmap (uncompressed, 1 to 32 bits) from its header and bits; empty when
// anything about it does not fit the record.
Bitmap ReadDib(const Record& info, const Record& bits) {
    Bitmap out;
    const uint32_t headerSize = info.U32(0);
    if (headerSize < 40 || !info.Has(0, headerSize)) return out;
    const int32_t width = info.I32(4);
    const int32_t rawHeight = info.I32(8);
    const uint32_t bitCount = info.U16(14);
    const uint32_t compression = info.U32(16);
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) return out;
    if (compression != 0 && !(compression == 3 && (bitCount == 16 || bitCount == 32))) return out;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return out;
    const uint32_t height = static_cast<uint32_t>(std::abs(rawHeight));
    if (uint64_t{static_cast<uint32_t>(width)} * height > kLargestBitmap) return out;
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
                default: target[x] = 0xFF000000u | (pxkit::Le32(row + x * 4) & 0xFFFFFF); break;
            }
        }
    }
    return out;
}

// The DIB that follows a WMF bitmap record's parameters: header, colours, then the bits.
Bitmap ReadPackedDib(const Record& r, size_t at) {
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
    return ReadDib(packed.Sub(0, infoBytes), packed.Sub(infoBytes, packed.size - infoBytes));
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

// Raster operations that paint without a source: the brush, black or white.
constexpr uint32_t kPatCopy = 0x00F00021;
constexpr uint32_t kBlackness = 0x00000042;
constexpr uint32_t kWhiteness = 0x00FF0062;
constexpr uint32_t kNoOperation = 0x00AA0029;

void FillWithoutSource(plat::TMetafileCanvas& canvas, uint32_t rop, TMetaPoint a, TMetaPoint b) {
    canvas.Save();
    canvas.SetPen(plat::TMetaPen{plat::TMetaPenStyle::Null, 0, 0});
    if (rop == kBlackness) canvas.SetBrush(MakeBrush(0, 0, 0));
    if (rop == kWhiteness) canvas.SetBrush(MakeBrush(0, 0xFFFFFF, 0));
    canvas.Rectangle(a, b);
    canvas.Restore();
}

void DrawBitmap(plat::TMetafileCanvas& canvas, const Bitmap& bitmap, uint32_t rop, TMetaPoint a, TMetaPoint b) {
    if (rop == kNoOperation) return;
    if (rop == kBlackness || rop == kWhiteness || rop == kPatCopy || bitmap.argb.empty()) {
        FillWithoutSource(canvas, rop, a, b);
        return;
    }
    canvas.Pixels(a, b, bitmap.width, bitmap.height, bitmap.argb);
}

// ---- the shared drawing state of both players ----

struct PlayerBase {
    plat::TMetafileCanvas& Canvas;
    ObjectTable Objects;
    TMetaPoint Position;
    std::vector<TMetaPoint> PositionsSaved;
    bool Opaque = true;
    uint32_t BackgroundColour = 0xFFFFFF;

    PlayerBase(plat::TMetafileCanvas& canvas, uint32_t objectCount) : Canvas(canvas), Objects(objectCount) {}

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
        PositionsSaved.push_back(Position);
    }
    // Restores `levels` saves back (at least one).
    void RestoreState(int64_t level) {
        const int64_t times = level < 0 ? std::min<int64_t>(-level, static_cast<int64_t>(PositionsSaved.size())) : 1;
        for (int64_t i = 0; i < times; ++i) {
            Canvas.Restore();
            if (!PositionsSaved.empty()) PositionsSaved.pop_back();
        }
    }
};

// ---- WMF ----

class WmfPlayer : PlayerBase {
  public:
    WmfPlayer(plat::TMetafileCanvas& canvas, uint32_t objectCount, const TMetafileBox& window, int width, int height)
        : PlayerBase(canvas, objectCount), Window(window), Width(width), Height(height) {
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
    std::vector<TMetaPoint> Points(size_t at, size_t count) const {
        std::vector<TMetaPoint> points;
        if (!R.Has(at, count * 4)) return points;
        points.reserve(count);
        for (size_t i = 0; i < count; ++i) points.push_back({double(R.I16(at + i * 4)), double(R.I16(at + i * 4 + 2))});
        return points;
    }
    void UpdateTransform() {
        const double sx = Width / Window.width;
        const double sy = Height / Window.height;
        Canvas.SetTransform(sx, 0, 0, sy, -Window.left * sx, -Window.top * sy);
    }
    void PolyPolygon();
    void Text(TMetaPoint at, size_t textAt, size_t count) { Canvas.Text(at, AnsiText(R, textAt, count)); }
    void StretchBitmap(size_t dibAt, size_t at, bool withSource);

    TMetafileBox Window;
    int Width;
    int Height;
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

// Bitmap records: raster operation, (source height, width, y, x,) destination height, width, y, x,
// then the DIB. withSource: the record gives a source rectangle with its own size.
void WmfPlayer::StretchBitmap(size_t dibAt, size_t at, bool withSource) {
    const uint32_t rop = R.U32(0);
    int64_t srcH = 0, srcW = 0, srcY = 0, srcX = 0;
    if (withSource) {
        srcH = R.I16(at), srcW = R.I16(at + 2), srcY = R.I16(at + 4), srcX = R.I16(at + 6);
        at += 8;
    } else {
        srcY = R.I16(at), srcX = R.I16(at + 2);
        at += 4;
    }
    const double h = R.I16(at), w = R.I16(at + 2), y = R.I16(at + 4), x = R.I16(at + 6);
    Bitmap bitmap = ReadPackedDib(R, dibAt);
    if (!withSource) srcW = static_cast<int64_t>(w), srcH = static_cast<int64_t>(h);
    // The source rectangle's y counts from the bitmap's bottom row.
    bitmap = Crop(std::move(bitmap), srcX, bitmap.height - srcY - srcH, srcW, srcH);
    DrawBitmap(Canvas, bitmap, rop, {x, y}, {x + w, y + h});
}

bool WmfPlayer::Play(uint16_t function, const Record& r) {
    R = r;
    switch (function) {
        case 0x0000: return false;  // end of file
        case 0x020B:                // window origin
            Window.left = R.I16(2), Window.top = R.I16(0);
            UpdateTransform();
            break;
        case 0x020C:  // window extent
            if (R.I16(2) != 0 && R.I16(0) != 0) {
                Window.width = R.I16(2), Window.height = R.I16(0);
                UpdateTransform();
            }
            break;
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
        case 0x00F7:  // palette, pattern brushes, region: they hold a slot
        case 0x01F9:
        case 0x06FF: Objects.AddToFreeSlot(MetaObject{MetaObject::Other, {}, {}, {}}); break;
        case 0x0142: {  // brush of a bitmap pattern: painted in its first pixel's colour
            const Bitmap pattern = ReadPackedDib(R, 4);
            MetaObject object;
            object.kind = MetaObject::Brush;
            object.brush = MakeBrush(0, pattern.argb.empty() ? 0 : ColourRefOf(pattern.argb[0]), 0);
            Objects.AddToFreeSlot(object);
            break;
        }
        case 0x012D: SelectInto(Canvas, Objects.Get(R.U16(0))); break;
        case 0x01F0: Objects.Delete(R.U16(0)); break;
        case 0x0214: Position = At(0); break;
        case 0x0213: LineTo(At(0)); break;
        case 0x0325: Canvas.Polyline(Points(2, R.U16(0))); break;
        case 0x0324: Canvas.Polygons({Points(2, R.U16(0))}); break;
        case 0x0538: PolyPolygon(); break;
        case 0x041B: {
            TMetaPoint a, b;
            Box(0, a, b);
            Canvas.Rectangle(a, b);
            break;
        }
        case 0x061C: {
            TMetaPoint a, b;
            Box(4, a, b);
            Canvas.RoundRect(a, b, R.I16(2), R.I16(0));
            break;
        }
        case 0x0418: {
            TMetaPoint a, b;
            Box(0, a, b);
            Canvas.Ellipse(a, b);
            break;
        }
        case 0x0817:
        case 0x081A:
        case 0x0830: {
            TMetaPoint a, b;
            Box(8, a, b);
            const auto kind = function == 0x0817   ? plat::TMetafileCanvas::TArcKind::Arc
                              : function == 0x081A ? plat::TMetafileCanvas::TArcKind::Pie
                                                   : plat::TMetafileCanvas::TArcKind::Chord;
            Canvas.Arc(kind, a, b, At(4), At(0));
            break;
        }
        case 0x0416: {
            TMetaPoint a, b;
            Box(0, a, b);
            Canvas.IntersectClip(a, b);
            break;
        }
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
        case 0x0F43: StretchBitmap(22, 6, true); break;   // STRETCHDIB: rop, usage, source, destination
        case 0x0B41: StretchBitmap(20, 4, true); break;   // DIBSTRETCHBLT
        case 0x0940: StretchBitmap(16, 4, false); break;  // DIBBITBLT
        default: break;
    }
    return true;
}

// ---- EMF ----

// x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct Affine {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

    // This transform followed by next.
    Affine Then(const Affine& next) const {
        return Affine{m11 * next.m11 + m12 * next.m21, m11 * next.m12 + m12 * next.m22,
                      m21 * next.m11 + m22 * next.m21, m21 * next.m12 + m22 * next.m22,
                      dx * next.m11 + dy * next.m21 + next.dx, dx * next.m12 + dy * next.m22 + next.dy};
    }
};

class EmfPlayer : PlayerBase {
  public:
    EmfPlayer(plat::TMetafileCanvas& canvas, uint32_t handleCount, const TMetafileBox& frame, int width, int height)
        : PlayerBase(canvas, handleCount) {
        Base.m11 = width / frame.width;
        Base.m22 = height / frame.height;
        Base.dx = -frame.left * Base.m11;
        Base.dy = -frame.top * Base.m22;
        UpdateTransform();
    }

    // False at the end-of-file record.
    bool Play(uint32_t type, const Record& r);

  private:
    TMetaPoint At(size_t at) const { return TMetaPoint{double(R.I32(at)), double(R.I32(at + 4))}; }
    // The points of a POLY record: count at 24, then 8-byte (or 4-byte when small) points.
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
    void UpdateTransform() {
        Affine page;
        const bool scaled = MapMode == 7 || MapMode == 8;
        if (scaled && WindowExt.x != 0 && WindowExt.y != 0) {
            page.m11 = ViewportExt.x / WindowExt.x;
            page.m22 = ViewportExt.y / WindowExt.y;
        }
        page.dx = ViewportOrg.x - WindowOrg.x * page.m11;
        page.dy = ViewportOrg.y - WindowOrg.y * page.m22;
        const Affine all = World.Then(page).Then(Base);
        Canvas.SetTransform(all.m11, all.m12, all.m21, all.m22, all.dx, all.dy);
    }
    Affine ReadAffine(size_t at) const {
        return Affine{R.F32(at), R.F32(at + 4), R.F32(at + 8), R.F32(at + 12), R.F32(at + 16), R.F32(at + 20)};
    }
    void ModifyWorld();
    void Poly(uint32_t kind, bool small);
    void PolyPoly(bool polygon, bool small);
    void Select(uint32_t index);
    void Text(bool wide);
    void DrawDib(size_t bmiAt, size_t bitsAt, uint32_t rop, TMetaPoint a, TMetaPoint b, int64_t srcX, int64_t srcY,
                int64_t srcW, int64_t srcH, bool yFromBottom);
    void CreatePen(bool extended);
    void CreateObject(MetaObject::Kind kind);

    Affine Base;
    Affine World;
    uint32_t MapMode = 1;
    TMetaPoint WindowOrg, ViewportOrg;
    TMetaPoint WindowExt{1, 1}, ViewportExt{1, 1};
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

// POLYBEZIER 2, POLYGON 3, POLYLINE 4, POLYBEZIERTO 5, POLYLINETO 6 (and their 16-bit forms).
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

void EmfPlayer::Select(uint32_t index) {
    if ((index & 0x80000000u) == 0) {
        SelectInto(Canvas, Objects.Get(index));
        return;
    }
    // The stock objects every context has.
    static const uint32_t kStockBrushes[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    const uint32_t stock = index & 0x7FFFFFFF;
    if (stock < 5) Canvas.SetBrush(MakeBrush(0, kStockBrushes[stock], 0));
    else if (stock == 5) Canvas.SetBrush(MakeBrush(1, 0, 0));
    else if (stock == 6 || stock == 7) Canvas.SetPen(MakePen(0, 0, stock == 6 ? 0xFFFFFF : 0));
    else if (stock == 8) Canvas.SetPen(MakePen(5, 0, 0));
    else if (stock >= 10 && stock <= 17) Canvas.SetFont(plat::TMetaFont{});
    else if (stock == 18) Canvas.SetBrush(MakeBrush(0, 0xFFFFFF, 0));
    else if (stock == 19) Canvas.SetPen(MakePen(0, 0, 0));
}

// EXTTEXTOUTA / EXTTEXTOUTW: the reference point, the count and the string's offset in the record.
void EmfPlayer::Text(bool wide) {
    const size_t count = R.U32(44);
    const size_t at = R.U32(48);
    Canvas.Text(At(36), wide ? WideText(R, at, count) : AnsiText(R, at, count));
}

void EmfPlayer::DrawDib(size_t bmiAt, size_t bitsAt, uint32_t rop, TMetaPoint a, TMetaPoint b, int64_t srcX,
                       int64_t srcY, int64_t srcW, int64_t srcH, bool yFromBottom) {
    const Record info = R.Sub(R.U32(bmiAt), R.U32(bmiAt + 4));
    const Record bits = R.Sub(R.U32(bitsAt), R.U32(bitsAt + 4));
    Bitmap bitmap = info.size == 0 ? Bitmap{} : ReadDib(info, bits);
    const int64_t top = yFromBottom ? bitmap.height - srcY - srcH : srcY;
    DrawBitmap(Canvas, Crop(std::move(bitmap), srcX, top, srcW, srcH), rop, a, b);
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

bool EmfPlayer::Play(uint32_t type, const Record& r) {
    R = r;
    switch (type) {
        case 14: return false;  // end of file
        case 9:
            if (R.I32(8) != 0 && R.I32(12) != 0) WindowExt = At(8);
            UpdateTransform();
            break;
        case 10: WindowOrg = At(8), UpdateTransform(); break;
        case 11:
            if (R.I32(8) != 0 && R.I32(12) != 0) ViewportExt = At(8);
            UpdateTransform();
            break;
        case 12: ViewportOrg = At(8), UpdateTransform(); break;
        case 17: MapMode = R.U32(8), UpdateTransform(); break;
        case 35: World = ReadAffine(8), UpdateTransform(); break;
        case 36: ModifyWorld(); break;
        case 33: SaveState(); break;
        case 34: RestoreState(R.I32(8)); break;
        case 38: CreatePen(false); break;
        case 95: CreatePen(true); break;
        case 39: CreateObject(MetaObject::Brush); break;
        case 82: CreateObject(MetaObject::Font); break;
        case 49:  // palette, pattern brushes: they hold their slot
        case 93:
        case 94: CreateObject(MetaObject::Other); break;
        case 37: Select(R.U32(8)); break;
        case 40: Objects.Delete(R.U32(8)); break;
        case 27: Position = At(8); break;
        case 54: LineTo(At(8)); break;
        case 2: case 3: case 4: case 5: case 6: Poly(type, false); break;
        case 86: case 87: case 88: case 89: case 90: Poly(type - 84, true); break;
        case 7: PolyPoly(false, false); break;
        case 8: PolyPoly(true, false); break;
        case 91: PolyPoly(false, true); break;
        case 92: PolyPoly(true, true); break;
        case 43: Canvas.Rectangle(At(8), At(16)); break;
        case 42: Canvas.Ellipse(At(8), At(16)); break;
        case 44: Canvas.RoundRect(At(8), At(16), R.I32(24), R.I32(28)); break;
        case 45:
        case 55: Canvas.Arc(plat::TMetafileCanvas::TArcKind::Arc, At(8), At(16), At(24), At(32)); break;
        case 46: Canvas.Arc(plat::TMetafileCanvas::TArcKind::Chord, At(8), At(16), At(24), At(32)); break;
        case 47: Canvas.Arc(plat::TMetafileCanvas::TArcKind::Pie, At(8), At(16), At(24), At(32)); break;
        case 30: Canvas.IntersectClip(At(8), At(16)); break;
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
        case 76:    // BITBLT
        case 77: {  // STRETCHBLT
            const TMetaPoint a = At(24);
            const TMetaPoint b{a.x + R.I32(32), a.y + R.I32(36)};
            const int64_t srcW = type == 77 ? R.I32(100) : R.I32(32);
            const int64_t srcH = type == 77 ? R.I32(104) : R.I32(36);
            DrawDib(84, 92, R.U32(40), a, b, R.I32(44), R.I32(48), srcW, srcH, false);
            break;
        }
        default: break;
    }
    return true;
}

}  // namespace

void PlayWmfRecords(const uint8_t* data, size_t size, uint32_t objectCount, const TMetafileBox& window,
                    plat::TMetafileCanvas& canvas, int width, int height) {
    WmfPlayer player(canvas, objectCount, window, width, height);
    size_t at = 0;
    // Each record: its size in 16-bit words (32 bits, the record itself included) and its function.
    while (at + 6 <= size && !canvas.Exhausted()) {
        const uint64_t bytes = uint64_t{pxkit::Le32(data + at)} * 2;
        if (bytes < 6 || bytes > size - at) break;
        const Record record{data + at + 6, static_cast<size_t>(bytes - 6)};
        if (!player.Play(pxkit::Le16(data + at + 4), record)) break;
        at += static_cast<size_t>(bytes);
    }
}

void PlayEmfRecords(const uint8_t* data, size_t size, uint32_t handleCount, const TMetafileBox& frame,
                    plat::TMetafileCanvas& canvas, int width, int height) {
    EmfPlayer player(canvas, handleCount, frame, width, height);
    size_t at = 0;
    // Each record: its type and its size in bytes (the record itself included).
    while (at + 8 <= size && !canvas.Exhausted()) {
        const uint64_t bytes = pxkit::Le32(data + at + 4);
        if (bytes < 8 || bytes > size - at) break;
        const Record record{data + at, static_cast<size_t>(bytes)};
        if (!player.Play(pxkit::Le32(data + at), record)) break;
        at += static_cast<size_t>(bytes);
    }
}
