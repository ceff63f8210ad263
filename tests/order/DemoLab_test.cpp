// The lab that `make demo` starts answers the update check as the lab does, beside its price list.
#include <gtest/gtest.h>

#include "LabServer.h"
#include "app/MD5.h"
#include "order/Appupdate.h"
#include "platform/net/Http.h"

TEST(DemoLab, TheUpdateCheckGetsTheLabsAnswerAndThePriceListStillComes) {
    {
        LabServer lab({"--lab-update", "fail"});
        Network::TAppUpdateInfo info;
        EXPECT_FALSE(Network::CheckAppUpdate(info));  // "Nie znaleziono nowszej wersji programu."
        const plat::THttpAnswer list = plat::HttpGet(PriceListUrl, 1 << 20);
        ASSERT_EQ(list.Result, plat::THttpResult::Ok) << list.ErrorText;
        EXPECT_NE(list.Body.find("<pricelist>"), std::string::npos);
    }
    {
        LabServer lab({"--lab-update", "newer"});
        Network::TAppUpdateInfo info;
        ASSERT_TRUE(Network::CheckAppUpdate(info));
        EXPECT_EQ(info.Version, "1.2");
        EXPECT_EQ(info.DownloadUrl, lab.Url("/brellisk/pobierz/orvelle-1.2.tar.gz"));
        EXPECT_EQ(info.UrlChecksum, LowerCaseString(Md5HexString(info.DownloadUrl)));
    }
}
