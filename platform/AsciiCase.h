#pragma once
// Comparing names (ini sections and keys, charset names, file names) without regard to ASCII letter
// case.
// Header-only, because the text-conversion library compiles it too.
#include <cctype>
#include <string_view>

namespace plat {

inline int FoldedCase(char c) { return std::tolower(static_cast<unsigned char>(c)); }

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldedCase(a[i]) != FoldedCase(b[i])) return false;
    return true;
}

// Below zero, zero or above zero as a sorts before, with or after b, letters folded to lower case.
inline int CompareIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i)
        if (FoldedCase(a[i]) != FoldedCase(b[i])) return FoldedCase(a[i]) < FoldedCase(b[i]) ? -1 : 1;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace plat
