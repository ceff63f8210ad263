#include "order/PriceListUpdate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDateTime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LabServer.h"
#include "app/AppCommons.h"
#include "platform/ControlWidget.h"
#include "platform/MessageBox.h"
#include "platform/Screen.h"
#include "platform/net/Curl.h"
#include "platform/net/Http.h"
#include "support/TempPath.h"

namespace {

const std::string kFailed = "Wystąpił krytyczny błąd. ";
const std::string kNotUpdated = " Cennik nie został zaktualizowany.";
const std::string kNotSaved =
    "Cennik został prawidłowo pobrany i odczytany, ale nie można było zapisać go na dysk. Komunikat błędu: ";

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Fixture(const std::string& name) { return Contents(std::string(ORVELLE_TEST_DATA_DIR) + "/order/" + name); }

CPriceList ListOf(const std::string& text) {
    CPriceList list;
    EXPECT_TRUE(list.LoadFromXml(text.data(), text.size()));
    return list;
}

plat::TWallTime LocalTime(int year, int month, int day, int hour, int minute) {
    const QDateTime time(QDate(year, month, day), QTime(hour, minute));
    return std::chrono::system_clock::from_time_t(time.toSecsSinceEpoch());
}

// The main window's Send, as far as the price list goes.
void Send() {
    if (!IsPriceListUpdatedToday()) UpdatePriceList();
}

// A price list file in a folder of its own, the global list empty and no check made yet. The
// local clock is driven by the test; the steady clock is the real one, but while FFastForward is
// set every look at it adds a second, so a server that never answers in time reaches the
// one-minute limit after about sixty looks instead of a minute.
class PriceListUpdateTest : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(FFolder);
        FSavedPath = MyApp()->FPriceListFile;
        MyApp()->FPriceListFile = Path();
        PriceList() = CPriceList();
        SetPriceListUpdateDate({});
    }
    void TearDown() override {
        MyApp()->FPriceListFile = FSavedPath;
        PriceList() = CPriceList();
        SetPriceListUpdateDate({});
        std::filesystem::remove_all(FFolder);
    }
    std::string Path() const { return (FFolder / "pricelist.xml").string(); }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const plat::BoxRecord& box : FBoxes.Boxes()) texts.push_back(box.Text);
        return texts;
    }

    LabServer FServer;
    plat::TWallTime FNow = LocalTime(2026, 3, 7, 14, 35);
    std::atomic<bool> FFastForward{false};
    std::chrono::seconds FSkipped{0};
    plat::ScopedClockForTest FClock{[this] { return FNow; },
                                    [this] {
                                        if (FFastForward) FSkipped += std::chrono::seconds(1);
                                        return std::chrono::steady_clock::now() + FSkipped;
                                    }};
    plat::MessageBoxScript FBoxes;
    const std::filesystem::path FFolder = TempPath("pricelist_update");

  private:
    std::string FSavedPath;
};

}  // namespace

TEST_F(PriceListUpdateTest, TheLabsListIsTakenAndWrittenAsTheProgramWritesIt) {
    FServer.SetMode("file pricelist-lab.xml");
    Send();
    EXPECT_EQ(FServer.Requests(), std::vector<std::string>{"/brellisk/pricelist.php"});
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_TRUE(PriceList().Equals(ListOf(Fixture("pricelist-lab.xml"))));
    EXPECT_FALSE(PriceList().IsLoaded());  // start-up loaded nothing, and a download does not change that
    EXPECT_EQ(Contents(Path()), PriceList().SaveToXml() + "\r\n");
    EXPECT_EQ(GetPriceListUpdateDate(), FNow);
    EXPECT_EQ(plat::ScreenCursor(), plat::crDefault);
}

TEST_F(PriceListUpdateTest, DownloadsOnceADayUntilTheCalendarDayChanges) {
    FServer.SetMode("file pricelist-lab.xml");
    Send();
    FNow = LocalTime(2026, 3, 7, 23, 59);
    Send();
    EXPECT_EQ(FServer.Requests().size(), 1u);
    FNow = LocalTime(2026, 3, 8, 0, 1);
    Send();
    EXPECT_EQ(FServer.Requests().size(), 2u);
    EXPECT_EQ(GetPriceListUpdateDate(), FNow);
}

TEST_F(PriceListUpdateTest, AnEqualListLeavesTheFileUntouchedAndCountsTheDay) {
    // The file holds the lab's own text: rewriting it would change its bytes.
    const std::string lab = Fixture("pricelist-lab.xml");
    std::ofstream(Path(), std::ios::binary) << lab;
    PriceList() = ListOf(lab);
    FServer.SetMode("file pricelist-lab.xml");
    Send();
    EXPECT_EQ(Contents(Path()), lab);
    EXPECT_TRUE(IsPriceListUpdatedToday());
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(PriceListUpdateTest, AChangedListReplacesTheListAndTheFile) {
    const std::string lab = Fixture("pricelist-lab.xml");
    std::ofstream(Path(), std::ios::binary) << lab;
    PriceList() = ListOf(lab);
    FServer.SetMode("file pricelist-changed.xml");
    Send();
    EXPECT_TRUE(PriceList().Equals(ListOf(Fixture("pricelist-changed.xml"))));
    EXPECT_EQ(PriceList().GetPrice(1), 0.55);
    EXPECT_EQ(Contents(Path()), PriceList().SaveToXml() + "\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FFolder), {}), 1);  // no temporary left
}

// Glossy paper withdrawn from one row is a new list, though no price changed.
TEST_F(PriceListUpdateTest, AListThatDiffersOnlyInGlossyPaperIsTaken) {
    const std::string lab = Fixture("pricelist-lab.xml");
    std::ofstream(Path(), std::ios::binary) << lab;
    PriceList() = ListOf(lab);
    ASSERT_TRUE(PriceList().IsGlossyAllowed(1));
    FServer.SetMode("file pricelist-glossy.xml");
    Send();
    EXPECT_FALSE(PriceList().IsGlossyAllowed(1));
    EXPECT_EQ(Contents(Path()), PriceList().SaveToXml() + "\r\n");
    EXPECT_NE(Contents(Path()).find("glossy=\"off\""), std::string::npos);
}

TEST_F(PriceListUpdateTest, FailuresKeepTheLastGoodListAndAreTriedAgainAtTheNextSend) {
    const std::string lab = Fixture("pricelist-lab.xml");
    struct Case {
        const char* mode;
        std::string box;  // "" for "any message of the client, ended as a sentence"
        bool neverInTime;
    };
    const Case cases[] = {
        {"status 404", kFailed + "HTTP/1.1 404 Not Found." + kNotUpdated, false},
        {"status 500", kFailed + "HTTP/1.1 500 Internal Server Error." + kNotUpdated, false},
        {"redirect", kFailed + "HTTP/1.1 302 Found." + kNotUpdated, false},
        {"html", kFailed + "Nieprawidłowa odpowiedź serwera." + kNotUpdated, false},
        {"oversized", kFailed + "Nieprawidłowa odpowiedź serwera." + kNotUpdated, false},
        {"oversized-length", kFailed + "Nieprawidłowa odpowiedź serwera." + kNotUpdated, false},
        {"reset", "", false},
        {"stall", kFailed + "Connect timeout." + kNotUpdated, true},
        // A changed list that would arrive only after the limit is dropped with its worker.
        {"drip pricelist-changed.xml", kFailed + "Connect timeout." + kNotUpdated, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::ofstream(Path(), std::ios::binary) << lab;
        PriceList() = ListOf(lab);
        const plat::MessageBoxScript boxes;
        const std::size_t requestsBefore = FServer.Requests().size();
        FServer.SetMode(c.mode);
        FFastForward = c.neverInTime;
        Send();
        FFastForward = false;
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        const std::string& text = boxes.Boxes()[0].Text;
        if (c.box.empty()) {
            EXPECT_TRUE(text.starts_with(kFailed) && text.ends_with(kNotUpdated)) << text;
            EXPECT_GT(text.size(), kFailed.size() + kNotUpdated.size()) << text;
            EXPECT_EQ(text[text.size() - kNotUpdated.size() - 1], '.') << text;  // no run-on sentence
        } else {
            EXPECT_EQ(text, c.box);
        }
        EXPECT_EQ(boxes.Boxes()[0].Flags, plat::MB_OK | plat::MB_ICONERROR);
        EXPECT_TRUE(PriceList().Equals(ListOf(lab)));
        EXPECT_EQ(Contents(Path()), lab);
        EXPECT_EQ(GetPriceListUpdateDate(), plat::TWallTime{});
        EXPECT_EQ(FServer.Requests().size(), requestsBefore + 1);
        EXPECT_EQ(plat::ScreenCursor(), plat::crDefault);
        EXPECT_EQ(plat::CurlLibraryUsers(), 0);  // the worker has ended, a timed-out one too
    }
    FServer.SetMode("file pricelist-changed.xml");
    Send();
    EXPECT_TRUE(IsPriceListUpdatedToday());
    EXPECT_TRUE(PriceList().Equals(ListOf(Fixture("pricelist-changed.xml"))));
}

// A server that never answers: the wait gives up when the test's steady clock passes the limit,
// and the worker's transfer is cancelled there instead of running on to the HTTP client's own
// silence limit (here half a minute, against a cancel noticed within about a second; the bound
// below only tells the two apart). The last good list stays.
TEST_F(PriceListUpdateTest, AStalledServerIsCancelledAtTheWaitLimit) {
    const plat::ScopedHttpTimeoutsForTest clientLimits(30, 30);
    const std::string lab = Fixture("pricelist-lab.xml");
    std::ofstream(Path(), std::ios::binary) << lab;
    PriceList() = ListOf(lab);
    const plat::MessageBoxScript boxes;
    FServer.SetMode("stall");
    FFastForward = true;
    const auto started = std::chrono::steady_clock::now();
    Send();
    const auto took = std::chrono::steady_clock::now() - started;
    FFastForward = false;
    EXPECT_GT(FSkipped, PriceListWaitLimit);
    EXPECT_LE(FSkipped, PriceListWaitLimit + std::chrono::seconds(5));
    EXPECT_LT(took, std::chrono::seconds(15));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Text, kFailed + "Connect timeout." + kNotUpdated);
    EXPECT_TRUE(PriceList().Equals(ListOf(lab)));
    EXPECT_EQ(Contents(Path()), lab);
    EXPECT_FALSE(IsPriceListUpdatedToday());
    EXPECT_EQ(plat::CurlLibraryUsers(), 0);
}

TEST_F(PriceListUpdateTest, AListThatCannotBeSavedIsUsedAtOnceAndDownloadedAgainNextTime) {
    const std::string lab = Fixture("pricelist-lab.xml");
    struct Case {
        const char* what;
        std::string path;
        std::function<void(const std::string&)> make;
        std::string message;
    };
    const std::string missingFolder = (FFolder / "gone" / "pricelist.xml").string();
    const Case cases[] = {
        {"folder not writable", missingFolder, [](const std::string&) {},
         "Nie można utworzyć pliku w folderze programu (" + missingFolder + ")."},
        {"a folder under the name", Path(), [](const std::string& path) { std::filesystem::create_directory(path); },
         Path() + " nie jest zwykłym plikiem."},
        {"a pipe under the name", Path(), [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         Path() + " nie jest zwykłym plikiem."},
    };
    FServer.SetMode("file pricelist-changed.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Path());
        MyApp()->FPriceListFile = c.path;
        c.make(c.path);
        PriceList() = ListOf(lab);
        const plat::MessageBoxScript boxes;
        Send();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].Text, kNotSaved + c.message);
        EXPECT_EQ(PriceList().GetPrice(1), 0.55);  // the new prices are used anyway
        EXPECT_FALSE(IsPriceListUpdatedToday());
    }
    EXPECT_TRUE(std::filesystem::is_fifo(Path()));
}

TEST_F(PriceListUpdateTest, TheWaitWindowStaysOnTopWhileWaitingAndClosesHalfASecondAfter) {
    TPriceListUpdateWnd window(nullptr);
    PriceListUpdateWnd = &window;
    const Qt::WindowFlags flags = plat::WidgetOf(&window)->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    // A dialog's caption without any button: the window closes by itself.
    EXPECT_EQ(plat::WidgetOf(&window)->windowType(), Qt::Dialog);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
    FServer.SetMode("file pricelist-lab.xml");
    Send();
    EXPECT_TRUE(window.Showing());  // the box-free outcome returns before the delayed close
    EXPECT_TRUE(window.Timer->Enabled());
    EXPECT_EQ(window.Timer->Interval(), 500);
    while (window.Showing()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(window.Timer->Enabled());
    PriceListUpdateWnd = nullptr;
}
