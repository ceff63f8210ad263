// The program stays open until its main window closes: message boxes and dialogs closed as a user
// closes them, inside the application's own message loop, with no window active (a desktop
// without a window manager, or the moment right after a dialog went away).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "app/Messageboxes.h"
#include "platform/Application.h"
#include "platform/ControlWidget.h"
#include "platform/Form.h"
#include "platform/StdCtrls.h"
#include "tests/support/BoxAnswers.h"
#include "tests/support/EventWait.h"

namespace {

using testsupport::PressWhenUp;
using testsupport::SeenBox;

constexpr int kStillRunning = 42;

// The application's message loop with the program's main window, whose close question counts
// how often it was asked and lets the window close, as it does when no photo was changed.
class StayOpenTest : public testing::Test {
  protected:
    StayOpenTest() { MakeMainWindow(); }

    void MakeMainWindow() {
        plat::Application()->CreateForm<plat::TForm>(FMain);
        FMain->SetClientSize(400, 300);
        FMain->OnCloseQuery = [this](plat::TObject*, bool& CanClose) {
            ++FCloseQuestions;
            CanClose = true;
        };
        FCloseQuestions = 0;
        FMainShownAfter = false;
    }

    // Runs the loop; `act` runs inside it once the main window is up, then the loop is ended with
    // kStillRunning unless something ended it before. Returns the loop's result; the windows the
    // application owns are freed.
    int RunLoop(const std::function<void()>& act) {
        QObject context;  // takes the timers of this run with it
        QTimer::singleShot(0, &context, [this, act, &context] {
            act();
            FMainShownAfter = plat::WidgetOf(FMain)->isVisible();
            QTimer::singleShot(0, &context, [] { QCoreApplication::exit(kStillRunning); });
        });
        const int result = plat::Application()->Run();
        FMain = nullptr;
        return result;
    }

    static void NoWindowActive() {
        QApplication::setActiveWindow(nullptr);
        ASSERT_EQ(QApplication::activeWindow(), nullptr);
    }

    plat::TForm* FMain = nullptr;
    int FCloseQuestions = 0;
    bool FMainShownAfter = false;
};

TEST_F(StayOpenTest, NoBoxClosedWithNoWindowActiveEndsTheProgram) {
    struct Case {
        const char* what;
        std::function<void()> show;
        QString button;
    };
    const Case cases[] = {
        {"information", [] { NotifyMsg("W wybranym folderze nie znaleziono żadnych prawidłowych plików"); },
         "OK"},
        {"error", [] { ErrorMsg("Nie zaznaczyłeś żadnego zdjęcia do wstawienia do albumu."); }, "OK"},
        {"warning", [] { WarnMsg("Nie można było wysłać plików z powodu błędów."); }, "OK"},
        {"yes/no answered yes",
         [] {
             MsgBox("Plik o wybranej nazwie już istnieje - zastąpić go?",
                    plat::MB_YESNO | plat::MB_ICONQUESTION);
         },
         "Tak"},
        {"yes/no answered no",
         [] {
             MsgBox("Plik o wybranej nazwie już istnieje - zastąpić go?",
                    plat::MB_YESNO | plat::MB_ICONQUESTION);
         },
         "Nie"},
        {"yes/no/cancel answered cancel",
         [] { MsgBox("Zdjęcie zostało zmienione, czy chcesz je zapisać na dysku?", 35); }, "Anuluj"},
        {"yes/no/cancel answered no",
         [] { MsgBox("Zdjęcie zostało zmienione, czy chcesz je zapisać na dysku?", 35); }, "Nie"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!FMain) MakeMainWindow();
        SeenBox seen;
        const int result = RunLoop([&] {
            NoWindowActive();
            PressWhenUp(c.button, seen);
            c.show();
            testsupport::PumpPosted();
        });
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(result, kStillRunning);
        EXPECT_EQ(FCloseQuestions, 0);  // the main window was never asked to close
        EXPECT_TRUE(FMainShownAfter);
    }
}

TEST_F(StayOpenTest, ABoxBelongsToTheModalWindowElseTheActiveOneElseTheMainWindow) {
    plat::TForm dialog, other;
    const QWidget* mainWindow = plat::WidgetOf(FMain);
    QWidget* ownerInDialog = nullptr;
    SeenBox withNoneActive, withOtherActive;
    const int result = RunLoop([&] {
        NoWindowActive();
        PressWhenUp("OK", withNoneActive);
        NotifyMsg("Gotowe.");

        other.Show();
        plat::WidgetOf(&other)->activateWindow();
        ASSERT_TRUE(
            testsupport::WaitFor([&] { return QApplication::activeWindow() == plat::WidgetOf(&other); }));
        PressWhenUp("OK", withOtherActive);
        NotifyMsg("Gotowe.");
        other.Hide();

        // A box asked while a dialog is up belongs to the dialog, even with no window active.
        SeenBox inDialog;
        testsupport::WhenShown(&dialog, [&] {
            NoWindowActive();
            PressWhenUp("OK", inDialog);
            ErrorMsg("Musisz podać login i hasło.");
            ownerInDialog = inDialog.owner;
            dialog.SetModalResult(plat::mrOk);
        });
        dialog.ShowModal();
    });
    EXPECT_EQ(result, kStillRunning);
    EXPECT_EQ(withNoneActive.owner, mainWindow);
    EXPECT_EQ(withOtherActive.owner, plat::WidgetOf(&other));
    EXPECT_EQ(ownerInDialog, plat::WidgetOf(&dialog));
}

TEST_F(StayOpenTest, ABoxRightAfterAModalDialogClosedLeavesTheProgramRunning) {
    plat::TForm dialog;
    dialog.SetCaption("Zapisz zdjęcie");
    SeenBox seen;
    const int result = RunLoop([&] {
        // The user closes the dialog with its window's close button.
        testsupport::WhenShown(&dialog, [&] { plat::WidgetOf(&dialog)->close(); });
        EXPECT_EQ(dialog.ShowModal(), plat::mrCancel);
        NoWindowActive();
        PressWhenUp("Nie", seen);
        MsgBox("Plik o wybranej nazwie już istnieje - zastąpić go?", plat::MB_YESNO | plat::MB_ICONQUESTION);
        testsupport::PumpPosted();
    });
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(result, kStillRunning);
    EXPECT_EQ(FCloseQuestions, 0);
    EXPECT_TRUE(FMainShownAfter);
}

TEST_F(StayOpenTest, TheWindowInFrontGetsTheKeyboardBackWithItsFocusedControl) {
    plat::TForm send;
    auto* first = new plat::TEdit(&send);
    auto* second = new plat::TEdit(&send);
    second->SetTop(40);
    QWidget* activeAfterBox = nullptr;
    QWidget* focusAfterBox = nullptr;
    QWidget* activeAfterDialog = nullptr;
    const int result = RunLoop([&] {
        send.Show();
        plat::WidgetOf(&send)->activateWindow();
        ASSERT_TRUE(
            testsupport::WaitFor([&] { return QApplication::activeWindow() == plat::WidgetOf(&send); }));
        second->SetFocus();
        SeenBox seen;
        PressWhenUp("OK", seen);
        WarnMsg("Nie można było wysłać plików z powodu błędów.");
        testsupport::WaitFor([&] { return QApplication::activeWindow() == plat::WidgetOf(&send); });
        activeAfterBox = QApplication::activeWindow();
        focusAfterBox = QApplication::focusWidget();

        // The same after a dialog: the window that opened it is in front again.
        plat::TForm comment;
        testsupport::WhenShown(&comment, [&] { comment.SetModalResult(plat::mrOk); });
        comment.ShowModal();
        testsupport::WaitFor([&] { return QApplication::activeWindow() == plat::WidgetOf(&send); });
        activeAfterDialog = QApplication::activeWindow();
    });
    EXPECT_EQ(result, kStillRunning);
    EXPECT_EQ(activeAfterBox, plat::WidgetOf(&send));
    EXPECT_EQ(focusAfterBox, plat::WidgetOf(second));
    EXPECT_NE(focusAfterBox, plat::WidgetOf(first));
    EXPECT_EQ(activeAfterDialog, plat::WidgetOf(&send));
}

TEST_F(StayOpenTest, ClosingTheMainWindowEndsTheLoopOnceAndOnlyWhenItsQuestionAllows) {
    int refusals = 1;
    FMain->OnCloseQuery = [&](plat::TObject*, bool& CanClose) {
        ++FCloseQuestions;
        CanClose = refusals-- <= 0;  // the first close is refused, as Anuluj does
    };
    const int result = RunLoop([&] {
        plat::WidgetOf(FMain)->close();
        EXPECT_TRUE(plat::WidgetOf(FMain)->isVisible());
        plat::WidgetOf(FMain)->close();
    });
    EXPECT_EQ(result, 0);  // ended by the main window, before the loop could go on
    EXPECT_EQ(FCloseQuestions, 2);
}

}  // namespace
