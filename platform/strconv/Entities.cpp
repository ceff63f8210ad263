// Entity references in UTF-16 text, both ways.
#include <string>
#include <string_view>

#include "platform/strconv/Output.h"
#include "platform/strconv/Utf.h"
#include "platform/strconv/strconv.h"

using namespace strconv;
namespace utf = plat::utf;

namespace {

// Pairs an ASCII entity name with the character it stands for.
struct Entity {
    const char* name;
    char32_t character;
};

// The five of XML come first; encoding by name uses only the entries after them.
constexpr int kXmlEntityCount = 5;
// Decoding searches the whole table whatever flags the caller uses, and it takes the first entry
// whose name matches.
constexpr Entity kEntities[] = {
    {"amp", '&'},       {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
    {"nbsp", 0xA0},     {"iexcl", 0xA1},   {"cent", 0xA2},    {"pound", 0xA3},   {"curren", 0xA4},
    {"yen", 0xA5},      {"brvbar", 0xA6},  {"sect", 0xA7},    {"uml", 0xA8},     {"copy", 0xA9},
    {"ordf", 0xAA},     {"laquo", 0xAB},   {"not", 0xAC},     {"shy", 0xAD},     {"reg", 0xAE},
    {"macr", 0xAF},     {"deg", 0xB0},     {"plusmn", 0xB1},  {"sup2", 0xB2},    {"sup3", 0xB3},
    {"acute", 0xB4},    {"micro", 0xB5},   {"para", 0xB6},    {"middot", 0xB7},  {"cedil", 0xB8},
    {"sup1", 0xB9},     {"ordm", 0xBA},    {"raquo", 0xBB},   {"frac14", 0xBC},  {"frac12", 0xBD},
    {"frac34", 0xBE},   {"iquest", 0xBF},  {"Agrave", 0xC0},  {"Aacute", 0xC1},  {"Acirc", 0xC2},
    {"Atilde", 0xC3},   {"Auml", 0xC4},    {"Aring", 0xC5},   {"AElig", 0xC6},   {"Ccedil", 0xC7},
    {"Egrave", 0xC8},   {"Eacute", 0xC9},  {"Ecirc", 0xCA},   {"Euml", 0xCB},    {"Igrave", 0xCC},
    {"Iacute", 0xCD},   {"Icirc", 0xCE},   {"Iuml", 0xCF},    {"ETH", 0xD0},     {"Ntilde", 0xD1},
    {"Ograve", 0xD2},   {"Oacute", 0xD3},  {"Ocirc", 0xD4},   {"Otilde", 0xD5},  {"Ouml", 0xD6},
    {"times", 0xD7},    {"Oslash", 0xD8},  {"Ugrave", 0xD9},  {"Uacute", 0xDA},  {"Ucirc", 0xDB},
    {"Uuml", 0xDC},     {"Yacute", 0xDD},  {"THORN", 0xDE},   {"szlig", 0xDF},   {"agrave", 0xE0},
    {"aacute", 0xE1},   {"acirc", 0xE2},   {"atilde", 0xE3},  {"auml", 0xE4},    {"aring", 0xE5},
    {"aelig", 0xE6},    {"ccedil", 0xE7},  {"egrave", 0xE8},  {"eacute", 0xE9},  {"ecirc", 0xEA},
    {"euml", 0xEB},     {"igrave", 0xEC},  {"iacute", 0xED},  {"icirc", 0xEE},   {"iuml", 0xEF},
    {"eth", 0xF0},      {"ntilde", 0xF1},  {"ograve", 0xF2},  {"oacute", 0xF3},  {"ocirc", 0xF4},
    {"otilde", 0xF5},   {"ouml", 0xF6},    {"divide", 0xF7},  {"oslash", 0xF8},  {"ugrave", 0xF9},
    {"uacute", 0xFA},   {"ucirc", 0xFB},   {"uuml", 0xFC},    {"yacute", 0xFD},  {"thorn", 0xFE},
    {"yuml", 0xFF},     {"ndash", 0x2013}, {"mdash", 0x2014}, {"lsquo", 0x2018}, {"rsquo", 0x2019},
    {"sbquo", 0x201A},  {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"bdquo", 0x201E}, {"bull", 0x2022},
    {"hellip", 0x2026}, {"euro", 0x20AC},  {"trade", 0x2122},
};

// Longest reference looked at: "&#x0010FFFF;" and every name fit well within it.
constexpr std::size_t kMaxReference = 16;

// The comparison is exact and case-sensitive, and both texts must end together. For example, the
// body "ampx" fails against "amp" because i stops at 3 while the name's size is 4. An empty body
// matches no entry.
bool NameEquals(std::u16string_view name, const char* ascii) {
    std::size_t i = 0;
    for (; i < name.size() && ascii[i] != '\0'; ++i)
        if (name[i] != static_cast<char16_t>(ascii[i])) return false;
    return i == name.size() && ascii[i] == '\0';
}

// Decimal digits count in both bases, and letters count only in base 16. Anything else, non-ASCII
// units included, gives -1.
int DigitValue(char16_t c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#65" or "#x41": the character, U+FFFD for a value that is no character, 0 when not a number.
char32_t NumericReference(std::u16string_view body) {
    // Drops the leading "#".
    body.remove_prefix(1);
    int base = 10;
    if (!body.empty() && (body[0] == 'x' || body[0] == 'X')) {
        base = 16;
        body.remove_prefix(1);
    }
    // A bare "#" or "#x" is not a number. Decode then gives 0, and the reference stays in the text
    // as it is.
    if (body.empty()) return 0;
    char32_t value = 0;
    for (char16_t c : body) {
        const int digit = DigitValue(c, base);
        if (digit < 0) return 0;
        // For example, "#x41" gives 4*16+1 = 65, which is "A". "#1114112" is 0x110000 and ends as
        // U+FFFD.
        if (value <= 0x10FFFF) value = value * base + digit;  // larger stays larger, without overflow
    }
    // Zero also becomes U+FFFD, because a result of 0 tells the caller that the text was no
    // reference at all.
    if (value == 0 || value > 0x10FFFF || utf::IsSurrogate(value)) return utf::Replacement;
    return value;
}

// The character a reference body (between "&" and ";") stands for, or 0.
char32_t Decode(std::u16string_view body) {
    if (!body.empty() && body[0] == '#') return NumericReference(body);
    for (const Entity& entity : kEntities)
        if (NameEquals(body, entity.name)) return entity.character;
    return 0;
}

// Widens the ASCII name unit by unit and wraps it as "&name;".
std::u16string Reference(std::string_view name) {
    std::u16string text(1, u'&');
    for (char c : name) text += static_cast<char16_t>(c);
    return text + u';';
}

// The flags are tried in order: XML, then named, then numeric. With both the named and numeric
// flags, 0xE9 gives "&eacute;", while the numeric flag alone gives the decimal "&#233;". Without
// the XML flag, "&" and "<" pass through unchanged even with the numeric flag, because they are
// not above 0x7F.
std::u16string Encode(char32_t c, unsigned char types) {
    if (types & StrConvEntitiesXml)
        for (int i = 0; i < kXmlEntityCount; ++i)
            if (kEntities[i].character == c) return Reference(kEntities[i].name);
    if (types & StrConvEntitiesNamed)
        for (int i = kXmlEntityCount; i < static_cast<int>(std::size(kEntities)); ++i)
            if (kEntities[i].character == c) return Reference(kEntities[i].name);
    if ((types & StrConvEntitiesNumeric) && c > 0x7F)
        return Reference("#" + std::to_string(static_cast<unsigned long>(c)));
    // No flag applies, so the character goes out as one or two UTF-16 units.
    return utf::ToUtf16(c);
}

}  // namespace

STRCONV_API int StrConv_FilterEntitiesOut(const char16_t* lpInput, char16_t** lpOutput, int nOutputSize) {
    Output<char16_t> out(lpOutput, nOutputSize);
    if (!out.Valid()) return -1;
    if (lpInput == nullptr) return out.Fail();
    const std::u16string_view text(lpInput);
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t decoded = 0;
        std::size_t end = std::u16string_view::npos;
        if (text[pos] == '&') {
            // The ";" is searched for only within the first kMaxReference units starting at the
            // "&", and end is counted from pos. For example, in "&amp;" the ";" is at 4, the body
            // is the 3 units "amp", and pos then moves on by 5.
            end = text.substr(pos, kMaxReference).find(u';');
            if (end != std::u16string_view::npos) decoded = Decode(text.substr(pos + 1, end - 1));
        }
        // A reference is never shorter than what it stands for, so the output fits the input's size.
        const bool ok = decoded != 0 ? out.Put(utf::ToUtf16(decoded)) : out.Put(text[pos]);
        // Stops at the first piece that does not fit. Output refuses every piece after that one
        // anyway.
        if (!ok) break;
        // When the text does not decode, only the "&" is consumed and the rest is scanned again.
        // So "&x&amp;" keeps "&x" and still decodes the later "&amp;", giving "&x&".
        pos += decoded != 0 ? end + 1 : 1;
    }
    return out.Finish();
}

// Whole characters are decoded first, so a surrogate pair is encoded as one character, for example
// as one numeric reference. A lone surrogate becomes U+FFFD.
STRCONV_API int StrConv_FilterEntitiesIn(const char16_t* lpInput, char16_t** lpOutput, int nOutputSize,
                                         unsigned char EntTypes) {
    Output<char16_t> out(lpOutput, nOutputSize);
    if (!out.Valid()) return -1;
    if (lpInput == nullptr) return out.Fail();
    const std::u16string_view text(lpInput);
    for (std::size_t pos = 0; pos < text.size();)
        if (!out.Put(Encode(utf::DecodeUtf16(text, pos), EntTypes))) break;
    return out.Finish();
}
