// Text records: fonts, the text colour and alignment, and the text records of both formats.
#include "image/MetafilePlayers.h"
#include "platform/Cp1250.h"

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

}  // namespace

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

// ---- WMF ----

void WmfPlayer::Text(TMetaPoint at, size_t textAt, size_t count) {
    Canvas.Text(at, AnsiText(R, textAt, count));
}

bool WmfPlayer::PlayText(uint16_t function) {
    switch (function) {
        case 0x02FB: {  // font
            MetaObject object = MakeFont(R, 0, 2);
            object.font.face = AnsiText(R, 18, 32);
            Objects.AddToFreeSlot(object);
            break;
        }
        case 0x0209:
            Canvas.SetTextColour(R.U32(0) & 0xFFFFFF);
            break;
        case 0x012E:
            Canvas.SetTextAlign(R.U16(0));
            break;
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
        default:
            return false;
    }
    return true;
}

// ---- EMF ----

// EXTTEXTOUTA / EXTTEXTOUTW: the reference point, the count and the string's offset in the record.
void EmfPlayer::Text(bool wide) {
    const size_t count = R.U32(44);
    const size_t at = R.U32(48);
    Canvas.Text(At(36), wide ? WideText(R, at, count) : AnsiText(R, at, count));
}

bool EmfPlayer::PlayText(uint32_t type) {
    switch (type) {
        case 82:
            CreateObject(MetaObject::Font);
            break;
        case 24:
            Canvas.SetTextColour(R.U32(8) & 0xFFFFFF);
            break;
        case 22:
            Canvas.SetTextAlign(R.U32(8));
            break;
        case 83:
            Text(false);
            break;
        case 84:
            Text(true);
            break;
        default:
            return false;
    }
    return true;
}

}  // namespace metafile
