#pragma once
// Small text helpers shared by every part of the program. Texts are UTF-8 strings.
#include <string>

// The text without the blanks and control characters (bytes below 33) at both ends; multi-byte
// UTF-8 characters are never cut, their bytes all lie above.
std::string TrimText(const std::string& text);

// The same, also cutting the delete character (0x7F): names the user types into the save and login
// windows lose every control character at their ends, as those windows always did.
std::string TrimTypedName(const std::string& text);
