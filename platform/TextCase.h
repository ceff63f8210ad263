#pragma once
// Letter case of the program's 8-bit text (UTF-8, the system code page here) by the system's
// lower-case mapping, Polish letters included, as Windows' CharLowerBuff maps them.
#include <string>

namespace plat {

std::string LowerCase(const std::string& text);

}  // namespace plat
