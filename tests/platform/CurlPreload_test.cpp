// libcurl loaded ahead of the first transfer, on a thread of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/Curl.h"
#include "platform/net/Ftp.h"
#include "support/EventWait.h"
#include "support/FtpTestServer.h"
#include "support/ReadAll.h"

// Each test runs in a process of its own, where no transfer has loaded libcurl yet.
TEST(CurlPreload, TheLibraryIsLoadedWithoutATransferAndLetGo) {
    ASSERT_FALSE(plat::CurlLoaded());
    plat::LoadCurlMeanwhile();
    EXPECT_TRUE(testsupport::WaitFor([] { return plat::CurlLoaded() && plat::CurlLibraryUsers() == 0; }));
    plat::LoadCurlMeanwhile();  // nothing more
    EXPECT_EQ(plat::CurlLibraryUsers(), 0);
}

// An order that starts before the thread has loaded the library, or while it loads, goes up all the
// same, and the thread lets go of the library after it.
TEST(CurlPreload, ATransferStartedAtOnceGoesUp) {
    FtpTestServer server;
    ASSERT_FALSE(plat::CurlLoaded());
    plat::LoadCurlMeanwhile();
    plat::TFtpClient ftp;
    ftp.Host = server.HostAndPort();
    ftp.Username = FtpTestServer::Login;
    ftp.Password = FtpTestServer::Password;
    ftp.Connect();
    ftp.MakeDir("order");
    ftp.ChangeDir("order");
    ftp.Put(std::string_view("komentarz\r\n"), "order.txt");
    ftp.Quit();
    EXPECT_EQ(server.Tree(), (std::vector<std::string>{"order/", "order/order.txt"}));
    EXPECT_EQ(ReadAll(server.Home() + "order/order.txt"), "komentarz\r\n");
    EXPECT_TRUE(testsupport::WaitFor([] { return plat::CurlLibraryUsers() == 0; }));
}
