#pragma once
// Comparing names (ini sections and keys, charset names) without regard to ASCII letter case.
// Header-only, because the text-conversion library compiles it too.
#include <cctype>
#include <string_view>

namespace plat {

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace plat
