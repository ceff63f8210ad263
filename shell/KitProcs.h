#pragma once
// String and path helpers of the component library. Paths use this platform's delimiter "/",
// which the helpers named after the backslash add and remove.
#include <bitset>
#include <string>
#include <vector>

#include "app/Text.h"  // TrimText, which the component library offers with its own helpers
#include "platform/Rect.h"

namespace plat {
class TControl;
}

constexpr char PathDelimiter = '/';
// The separator of the text forms of compound values.
constexpr char ListSeparator = ',';

// True for an empty text or one made only of spaces (tabs and other control characters count
// as content).
bool IsBlank(const std::string& text);
// A blank text gets the delimiter appended too.
std::string IncludeTrailingBackslash(const std::string& text);
std::string ExcludeTrailingBackslash(const std::string& text);
// The parts between separators; empty parts between two separators are kept, a part after the
// last separator only when not empty. An empty text leaves list untouched.
void SplitText(const std::string& text, char separator, std::vector<std::string>& list);
// Folders that settings and logs are kept in: ppWindows the user's config folder (where a
// Windows program kept its ini files in the Windows folder), ppSystem the system-wide "/etc",
// ppProgram the program's folder; ppFixed means the name is used as given.
enum TKitPathPrefix { ppWindows = 0, ppSystem = 1, ppProgram = 2, ppFixed = 3 };
// The prefix's folder with or without its trailing delimiter; empty for ppFixed.
std::string PathOfPrefix(TKitPathPrefix prefix, bool withBackslash);
// The running program's file name with its folder.
std::string ProgramFileName();
// The file-name part of a path, and the path with its extension (the part after the last "."
// of the file-name part) replaced; an empty extension removes it.
std::string ExtractFileName(const std::string& path);
std::string ChangeFileExt(const std::string& path, const std::string& extension);
// count copies of character; empty for count 0 or less.
std::string RepeatChar(int count, char character);
std::string JoinTexts(const std::vector<std::string>& texts, char separator);
std::string JoinIntegers(const std::vector<int>& values, char separator);
// Position (from 1) of the first occurrence of sub in text at or after position start (from 1);
// 0 when there is none, also for an empty sub or a start outside the text.
int PosFrom(const std::string& sub, const std::string& text, int start);
// False for code units of 256 and above.
bool CharInByteSet(char16_t character, const std::bitset<256>& set);
// The smallest value; the largest int for no values at all.
int MinIntValue(const std::vector<int>& values);
// The platform is of the NT family (it is, as far as the components are concerned).
bool IsWinNT();

// The folder of the running program's file, with its trailing delimiter.
std::string ProgramFolder();

// The text's characters, or null for an empty text (for calls that take "no text" as null).
const char* PWideCharOrNil(const std::string& text);
// The same for 8-bit texts (all texts here are UTF-8, so it is the same call).
inline const char* PAnsiCharOrNil(const std::string& text) { return PWideCharOrNil(text); }
// The trimmed text of a NUL-terminated string; empty for null.
std::string TrimmedFromPWideChar(const char* text);
bool DirectoryExistsFollowingLinks(const std::string& path);
// Marks a rectangle of the window (in its own coordinates; all of it for null) for repainting;
// false without a window.
bool InvalidateRectangle(plat::TControl* window, const plat::TRect* rect, bool erase);
