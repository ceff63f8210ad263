/*
 * Implements the settings component: typed values become text or integers and go to one of three
 * stores, an ini file opened per call, an in-memory ini file kept between calls, or a registry
 * key. Most public reads and writes first map the section name through GetSectionName, then run an
 * operation on a Store that WithStore makes for the current target. With Encoded set, strings pass
 * through EncodeString and DecodeString. Numbers, dates and colours are written in locale-free
 * forms; ReadObject and WriteObject always use the registry.
 */
#include "shell/KitIniCtrl.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "shell/KitApplication.h"

namespace {

// Every parse failure goes through here, so callers see a plat::Exception naming the rejected
// text.
[[noreturn]] void ConvertError(const std::string& text, const char* what) {
    throw plat::Exception("'" + text + "' is not a valid " + what);
}

// Accepts decimal with an optional sign, or hexadecimal after "$" or "0x"; the whole text must be
// consumed, so spaces fail. Hex is read unsigned and cast, so "$FFFFFFFF" gives -1 and "$10" gives
// 16.
bool ParseInt(const std::string& text, std::int32_t& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    int base = 10;
    if (!text.empty() && text[0] == '$') {
        ++begin;
        base = 16;
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        begin += 2;
        base = 16;
    }
    // Catches "$" with no digits after it.
    if (begin == end) return false;
    if (base == 16) {
        std::uint32_t parsed = 0;
        const auto [at, error] = std::from_chars(begin, end, parsed, 16);
        if (error != std::errc() || at != end) return false;
        value = static_cast<std::int32_t>(parsed);
        return true;
    }
    const auto [at, error] = std::from_chars(begin, end, value);
    return error == std::errc() && at == end;
}

// Any text ParseInt rejects, the empty one included, gives def.
std::int32_t StrToIntDef(const std::string& text, std::int32_t def) {
    std::int32_t value = def;
    return ParseInt(text, value) ? value : def;
}

std::int32_t StrToInt(const std::string& text) {
    std::int32_t value = 0;
    if (!ParseInt(text, value)) ConvertError(text, "integer value");
    return value;
}

std::string IntToStr(long long value) { return std::to_string(value); }

// Numbers in stored texts never depend on the user's locale.
std::string FloatToStr(double value) {
    char digits[64];
    // to_chars gives the shortest text that reads back to the same double, so 0.1 gives "0.1".
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    return error == std::errc() ? std::string(digits, end) : std::string("0");
}

// Surrounding blanks are trimmed, but the rest must be exactly one number; an empty text raises
// too.
double StrToFloat(const std::string& text) {
    double value = 0;
    const std::string trimmed = TrimText(text);
    const char* end = trimmed.data() + trimmed.size();
    const auto [at, error] = std::from_chars(trimmed.data(), end, value);
    if (trimmed.empty() || error != std::errc() || at != end) ConvertError(text, "floating point value");
    return value;
}

// Dates are written year first with this separator, whatever the user's locale.
constexpr char kDateSeparator = '-';

using std::chrono::days;
using std::chrono::sys_days;
// The whole part of a TDateTime counts days from this day; the fraction is the time of day.
constexpr sys_days kDateZero = std::chrono::year(1899) / 12 / 30;

std::string DateToStr(TDateTime value) {
    // floor keeps negative values on the earlier day, so -0.5 falls on the day before day zero.
    const std::chrono::year_month_day date(kDateZero + days(static_cast<long>(std::floor(value))));
    char text[32];
    std::snprintf(text, sizeof text, "%04d%c%02u%c%02u", static_cast<int>(date.year()), kDateSeparator,
                  static_cast<unsigned>(date.month()), kDateSeparator, static_cast<unsigned>(date.day()));
    return text;
}

std::string TimeToStr(TDateTime value) {
    // The day's fraction in whole seconds: 0.5 gives 43200, "12:00:00". A fraction that rounds up
    // to a full day wraps to "00:00:00".
    const long seconds = std::lround((value - std::floor(value)) * 86400.0) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

std::string DateTimeToStr(TDateTime value) {
    // A whole number has no time part, so only the date is written.
    if (value == std::floor(value)) return DateToStr(value);
    return DateToStr(value) + " " + TimeToStr(value);
}

// Splits "a<sep>b<sep>c" into exactly count numbers; false when the text has another shape.
bool SplitNumbers(const std::string& text, char separator, std::size_t count, int* numbers) {
    std::vector<std::string> parts;
    SplitText(text, separator, parts);
    // The part count must match, and a trailing separator, as in "12:30:", is refused.
    if (parts.size() != count || text.empty() || text.back() == separator) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string part = TrimText(parts[i]);
        // Each trimmed part must be a whole int: "07" passes, "7a" or an empty part fails.
        const auto [at, error] = std::from_chars(part.data(), part.data() + part.size(), numbers[i]);
        if (part.empty() || error != std::errc() || at != part.data() + part.size()) return false;
    }
    return true;
}

TDateTime StrToDate(const std::string& text) {
    int ymd[3];
    // Year, month and day in that order, separated by '-'.
    if (!SplitNumbers(TrimText(text), kDateSeparator, 3, ymd)) ConvertError(text, "date");
    const std::chrono::year_month_day date{std::chrono::year(ymd[0]), std::chrono::month(static_cast<unsigned>(ymd[1])),
                                           std::chrono::day(static_cast<unsigned>(ymd[2]))};
    // Impossible days, such as day 30 of month 2, raise instead of rolling over.
    if (!date.ok()) ConvertError(text, "date");
    return static_cast<TDateTime>((sys_days(date) - kDateZero).count());
}

TDateTime StrToTime(const std::string& text) {
    int hms[3] = {0, 0, 0};
    const std::string trimmed = TrimText(text);
    // Accepts h:m:s or h:m with seconds left at 0; "7:05" gives (7*3600 + 300)/86400.
    if (!SplitNumbers(trimmed, ':', 3, hms) && !SplitNumbers(trimmed, ':', 2, hms)) ConvertError(text, "time");
    // Each field is range-checked, so 24:00 raises.
    if (hms[0] < 0 || hms[0] > 23 || hms[1] < 0 || hms[1] > 59 || hms[2] < 0 || hms[2] > 59)
        ConvertError(text, "time");
    return (hms[0] * 3600 + hms[1] * 60 + hms[2]) / 86400.0;
}

TDateTime StrToDateTime(const std::string& text) {
    const std::string trimmed = TrimText(text);
    // Only the first space splits date from time; text without one is read as a date alone.
    const std::size_t space = trimmed.find(' ');
    if (space == std::string::npos) return StrToDate(trimmed);
    return StrToDate(trimmed.substr(0, space)) + StrToTime(trimmed.substr(space + 1));
}

// A stored date in another convention ("2024.05.01", "2024/05/01") reads with ours.
std::string WithDateSeparator(std::string text) {
    // A text that already holds a '-' is kept as it is, so mixed separators still fail in
    // StrToDate.
    if (text.find(kDateSeparator) != std::string::npos) return text;
    for (char& c : text)
        if (c == '-' || c == '.' || c == '/') c = kDateSeparator;
    return text;
}

struct TColorName {
    plat::TColor color;
    const char* name;
};
constexpr TColorName kColorNames[] = {
    {0x000000, "clBlack"}, {0x000080, "clMaroon"}, {0x008000, "clGreen"},  {0x008080, "clOlive"},
    {0x800000, "clNavy"},  {0x800080, "clPurple"}, {0x808000, "clTeal"},   {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"}, {0x0000FF, "clRed"},   {0x00FF00, "clLime"},   {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},  {0xFF00FF, "clFuchsia"}, {0xFFFF00, "clAqua"},  {0xFFFFFF, "clWhite"},
    {0x1FFFFFFF, "clNone"}, {0x20000000, "clDefault"},
};

// Unnamed colours are written as "$" and eight hex digits, 0x123456 as "$00123456", which StrToInt
// reads back.
std::string ColorToString(plat::TColor color) {
    for (const TColorName& entry : kColorNames)
        if (entry.color == color) return entry.name;
    char text[16];
    std::snprintf(text, sizeof text, "$%08X", color);
    return text;
}

plat::TColor StringToColor(const std::string& text) {
    for (const TColorName& entry : kColorNames)
        if (plat::EqualsIgnoringCase(entry.name, text)) return entry.color;
    return static_cast<plat::TColor>(StrToInt(text));
}

// Font sizes in points at the 96 pixels per inch the layouts were drawn at.
int FontSize(const plat::TFont& font) { return static_cast<int>(std::lround(-font.Height * 72.0 / 96.0)); }
// The inverse of FontSize: 12 points give -16, the negative height Height holds, and FontSize(-16)
// gives 12.
int FontHeight(int size) { return -static_cast<int>(std::lround(size * 96.0 / 72.0)); }

// Seven fields: name, size in points, colour, then one 0 or 1 each for bold, italic, underline and
// strike-out.
std::string FontToText(const plat::TFont& font) {
    const auto flag = [&](unsigned style) { return (font.Style & style) ? ",1" : ",0"; };
    return font.Name + ListSeparator + IntToStr(FontSize(font)) + ListSeparator + ColorToString(font.Color) +
           flag(plat::fsBold) + flag(plat::fsItalic) + flag(plat::fsUnderline) + flag(plat::fsStrikeOut);
}

// Any count other than seven leaves the font untouched. Colour and flags are parsed before any
// field is set, so a bad one raises with the font unchanged; a bad size falls back to 10 points, a
// height of -13.
void TextToFont(const std::string& text, plat::TFont& font) {
    std::vector<std::string> parts;
    SplitText(text, ListSeparator, parts);
    if (parts.size() != 7) return;
    const plat::TColor color = StringToColor(parts[2]);
    const unsigned styles[4] = {plat::fsBold, plat::fsItalic, plat::fsUnderline, plat::fsStrikeOut};
    unsigned style = 0;
    for (int i = 0; i < 4; ++i)
        if ((StrToInt(parts[3 + i]) & 0xFF) != 0) style |= styles[i];
    font.Name = parts[0];
    font.Height = FontHeight(StrToIntDef(parts[1], 10));
    font.Color = color;
    font.Style = style;
}

std::string PointToText(const plat::TPoint& point) { return IntToStr(point.x) + ListSeparator + IntToStr(point.y); }

plat::TPoint TextToPoint(const std::string& text) {
    const std::size_t comma = text.find(ListSeparator);
    // Without a separator, or with nothing after it, the point is (0, 0), not the caller's
    // default; a bad coordinate also reads as 0.
    if (comma == std::string::npos || comma + 1 >= text.size()) return {};
    return {StrToIntDef(TrimText(text.substr(0, comma)), 0), StrToIntDef(TrimText(text.substr(comma + 1)), 0)};
}

std::string RectToText(const plat::TRect& rect) {
    return IntToStr(rect.Left) + ListSeparator + IntToStr(rect.Top) + ListSeparator + IntToStr(rect.Right) +
           ListSeparator + IntToStr(rect.Bottom);
}

plat::TRect TextToRect(const std::string& text) {
    std::vector<std::string> parts;
    SplitText(text, ListSeparator, parts);
    // Any other number of parts gives an empty rectangle; bad numbers read as 0.
    if (parts.size() != 4) return {};
    return {StrToIntDef(parts[0], 0), StrToIntDef(parts[1], 0), StrToIntDef(parts[2], 0), StrToIntDef(parts[3], 0)};
}

// The value of the first "name=value" line of that name.
std::string ValueOf(const std::vector<std::string>& lines, const std::string& name) {
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        // Names compare without case and the first match wins; no match gives an empty text.
        if (equals != std::string::npos && plat::EqualsIgnoringCase(line.substr(0, equals), name))
            return line.substr(equals + 1);
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The encodings.

namespace {

// Advances the key from the byte as it stands in the stored text, which both directions see, so
// they walk the same key sequence.
std::uint16_t NextKey(std::uint8_t cipherByte, std::uint16_t key) {
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(cipherByte) + key) * 31598u + 97190u);
}

}  // namespace

// Each byte is XORed with the key's high byte, then the key advances from the output byte. The
// length is kept, but the output may hold any byte value, zero and line breaks included.
std::string KeyCipher(const std::string& text, std::uint16_t key) {
    std::string result(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[i]) ^ (key >> 8));
        result[i] = static_cast<char>(c);
        key = NextKey(c, key);
    }
    return result;
}

// Advances from the input byte, which was KeyCipher's output, so the same starting key recovers
// the text.
std::string KeyDecipher(const std::string& text, std::uint16_t key) {
    std::string result(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        result[i] = static_cast<char>(b ^ (key >> 8));
        key = NextKey(b, key);
    }
    return result;
}

// Writes the byte count, a colon, then four characters per three bytes, each six bits plus 48, so
// every character lies between '0' and 'o'. Input is padded with spaces to a multiple of three:
// "AB" becomes "AB " and gives "2:" and four characters.
std::string EncodeTextForm(const std::string& bytes) {
    std::string padded = bytes;
    if (bytes.empty())
        padded = std::string("  \0", 3);  // an empty text still gives one group
    else
        padded.append(2 - (bytes.size() - 1) % 3, ' ');
    std::string result = IntToStr(static_cast<long long>(bytes.size())) + ":";
    for (std::size_t i = 0; i + 2 < padded.size(); i += 3) {
        const std::uint32_t group = static_cast<std::uint8_t>(padded[i]) << 16 |
                                    static_cast<std::uint8_t>(padded[i + 1]) << 8 |
                                    static_cast<std::uint8_t>(padded[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) result += static_cast<char>(((group >> shift) & 63) + 48);
    }
    return result;
}

// The part before the colon must be a whole number or the read raises; without a colon nothing
// follows. Groups of four are read back, a trailing partial group is ignored, and the bytes are
// cut to the stated length, a negative one giving nothing.
std::string DecodeTextForm(const std::string& text) {
    if (text.empty()) return {};
    const std::size_t colon = text.find(':');
    const std::string lengthText = text.substr(0, colon);
    long long length = 0;
    const auto [at, error] = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
    if (lengthText.empty() || error != std::errc() || at != lengthText.data() + lengthText.size())
        ConvertError(lengthText, "integer value");
    std::string bytes;
    if (colon == std::string::npos) return bytes;
    for (std::size_t i = colon + 1; i + 4 <= text.size(); i += 4) {
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k)
            group = group << 6 | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[i + k]) - 48u) & 63u);
        bytes += static_cast<char>(group >> 16 & 0xFF);
        bytes += static_cast<char>(group >> 8 & 0xFF);
        bytes += static_cast<char>(group & 0xFF);
    }
    if (length < 0) return {};
    if (static_cast<unsigned long long>(length) < bytes.size()) bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// The targets.

class TKitIniCtrl::Store {
  public:
    // The operations every target offers; integer reads and writes default to text through
    // StrToIntDef and IntToStr, and the registry store overrides them with the key's own integer
    // calls.
    virtual ~Store() = default;
    virtual std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) = 0;
    virtual void WriteString(const std::string& section, const std::string& ident, const std::string& value) = 0;
    // A missing or unparseable value gives def; "$10" reads as 16.
    virtual std::int32_t ReadInteger(const std::string& section, const std::string& ident, std::int32_t def) {
        return StrToIntDef(ReadString(section, ident, ""), def);
    }
    virtual void WriteInteger(const std::string& section, const std::string& ident, std::int32_t value) {
        WriteString(section, ident, IntToStr(value));
    }
    virtual std::vector<std::string> ReadSection(const std::string& section) = 0;
    virtual std::vector<std::string> ReadSections() = 0;
    virtual bool SectionExists(const std::string& section) = 0;
    virtual bool ValueExists(const std::string& section, const std::string& ident) = 0;
    virtual void DeleteKey(const std::string& section, const std::string& ident) = 0;
    virtual void EraseSection(const std::string& section) = 0;

    // Builds "name=value" lines, one read per name, without decoding.
    std::vector<std::string> ReadSectionValues(const std::string& section) {
        std::vector<std::string> lines;
        for (const std::string& ident : ReadSection(section)) lines.push_back(ident + "=" + ReadString(section, ident, ""));
        return lines;
    }
};

namespace {

// An ini file, either read for this one call and written back when changed, or the kept
// in-memory file, which is written only by Save.
class IniStore : public TKitIniCtrl::Store {
  public:
    // writeBack is false for the kept memory file, whose changes wait for Save.
    IniStore(plat::IniFile& file, bool writeBack) : FFile(file), FWriteBack(writeBack) {}
    ~IniStore() override = default;

    // Writes the file back when this call changed it; raises when that fails.
    void Finish() {
        // Only a changed, written-back file is saved, so plain reads never rewrite the disk file.
        if (FChanged && FWriteBack && !FFile.UpdateFile()) throw plat::Exception("Unable to write to " + FFile.FileName());
    }

    std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) override {
        return FFile.ReadString(section, ident, def);
    }
    void WriteString(const std::string& section, const std::string& ident, const std::string& value) override {
        // The change flag is set only after the file accepted the value.
        if (!FFile.WriteString(section, ident, value))
            throw plat::Exception("A line break cannot be stored in " + FFile.FileName());
        FChanged = true;
    }
    std::vector<std::string> ReadSection(const std::string& section) override { return FFile.ReadSection(section); }
    std::vector<std::string> ReadSections() override { return FFile.ReadSections(); }
    bool SectionExists(const std::string& section) override { return FFile.SectionExists(section); }
    bool ValueExists(const std::string& section, const std::string& ident) override {
        return FFile.ValueExists(section, ident);
    }
    void DeleteKey(const std::string& section, const std::string& ident) override {
        FFile.DeleteKey(section, ident);
        FChanged = true;
    }
    void EraseSection(const std::string& section) override {
        FFile.EraseSection(section);
        FChanged = true;
    }

  private:
    plat::IniFile& FFile;
    bool FWriteBack;
    bool FChanged = false;
};

class RegStore : public TKitIniCtrl::Store {
  public:
    explicit RegStore(TKitRegIniFile& registry) : FRegistry(registry) {}

    std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) override {
        return FRegistry.ReadString(section, ident, def);
    }
    void WriteString(const std::string& section, const std::string& ident, const std::string& value) override {
        if (!FRegistry.WriteString(section, ident, value)) Fail();
    }
    std::int32_t ReadInteger(const std::string& section, const std::string& ident, std::int32_t def) override {
        return FRegistry.ReadInteger(section, ident, def);
    }
    void WriteInteger(const std::string& section, const std::string& ident, std::int32_t value) override {
        if (!FRegistry.WriteInteger(section, ident, value)) Fail();
    }
    std::vector<std::string> ReadSection(const std::string& section) override { return FRegistry.ReadSection(section); }
    std::vector<std::string> ReadSections() override { return FRegistry.ReadSections(); }
    // A key that could not be opened has no sections.
    bool SectionExists(const std::string& section) override { return FRegistry.IsOpen() && FRegistry.KeyExists(section); }
    bool ValueExists(const std::string& section, const std::string& ident) override {
        return FRegistry.SectionValueExists(section, ident);
    }
    void DeleteKey(const std::string& section, const std::string& ident) override { FRegistry.DeleteKey(section, ident); }
    // The empty section is the opened key itself: its values go, its subkeys stay.
    void EraseSection(const std::string& section) override {
        if (!section.empty()) {
            FRegistry.EraseSection(section);
            return;
        }
        // Deletes each value name the key lists, one by one.
        for (const std::string& ident : FRegistry.ReadSection("")) FRegistry.DeleteKey("", ident);
    }

  private:
    // Every failed registry write raises with the key path named.
    [[noreturn]] void Fail() const { throw plat::Exception("Failed to set data for '" + FRegistry.FileName() + "'"); }
    TKitRegIniFile& FRegistry;
};

}  // namespace

// Runs op on a Store for the current target and returns op's result. The memory file is made on
// first use and never written here. An ini file lives for this call and is written back after op
// only when changed; if op raises, Finish is skipped and the changes are dropped. The registry key
// is opened read-only when forReading, with full access otherwise.
template <class Op>
auto TKitIniCtrl::WithStore(bool forReading, Op op) {
    if (FTarget == itMemIniFile) {
        if (!FMemIniFile) CreateMemIniFile();
        IniStore store(*FMemIniFile, false);
        return op(static_cast<Store&>(store));
    }
    if (FTarget == itIniFile) {
        plat::IniFile file(GetIniName());
        IniStore store(file, true);
        // Finish must follow op, so a non-void result waits in a local until the file is written.
        if constexpr (std::is_void_v<decltype(op(store))>) {
            op(static_cast<Store&>(store));
            store.Finish();
        } else {
            auto result = op(static_cast<Store&>(store));
            store.Finish();
            return result;
        }
    } else {
        TKitRegIniFile registry(RegRootKey(RegRoot), forReading, GetRegPath(), FRemoteComputer);
        RegStore store(registry);
        return op(static_cast<Store&>(store));
    }
}

// ---------------------------------------------------------------------------------------------

void TKitMemIniFile::LoadFromStream(const std::string& text) {
    SetLines(plat::SplitIniLines(text));
}

// Cuts each line at the first ARemToken: a line without '=' is trimmed to what precedes it, and a
// value line keeps its trimmed name and the value up to the token, trimmed when TrimValue. "  a =
// 1 ;x" with ";" becomes "a=1", or "a= 1 " without TrimValue. An empty token cuts nothing.
void TKitMemIniFile::Normalize(const std::string& ARemToken, bool TrimValue) {
    std::vector<std::string> lines = Lines();
    for (std::string& line : lines) {
        const std::size_t token = ARemToken.empty() ? std::string::npos : line.find(ARemToken);
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            if (token != std::string::npos) line = TrimText(line.substr(0, token));
            continue;
        }
        const std::size_t end = token != std::string::npos && token > equals ? token : line.size();
        const std::string value = line.substr(equals + 1, end - equals - 1);
        line = TrimText(line.substr(0, equals)) + "=" + (TrimValue ? TrimText(value) : value);
    }
    SetLines(std::move(lines));
}

// Renames only the first header matching without case; with no match the lines stay as they were.
void TKitMemIniFile::RenameSection(const std::string& AOldName, const std::string& ANewName) {
    std::vector<std::string> lines = Lines();
    for (std::string& line : lines) {
        if (plat::EqualsIgnoringCase(line, "[" + AOldName + "]")) {
            line = "[" + ANewName + "]";
            SetLines(std::move(lines));
            return;
        }
    }
}

// ReadOnly asks for read access only; otherwise for full access.
TKitRegIniFile::TKitRegIniFile(plat::HKEY Key, bool ReadOnly, const std::string& FileName,
                               const std::string& /*RemoteComputer*/)
    : plat::TRegIniFile(Key, FileName, ReadOnly ? plat::KEY_READ : plat::KEY_ALL_ACCESS), FKitFileName(FileName) {}

plat::HKEY RegRootKey(TKitRegRootKey root) {
    constexpr plat::HKEY keys[] = {plat::HKEY_CLASSES_ROOT, plat::HKEY_CURRENT_USER, plat::HKEY_LOCAL_MACHINE,
                                   plat::HKEY_USERS,        plat::HKEY_CURRENT_CONFIG, plat::HKEY_DYN_DATA};
    // The root's value indexes this table, so it must lie from 0 to 5.
    return keys[root];
}

// ---------------------------------------------------------------------------------------------

TKitIniCtrl::TKitIniCtrl() = default;

TKitIniCtrl::~TKitIniCtrl() = default;

// A name without an extension, or with a blank one after the last dot, gets ".INI", so "settings"
// becomes "settings.INI". A kept memory file is given the new name too.
void TKitIniCtrl::SetIniFile(const std::string& name) {
    const std::string fileName = ExtractFileName(name);
    const std::size_t dot = fileName.rfind('.');
    const bool noExtension = dot == std::string::npos || IsBlank(fileName.substr(dot + 1));
    FIniFile = noExtension ? ChangeFileExt(name, ".INI") : name;
    if (FTarget == itMemIniFile && FMemIniFile) FMemIniFile->Rename(FIniFile);
}

// FHTarget keeps what was asked and FTarget what is used, itAuto resolving to the registry.
// Leaving the memory target drops the kept file with any unsaved changes; entering it makes one
// from the ini name.
void TKitIniCtrl::SetTarget(TKitIniTarget value) {
    if (value == FHTarget) return;
    FHTarget = value;
    FTarget = value == itAuto ? itRegistry : value;
    if (FTarget != itMemIniFile)
        FMemIniFile.reset();
    else if (!FMemIniFile)
        CreateMemIniFile();
}

void TKitIniCtrl::SetAlphaCounter(bool value) {
    FAlphaCounter = value;
    // Letters A to Z name at most 26 entries, so MaxEntries is cut to 26.
    if (value && FMaxEntries > 26) FMaxEntries = 26;
}

void TKitIniCtrl::SetMaxEntries(std::uint8_t value) {
    // While letters name the entries, a value above 26 is refused and the old one stays.
    if (value == FMaxEntries || (FAlphaCounter && value > 26)) return;
    FMaxEntries = value;
}

void TKitIniCtrl::SetNetUser(bool value) {
    // Fetches the user name into User only when turning on.
    if (value && !FNetUser) GetNetUserName(User);
    FNetUser = value;
}

// Defaults to the program's file name with .INI, remembered in FIniFile. Except with ppFixed, the
// file sits in the prefix's folder and any folder in FIniFile is dropped.
std::string TKitIniCtrl::GetIniName() {
    if (FIniFile.empty()) FIniFile = ChangeFileExt(ExtractFileName(ProgramFileName()), ".INI");
    if (IniPrefix == ppFixed) return FIniFile;
    return PathOfPrefix(IniPrefix, true) + ExtractFileName(FIniFile);
}

std::string TKitIniCtrl::GetRegPath() const {
    if (IsBlank(RegPath)) return KitDefaultRegPath();
    // Adds a trailing backslash, so "Software\App" becomes "Software\App\".
    return RegPath.back() == '\\' ? RegPath : RegPath + "\\";
}

// An empty name repeats the last mapped section, or "Common" before any. For the registry "#ROOT"
// means the opened key itself. For ini targets the name stays as is with Common, else gets the
// user name in front, so "Window" for user u1 becomes "u1.Window". The result is remembered for
// the next empty name.
std::string TKitIniCtrl::GetSectionName(const std::string& aValue) {
    if (aValue.empty()) return IsBlank(FLastSection) ? "Common" : FLastSection;
    std::string name;
    if (FTarget == itRegistry) {
        name = aValue == "#ROOT" ? std::string() : aValue;
    } else if (Common) {
        name = aValue;
    } else if (FNetUser) {
        std::string user;
        GetNetUserName(user);
        name = user + "." + aValue;
    } else {
        name = User + "." + aValue;
    }
    FLastSection = name;
    return name;
}

void TKitIniCtrl::CreateMemIniFile() { FMemIniFile = std::make_unique<TKitMemIniFile>(GetIniName()); }

// Only the memory target has something to reload: the kept file is dropped and made anew from the
// ini name, losing unsaved changes.
void TKitIniCtrl::Load() {
    if (FTarget != itMemIniFile) return;
    FMemIniFile.reset();
    CreateMemIniFile();
}

// Other targets write as they go, so Save does nothing for them.
void TKitIniCtrl::Save() {
    if (FTarget == itMemIniFile && FMemIniFile && !FMemIniFile->UpdateFile())
        throw plat::Exception("Unable to write to " + FMemIniFile->FileName());
}

void TKitIniCtrl::Clear() {
    // Clears whatever memory file is kept, whichever the target.
    if (FMemIniFile) FMemIniFile->Clear();
}

bool TKitIniCtrl::SectionExists(const std::string& Section) {
    // Answers false without making the memory file. The section name is used as given, without the
    // user prefix GetSectionName adds.
    if (FTarget == itMemIniFile && !FMemIniFile) return false;
    return WithStore(false, [&](Store& store) { return store.SectionExists(Section); });
}

bool TKitIniCtrl::ValueExists(const std::string& Section, const std::string& Ident) {
    if (FTarget == itMemIniFile && !FMemIniFile) return false;
    // Unlike SectionExists, the name goes through GetSectionName.
    const std::string section = GetSectionName(Section);
    return WithStore(false, [&](Store& store) { return store.ValueExists(section, Ident); });
}

void TKitIniCtrl::ReadSection(const std::string& Section, std::vector<std::string>& Strings) {
    const std::string section = GetSectionName(Section);
    Strings = WithStore(true, [&](Store& store) { return store.ReadSection(section); });
}

void TKitIniCtrl::ReadSections(std::vector<std::string>& Strings) {
    Strings = WithStore(true, [&](Store& store) { return store.ReadSections(); });
}

void TKitIniCtrl::ReadSectionValues(const std::string& Section, std::vector<std::string>& Strings) {
    const std::string section = GetSectionName(Section);
    Strings = WithStore(true, [&](Store& store) { return store.ReadSectionValues(section); });
}

void TKitIniCtrl::DeleteKey(const std::string& Section, const std::string& Ident) {
    const std::string section = GetSectionName(Section);
    WithStore(false, [&](Store& store) { store.DeleteKey(section, Ident); });
}

void TKitIniCtrl::EraseSection(const std::string& Section) {
    const std::string section = GetSectionName(Section);
    WithStore(false, [&](Store& store) { store.EraseSection(section); });
}

std::string TKitIniCtrl::ReadStored(const std::string& section, const std::string& ident, const std::string& def) {
    // When Encoded, the default is encoded before the read, so a missing value decodes back to the
    // caller's default.
    if (!Encoded) return WithStore(true, [&](Store& store) { return store.ReadString(section, ident, def); });
    std::string encodedDefault, result;
    EncodeString(def, encodedDefault);
    const std::string stored = WithStore(true, [&](Store& store) { return store.ReadString(section, ident, encodedDefault); });
    DecodeString(stored, result);
    return result;
}

void TKitIniCtrl::WriteStored(const std::string& section, const std::string& ident, const std::string& value) {
    std::string stored = value;
    if (Encoded) EncodeString(value, stored);
    WithStore(false, [&](Store& store) { store.WriteString(section, ident, stored); });
}

std::string TKitIniCtrl::ReadString(const std::string& Section, const std::string& Ident, const std::string& ADefault) {
    return ReadStored(GetSectionName(Section), Ident, ADefault);
}

void TKitIniCtrl::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
    WriteStored(GetSectionName(Section), Ident, Value);
}

std::int32_t TKitIniCtrl::ReadInteger(const std::string& Section, const std::string& Ident, std::int32_t ADefault) {
    const std::string section = GetSectionName(Section);
    // Integers, and so booleans, bypass Encoded and are stored as plain numbers.
    return WithStore(true, [&](Store& store) { return store.ReadInteger(section, Ident, ADefault); });
}

void TKitIniCtrl::WriteInteger(const std::string& Section, const std::string& Ident, std::int32_t Value) {
    const std::string section = GetSectionName(Section);
    WithStore(false, [&](Store& store) { store.WriteInteger(section, Ident, Value); });
}

bool TKitIniCtrl::ReadBool(const std::string& Section, const std::string& Ident, bool ADefault) {
    // Any nonzero number reads as true; the default is offered as 1 or 0.
    return ReadInteger(Section, Ident, ADefault ? 1 : 0) != 0;
}

void TKitIniCtrl::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
    WriteInteger(Section, Ident, Value ? 1 : 0);
}

double TKitIniCtrl::ReadFloat(const std::string& Section, const std::string& Ident, double ADefault) {
    // The default travels as text and is parsed like a stored value; stored text that is not a
    // number raises.
    return StrToFloat(ReadString(Section, Ident, FloatToStr(ADefault)));
}

void TKitIniCtrl::WriteFloat(const std::string& Section, const std::string& Ident, double Value) {
    WriteString(Section, Ident, FloatToStr(Value));
}

TDateTime TKitIniCtrl::ReadDate(const std::string& Section, const std::string& Ident, TDateTime ADefault) {
    // Stored dates with '.' or '/' are read as '-' dates; a bad date raises.
    return StrToDate(WithDateSeparator(ReadString(Section, Ident, DateToStr(ADefault))));
}

void TKitIniCtrl::WriteDate(const std::string& Section, const std::string& Ident, TDateTime Value) {
    WriteString(Section, Ident, DateToStr(Value));
}

TDateTime TKitIniCtrl::ReadDateTime(const std::string& Section, const std::string& Ident, TDateTime ADefault) {
    return StrToDateTime(WithDateSeparator(ReadString(Section, Ident, DateTimeToStr(ADefault))));
}

void TKitIniCtrl::WriteDateTime(const std::string& Section, const std::string& Ident, TDateTime Value) {
    WriteString(Section, Ident, DateTimeToStr(Value));
}

TDateTime TKitIniCtrl::ReadTime(const std::string& Section, const std::string& Ident, TDateTime ADefault) {
    // Times get no separator conversion; h:m and h:m:s are read.
    return StrToTime(ReadString(Section, Ident, TimeToStr(ADefault)));
}

void TKitIniCtrl::WriteTime(const std::string& Section, const std::string& Ident, TDateTime Value) {
    WriteString(Section, Ident, TimeToStr(Value));
}

plat::TColor TKitIniCtrl::ReadColor(const std::string& Section, const std::string& Ident, plat::TColor ADefault) {
    return StringToColor(ReadString(Section, Ident, ColorToString(ADefault)));
}

void TKitIniCtrl::WriteColor(const std::string& Section, const std::string& Ident, plat::TColor Value) {
    WriteString(Section, Ident, ColorToString(Value));
}

// An absent or empty value returns false with the font untouched; any other text returns true,
// even when TextToFont leaves the font unchanged.
bool TKitIniCtrl::ReadFont(const std::string& Section, const std::string& Ident, plat::TFont& aValue) {
    const std::string text = ReadString(Section, Ident, "");
    if (text.empty()) return false;
    TextToFont(text, aValue);
    return true;
}

void TKitIniCtrl::WriteFont(const std::string& Section, const std::string& Ident, const plat::TFont& aValue) {
    WriteString(Section, Ident, FontToText(aValue));
}

plat::TPoint TKitIniCtrl::ReadPoint(const std::string& Section, const std::string& Ident, const plat::TPoint& ADefault) {
    // The default applies only when the value is absent; stored text without a second coordinate
    // gives (0, 0).
    return TextToPoint(ReadString(Section, Ident, PointToText(ADefault)));
}

void TKitIniCtrl::WritePoint(const std::string& Section, const std::string& Ident, const plat::TPoint& Value) {
    WriteString(Section, Ident, PointToText(Value));
}

plat::TRect TKitIniCtrl::ReadRect(const std::string& Section, const std::string& Ident, const plat::TRect& ADefault) {
    return TextToRect(ReadString(Section, Ident, RectToText(ADefault)));
}

void TKitIniCtrl::WriteRect(const std::string& Section, const std::string& Ident, const plat::TRect& Value) {
    WriteString(Section, Ident, RectToText(Value));
}

std::string TKitIniCtrl::EntryName(const std::string& prefix, int index) const {
    // Entries are numbered from 0: index 2 under "File" is "FileC" or "File2".
    return FAlphaCounter ? prefix + static_cast<char>('A' + index) : prefix + IntToStr(index);
}

void TKitIniCtrl::ReadStrings(const std::string& Section, const std::string& IdentPrefix,
                              std::vector<std::string>& Strings) {
    ReadStringsExt(Section, IdentPrefix, Strings, FMaxEntries);
}

void TKitIniCtrl::WriteStrings(const std::string& Section, const std::string& IdentPrefix,
                               const std::vector<std::string>& Strings) {
    WriteStringsExt(Section, IdentPrefix, Strings, FMaxEntries);
}

void TKitIniCtrl::ReadStringsExt(const std::string& Section, const std::string& IdentPrefix,
                                 std::vector<std::string>& Strings, std::uint8_t Entries) {
    const std::string section = GetSectionName(Section);
    Strings.clear();
    // Stops at the first empty or missing entry, so an empty string in a written list cuts the
    // list there on reading.
    for (int i = 0; i < Entries; ++i) {
        const std::string value = ReadStored(section, EntryName(IdentPrefix, i), "");
        if (value.empty()) return;
        Strings.push_back(value);
    }
}

void TKitIniCtrl::WriteStringsExt(const std::string& Section, const std::string& IdentPrefix,
                                  const std::vector<std::string>& Strings, std::uint8_t Entries) {
    const std::string section = GetSectionName(Section);
    // Erasing the whole section first removes the entries of a longer earlier list, and any other
    // values kept in that section too. At most Entries strings follow: twelve strings with Entries
    // 10 give entries 0 to 9.
    WithStore(false, [&](Store& store) { store.EraseSection(section); });
    const std::size_t count = std::min<std::size_t>(Strings.size(), Entries);
    for (std::size_t i = 0; i < count; ++i) WriteStored(section, EntryName(IdentPrefix, static_cast<int>(i)), Strings[i]);
}

void TKitIniCtrl::ReadColorList(const std::string& Section, std::vector<std::string>& Strings) {
    // The section name is used as given, without GetSectionName, and values are not decoded.
    Strings = WithStore(true, [&](Store& store) { return store.ReadSectionValues(Section); });
}

void TKitIniCtrl::WriteColorList(const std::string& Section, const std::vector<std::string>& Strings) {
    // Each "name=value" line writes the value of the first line of that name, so duplicates all
    // write the first value; lines without '=' are skipped. Values go unencoded to the section as
    // given.
    WithStore(false, [&](Store& store) {
        for (const std::string& line : Strings) {
            const std::size_t equals = line.find('=');
            if (equals == std::string::npos) continue;
            const std::string name = line.substr(0, equals);
            store.WriteString(Section, name, ValueOf(Strings, name));
        }
    });
}

// Always reads the registry, whatever the target. Properties lacking a getter or setter are
// skipped; each one's current value is the default, so an absent value leaves it unchanged.
void TKitIniCtrl::ReadObject(const std::string& Section, IKitPublished& aValue) {
    const std::string section = GetSectionName(Section);
    TKitRegIniFile registry(RegRootKey(RegRoot), true, GetRegPath(), FRemoteComputer);
    for (const TKitPublishedProperty& property : aValue.PublishedProperties()) {
        if (!property.Set || !property.Get) continue;
        const TKitPropertyValue current = property.Get();
        if (property.Kind == TKitPublishedProperty::pkOrdinal)
            property.Set(registry.ReadInteger(section, property.Name, std::get<std::int32_t>(current)));
        else if (property.Kind == TKitPublishedProperty::pkFloat)
            property.Set(StrToFloat(registry.ReadString(section, property.Name, FloatToStr(std::get<double>(current)))));
        else if (property.Kind == TKitPublishedProperty::pkString)
            property.Set(registry.ReadString(section, property.Name, std::get<std::string>(current)));
    }
}

// Always writes the registry. Only stored properties with getter and setter are written, and only
// off their default: an ordinal other than Default, a nonzero float or a non-empty string.
void TKitIniCtrl::WriteObject(const std::string& Section, IKitPublished& aValue) {
    const std::string section = GetSectionName(Section);
    TKitRegIniFile registry(RegRootKey(RegRoot), false, GetRegPath(), FRemoteComputer);
    for (const TKitPublishedProperty& property : aValue.PublishedProperties()) {
        if (!property.Stored || !property.Set || !property.Get) continue;
        const TKitPropertyValue value = property.Get();
        if (property.Kind == TKitPublishedProperty::pkOrdinal && std::get<std::int32_t>(value) != property.Default)
            registry.WriteInteger(section, property.Name, std::get<std::int32_t>(value));
        else if (property.Kind == TKitPublishedProperty::pkFloat && std::get<double>(value) != 0.0)
            registry.WriteString(section, property.Name, FloatToStr(std::get<double>(value)));
        else if (property.Kind == TKitPublishedProperty::pkString && !std::get<std::string>(value).empty())
            registry.WriteString(section, property.Name, std::get<std::string>(value));
    }
}

void TKitIniCtrl::GetNetUserName(std::string& name) {
    // A failed lookup gives "(Unknown)", so section names still get a prefix.
    if (!plat::GetUserName(name)) name = "(Unknown)";
}

// icmKey stores the raw cipher, icmTextKey the cipher in its printable text form; any other mode
// stores the text as OnEncodeString leaves it.
void TKitIniCtrl::EncodeString(const std::string& text, std::string& result) {
    if (CryptMode == icmKey) {
        result = KeyCipher(text, EncKey);
    } else if (CryptMode == icmTextKey) {
        result = EncodeTextForm(KeyCipher(text, EncKey));
    } else {
        result = text;
        if (OnEncodeString) OnEncodeString(this, result);
    }
}

// Mirrors EncodeString for the same CryptMode and EncKey; in the custom mode OnDecodeString has to
// undo OnEncodeString.
void TKitIniCtrl::DecodeString(const std::string& text, std::string& result) {
    if (CryptMode == icmKey) {
        result = KeyDecipher(text, EncKey);
    } else if (CryptMode == icmTextKey) {
        result = KeyDecipher(DecodeTextForm(text), EncKey);
    } else {
        result = text;
        if (OnDecodeString) OnDecodeString(this, result);
    }
}
