/*
 * Tests of HttpGet and HttpGetWhileMessagesFlow against a local HttpTestServer, whose SetMode
 * chooses the next reply (a fixture file, a status, a redirect, an oversized, stalled, dripped or
 * reset answer). Each answer carries a Result, the Body and an ErrorText, and the tests check all
 * three for success, HTTP failures, body caps, broken connections, proxy settings, slow servers
 * and cancellation. One test also checks when libcurl is loaded and how many users hold its global
 * state. The message-flow variant is run with timers and an application exit to show that the
 * event loop keeps running during the transfer.
 */
#include "platform/net/Http.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/net/Curl.h"
#include "support/HttpTestServer.h"

namespace {

// 4 << 20 = 4 MiB, the body cap used for the price-list requests.
constexpr std::size_t kPriceListCap = 4 << 20;

std::string Fixture(const std::string& name) {
    // Read in binary so the bytes match the body the server sends exactly.
    std::ifstream in(std::string(ORVELLE_TEST_DATA_DIR) + "/order/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether a library whose file name contains the text is mapped into this process.
bool ProcessHolds(const std::string& library) {
    // /proc/self/maps lists every file mapped into the process, shared libraries included.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(library) != std::string::npos) return true;
    return false;
}

}  // namespace

// libcurl and the libraries it brings are loaded by the first transfer, not with the program: a
// process that has sent nothing holds none of them, even while it holds the library's global state
// as the program's main does. Each test runs in a process of its own.
TEST(HttpGet, LibcurlIsLoadedByTheFirstTransfer) {
    // Holds the library's global state the way the program's main does, but no transfer has
    // happened yet.
    const plat::CurlLibrary program;
    EXPECT_FALSE(ProcessHolds("libcurl"));
    EXPECT_FALSE(plat::CurlLoaded());
    HttpTestServer server;
    server.SetMode("file pricelist-lab.xml");
    const plat::THttpAnswer answer = plat::HttpGet(server.Url("/brellisk/pricelist.php"), kPriceListCap);
    EXPECT_EQ(answer.Result, plat::THttpResult::Ok) << answer.ErrorText;
    EXPECT_TRUE(ProcessHolds("libcurl"));
    // A second transfer finds the library set up.
    EXPECT_EQ(plat::HttpGet(server.Url("/brellisk/pricelist.php"), kPriceListCap).Body, answer.Body);
    // Only `program` still holds the library: each transfer released its own use.
    EXPECT_EQ(plat::CurlLibraryUsers(), 1);
}

TEST(HttpGet, TwoHundredGivesTheBodyOfExactlyThePathAsked) {
    HttpTestServer server;
    server.SetMode("file pricelist-lab.xml");
    const plat::THttpAnswer answer = plat::HttpGet(server.Url("/brellisk/pricelist.php"), kPriceListCap);
    EXPECT_EQ(answer.Result, plat::THttpResult::Ok) << answer.ErrorText;
    EXPECT_EQ(answer.Body, Fixture("pricelist-lab.xml"));
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/brellisk/pricelist.php"});
    // No CurlLibrary is held in this test, so the count drops back to zero once the transfer ends.
    EXPECT_EQ(plat::CurlLibraryUsers(), 0);  // the transfer let go of the library
}

TEST(HttpGet, AStatusOutsideTwoHundredFailsWithItsStatusLineAndNoRedirectIsFollowed) {
    HttpTestServer server;
    struct Case {
        const char* mode;
        const char* text;
    };
    const Case cases[] = {
        {"status 404", "HTTP/1.1 404 Not Found"},
        {"status 500", "HTTP/1.1 500 Internal Server Error"},
        {"redirect", "HTTP/1.1 302 Found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        server.SetMode(c.mode);
        const plat::THttpAnswer answer = plat::HttpGet(server.Url("/brellisk/pricelist.php"), kPriceListCap);
        EXPECT_EQ(answer.Result, plat::THttpResult::Failed);
        EXPECT_EQ(answer.ErrorText, c.text);
        EXPECT_TRUE(answer.Body.empty());
    }
    // Three cases give three requests; a followed redirect would have added a fourth.
    EXPECT_EQ(server.Requests().size(), 3u);  // the redirect's target was never asked for
}

TEST(HttpGet, TheBodyIsBoundedWhateverTheServerSays) {
    HttpTestServer server;
    const std::size_t size = Fixture("pricelist-lab.xml").size();
    struct Case {
        const char* mode;
        std::size_t cap;
        plat::THttpResult result;
    };
    // A cap equal to the fixture's size passes and one byte less fails, so the limit is inclusive.
    const Case cases[] = {
        {"file pricelist-lab.xml", size, plat::THttpResult::Ok},
        {"file pricelist-lab.xml", size - 1, plat::THttpResult::TooLarge},
        {"oversized", kPriceListCap, plat::THttpResult::TooLarge},         // no length given
        {"oversized-length", kPriceListCap, plat::THttpResult::TooLarge},  // 100 MiB announced
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        server.SetMode(c.mode);
        const plat::THttpAnswer answer = plat::HttpGet(server.Url("/brellisk/pricelist.php"), c.cap);
        EXPECT_EQ(answer.Result, c.result) << answer.ErrorText;
        // Even a refused answer never keeps more than the cap.
        EXPECT_LE(answer.Body.size(), c.cap);
    }
}

TEST(HttpGet, BrokenConnectionsFailWithTheClientsMessage) {
    HttpTestServer server;
    server.SetMode("reset");
    const plat::THttpAnswer reset = plat::HttpGet(server.Url("/brellisk/pricelist.php"), kPriceListCap);
    EXPECT_EQ(reset.Result, plat::THttpResult::Failed);
    EXPECT_FALSE(reset.ErrorText.empty());

    // Nothing is expected to listen on loopback port 1, so the connection is refused, and the
    // message should name the host.
    const plat::THttpAnswer refused = plat::HttpGet("http://127.0.0.1:1/brellisk/pricelist.php", kPriceListCap);
    EXPECT_EQ(refused.Result, plat::THttpResult::Failed);
    EXPECT_NE(refused.ErrorText.find("127.0.0.1"), std::string::npos) << refused.ErrorText;
}

TEST(HttpGet, TheEnvironmentsProxyIsNotUsed) {
    HttpTestServer server;
    server.SetMode("file pricelist-lab.xml");
    // A proxy that does not exist: a request sent through it would fail.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        setenv(name, "http://127.0.0.1:1", 1);
    const plat::THttpAnswer answer = plat::HttpGet(server.Url("/brellisk/pricelist.php"), kPriceListCap);
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
    EXPECT_EQ(answer.Result, plat::THttpResult::Ok) << answer.ErrorText;
}

TEST(HttpGet, AStalledTransferEndsAtTheLowSpeedLimit) {
    HttpTestServer server;
    // Shortened limits for this scope, so a stalled server ends the call in about a second instead
    // of the normal time.
    const plat::ScopedHttpTimeoutsForTest shortLimits(120, 1);
    for (const char* mode : {"stall", "stall-body"}) {
        SCOPED_TRACE(mode);
        server.SetMode(mode);
        // 64 << 10 = 64 KiB cap.
        const plat::THttpAnswer answer = plat::HttpGet(server.Url("/brellisk/appupdate.php"), 64 << 10);
        EXPECT_EQ(answer.Result, plat::THttpResult::Failed);
        EXPECT_NE(answer.ErrorText.find("too slow"), std::string::npos) << answer.ErrorText;
    }
}

TEST(HttpGet, TheCancelFlagEndsASilentTransfer) {
    HttpTestServer server;
    server.SetMode("stall");
    std::atomic<bool> cancel{false};
    plat::THttpAnswer answer;
    // HttpGet blocks, so it runs on its own thread while this one sets the flag.
    std::thread worker([&] { answer = plat::HttpGet(server.Url("/brellisk/pricelist.php"), kPriceListCap, &cancel); });
    while (server.Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    cancel = true;
    worker.join();
    // Cancelled is reported apart from Failed.
    EXPECT_EQ(answer.Result, plat::THttpResult::Cancelled);
}

TEST(HttpGetWhileMessagesFlow, WindowMessagesKeepFlowingDuringTheTransfer) {
    HttpTestServer server;
    // The server sends the body slowly, leaving time for the 10 ms timer to fire during the call.
    server.SetMode("drip pricelist-lab.xml");
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    const plat::THttpAnswer answer = plat::HttpGetWhileMessagesFlow(server.Url("/brellisk/pricelist.php"), kPriceListCap);
    EXPECT_EQ(answer.Result, plat::THttpResult::Ok) << answer.ErrorText;
    EXPECT_EQ(answer.Body, Fixture("pricelist-lab.xml"));
    // Any tick proves the event loop ran while the transfer was under way.
    EXPECT_GT(ticks, 0);
}

TEST(HttpGetWhileMessagesFlow, QuittingTheApplicationCancelsTheTransfer) {
    HttpTestServer server;
    server.SetMode("stall");
    // This timer fires inside the message loop that HttpGetWhileMessagesFlow runs.
    QTimer::singleShot(0, [&] {
        // Quit once the request is on its way.
        while (server.Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Ending the event loop is what the call must take as a cancel.
        QCoreApplication::exit(0);
    });
    const plat::THttpAnswer answer = plat::HttpGetWhileMessagesFlow(server.Url("/brellisk/pricelist.php"), kPriceListCap);
    EXPECT_EQ(answer.Result, plat::THttpResult::Cancelled);
}
