/*
 * Wraps one namespace entry as a shell item whose values are read lazily from the controller and
 * the parent folder, then kept in fields. Creation stores the absolute ID list, the relative ID
 * and the parent folder, and reads the names. The find-data group (short name, size, dates,
 * attribute letters) is filled all at once by ReadFindData when any of its getters finds its
 * "unread" value (-1 or empty). Attribute tests pass the relative ID with the parent folder, while
 * icons and the type name use the absolute ID. Details come from the parent folder's column
 * interface when it has one, else from the item's own values.
 */
#include "shell/KitShItem.h"

#include <algorithm>

#include "platform/shell/ShellDataFormats.h"
#include "platform/shell/ShellDragDrop.h"
#include "shell/KitShExceptions.h"

namespace {

// One table row: an attribute mask and the set member it turns on, kept as unsigned and cast to
// the set's value type in MembersOf.
struct AttributeMember {
    unsigned member;
    std::uint32_t mask;
};

// MembersOf walks these rows against the word that FileProperties gets from ID_Attributes.
const AttributeMember kPropertyMembers[] = {
    {fpCut, plat::SFGAO_GHOSTED},           {fpIsLink, plat::SFGAO_LINK},
    {fpShared, plat::SFGAO_SHARE},          {fpFolder, plat::SFGAO_FOLDER},
    {fpHasSubFolder, plat::SFGAO_HASSUBFOLDER}, {fpCompressed, plat::SFGAO_COMPRESSED},
    {fpRemovable, plat::SFGAO_REMOVABLE},   {fpFileSystemAncestor, plat::SFGAO_FILESYSANCESTOR},
    {fpFileSystem, plat::SFGAO_FILESYSTEM},
};
// The request word FileProperties passes to ID_Attributes.
constexpr std::uint32_t kPropertyRequest = 0xF6038000;

// MembersOf walks these rows against the word that FileCapabilities gets from ID_Attributes.
const AttributeMember kCapabilityMembers[] = {
    {fcCanCopy, plat::SFGAO_CANCOPY},     {fcCanDelete, plat::SFGAO_CANDELETE},
    {fcCanLink, plat::SFGAO_CANLINK},     {fcCanMove, plat::SFGAO_CANMOVE},
    {fcCanRename, plat::SFGAO_CANRENAME}, {fcDropTarget, plat::SFGAO_DROPTARGET},
    {fcHasPropSheet, plat::SFGAO_HASPROPSHEET},
};
// The request word FileCapabilities passes to ID_Attributes.
constexpr std::uint32_t kCapabilityRequest = 0x177;
// Copy, move, link, delete and drop: what DWFileAttributes asks for.
constexpr std::uint32_t kFileAttributesRequest = 0x127;

// One find-data attribute bit, the letter it adds to FileAttributesStr, and the member it adds to
// FileAttributes.
struct FindLetter {
    std::uint32_t bit;
    char letter;
    TKitShellFileAttribute member;
};
// The letters always come in this order.
const FindLetter kFindLetters[] = {
    {plat::FILE_ATTRIBUTE_HIDDEN, 'H', faHidden},         {plat::FILE_ATTRIBUTE_SYSTEM, 'S', faSystem},
    {plat::FILE_ATTRIBUTE_READONLY, 'R', faReadOnly},     {plat::FILE_ATTRIBUTE_COMPRESSED, 'C', faCompressed},
    {plat::FILE_ATTRIBUTE_ARCHIVE, 'A', faArchive},
};

// Starts from an empty set and includes each row's member for which HasAllBits accepts the row's
// mask and bits, so the table alone decides which members can appear.
template <class Set, std::size_t N>
Set MembersOf(std::uint32_t bits, const AttributeMember (&table)[N]) {
    Set set;
    for (const AttributeMember& row : table)
        if (HasAllBits(row.mask, bits)) set.Include(static_cast<typename Set::value_type>(row.member));
    return set;
}

// "a/b/c.txt" gives "c.txt"; a path with no '/' (a backslash path too) comes back whole.
std::string FileNamePart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The columns a folder reports for its items: the folder's own, else its view object's.
ShellDetailsPtr FolderDetails(plat::IShellFolder& folder) {
    // The result can still be null, which Details reads as "no column interface" and answers from
    // the item's own values.
    ShellDetailsPtr details = plat::QueryShellFolder2(folder);
    if (!details) plat::CreateViewObjectDetails(folder, &details);
    return details;
}

// The shell's column order (name, size, type, modified, attributes) as the detail lines take it.
constexpr unsigned kNameColumn = 0, kSizeColumn = 1, kTypeColumn = 2, kModifiedColumn = 3, kAttributesColumn = 4;
// The column whose texts carry direction marks that come out as "?".
constexpr int kMarkedColumn = 3;

// Order and length both count: lines for columns {0,2} against {2,0} give false, so LoadDetailsEx
// reads again; empty against empty gives true.
bool SameColumns(const std::vector<TKitDetailLine>& lines, const std::vector<int>& columns) {
    return std::equal(lines.begin(), lines.end(), columns.begin(), columns.end(),
                      [](const TKitDetailLine& line, int column) { return line.Column == column; });
}

}  // namespace

// The relative ID (the list's last element) and the parent folder are what later attribute, name
// and find-data queries pass to the controller.
std::unique_ptr<TKitShellItem> TKitShellItem::CreateFromPIDL(PCIDL aPIDL, TKitShellController* aController) {
    auto item = std::make_unique<TKitShellItem>(aController);
    // Such an item holds only its controller, with null ID lists and empty names.
    if (!aPIDL || !aController) return item;
    item->FAbsoluteID = aController->ID_Clone(aPIDL);
    item->FRelativeID = aController->ID_Clone(aController->ID_FindLast(aPIDL));
    item->FParentFolder = aController->ID_ParentFolder(aPIDL);
    item->ReadNames();
    return item;
}

std::unique_ptr<TKitShellItem> TKitShellItem::CreateFromPIDLs(PCIDL aParentPIDL, PCIDL aRelPIDL,
                                                              TKitShellController* aController) {
    auto item = std::make_unique<TKitShellItem>(aController);
    if (!aRelPIDL || !aController) return item;
    // The absolute list joins parent and child, and the relative ID is the child alone.
    item->FAbsoluteID = aController->ID_Combine(aParentPIDL, aRelPIDL);
    item->FRelativeID = aController->ID_Clone(aRelPIDL);
    // With no parent list, or when binding gives null, the child is read against the desktop
    // folder.
    item->FParentFolder = aParentPIDL ? BindFolder(DesktopFolder().get(), aParentPIDL) : nullptr;
    if (!item->FParentFolder) item->FParentFolder = DesktopFolder();
    item->ReadNames();
    return item;
}

std::unique_ptr<TKitShellItem> TKitShellItem::CreateFromPath(const std::string& aPath,
                                                             TKitShellController* aController) {
    // With no controller the list is null, so this raises just as a path that names nothing does.
    const UniquePidl pidl = aController ? aController->ID_PathToPIDL(aPath, DesktopFolder().get()) : nullptr;
    if (!pidl) RaiseShellError<EKitInvalidFolder>(1);
    return CreateFromPIDL(pidl.get(), aController);
}

// For parsing path "\\\\srv\\share" and display "share on srv" the result is "share"; with no " on
// " the whole display name stays.
std::string ShellItemDisplayName(const std::string& displayName, const std::string& parsingPath) {
    if (parsingPath.rfind("\\\\", 0) != 0) return displayName;
    return displayName.substr(0, displayName.find(" on "));
}

// The parsing name is read first because the display name's trimming and ExtDisplayName both
// depend on it.
void TKitShellItem::ReadNames() {
    FPath = FController->ID_Name(FRelativeID.get(), FParentFolder.get(), plat::SHGDN_FORPARSING);
    FDisplayName = ShellItemDisplayName(
        FController->ID_Name(FRelativeID.get(), FParentFolder.get(), plat::SHGDN_NORMAL), FPath);
    FExtDisplayName = FileNamePart(FPath);
}

// Clearing first keeps repeated calls from appending letters twice; an item outside the file
// system keeps its other fields unread, so their getters call again each time.
void TKitShellItem::ReadFindData() {
    FFileAttributesStr.clear();
    FFileAttributes.Clear();
    if (!IsFileSystem() || !FController) return;
    plat::WIN32_FIND_DATA data;
    FController->ID_Data(FRelativeID.get(), FParentFolder.get(), data);
    // The short name keeps at most 14 characters.
    FShortFileName = data.cAlternateFileName.substr(0, 14);
    const bool folder = data.dwFileAttributes & plat::FILE_ATTRIBUTE_DIRECTORY;
    // This overrides any value IsFileFolder had worked out from attributes. nFileSizeHigh 1 and
    // nFileSizeLow 5 give 4294967301 bytes; a directory is stored with size 0.
    FIsFileFolder = BoolToBoolExt(folder);
    // The size is 64 bits wide: the high word counts too.
    FFileSize = folder ? 0 : static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
    FModifiedDate = FileTimeToDateTime(data.ftLastWriteTime);
    FCreationDate = FileTimeToDateTime(data.ftCreationTime);
    FAccessDate = FileTimeToDateTime(data.ftLastAccessTime);
    // Letters follow the table's order: hidden, read-only and archive give "HRA".
    for (const FindLetter& row : kFindLetters) {
        if (!(data.dwFileAttributes & row.bit)) continue;
        FFileAttributesStr += row.letter;
        FFileAttributes.Include(row.member);
    }
}

// An item with no short name gives an empty string and is read again on every call.
std::string TKitShellItem::ShortFileName() {
    if (FShortFileName.empty()) ReadFindData();
    return FShortFileName;
}

// The type name is asked once; a failed or empty answer is asked again next time.
std::string TKitShellItem::TypeName() {
    if (FTypeName.empty() && FController) {
        plat::SHFILEINFO info;
        if (FController->ID_Info(FAbsoluteID.get(), plat::SHGFI_TYPENAME, info)) FTypeName = info.szTypeName;
    }
    return FTypeName;
}

// Takes the last '.' of the file-name part, dot included: "a/b.tar.gz" gives ".gz"; no dot gives
// an empty string, recomputed on each call.
std::string TKitShellItem::Extension() {
    if (FExtension.empty()) {
        const std::string name = FileNamePart(PathName());
        const auto dot = name.rfind('.');
        if (dot != std::string::npos) FExtension = name.substr(dot);
    }
    return FExtension;
}

std::uint32_t TKitShellItem::DWFileAttributes() {
    // A folder that does not answer grants nothing: the word stays 0 (and is asked again).
    if (FDWFileAttributes == 0 && FController)
        FDWFileAttributes = FController->ID_Attributes(FRelativeID.get(), FParentFolder.get(), kFileAttributesRequest);
    return FDWFileAttributes;
}

// An empty set counts as unread, so an item with no attribute letters rereads each time.
TKitShellFileAttributes TKitShellItem::FileAttributes() {
    if (FFileAttributes.Empty()) ReadFindData();
    return FFileAttributes;
}

std::string TKitShellItem::FileAttributesStr() {
    if (FFileAttributesStr.empty()) ReadFindData();
    return FFileAttributesStr;
}

// Unlike the cached getters, this asks the controller on every call; the root and a missing
// controller give an empty set without touching FFileProperties.
TKitShellFolderProperties TKitShellItem::FileProperties() {
    if (!FController || IsNamespaceRoot()) return {};
    FFileProperties = MembersOf<TKitShellFolderProperties>(
        FController->ID_Attributes(FRelativeID.get(), FParentFolder.get(), kPropertyRequest), kPropertyMembers);
    return FFileProperties;
}

// Same scheme as FileProperties, with the capability table and request word.
TKitShellFolderCapabilities TKitShellItem::FileCapabilities() {
    if (!FController || IsNamespaceRoot()) return {};
    FFileCapabilities = MembersOf<TKitShellFolderCapabilities>(
        FController->ID_Attributes(FRelativeID.get(), FParentFolder.get(), kCapabilityRequest), kCapabilityMembers);
    return FFileCapabilities;
}

// -1 marks unread; an item outside the file system keeps -1 and returns it.
std::int64_t TKitShellItem::FileSize() {
    if (FFileSize == -1) ReadFindData();
    return FFileSize;
}

// -1.0 marks each date unread, as with the size.
double TKitShellItem::ModifiedDate() {
    if (FModifiedDate == -1.0) ReadFindData();
    return FModifiedDate;
}

double TKitShellItem::AccessDate() {
    if (FAccessDate == -1.0) ReadFindData();
    return FAccessDate;
}

double TKitShellItem::CreationDate() {
    if (FCreationDate == -1.0) ReadFindData();
    return FCreationDate;
}

// -1 when ID_Info fails; there is no controller check here, so callers check FController first.
int TKitShellItem::FileInfoIndex(unsigned flags) {
    plat::SHFILEINFO info;
    return FController->ID_Info(FAbsoluteID.get(), flags, info) ? info.iIcon : -1;
}

// An item that is not a file folder gets the same open icon, so OpenIconIndex need not ask for it.
int TKitShellItem::IconIndex() {
    if (FIconIndex == -1 && FController) {
        FIconIndex = FileInfoIndex(plat::SHGFI_SYSICONINDEX);
        if (!IsFileFolder()) FOpenIconIndex = FIconIndex;
    }
    return FIconIndex;
}

int TKitShellItem::OpenIconIndex() {
    if (FOpenIconIndex == -1 && FController) FOpenIconIndex = FileInfoIndex(plat::SHGFI_SYSICONINDEX | plat::SHGFI_OPENICON);
    return FOpenIconIndex;
}

// A link whose overlay query succeeds gets 1, a shared item gets 0, and since sharing is tested
// last it wins; otherwise -1 stays and both are asked again.
int TKitShellItem::OverlayIconIndex() {
    if (FOverlayIconIndex == -1) {
        plat::SHFILEINFO info;
        if (IsLink() && plat::SHGetFileInfo(PathName(), 0, &info, plat::SHGFI_LINKOVERLAY)) FOverlayIconIndex = 1;
        if (IsShared()) FOverlayIconIndex = 0;
    }
    return FOverlayIconIndex;
}

// The optional is filled once, with a default icon when there is no controller, and the returned
// reference points at the item's own stored copy.
const plat::Icon& TKitShellItem::CachedIcon(std::optional<plat::Icon>& icon,
                                            KitSet<TKitShellController::TKitShGetIconOption> options) {
    if (!icon) icon = FController ? FController->ID_Icon(FAbsoluteID.get(), options) : plat::Icon();
    return *icon;
}

void TKitShellItem::GetIcon(int iType, plat::Icon& aIcon) {
    switch (iType) {
        case itSmallClosed: aIcon = SmallIcon(); break;
        case itSmallOpen: aIcon = SmallOpenIcon(); break;
        case itLargeClosed: aIcon = LargeIcon(); break;
        case itLargeOpen: aIcon = LargeOpenIcon(); break;
        default: break;
    }
}

// The drive type of the parsing path, cached; -1 marks unread.
int TKitShellItem::DriveType() {
    if (FDriveType == -1) FDriveType = static_cast<int>(plat::GetDriveType(PathName()));
    return FDriveType;
}

// Has no controller check; every caller tests FController before calling.
bool TKitShellItem::ControllerAttribute(std::uint32_t aMask) {
    return FController->ID_HasAttribute(FRelativeID.get(), FParentFolder.get(), aMask);
}

// The root is the item whose absolute ID equals the desktop's, and the answer is kept as a
// three-state value.
bool TKitShellItem::IsNamespaceRoot() {
    if (FIsNamespaceRoot == boolUnknown) FIsNamespaceRoot = BoolToBoolExt(PidlIsEqual(FAbsoluteID.get(), DesktopPidl()));
    return IsBoolTrue(FIsNamespaceRoot);
}

bool TKitShellItem::IsFileSystem() {
    if (!FController) return false;
    if (FIsFileSystem == boolUnknown) FIsFileSystem = BoolToBoolExt(ControllerAttribute(plat::SFGAO_FILESYSTEM));
    return IsBoolTrue(FIsFileSystem);
}

bool TKitShellItem::IsLink() {
    if (!FController) return false;
    if (FIsLink == boolUnknown) FIsLink = BoolToBoolExt(ControllerAttribute(plat::SFGAO_LINK));
    return IsBoolTrue(FIsLink);
}

// Needs both the file-system and the folder attribute, unless ReadFindData already set it from
// find data.
bool TKitShellItem::IsFileFolder() {
    if (!FController) return false;
    if (FIsFileFolder == boolUnknown)
        FIsFileFolder = BoolToBoolExt(IsFileSystem() && ControllerAttribute(plat::SFGAO_FOLDER));
    return IsBoolTrue(FIsFileFolder);
}

// The namespace root is never reported as a folder here, even though it is one.
bool TKitShellItem::IsFolder() {
    if (!FController) return false;
    if (FIsFolder == boolUnknown) FIsFolder = BoolToBoolExt(!IsNamespaceRoot() && ControllerAttribute(plat::SFGAO_FOLDER));
    return IsBoolTrue(FIsFolder);
}

// Without a controller IsFileSystem is false, so this is false too.
bool TKitShellItem::IsFile() {
    if (FIsFile == boolUnknown) FIsFile = BoolToBoolExt(IsFileSystem() && !IsFileFolder());
    return IsBoolTrue(FIsFile);
}

// The clipboard is tested first on each call, so IsFileFolder is asked only when a shell ID list
// is waiting.
bool TKitShellItem::CanPaste() {
    return plat::IsClipboardFormatAvailable(plat::RegisterClipboardFormat(plat::CFSTR_SHELLIDLIST)) && IsFileFolder();
}

// Not cached: each call asks the controller.
bool TKitShellItem::IsShared() { return FController && ControllerAttribute(plat::SFGAO_SHARE); }

// The namespace root answers false for every mask.
bool TKitShellItem::HasShellAttribute(std::uint32_t aMask) {
    return FController && !IsNamespaceRoot() && ControllerAttribute(aMask);
}

// Only the three folder options with an enumeration counterpart carry over; any others are
// dropped.
bool TKitShellItem::HasSubItems(TKitShellFolderOptions aOptions) {
    if (!FController) return false;
    TKitShellEnumOptions options;
    if (aOptions.Contains(foFolders)) options.Include(eoFolders);
    if (aOptions.Contains(foNonFolders)) options.Include(eoNonFolders);
    if (aOptions.Contains(foIncludeHidden)) options.Include(eoIncludeHidden);
    return FController->ID_HasChildren(FAbsoluteID.get(), options);
}

// Built once; both paths fill 13 lines in the same order: name, type, size, attributes, then date,
// time and date-time for creation, access and modification.
const std::vector<std::string>& TKitShellItem::Details() {
    if (!FDetails.empty()) return FDetails;
    const ShellDetailsPtr details = FParentFolder ? FolderDetails(*FParentFolder) : nullptr;
    if (details)
        ReadShellDetails(*details);
    else
        ReadOwnDetails();
    return FDetails;
}

// Columns are taken out of shell order (type before size) so the lines line up with
// ReadOwnDetails; the modified date is the folder's column text, its time and date-time come from
// find data.
void TKitShellItem::ReadShellDetails(plat::IShellDetails& details) {
    const auto column = [&](unsigned index) {
        std::string text;
        ShellDetailsText(&details, FRelativeID.get(), index, nullptr, text);
        return text;
    };
    FDetails = {column(kNameColumn),
                column(kTypeColumn),
                column(kSizeColumn),
                column(kAttributesColumn),
                DateText(CreationDate()),
                TimeText(CreationDate()),
                DateTimeText(CreationDate()),
                DateText(AccessDate()),
                TimeText(AccessDate()),
                DateTimeText(AccessDate()),
                column(kModifiedColumn),
                TimeText(ModifiedDate()),
                DateTimeText(ModifiedDate())};
}

void TKitShellItem::ReadOwnDetails() {
    FDetails = {DisplayName(),
                TypeName(),
                SizeInKBText(FileSize()),
                FileAttributesStr(),
                DateText(CreationDate()),
                TimeText(CreationDate()),
                DateTimeText(CreationDate()),
                DateText(AccessDate()),
                TimeText(AccessDate()),
                DateTimeText(AccessDate()),
                DateText(ModifiedDate()),
                TimeText(ModifiedDate()),
                DateTimeText(ModifiedDate())};
}

// False for a negative column or no parent folder; tries the folder's own column interface first,
// then the item's details object.
bool TKitShellItem::GetColumnText(int column, std::string& text) {
    if (column < 0 || !FParentFolder) return false;
    const auto index = static_cast<unsigned>(column);
    const std::shared_ptr<plat::IShellFolder2> folder2 = plat::QueryShellFolder2(*FParentFolder);
    if (ShellDetailsText(folder2.get(), FRelativeID.get(), index, FRelativeID.get(), text)) return true;
    const ShellDetailsPtr details = GetItemShellDetails(FParentFolder.get(), FAbsoluteID.get());
    return ShellDetailsText(details.get(), FRelativeID.get(), index, FRelativeID.get(), text);
}

// The first call creates an empty list, so a first call with no columns reads nothing; the details
// object is tried only when the folder's interface answered no column.
void TKitShellItem::LoadDetailsEx(const std::vector<int>& columns) {
    if (!FDetailsEx) FDetailsEx.emplace();
    if (SameColumns(*FDetailsEx, columns)) return;
    const std::shared_ptr<plat::IShellFolder2> folder2 = FParentFolder ? plat::QueryShellFolder2(*FParentFolder) : nullptr;
    if (FillDetailsEx(folder2.get(), columns)) return;
    const ShellDetailsPtr details = GetItemShellDetails(FParentFolder.get(), FAbsoluteID.get());
    FillDetailsEx(details.get(), columns);
}

// One line per column from details (none without details); true when at least one column answered.
bool TKitShellItem::FillDetailsEx(plat::IShellDetails* details, const std::vector<int>& columns) {
    // Clearing before the null check leaves no stale lines when a read fails.
    FDetailsEx->clear();
    if (!details) return false;
    bool answered = false;
    for (int column : columns) {
        std::string text;
        if (column >= 0 && ShellDetailsText(details, FRelativeID.get(), static_cast<unsigned>(column), FRelativeID.get(), text))
            answered = true;
        // Every '?' in that column's text is removed, wherever it sits.
        if (column == kMarkedColumn) std::erase(text, '?');
        // A line is kept even for a column that failed, with empty text, so SameColumns matches
        // the request next time.
        FDetailsEx->push_back({text, column});
    }
    return answered;
}

// The base copies first; the parent folder is taken only from another TKitShellItem, so other
// sources leave this item's folder in place.
void TKitShellItem::Assign(TKitCustomShellItem& aSource) {
    TKitCustomShellItem::Assign(aSource);
    if (auto* source = dynamic_cast<TKitShellItem*>(&aSource)) FParentFolder = source->FParentFolder;
}

// Asks the parent with the relative ID, else the desktop with the absolute ID; with neither the
// result stays null.
std::shared_ptr<plat::IDropTarget> TKitShellItem::DropTargetIntf() {
    std::shared_ptr<plat::IDropTarget> target;
    if (FParentFolder) plat::GetUIObjectOf(*FParentFolder, FRelativeID.get(), &target);
    else if (FAbsoluteID) plat::GetUIObjectOf(*DesktopFolder(), FAbsoluteID.get(), &target);
    return target;
}

int TKitShellItem::ExecuteDefault() { return FController && FController->ExecuteDefault(this) ? 1 : 0; }
