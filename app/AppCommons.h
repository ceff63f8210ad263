#pragma once
// The application object and the lab's service constants.
#include <cstdint>
#include <string>

#include "app/AppCommonsBase.h"

class TMyApplication : public TMyApplicationBase {
  public:
    TMyApplication();

    std::string FPriceListFile;    // program directory + "pricelist.xml"
    std::uint32_t FForeColor = 0;  // colours are 0x00BBGGRR
    std::uint32_t FMidColor = 0x5E5E5E;
    std::uint32_t FBackColor = 0xFFF8F2;  // background of the dialogs
};

// The one application object, created on the first call and kept until the process ends.
TMyApplication* MyApp();

// Service endpoints, built when the program starts.
extern std::string PriceListUrl;  // "http://" + web host + "/brellisk/pricelist.php"
extern std::string AppUpdateUrl;  // "http://" + web host + "/brellisk/appupdate.php"
extern std::string FtpHost;       // the lab's FTP host
extern std::string FtpRoot;       // "/"

// Builds the four constants from the compiled-in hosts, or from the hosts a test has set
// (plat::ScopedServiceHostsForTest); a test calls it again after changing the hosts.
void InitSharedConstants();
void FreeSharedConstants();
