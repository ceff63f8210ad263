#pragma once
// UTF-16 views of UTF-8 texts and the simple (one-to-one) Unicode case mappings, for the
// component library's case-insensitive comparison of names.
#include <string>
#include <string_view>

namespace plat {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// The simple upper-case form of one UTF-16 code unit (a surrogate stays as it is).
char16_t SimpleUpperCase(char16_t unit);
// The simple lower-case form of one UTF-16 code unit (a surrogate stays as it is).
char16_t SimpleLowerCase(char16_t unit);

}  // namespace plat
