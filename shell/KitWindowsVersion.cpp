/*
 * Turns the platform's OS version record into a set of version flags. The platform id chooses the
 * 9x or NT path, and the major and minor numbers pick the exact version. The "or later" flags are
 * then derived from the numbers alone. KitWindowsVersion computes the flags once and caches them,
 * while KitVersionField reads the record afresh on every call.
 */
#include "shell/KitWindowsVersion.h"

#include "platform/shell/ShellTypes.h"

namespace {

constexpr unsigned kPlatform9x = 1;

TKitOSVersionInfo PlatformVersionInfo() {
    const plat::OSVERSIONINFO version = plat::GetVersionEx();
    TKitOSVersionInfo info;
    info.MajorVersion = version.dwMajorVersion;
    info.MinorVersion = version.dwMinorVersion;
    info.PlatformId = version.dwPlatformId;
    info.BuildNumber = version.dwBuildNumber;
    return info;
}

void Detect9x(const TKitOSVersionInfo& info, TKitVersionFlags& flags) {
    // Minor 90 and up is ME, 10 and up is 98, and anything lower is 95; e.g. 4.10 sets IsWin98.
    if (info.MajorVersion >= 4 && info.MinorVersion >= 90) {
        flags.IsWinME = true;
        flags.Version = wvWinME;
    } else if (info.MinorVersion >= 10) {
        flags.IsWin98 = true;
        flags.Version = wvWin98;
    } else {
        flags.IsWin95 = true;
        flags.Version = wvWin95;
    }
    flags.HasExtensions = info.WindowsExtension;
}

TKitXPKind XPKindOf(const TKitOSVersionInfo& info) {
    if (info.SuiteMask == 3) return xkSuite;
    if (info.MediaCenter) return xkMediaCenter;
    if (info.TabletPC) return xkTabletPC;
    return xkPlain;
}

void DetectNT5(const TKitOSVersionInfo& info, TKitVersionFlags& flags) {
    // NT 5.0 is 2000; 5.1 and 5.2 both count as XP family, and the service-pack text must match
    // exactly.
    if (info.MinorVersion == 0) {
        flags.IsWin2000 = true;
        flags.IsWin2000Suite = info.SuiteMask == 2;
        flags.Version = wvWin2000;
        return;
    }
    flags.IsXPFamily = true;
    flags.IsXPSP3 = info.ServicePack == "Service Pack 3";
    flags.IsXPSP2OrSP3 = flags.IsXPSP3 || info.ServicePack == "Service Pack 2";
    if (info.MinorVersion >= 2) {
        flags.Is52Family = true;
        flags.Is52Suite = info.SuiteMask == 2;
        flags.Version = wvWin2003;
    } else {
        flags.XPKind = XPKindOf(info);
        flags.Version = wvWinXP;
    }
}

void DetectNT(const TKitOSVersionInfo& info, TKitVersionFlags& flags) {
    flags.HasExtensions = true;
    if (info.MajorVersion == 5) {
        DetectNT5(info, flags);
    } else if (info.MajorVersion == 6) {
        // Only 6.1 is Win7; every other 6.x minor, e.g. 6.2, is treated as Vista.
        flags.IsWin7 = info.MinorVersion == 1;
        flags.IsVista = !flags.IsWin7;
        flags.Version = flags.IsWin7 ? wvWin7 : wvVista;
    } else {
        // Any other major, whether lower or 7 and up, gets the generic NT value.
        flags.Version = wvWinNT;
    }
}

}  // namespace

// Names of the nine versions that the detection below can assign.
const std::array<const char*, 9> KitWindowsVersionNames = {
    "Windows 95", "Windows 98", "Windows ME", "Windows NT", "Windows 2000",
    "Windows XP", "Windows 2003 Server", "Windows Vista", "Windows 7",
};

TKitVersionFlags DetectWindowsVersion(const TKitOSVersionInfo& info) {
    TKitVersionFlags flags;
    flags.IsWinNT = info.PlatformId == plat::VER_PLATFORM_WIN32_NT;
    // Any platform id other than the 9x one takes the NT path.
    if (info.PlatformId == kPlatform9x)
        Detect9x(info, flags);
    else
        DetectNT(info, flags);
    const unsigned major = info.MajorVersion, minor = info.MinorVersion;
    flags.Is2000OrLater = major >= 5;
    flags.IsNTOr2000OrLater = flags.IsWinNT || major >= 5;
    flags.IsVistaOrLater = major >= 6;
    // These flags depend on the numbers alone, so e.g. 10.0 sets Is7OrLater and IsVistaOrLater
    // even though DetectNT gave it wvWinNT.
    flags.Is7OrLater = (major == 6 && minor >= 1) || major >= 7;
    flags.IsXPOrLater = (major >= 5 && minor >= 1) || flags.IsVistaOrLater;
    flags.Is52OrLater = (major >= 5 && minor >= 2) || flags.IsVistaOrLater;
    flags.IsXPSP2OrLater = flags.IsXPSP2OrSP3 || flags.Is52OrLater || flags.IsVistaOrLater;
    return flags;
}

const TKitVersionFlags& KitWindowsVersion() {
    // Detected once, on the first call; C++ initialises a function-local static thread-safely.
    static const TKitVersionFlags flags = DetectWindowsVersion(PlatformVersionInfo());
    return flags;
}

unsigned KitVersionField(int selector) {
    const TKitOSVersionInfo info = PlatformVersionInfo();
    switch (selector) {
        case 0: return info.MajorVersion;
        case 1: return info.MinorVersion;
        case 2: return info.PlatformId;
        case 3: return info.BuildNumber;
        case 4: return info.ServicePackMajor;
        case 5: return info.ServicePackMinor;
        case 6: return info.SuiteMask;
        case 7: return info.ProductType;
        // Selectors outside 0..7 give 0.
        default: return 0;
    }
}
