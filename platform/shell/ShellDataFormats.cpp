/*
 * Maps clipboard format numbers to MIME types and back, and turns the three ways shell items
 * travel into bytes and back: the identifier-list array, the file-drop list and text/uri-list.
 * Registered names live in one list for the whole process, and a name's index there gives its
 * format number, so number-to-type lookups depend on what RegisterClipboardFormat has seen earlier
 * in the run. The two byte readers take bytes from other programs. They return nothing at the
 * first count, offset or terminator that does not fit, never a partial result.
 */
#include "platform/shell/ShellDataFormats.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <utility>

namespace plat {

namespace {

// Registered formats are numbered from here: the name at index i of RegisteredNames gets
// kFirstRegistered + i.
constexpr CLIPFORMAT kFirstRegistered = 0xC000;
// The header bytes before the first path of a file-drop list. The word at offset 16 is the
// wide-character flag, which BuildFileDrop leaves zero and ReadFileDrop requires to be zero.
constexpr std::size_t kFileDropHeader = 20;
constexpr const char* kShellIdListMime = "application/x-kit-shell-idlist";
// The most bytes the joined lists of one array may take: thousands of items deep in the tree take
// a few megabytes.
constexpr std::size_t kMaxDecodedIdLists = std::size_t{64} << 20;

// A function-local static, so the list exists before its first use. Names are stored lowered and
// never removed, so a number keeps its meaning for the whole run once it is handed out.
std::vector<std::string>& RegisteredNames() {
    static std::vector<std::string> names;
    return names;
}

// The same case folding serves both registering a name and matching "Shell IDList Array".
std::string Lowered(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }

// Little-endian: the bytes 01 00 00 00 read as 1. The caller must make sure four bytes are
// readable.
std::uint32_t ReadU32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// Writes the least significant byte first, the layout ReadU32 reads back.
void AppendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

// Letter case is ignored because the name is stored lowered. If "Preferred DropEffect" is
// registered first it gets 0xC000, and "PREFERRED DROPEFFECT" later finds index 0 and gets 0xC000
// again.
CLIPFORMAT RegisterClipboardFormat(const std::string& name) {
    if (name.empty()) return 0;
    std::vector<std::string>& names = RegisteredNames();
    const std::string key = Lowered(name);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == key) return kFirstRegistered + static_cast<CLIPFORMAT>(i);
    names.push_back(key);
    return kFirstRegistered + static_cast<CLIPFORMAT>(names.size() - 1);
}

// Example: 0xC000 holding "preferred dropeffect" becomes application/x-kit-preferred-dropeffect.
// Numbers below 0xC000 other than CF_TEXT and CF_HDROP, and numbers past the last name, give an
// empty string.
std::string ClipboardFormatMimeType(CLIPFORMAT format) {
    if (format == CF_TEXT) return "text/plain";
    if (format == CF_HDROP) return "text/uri-list";
    const std::vector<std::string>& names = RegisteredNames();
    // The first test comes first so that the unsigned subtraction cannot wrap.
    if (format < kFirstRegistered || format - kFirstRegistered >= names.size()) return {};
    std::string name = names[format - kFirstRegistered];
    if (name == Lowered(CFSTR_SHELLIDLIST)) return kShellIdListMime;
    for (char& c : name)
        if (c == ' ') c = '-';
    return "application/x-kit-" + name;
}

// Builds each registered number's MIME type and compares it exactly. A type in different case, or
// one for a name not registered in this run, gives 0.
CLIPFORMAT ClipboardFormatOfMimeType(const std::string& mimeType) {
    if (mimeType == "text/plain") return CF_TEXT;
    if (mimeType == "text/uri-list") return CF_HDROP;
    const std::size_t count = RegisteredNames().size();
    for (std::size_t i = 0; i < count; ++i) {
        const CLIPFORMAT format = kFirstRegistered + static_cast<CLIPFORMAT>(i);
        if (ClipboardFormatMimeType(format) == mimeType) return format;
    }
    return 0;
}

// An unknown format gives an empty type, and so false, without asking the clipboard's data.
bool IsClipboardFormatAvailable(CLIPFORMAT format) {
    const std::string mimeType = ClipboardFormatMimeType(format);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return !mimeType.empty() && data && data->hasFormat(QString::fromStdString(mimeType));
}

// Example with a parent and one item: the count word is 1 and the offsets take 4 + 4·2 = 12 bytes.
// So the parent sits at 12 and the item at 12 plus the parent's size. An empty input gives no
// bytes at all.
std::vector<std::uint8_t> BuildIdListArray(const std::vector<PCIDL>& lists) {
    std::vector<std::uint8_t> bytes;
    if (lists.empty()) return bytes;
    AppendU32(bytes, static_cast<std::uint32_t>(lists.size() - 1));
    std::uint32_t offset = static_cast<std::uint32_t>(4 + 4 * lists.size());
    for (PCIDL list : lists) {
        AppendU32(bytes, offset);
        offset += ILGetSize(list);
    }
    for (PCIDL list : lists) {
        const auto* at = reinterpret_cast<const std::uint8_t*>(list);
        bytes.insert(bytes.end(), at, at + ILGetSize(list));
    }
    return bytes;
}

std::optional<std::vector<OwnedIdList>> ReadIdListArray(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 4) return std::nullopt;
    const std::uint32_t count = ReadU32(data);
    // count + 1 offsets of 4 bytes each must fit before the first list.
    if (count == 0 || count >= (size - 4) / 4) return std::nullopt;
    const std::size_t lists = std::size_t{count} + 1;
    // Every list has bytes of its own: a list ends before the next one (in the order of the
    // offsets) begins. Lists that share bytes would let a small array stand for any number of
    // copies of one long list.
    std::vector<std::pair<std::uint32_t, std::size_t>> order;  // offset, list number
    for (std::size_t i = 0; i < lists; ++i) {
        const std::uint32_t offset = ReadU32(data + 4 + 4 * i);
        // Example: two lists in 40 bytes need every offset to lie in [12, 40).
        if (offset < 4 + 4 * lists || offset >= size) return std::nullopt;
        order.emplace_back(offset, i);
    }
    // Once sorted, each list ends where the next one starts, and the last list runs to the end of
    // the buffer.
    std::sort(order.begin(), order.end());
    std::vector<OwnedIdList> read(lists);
    for (std::size_t k = 0; k < lists; ++k) {
        const std::size_t end = k + 1 < lists ? order[k + 1].first : size;
        // Two lists at the same offset give an empty span here, so duplicate offsets fail the
        // whole array.
        if (end == order[k].first) return std::nullopt;
        // The list is stored back at its own index, so read[0] stays the parent whatever the
        // offsets' order.
        read[order[k].second].reset(PidlFromBytes(data + order[k].first, end - order[k].first));
        if (!read[order[k].second]) return std::nullopt;
    }
    // Each item is joined with the parent, so a long parent and many short items could still
    // decode to far more than the bytes hold: the joined lists are bounded before any is made.
    const std::size_t parent = ILGetSize(read[0].get()) - 2;
    // Example: with a 1002-byte parent and 4-byte items, each item adds 1000 + 4 = 1004 bytes to
    // the bound.
    std::size_t decoded = 0;
    for (std::size_t i = 1; i < lists; ++i) {
        decoded += parent + ILGetSize(read[i].get());
        if (decoded > kMaxDecodedIdLists) return std::nullopt;
    }
    // Only the joined item lists are returned, in array order, and the parent is not among them. A
    // single failed join drops the whole result.
    std::vector<OwnedIdList> absolute;
    for (std::size_t i = 1; i < lists; ++i) {
        OwnedIdList joined(ILCombine(read[0].get(), read[i].get()));
        if (!joined) return std::nullopt;
        absolute.push_back(std::move(joined));
    }
    return absolute;
}

// Example: {"/a"} gives the 20-byte header (20 in its first word, zeros after), then '/', 'a', NUL
// and the closing NUL, 24 bytes in all. An empty list still gives the header plus one NUL.
std::vector<std::uint8_t> BuildFileDrop(const std::vector<std::string>& paths) {
    std::vector<std::uint8_t> bytes;
    AppendU32(bytes, kFileDropHeader);
    bytes.resize(kFileDropHeader, 0);
    for (const std::string& path : paths) {
        bytes.insert(bytes.end(), path.begin(), path.end());
        bytes.push_back(0);
    }
    bytes.push_back(0);
    return bytes;
}

std::optional<std::vector<std::string>> ReadFileDrop(const std::uint8_t* data, std::size_t size) {
    if (!data || size < kFileDropHeader + 1) return std::nullopt;
    const std::uint32_t offset = ReadU32(data);
    if (offset < kFileDropHeader || offset >= size) return std::nullopt;
    if (ReadU32(data + 16) != 0) return std::nullopt;  // wide-character lists are never made here
    std::vector<std::string> paths;
    // Entries run from the header's offset. An empty entry (two NULs in a row) ends the list and
    // returns what was read so far.
    std::size_t at = offset;
    while (at < size) {
        const auto* begin = reinterpret_cast<const char*>(data + at);
        std::size_t length = 0;
        while (at + length < size && begin[length] != '\0') ++length;
        if (at + length == size) return std::nullopt;  // an entry without its NUL
        if (length == 0) return paths;
        paths.emplace_back(begin, length);
        at += length + 1;
    }
    return std::nullopt;  // no closing NUL
}

// Each path becomes a fully encoded file URL, so blanks and non-ASCII letters are percent-escaped.
std::string PathsToUriList(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths)
        text += QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString() +
                "\r\n";
    return text;
}

// Splitting on LF and trimming also copes with CR LF endings. Lines that fail strict parsing, are
// not file URLs, give a relative path or hold a NUL are skipped one by one, and the rest are kept.
std::vector<std::string> UriListToPaths(const std::string& text) {
    std::vector<std::string> paths;
    for (const QString& line : QString::fromStdString(text).split('\n')) {
        const QString link = line.trimmed();
        if (link.isEmpty() || link.startsWith('#')) continue;
        const QUrl url(link, QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (!path.startsWith('/') || path.contains(QChar(0))) continue;
        paths.push_back(path.toStdString());
    }
    return paths;
}

}  // namespace plat
