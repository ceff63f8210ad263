/*
 * Turns shell nodes into image-list keys and type names, and keys into icons. The shared list
 * stores only key text, and IconAt resolves a key each time it is asked: first the icon theme,
 * then QFileIconProvider, then the style's standard pixmaps. The result is then copied at 16 or 32
 * pixels. Icon holds its QIcon through a pointer, which lets the header only forward-declare
 * QIcon, and every Icon owns a QIcon of its own, even after a move.
 */
#include "platform/shell/ShellIcons.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QIcon>
#include <QMimeDatabase>
#include <QStyle>

#include "platform/shell/ShellNamespace.h"

namespace plat {

namespace {

struct StyleFallback {
    const char* key;
    QStyle::StandardPixmap pixmap;
};

// What the style offers when neither the theme nor the file icon provider has an icon.
const StyleFallback kStyleFallbacks[] = {
    {"user-desktop", QStyle::SP_DesktopIcon},          {"user-home", QStyle::SP_DirHomeIcon},
    {"computer", QStyle::SP_ComputerIcon},             {"drive-harddisk", QStyle::SP_DriveHDIcon},
    {"drive-removable-media", QStyle::SP_DriveFDIcon}, {"drive-optical", QStyle::SP_DriveCDIcon},
    {"folder", QStyle::SP_DirClosedIcon},              {"folder-open", QStyle::SP_DirOpenIcon},
};

// Maps a key onto the provider's coarse categories. Home and both folder keys get the folder icon,
// any drive- key the drive icon, and every other key (MIME icon names included) the generic file
// icon.
QIcon ProviderIcon(const std::string& key) {
    QFileIconProvider provider;
    if (key == "computer") return provider.icon(QAbstractFileIconProvider::Computer);
    if (key == "user-desktop") return provider.icon(QAbstractFileIconProvider::Desktop);
    if (key == "folder" || key == "folder-open" || key == "user-home") return provider.icon(QAbstractFileIconProvider::Folder);
    if (key.rfind("drive-", 0) == 0) return provider.icon(QAbstractFileIconProvider::Drive);
    return provider.icon(QAbstractFileIconProvider::File);
}

// Without an application or style the answer is a null icon, which IconAt turns into an empty
// icon. Keys missing from the table get the generic file pixmap.
QIcon StyleIcon(const std::string& key) {
    if (!qApp || !QApplication::style()) return {};
    for (const StyleFallback& fallback : kStyleFallbacks)
        if (key == fallback.key) return QApplication::style()->standardIcon(fallback.pixmap);
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

// Each later source is tried only while the icon is still null, so a theme's named icon overrides
// both fallbacks.
QIcon ResolveIcon(const std::string& key) {
    QIcon icon = QIcon::fromTheme(QString::fromStdString(key));
    if (icon.isNull() && qApp) icon = ProviderIcon(key);
    if (icon.isNull()) icon = StyleIcon(key);
    return icon;
}

// Only removable and optical drives get their own keys; fixed and network volumes both show as a
// hard disk.
std::string VolumeIconKey(const ShellVolume& volume) {
    switch (ShellVolumeDriveType(volume)) {
        case DRIVE_REMOVABLE: return "drive-removable-media";
        case DRIVE_CDROM: return "drive-optical";
        default: return "drive-harddisk";
    }
}

// Matches by file-name extension only, so the file is never opened; an unknown extension gives the
// database's default type.
QMimeType MimeOf(const ShellNode& node) {
    return QMimeDatabase().mimeTypeForFile(QString::fromStdString(node.path), QMimeDatabase::MatchExtension);
}

}  // namespace

Icon::Icon() : FIcon(std::make_unique<QIcon>()) {}
Icon::~Icon() = default;
Icon::Icon(const Icon& other) : FIcon(std::make_unique<QIcon>(*other.FIcon)) {}
Icon& Icon::operator=(const Icon& other) {
    *FIcon = *other.FIcon;
    return *this;
}
// The moved-from object is left holding a fresh empty QIcon rather than a null pointer, so IsNull
// and ToQIcon stay valid on it.
Icon::Icon(Icon&& other) noexcept : FIcon(std::make_unique<QIcon>()) { FIcon.swap(other.FIcon); }
Icon& Icon::operator=(Icon&& other) noexcept {
    FIcon.swap(other.FIcon);
    return *this;
}
Icon::Icon(const QIcon& icon) : FIcon(std::make_unique<QIcon>(icon)) {}
bool Icon::IsNull() const { return FIcon->isNull(); }
const QIcon& Icon::ToQIcon() const { return *FIcon; }

// Linear search, and new keys are only appended, so an index once handed out keeps naming the same
// key. With keys {folder, computer}, IndexOf("computer") is 1 and IndexOf("image-jpeg") adds it at
// 2.
int ShellImageList::IndexOf(const std::string& key) {
    for (std::size_t i = 0; i < FKeys.size(); ++i)
        if (FKeys[i] == key) return static_cast<int>(i);
    FKeys.push_back(key);
    return static_cast<int>(FKeys.size()) - 1;
}

std::string ShellImageList::KeyOf(int index) const {
    return index >= 0 && index < Count() ? FKeys[static_cast<std::size_t>(index)] : std::string();
}

Icon ShellImageList::IconAt(int index, bool small) const {
    if (index < 0 || index >= Count()) return Icon();
    const QIcon icon = ResolveIcon(FKeys[static_cast<std::size_t>(index)]);
    const int size = small ? 16 : 32;
    // A fixed-size copy, so that every icon object holds pixels of its own list's size.
    QIcon sized;
    if (!icon.isNull()) sized.addPixmap(icon.pixmap(size, size));
    return Icon(sized);
}

ShellImageList& SystemImageList() {
    static ShellImageList list;
    return list;
}

std::string ShellIconKey(const ShellNode& node, bool open) {
    switch (node.kind) {
        case ShellNodeKind::Root: return "user-desktop";
        case ShellNodeKind::Home: return "user-home";
        case ShellNodeKind::Computer: return "computer";
        case ShellNodeKind::Volume: return VolumeIconKey(node.volume);
        case ShellNodeKind::Entry: break;
    }
    // Directories, links to directories included, use the folder keys. Everything else is keyed by
    // its MIME icon name, with text-x-generic for the default type.
    if (ShellNodeIsFolder(node)) return open ? "folder-open" : "folder";
    const QMimeType mime = MimeOf(node);
    const QString name = mime.isDefault() ? QStringLiteral("text-x-generic") : mime.iconName();
    return name.toStdString();
}

std::string ShellTypeName(const ShellNode& node) {
    switch (node.kind) {
        case ShellNodeKind::Root:
        case ShellNodeKind::Computer: return "Folder systemowy";
        case ShellNodeKind::Home: return "Folder plików";
        case ShellNodeKind::Volume: return node.volume.removable ? "Dysk wymienny" : "Dysk lokalny";
        case ShellNodeKind::Entry: break;
    }
    if (ShellNodeIsFolder(node)) return "Folder plików";
    return MimeOf(node).comment().toStdString();
}

}  // namespace plat
