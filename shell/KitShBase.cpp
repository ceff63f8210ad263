/*
 * Implements the concrete parts of the shell item base: freeing owned custom data and identifier
 * lists, the checked mark with its event, reading the shell's column titles and texts for the
 * item, formatting single details from the item's virtual getters, and copying another item's
 * cached answers. Column data is read through the parent folder's IShellFolder2 first and through
 * the item's shell details object otherwise. FileTimeToDateTime turns a file time into the
 * day-count dates the items cache.
 */
#include "shell/KitShBase.h"

#include <utility>

#include "platform/Locale.h"
#include "shell/KitShFolder.h"
#include "shell/KitShUtils.h"

namespace {

// Column texts of the details info are decoded without an identifier list.
bool ColumnOf(plat::IShellDetails* details, PCIDL pidl, unsigned column, std::string& text) {
    return ShellDetailsText(details, pidl, column, nullptr, text);
}

// Dates of 0 or below, such as the 0.0 FileTimeToDateTime gives for a rejected time, format as an
// empty text.
std::string DateOrEmpty(double value, std::string (*format)(double)) { return value > 0 ? format(value) : std::string(); }

}  // namespace

TKitCustomShellItem::TKitCustomShellItem(TKitShellController* aController) : FController(aController) {}

TKitCustomShellItem::~TKitCustomShellItem() {
    // std::exchange nulls FCustomData before the temporary unique_ptr deletes the data, so the
    // field never points at freed data.
    if (OwnedCustomData) std::unique_ptr<TKitCustomData>(std::exchange(FCustomData, nullptr)).reset();
    FAbsoluteID.reset();
    FRelativeID.reset();
}

bool TKitCustomShellItem::Delete() { return FController && FController->DeleteItem(this); }

void TKitCustomShellItem::SetChecked(bool Value) {
    // An unchanged value neither stores nor raises OnCheckItem, so handlers see only real changes.
    if (Value == FChecked) return;
    FChecked = Value;
    if (OnCheckItem) OnCheckItem(this);
}

bool TKitCustomShellItem::GetColumnText(int, std::string& text) {
    // The base has no columns: it empties text and reports failure for every column; subclasses
    // override it.
    text.clear();
    return false;
}

// Does nothing here, so DetailsEx stays null until an override fills it.
void TKitCustomShellItem::LoadDetailsEx(const std::vector<int>&) {}

TShellItemDetailsInfoArray TKitCustomShellItem::GetDetailsInfo() {
    TShellItemDetailsInfoArray info;
    if (!FAbsoluteID) return info;
    const ShellFolderPtr parent = ParentShellFolderIntf();
    const std::shared_ptr<plat::IShellFolder2> folder2 = parent ? plat::QueryShellFolder2(*parent) : nullptr;
    const ShellDetailsPtr details = GetItemShellDetails(parent.get(), FRelativeID.get());
    std::string title;
    // Column titles are asked with a null identifier list, column after column, until the folder
    // answers none; title is reused and each entry copies it.
    for (unsigned i = 0; folder2 && ColumnOf(folder2.get(), nullptr, i, title); ++i) {
        TShellItemDetailsInfo entry{title, {}, 0};
        unsigned flags = 0;
        if (plat::SUCCEEDED(folder2->GetDefaultColumnState(i, &flags))) entry.Flags = flags;
        // The item's text comes from the folder first, and from the details object when the folder
        // fails or gives an empty text.
        if (!ColumnOf(folder2.get(), FRelativeID.get(), i, entry.View) || entry.View.empty())
            ColumnOf(details.get(), FRelativeID.get(), i, entry.View);
        info.push_back(entry);
    }
    // Only when the folder produced no columns (no parent, no IShellFolder2 or no first title) are
    // the columns read from the details object, without default state flags.
    if (!info.empty()) return info;
    for (unsigned i = 0; details && ColumnOf(details.get(), nullptr, i, title); ++i) {
        TShellItemDetailsInfo entry{title, {}, 0};
        ColumnOf(details.get(), FRelativeID.get(), i, entry.View);
        info.push_back(entry);
    }
    return info;
}

std::string TKitCustomShellItem::GetDetailItem(TKitShellItemDetailsColumn ItemType) {
    switch (ItemType) {
        case cdName: return DisplayName();
        case cdTypeName: return TypeName();
        // Size is given only for files; folders and other items get an empty text.
        case cdSize: return IsFile() ? std::to_string(FileSize()) : std::string();
        case cdAttributes: return FileAttributesStr();
        case cdWriteDate: return DateOrEmpty(ModifiedDate(), plat::FormatShortDate);
        case cdWriteTime: return DateOrEmpty(ModifiedDate(), plat::FormatShortTime);
        case cdWriteDateTime: return DateOrEmpty(ModifiedDate(), DateTimeToStr);
        case cdCreateDate: return DateOrEmpty(CreationDate(), plat::FormatShortDate);
        case cdCreateTime: return DateOrEmpty(CreationDate(), plat::FormatShortTime);
        case cdCreateDateTime: return DateOrEmpty(CreationDate(), DateTimeToStr);
        case cdAccessDate: return DateOrEmpty(AccessDate(), plat::FormatShortDate);
        case cdAccessTime: return DateOrEmpty(AccessDate(), plat::FormatShortTime);
        case cdAccessDateTime: return DateOrEmpty(AccessDate(), DateTimeToStr);
        // cdCustom and any value outside the enumeration yield an empty text.
        case cdCustom: break;
    }
    return {};
}

void TKitCustomShellItem::Assign(TKitCustomShellItem& aSource) {
    // reset releases the lists this item held and takes ILClone's copies, so the two items never
    // share a list.
    FAbsoluteID.reset(plat::ILClone(aSource.FAbsoluteID.get()));
    FRelativeID.reset(plat::ILClone(aSource.FRelativeID.get()));
    FDisplayName = aSource.FDisplayName;
    FShortFileName = aSource.FShortFileName;
    FPath = aSource.FPath;
    FTypeName = aSource.FTypeName;
    FExtension = aSource.FExtension;
    FFileAttributes = aSource.FFileAttributes;
    FFileAttributesStr = aSource.FFileAttributesStr;
    FFileProperties = aSource.FFileProperties;
    FFileCapabilities = aSource.FFileCapabilities;
    FFileSize = aSource.FFileSize;
    FModifiedDate = aSource.FModifiedDate;
    FAccessDate = aSource.FAccessDate;
    FCreationDate = aSource.FCreationDate;
    FIconIndex = aSource.FIconIndex;
    FOpenIconIndex = aSource.FOpenIconIndex;
    FOverlayIconIndex = aSource.FOverlayIconIndex;
    FLargeIcon = aSource.FLargeIcon;
    FLargeOpenIcon = aSource.FLargeOpenIcon;
    FSmallIcon = aSource.FSmallIcon;
    FSmallOpenIcon = aSource.FSmallOpenIcon;
    FDriveType = aSource.FDriveType;
    FIsNamespaceRoot = aSource.FIsNamespaceRoot;
    FIsFile = aSource.FIsFile;
    FIsFileFolder = aSource.FIsFileFolder;
    FIsFileSystem = aSource.FIsFileSystem;
    FIsLink = aSource.FIsLink;
    FIsFolder = aSource.FIsFolder;
    FDetails = aSource.FDetails;
    FDetailsEx = aSource.FDetailsEx;
    Data = aSource.Data;
    FChecked = aSource.FChecked;
    FDWFileAttributes = aSource.FDWFileAttributes;
    Level = aSource.Level;
}

double FileTimeToDateTime(const plat::FILETIME& time) {
    plat::SYSTEMTIME local;
    if (!plat::FileTimeToLocalSystemTime(time, &local)) return 0.0;
    // Fields outside these ranges, and years from 2050 on, give 0.0 just as a failed conversion
    // does.
    const bool valid = local.wYear < 2050 && local.wMonth >= 1 && local.wMonth <= 12 && local.wDayOfWeek <= 6 &&
                       local.wHour <= 24 && local.wMinute <= 60 && local.wSecond <= 60;
    return valid ? plat::SystemTimeToDateTime(local) : 0.0;
}
