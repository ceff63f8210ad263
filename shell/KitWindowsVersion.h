#pragma once
// Which Windows the component library believes it runs on, worked out once from the version
// record. On this platform the record is the layer's stand-in (the NT family, 6.1), so the
// components take their Windows 7 paths; the detection itself is kept whole so that any record
// gives the flags the components were written against.
#include <array>
#include <cstdint>
#include <string>

// The fields of the version record that the detection reads.
struct TKitOSVersionInfo {
    unsigned MajorVersion = 0;
    unsigned MinorVersion = 0;
    unsigned PlatformId = 0;
    unsigned BuildNumber = 0;
    unsigned ServicePackMajor = 0;
    unsigned ServicePackMinor = 0;
    unsigned SuiteMask = 0;
    unsigned ProductType = 0;
    std::string ServicePack;             // "Service Pack 3"
    bool WindowsExtension = false;       // the 9x family's extension query answered
    bool MediaCenter = false;
    bool TabletPC = false;
};

enum TKitWindowsVersion : std::uint8_t { wvWin95, wvWin98, wvWinME, wvWinNT, wvWin2000, wvWinXP, wvWin2003, wvVista, wvWin7 };
enum TKitXPKind : std::uint8_t { xkNone, xkSuite, xkMediaCenter, xkTabletPC, xkPlain };

struct TKitVersionFlags {
    bool IsWinNT = false;
    TKitWindowsVersion Version = wvWinNT;
    bool IsWin95 = false, IsWin98 = false, IsWinME = false;
    bool HasExtensions = false;
    bool IsWin2000 = false, IsWin2000Suite = false;
    bool IsXPFamily = false, IsXPSP3 = false, IsXPSP2OrSP3 = false;
    bool Is52Family = false, Is52Suite = false;
    TKitXPKind XPKind = xkNone;
    bool IsVista = false, IsWin7 = false;
    bool Is2000OrLater = false, IsNTOr2000OrLater = false, IsVistaOrLater = false, Is7OrLater = false;
    bool IsXPOrLater = false, Is52OrLater = false, IsXPSP2OrLater = false;
};

TKitVersionFlags DetectWindowsVersion(const TKitOSVersionInfo& info);
// The flags of the platform this program runs on, worked out on first use.
const TKitVersionFlags& KitWindowsVersion();
// The names in the order of TKitWindowsVersion.
extern const std::array<const char*, 9> KitWindowsVersionNames;
// By selector 0 to 7: major, minor, platform, build, service-pack major and minor, suite mask,
// product type; 0 for any other selector.
unsigned KitVersionField(int selector);
