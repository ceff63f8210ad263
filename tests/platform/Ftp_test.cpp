#include "platform/net/Ftp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "platform/Exception.h"
#include "support/FtpTestServer.h"
#include "support/ReadAll.h"
#include "support/TempPath.h"

namespace {

std::string WriteTemp(const std::string& name, const std::string& bytes) {
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void LogIn(plat::TFtpClient& ftp, const FtpTestServer& server, const std::string& password = FtpTestServer::Password) {
    ftp.Host = server.HostAndPort();
    ftp.Username = FtpTestServer::Login;
    ftp.Password = password;
    ftp.Connect();
}

// The message of the exception the call throws, or "" when it throws none.
template <typename Call>
std::string FailureOf(Call call) {
    try {
        call();
    } catch (const plat::Exception& e) {
        return e.Message();
    }
    return "";
}

long Count(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

TEST(TFtpClient, TheOrderSequenceStoresFilesAndBytesOnOneLogin) {
    FtpTestServer server;
    const std::string photo(300000, 'p');
    const std::string path = WriteTemp("a.jpg", photo);
    plat::TFtpClient ftp;
    LogIn(ftp, server);
    EXPECT_TRUE(ftp.Connected());
    ftp.ChangeDir("/");
    ftp.MakeDir("order");
    ftp.ChangeDir("order");
    ftp.MakeDir("150x100_GLOSSY_COLOR_FILLIN");
    ftp.ChangeDir("150x100_GLOSSY_COLOR_FILLIN");
    ftp.Put(path, "000_2.jpg");
    ftp.ChangeDirUp();
    ftp.Put(std::string_view("komentarz\r\n"), "order.txt");
    ftp.Quit();
    EXPECT_FALSE(ftp.Connected());

    const std::vector<std::string> expected = {"order/", "order/150x100_GLOSSY_COLOR_FILLIN/",
                                               "order/150x100_GLOSSY_COLOR_FILLIN/000_2.jpg", "order/order.txt"};
    EXPECT_EQ(server.Tree(), expected);
    EXPECT_EQ(ReadAll(server.Home() + "order/150x100_GLOSSY_COLOR_FILLIN/000_2.jpg"), photo);
    EXPECT_EQ(ReadAll(server.Home() + "order/order.txt"), "komentarz\r\n");
    const std::vector<std::string> log = server.Log();
    EXPECT_EQ(Count(log, "USER jan"), 1);
    EXPECT_EQ(Count(log, "TYPE I"), 1);
    EXPECT_EQ(Count(log, "STOR 000_2.jpg"), 1);
    EXPECT_EQ(Count(log, "CDUP"), 1);
    EXPECT_EQ(log.back(), "QUIT");
    std::remove(path.c_str());
}

TEST(TFtpClient, RefusedLoginIsReportedWithTheServersReplyAndNoPassword) {
    FtpTestServer server;
    plat::TFtpClient ftp;
    const std::string message = FailureOf([&] { LogIn(ftp, server, "Sekretne-Haslo"); });
    EXPECT_EQ(message, "530 Authentication failed.");
    EXPECT_TRUE(ftp.LoginDenied());
    EXPECT_FALSE(ftp.Connected());
}

TEST(TFtpClient, AServerThatIsDownIsAFailureButNoRefusedLogin) {
    plat::TFtpClient ftp;
    ftp.Host = "127.0.0.1:" + std::to_string(ClosedPort());
    ftp.Username = "jan";
    ftp.Password = "tajne";
    const std::string message = FailureOf([&] { ftp.Connect(); });
    EXPECT_NE(message.find("connect"), std::string::npos) << message;
    EXPECT_EQ(message.find("tajne"), std::string::npos);
    EXPECT_FALSE(ftp.LoginDenied());
}

// A server that repeats the password in its refusal never gets it shown.
TEST(TFtpClient, APasswordTheServerEchoesIsMasked) {
    FtpTestServer server;
    server.SetFault("echo-pass 1");
    plat::TFtpClient ftp;
    EXPECT_EQ(FailureOf([&] { LogIn(ftp, server); }), "530 Password *** refused.");
    EXPECT_TRUE(ftp.LoginDenied());
}

// After every upload the server's SIZE must match what was sent: a shorter size fails the upload;
// a "213" that is not the code, a blank and digits alone (none, or text after them) leaves the
// size unknown, as a refused SIZE does, which is no failure (the stored file is whole in every
// case here).
TEST(TFtpClient, TheServersSizeAfterAnUploadDecidesWhetherItIsWhole) {
    struct Case {
        const char* fault;
        const char* failure;
    };
    const Case cases[] = {{"", ""},
                          {"size-short 1", "Plik 000_1.jpg nie został zapisany na serwerze w całości."},
                          {"size-blank 1", ""},
                          {"size-text 1", ""}};
    const std::string photo(300000, 'p');
    const std::string path = WriteTemp("sized.jpg", photo);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        FtpTestServer server;
        server.SetFault(c.fault);
        plat::TFtpClient ftp;
        LogIn(ftp, server);
        EXPECT_EQ(FailureOf([&] { ftp.Put(path, "000_1.jpg"); }), c.failure);
        EXPECT_EQ(ReadAll(server.Home() + "000_1.jpg"), photo);
        EXPECT_EQ(Count(server.Log(), "SIZE 000_1.jpg"), 1);
    }
    std::remove(path.c_str());
}

TEST(TFtpClient, AHostCarriesItsPortOrNoneAtAll) {
    struct Case {
        const char* host;
        const char* failure;
    };
    const Case cases[] = {{"127.0.0.1:0", "Nieprawidłowy adres serwera FTP."},
                          {"127.0.0.1:70000", "Nieprawidłowy adres serwera FTP."},
                          {"127.0.0.1:21x", "Nieprawidłowy adres serwera FTP."},
                          {":2121", "Nieprawidłowy adres serwera FTP."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        plat::TFtpClient ftp;
        ftp.Host = c.host;
        EXPECT_EQ(FailureOf([&] { ftp.Connect(); }), c.failure);
    }
}

TEST(TFtpClient, ADroppedControlConnectionIsAnErrorNeverASecondLogin) {
    FtpTestServer server;
    const std::string path = WriteTemp("drop.jpg", std::string(1000, 'x'));
    plat::TFtpClient ftp;
    LogIn(ftp, server);
    server.SetFault("drop-after-cwd 2");
    ftp.ChangeDir("/");
    ftp.MakeDir("order");
    ftp.ChangeDir("order");
    // Whether curl notices the closed connection before the command ("Serwer zamknął połączenie.") or
    // while sending it ("Recv failure ...") depends on timing; either way the call fails.
    EXPECT_NE(FailureOf([&] { ftp.Put(path, "000_1.jpg"); }), "");
    EXPECT_EQ(FailureOf([&] { ftp.ChangeDirUp(); }), "Brak połączenia z serwerem FTP.");
    EXPECT_FALSE(ftp.Connected());
    EXPECT_EQ(server.Tree(), std::vector<std::string>{"order/"});
    EXPECT_EQ(Count(server.Log(), "USER jan"), 1);
    std::remove(path.c_str());
}

// curl closes the connection after a refused command of its own, not after a refused STOR; either
// way no call ever logs in again.
TEST(TFtpClient, RefusedCommandsCarryTheServersReply) {
    FtpTestServer server;
    QDir(QString::fromStdString(server.Home())).mkdir("order");
    plat::TFtpClient ftp;
    LogIn(ftp, server);
    const std::string mkd = FailureOf([&] { ftp.MakeDir("order"); });
    EXPECT_EQ(mkd.substr(0, 4), "550 ") << mkd;
    EXPECT_EQ(FailureOf([&] { ftp.ChangeDir("order"); }), "Brak połączenia z serwerem FTP.");

    LogIn(ftp, server);
    server.SetFault("refuse-stor 1");
    EXPECT_EQ(FailureOf([&] { ftp.Put(std::string_view("abc"), "a.txt"); }), "552 Exceeded storage allocation.");
    EXPECT_TRUE(ftp.Connected());
    ftp.Put(std::string_view("abc"), "b.txt");
    EXPECT_EQ(ReadAll(server.Home() + "b.txt"), "abc");
    EXPECT_EQ(Count(server.Log(), "USER jan"), 2);
}

TEST(TFtpClient, NamesWithLineBreaksNeverReachTheServer) {
    FtpTestServer server;
    plat::TFtpClient ftp;
    LogIn(ftp, server);
    for (const std::string name : {"a\r\nDELE x", "a\nb", "a\tb"}) {
        EXPECT_EQ(FailureOf([&] { ftp.MakeDir(name); }), "Nieprawidłowa nazwa na serwerze FTP.");
        EXPECT_EQ(FailureOf([&] { ftp.Put(std::string_view("x"), name); }), "Nieprawidłowa nazwa na serwerze FTP.");
    }
    EXPECT_TRUE(server.Tree().empty());
}

TEST(TFtpClient, AFileDroppedMidTransferIsAFailure) {
    FtpTestServer server;
    const std::string path = WriteTemp("mid.jpg", std::string(200000, 'm'));
    plat::TFtpClient ftp;
    LogIn(ftp, server);
    server.SetFault("drop-mid-file 1");
    EXPECT_NE(FailureOf([&] { ftp.Put(path, "000_1.jpg"); }), "");
    std::remove(path.c_str());
}

TEST(TFtpClient, AStalledServerEndsTheCallAtTheLimits) {
    struct Case {
        const char* fault;
        std::size_t bytes;  // more than the loopback buffers hold, so that a stalled reader stops the sender
    };
    const Case cases[] = {{"stall-reply 1", 1000}, {"stall-data 1", 16u << 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        FtpTestServer server;
        const plat::ScopedFtpTimeoutsForTest limits(10, 2, 2);
        const std::string path = WriteTemp("stall.jpg", std::string(c.bytes, 's'));
        plat::TFtpClient ftp;
        LogIn(ftp, server);
        server.SetFault(c.fault);
        const std::string message = FailureOf([&] { ftp.Put(path, "000_1.jpg"); });
        EXPECT_NE(message, "");
        EXPECT_EQ(message.find("tajne"), std::string::npos);
        ftp.Disconnect();
        std::remove(path.c_str());
    }
}

// A quick server's answer to PASV may already be there when the client reads its replies (on a busy
// machine it often is): the data connection is then opened at once, not when the wait for the
// sockets runs out a second later, once per file.
TEST(TFtpClient, AnAnswerToPasvAlreadyThereOpensTheDataConnectionAtOnce) {
    FtpTestServer server;
    const std::string photo(1000, 'e');
    const std::string path = WriteTemp("early.jpg", photo);
    plat::TFtpClient ftp;
    LogIn(ftp, server);
    server.SetFault("pasv-early 1");
    const auto start = std::chrono::steady_clock::now();
    for (const char* name : {"000_1.jpg", "001_1.jpg", "002_1.jpg"}) {
        ftp.ChangeDir("/");
        ftp.Put(path, name);
    }
    // Three waits run out would take three seconds at least; three uploads on loopback take
    // milliseconds, even in a sanitizer build on a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(ReadAll(server.Home() + "002_1.jpg"), photo);
    EXPECT_EQ(Count(server.Log(), "PASV"), 3);
    ftp.Quit();
    std::remove(path.c_str());
}

// While a call waits for the server, window messages keep flowing: a timer of the user-interface
// thread goes on firing, as the send window's progress goes on showing.
TEST(TFtpClient, MessagesKeepFlowingWhileACallWaitsForTheServer) {
    FtpTestServer server;
    const plat::ScopedFtpTimeoutsForTest limits(10, 1, 1);
    plat::TFtpClient ftp;
    LogIn(ftp, server);
    server.SetFault("stall-reply 1");
    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    const std::string photo(1000, 'w');
    EXPECT_NE(FailureOf([&] { ftp.Put(std::string_view(photo), "000_1.jpg"); }), "");
    EXPECT_GE(ticks, 10);  // a second's wait: about fifty
}

// The ids of the process's threads now.
std::set<std::string> ThreadIds() {
    std::set<std::string> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(task.path().filename());
    return ids;
}

// Every call of a session runs on one worker thread, kept from the first call to the client's end:
// a thread started for each call would wait for a processor at every call on a busy machine. The
// threads are looked at from the user-interface thread while each call runs: a look posted just
// before the call is the first message its message loop handles.
TEST(TFtpClient, AllTheCallsOfASessionRunOnOneWorkerThread) {
    FtpTestServer server;
    const std::set<std::string> before = ThreadIds();
    std::set<std::string> started;  // threads seen during a call that were not there before
    int looks = 0;
    const auto whileRunning = [&](const std::function<void()>& call) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                ++looks;
                for (const std::string& id : ThreadIds())
                    if (!before.count(id)) started.insert(id);
            },
            Qt::QueuedConnection);
        const int looksBefore = looks;
        call();
        ASSERT_EQ(looks, looksBefore + 1);  // looked while the call ran, not after
    };
    {
        plat::TFtpClient ftp;
        whileRunning([&] { LogIn(ftp, server); });
        for (int round = 0; round < 50; ++round) {
            const std::string folder = "f" + std::to_string(round);
            whileRunning([&] { ftp.MakeDir(folder); });
            whileRunning([&] { ftp.ChangeDir(folder); });
            whileRunning([&] { ftp.Put(std::string_view("x"), "000_1.jpg"); });
            whileRunning([&] { ftp.ChangeDirUp(); });
        }
        EXPECT_EQ(looks, 201);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_TRUE(ThreadIds().count(*started.begin()));  // kept between calls
    }
    EXPECT_FALSE(ThreadIds().count(*started.begin()));  // and ended with the client
}

TEST(TFtpClient, AMissingSourceFileIsAFailure) {
    FtpTestServer server;
    plat::TFtpClient ftp;
    LogIn(ftp, server);
    const std::string path = TempPath("missing.jpg");
    EXPECT_EQ(FailureOf([&] { ftp.Put(path, "000_1.jpg"); }), "Nie można odczytać pliku " + path + ".");
}

}  // namespace
