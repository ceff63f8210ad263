#pragma once
// The formats in which shell items travel between views and programs, on the clipboard and in
// drag-and-drop: registered format numbers and the MIME types they travel as, the "Shell IDList
// Array" bytes (a parent folder's absolute list and its items' relative lists), the file-drop
// bytes, and text/uri-list.
//
// Format numbers: CF_TEXT (1) travels as text/plain, CF_HDROP (15) as text/uri-list, a registered
// name gets a number from 0xC000 up and the MIME type application/x-kit-<name in lower case, blanks
// as "-">, except "Shell IDList Array", which is application/x-kit-shell-idlist.
//
// Bytes that come from another program are read only through the readers here, which check every
// count and offset, and every identifier list through PidlFromBytes, before anything uses them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/Pidl.h"

namespace plat {

struct IdListFreer {
    void operator()(ITEMIDLIST* pidl) const { ILFree(pidl); }
};
using OwnedIdList = std::unique_ptr<ITEMIDLIST, IdListFreer>;

using CLIPFORMAT = unsigned;
constexpr CLIPFORMAT CF_TEXT = 1;
constexpr CLIPFORMAT CF_HDROP = 15;
constexpr const char* CFSTR_SHELLIDLIST = "Shell IDList Array";
constexpr const char* CFSTR_PREFERREDDROPEFFECT = "Preferred DropEffect";

// The number of a named format, the same for the same name (letter case ignored) in the whole run;
// 0 for an empty name.
CLIPFORMAT RegisterClipboardFormat(const std::string& name);
// The MIME type of a format number; empty for a number that stands for nothing.
std::string ClipboardFormatMimeType(CLIPFORMAT format);
// The format number of a MIME type; 0 when no format travels as it.
CLIPFORMAT ClipboardFormatOfMimeType(const std::string& mimeType);
// Whether the clipboard holds data in the format.
bool IsClipboardFormatAvailable(CLIPFORMAT format);

// "Shell IDList Array": a 32-bit count of items (lists.size() - 1), the offset of every list from
// the start, then the lists with their terminators. lists[0] is the parent folder.
std::vector<std::uint8_t> BuildIdListArray(const std::vector<PCIDL>& lists);
// The items' absolute lists (the parent joined with each item), or nothing when the bytes are not
// a well-formed array of at least one item.
std::optional<std::vector<OwnedIdList>> ReadIdListArray(const std::uint8_t* data, std::size_t size);

// The file-drop bytes: a 20-byte header (list offset 20, drop point 0,0, not client area, 8-bit
// text) and every path followed by a NUL, then one more NUL. Paths are UTF-8.
std::vector<std::uint8_t> BuildFileDrop(const std::vector<std::string>& paths);
// The paths of file-drop bytes (empty entries left out); nothing when the header is not one or
// the list runs past the end.
std::optional<std::vector<std::string>> ReadFileDrop(const std::uint8_t* data, std::size_t size);

// text/uri-list of absolute paths (file:// links, one per line, CR LF ended).
std::string PathsToUriList(const std::vector<std::string>& paths);
// The local paths of a text/uri-list; comment lines and links that are not local files are left out.
std::vector<std::string> UriListToPaths(const std::string& text);

}  // namespace plat
