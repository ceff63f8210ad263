/*
 * Drives the about box and the update notice it opens against a local LabServer whose answers each
 * test sets with SetMode. The fixture puts its own windows into AppUpdateWnd and AboutWnd, so
 * Button1Click on the about box reaches FNotice. Tests then compare the boxes FBoxes lists, the
 * paths the server was asked for, the opened links and the notice's state. Both windows run modal
 * loops, so tests act from timers inside those loops or pump events until the notice hides.
 */
#include "order/AboutForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "LabServer.h"
#include "app/AppCommons.h"
#include "order/AppUpdateForm.h"
#include "platform/ControlWidget.h"
#include "platform/MessageBox.h"
#include "platform/OpenUrl.h"
#include "platform/Screen.h"
#include "platform/net/Http.h"
#include "support/Render.h"
#include "tests/support/BoxAnswers.h"
#include "tests/support/EventWait.h"

namespace {

const std::string kLink = "http://127.0.0.1/pobierz/setup-1.2.exe";
const std::string kFound = "Wersja 1.2 zażółć\r\n" + kLink + "\r\nF52970510AA64C13FED2D47CDD997817\r\n";

// The two windows as start-up makes them.
class AboutBoxTest : public testing::Test {
  protected:
    // The destructor body runs before the members are destroyed, so the globals are cleared while
    // FNotice and FAbout still exist and never point at destroyed windows.
    AboutBoxTest() {
        AppUpdateWnd = &FNotice;
        AboutWnd = &FAbout;
    }
    ~AboutBoxTest() override {
        AppUpdateWnd = nullptr;
        AboutWnd = nullptr;
    }
    // Lets window messages run until the notice window has closed itself.
    void WaitForNoticeToClose() {
        while (FNotice.Visible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The texts of all recorded boxes in the order they were shown, so a whole sequence is
    // compared in one expectation.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const plat::BoxRecord& box : FBoxes.Boxes()) texts.push_back(box.Text);
        return texts;
    }

    // Declared first, so the server is built before and destroyed after the box script and both
    // windows.
    LabServer FServer;
    plat::MessageBoxScript FBoxes;
    TAppUpdateWnd FNotice{nullptr};
    TAboutWnd FAbout{nullptr};
};

}  // namespace

TEST_F(AboutBoxTest, ShowsNameCopyrightMakerAndLab) {
    EXPECT_EQ(FAbout.Caption(), "O programie...");
    // The program's name alone: the title bar and the update check carry the version.
    EXPECT_EQ(FAbout.LName->Caption(), "Orvelle");
    EXPECT_EQ(FAbout.LCopyright->Caption(), MyApp()->GetCopyright());
    EXPECT_EQ(FAbout.LURL->Caption(), MyApp()->FMyWWW);
    EXPECT_FALSE(FAbout.Label5->Caption().empty());
    EXPECT_FALSE(FAbout.Image1->Picture().Empty());
}

// The box has no button that closes it: it takes the keyboard when it opens, and Esc closes it.
TEST_F(AboutBoxTest, EscClosesTheModalBox) {
    QWidget* box = plat::WidgetOf(&FAbout);
    QWidget* pressedIn = nullptr;
    // ShowModal returns only when the box closes, so the Esc press is arranged beforehand and
    // fires once the box is showing and active. That wait checks that the box takes the keyboard
    // on opening, and pressedIn shows that the key reached the box itself.
    testsupport::WhenTrue([&] { return FAbout.Showing() && QApplication::activeWindow() == box; },
                          [&] { pressedIn = testsupport::PressKeyAsUser(Qt::Key_Escape); });
    EXPECT_EQ(FAbout.ShowModal(), plat::mrCancel);
    EXPECT_EQ(pressedIn, box);
    EXPECT_FALSE(FAbout.Visible());
}

TEST_F(AboutBoxTest, TheMakersAddressOpensInTheBrowserAsAVisitedLink) {
    const plat::OpenedUrls opened;
    FAbout.LURLClick(FAbout.LURL);
    EXPECT_EQ(opened.Urls(), std::vector<std::string>{"http://" + MyApp()->FMyWWW});
    EXPECT_EQ(FAbout.LURL->Font().Color, plat::TColor(0x800080));
}

TEST_F(AboutBoxTest, NoNewerVersionIsToldAndTheSearchingWindowClosesASecondLater) {
    FServer.SetMode("body", "fail\n");
    FAbout.Button1Click(FAbout.Button1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Nie znaleziono nowszej wersji programu."});
    EXPECT_EQ(FBoxes.Boxes()[0].Flags, plat::MB_OK | plat::MB_ICONINFORMATION);
    // Exactly one request, with a fixed path and query.
    EXPECT_EQ(FServer.Requests(), std::vector<std::string>{"/brellisk/appupdate.php?versign=KTW204ZEN77"});
    EXPECT_TRUE(FNotice.Visible());
    EXPECT_FALSE(FNotice.Found);
    // The notice stays up with its timer at 1000 ms, and the test then waits for it to hide.
    EXPECT_EQ(FNotice.Timer->Interval(), 1000);
    WaitForNoticeToClose();
    EXPECT_EQ(plat::ScreenCursor(), plat::crDefault);
}

TEST_F(AboutBoxTest, ANewerVersionIsShownModallyWithItsLinkAsPlainText) {
    // The version line carries markup and a link of its own. The caption must hold it unchanged,
    // and only the link on the second line is opened.
    const std::string markup = "<b>1.2</b> <a href=\"file:///etc\">x</a>";
    FServer.SetMode("body", markup + "\n" + kLink + "\nf52970510aa64c13fed2d47cdd997817\n");
    const plat::OpenedUrls opened;
    // Acts once the notice is up with the answer, inside its modal loop.
    QTimer poll;
    // Button1Click does not return while the notice runs modally, so the checks run from a 10 ms
    // timer inside that loop. The timer waits for the answer and a visible notice, then stops
    // itself so it acts once; clicking OK closes the notice.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!FNotice.Found || !FNotice.Visible()) return;
        poll.stop();
        EXPECT_EQ(FNotice.LFound->Caption(),
                  "Znaleziono nową wersję programu: " + markup + ". Kliknij link poniżej, aby ją pobrać:");
        EXPECT_EQ(FNotice.LLink->Caption(), kLink);
        testsupport::SaveRender(testsupport::Render(FNotice), "AppUpdateWnd_found_markup");
        FNotice.LLinkClick(FNotice.LLink);
        FNotice.BOKClick(FNotice.BOK);
    });
    poll.start(10);
    FAbout.Button1Click(FAbout.Button1);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(opened.Urls(), std::vector<std::string>{kLink});
    EXPECT_FALSE(FNotice.Visible());
}

TEST_F(AboutBoxTest, ASecondClickDuringTheCheckOnlyBringsTheNoticeForward) {
    // The "late" mode delays the answer so the 100 ms timer below can fire while the first check
    // still waits.
    FServer.SetMode("late", "fail");
    bool clickedAgain = false;
    QTimer::singleShot(100, [&] {
        FAbout.Button1Click(FAbout.Button1);  // messages flow while the first check runs
        clickedAgain = true;
    });
    FAbout.Button1Click(FAbout.Button1);
    EXPECT_TRUE(clickedAgain);
    // The second click made no request and showed no box of its own.
    EXPECT_EQ(FServer.Requests().size(), 1u);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Nie znaleziono nowszej wersji programu."});
}

TEST_F(AboutBoxTest, AStalledCheckEndsWithItsErrorAndCanRunAgain) {
    // Shortened HTTP limits for this scope, so the stalled request ends within the test.
    const plat::ScopedHttpTimeoutsForTest shortLimits(120, 1);
    FServer.SetMode("stall");
    FAbout.Button1Click(FAbout.Button1);
    ASSERT_EQ(FBoxes.Boxes().size(), 1u);
    EXPECT_TRUE(FBoxes.Boxes()[0].Text.starts_with("Wystąpił krytyczny błąd. ")) << FBoxes.Boxes()[0].Text;
    EXPECT_EQ(FBoxes.Boxes()[0].Flags, plat::MB_OK | plat::MB_ICONERROR);
    WaitForNoticeToClose();
    // After the error box and the notice's closing, a second check runs normally.
    FServer.SetMode("body", "fail");
    FAbout.Button1Click(FAbout.Button1);
    EXPECT_EQ(BoxTexts().back(), "Nie znaleziono nowszej wersji programu.");
}

TEST_F(AboutBoxTest, FailedChecksShowTheErrorBox) {
    struct Case {
        const char* mode;
        std::string body;
        std::string box;
    };
    const Case cases[] = {
        {"status 404", "", "Wystąpił krytyczny błąd. HTTP/1.1 404 Not Found."},
        {"body", "fail\n\n", "Wystąpił krytyczny błąd. Nieprawidłowa odpowiedź."},
        {"body", "2.0\nfile:///etc/passwd\n0f1726ba83325848d47e216b29d5ab99",
         "Wystąpił krytyczny błąd. Nieprawidłowa odpowiedź."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode + std::string(" ") + c.body);
        // A box script for each case, so Boxes() holds only the box that case produced.
        const plat::MessageBoxScript boxes;
        FServer.SetMode(c.mode, c.body);
        FAbout.Button1Click(FAbout.Button1);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].Text, c.box);
        WaitForNoticeToClose();
    }
}
