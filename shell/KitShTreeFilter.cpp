// The folder tree's filter: name masks, or the filter event.
#include <algorithm>
#include <string_view>

#include "shell/KitShTree.h"
#include "platform/shell/TextCase.h"
#include "shell/KitUnicode.h"

namespace {

constexpr char kDelimiter = ',';
constexpr char kQuote = '"';

// Control characters and space count as blanks, NUL does not; bytes of 128 and up compare as large
// unsigned values, so UTF-8 sequences are never split.
bool IsBlankChar(char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; }

// "*" stands for any run of characters, "?" for one; letters compare without case.
bool Matches(std::u16string_view name, std::u16string_view mask) {
    // Matching runs left to right; on a mismatch after a '*', the mask restarts just after that
    // star and the star takes one more name character. With "AB" and "*B": the star is recorded,
    // 'A' fails against 'B', the star absorbs 'A', then 'B' matches and the result is true.
    std::size_t n = 0, m = 0, starMask = std::u16string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == u'?' || mask[m] == name[n])) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == u'*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::u16string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*') ++m;
    return m == mask.size();
}

bool MatchesMask(const std::string& name, const std::string& mask) {
    // Both texts are upper-cased before conversion, which is how letter case is ignored;
    // comparison is then by UTF-16 units.
    const std::string upperName = UnicodeUpperCase(name), upperMask = UnicodeUpperCase(mask);
    return Matches(plat::Utf8ToUtf16(upperName), plat::Utf8ToUtf16(upperMask));
}

// A text in double quotes, with a doubled quote standing for one; at ends after the closing quote.
std::string QuotedText(const std::string& text, std::size_t& at) {
    // Called with at on the opening quote; an unclosed quote takes the rest of the text, so
    // `"a""b"` gives a"b.
    std::string value;
    for (++at; at < text.size(); ++at) {
        if (text[at] != kQuote) {
            value += text[at];
        } else if (at + 1 < text.size() && text[at + 1] == kQuote) {
            value += kQuote;
            ++at;
        } else {
            ++at;
            break;
        }
    }
    return value;
}

// Masks separated by the delimiter or by blanks; quotes group a mask that holds either; a
// delimiter at the very end adds an empty mask.
std::vector<std::string> SplitDelimited(const std::string& text) {
    // `a, "b c",d` splits into a, b c and d; "a,,b" gives an empty mask between a and b; empty or
    // all-blank text gives no masks.
    std::vector<std::string> parts;
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && IsBlankChar(text[at])) ++at;
    };
    skipBlanks();
    while (at < text.size()) {
        if (text[at] == kQuote) {
            parts.push_back(QuotedText(text, at));
        } else {
            const std::size_t start = at;
            while (at < text.size() && !IsBlankChar(text[at]) && text[at] != kDelimiter) ++at;
            parts.push_back(text.substr(start, at - start));
        }
        skipBlanks();
        if (at < text.size() && text[at] == kDelimiter) {
            // Only a delimiter that is the last character adds the empty mask, since the loop then
            // ends without reading another part.
            if (at + 1 == text.size()) parts.emplace_back();
            ++at;
            skipBlanks();
        }
    }
    return parts;
}

std::string QuotedIfNeeded(const std::string& part) {
    // A part holding a comma, a quote or a blank is quoted with inner quotes doubled, so
    // SplitDelimited reads the same part back.
    const bool plain = part.find_first_of(std::string(1, kDelimiter) + kQuote) == std::string::npos &&
                       std::none_of(part.begin(), part.end(), IsBlankChar);
    if (plain) return part;
    std::string quoted(1, kQuote);
    for (char c : part) quoted += c == kQuote ? std::string(2, kQuote) : std::string(1, c);
    return quoted + kQuote;
}

}  // namespace

std::string TKitShellTree::FileFilter() const {
    std::string text;
    // Masks are joined by commas with no blanks, quoting only where needed.
    for (std::size_t i = 0; i < FFileFilter.size(); ++i) text += (i ? std::string(1, kDelimiter) : "") + QuotedIfNeeded(FFileFilter[i]);
    return text;
}

void TKitShellTree::SetFileFilter(const std::string& Value) {
    // Text equal to the current filter's rebuilt form leaves the list unchanged; any other text
    // replaces it.
    if (Value != FileFilter()) FFileFilter = SplitDelimited(Value);
}

void TKitShellTree::FilterItem(TKitCustomShellItem* Item, bool& Accept) {
    // When not Filtered, Accept keeps the caller's value.
    if (!FFiltered || !Item) return;
    if (FFileFilter.empty()) {
        // Without masks the handler decides; with no handler Accept stays as it was.
        if (OnFilterItem) OnFilterItem(this, Item, Accept);
        return;
    }
    const std::string name = Item->DisplayName();
    // With masks, Accept is overwritten: true when any mask matches, false otherwise, whatever the
    // caller had set.
    Accept = std::any_of(FFileFilter.begin(), FFileFilter.end(), [&](const std::string& mask) { return MatchesMask(name, mask); });
}
