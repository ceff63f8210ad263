// Text records: fonts, the text colour and alignment, and the text records of both formats.
#include "image/MetafilePlayers.h"
#include "platform/FontCharsets.h"

namespace metafile {

namespace {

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

// Where a record's own advances for its characters lie: one value of `bytes` bytes (2 or 4) for
// each code unit, every `stride` bytes from `at`, or (pairs) an advance along the baseline and one
// upwards, 4 bytes each; none when bytes is 0.
struct Spacing {
    size_t at = 0;
    size_t bytes = 0;
    size_t stride = 0;
    bool pairs = false;
};

// How a record's string reads: 8-bit units in the font's charset, or UTF-16; or, as glyph
// indices of the font, each unit as it is.
struct Encoding {
    bool wide = false;
    bool glyphIndices = false;
    uint8_t charset = plat::kDefaultCharset;
};

// A character of a string and how many of its code units it takes; none at the NUL that ends it.
struct Character {
    char32_t c = 0;
    size_t units = 0;
};

// The character at code unit i of the `count` at `at`: 8-bit units in the font's charset (a
// double-byte charset's lead byte takes the next), or UTF-16 (a lone surrogate becomes U+FFFD).
// Glyph indices are read whole, NULs and surrogates included.
Character CharacterAt(const Record& r, size_t at, size_t i, size_t count, const Encoding& encoding) {
    if (!encoding.wide) {
        const unsigned char byte = r.U8(at + i);
        if (encoding.glyphIndices) return {byte, 1};
        if (byte == 0) return {};
        const size_t held = std::min(count - i, r.size - (at + i));
        const plat::TFontCharacter c = plat::FontCharsetCharacter(r.data + at + i, held, encoding.charset);
        return {c.c, c.bytes};
    }
    const char32_t c = r.U16(at + i * 2);
    if (encoding.glyphIndices) return {c, 1};
    if (c == 0) return {};
    if (c < 0xD800 || c >= 0xE000) return {c, 1};
    const char32_t low = i + 1 < count ? r.U16(at + (i + 1) * 2) : 0;
    if (c < 0xDC00 && low >= 0xDC00 && low < 0xE000) return {0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00), 2};
    return {0xFFFD, 1};
}

// Characters from `count` code units at `at`, up to a NUL, each with its advances from the spacing
// when the record holds them for every unit: a character of two units (a surrogate pair, a
// double-byte character) takes both of theirs.
plat::TMetaText ReadText(const Record& r, size_t at, size_t count, const Encoding& encoding,
                         const Spacing& spacing) {
    plat::TMetaText text;
    text.glyphIndices = encoding.glyphIndices;
    const size_t unit = encoding.wide ? 2 : 1;
    const bool spaced =
        spacing.bytes != 0 && count > 0 && count <= r.size &&
        r.Has(spacing.at, (count - 1) * spacing.stride + spacing.bytes * (spacing.pairs ? 2 : 1));
    const auto advance = [&](size_t i) -> double {
        const size_t p = spacing.at + i * spacing.stride;
        return spacing.bytes == 2 ? r.I16(p) : r.I32(p);
    };
    const auto rise = [&](size_t i) -> double {
        return spacing.pairs ? r.I32(spacing.at + i * spacing.stride + 4) : 0;
    };
    for (size_t i = 0; i < count && r.Has(at + i * unit, unit);) {
        const Character c = CharacterAt(r, at, i, count, encoding);
        if (c.units == 0) break;
        double width = 0, up = 0;
        for (const size_t end = i + c.units; i < end; ++i) {
            width += spaced ? advance(i) : 0;
            up += spaced ? rise(i) : 0;
        }
        text.chars.push_back(c.c);
        if (spaced) text.advances.push_back(width);
        if (spaced && spacing.pairs) text.rises.push_back(up);
    }
    return text;
}

// What reading one code unit of a drawn string costs, paid before it is read: an 8-bit one in a
// double-byte charset is a call to a converter, and a string shared by many records is read again
// for each, so the characters laid out afterwards must not be the first charge for it.
constexpr uint64_t kUnitCost = 64;

// A record's string read for drawing, paid for first by the units the record holds of it.
plat::TMetaText ReadPaidText(plat::TMetafileCanvas& canvas, const Record& r, size_t at, size_t count,
                             const Encoding& encoding, const Spacing& spacing = {}) {
    const size_t unit = encoding.wide ? 2 : 1;
    const size_t held = at <= r.size ? std::min(count, (r.size - at) / unit) : 0;
    if (!canvas.Charge(held * kUnitCost)) return {};
    return ReadText(r, at, count, encoding, spacing);
}

std::string Utf8Of(const std::u32string& chars) {
    std::string utf8;
    for (const char32_t c : chars) AppendUtf8(utf8, c);
    return utf8;
}

// Text options of both formats: the rectangle filled with the background, the text cut to it, the
// advances given as x and y pairs, and (in the small EMF record) no rectangle, 8-bit characters.
constexpr uint32_t kOpaque = 0x2;
constexpr uint32_t kClipped = 0x4;
constexpr uint32_t kGlyphIndices = 0x10;
constexpr uint32_t kNoRectangle = 0x100;
constexpr uint32_t kSmallCharacters = 0x200;
constexpr uint32_t kAdvancePairs = 0x2000;
// The text alignment bit that draws at the current position and moves it past the text.
constexpr uint32_t kUpdatePosition = 1;
// The graphics mode in which text follows the transform wholly; in the other, the compatible one
// (every WMF), it stays upright.
constexpr uint32_t kAdvancedGraphics = 2;

// How a record's string reads: by its options, and in the charset of the selected font.
Encoding EncodingOf(bool wide, uint32_t options, const plat::TMetafileCanvas& canvas) {
    return Encoding{wide, (options & kGlyphIndices) != 0, canvas.FontCharset()};
}

plat::TMetaTextBox TextBox(uint32_t options, const plat::TMetaRect& rect) {
    return plat::TMetaTextBox{(options & kOpaque) != 0, (options & kClipped) != 0, rect};
}

}  // namespace

// The fields common to both formats' fonts, read from a LOGFONT whose integers are `wide` bytes.
MetaObject MakeFont(const Record& r, size_t at, size_t wide) {
    const auto integer = [&](size_t i) -> double {
        return wide == 2 ? r.I16(at + i * 2) : r.I32(at + i * 4);
    };
    MetaObject object;
    object.kind = MetaObject::Font;
    // A positive height counts the whole cell, a negative one the characters' em.
    object.font.height = std::fabs(integer(0));
    object.font.cellHeight = integer(0) > 0;
    object.font.width = std::fabs(integer(1));
    object.font.escapement = integer(2);
    object.font.weight = static_cast<int>(integer(4));
    const size_t flags = at + 5 * wide;
    object.font.italic = r.U8(flags) != 0;
    object.font.underline = r.U8(flags + 1) != 0;
    object.font.strikeOut = r.U8(flags + 2) != 0;
    object.font.charset = r.U8(flags + 3);
    if (object.font.height == 0) object.font.height = 12;
    return object;
}

std::string AnsiText(const Record& r, size_t at, size_t count) {
    return Utf8Of(ReadText(r, at, count, Encoding{}, {}).chars);
}

std::string WideText(const Record& r, size_t at, size_t count) {
    return Utf8Of(ReadText(r, at, count, Encoding{true}, {}).chars);
}

namespace {

// Left alignment turned into right and right into left; centred stays.
uint32_t TurnedAlign(uint32_t align) {
    const uint32_t across = align & plat::kMetaAlignCentre;
    const uint32_t turned = across == 0                       ? plat::kMetaAlignRight
                            : across == plat::kMetaAlignRight ? 0
                                                              : across;
    return (align & ~plat::kMetaAlignCentre) | turned;
}

}  // namespace

void PlayerBase::DrawText(TMetaPoint at, const plat::TMetaText& text, const plat::TMetaTextBox& box) {
    const bool updatePosition = (Canvas.TextAlign() & kUpdatePosition) != 0;
    const TMetaPoint from = updatePosition ? Position : at;
    const Affine plain = Unmirrored();
    Affine undo;
    if (!Mirrored() || !plain.Invert(undo)) {
        const TMetaPoint next = Canvas.Text(from, text, box);
        if (updatePosition) Position = next;
        return;
    }
    // Drawn without the mirror from the logical point that lands where the mirror puts the
    // reference, so the glyphs keep their reading direction; the reflection is its own inverse.
    const Affine reflect = World.Then(Mapping.Page()).Then(DeviceToPicture()).Then(undo);
    plat::TMetaTextBox mirroredBox = box;
    mirroredBox.rect = {reflect.Map(box.rect.a), reflect.Map(box.rect.b)};
    const uint32_t align = Canvas.TextAlign();
    SetCanvasTransform(plain);
    Canvas.SetTextAlign(TurnedAlign(align));
    const TMetaPoint next = Canvas.Text(reflect.Map(from), text, mirroredBox);
    Canvas.SetTextAlign(align);
    UpdateTransform();
    if (updatePosition) Position = reflect.Map(next);
}

// ---- WMF ----

bool WmfPlayer::PlayText(uint16_t function) {
    switch (function) {
        case 0x02FB: {  // font
            MetaObject object = MakeFont(R, 0, 2);
            object.font.face = AnsiText(R, 18, 32);
            Objects.AddToFreeSlot(object);
            break;
        }
        case 0x0209:
            SetTextColour(R.U32(0));
            break;
        case 0x012E:
            Canvas.SetTextAlign(R.U16(0));
            break;
        case 0x0521: {  // TEXTOUT: count, the string (padded to an even length), y, x
            const size_t count = R.U16(0);
            const size_t after = 2 + (count + 1) / 2 * 2;
            plat::TMetaText text = ReadPaidText(Canvas, R, 2, count, EncodingOf(false, 0, Canvas));
            text.upright = true;
            DrawText(TMetaPoint{double(R.I16(after + 2)), double(R.I16(after))}, text);
            break;
        }
        case 0x0A32:
            ExtTextOut();
            break;
        case 0x0108:
            Canvas.SetCharacterExtra(R.I16(0));
            break;
        case 0x020A:  // SETTEXTJUSTIFICATION: the count of break characters, the extra they share
            Canvas.SetBreakExtra(R.I16(0) != 0 ? double(R.I16(2)) / R.I16(0) : 0);
            break;
        default:
            return false;
    }
    return true;
}

// EXTTEXTOUT: y, x, the count, the options, the rectangle (left, top, right, bottom) when they
// use one, the string padded to an even length, then the advances when the record holds them.
void WmfPlayer::ExtTextOut() {
    const size_t count = R.U16(4);
    const uint32_t options = R.U16(6);
    const bool withRect = (options & (kOpaque | kClipped)) != 0;
    const size_t textAt = withRect ? 16 : 8;
    const plat::TMetaRect rect{{double(R.I16(8)), double(R.I16(10))}, {double(R.I16(12)), double(R.I16(14))}};
    const Spacing spacing{textAt + (count + 1) / 2 * 2, 2, 2};
    plat::TMetaText text = ReadPaidText(Canvas, R, textAt, count, EncodingOf(false, options, Canvas), spacing);
    text.upright = true;
    DrawText(At(0), text, TextBox(withRect ? options : 0, rect));
}

// ---- EMF ----

// An EMRTEXT at `at`: the reference point, the count of characters, the string's offset in the
// record, the options, the rectangle, and the offset of the advances (0 when there are none). The
// record's graphics mode lies at 24.
void EmfPlayer::TextAt(size_t at, bool wide) {
    const uint32_t options = R.U32(at + 16);
    const size_t spacingAt = R.U32(at + 36);
    const bool pairs = (options & kAdvancePairs) != 0;
    const Spacing spacing{spacingAt, spacingAt != 0 ? size_t{4} : 0, pairs ? size_t{8} : 4, pairs};
    plat::TMetaText text =
        ReadPaidText(Canvas, R, R.U32(at + 12), R.U32(at + 8), EncodingOf(wide, options, Canvas), spacing);
    text.upright = R.U32(24) != kAdvancedGraphics;
    DrawText(At(at), text, TextBox(options, plat::TMetaRect{At(at + 20), At(at + 28)}));
}

// SMALLTEXTOUT: x, y, the count, the options, the graphics mode and scales, the rectangle unless
// the options say there is none, then the characters (8-bit ones when the options say so).
void EmfPlayer::SmallTextOut() {
    const uint32_t options = R.U32(20);
    const bool withRect = (options & kNoRectangle) == 0;
    const size_t textAt = withRect ? 52 : 36;
    plat::TMetaText text = ReadPaidText(Canvas, R, textAt, R.U32(16),
                                        EncodingOf((options & kSmallCharacters) == 0, options, Canvas));
    text.upright = R.U32(24) != kAdvancedGraphics;
    DrawText(At(8), text, TextBox(withRect ? options : 0, plat::TMetaRect{At(36), At(44)}));
}

// POLYTEXTOUTA / POLYTEXTOUTW: bounds, the graphics mode and scales, the count of strings, then an
// EMRTEXT for each.
void EmfPlayer::PolyTextOut(bool wide) {
    const size_t strings = R.U32(36);
    if (!R.Has(40, strings * 40)) return;
    for (size_t i = 0; i < strings && !Canvas.Exhausted(); ++i) TextAt(40 + i * 40, wide);
}

bool EmfPlayer::PlayText(uint32_t type) {
    switch (type) {
        case 82:
            CreateObject(MetaObject::Font);
            break;
        case 24:
            SetTextColour(R.U32(8));
            break;
        case 22:
            Canvas.SetTextAlign(R.U32(8));
            break;
        case 83:  // EXTTEXTOUTA / EXTTEXTOUTW: bounds, the graphics mode and scales, then an EMRTEXT
        case 84:
            TextAt(36, type == 84);
            break;
        case 96:
        case 97:
            PolyTextOut(type == 97);
            break;
        case 108:
            SmallTextOut();
            break;
        case 120:  // SETTEXTJUSTIFICATION: the extra, the count of break characters sharing it
            Canvas.SetBreakExtra(R.I32(12) != 0 ? double(R.I32(8)) / R.I32(12) : 0);
            break;
        default:
            return false;
    }
    return true;
}

}  // namespace metafile
