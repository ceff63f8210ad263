#pragma once
// Case mapping and case-insensitive comparison of the component library, used where root-folder
// names and parsing names are compared without regard to letter case. Texts are UTF-8; the
// mapping works on their UTF-16 code units with the simple one-to-one mappings and the
// language-dependent one of the dotless i (which stays as it is); the mappings to two or three
// characters are not applied, so "ß" never equals "SS".
#include <string>

std::string UnicodeUpperCase(const std::string& text);
// The simple one-to-one lower-case forms (the capital I with a dot becomes a plain i).
std::string UnicodeLowerCase(const std::string& text);
// -1, 0 or 1 by UTF-16 code units; a prefix comes first.
int UnicodeCompareOrdinal(const std::string& a, const std::string& b);
bool UnicodeSameText(const std::string& a, const std::string& b);
bool SameTextIgnoreCase(const std::string& a, const std::string& b);
