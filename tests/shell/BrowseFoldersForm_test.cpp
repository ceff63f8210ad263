/*
 * Drives the folder picker through its modal loop. Each test sets FolderPath and sometimes
 * CaptionText, then shows the window modally. Once the window's own show handler has finished,
 * checks run inside the loop and end with a button click or key that closes the window. The modal
 * result and the path left in FolderPath are then checked. Folders are made under a temporary
 * namespace's desktop so the tree's contents are known. Some tests change the disk while the
 * window is open, to check that the tree follows those changes.
 */
#include "shell/BrowseFoldersForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/ControlWidget.h"
#include "support/EventWait.h"
#include "support/Render.h"
#include "support/TempNamespace.h"

namespace fs = std::filesystem;
using testsupport::WaitFor;

namespace {

class BrowseFoldersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Window = std::make_unique<TBrowseFoldersWnd>(nullptr);
        // No change delay, so selection changes made by the tests apply at once.
        Window->DirTree->SetChangeDelay(0);
        // The show handler lets messages run while it changes folder: the user acts after it.
        const plat::TNotifyEvent formShow = Window->OnShow;
        // The form's own handler is copied and runs first, and Ready is set only after it returns.
        // The action therefore never sees a half-changed folder.
        Window->OnShow = [this, formShow](plat::TObject* sender) {
            formShow(sender);
            Ready = true;
        };
    }

    // Shows the picker modally, runs action inside once it is ready, and gives the modal result.
    int Show(std::function<void()> action) {
        // Ready is cleared before the condition is registered, so a flag left over from an earlier
        // show in the same test cannot start the action early. WhenTrue has to be set up before
        // ShowModal, which does not return until the window closes. For that reason every action
        // ends by closing the window.
        Ready = false;
        testsupport::WhenTrue([this] { return Ready; }, action);
        return Window->ShowModal();
    }
    bool Ready = false;
    // "(none)" makes a missing selection show up as a readable mismatch in the test output, where
    // dereferencing the item would crash.
    std::string SelectedPath() {
        TKitCustomShellItem* item = Window->DirTree->SelectedItem();
        return item ? item->PathName() : "(none)";
    }

    // Declared before Window, so members are destroyed in reverse order and the window goes before
    // the temporary folders it browses.
    TempNamespace Ns{"browsefolders"};
    std::unique_ptr<TBrowseFoldersWnd> Window;
};

}  // namespace

TEST_F(BrowseFoldersTest, FirstUseOpensOnTheDesktopAndCancelKeepsThePathEmpty) {
    const int result = Show([&] {
        EXPECT_EQ(Window->Caption(), "Przeglądanie w poszukiwaniu folderu");
        ASSERT_EQ(Window->DirTree->Count(), 1);
        plat::TTreeNode* root = Window->DirTree->Item(0);
        EXPECT_EQ(root->Text(), "Pulpit");
        EXPECT_TRUE(root->Expanded());
        EXPECT_GT(root->Count(), 2);
        EXPECT_EQ(Window->DirTree->Selected(), root);
        Window->BCancelClick(Window->BCancel);
    });
    EXPECT_EQ(result, plat::mrCancel);
    EXPECT_EQ(Window->FolderPath, "");
}

TEST_F(BrowseFoldersTest, AStartingPathIsSelectedAndOkReturnsItByteForByte) {
    // Two runs on the same window object, the second under non-ASCII names. This also checks that
    // showing the window again re-selects the new path.
    for (const std::string& relative : {std::string("alpha/a/b"), std::string("Źdźbło/zdjęcia_日本")}) {
        SCOPED_TRACE(relative);
        fs::create_directories(Ns.Desktop(relative));
        Window->FolderPath = Ns.Desktop(relative);
        Window->CaptionText = "Wybierz folder...";
        const int result = Show([&] {
            EXPECT_EQ(Window->LCaption->Caption(), "Wybierz folder...");
            EXPECT_EQ(SelectedPath(), Ns.Desktop(relative));
            // Every ancestor of the selected node, up to the root, must have been expanded to
            // reach it.
            for (plat::TTreeNode* node = Window->DirTree->Selected()->Parent(); node; node = node->Parent())
                EXPECT_TRUE(node->Expanded()) << node->Text();
            Window->BOKClick(Window->BOK);
        });
        EXPECT_EQ(result, plat::mrOk);
        EXPECT_EQ(Window->FolderPath, Ns.Desktop(relative));
    }
}

TEST_F(BrowseFoldersTest, APathTheShellDoesNotKnowKeepsThePreviousSelection) {
    // The first show selects gamma and confirms it. Each later show starts from that selection.
    Window->FolderPath = Ns.Desktop("gamma");
    Show([&] { Window->BOKClick(Window->BOK); });
    // A missing folder, an empty path and a blank one: none of them moves the selection, and
    // Cancel leaves FolderPath as the test set it.
    for (const std::string& path : {Ns.Desktop("nope"), std::string(""), std::string("   ")}) {
        SCOPED_TRACE(path);
        Window->FolderPath = path;
        const int result = Show([&] {
            EXPECT_EQ(SelectedPath(), Ns.Desktop("gamma"));
            Window->BCancelClick(Window->BCancel);
        });
        EXPECT_EQ(result, plat::mrCancel);
        EXPECT_EQ(Window->FolderPath, path);
    }
}

// With no folder selected there is nothing to return: OK keeps the window open.
TEST_F(BrowseFoldersTest, OkWithoutASelectionDoesNothing) {
    Window->FolderPath = Ns.Desktop("Beta");
    const int result = Show([&] {
        Window->DirTree->SetSelected(nullptr);
        Window->BOKClick(Window->BOK);
        EXPECT_TRUE(Window->Showing());
        EXPECT_EQ(Window->FolderPath, Ns.Desktop("Beta"));
        Window->BCancelClick(Window->BCancel);
    });
    EXPECT_EQ(result, plat::mrCancel);
}

TEST_F(BrowseFoldersTest, TheSelectedFolderRenamedOnDiskComesBackUnderItsNewName) {
    Window->FolderPath = Ns.Desktop("alpha");
    const int result = Show([&] {
        ASSERT_EQ(SelectedPath(), Ns.Desktop("alpha"));
        fs::rename(Ns.Desktop("alpha"), Ns.Desktop("zdjęcia_日本"));
        // WaitFor polls while events run, because the tree learns of the rename only through a
        // change notification.
        ASSERT_TRUE(WaitFor([&] { return SelectedPath() == Ns.Desktop("zdjęcia_日本"); }))
            << "the rename was not reported";
        Window->BOKClick(Window->BOK);
    });
    EXPECT_EQ(result, plat::mrOk);
    EXPECT_EQ(Window->FolderPath, Ns.Desktop("zdjęcia_日本"));
}

// The window closed from inside a notification handler: nothing runs on it afterwards.
TEST_F(BrowseFoldersTest, ClosingWhileAChangeIsReportedIsSafe) {
    Window->FolderPath = Ns.Desktop("Beta");
    const int result = Show([&] {
        // The handler closes the window from inside the notification that removing Beta raises.
        Window->KitShellFolder->OnChange = [&](TKitCustomComponent*) { Window->BCancelClick(Window->BCancel); };
        fs::remove(Ns.Desktop("Beta"));
    });
    EXPECT_EQ(result, plat::mrCancel);
    // The window is destroyed, then posted events are run. Anything still queued for it runs after
    // it is gone, where a use of freed memory would show.
    Window.reset();
    testsupport::PumpPosted();
}

TEST_F(BrowseFoldersTest, RendersOverAPreparedTree) {
    fs::create_directories(Ns.Desktop("Źdźbło/zdjęcia_日本"));
    fs::create_directories(Ns.Desktop("Źdźbło/Wakacje 2025"));
    Window->FolderPath = Ns.Desktop("Źdźbło/zdjęcia_日本");
    Window->CaptionText = "Wybierz folder...";
    Show([&] {
        const QImage picture = testsupport::Render(*Window);
        // The render has a fixed pixel size. SaveRender gives back a non-empty result once it has
        // stored the image.
        EXPECT_EQ(picture.width(), 383);
        EXPECT_EQ(picture.height(), 352);
        EXPECT_FALSE(testsupport::SaveRender(picture, "BrowseFoldersWnd_tree").empty());
        Window->BCancelClick(Window->BCancel);
    });
}

namespace {

void Press(QWidget* target, int key, const QString& text = {}) {
    // Only a key press is sent, with no release. sendEvent delivers it synchronously, so its
    // effect is visible on return.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
}

}  // namespace

// Esc is Anuluj wherever the focus is, except in a folder name being edited: there it ends only
// the editing.
TEST_F(BrowseFoldersTest, EscIsCancelButFirstEndsARenameInPlace) {
    Window->FolderPath = Ns.Desktop("Beta");
    bool stayedWhileRenaming = false;
    const int result = Show([&] {
        // EditText starts renaming the selected node in place. The editor opens later, hence the
        // wait below.
        ASSERT_TRUE(Window->DirTree->Selected()->EditText());
        ASSERT_TRUE(WaitFor([&] { return Window->DirTree->IsEditing(); }));
        auto* editor = plat::WidgetOf(Window->DirTree)->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        Press(editor, Qt::Key_Escape);
        // Posted events are run so that the end of editing has taken effect before it is checked.
        testsupport::PumpPosted();
        // The result is kept in a flag and checked after ShowModal returns, because the action
        // must still go on to close the window.
        stayedWhileRenaming = Window->Showing() && !Window->DirTree->IsEditing();
        Press(plat::WidgetOf(Window->BOK), Qt::Key_Escape);
    });
    EXPECT_TRUE(stayedWhileRenaming);
    EXPECT_EQ(result, plat::mrCancel);
    EXPECT_EQ(Window->FolderPath, Ns.Desktop("Beta"));
    EXPECT_TRUE(fs::is_directory(Ns.Desktop("Beta")));
}

// Typing a folder's name selects it and brings it into view, far down a long list.
TEST_F(BrowseFoldersTest, AFolderFoundByTypingItsNameIsScrolledIntoView) {
    // Forty folders, album100 to album139, make the list longer than the tree's height, so the
    // folder found by typing starts out of view.
    for (int i = 0; i < 40; ++i) fs::create_directories(Ns.Desktop("album" + std::to_string(100 + i)));
    fs::create_directories(Ns.Desktop("wakacje"));
    Window->FolderPath = Ns.Desktop("album100");
    const int result = Show([&] {
        QWidget* tree = plat::WidgetOf(Window->DirTree);
        // Qt's key codes for A to Z are consecutive, so "w", "a", "k" map to Key_A plus their
        // offset. The letter is also sent as the event text, for incremental search.
        for (const char* letter : {"w", "a", "k"}) Press(tree, Qt::Key_A + (letter[0] - 'a'), letter);
        ASSERT_EQ(SelectedPath(), Ns.Desktop("wakacje"));
        const plat::TRect row = Window->DirTree->Selected()->DisplayRect(true);
        // The selected row lies wholly inside the tree's visible height.
        EXPECT_GE(row.Top, 0);
        EXPECT_LE(row.Bottom, Window->DirTree->Height());
        Window->BOKClick(Window->BOK);
    });
    EXPECT_EQ(result, plat::mrOk);
    EXPECT_EQ(Window->FolderPath, Ns.Desktop("wakacje"));
}
