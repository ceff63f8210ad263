#pragma once
// Small text helpers shared by every part of the program. Texts are UTF-8 strings.
#include <string>

// The text without the blanks and control characters (bytes below 33) at both ends; multi-byte
// UTF-8 characters are never cut, their bytes all lie above.
std::string TrimText(const std::string& text);
