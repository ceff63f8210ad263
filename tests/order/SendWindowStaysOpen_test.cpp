// A failed upload inside the application's own message loop, its boxes shown and closed as the
// user closes them: the send window stays open with everything the user set, Wyślij sends again
// (into a new order directory), and Esc closes the window right after the result box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "LabServer.h"
#include "app/MySettings.h"
#include "browser/ImageView.h"
#include "order/CommentWindow.h"
#include "order/LoginWindow.h"
#include "order/SendWindow.h"
#include "platform/Application.h"
#include "platform/ControlWidget.h"
#include "platform/ProgramDir.h"
#include "support/FtpTestServer.h"
#include "tests/support/BoxAnswers.h"
#include "tests/support/EventWait.h"

namespace {

namespace fs = std::filesystem;
using testsupport::PressWhenUp;
using testsupport::SeenBox;

// Run must return this exit code, which shows the loop ended through the exit queued after
// ShowModal returned and not in some other way.
constexpr int kStillRunning = 42;

// Picks the top-level directories of the server tree: entries that end with a slash and contain no
// other slash. Each one is a single order.
std::vector<std::string> OrderDirectories(const FtpTestServer& server) {
    std::vector<std::string> directories;
    for (const std::string& path : server.Tree())
        if (path.back() == '/' && path.find('/') == path.size() - 1) directories.push_back(path);
    return directories;
}

}  // namespace

TEST(SendWindowStaysOpen, AFailedUploadKeepsTheWindowWithEverythingSetAndWyslijSendsAgain) {
    AppSettings = std::make_unique<MySettings>();
    AppSettings->Login = FtpTestServer::Login;
    AppSettings->Password = FtpTestServer::Password;
    FtpTestServer server;
    FtpHostForTest host(server.HostAndPort());
    int minute = 35;
    // The fake clock reads minute each time it is asked. Setting minute to 36 before the second
    // send therefore gives that order a different directory name.
    plat::ScopedClockForTest clock([&] { return LocalMoment(2012, 3, 7, 14, minute, 2, 17); }, nullptr);
    QTemporaryDir folder;
    // Two copies of the same fixture under different names give the folder two photos.
    for (const char* name : {"a.jpg", "b.jpg"})
        fs::copy_file(ORVELLE_TEST_DATA_DIR "/browser/grid_rose.jpg",
                      folder.path().toStdString() + "/" + name);

    TCommentWnd comment(nullptr);
    TLoginWnd login(nullptr);
    TSendWnd send(nullptr);
    // The send window reaches the comment and login windows through these globals, so they point
    // at the local windows before it runs and are cleared at the end.
    CommentWnd = &comment;
    LoginWnd = &login;
    SendWnd = &send;
    plat::TForm* main = nullptr;
    plat::Application()->CreateForm<plat::TForm>(main);
    main->SetClientSize(600, 400);
    auto* view = new TImageView(main);
    view->OwnsUserData = true;
    ASSERT_EQ(view->LoadFolder(folder.path().toStdString() + "/"), 2u);
    // Each photo gets product code 1 and one copy and is ticked, so PrepareFrames makes one frame
    // per photo.
    for (unsigned i = 0; i < 2; ++i) {
        view->GetItem(i)->UserData = std::make_unique<PhotoInfo>();
        view->GetItem(i)->UserData->ProductCode = 1;
        view->GetItem(i)->UserData->Copies = 1;
        view->GetItem(i)->SetChecked(true);
    }

    SeenBox error, result, success;
    bool keptAfterFailure = false, sentAgain = false, escClosed = false;
    QObject context;
    // The steps run from a zero-delay timer, so they happen inside Run's message loop the way a
    // user's clicks arrive.
    QTimer::singleShot(0, &context, [&] {
        send.PrepareFrames(view);
        // This runs once the send window is up, inside the nested loop of ShowModal.
        testsupport::WhenShown(&send, [&] {
            // What the user sets before Wyślij: grey for every photo, three copies of the second,
            // a comment.
            send.CBColor->SetItemIndex(1);
            // The change handler is called after SetItemIndex so the all-photos colour is passed
            // to both frames; both are checked below.
            send.CBColorChange(send.CBColor);
            send.Frames[1]->UDCount->SetPosition(3);
            send.Comment = "Proszę o telefon";

            // The fault makes the server refuse the first file stored, so this send fails part way
            // through.
            server.SetFault("refuse-stor 1");
            // The result box comes after the error box, so pressing it is armed only once the
            // error box has been answered.
            PressWhenUp("OK", error, [&] { PressWhenUp("OK", result); });
            testsupport::ClickAsUser(plat::WidgetOf(send.ISend));
            // This is read as soon as the failed send returns. The window must still be showing
            // and enabled, with both frames, grey colour, three copies and the comment.
            keptAfterFailure = send.Showing() && send.Enabled() && send.Frames.size() == 2 &&
                               send.Frames[0]->CBColor->ItemIndex() == 1 &&
                               send.Frames[1]->CBColor->ItemIndex() == 1 &&
                               send.Frames[1]->UDCount->Position() == 3 && send.Comment == "Proszę o telefon";

            // With the fault cleared and the clock a minute later, the retry goes into a new order
            // directory.
            server.SetFault("");
            minute = 36;
            PressWhenUp("OK", success);
            testsupport::ClickAsUser(plat::WidgetOf(send.ISend));
            sentAgain = send.Showing();

            // The keyboard is the send window's again: Esc, pressed where the focus is, closes it.
            const bool focused = testsupport::WaitFor([&] {
                return QApplication::focusWidget() &&
                       QApplication::focusWidget()->window() == plat::WidgetOf(&send);
            });
            EXPECT_TRUE(focused);
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // If focus never came back, the key goes to the window itself, so ShowModal still ends
            // and the test does not hang.
            QCoreApplication::sendEvent(focused ? QApplication::focusWidget() : plat::WidgetOf(&send), &esc);
        });
        send.ShowModal();
        escClosed = !send.Showing() && plat::WidgetOf(main)->isVisible();
        // The exit is queued rather than called here, so the loop ends after this handler has
        // returned.
        QTimer::singleShot(0, &context, [] { QCoreApplication::exit(kStillRunning); });
    });
    EXPECT_EQ(plat::Application()->Run(), kStillRunning);
    send.ClearFrames();  // the view went with the main window

    EXPECT_EQ(error.text.rfind("Błąd połączenia z serwerem FTP (", 0), 0u) << error.text;
    EXPECT_EQ(result.text, "Nie można było wysłać plików z powodu błędów.");
    // The result box is owned by the send window, not by the main one.
    EXPECT_EQ(result.owner, plat::WidgetOf(&send));
    EXPECT_TRUE(keptAfterFailure);
    EXPECT_EQ(success.text, "Twoje pliki zostały pomyślnie zapisane na serwerze.");
    EXPECT_TRUE(sentAgain);
    EXPECT_TRUE(escClosed);
    // Two directories named from the clock's minutes 35 and 36 show that the retry made a new
    // order instead of reusing the failed one.
    EXPECT_EQ(OrderDirectories(server),
              (std::vector<std::string>{"07-03-2012_143502017/", "07-03-2012_143602017/"}));
    const std::vector<std::string> tree = server.Tree();
    EXPECT_TRUE(std::any_of(tree.begin(), tree.end(), [](const std::string& path) {
        // The second order must hold the second photo (index 1) under a grey directory, named
        // 001_3.jpg for its three copies. The size check keeps substr within the path.
        return path.rfind("07-03-2012_143602017/", 0) == 0 && path.find("_GRAY_") != std::string::npos &&
               path.size() > 9 && path.substr(path.size() - 10) == "/001_3.jpg";
    })) << "the grey photo with three copies is not in the second order";

    SendWnd = nullptr;
    LoginWnd = nullptr;
    CommentWnd = nullptr;
    LoadingWnd = nullptr;
    AppSettings.reset();
    // Each send also writes its order text beside the program under the order's name. Both files
    // are removed here.
    for (const char* order : {"07-03-2012_143502017.txt", "07-03-2012_143602017.txt"})
        std::remove((plat::ProgramDirectory() + order).c_str());
}
