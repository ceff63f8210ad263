/*
 * Answers the detail columns of shell folders. ColumnsOf resolves a folder's absolute list and,
 * when it is a folder, builds a FolderColumns that clones that list and picks the file or computer
 * column table; both public entry points hand out such a new object. Each item request joins the
 * item's relative list to the clone, resolves the node, and ColumnText turns it into text from
 * file data, statvfs or the shell's names. Column numbers index the chosen table, while the typed
 * route keys a column by its Column value plus one.
 */
#include "platform/shell/ShellDetails.h"

#include <sys/statvfs.h>

#include <QDateTime>
#include <QLocale>
#include <cstring>
#include <optional>
#include <vector>

namespace plat {

namespace {

// Frees the held list when the scope ends, early returns included. Copying is deleted so each list
// is freed once.
struct OwnedList {
    PIDL pidl;
    explicit OwnedList(PIDL p) : pidl(p) {}
    ~OwnedList() { ILFree(pidl); }
    OwnedList(const OwnedList&) = delete;
    OwnedList& operator=(const OwnedList&) = delete;
};

enum class Column { Name, Size, Type, Modified, Attributes, TotalSize, FreeSpace };

struct ColumnRow {
    Column column;
    const char* header;
    int fmt;
    int width;
    unsigned state;
};

// A row's index in its table is the column number callers pass. Its Column tells ColumnText what
// to show.
const ColumnRow kFileColumns[] = {
    {Column::Name, "Nazwa", LVCFMT_LEFT, 30, SHCOLSTATE_TYPE_STR | SHCOLSTATE_ONBYDEFAULT},
    {Column::Size, "Rozmiar", LVCFMT_RIGHT, 12, SHCOLSTATE_TYPE_INT | SHCOLSTATE_ONBYDEFAULT},
    {Column::Type, "Typ", LVCFMT_LEFT, 20, SHCOLSTATE_TYPE_STR | SHCOLSTATE_ONBYDEFAULT},
    {Column::Modified, "Data modyfikacji", LVCFMT_LEFT, 18, SHCOLSTATE_TYPE_DATE | SHCOLSTATE_ONBYDEFAULT},
    {Column::Attributes, "Atrybuty", LVCFMT_LEFT, 8, SHCOLSTATE_TYPE_STR},
};
const ColumnRow kComputerColumns[] = {
    {Column::Name, "Nazwa", LVCFMT_LEFT, 30, SHCOLSTATE_TYPE_STR | SHCOLSTATE_ONBYDEFAULT},
    {Column::Type, "Typ", LVCFMT_LEFT, 20, SHCOLSTATE_TYPE_STR | SHCOLSTATE_ONBYDEFAULT},
    {Column::TotalSize, "Rozmiar całkowity", LVCFMT_RIGHT, 14, SHCOLSTATE_TYPE_INT | SHCOLSTATE_ONBYDEFAULT},
    {Column::FreeSpace, "Wolne miejsce", LVCFMT_RIGHT, 14, SHCOLSTATE_TYPE_INT | SHCOLSTATE_ONBYDEFAULT},
};

// Copies the text with its NUL into CoTaskMemAlloc memory for the caller to free. Gives null when
// allocation fails.
char* CopyToShellString(const std::string& text) {
    auto* copy = static_cast<char*>(CoTaskMemAlloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Sizes as the shell's size column shows them: whole kilobytes, rounded up.
std::string KBText(std::uint64_t bytes) {
    // 1 byte and 1024 bytes both show as 1 KB, 1025 bytes as 2 KB, and 0 as 0 KB. QLocale groups
    // the digits.
    const std::uint64_t kb = (bytes + 1023) / 1024;
    return QLocale().toString(static_cast<qulonglong>(kb)).toStdString() + " KB";
}

std::string ModifiedText(const FILETIME& time) {
    // FILETIME counts 100-nanosecond ticks from 1601. Subtracting the Unix epoch in those ticks
    // and dividing by 10,000 gives milliseconds since 1970.
    constexpr std::int64_t kUnixEpochIn1601 = 116444736000000000LL;
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    const auto msecs = (static_cast<std::int64_t>(ticks) - kUnixEpochIn1601) / 10000;
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(msecs), QLocale::ShortFormat).toStdString();
}

std::string AttributeLetters(std::uint32_t attributes) {
    std::string letters;
    if (attributes & FILE_ATTRIBUTE_READONLY) letters += 'R';
    if (attributes & FILE_ATTRIBUTE_HIDDEN) letters += 'H';
    if (attributes & FILE_ATTRIBUTE_SYSTEM) letters += 'S';
    if (attributes & FILE_ATTRIBUTE_ARCHIVE) letters += 'A';
    return letters;
}

// Directories give nothing, so a folder's size cell is blank and GetDetailsEx answers E_FAIL for
// it.
std::optional<std::uint64_t> FileBytes(const ShellNode& node) {
    WIN32_FIND_DATA data;
    if (node.path.empty() || !FindFirstFileData(node.path, &data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

std::optional<std::uint64_t> VolumeBytes(const ShellNode& node, bool freeOnly) {
    struct statvfs info {};
    if (node.kind != ShellNodeKind::Volume || ::statvfs(node.path.c_str(), &info) != 0) return std::nullopt;
    // f_bavail counts the blocks free to unprivileged callers and f_blocks counts all blocks, both
    // in units of f_frsize.
    return static_cast<std::uint64_t>(freeOnly ? info.f_bavail : info.f_blocks) * info.f_frsize;
}

std::string ColumnText(const ShellNode& node, Column column) {
    WIN32_FIND_DATA data;
    // The find data is read once here for every column, even for columns that do not use it.
    const bool found = !node.path.empty() && FindFirstFileData(node.path, &data);
    switch (column) {
        case Column::Name: return ShellNodeName(node, SHGDN_NORMAL);
        case Column::Type: return ShellTypeName(node);
        case Column::Size: {
            const auto bytes = FileBytes(node);
            return bytes ? KBText(*bytes) : std::string();
        }
        case Column::Modified: return found && node.kind == ShellNodeKind::Entry ? ModifiedText(data.ftLastWriteTime) : std::string();
        case Column::Attributes: return found && node.kind == ShellNodeKind::Entry ? AttributeLetters(data.dwFileAttributes) : std::string();
        case Column::TotalSize:
        case Column::FreeSpace: {
            const auto bytes = VolumeBytes(node, column == Column::FreeSpace);
            return bytes ? KBText(*bytes) : std::string();
        }
    }
    return {};
}

// The columns of one folder, answered for its items.
class FolderColumns : public IShellFolder2 {
  public:
    FolderColumns(PCIDL folder, bool computer) : FFolder(ILClone(folder)), FComputer(computer) {}
    ~FolderColumns() override { ILFree(FFolder); }
    FolderColumns(const FolderColumns&) = delete;
    FolderColumns& operator=(const FolderColumns&) = delete;

    // A null pidl keeps the header text; otherwise the item's text replaces it. The struct is
    // reset before filling so nothing from an earlier call is left in it.
    HRESULT GetDetailsOf(PCIDL pidl, unsigned column, SHELLDETAILS* details) override {
        const ColumnRow* row = RowOf(column);
        if (!row || !details) return E_INVALIDARG;
        std::string text = row->header;
        if (pidl) {
            const std::optional<ShellNode> node = NodeOf(pidl);
            if (!node) return E_INVALIDARG;
            text = ColumnText(*node, row->column);
        }
        *details = SHELLDETAILS{};
        details->fmt = row->fmt;
        details->cxChar = row->width;
        details->str.uType = STRRET_WSTR;
        details->str.pOleStr = CopyToShellString(text);
        return details->str.pOleStr ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT GetDefaultColumnState(unsigned column, unsigned* flags) override {
        const ColumnRow* row = RowOf(column);
        if (!row || !flags) return E_INVALIDARG;
        *flags = row->state;
        return S_OK;
    }

    HRESULT MapColumnToSCID(unsigned column, SHCOLUMNID* scid) override {
        const ColumnRow* row = RowOf(column);
        if (!row || !scid) return E_INVALIDARG;
        // The Column value plus one, so pid 0 never names a column: Name gives 1, Size gives 2.
        scid->pid = static_cast<std::uint32_t>(row->column) + 1;
        return S_OK;
    }

    HRESULT GetDetailsEx(PCIDL pidl, const SHCOLUMNID& scid, VARIANT* value) override {
        if (!value || scid.pid == 0) return E_INVALIDARG;
        // Any pid past the enumeration still casts here but then fails HasColumn. So does a column
        // of the other table: asking a computer's object for Size (pid 2) gives E_INVALIDARG.
        const auto column = static_cast<Column>(scid.pid - 1);
        const std::optional<ShellNode> node = NodeOf(pidl);
        if (!node || !HasColumn(column)) return E_INVALIDARG;
        *value = VARIANT{};
        // Only Size is typed. Every other column comes back as text, the volume sizes included.
        if (column == Column::Size) {
            const auto bytes = FileBytes(*node);
            if (!bytes) return E_FAIL;
            value->vt = VT_UI8;
            value->ullVal = *bytes;
            return S_OK;
        }
        value->vt = VT_BSTR;
        value->bstrVal = ColumnText(*node, column);
        return S_OK;
    }

  private:
    template <std::size_t N>
    static const ColumnRow* RowIn(const ColumnRow (&rows)[N], unsigned column) {
        return column < N ? &rows[column] : nullptr;
    }
    const ColumnRow* RowOf(unsigned column) const {
        return FComputer ? RowIn(kComputerColumns, column) : RowIn(kFileColumns, column);
    }
    bool HasColumn(Column column) const {
        // Walks column numbers from 0 until RowOf returns null past the table's end.
        for (unsigned i = 0; const ColumnRow* row = RowOf(i); ++i)
            if (row->column == column) return true;
        return false;
    }
    std::optional<ShellNode> NodeOf(PCIDL relative) const {
        if (!relative) return std::nullopt;
        // Joins this object's clone with the relative item. The combined list is freed on return
        // whatever ResolveShellNode gives.
        const OwnedList absolute(ILCombine(FFolder, relative));
        return ResolveShellNode(absolute.pidl);
    }

    // This object owns the clone and frees it in the destructor.
    PIDL FFolder;
    bool FComputer;
};

// Null when the folder's list does not resolve or the node is not a folder. The computer node gets
// the computer table.
std::shared_ptr<FolderColumns> ColumnsOf(const IShellFolder& folder) {
    const std::optional<ShellNode> node = ResolveShellNode(folder.AbsoluteID());
    if (!node || !ShellNodeIsFolder(*node)) return nullptr;
    return std::make_shared<FolderColumns>(folder.AbsoluteID(), node->kind == ShellNodeKind::Computer);
}

}  // namespace

// Each call builds a new columns object, and these carry no state between calls beyond the folder.
std::shared_ptr<IShellFolder2> QueryShellFolder2(const IShellFolder& folder) { return ColumnsOf(folder); }

HRESULT CreateViewObjectDetails(const IShellFolder& folder, std::shared_ptr<IShellDetails>* details) {
    if (!details) return E_INVALIDARG;
    *details = ColumnsOf(folder);
    return *details ? S_OK : E_FAIL;
}

}  // namespace plat
