// Region records and the clip: regions made, filled, framed, inverted and selected, the clip
// rectangles and the clip's offset.
#include "image/MetafilePlayers.h"

namespace metafile {

// ---- WMF ----

const std::vector<plat::TMetaRect>* WmfPlayer::RegionAt(size_t at) const {
    const MetaObject* object = Objects.Get(R.U16(at));
    return object != nullptr && object->kind == MetaObject::Region ? &object->region : nullptr;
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

// Records that use a region object, and the clip rectangles; false for any other record.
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
        case 0x0416:
            Canvas.ClipRegion({BoxAt(0)}, plat::TClipMode::And);
            return true;
        case 0x0415:
            Canvas.ClipRegion({BoxAt(0)}, plat::TClipMode::Diff);
            return true;
        case 0x0220: {  // y, x in logical units
            const TMetaPoint offset = At(0);
            Canvas.OffsetClip(offset.x, offset.y);
            return true;
        }
        default:
            return false;
    }
}

// ---- EMF ----

// A region's rectangles: a 32-byte header (its size, type, count of rectangles, ...) then the
// rectangles, 16 bytes each; bytes is what the record says the region takes.
std::vector<plat::TMetaRect> EmfPlayer::RegionAt(size_t at, size_t bytes) const {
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

// The region records; false for any other record. Regions are in logical units, except the clip
// region, which is in the reference device's (mirrored with the picture under the mirrored layout).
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
            SetCanvasTransform(DeviceToPicture());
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
        case 26: {  // the offset in logical units
            const TMetaPoint offset = At(8);
            Canvas.OffsetClip(offset.x, offset.y);
            break;
        }
        case 28:
            Canvas.SetMetaRegion();
            break;
        default:
            return false;
    }
    return true;
}

}  // namespace metafile
