#pragma once
// Small text helpers shared by every part of the program. Texts are UTF-8 strings.
#include <string>

// The text without the blanks and control characters (bytes below 33) at both ends; multi-byte
// UTF-8 characters are never cut, their bytes all lie above.
std::string TrimText(const std::string& text);

// The same, also cutting the delete character (0x7F): names the user types into the save and login
// windows lose every control character at their ends, as those windows always did.
std::string TrimTypedName(const std::string& text);

// A message of a library (the network's, the system's) ended as a sentence, to be put inside one
// of the program's messages: the blanks at its ends dropped and a full stop added unless it ends
// with one, "!" or "?", so that the program's next sentence does not run on.
std::string AsSentence(const std::string& text);
