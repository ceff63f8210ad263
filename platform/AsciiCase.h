#pragma once
// Comparing names (ini sections and keys, charset names, file names) without regard to ASCII letter
// case.
// Header-only, because the text-conversion library compiles it too.
#include <string_view>

namespace plat {

// ASCII letters only, whatever the locale: std::tolower would fold the bytes of a single-byte
// locale's letters too, and costs a call per byte.
inline int FoldedCase(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && FoldedCase(a[i]) != FoldedCase(b[i])) return false;
    return true;
}

// Below zero, zero or above zero as a sorts before, with or after b, letters folded to lower case.
// Equal bytes need no folding: names of one folder mostly share a long start.
inline int CompareIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] == b[i]) continue;
        const int x = FoldedCase(a[i]), y = FoldedCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace plat
