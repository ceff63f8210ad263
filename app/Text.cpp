#include "app/Text.h"

std::string TrimText(const std::string& text) {
    const auto kept = [](char c) { return static_cast<unsigned char>(c) > ' '; };
    std::size_t first = 0, last = text.size();
    while (first < last && !kept(text[first])) ++first;
    while (last > first && !kept(text[last - 1])) --last;
    return text.substr(first, last - first);
}
