#pragma once
// The clipboard's plain text.
#include <string>

namespace plat {

// Replaces the clipboard's contents with text; false when there is no clipboard to write to.
bool SetClipboardText(const std::string& text);
// The clipboard's plain text; empty when it holds none.
std::string ClipboardText();

}  // namespace plat
