// Logical palettes: the palette records of both formats, and the colours that name a palette entry.
// The surface is true colour, so realising a palette changes nothing: a palette index simply
// takes the colour of that entry of the palette selected at the time.
#include "image/MetafilePlayers.h"

namespace metafile {

namespace {

// Entries a palette may have: its count is a 16-bit field in both formats.
constexpr size_t kLargestPalette = 65535;
// What changing a palette entry costs against the drawing budget.
constexpr uint64_t kEntryCost = 1;
// An entry whose colour ANIMATEPALETTE may change.
constexpr uint32_t kReservedEntry = 0x01000000;
// The stock object DEFAULT_PALETTE.
constexpr uint32_t kStockDefaultPalette = 0x8000000F;

bool NamesEntry(uint32_t colourRef) { return (colourRef & 0xFF000000u) == kPaletteIndex; }

// count palette entries (red, green, blue, flags: the layout of a metafile colour with the flags in
// its high byte) from `at`; fewer when the record holds fewer.
std::vector<uint32_t> EntriesAt(const Record& r, size_t at, size_t count) {
    std::vector<uint32_t> entries;
    for (size_t i = 0; i < count && r.Has(at + i * 4, 4); ++i) entries.push_back(r.U32(at + i * 4));
    return entries;
}

// Sets the entries from `first` on, as far as the palette reaches; with animate only those whose
// flags reserve them for animation.
void SetEntries(std::vector<uint32_t>* palette, size_t first, const std::vector<uint32_t>& entries, bool animate) {
    if (palette == nullptr) return;
    for (size_t i = 0; i < entries.size() && first + i < palette->size(); ++i) {
        uint32_t& entry = (*palette)[first + i];
        if (!animate || (entry & kReservedEntry) != 0) entry = animate ? (entries[i] & 0xFFFFFF) | kReservedEntry : entries[i];
    }
}

void Resize(std::vector<uint32_t>* palette, size_t count) {
    if (palette != nullptr && count > 0) palette->resize(std::min(count, kLargestPalette), 0);
}

MetaObject PaletteObject(std::vector<uint32_t> entries) {
    MetaObject object;
    object.kind = MetaObject::Palette;
    object.palette = std::move(entries);
    return object;
}

}  // namespace

const std::vector<uint32_t>& DefaultPalette() {
    // Black, the six dark colours, light grey, the four colours the system keeps for itself, dark
    // grey, the six bright colours and white.
    static const std::vector<uint32_t> kColours = {
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0, 0xC0DCC0, 0xF0CAA6,
        0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    return kColours;
}

std::vector<uint32_t> OwnPaletteOf(const uint8_t* data, size_t size) {
    // The end record (type 14): entry count, their offset in the record, then the entries.
    size_t at = 0;
    while (at + 8 <= size) {
        const uint64_t bytes = pxkit::Le32(data + at + 4);
        if (bytes < 8 || bytes > size - at) break;
        if (pxkit::Le32(data + at) == 14) {
            const Record end{data + at, static_cast<size_t>(bytes)};
            return EntriesAt(end, end.U32(12), std::min<size_t>(end.U32(8), kLargestPalette));
        }
        at += static_cast<size_t>(bytes);
    }
    return {};
}

const std::vector<uint32_t>& PlayerBase::SelectedPalette() const {
    if (PaletteSlot == kStockPalette) return DefaultPalette();
    const MetaObject* object = Objects.Get(PaletteSlot);
    return object != nullptr && object->kind == MetaObject::Palette ? object->palette : StartPalette;
}

uint32_t PlayerBase::ResolveColour(uint32_t colourRef) const {
    if (!NamesEntry(colourRef)) return colourRef & 0xFFFFFF;
    const std::vector<uint32_t>& palette = SelectedPalette();
    if (palette.empty()) return 0;
    const size_t index = colourRef & 0xFFFF;
    return palette[index < palette.size() ? index : 0] & 0xFFFFFF;
}

void PlayerBase::Recolour() {
    // Only what names an entry changes: a colour, or a pattern whose colour table does.
    if (NamesEntry(Given.pen->colour) || Given.penDib) Canvas.SetPen(Resolved(*Given.pen, Given.penDib.get()));
    const bool patterned = Given.brush.style == plat::TMetaBrushStyle::Pattern;
    if ((NamesEntry(Given.brush.colour) && !patterned) || Given.brushDib)
        Canvas.SetBrush(Resolved(Given.brush, Given.brushDib.get()));
    if (NamesEntry(Given.text)) Canvas.SetTextColour(ResolveColour(Given.text));
    if (NamesEntry(Given.background)) Canvas.SetBackground(Opaque, Background());
}

// ---- WMF ----

// The palette records change the palette selected; the default one stays as it is.
std::vector<uint32_t>* WmfPlayer::ChangedPalette() {
    MetaObject* object = Objects.Change(PaletteSlot);
    return object != nullptr && object->kind == MetaObject::Palette ? &object->palette : nullptr;
}

// Palette records: CREATEPALETTE, SETPALENTRIES and ANIMATEPALETTE give a palette (a start entry,
// a count, the entries), RESIZEPALETTE a count, SELECTPALETTE an object; false for any other. The
// entries a record writes are charged before it writes them.
bool WmfPlayer::PlayPalette(uint16_t function) {
    const auto paid = [&](uint64_t entries) { return Canvas.Charge(entries * kEntryCost); };
    switch (function) {
        case 0x00F7:
            if (paid(R.U16(2))) Objects.AddToFreeSlot(PaletteObject(EntriesAt(R, 4, R.U16(2))));
            break;
        case 0x0234: {
            const MetaObject* object = Objects.Get(R.U16(0));
            if (object != nullptr && object->kind == MetaObject::Palette) SelectPalette(R.U16(0));
            break;
        }
        case 0x0035:  // REALIZEPALETTE
            Recolour();
            break;
        case 0x0037:
        case 0x0436:
            if (paid(R.U16(2))) SetEntries(ChangedPalette(), R.U16(0), EntriesAt(R, 4, R.U16(2)), function == 0x0436);
            Recolour();
            break;
        case 0x0139:
            if (paid(R.U16(0))) Resize(ChangedPalette(), R.U16(0));
            Recolour();
            break;
        default:
            return false;
    }
    return true;
}

// ---- EMF ----

// Palette records, each naming its palette object: CREATEPALETTE (a version, a count, the
// entries), SETPALETTEENTRIES (start, count, entries), RESIZEPALETTE (a count) and SELECTPALETTE
// (or the stock default palette); false for any other. The entries a record writes are charged
// before it writes them.
bool EmfPlayer::PlayPalette(uint32_t type) {
    const auto paid = [&](uint64_t entries) { return Canvas.Charge(entries * kEntryCost); };
    const uint32_t slot = R.U32(8);
    MetaObject* object = Objects.Change(slot);
    std::vector<uint32_t>* palette = object != nullptr && object->kind == MetaObject::Palette ? &object->palette : nullptr;
    switch (type) {
        case 49:
            if (paid(R.U16(14))) Objects.Put(slot, PaletteObject(EntriesAt(R, 16, R.U16(14))));
            break;
        case 48:
            if (slot == kStockDefaultPalette)
                SelectPalette(kStockPalette);
            else if (palette != nullptr)
                SelectPalette(slot);
            break;
        case 50: {
            const size_t count = std::min<size_t>(R.U32(16), kLargestPalette);
            if (paid(count)) SetEntries(palette, R.U32(12), EntriesAt(R, 20, count), false);
            Recolour();
            break;
        }
        case 51: {
            const size_t count = std::min<size_t>(R.U32(12), kLargestPalette);
            if (paid(count)) Resize(palette, count);
            Recolour();
            break;
        }
        case 52:  // REALIZEPALETTE
            Recolour();
            break;
        default:
            return false;
    }
    return true;
}

}  // namespace metafile
