/*
 * Checks DetectWindowsVersion against hand-built version records: each row pairs a platform id,
 * major and minor number, service-pack text and suite mask with the TKitWindowsVersion and the six
 * or-later flags expected from it. A second test covers the sub-kinds (XP service pack 3, suite
 * families, the XP kinds) and when extensions count as present. A third reads KitWindowsVersion,
 * KitWindowsVersionNames and KitVersionField for the running platform, and passes only where that
 * platform reports Windows 7, version 6.1 build 7601.
 */
#include "shell/KitWindowsVersion.h"

#include <gtest/gtest.h>

namespace {

// Only these five fields differ between cases; servicePack and suite default to an empty text and
// a zero mask, so Version(2, 5, 1) is the record the tests expect to give xkPlain.
TKitOSVersionInfo Version(unsigned platform, unsigned major, unsigned minor, const char* servicePack = "",
                          unsigned suite = 0) {
    TKitOSVersionInfo info;
    info.PlatformId = platform;
    info.MajorVersion = major;
    info.MinorVersion = minor;
    info.ServicePack = servicePack;
    info.SuiteMask = suite;
    return info;
}

}  // namespace

TEST(KitWindowsVersion, FlagsOfEachVersion) {
    struct Case {
        const char* name;
        TKitOSVersionInfo info;
        TKitWindowsVersion version;
        bool nt, xpOrLater, xpSp2OrLater, vistaOrLater, sevenOrLater, is2000OrLater;
    };
    // Rows run from the 9x family (platform 1) to the NT family (platform 2); for 8 and 10 the
    // expected Version is wvVista and wvWinNT while every or-later flag is true, so for those
    // releases the flags, not Version, carry the order.
    const Case cases[] = {
        {"95", Version(1, 4, 0), wvWin95, false, false, false, false, false, false},
        {"98", Version(1, 4, 10), wvWin98, false, false, false, false, false, false},
        {"ME", Version(1, 4, 90), wvWinME, false, false, false, false, false, false},
        {"NT 4", Version(2, 4, 0), wvWinNT, true, false, false, false, false, false},
        {"2000", Version(2, 5, 0), wvWin2000, true, false, false, false, false, true},
        {"XP", Version(2, 5, 1), wvWinXP, true, true, false, false, false, true},
        {"XP SP2", Version(2, 5, 1, "Service Pack 2"), wvWinXP, true, true, true, false, false, true},
        {"XP SP3", Version(2, 5, 1, "Service Pack 3"), wvWinXP, true, true, true, false, false, true},
        {"2003", Version(2, 5, 2), wvWin2003, true, true, true, false, false, true},
        {"Vista", Version(2, 6, 0), wvVista, true, true, true, true, false, true},
        {"7", Version(2, 6, 1, "Service Pack 1"), wvWin7, true, true, true, true, true, true},
        {"8", Version(2, 6, 2), wvVista, true, true, true, true, true, true},
        {"10", Version(2, 10, 0), wvWinNT, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All six flags are checked on every row, so a flag that turns on too early fails as
        // surely as one that never turns on.
        const TKitVersionFlags flags = DetectWindowsVersion(c.info);
        EXPECT_EQ(flags.Version, c.version);
        EXPECT_EQ(flags.IsWinNT, c.nt);
        EXPECT_EQ(flags.IsXPOrLater, c.xpOrLater);
        EXPECT_EQ(flags.IsXPSP2OrLater, c.xpSp2OrLater);
        EXPECT_EQ(flags.IsVistaOrLater, c.vistaOrLater);
        EXPECT_EQ(flags.Is7OrLater, c.sevenOrLater);
        EXPECT_EQ(flags.Is2000OrLater, c.is2000OrLater);
    }
}

TEST(KitWindowsVersion, SubKindsAndFamilies) {
    EXPECT_TRUE(DetectWindowsVersion(Version(2, 5, 1, "Service Pack 3")).IsXPSP3);
    EXPECT_FALSE(DetectWindowsVersion(Version(2, 5, 1, "Service Pack 2")).IsXPSP3);
    // Suite mask 2 sets the family flag of 5.0 and of 5.2, while on 5.1 mask 3 shows up as the XP
    // kind xkSuite instead.
    EXPECT_TRUE(DetectWindowsVersion(Version(2, 5, 0, "", 2)).IsWin2000Suite);
    EXPECT_TRUE(DetectWindowsVersion(Version(2, 5, 2, "", 2)).Is52Suite);
    EXPECT_EQ(DetectWindowsVersion(Version(2, 5, 1, "", 3)).XPKind, xkSuite);
    // With both Media Center and Tablet PC set the kind is xkMediaCenter, Tablet PC alone gives
    // xkTabletPC, neither gives xkPlain, and 5.2 gets xkNone.
    TKitOSVersionInfo mediaCenter = Version(2, 5, 1);
    mediaCenter.MediaCenter = mediaCenter.TabletPC = true;
    EXPECT_EQ(DetectWindowsVersion(mediaCenter).XPKind, xkMediaCenter);
    TKitOSVersionInfo tablet = Version(2, 5, 1);
    tablet.TabletPC = true;
    EXPECT_EQ(DetectWindowsVersion(tablet).XPKind, xkTabletPC);
    EXPECT_EQ(DetectWindowsVersion(Version(2, 5, 1)).XPKind, xkPlain);
    EXPECT_EQ(DetectWindowsVersion(Version(2, 5, 2)).XPKind, xkNone);
    // The 9x family has the extensions only when asked and answered; the NT family always.
    TKitOSVersionInfo withExtension = Version(1, 4, 10);
    withExtension.WindowsExtension = true;
    EXPECT_TRUE(DetectWindowsVersion(withExtension).HasExtensions);
    EXPECT_FALSE(DetectWindowsVersion(Version(1, 4, 10)).HasExtensions);
    EXPECT_TRUE(DetectWindowsVersion(Version(2, 4, 0)).HasExtensions);
    // NT 4 and ME share major number 4, so this pair shows IsNTOr2000OrLater follows the platform
    // id.
    EXPECT_TRUE(DetectWindowsVersion(Version(2, 4, 0)).IsNTOr2000OrLater);
    EXPECT_FALSE(DetectWindowsVersion(Version(1, 4, 90)).IsNTOr2000OrLater);
}

TEST(KitWindowsVersion, ThisPlatformIsSeven) {
    const TKitVersionFlags& flags = KitWindowsVersion();
    EXPECT_EQ(flags.Version, wvWin7);
    EXPECT_STREQ(KitWindowsVersionNames[flags.Version], "Windows 7");
    EXPECT_TRUE(flags.IsVistaOrLater && flags.Is7OrLater && flags.IsXPOrLater && flags.IsXPSP2OrLater);
    // Fields are read by index: 6, 1, 2 and 7601 here, and index 8, past those, is expected to
    // read as zero.
    EXPECT_EQ(KitVersionField(0), 6u);
    EXPECT_EQ(KitVersionField(1), 1u);
    EXPECT_EQ(KitVersionField(2), 2u);
    EXPECT_EQ(KitVersionField(3), 7601u);
    EXPECT_EQ(KitVersionField(8), 0u);
}
