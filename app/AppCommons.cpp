/*
 * Builds the application object with its fixed title, file names and version sign. It also fills
 * the four service strings from the web and FTP hosts when the program starts, and clears them
 * when it ends.
 */
#include "app/AppCommons.h"

#include <optional>

#include "platform/ServiceHosts.h"

std::string PriceListUrl;
std::string AppUpdateUrl;
std::string FtpHost;
std::string FtpRoot;

namespace {

// Compiled in from the build configuration.
const char* const kWebHost = ORVELLE_WEB_HOST;
const char* const kFtpHost = ORVELLE_FTP_HOST;
const char* const kMakerWww = ORVELLE_MAKER_WWW;

// The constants are built when the program starts and freed when it ends.
struct SharedConstants {
    // Defined after the four strings in this file, so they are already constructed when this runs.
    SharedConstants() { InitSharedConstants(); }
    ~SharedConstants() { FreeSharedConstants(); }
} sharedConstants;

}  // namespace

TMyApplication::TMyApplication() {
    FTitle = "Orvelle";
    FMyWWW = kMakerWww;
    FIniFile = GetDirectory() + "zorv.ini";
    FVersionSign = "KTW204ZEN77";
    FPriceListFile = GetDirectory() + "pricelist.xml";
}

TMyApplication* MyApp() {
    static TMyApplication application;
    return &application;
}

void InitSharedConstants() {
    // A set override supplies both hosts; otherwise the compiled-in ones are used.
    const std::optional<plat::ServiceHosts>& hosts = plat::ServiceHostsOverride();
    const std::string webHost = hosts ? hosts->WebHost : kWebHost;
    PriceListUrl = "http://" + webHost + "/brellisk/pricelist.php";
    AppUpdateUrl = "http://" + webHost + "/brellisk/appupdate.php";
    FtpHost = hosts ? hosts->FtpHost : kFtpHost;
    FtpRoot = "/";
}

void FreeSharedConstants() {
    PriceListUrl.clear();
    AppUpdateUrl.clear();
    FtpHost.clear();
    FtpRoot.clear();
}
