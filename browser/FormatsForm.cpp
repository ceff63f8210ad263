#include "browser/FormatsForm.h"

namespace {

template <size_t N>
std::optional<int> IndexOf(const std::array<ProductCode, N>& codes, int code) {
    for (size_t i = 0; i < N; ++i)
        if (codes[i] == code) return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace

int GiftCodeAt(int index) {
    if (index < 0 || index >= static_cast<int>(kGiftCodes.size())) return index;
    return kGiftCodes[static_cast<size_t>(index)];
}

std::optional<int> GiftIndexOf(int code) { return IndexOf(kGiftCodes, code); }

std::optional<int> PrintIndexOf(int code) { return IndexOf(kPrintCodes, code); }

bool HasExampleCode(int code) { return (code >= 14 && code <= 27) || code == 32 || code == 33; }
