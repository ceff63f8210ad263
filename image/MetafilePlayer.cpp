/*
 * Plays WMF and EMF records onto a metafile canvas. The two free functions at the end walk the
 * record stream, charge each record against the canvas budget and pass it to a WmfPlayer or
 * EmfPlayer. Each player's Play tries its groups of records in turn until one of them claims the
 * record. Both players build a Base transform that maps the picture's box onto width x height
 * pixels. They track the page mapping (and, for EMF, a world transform) and call UpdateTransform
 * after each change. Pens and brushes come from MakePen and MakeBrush and are kept in Objects by
 * slot.
 */
#include "image/MetafilePlayer.h"

#include "image/MetafilePlayers.h"

namespace metafile {

// ---- objects ----

plat::TMetaPen MakePen(uint32_t style, double width, uint32_t colour) {
    plat::TMetaPen pen;
    // Only the low four bits choose the line style; a value above 8 falls back to solid.
    const uint32_t kind = style & 0xF;
    pen.style = kind <= 8 ? static_cast<plat::TMetaPenStyle>(kind) : plat::TMetaPenStyle::Solid;
    pen.width = width;
    pen.colour = colour;
    // The end cap and join bits: round (0), square or bevelled (1), flat or mitred (2).
    const uint32_t cap = style >> 8 & 0xF, join = style >> 12 & 0xF;
    pen.cap = cap == 1   ? plat::TMetaPenCap::Square
              : cap == 2 ? plat::TMetaPenCap::Flat
                         : plat::TMetaPenCap::Round;
    pen.join = join == 1   ? plat::TMetaPenJoin::Bevel
               : join == 2 ? plat::TMetaPenJoin::Miter
                           : plat::TMetaPenJoin::Round;
    return pen;
}

plat::TMetaBrush MakeBrush(uint32_t style, uint32_t colour, uint32_t hatch) {
    plat::TMetaBrush brush;
    // 0 solid, 1 hollow, 2 hatched; patterns (3 and above) are painted in their colour.
    brush.style = style == 1   ? plat::TMetaBrushStyle::Null
                  : style == 2 ? plat::TMetaBrushStyle::Hatched
                               : plat::TMetaBrushStyle::Solid;
    brush.colour = colour;
    brush.hatch = static_cast<int>(hatch);
    return brush;
}

// ---- WMF ----

WmfPlayer::WmfPlayer(plat::TMetafileCanvas& canvas, uint32_t objectCount, const TMetafileBox& box, int width,
                     int height)
    : PlayerBase(canvas, objectCount) {
    // Base maps the box onto the picture: a box at left 100, 1000 units wide, on a 200-pixel
    // picture gives m11 = 0.2 and dx = -20, so the box's left edge lands on pixel 0.
    Base.m11 = width / box.width;
    Base.m22 = height / box.height;
    Base.dx = -box.left * Base.m11;
    Base.dy = -box.top * Base.m22;
    Mapping.Mode = 8;
    // Window and viewport both start as the picture's box; mapping records change them from there.
    Mapping.WindowOrg = Mapping.ViewportOrg = TMetaPoint{box.left, box.top};
    Mapping.WindowExt = Mapping.ViewportExt = TMetaPoint{box.width, box.height};
    Mapping.PixelsPerMmX = box.pixelsPerMmX;
    Mapping.PixelsPerMmY = box.pixelsPerMmY;
    PictureWidth = width;
    GraphicsMode = kCompatibleMode;
    Canvas.SetArcDirectionOnDevice(true);
    UpdateTransform();
}

std::vector<TMetaPoint> WmfPlayer::Points(size_t at, size_t count) const {
    std::vector<TMetaPoint> points;
    // Each point is two signed 16-bit values, x then y, in 4 bytes; when the record lacks count *
    // 4 bytes from at, no point is returned, so three points need 12 bytes.
    if (!R.Has(at, count * 4)) return points;
    points.reserve(count);
    for (size_t i = 0; i < count; ++i)
        points.push_back({double(R.I16(at + i * 4)), double(R.I16(at + i * 4 + 2))});
    return points;
}

bool WmfPlayer::Play(uint16_t function, const Record& r) {
    R = r;
    if (function == 0x0000) return false;  // end of file
    // The groups are tried in order and the first that recognises the function stops the chain; a
    // function no group knows is skipped, and returning true keeps playback going.
    PlayState(function) || PlayMapping(function) || PlayDrawing(function) || PlayRegion(function) ||
        PlayBitmap(function) || PlayPalette(function) || PlayText(function);
    return true;
}

// Saving and restoring the state, objects and the background; false for any other record.
bool WmfPlayer::PlayState(uint16_t function) {
    switch (function) {
        case 0x001E:
            SaveState();
            break;
        case 0x0127:
            RestoreState(R.I16(0));
            break;
        case 0x02FA: {  // pen
            MetaObject object;
            object.kind = MetaObject::Pen;
            // Style at offset 0, width at 2, colour at 6; bytes 4 and 5 are not read.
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
        case 0x012D:
            Select(Objects.Get(R.U16(0)));
            break;
        case 0x01F0:
            Objects.Delete(R.U16(0));
            break;
        case 0x0102:
            SetBackgroundMode(R.U16(0));
            break;
        case 0x0201:
            SetBackgroundColour(R.U32(0));
            break;
        default:
            return false;
    }
    return true;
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
            // These records store y before x: the value at offset 2 is x and is passed first.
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
            // The four values are passed from the record's last one to its first.
            PageMapping::ScaleExtent(Mapping.WindowExt, R.I16(6), R.I16(4), R.I16(2), R.I16(0));
            break;
        case 0x0412:
            PageMapping::ScaleExtent(Mapping.ViewportExt, R.I16(6), R.I16(4), R.I16(2), R.I16(0));
            break;
        case 0x0149:
            SetLayout(R.U16(0));
            // Layout returns without the UpdateTransform that the other mapping records end with.
            return true;
        default:
            return false;
    }
    UpdateTransform();
    return true;
}

// ---- EMF ----

EmfPlayer::EmfPlayer(plat::TMetafileCanvas& canvas, uint32_t handleCount, const TMetafileBox& frame,
                     int width, int height)
    : PlayerBase(canvas, handleCount) {
    // Same Base as the WMF player; the mapping mode, origins and extents are not set here.
    Base.m11 = width / frame.width;
    Base.m22 = height / frame.height;
    Base.dx = -frame.left * Base.m11;
    Base.dy = -frame.top * Base.m22;
    Mapping.PixelsPerMmX = frame.pixelsPerMmX;
    Mapping.PixelsPerMmY = frame.pixelsPerMmY;
    PictureWidth = width;
    UpdateTransform();
}

std::vector<TMetaPoint> EmfPlayer::Points(size_t at, size_t count, bool small) const {
    std::vector<TMetaPoint> points;
    const size_t step = small ? 4 : 8;
    // Small points are two 16-bit values (4 bytes), others two 32-bit values (8 bytes); as with
    // WMF, a short record gives no point at all.
    if (!R.Has(at, count * step)) return points;
    points.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t p = at + i * step;
        points.push_back(small ? TMetaPoint{double(R.I16(p)), double(R.I16(p + 2))}
                               : TMetaPoint{double(R.I32(p)), double(R.I32(p + 4))});
    }
    return points;
}

MetaObject EmfPlayer::Resolve(uint32_t index) const {
    // A clear top bit is an index into the object table, and an empty slot gives a default object;
    // a set top bit names a stock object by the low 31 bits.
    if ((index & 0x80000000u) == 0) {
        const MetaObject* object = Objects.Get(index);
        return object != nullptr ? *object : MetaObject{};
    }
    static const uint32_t kStockBrushes[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    const uint32_t stock = index & 0x7FFFFFFF;
    MetaObject object;
    // Stock 0 to 4 are solid brushes in the table's colours, 5 is a hollow brush and 18 a white
    // solid one.
    if (stock < 5 || stock == 5 || stock == 18) {
        object.kind = MetaObject::Brush;
        object.brush =
            stock == 5 ? MakeBrush(1, 0, 0) : MakeBrush(0, stock < 5 ? kStockBrushes[stock] : 0xFFFFFF, 0);
    } else if (stock >= 6 && stock <= 8) {
        // Stock 6 and 7 are zero-width solid pens, white and black, 8 gets pen style 5, and 19 is
        // black like 7.
        object.kind = MetaObject::Pen;
        object.pen = MakePen(stock == 8 ? 5 : 0, 0, stock == 6 ? 0xFFFFFF : 0);
    } else if (stock == 19) {
        object.kind = MetaObject::Pen;
        object.pen = MakePen(0, 0, 0);
    } else if (stock >= 10 && stock <= 17) {
        // Stock 10 to 17 give a font object with default fields; 9 and numbers above 19 give a
        // default object.
        object.kind = MetaObject::Font;
    }
    return object;
}

void EmfPlayer::ModifyWorld() {
    // The transform is read from offset 8 and the mode from offset 32. Modes 2 and 3 compose it
    // with World in opposite orders, and any other mode leaves World and the transform as they
    // were.
    const Affine x = ReadAffine(8);
    switch (R.U32(32)) {
        case 1:
            World = Affine{};
            break;
        case 2:
            World = x.Then(World);
            break;
        case 3:
            World = World.Then(x);
            break;
        case 4:
            World = x;
            break;
        default:
            return;
    }
    UpdateTransform();
}

void EmfPlayer::CreateObject(MetaObject::Kind kind) {
    MetaObject object;
    object.kind = kind;
    // EMF records keep their 8-byte header, so their fields start at 8: the slot at 8, then brush
    // style, colour and hatch at 12, 16 and 20.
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
            // Unlike WMF, EMF stores x before y, at offsets 8 and 12.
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
            // ModifyWorld updates the transform itself, and only when its mode is known.
            ModifyWorld();
            return true;
        case 115:
            SetLayout(R.U32(8));
            return true;
        default:
            return false;
    }
    UpdateTransform();
    return true;
}

bool EmfPlayer::Play(uint32_t type, const Record& r) {
    R = r;
    if (type == 14) return false;  // end of file
    PlayState(type) || PlayMapping(type) || PlayDrawing(type) || PlayPath(type) || PlayRegion(type) ||
        PlayBitmap(type) || PlayPalette(type) || PlayText(type);
    return true;
}

// Saving and restoring the state, objects and the background; false for any other record.
bool EmfPlayer::PlayState(uint32_t type) {
    switch (type) {
        case 33:
            SaveState();
            break;
        case 34:
            RestoreState(R.I32(8));
            break;
        case 39:
            CreateObject(MetaObject::Brush);
            break;
        case 37: {
            // Resolve returns a copy, so stock objects need no slot in the table.
            const MetaObject object = Resolve(R.U32(8));
            Select(&object);
            break;
        }
        case 40:
            Objects.Delete(R.U32(8));
            break;
        case 18:
            SetBackgroundMode(R.U32(8));
            break;
        case 25:
            SetBackgroundColour(R.U32(8));
            break;
        default:
            return false;
    }
    return true;
}

namespace {

// What reading any record costs, on top of one unit for every 64 of its bytes.
constexpr uint64_t kRecordCost = 16;

// Every record costs a little whatever it does, so that a long file of cheap records (object
// after object) ends with the budget too.
bool ChargeRecord(plat::TMetafileCanvas& canvas, uint64_t bytes) {
    // A 6-byte record costs 16 units and a 6400-byte one 116; a false from Charge stops the
    // caller's loop.
    return canvas.Charge(kRecordCost + bytes / 64);
}

}  // namespace

}  // namespace metafile

void PlayWmfRecords(const uint8_t* data, size_t size, uint32_t objectCount, const TMetafileBox& window,
                    plat::TMetafileCanvas& canvas, int width, int height) {
    metafile::WmfPlayer player(canvas, objectCount, window, width, height);
    size_t at = 0;
    // Each record: its size in 16-bit words (32 bits, the record itself included) and its function.
    // A record whose size runs past the data is not played, nor anything after it.
    while (at + 6 <= size) {
        // Doubling in 64 bits keeps the largest 32-bit word count from wrapping: 5 words make a
        // 10-byte record with 4 bytes after its header.
        const uint64_t bytes = uint64_t{pxkit::Le32(data + at)} * 2;
        // A size below the 6-byte header would not move at forward, so it ends playback just as a
        // size past the data does.
        if (bytes < 6 || bytes > size - at) break;
        const metafile::Record record{data + at + 6, static_cast<size_t>(bytes - 6)};
        // Each record is charged before it plays; a refused charge or the end record stops the
        // loop.
        if (!metafile::ChargeRecord(canvas, bytes) || !player.Play(pxkit::Le16(data + at + 4), record)) break;
        at += static_cast<size_t>(bytes);
    }
}

void PlayEmfRecords(const uint8_t* data, size_t size, uint32_t handleCount, const TMetafileBox& frame,
                    plat::TMetafileCanvas& canvas, int width, int height) {
    metafile::EmfPlayer player(canvas, handleCount, frame, width, height);
    // The file's own palette is selected before any record plays.
    player.SelectOwnPalette(metafile::OwnPaletteOf(data, size));
    size_t at = 0;
    // Each record: its type and its size in bytes (the record itself included). A record whose
    // size runs past the data is not played, nor anything after it.
    while (at + 8 <= size) {
        const uint64_t bytes = pxkit::Le32(data + at + 4);
        // Below 8 bytes a record could not hold its own header, and at would not move forward.
        if (bytes < 8 || bytes > size - at) break;
        // Unlike WMF, the record passed on includes its 8-byte header, which is why EMF fields are
        // read from offset 8.
        const metafile::Record record{data + at, static_cast<size_t>(bytes)};
        if (!metafile::ChargeRecord(canvas, bytes) || !player.Play(pxkit::Le32(data + at), record)) break;
        at += static_cast<size_t>(bytes);
    }
}
