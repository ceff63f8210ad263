#include "platform/shell/ShellDataFormats.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <QUrl>

namespace plat {

namespace {

constexpr CLIPFORMAT kFirstRegistered = 0xC000;
constexpr std::size_t kFileDropHeader = 20;
constexpr const char* kShellIdListMime = "application/x-kit-shell-idlist";

std::vector<std::string>& RegisteredNames() {
    static std::vector<std::string> names;
    return names;
}

std::string Lowered(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }

std::uint32_t ReadU32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

void AppendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

CLIPFORMAT RegisterClipboardFormat(const std::string& name) {
    if (name.empty()) return 0;
    std::vector<std::string>& names = RegisteredNames();
    const std::string key = Lowered(name);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == key) return kFirstRegistered + static_cast<CLIPFORMAT>(i);
    names.push_back(key);
    return kFirstRegistered + static_cast<CLIPFORMAT>(names.size() - 1);
}

std::string ClipboardFormatMimeType(CLIPFORMAT format) {
    if (format == CF_TEXT) return "text/plain";
    if (format == CF_HDROP) return "text/uri-list";
    const std::vector<std::string>& names = RegisteredNames();
    if (format < kFirstRegistered || format - kFirstRegistered >= names.size()) return {};
    std::string name = names[format - kFirstRegistered];
    if (name == Lowered(CFSTR_SHELLIDLIST)) return kShellIdListMime;
    for (char& c : name)
        if (c == ' ') c = '-';
    return "application/x-kit-" + name;
}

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

bool IsClipboardFormatAvailable(CLIPFORMAT format) {
    const std::string mimeType = ClipboardFormatMimeType(format);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return !mimeType.empty() && data && data->hasFormat(QString::fromStdString(mimeType));
}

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
    std::vector<OwnedIdList> read;
    for (std::size_t i = 0; i < lists; ++i) {
        const std::uint32_t offset = ReadU32(data + 4 + 4 * i);
        if (offset < 4 + 4 * lists || offset >= size) return std::nullopt;
        OwnedIdList list(PidlFromBytes(data + offset, size - offset));
        if (!list) return std::nullopt;
        read.push_back(std::move(list));
    }
    std::vector<OwnedIdList> absolute;
    for (std::size_t i = 1; i < lists; ++i) {
        OwnedIdList joined(ILCombine(read[0].get(), read[i].get()));
        if (!joined) return std::nullopt;
        absolute.push_back(std::move(joined));
    }
    return absolute;
}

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

std::string PathsToUriList(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths)
        text += QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString() +
                "\r\n";
    return text;
}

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
