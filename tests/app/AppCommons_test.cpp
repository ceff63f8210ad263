/*
 * Checks the shared application object returned by MyApp: its names and build read from the
 * program's version data, its file paths under the program directory, its fixed signature and
 * colours, and the service addresses. Test helpers replace the version data and the service hosts
 * for one scope, and a TMyApplication built inside that scope reads the replacement. The shared
 * service constants change only when InitSharedConstants is called, so the last test calls it
 * again after its scope ends to bring the defaults back.
 */
#include "app/AppCommons.h"

#include <gtest/gtest.h>

#include "platform/ProgramDir.h"
#include "platform/ServiceHosts.h"
#include "platform/VersionInfo.h"

namespace {

TEST(AppCommons, NamesAndBuildComeFromTheProgramsVersionData) {
    // The expected strings come from the build's own version data. The full name is the short
    // name, the word build and the build number.
    TMyApplication* app = MyApp();
    EXPECT_EQ(app->GetShortName(), "Orvelle 1.1");
    EXPECT_EQ(app->GetVersion(), "1.1");
    EXPECT_EQ(app->GetFileVersion(), "1.1.1.12235");
    EXPECT_EQ(app->GetBuild(), "12235");
    EXPECT_EQ(app->GetFullName(), "Orvelle 1.1 build 12235");
    EXPECT_EQ(app->GetProductName(), "Orvelle");
    EXPECT_FALSE(app->GetCopyright().empty());
}

TEST(AppCommons, FilesSignatureAndColours) {
    TMyApplication* app = MyApp();
    // MyApp returns the same object on each call, so the fields read below belong to the shared
    // instance.
    EXPECT_EQ(app, MyApp());
    const std::string dir = plat::ProgramDirectory();
    EXPECT_EQ(app->GetDirectory(), dir);
    // The hints folder and the two files are appended with no slash of their own, so GetDirectory
    // must end in a separator.
    EXPECT_EQ(app->GetHintsDirectory(), dir + "Hints/");
    EXPECT_EQ(app->FIniFile, dir + "zorv.ini");
    EXPECT_EQ(app->FPriceListFile, dir + "pricelist.xml");
    EXPECT_EQ(app->FTitle, "Orvelle");
    EXPECT_EQ(app->FVersionSign, "KTW204ZEN77");
    EXPECT_EQ(app->FForeColor, 0u);
    EXPECT_EQ(app->FMidColor, 6184542u);
    EXPECT_EQ(app->FBackColor, 16775410u);
}

// Version data is looked up under the table that the translation entry names, its two halves
// swapped: English (0x0409) in Unicode (0x04B0) is "040904B0".
TEST(AppCommons, VersionDataOfAnotherTable) {
    struct Case {
        const char* productVersion;
        const char* fileVersion;
        const char* shortName;
        const char* build;
    };
    const Case cases[] = {
        {"2.0", "2.0.0.345", "Orvelle 2.0", "345"},
        {"1.1", "12235", "Orvelle 1.1", "12235"},  // no dot: the whole file version
        {"1.1", "1.1.", "Orvelle 1.1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileVersion);
        // The table lives until the end of this loop pass, so each pass starts from its own case's
        // strings.
        plat::ScopedVersionResourceForTest table(
            {0x04B00409u,
             {{"\\StringFileInfo\\040904B0\\ProductVersion", c.productVersion},
              {"\\StringFileInfo\\040904B0\\FileVersion", c.fileVersion}}});
        // Built inside the scope, so it reads the replacement table rather than the program's own.
        TMyApplication app;
        EXPECT_EQ(app.GetShortName(), c.shortName);
        EXPECT_EQ(app.GetBuild(), c.build);
        EXPECT_EQ(app.GetProductName(), "");  // not in this table
    }
    // Once the table is gone, a new object reads the program's own data again.
    EXPECT_EQ(TMyApplication().GetShortName(), "Orvelle 1.1");
}

TEST(AppCommons, FieldsSetByHandWinOverTheVersionData) {
    TMyApplication app;
    app.FVersion = "3.0";
    app.FVersionSuffix = " beta";
    app.FBuild = "7";
    // Hand-set fields are read instead of the version data. The suffix ends both names, so in the
    // full name it comes after the build.
    EXPECT_EQ(app.GetShortName(), "Orvelle 3.0 beta");
    EXPECT_EQ(app.GetFullName(), "Orvelle 3.0 build 7 beta");
}

TEST(AppCommons, ServiceConstants) {
    EXPECT_EQ(PriceListUrl.rfind("http://", 0), 0u);
    // The host part must not be empty: the address is longer than the scheme and the path put
    // together.
    EXPECT_GT(PriceListUrl.size(), std::string("http:///brellisk/pricelist.php").size());
    EXPECT_TRUE(PriceListUrl.ends_with("/brellisk/pricelist.php"));
    // Dropping the last 13 characters, the length of pricelist.php, leaves the folder part that
    // the update address shares.
    EXPECT_EQ(AppUpdateUrl, PriceListUrl.substr(0, PriceListUrl.size() - 13) + "appupdate.php");
    EXPECT_FALSE(FtpHost.empty());
    // The FTP host is a bare host, possibly with a port, and carries no path.
    EXPECT_EQ(FtpHost.find('/'), std::string::npos);
    EXPECT_EQ(FtpRoot, "/");
}

TEST(AppCommons, TestsPointTheServicesAtTheirOwnServers) {
    const std::string priceList = PriceListUrl;
    const std::string ftpHost = FtpHost;
    {
        plat::ScopedServiceHostsForTest hosts({"127.0.0.1:8123", "127.0.0.1:2121"});
        // The constants are worked out again only on this call, after the hosts have been
        // replaced.
        InitSharedConstants();
        EXPECT_EQ(PriceListUrl, "http://127.0.0.1:8123/brellisk/pricelist.php");
        EXPECT_EQ(AppUpdateUrl, "http://127.0.0.1:8123/brellisk/appupdate.php");
        EXPECT_EQ(FtpHost, "127.0.0.1:2121");
        EXPECT_EQ(FtpRoot, "/");
    }
    // The hosts scope has ended, so this call restores the defaults saved above and later tests
    // see them.
    InitSharedConstants();
    EXPECT_EQ(PriceListUrl, priceList);
    EXPECT_EQ(FtpHost, ftpHost);
}

}  // namespace
