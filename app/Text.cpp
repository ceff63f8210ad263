/*
 * Trims texts by a per-byte test and ends library messages as sentences. Both trims share one
 * template that walks inward from each end, so an all-blank text gives an empty string.
 */
#include "app/Text.h"

namespace {

template <class Cut>
std::string TrimWhere(const std::string& text, Cut cut) {
    std::size_t first = 0, last = text.size();
    while (first < last && cut(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && cut(static_cast<unsigned char>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

}  // namespace

std::string TrimText(const std::string& text) {
    return TrimWhere(text, [](unsigned char c) { return c <= ' '; });
}

std::string TrimTypedName(const std::string& text) {
    return TrimWhere(text, [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

std::string AsSentence(const std::string& text) {
    std::string sentence = TrimText(text);
    // An empty text stays empty instead of becoming ".". Otherwise "Done" becomes "Done." and
    // "Why?" stays as it is.
    if (!sentence.empty() && sentence.find_last_of(".!?") != sentence.size() - 1) sentence += '.';
    return sentence;
}
