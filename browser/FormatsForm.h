#pragma once
// The crop-target chooser's lists: the six print formats offered and the photo gifts, each list
// position with its product code.
#include <array>
#include <optional>

#include "app/PhotoInfo.h"

// The product codes of the radio buttons, in their order (10x15 to 30x45).
inline constexpr std::array<ProductCode, 6> kPrintCodes{1, 2, 3, 4, 5, 6};

// The product codes of the gift list's items, in their order (the items' texts are in the form's
// description); the codes 12, 13 and 34 are offered nowhere.
inline constexpr std::array<ProductCode, 27> kGiftCodes{
    7, 8, 9, 10, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 36};

// The gift code at a list position; a position outside the list (no item) is returned as it is.
int GiftCodeAt(int index);
// The list position of a gift code; nothing for a code the list does not offer.
std::optional<int> GiftIndexOf(int code);
// The radio button position of a print code 1 to 6; nothing for any other code.
std::optional<int> PrintIndexOf(int code);
// The gifts that have a mock-up picture for "Przykład": 14 to 27, 32 and 33.
bool HasExampleCode(int code);
