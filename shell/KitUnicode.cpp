/*
 * Maps letter case in UTF-8 strings and compares them by converting to UTF-16 and mapping each
 * code unit one-to-one, so the length in units never changes. Case-insensitive equality compares
 * the upper-case forms.
 */
#include "shell/KitUnicode.h"

#include "platform/shell/TextCase.h"

namespace {

constexpr char16_t kDotlessI = u'\u0131';
constexpr char16_t kDottedCapitalI = u'\u0130';

char16_t LowerUnit(char16_t unit) {
    // The language-dependent pair: the capital I with a dot has the plain i as its lower case.
    return unit == kDottedCapitalI ? u'i' : plat::SimpleLowerCase(unit);
}

std::u16string UpperUnits(const std::string& text) {
    std::u16string units = plat::Utf8ToUtf16(text);
    // The dotless i is kept as it is, so its upper form never equals a plain I.
    for (char16_t& unit : units)
        if (unit != kDotlessI) unit = plat::SimpleUpperCase(unit);
    return units;
}

int CompareUnits(const std::u16string& a, const std::u16string& b) {
    const int order = a.compare(b);
    // Normalises std::u16string::compare to -1, 0 or 1.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

std::string UnicodeUpperCase(const std::string& text) {
    if (text.empty()) return text;
    return plat::Utf16ToUtf8(UpperUnits(text));
}

std::string UnicodeLowerCase(const std::string& text) {
    if (text.empty()) return text;
    std::u16string units = plat::Utf8ToUtf16(text);
    for (char16_t& unit : units) unit = LowerUnit(unit);
    return plat::Utf16ToUtf8(units);
}

int UnicodeCompareOrdinal(const std::string& a, const std::string& b) {
    return CompareUnits(plat::Utf8ToUtf16(a), plat::Utf8ToUtf16(b));
}

bool UnicodeSameText(const std::string& a, const std::string& b) { return CompareUnits(UpperUnits(a), UpperUnits(b)) == 0; }

bool SameTextIgnoreCase(const std::string& a, const std::string& b) { return UnicodeSameText(a, b); }
