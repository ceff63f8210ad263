#include "shell/KitShFolder.h"

#include "shell/KitShExceptions.h"
#include "shell/KitShItem.h"
#include "shell/KitShUtils.h"

std::unique_ptr<TKitCustomShellItem> TKitShellController::CreateShellItem(PCIDL aPIDL) {
    return TKitShellItem::CreateFromPIDL(aPIDL, this);
}

std::unique_ptr<TKitCustomShellItem> TKitShellController::CreateShellItem(const std::string& aPath) {
    return TKitShellItem::CreateFromPath(aPath, this);
}

bool TKitShellController::ID_HasChildren(PCIDL aPIDL, TKitShellEnumOptions aOptions) {
    if (!aPIDL) return false;
    ShellFolderPtr folder = DesktopFolder();
    if (!PidlIsEqual(aPIDL, DesktopPidl())) {
        const UniquePidl last = ID_Clone(ID_FindLast(aPIDL));
        folder = BindFolder(ID_ParentFolder(aPIDL).get(), last.get());
    }
    std::unique_ptr<plat::IEnumIDList> enumerator;
    if (!folder || plat::FAILED(folder->EnumObjects(aOptions.Bits() << 5, &enumerator)) || !enumerator) return false;
    PIDL item = nullptr;
    unsigned fetched = 0;
    enumerator->Next(1, &item, &fetched);
    const UniquePidl owned(fetched == 1 ? item : nullptr);
    return fetched == 1;
}

int TKitShellController::ID_Compare(PCIDL aPIDL1, PCIDL aPIDL2, PCIDL aContext) {
    if (!aPIDL1 || !aPIDL2) return aPIDL1 == aPIDL2 ? 0 : (aPIDL1 ? 1 : -1);
    const ShellFolderPtr folder = aContext ? ID_ParentFolder(aContext) : DesktopFolder();
    const plat::HRESULT hr = folder ? folder->CompareIDs(0, aPIDL1, aPIDL2) : plat::E_FAIL;
    if (plat::FAILED(hr)) return 0;
    return static_cast<std::int8_t>(hr & 0xFF);
}

ShellFolderPtr TKitShellController::ID_ParentFolder(PCIDL aPIDL) {
    const UniquePidl parent = ID_Clone(aPIDL);
    if (!parent) return DesktopFolder();
    ID_RemoveLastID(parent.get());
    const ShellFolderPtr folder = BindFolder(DesktopFolder().get(), parent.get());
    return folder ? folder : DesktopFolder();
}

UniquePidl TKitShellController::ID_PathToPIDL(const std::string& aPath, plat::IShellFolder* aFolder) {
    return PathToPidl(aPath, aFolder);
}

std::string TKitShellController::ID_Name(PCIDL aPIDL, plat::IShellFolder* aFolder, unsigned aFlags) {
    plat::STRRET name;
    if (!aFolder || !aPIDL || plat::FAILED(aFolder->GetDisplayNameOf(aPIDL, aFlags, &name))) return {};
    const std::string text = StrRetToText(aPIDL, name);
    FreeStrRet(name);
    return text;
}

bool TKitShellController::ID_HasAttribute(PCIDL aPIDL, plat::IShellFolder* aFolder, std::uint32_t aMask) {
    if (!aPIDL || !aFolder) return false;
    std::uint32_t attributes = aMask;
    return plat::SUCCEEDED(aFolder->GetAttributesOf(1, &aPIDL, &attributes)) && HasAllBits(aMask, attributes);
}

std::uint32_t TKitShellController::ID_Attributes(PCIDL aPIDL, plat::IShellFolder* aFolder, std::uint32_t aMask) {
    if (!aPIDL || !aFolder) return 0;
    std::uint32_t attributes = aMask;
    return plat::SUCCEEDED(aFolder->GetAttributesOf(1, &aPIDL, &attributes)) ? attributes : 0;
}

void TKitShellController::ID_Data(PCIDL aPIDL, plat::IShellFolder* aFolder, plat::WIN32_FIND_DATA& aData) {
    if (!aPIDL || !aFolder) return;
    if (plat::SUCCEEDED(plat::SHGetDataFromIDList(*aFolder, aPIDL, &aData))) return;
    plat::WIN32_FIND_DATA found;
    if (plat::FindFirstFileData(ID_Name(aPIDL, aFolder, plat::SHGDN_FORPARSING), &found)) aData = found;
}

std::uintptr_t TKitShellController::ID_Info(PCIDL aPIDL, unsigned aFlags, plat::SHFILEINFO& aInfo,
                                            std::uint32_t aAttributes) {
    return PidlFileInfo(aPIDL, aFlags, aInfo, aAttributes);
}

plat::Icon TKitShellController::ID_Icon(PCIDL aPIDL, KitSet<TKitShGetIconOption> aOptions) {
    plat::SHFILEINFO info;
    unsigned flags = plat::SHGFI_ICON;
    if (aOptions.Contains(iSmall)) flags |= plat::SHGFI_SMALLICON;
    if (aOptions.Contains(iOpen)) flags |= plat::SHGFI_OPENICON;
    PidlFileInfo(aPIDL, flags, info, 0);
    return info.hIcon;
}
