#pragma once
// The crop-target chooser's lists: the six print formats offered and the photo gifts, each list
// position with its product code.
#include <array>
#include <optional>

#include "app/PhotoInfo.h"

struct TChooserItem {
    const char* Text;
    ProductCode Code;
};

// The radio buttons in their order: 10x15 to 30x45, codes 1 to 6.
inline constexpr std::array<TChooserItem, 6> kPrintFormats{{
    {"10x15", 1}, {"13x18", 2}, {"15x21", 3}, {"20x30", 4}, {"30x40", 5}, {"30x45", 6},
}};

// The gift list in its order; the codes 12, 13 and 34 are offered nowhere.
inline constexpr std::array<TChooserItem, 27> kGiftFormats{{
    {"KUBEK (140x80mm)", 7},
    {"KUBEK ZWIERZAK (140x80mm)", 8},
    {"KUBEK SERCA - ZEWNĘTRZNY (60x80mm)", 9},
    {"KUBEK SERCA - WKŁADKA (60x80mm)", 10},
    {"FILIŻANKA (120x55mm)", 11},
    {"ŚLINIAK (170x160mm)", 14},
    {"KOSZULKA S (297x210mm)", 15},
    {"KOSZULKA S (210x297mm)", 16},
    {"KOSZULKA M (297x210mm)", 17},
    {"KOSZULKA M (210x297mm)", 18},
    {"KOSZULKA L (297x210mm)", 19},
    {"KOSZULKA L (210x297mm)", 20},
    {"KOSZULKA XL (297x210mm)", 21},
    {"KOSZULKA XL (210x297mm)", 22},
    {"KRAWAT (80x80mm)", 23},
    {"POSZEWKA (297x210mm)", 24},
    {"POSZEWKA (210x297mm)", 25},
    {"FARTUSZEK (297x210mm)", 26},
    {"FARTUSZEK (210x297mm)", 27},
    {"PUZZLE (295x200mm)", 28},
    {"PUZZLE (200x295mm)", 29},
    {"PODKŁADKA POD MYSZ (235x200mm)", 30},
    {"PODKŁADKA POD MYSZ (200x235mm)", 31},
    {"MIŚ (60x50mm)", 32},
    {"ZAJĄCZEK (60x50mm)", 33},
    {"RAMKA MAGNETYCZNA (70x44mm)", 35},
    {"RAMKA MAGNETYCZNA (44x70mm)", 36},
}};

// The gift code at a list position; a position outside the list (no item) is returned as it is.
int GiftCodeAt(int index);
// The list position of a gift code; nothing for a code the list does not offer.
std::optional<int> GiftIndexOf(int code);
// The radio button position of a print code 1 to 6; nothing for any other code.
std::optional<int> PrintIndexOf(int code);
// The gifts that have a mock-up picture for "Przykład": 14 to 27, 32 and 33.
bool HasExampleCode(int code);
