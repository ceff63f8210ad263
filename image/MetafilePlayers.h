#pragma once
// The two record players and what their families of records share: a record's bytes, the object
// table, the page mapping and the drawing state. Each family of records (drawing and paths,
// regions and the clip, bitmaps and raster operations, text) is played in a file of its own;
// MetafilePlayer.cpp holds the objects, the mapping, the state records and the record loops. Only
// the player's own files include this header.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "image/MetafilePlayer.h"
#include "image/PxCodecKit.h"
#include "platform/MetafileCanvas.h"

namespace metafile {

using plat::TMetaPoint;

// Objects a table may hold: the header's count is a 16-bit field in both formats.
constexpr uint32_t kLargestTable = 65535;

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

// A pattern whose colour table names palette entries (DIB_PAL_COLORS): its bitmap's header and
// bits, read again against the palette in force while the brush (or the pen stroking with it) is
// selected.
struct PaletteDib {
    std::vector<uint8_t> info, bits;
    bool monochrome = false;
};

struct MetaObject {
    enum Kind { None, Pen, Brush, Font, Region, Palette, Other } kind = None;
    // Pens and brushes keep their colours as the record gives them, resolved against the palette
    // in force while they are selected.
    plat::TMetaPen pen;
    plat::TMetaBrush brush;
    plat::TMetaFont font;
    std::shared_ptr<const PaletteDib> paletteDib;  // the brush's (or the pen's stroke's) pattern
    std::vector<plat::TMetaRect> region;
    std::vector<uint32_t> palette;  // a logical palette's entries: red, green, blue bytes, then flags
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
    // The object of the slot, to change in place (a palette's entries).
    MetaObject* Change(uint32_t index) { return const_cast<MetaObject*>(Get(index)); }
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

plat::TMetaPen MakePen(uint32_t style, double width, uint32_t colour);
plat::TMetaBrush MakeBrush(uint32_t style, uint32_t colour, uint32_t hatch);
struct PlayerBase;
// A pattern brush of a device-independent bitmap's colours (an object that only holds its slot
// when the bitmap cannot be read); one whose colours are palette indices keeps the bitmap.
MetaObject DibPatternBrush(const PlayerBase& player, const Record& info, const Record& bits, uint32_t colourUse,
                           bool monochrome = false);

// A metafile colour whose high byte is 1 names an entry of the selected logical palette by its low
// word (PALETTEINDEX).
constexpr uint32_t kPaletteIndex = 0x01000000;
// The palette a context has until the metafile selects one: the system's twenty static colours.
const std::vector<uint32_t>& DefaultPalette();
// The entries of an EMF's own palette (its end record's), empty when it has none.
std::vector<uint32_t> OwnPaletteOf(const uint8_t* data, size_t size);

// ---- text ----

// The fields common to both formats' fonts, read from a LOGFONT whose integers are `wide` bytes.
MetaObject MakeFont(const Record& r, size_t at, size_t wide);
// 8-bit text in the program's code page; stops at a NUL.
std::string AnsiText(const Record& r, size_t at, size_t count);
// UTF-16LE text; a lone surrogate becomes U+FFFD; stops at a NUL.
std::string WideText(const Record& r, size_t at, size_t count);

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
    TMetaPoint Map(TMetaPoint p) const { return {m11 * p.x + m21 * p.y + dx, m12 * p.x + m22 * p.y + dy}; }
    // The transform that undoes this one; false when none does.
    bool Invert(Affine& out) const {
        const double det = m11 * m22 - m12 * m21;
        if (!std::isfinite(det) || det == 0) return false;
        out = Affine{m22 / det, -m12 / det, -m21 / det, m11 / det, 0, 0};
        out.dx = -(dx * out.m11 + dy * out.m21);
        out.dy = -(dx * out.m12 + dy * out.m22);
        return true;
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

// The graphics modes: every WMF plays in the compatible one (arcs take their direction on the
// device, text stays upright whatever the mapping); an EMF plays in the advanced one, its text
// records saying their own.
constexpr uint32_t kCompatibleMode = 1;
constexpr uint32_t kAdvancedMode = 2;
// The layout bits: right to left (x mirrored), and bitmaps kept the right way round in it.
constexpr uint32_t kLayoutRightToLeft = 1;
constexpr uint32_t kLayoutBitmapsUnmirrored = 8;

struct PlayerBase {
    plat::TMetafileCanvas& Canvas;
    ObjectTable Objects;
    TMetaPoint Position;
    bool Opaque = true;
    uint32_t GraphicsMode = kAdvancedMode;
    uint32_t Layout = 0;
    PageMapping Mapping;
    Affine World;  // logical to page units (EMF only)
    Affine Base;   // device to picture pixels
    double PictureWidth = 0;

    // The logical palette selected: a palette object of the table, the one the context had before
    // any was selected (the metafile's own or the default one), or the stock default palette.
    static constexpr uint32_t kNoPalette = UINT32_MAX;
    static constexpr uint32_t kStockPalette = UINT32_MAX - 1;
    uint32_t PaletteSlot = kNoPalette;
    std::vector<uint32_t> StartPalette = DefaultPalette();

    // The colours of the selected pen and brush, the text and the background as the records give
    // them: the device resolves a palette index against the palette in force when it draws, so
    // they are resolved again whenever that palette changes. The pen is shared, not copied, by
    // the saved states.
    struct GivenColours {
        std::shared_ptr<const plat::TMetaPen> pen = std::make_shared<const plat::TMetaPen>();
        plat::TMetaBrush brush;
        std::shared_ptr<const PaletteDib> penDib, brushDib;
        uint32_t text = 0;
        uint32_t background = 0xFFFFFF;
    };
    GivenColours Given;

    // What a save keeps beside the surface's own state, so that mapping records after a restore
    // start from the restored mapping and palette indices from the restored palette.
    struct Saved {
        TMetaPoint position;
        PageMapping mapping;
        Affine world;
        uint32_t layout;
        uint32_t paletteSlot;
        GivenColours given;
        bool opaque;
    };
    std::vector<Saved> States;

    PlayerBase(plat::TMetafileCanvas& canvas, uint32_t objectCount) : Canvas(canvas), Objects(objectCount) {}

    bool CompatibleMode() const { return GraphicsMode == kCompatibleMode; }
    bool Mirrored() const { return (Layout & kLayoutRightToLeft) != 0; }
    bool BitmapsKeptRound() const { return Mirrored() && (Layout & kLayoutBitmapsUnmirrored) != 0; }
    // The colour (0x00BBGGRR) a metafile colour names: its own, or for a palette index that entry of
    // the selected palette (entry 0 past its end). Every colour a record gives for a pen, a brush,
    // text, the background or a bitmap's palette goes through here.
    uint32_t ResolveColour(uint32_t colourRef) const;
    const std::vector<uint32_t>& SelectedPalette() const;
    // A pen or brush as it draws now: its colour resolved, its palette-indexed pattern read again.
    plat::TMetaPen Resolved(plat::TMetaPen pen, const PaletteDib* dib) const {
        pen.colour = ResolveColour(pen.colour);
        if (dib != nullptr) Repaint(pen.brush, *dib);
        return pen;
    }
    plat::TMetaBrush Resolved(plat::TMetaBrush brush, const PaletteDib* dib) const {
        brush.colour = ResolveColour(brush.colour);
        if (dib != nullptr) Repaint(brush, *dib);
        return brush;
    }
    // The pattern of the brush read from the bitmap against the palette in force.
    void Repaint(plat::TMetaBrush& brush, const PaletteDib& dib) const;
    uint32_t Background() const { return ResolveColour(Given.background); }
    // Hands the surface the given colours that name palette entries, resolved against the palette
    // in force now (after any record that changes it, and after a restore).
    void Recolour();
    void SelectPalette(uint32_t slot) {
        PaletteSlot = slot;
        Recolour();
    }

    // Device to picture pixels: the mirrored layout turns the picture round its middle column.
    Affine DeviceToPicture() const {
        return Mirrored() ? Base.Then(Affine{-1, 0, 0, 1, PictureWidth, 0}) : Base;
    }
    // Logical units to picture pixels, the mirror left out.
    Affine Unmirrored() const { return World.Then(Mapping.Page()).Then(Base); }
    void SetCanvasTransform(const Affine& all) {
        Canvas.SetTransform(all.m11, all.m12, all.m21, all.m22, all.dx, all.dy);
    }
    void UpdateTransform() { SetCanvasTransform(World.Then(Mapping.Page()).Then(DeviceToPicture())); }
    void SetLayout(uint32_t layout) {
        Layout = layout & (kLayoutRightToLeft | kLayoutBitmapsUnmirrored);
        UpdateTransform();
    }
    void LineTo(TMetaPoint p) {
        Canvas.Polyline({Position, p});
        Position = p;
    }
    // 1 transparent, 2 opaque (the default).
    void SetBackgroundMode(uint32_t mode) {
        Opaque = mode != 1;
        Canvas.SetBackground(Opaque, Background());
    }
    void SetBackgroundColour(uint32_t colour) {
        Given.background = colour;
        Canvas.SetBackground(Opaque, Background());
    }
    void SetTextColour(uint32_t colour) {
        Given.text = colour;
        Canvas.SetTextColour(ResolveColour(colour));
    }
    void SaveState() {
        Canvas.Save();
        States.push_back(Saved{Position, Mapping, World, Layout, PaletteSlot, Given, Opaque});
    }
    // Restores the state `-level` saves back when level is negative, or the one the level-th save
    // kept (the first is 1) when it is positive; a level with no save restores nothing.
    void RestoreState(int64_t level) {
        const int64_t depth = static_cast<int64_t>(States.size());
        const int64_t times = level < 0                     ? std::min(-level, depth)
                              : level > 0 && level <= depth ? depth - level + 1
                                                            : 0;
        for (int64_t i = 0; i < times; ++i) {
            Canvas.Restore();
            Position = States.back().position;
            Mapping = States.back().mapping;
            World = States.back().world;
            Layout = States.back().layout;
            PaletteSlot = States.back().paletteSlot;
            Given = States.back().given;
            Opaque = States.back().opaque;
            States.pop_back();
        }
        // The surface brought back the colours as they were resolved then; the palette's
        // entries may have changed since.
        if (times > 0) Recolour();
    }
    // Draws text at the reference point, or at the current position (moving it past the text) when
    // the text alignment says so. Under the mirrored layout the text stays readable: its reference
    // point (and box) is mirrored and its alignment turns from left to right and back.
    void DrawText(TMetaPoint at, const plat::TMetaText& text, const plat::TMetaTextBox& box = {});
    // Bitmaps are mirrored with the picture, unless the layout keeps them the right way round.
    void DrawBlit(plat::TMetaBlit blit);
    void DrawPixels(TMetaPoint a, TMetaPoint b, plat::TMetaPicture picture, int constantAlpha,
                    bool perPixelAlpha);
    // Selecting an object: a region becomes the clip region.
    void Select(const MetaObject* object) {
        if (object == nullptr) return;
        switch (object->kind) {
            case MetaObject::Region:
                Canvas.ClipRegion(object->region, plat::TClipMode::Copy);
                break;
            case MetaObject::Pen:
                Given.pen = std::make_shared<const plat::TMetaPen>(object->pen);
                Given.penDib = object->paletteDib;
                Canvas.SetPen(Resolved(object->pen, object->paletteDib.get()));
                break;
            case MetaObject::Brush:
                Given.brush = object->brush;
                Given.brushDib = object->paletteDib;
                Canvas.SetBrush(Resolved(object->brush, object->paletteDib.get()));
                break;
            case MetaObject::Font:
                Canvas.SetFont(object->font);
                break;
            default:
                break;
        }
    }
    // Fills a region with a brush, the current one kept.
    void FillRegionWith(const std::vector<plat::TMetaRect>& region, const MetaObject* brush) {
        if (brush == nullptr || brush->kind != MetaObject::Brush) return;
        Canvas.Save();
        Canvas.SetBrush(Resolved(brush->brush, brush->paletteDib.get()));
        Canvas.FillRegion(region);
        Canvas.Restore();
    }
    void FrameRegionWith(const std::vector<plat::TMetaRect>& region, const MetaObject* brush, double w,
                         double h) {
        if (brush == nullptr || brush->kind != MetaObject::Brush) return;
        Canvas.Save();
        Canvas.SetBrush(Resolved(brush->brush, brush->paletteDib.get()));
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
              int height);

    // False at the end-of-file record.
    bool Play(uint16_t function, const Record& r);

  private:
    TMetaPoint At(size_t offsetY) const {
        return TMetaPoint{double(R.I16(offsetY + 2)), double(R.I16(offsetY))};
    }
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
    std::vector<TMetaPoint> Points(size_t at, size_t count) const;

    // Each family plays its own records and answers false for any other.
    bool PlayState(uint16_t function);
    bool PlayMapping(uint16_t function);
    bool PlayDrawing(uint16_t function);
    bool PlayRegion(uint16_t function);
    bool PlayBitmap(uint16_t function);
    bool PlayPalette(uint16_t function);
    bool PlayText(uint16_t function);

    // drawing
    void PolyPolygon();
    // regions
    const std::vector<plat::TMetaRect>* RegionAt(size_t at) const;
    void CreateRegion();
    // bitmaps
    void Blit(uint16_t function, bool stretch, size_t at);
    void SetDibToDevice();
    // palettes: the selected palette's entries to change (none for the default palette)
    std::vector<uint32_t>* ChangedPalette();
    // text
    void ExtTextOut();

    Record R;
};

// ---- EMF ----

class EmfPlayer : PlayerBase {
  public:
    EmfPlayer(plat::TMetafileCanvas& canvas, uint32_t handleCount, const TMetafileBox& frame, int width,
              int height);

    // False at the end-of-file record.
    bool Play(uint32_t type, const Record& r);
    // Selects the metafile's own palette, if it has one, before playing.
    void SelectOwnPalette(std::vector<uint32_t> entries) {
        if (!entries.empty()) StartPalette = std::move(entries);
    }

  private:
    TMetaPoint At(size_t at) const { return TMetaPoint{double(R.I32(at)), double(R.I32(at + 4))}; }
    // The points of a POLY record: 8-byte (or 4-byte when small) points.
    std::vector<TMetaPoint> Points(size_t at, size_t count, bool small) const;
    Affine ReadAffine(size_t at) const {
        return Affine{R.F32(at),      R.F32(at + 4),  R.F32(at + 8),
                      R.F32(at + 12), R.F32(at + 16), R.F32(at + 20)};
    }
    // The object a SELECTOBJECT or a region record names: one of the table, or one of the stock
    // objects every context has (the high bit set).
    MetaObject Resolve(uint32_t index) const;

    // Each family plays its own records and answers false for any other.
    bool PlayState(uint32_t type);
    bool PlayMapping(uint32_t type);
    bool PlayDrawing(uint32_t type);
    bool PlayPath(uint32_t type);
    bool PlayRegion(uint32_t type);
    bool PlayBitmap(uint32_t type);
    bool PlayPalette(uint32_t type);
    bool PlayText(uint32_t type);

    // state and mapping
    void ModifyWorld();
    void CreateObject(MetaObject::Kind kind);
    // drawing
    void Poly(uint32_t kind, bool small);
    void PolyPoly(bool polygon, bool small);
    void PolyDraw(bool small);
    void CreatePen(bool extended);
    void GradientFill();
    // regions
    std::vector<plat::TMetaRect> RegionAt(size_t at, size_t bytes) const;
    // bitmaps
    void Blit(uint32_t type);
    void ParallelogramBlit();
    void SetDibitsToDevice();
    void CreatePatternBrush(bool monochrome);
    // text
    void TextAt(size_t at, bool wide);
    void SmallTextOut();
    void PolyTextOut(bool wide);

    Record R;
};

}  // namespace metafile
