/*
 * Tests the sending of a photo order to the lab's FTP server, mostly through SendOrder against a
 * local FtpTestServer. Send wraps SendOrder with hooks that record every login request, progress
 * value and box. The fixture freezes the wall clock at FNow, so the order directory name is known
 * in advance. The naming and order-text functions are also checked on their own with tables of
 * cases. Fault and account tests build their own server, host redirection and TSendState for each
 * case, while the account test keeps one TSendState across three Sends so a refusal carries over
 * to the next one.
 */
#include "order/OrderUpload.h"

#include <gtest/gtest.h>

#include <QDir>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "LabServer.h"
#include "app/AppCommons.h"
#include "platform/MessageBox.h"
#include "platform/ServiceHosts.h"
#include "support/FtpTestServer.h"
#include "support/OrderRecord.h"
#include "support/ReadAll.h"

namespace {

namespace fs = std::filesystem;

// The order directory name for FNow (7 March 2012, 14:35:02.017): day-month-year, an underscore,
// hours, minutes, seconds and three digits of milliseconds.
const char kOrder[] = "07-03-2012_143502017";
const char kLocation[] = "Orvelle, ul. Łąkowa 5, Kraków";

// Real photos in a folder of their own, under the names the order gives them.
class PhotoFolder {
  public:
    // Overwriting matters because ExampleOrder runs several times in one test, and copy_file
    // throws when the target already exists. Overwriting also puts back the fixture after the
    // stalled-data case has filled the last photo.
    std::string Add(const std::string& fixture, const std::string& name) {
        const std::string path = FFolder.path().toStdString() + "/" + name;
        fs::copy_file(std::string(ORVELLE_TEST_DATA_DIR) + "/browser/" + fixture, path, fs::copy_options::overwrite_existing);
        return path;
    }
    // Ends with a slash, so callers can append a file name directly.
    std::string Path() const { return FFolder.path().toStdString() + "/"; }

  private:
    QTemporaryDir FFolder;
};

// UploadingAtEnd keeps only the last value passed to the Uploading hook. It stays false if the
// hook is never called.
struct SendRun {
    std::vector<std::string> Boxes;
    std::vector<int> Progress;
    std::vector<std::string> AskedLogins;
    bool UploadingAtEnd = false;
};

// One Send as the send window makes it, with every box and every request for the account recorded.
SendRun Send(const TOrder& order, MySettings& settings, TSendState& state, const std::string& programDir,
             std::optional<TLoginAnswer> answer = std::nullopt,
             const std::function<void(int percent)>& onProgress = nullptr) {
    SendRun run;
    const plat::MessageBoxScript boxes;
    TSendHooks hooks;
    hooks.AskLogin = [&](const std::string& login) {
        run.AskedLogins.push_back(login);
        // Returning nullopt by default is what the cancelled-login case relies on: with empty
        // settings, nothing is sent and no box appears.
        return answer;
    };
    hooks.Uploading = [&](bool uploading) { run.UploadingAtEnd = uploading; };
    hooks.Progress = [&](int percent) {
        run.Progress.push_back(percent);
        if (onProgress) onProgress(percent);
    };
    SendOrder(order, settings, state, hooks, programDir);
    // The script is read only after SendOrder returns, so it holds every box the whole send
    // raised, in order.
    for (const plat::BoxRecord& box : boxes.Boxes()) run.Boxes.push_back(box.Text);
    return run;
}

class OrderUpload : public testing::Test {
  protected:
    // FServer is declared before FHost, so it is already listening when FHost takes its address.
    // Only the wall clock is driven here; the lambda reads FNow on each call, so a later
    // assignment to FNow changes the next order's name.
    OrderUpload() : FClock([this] { return FNow; }, nullptr), FHost(FServer.HostAndPort()) {
        FSettings.Login = FtpTestServer::Login;
        FSettings.Password = FtpTestServer::Password;
    }

    // A small order: three frames, the middle one without copies, and a gift.
    TOrder ExampleOrder() {
        TOrder order;
        // The second photo has no copies and is skipped, but positions keep their index:
        // holiday.JPEG becomes 002 rather than 001. The fourth photo's Info leads to a variant
        // directory of its own.
        order.Photos = {{FPhotos.Add("grid_rose.jpg", "a.jpg"), "a.jpg", Info(1, 1, 0, 0, 2)},
                        {FPhotos.Add("grid_wizard.jpg", "b.jpg"), "b.jpg", Info(2, 0, 1, 1, 0)},
                        {FPhotos.Add("grid_logo.jpg", "holiday.JPEG"), "holiday.JPEG", Info(1, 1, 0, 0, 1)},
                        {FPhotos.Add("tall.jpg", "koszulka.png"), "koszulka.png", Info(16, 1, 1, 0, 1)}};
        order.Comment = "Proszę zadzwonić";
        order.Location = kLocation;
        return order;
    }

    // The order text is also written here, beside the program, under the order's name.
    std::string ProgramDir() const { return FProgramDir.path().toStdString() + "/"; }

    FtpTestServer FServer;
    plat::TWallTime FNow = LocalMoment(2012, 3, 7, 14, 35, 2, 17);
    plat::ScopedClockForTest FClock;
    FtpHostForTest FHost;
    PhotoFolder FPhotos;
    QTemporaryDir FProgramDir;
    MySettings FSettings;
    TSendState FState;
};

TEST_F(OrderUpload, TheSmallOrderGivesTheLabsTreeNamesAndText) {
    const TOrder order = ExampleOrder();
    const SendRun run = Send(order, FSettings, FState, ProgramDir());

    EXPECT_EQ(run.Boxes, std::vector<std::string>{"Twoje pliki zostały pomyślnie zapisane na serwerze."});
    EXPECT_TRUE(run.AskedLogins.empty());
    EXPECT_FALSE(run.UploadingAtEnd);
    EXPECT_EQ(run.Progress, (std::vector<int>{0, 25, 75, 100}));
    const std::string o = kOrder;
    const std::vector<std::string> tree = {o + "/",
                                           o + "/07-03-2012_143502017.txt",
                                           o + "/150x100_GLOSSY_COLOR_FILLIN/",
                                           o + "/150x100_GLOSSY_COLOR_FILLIN/000_2.jpg",
                                           o + "/150x100_GLOSSY_COLOR_FILLIN/002_1.JPEG",
                                           o + "/210x297_KOSZULKAS_GRAY_FILLIN/",
                                           o + "/210x297_KOSZULKAS_GRAY_FILLIN/003_1.png"};
    EXPECT_EQ(FServer.Tree(), tree);
    EXPECT_EQ(ReadAll(FServer.Home() + o + "/150x100_GLOSSY_COLOR_FILLIN/000_2.jpg"), ReadAll(order.Photos[0].Path));
    EXPECT_EQ(ReadAll(FServer.Home() + o + "/150x100_GLOSSY_COLOR_FILLIN/002_1.JPEG"), ReadAll(order.Photos[2].Path));
    EXPECT_EQ(ReadAll(FServer.Home() + o + "/210x297_KOSZULKAS_GRAY_FILLIN/003_1.png"), ReadAll(order.Photos[3].Path));

    // Windows-1250: ę is 0xEA, ć 0xE6, Ł 0xA3, ą 0xB9, ó 0xF3.
    const std::string text = "Prosz\xEA zadzwoni\xE6\r\n\r\nOrvelle, ul. \xA3\xB9kowa 5, Krak\xF3w";
    EXPECT_EQ(ReadAll(FServer.Home() + o + "/" + o + ".txt"), text);
    EXPECT_EQ(ReadAll(ProgramDir() + o + ".txt"), text);

    const std::vector<std::string> log = FServer.Log();
    // Both 150x100 photos share one variant directory, which is created only once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "MKD 150x100_GLOSSY_COLOR_FILLIN"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "USER jan"), 1);
    // The order text goes last.
    const auto lastStor = std::find_if(log.rbegin(), log.rend(), [](const std::string& l) { return l.rfind("STOR ", 0) == 0; });
    EXPECT_EQ(*lastStor, "STOR " + o + ".txt");
}

TEST(OrderNames, VariantsPhotoFilesAndOrderDirectories) {
    struct Variant {
        PhotoInfo info;
        const char* name;
    };
    // In these rows, a third argument of 1 gives GRAY. A fourth argument of 0, 1 or 2 gives
    // FILLIN, FITIN or FILLINFRAME. Sizes 16 and 36 drop the paper part, even with a second
    // argument of 1.
    const Variant variants[] = {{Info(1, 1, 0, 0, 1), "150x100_GLOSSY_COLOR_FILLIN"},
                                {Info(2, 0, 1, 1, 1), "180x130_MATT_GRAY_FITIN"},
                                {Info(6, 0, 0, 2, 1), "450x300_MATT_COLOR_FILLINFRAME"},
                                {Info(16, 1, 1, 0, 1), "210x297_KOSZULKAS_GRAY_FILLIN"},
                                {Info(9, 0, 0, 0, 1), "60x80_KUBERSERCEZEWN_COLOR_FILLIN"},
                                {Info(36, 1, 0, 0, 1), "44x70_RAMKAMAGNETYCZNA_COLOR_FILLIN"}};
    for (const Variant& v : variants) EXPECT_EQ(VariantName(v.info), v.name);

    struct File {
        int position;
        int copies;
        const char* source;
        const char* name;
    };
    // The position is zero-padded to three digits, and 1234 keeps all four. The extension is taken
    // after the last dot with its case kept. A name with no dot gets no extension.
    const File files[] = {{0, 2, "a.jpg", "000_2.jpg"},          {12, 1, "x.JPG", "012_1.JPG"},
                          {2, 1, "holiday.JPEG", "002_1.JPEG"},  {1234, 100, "b.tif", "1234_100.tif"},
                          {7, 1, "wakacje.2012.png", "007_1.png"}, {5, 3, "bez_rozszerzenia", "005_3"}};
    for (const File& f : files) EXPECT_EQ(PhotoFileName(f.position, f.copies, f.source), f.name);

    EXPECT_EQ(OrderDirectoryName(LocalMoment(2012, 3, 7, 14, 35, 2, 17)), "07-03-2012_143502017");
    EXPECT_EQ(OrderDirectoryName(LocalMoment(2026, 12, 31, 9, 5, 0, 0)), "31-12-2026_090500000");
    EXPECT_EQ(OrderDirectoryName(LocalMoment(2001, 1, 1, 23, 59, 59, 999)), "01-01-2001_235959999");
}

TEST(OrderNames, OrderTextIsTrimmedWindows1250) {
    struct Case {
        const char* comment;
        const char* location;
        std::string text;
    };
    // An empty comment drops the blank-line separator. The comment loses its leading line break
    // and spaces but keeps its trailing space and tab. The location loses its trailing space. A
    // character with no Windows-1250 byte becomes '?'.
    const Case cases[] = {
        {"Proszę zadzwonić", "Punkt A", "Prosz\xEA zadzwoni\xE6\r\n\r\nPunkt A"},
        {"", "Punkt A", "Punkt A"},
        {"\r\n  Dwa\r\nwiersze \t", "Punkt A ", "Dwa\r\nwiersze \t\r\n\r\nPunkt A"},
        {"Cena w €, znak 中", "Punkt A", "Cena w \x80, znak ?\r\n\r\nPunkt A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        EXPECT_EQ(OrderText(c.comment, c.location), c.text);
    }
}

struct FaultCase {
    const char* name;
    const char* fault;
    std::string error;     // the FTP client's message; "*" for any, "" for none
    std::string result;    // the last box
    bool bigLast = false;  // the last photo is larger than the loopback buffers hold
};

const std::string kNothingSent = "Nie można było wysłać plików z powodu błędów.";

// The boxes of the fault's run, no password in them, and nothing outside the order directory.
void ExpectOutcome(const FaultCase& c, const SendRun& run, const FtpTestServer& server) {
    ASSERT_FALSE(run.Boxes.empty());
    if (c.error.empty()) {
        // With no expected error, the only box must be the result, so no error box may come before
        // it.
        EXPECT_EQ(run.Boxes.size(), 1u);
    } else {
        ASSERT_EQ(run.Boxes.size(), 2u);
        const std::string prefix = "Błąd połączenia z serwerem FTP (";
        // This starts-with test is checked even for "*", so any error box must at least carry the
        // FTP prefix.
        EXPECT_EQ(run.Boxes[0].rfind(prefix, 0), 0u) << run.Boxes[0];
        if (c.error != "*") {
            EXPECT_EQ(run.Boxes[0], prefix + c.error + ").");
        }
    }
    EXPECT_EQ(run.Boxes.back(), c.result);
    for (const std::string& box : run.Boxes) EXPECT_EQ(box.find(FtpTestServer::Password), std::string::npos) << box;
    // Every path on the server must start with the order directory, so no fault leaves files
    // elsewhere.
    for (const std::string& path : server.Tree()) EXPECT_EQ(path.rfind(std::string(kOrder) + "/", 0), 0u) << path;
}

// Every fault gives its boxes, never a false success, and leaves nothing outside the order directory.
// These runs keep the program's own time limits: however slowly a loaded machine lets the server
// answer, no limit is reached.
TEST_F(OrderUpload, EachFaultGivesItsMessageAndNoFalseSuccess) {
    // The number after refuse-stor counts STOR commands. The order text is the fourth, after the
    // three photos with copies, so refusing it still reports 3 of 3 sent.
    const FaultCase cases[] = {
        {"STOR refused", "refuse-stor 2", "552 Exceeded storage allocation.", "Udało się wysłać 1 z 3 plików."},
        {"order text refused", "refuse-stor 4", "552 Exceeded storage allocation.", "Udało się wysłać 3 z 3 plików."},
        // curl notices the closed connection either before the next command or while sending it.
        {"dropped after a CWD", "drop-after-cwd 3", "*", kNothingSent},
        {"dropped mid-file", "drop-mid-file 2", "*", "Udało się wysłać 1 z 3 plików."},
        {"QUIT dropped after a complete order", "drop-at-quit 1", "", "Twoje pliki zostały pomyślnie zapisane na serwerze."},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh server, host redirection and TSendState, so one fault's state or
        // recorded tree never reaches the next case.
        FtpTestServer server;
        const FtpHostForTest host(server.HostAndPort());
        server.SetFault(c.fault);
        TSendState state;
        const SendRun run = Send(ExampleOrder(), FSettings, state, ProgramDir());
        ExpectOutcome(c, run, server);
    }
}

// A server that stalls in the last photo ends the upload with the FTP error box once the time
// limits run out. Short limits would save the test minutes, but applied to the whole upload they
// also end a healthy command that a loaded machine answers late; so they are set only once the
// photos before the stall have been stored, for the stalled photo's commands.
TEST_F(OrderUpload, AStalledServerEndsTheUploadWhenTheTimeLimitsRunOut) {
    const FaultCase cases[] = {
        {"stalled before the reply", "stall-reply 3", "*", "Udało się wysłać 2 z 3 plików."},
        {"stalled in the data", "stall-data 3", "*", "Udało się wysłać 2 z 3 plików.", true},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        FtpTestServer server;
        const FtpHostForTest host(server.HostAndPort());
        server.SetFault(c.fault);
        TOrder order = ExampleOrder();
        // 16 << 20 is 16,777,216 bytes.
        if (c.bigLast) std::ofstream(order.Photos[3].Path, std::ios::binary) << std::string(16 << 20, 'b');
        // Emplaced from inside the progress hook, so the short limits cover only the last photo's
        // commands. They are destroyed at the end of the iteration.
        std::optional<plat::ScopedFtpTimeoutsForTest> shortLimits;
        TSendState state;
        const SendRun run = Send(order, FSettings, state, ProgramDir(), std::nullopt, [&](int percent) {
            if (percent == 75) shortLimits.emplace(120, 3, 3);  // two of the three photos are stored
        });
        ExpectOutcome(c, run, server);
        // This proves the hook really reached 75, so the short limits were in force when the stall
        // happened.
        EXPECT_TRUE(shortLimits.has_value());
    }
}

TEST_F(OrderUpload, AnOrderDirectoryThatExistsIsNeverWrittenInto) {
    const std::string existing = FServer.Home() + kOrder;
    QDir().mkpath(QString::fromStdString(existing));
    // The existing file stays the only entry. The expected tree below proves no photo or order
    // text was written beside it.
    std::ofstream(existing + "/inne.txt") << "inne zamówienie";
    const SendRun run = Send(ExampleOrder(), FSettings, FState, ProgramDir());
    ASSERT_EQ(run.Boxes.size(), 2u);
    EXPECT_EQ(run.Boxes[0].rfind("Błąd połączenia z serwerem FTP (550 ", 0), 0u) << run.Boxes[0];
    EXPECT_EQ(run.Boxes[1], "Nie można było wysłać plików z powodu błędów.");
    EXPECT_EQ(FServer.Tree(), (std::vector<std::string>{std::string(kOrder) + "/", std::string(kOrder) + "/inne.txt"}));
}

TEST_F(OrderUpload, AServerThatIsDownSendsNothing) {
    // This connection failure must not mark the stored account as refused, since no login was ever
    // answered.
    const FtpHostForTest down("127.0.0.1:" + std::to_string(ClosedPort()));
    const SendRun run = Send(ExampleOrder(), FSettings, FState, ProgramDir());
    ASSERT_EQ(run.Boxes.size(), 2u);
    EXPECT_EQ(run.Boxes[0].rfind("Błąd połączenia z serwerem FTP (", 0), 0u);
    EXPECT_EQ(run.Boxes[1], "Nie można było wysłać plików z powodu błędów.");
    EXPECT_FALSE(FState.StoredAccountRefused);
}

TEST_F(OrderUpload, AProgramDirectoryThatCannotBeWrittenChangesNothing) {
    // The folder "brak" is never created, so the local copy of the order text fails. The upload
    // still succeeds and the server copy starts with the comment.
    const SendRun run = Send(ExampleOrder(), FSettings, FState, ProgramDir() + "brak/");
    EXPECT_EQ(run.Boxes, std::vector<std::string>{"Twoje pliki zostały pomyślnie zapisane na serwerze."});
    EXPECT_EQ(ReadAll(FServer.Home() + kOrder + "/" + kOrder + ".txt").substr(0, 6), "Prosz\xEA");
}

TEST_F(OrderUpload, ARefusedStoredAccountIsAskedForAgainFilledWithItsLogin) {
    FSettings.Password = "Zle-Haslo-77";
    const SendRun refused = Send(ExampleOrder(), FSettings, FState, ProgramDir());
    // A refused stored account is not asked about in the same Send. The refusal is kept in FState,
    // which is why the next Send asks.
    EXPECT_TRUE(refused.AskedLogins.empty());
    EXPECT_EQ(refused.Boxes, (std::vector<std::string>{"Błąd połączenia z serwerem FTP (530 Authentication failed.).",
                                                       "Nie można było wysłać plików z powodu błędów."}));
    EXPECT_EQ(FSettings.Password, "Zle-Haslo-77");
    EXPECT_TRUE(FServer.Tree().empty());

    // The next Send asks, filled with the stored login; the right account with the box ticked is kept.
    const SendRun asked = Send(ExampleOrder(), FSettings, FState, ProgramDir(), TLoginAnswer{"jan", "tajne", true});
    EXPECT_EQ(asked.AskedLogins, std::vector<std::string>{"jan"});
    EXPECT_EQ(asked.Boxes.back(), "Twoje pliki zostały pomyślnie zapisane na serwerze.");
    EXPECT_EQ(FSettings.Password, "tajne");

    // Then the stored account serves again without asking.
    FNow = LocalMoment(2012, 3, 7, 14, 40, 0, 0);
    const SendRun again = Send(ExampleOrder(), FSettings, FState, ProgramDir());
    EXPECT_TRUE(again.AskedLogins.empty());
    EXPECT_EQ(again.Boxes.back(), "Twoje pliki zostały pomyślnie zapisane na serwerze.");
}

TEST_F(OrderUpload, TheAccountIsStoredOnlyWhenAcceptedWithTheBoxTicked) {
    struct Case {
        const char* name;
        TLoginAnswer answer;
        std::string storedLogin;
    };
    const Case cases[] = {{"accepted, box ticked", {"jan", "tajne", true}, "jan"},
                          {"accepted, box not ticked", {"jan", "tajne", false}, ""},
                          {"refused, box ticked", {"jan", "Zle-Haslo-77", true}, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FtpTestServer server;
        const FtpHostForTest host(server.HostAndPort());
        MySettings settings;
        TSendState state;
        const SendRun run = Send(ExampleOrder(), settings, state, ProgramDir(), c.answer);
        // Fresh settings hold no login, so the request is filled with an empty one.
        EXPECT_EQ(run.AskedLogins, std::vector<std::string>{""});
        EXPECT_EQ(settings.Login, c.storedLogin);
        // The password is stored together with the login, and is kept only in the accepted, ticked
        // case.
        EXPECT_EQ(settings.Password, c.storedLogin.empty() ? "" : "tajne");
    }
}

TEST_F(OrderUpload, NoCopiesOrACancelledLoginSendNothing) {
    TOrder order = ExampleOrder();
    for (TOrderPhoto& photo : order.Photos) photo.Info.Copies = 0;
    const SendRun none = Send(order, FSettings, FState, ProgramDir());
    // No photo has copies, so the send stops at this one box.
    EXPECT_EQ(none.Boxes, std::vector<std::string>{"Aby wysłać zdjęcia, przynajmniej jedno z nich musi mieć ustawioną ilość kopii na więcej niż 0."});

    MySettings empty;
    const SendRun cancelled = Send(ExampleOrder(), empty, FState, ProgramDir());
    EXPECT_EQ(cancelled.AskedLogins, std::vector<std::string>{""});
    EXPECT_TRUE(cancelled.Boxes.empty());
    // An empty log shows that a cancelled login opens no connection at all.
    EXPECT_TRUE(FServer.Log().empty());
}

}  // namespace
