#include "browser/FormatsForm.h"

namespace {

template <size_t N>
std::optional<int> IndexOf(const std::array<TChooserItem, N>& items, int code) {
    for (size_t i = 0; i < N; ++i)
        if (items[i].Code == code) return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace

int GiftCodeAt(int index) {
    if (index < 0 || index >= static_cast<int>(kGiftFormats.size())) return index;
    return kGiftFormats[static_cast<size_t>(index)].Code;
}

std::optional<int> GiftIndexOf(int code) { return IndexOf(kGiftFormats, code); }

std::optional<int> PrintIndexOf(int code) { return IndexOf(kPrintFormats, code); }

bool HasExampleCode(int code) { return (code >= 14 && code <= 27) || code == 32 || code == 33; }
