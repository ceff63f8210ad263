#include "shell/KitShBase.h"

TKitCustomShellItem::TKitCustomShellItem(TKitShellController* aController) : FController(aController) {}

void TKitCustomShellItem::SetChecked(bool Value) {
    if (Value == FChecked) return;
    FChecked = Value;
    if (OnCheckItem) OnCheckItem(this);
}

void TKitCustomShellItem::Assign(TKitCustomShellItem& aSource) {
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
    Data = aSource.Data;
    FChecked = aSource.FChecked;
    FDWFileAttributes = aSource.FDWFileAttributes;
    Level = aSource.Level;
}

double FileTimeToDateTime(const plat::FILETIME& time) {
    plat::SYSTEMTIME local;
    if (!plat::FileTimeToLocalSystemTime(time, &local)) return 0.0;
    const bool valid = local.wYear < 2050 && local.wMonth >= 1 && local.wMonth <= 12 && local.wDayOfWeek <= 6 &&
                       local.wHour <= 24 && local.wMinute <= 60 && local.wSecond <= 60;
    return valid ? plat::SystemTimeToDateTime(local) : 0.0;
}
