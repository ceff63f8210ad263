/*
 * Builds and runs the context menu of folder items on a small in-process menu model. GetUIObjectOf
 * checks that every item resolves, asks the folder for the attributes the commands depend on, and
 * hands both forms of the items to ShellItemsMenu. QueryContextMenu then fills a Menu handle, and
 * InvokeCommand carries out a verb through the clipboard, TransferEntries, SHFileOperation, a
 * message box or the desktop's URL handler. Handles live in a static list from CreatePopupMenu to
 * DestroyMenu. TrackPopupMenu shows a handle as a QMenu or, while a PopupMenuScript exists, lets
 * the script record and answer it.
 */
#include "platform/shell/ShellMenu.h"

#include <sys/stat.h>

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <cstring>

#include "platform/MessageBox.h"
#include "platform/shell/FileOperations.h"
#include "platform/shell/ShellDataFormats.h"

namespace plat {

namespace {

// Set by the PopupMenuScript constructor and cleared by any script's destructor, so only the
// latest script answers.
PopupMenuScript* gMenuScript = nullptr;

struct Verb {
    unsigned offset;
    const char* name;
    const char* text;
};
constexpr Verb kVerbs[] = {
    {kMenuOpen, "open", "Otwórz"},
    {kMenuCut, "cut", "Wytnij"},
    {kMenuCopy, "copy", "Kopiuj"},
    {kMenuPaste, "paste", "Wklej"},
    {kMenuDelete, "delete", "Usuń"},
    {kMenuRename, "rename", "Zmień nazwę"},
    {kMenuProperties, "properties", "Właściwości"},
    {kMenuCopyAsPath, "copyaspath", "Kopiuj jako ścieżkę"},
};

// A pointer value below 0x10000 is a command offset, anything else a verb name. A null pointer
// counts as offset 0 and so selects open. An unknown verb gives null, which InvokeCommand turns
// into E_INVALIDARG.
const Verb* VerbOf(const char* verb) {
    for (const Verb& known : kVerbs) {
        if (IS_INTRESOURCE(verb) ? reinterpret_cast<std::uintptr_t>(verb) == known.offset
                                 : verb && std::strcmp(verb, known.name) == 0)
            return &known;
    }
    return nullptr;
}

QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

std::string MimeOf(const char* formatName) {
    return ClipboardFormatMimeType(RegisterClipboardFormat(formatName));
}

// The local paths the clipboard holds: the item lists when they are there, else the uri-list.
std::vector<std::string> ClipboardPaths(const QMimeData& data) {
    std::vector<std::string> paths;
    const QByteArray idList = data.data(QString::fromStdString(MimeOf(CFSTR_SHELLIDLIST)));
    if (auto lists = ReadIdListArray(reinterpret_cast<const std::uint8_t*>(idList.constData()),
                                     static_cast<std::size_t>(idList.size()))) {
        for (const OwnedIdList& list : *lists) {
            std::string path;
            if (SHGetPathFromIDList(list.get(), &path)) paths.push_back(path);
        }
        return paths;
    }
    return UriListToPaths(data.data("text/uri-list").toStdString());
}

// The preferred effect counts only with at least four bytes, and only the move bit of its first
// byte is looked at: {2,0,0,0} means move, {1,0,0,0} copy. Without it the GNOME format decides,
// and anything else is a copy.
unsigned ClipboardEffect(const QMimeData& data) {
    const QByteArray effect = data.data(QString::fromStdString(MimeOf(CFSTR_PREFERREDDROPEFFECT)));
    if (effect.size() >= 4)
        return static_cast<unsigned char>(effect[0]) & DROPEFFECT_MOVE ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    return data.data("x-special/gnome-copied-files").startsWith("cut\n") ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

std::string SizeText(std::int64_t size) {
    const QLocale locale;
    return locale.formattedDataSize(size).toStdString() + " (" +
           locale.toString(static_cast<qlonglong>(size)).toStdString() + " B)";
}

class ShellItemsMenu : public IContextMenu2 {
  public:
    ShellItemsMenu(IShellFolder& folder, std::vector<OwnedIdList> relative, std::vector<OwnedIdList> absolute,
                   std::uint32_t attributes)
        : FFolder(ILClone(folder.AbsoluteID())),
          FRelative(std::move(relative)),
          FAbsolute(std::move(absolute)),
          FAttributes(attributes) {}

    // Commands go in one after another from indexMenu. With idCmdFirst 100, idCmdLast 120 and
    // CMF_CANRENAME, this keeps open, delete, rename and properties (ids 100, 117, 118, 119). Cut,
    // copy, paste and copy-as-path are dropped, because their ids would pass 120, and the answer
    // carries 20.
    HRESULT QueryContextMenu(HMENU menu, unsigned indexMenu, unsigned idCmdFirst, unsigned idCmdLast,
                             unsigned flags) override {
        if (!menu) return E_INVALIDARG;
        unsigned last = 0;
        unsigned position = indexMenu;
        auto add = [&](unsigned offset, bool enabled) {
            if (idCmdFirst + offset > idCmdLast) return;
            InsertMenu(menu, position++,
                       {idCmdFirst + offset, VerbOf(MAKEINTRESOURCEA(offset))->text, enabled});
            last = std::max(last, offset + 1);
        };
        auto separator = [&] { InsertMenu(menu, position++, {}); };
        add(kMenuOpen, !Paths().empty());
        separator();
        add(kMenuCut, Allows(SFGAO_CANMOVE));
        add(kMenuCopy, Allows(SFGAO_CANCOPY));
        // Paste is listed only when the items form one file-system folder. It is enabled only when
        // the clipboard offers dropped files or an item-list array.
        if (!FolderTarget().empty())
            add(kMenuPaste, IsClipboardFormatAvailable(CF_HDROP) ||
                                IsClipboardFormatAvailable(RegisterClipboardFormat(CFSTR_SHELLIDLIST)));
        if (flags & CMF_EXTENDEDVERBS) add(kMenuCopyAsPath, !Paths().empty());
        separator();
        add(kMenuDelete, Allows(SFGAO_CANDELETE));
        if (flags & CMF_CANRENAME) add(kMenuRename, FRelative.size() == 1 && Allows(SFGAO_CANRENAME));
        separator();
        add(kMenuProperties, FRelative.size() == 1 && Allows(SFGAO_HASPROPSHEET));
        return MakeCompareResult(static_cast<int>(last));
    }

    HRESULT InvokeCommand(const CMINVOKECOMMANDINFO& info) override {
        const Verb* verb = VerbOf(info.lpVerb);
        if (!verb) return E_INVALIDARG;
        switch (verb->offset) {
            case kMenuOpen:
                return Open();
            case kMenuCut:
                return ToClipboard(DROPEFFECT_MOVE);
            case kMenuCopy:
                return ToClipboard(DROPEFFECT_COPY);
            case kMenuPaste:
                return Paste();
            case kMenuDelete:
                return Delete();
            case kMenuProperties:
                return Properties();
            case kMenuCopyAsPath:
                return CopyAsPath();
            default:
                return S_OK;  // rename: the view edits the name in place
        }
    }

    HRESULT HandleMenuMsg(unsigned, std::uintptr_t, std::intptr_t) override { return S_OK; }

  private:
    bool Allows(std::uint32_t bits) const { return HasAll(FAttributes, bits); }
    static bool HasAll(std::uint32_t value, std::uint32_t bits) { return (value & bits) == bits; }

    // Items without a file-system path, such as the computer, are skipped, so the result can be
    // shorter than FAbsolute or empty.
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const OwnedIdList& list : FAbsolute) {
            std::string path;
            if (SHGetPathFromIDList(list.get(), &path)) paths.push_back(path);
        }
        return paths;
    }

    // The folder a paste goes into: the one item, when it is a file-system folder.
    std::string FolderTarget() const {
        if (FAbsolute.size() != 1 || !Allows(SFGAO_FOLDER | SFGAO_FILESYSTEM)) return {};
        std::string path;
        return SHGetPathFromIDList(FAbsolute[0].get(), &path) ? path : std::string();
    }

    HRESULT Open() const {
        bool opened = false;
        for (const std::string& path : Paths())
            opened = QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path))) || opened;
        return opened ? S_OK : E_FAIL;
    }

    // Writes four formats. The item-list array puts the folder's absolute list first and the
    // relative items after it. The GNOME list holds cut or copy and then one URL per line, and the
    // preferred effect is stored as four bytes. The clipboard takes ownership of the released
    // QMimeData.
    HRESULT ToClipboard(unsigned effect) const {
        if (!Allows(effect == DROPEFFECT_MOVE ? SFGAO_CANMOVE : SFGAO_CANCOPY)) return E_FAIL;
        const std::vector<std::string> paths = Paths();
        auto data = std::make_unique<QMimeData>();
        std::vector<PCIDL> lists{FFolder.get()};
        for (const OwnedIdList& list : FRelative) lists.push_back(list.get());
        data->setData(QString::fromStdString(MimeOf(CFSTR_SHELLIDLIST)), Bytes(BuildIdListArray(lists)));
        data->setData("text/uri-list", QByteArray::fromStdString(PathsToUriList(paths)));
        QByteArray gnome = effect == DROPEFFECT_MOVE ? "cut" : "copy";
        for (const std::string& path : paths)
            gnome += "\n" + QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded();
        data->setData("x-special/gnome-copied-files", gnome);
        data->setData(QString::fromStdString(MimeOf(CFSTR_PREFERREDDROPEFFECT)),
                      Bytes({static_cast<std::uint8_t>(effect), 0, 0, 0}));
        QGuiApplication::clipboard()->setMimeData(data.release());
        return S_OK;
    }

    // The effect comes from the clipboard data, not from the command. Any non-zero result from
    // TransferEntries fails the whole paste.
    HRESULT Paste() const {
        const std::string folder = FolderTarget();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (folder.empty() || !data) return E_FAIL;
        const std::vector<std::string> paths = ClipboardPaths(*data);
        if (paths.empty()) return E_FAIL;
        const unsigned effect = ClipboardEffect(*data);
        if (TransferEntries(paths, folder, effect) != 0) return E_FAIL;
        if (effect == DROPEFFECT_MOVE) QGuiApplication::clipboard()->clear();  // the cut entries are gone
        return S_OK;
    }

    // pFrom holds each path followed by a NUL. With no path the operation is not started at all.
    HRESULT Delete() const {
        if (!Allows(SFGAO_CANDELETE)) return E_FAIL;
        SHFILEOPSTRUCT operation;
        operation.wFunc = FO_DELETE;
        operation.fFlags = FOF_ALLOWUNDO;
        for (const std::string& path : Paths()) operation.pFrom += path + '\0';
        return !operation.pFrom.empty() && SHFileOperation(&operation) == 0 ? S_OK : E_FAIL;
    }

    // Needs exactly one item with a path. The location is the text before the last slash, or "/"
    // directly under the root: "/a.txt" gives name a.txt and location /, while "/home/u/a.txt"
    // gives location /home/u.
    HRESULT Properties() const {
        const std::vector<std::string> paths = Paths();
        if (FRelative.size() != 1 || paths.size() != 1) return E_FAIL;
        const std::string& path = paths[0];
        SHFILEINFO info;
        SHGetFileInfo(path, 0, &info, SHGFI_TYPENAME);
        const std::size_t slash = path.find_last_of('/');
        std::string text = "Nazwa: " + path.substr(slash + 1) + "\nTyp: " + info.szTypeName +
                           "\nLokalizacja: " + (slash == 0 ? "/" : path.substr(0, slash));
        struct stat status;
        // lstat describes a link itself, so the size and time shown are the link's. The size line
        // is left out for directories, and both lines are left out when lstat fails.
        if (::lstat(path.c_str(), &status) == 0) {
            if (!S_ISDIR(status.st_mode)) text += "\nRozmiar: " + SizeText(status.st_size);
            const QDateTime modified = QDateTime::fromSecsSinceEpoch(status.st_mtim.tv_sec);
            text += "\nZmodyfikowano: " + QLocale().toString(modified, QLocale::ShortFormat).toStdString();
        }
        MessageBox(text, "Właściwości: " + path.substr(slash + 1), MB_OK | MB_ICONINFORMATION);
        return S_OK;
    }

    HRESULT CopyAsPath() const {
        std::string text;
        // Each path is quoted, and paths are joined by newlines: two items give "/a" and "/b" on
        // two lines.
        for (const std::string& path : Paths()) text += (text.empty() ? "\"" : "\n\"") + path + "\"";
        if (text.empty()) return E_FAIL;
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
        return S_OK;
    }

    OwnedIdList FFolder;
    std::vector<OwnedIdList> FRelative;
    std::vector<OwnedIdList> FAbsolute;
    std::uint32_t FAttributes;
};

}  // namespace

// The menus made and not yet destroyed; a handle that is not among them is refused.
std::vector<std::unique_ptr<Menu>>& LiveMenus() {
    static std::vector<std::unique_ptr<Menu>> menus;
    return menus;
}

// The handle points into LiveMenus and stays valid until DestroyMenu removes and frees it.
HMENU CreatePopupMenu() { return LiveMenus().emplace_back(std::make_unique<Menu>()).get(); }

bool DestroyMenu(HMENU menu) {
    std::vector<std::unique_ptr<Menu>>& menus = LiveMenus();
    const auto found =
        std::find_if(menus.begin(), menus.end(), [menu](const auto& live) { return live.get() == menu; });
    // A handle not made by CreatePopupMenu, or one already destroyed, is refused.
    if (found == menus.end()) return false;
    menus.erase(found);
    return true;
}

bool InsertMenu(HMENU menu, unsigned position, const MenuCommand& command) {
    if (!menu) return false;
    // A position past the end appends, so inserts at a growing position keep their order.
    const std::size_t at = std::min<std::size_t>(position, menu->commands.size());
    menu->commands.insert(menu->commands.begin() + static_cast<std::ptrdiff_t>(at), command);
    return true;
}

unsigned TrackPopupMenu(HMENU menu, unsigned flags, int x, int y) {
    if (!menu) return 0;
    // Under a script the menu is never shown. The script records and answers it only with
    // TPM_RETURNCMD; without that flag the script is not consulted and 0 comes back.
    if (gMenuScript) return flags & TPM_RETURNCMD ? gMenuScript->Answer(*menu, x, y) : 0;
    QMenu popup;
    for (const MenuCommand& command : menu->commands) {
        if (command.id == 0) {
            popup.addSeparator();
            continue;
        }
        QAction* action = popup.addAction(QString::fromStdString(command.text));
        action->setEnabled(command.enabled);
        action->setData(command.id);
    }
    const QAction* chosen = popup.exec(QPoint(x, y));
    return chosen && (flags & TPM_RETURNCMD) ? chosen->data().toUInt() : 0;
}

PopupMenuScript::PopupMenuScript(std::vector<std::string> choices) : FChoices(std::move(choices)) {
    gMenuScript = this;
}

PopupMenuScript::~PopupMenuScript() { gMenuScript = nullptr; }

// Every call records the menu and point, even once the script is empty, and consumes one choice
// whether or not it matches. Separators and disabled commands never match, so choosing greyed text
// answers 0.
unsigned PopupMenuScript::Answer(const Menu& menu, int x, int y) {
    FMenus.push_back(menu);
    FPoints.emplace_back(x, y);
    if (FChoices.empty()) return 0;
    const std::string choice = FChoices.front();
    FChoices.erase(FChoices.begin());
    for (const MenuCommand& command : menu.commands)
        if (command.id != 0 && command.enabled && command.text == choice) return command.id;
    return 0;
}

HRESULT GetUIObjectOf(IShellFolder& folder, unsigned count, const PCIDL* pidls,
                      std::shared_ptr<IContextMenu>* menu) {
    *menu = nullptr;
    if (count == 0 || !pidls) return E_INVALIDARG;
    std::vector<OwnedIdList> relative;
    std::vector<OwnedIdList> absolute;
    for (unsigned i = 0; i < count; ++i) {
        relative.emplace_back(ILClone(pidls[i]));
        absolute.emplace_back(ILCombine(folder.AbsoluteID(), pidls[i]));
        // One item that cannot be cloned, combined or resolved fails the whole call, and *menu
        // stays null.
        if (!relative.back() || !absolute.back() || !ResolveShellNode(absolute.back().get()))
            return E_INVALIDARG;
    }
    // Only the bits the menu consults are requested. If the folder cannot give them, for example
    // because an item is gone, all are cleared. That greys every attribute-gated command and hides
    // paste.
    std::uint32_t attributes = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANDELETE | SFGAO_CANRENAME |
                               SFGAO_HASPROPSHEET | SFGAO_FOLDER | SFGAO_FILESYSTEM;
    if (FAILED(folder.GetAttributesOf(count, pidls, &attributes))) attributes = 0;
    *menu = std::make_shared<ShellItemsMenu>(folder, std::move(relative), std::move(absolute), attributes);
    return S_OK;
}

}  // namespace plat
