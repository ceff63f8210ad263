#pragma once
// String and path helpers of the component library. Paths use this platform's delimiter "/",
// which the helpers named after the backslash add and remove.
#include <string>
#include <vector>

constexpr char PathDelimiter = '/';

// True for an empty text or one made only of spaces (tabs and other control characters count
// as content).
bool IsBlank(const std::string& text);
// Without leading and trailing characters below 33.
std::string TrimText(const std::string& text);
std::string IncludeTrailingBackslash(const std::string& text);
std::string ExcludeTrailingBackslash(const std::string& text);
// The parts between separators; empty parts between two separators are kept, a part after the
// last separator only when not empty. An empty text leaves list untouched.
void SplitText(const std::string& text, char separator, std::vector<std::string>& list);
// The platform is of the NT family (it is, as far as the components are concerned).
bool IsWinNT();
