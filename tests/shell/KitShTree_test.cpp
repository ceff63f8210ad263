/*
 * Tests the shell folder tree over a temporary namespace. The fixture builds a form with a
 * CountingTree attached to a folder component, then drives it the way the user and the shell
 * would: through the folder's ChDir, direct change notifications, the real label editor, scripted
 * context menus and a scripted drag. CountingTree counts RefreshBranches calls, so tests can tell
 * how many notifications were merged into one refresh. NotedItem wraps a node's drop target to
 * record the order of drag calls. Work that lands later is awaited with WaitFor, and work already
 * posted is run with PumpPosted.
 */
#include "shell/KitShTree.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ControlWidget.h"
#include "platform/Form.h"
#include "platform/SystemMetrics.h"
#include "platform/shell/ShellDragDrop.h"
#include "platform/shell/ShellMenu.h"
#include "shell/KitShItem.h"
#include "support/EventWait.h"
#include "support/TempNamespace.h"

namespace fs = std::filesystem;
using testsupport::PumpPosted;
using testsupport::WaitFor;

namespace {

// A tree that counts its refreshes.
class CountingTree : public TKitShellTree {
  public:
    using TKitShellTree::TKitShellTree;
    // Counts one per call, however many nodes the batch holds, then refreshes as usual.
    void RefreshBranches(const std::vector<plat::TTreeNode*>& Nodes) override {
        ++refreshes;
        TKitShellTree::RefreshBranches(Nodes);
    }
    int refreshes = 0;
};

// A folder's own drop target with the calls it gets noted in order.
class NotedDropTarget : public plat::IDropTarget {
  public:
    // The calls vector is held by reference, so it must outlive this target. Each call is noted
    // before it is forwarded to the folder's own target.
    NotedDropTarget(std::shared_ptr<plat::IDropTarget> folder, std::vector<std::string>& calls)
        : FFolder(std::move(folder)), FCalls(calls) {}
    plat::HRESULT DragEnter(const std::shared_ptr<plat::IDataObject>& data, unsigned keys, plat::POINTL point,
                            unsigned* effect) override {
        FCalls.push_back("DragEnter");
        return FFolder->DragEnter(data, keys, point, effect);
    }
    plat::HRESULT DragOver(unsigned keys, plat::POINTL point, unsigned* effect) override {
        FCalls.push_back("DragOver");
        return FFolder->DragOver(keys, point, effect);
    }
    plat::HRESULT DragLeave() override {
        FCalls.push_back("DragLeave");
        return FFolder->DragLeave();
    }
    plat::HRESULT Drop(const std::shared_ptr<plat::IDataObject>& data, unsigned keys, plat::POINTL point,
                       unsigned* effect) override {
        FCalls.push_back("Drop");
        return FFolder->Drop(data, keys, point, effect);
    }

  private:
    std::shared_ptr<plat::IDropTarget> FFolder;
    std::vector<std::string>& FCalls;
};

// A shell item whose folder notes the calls its drop target gets.
class NotedItem : public TKitShellItem {
  public:
    NotedItem(TKitShellController* controller, std::vector<std::string>& calls)
        : TKitShellItem(controller), FCalls(calls) {}
    // When the folder has no drop target, the result stays null, so the wrapper never hides that
    // absence.
    std::shared_ptr<plat::IDropTarget> DropTargetIntf() override {
        std::shared_ptr<plat::IDropTarget> folder = TKitShellItem::DropTargetIntf();
        return folder ? std::make_shared<NotedDropTarget>(folder, FCalls) : nullptr;
    }

  private:
    std::vector<std::string>& FCalls;
};

// A window with the tree on a folder component, shown, over a temporary namespace.
class KitShTreeTest : public ::testing::Test {
  protected:
    // Unlike the edit fixture, the folder is attached before Show, so each test starts on a listed
    // and shown desktop.
    void SetUp() override {
        Folder = std::make_unique<TKitShellFolder>();
        Window = std::make_unique<plat::TForm>(nullptr);
        Window->SetClientSize(380, 400);
        Tree = new CountingTree(Window.get());
        Tree->SetBounds(0, 0, 380, 400);
        Tree->SetChangeDelay(0);
        Tree->SetFolder(Folder.get());
        Window->Show();
    }
    void TearDown() override {
        Tree->SetFolder(nullptr);
        Window.reset();
        Folder.reset();
    }

    // The first top-level node is the desktop.
    TKitShellTreeNode* Root() { return Tree->NodeOf(Tree->Item(0)); }
    // The child of node shown with that text, or null.
    TKitShellTreeNode* Child(plat::TTreeNode* node, const std::string& text) {
        for (int i = 0; i < node->Count(); ++i)
            if (node->Item(i)->Text() == text) return Tree->NodeOf(node->Item(i));
        return nullptr;
    }
    std::vector<std::string> Texts(plat::TTreeNode* node) {
        std::vector<std::string> texts;
        for (int i = 0; i < node->Count(); ++i) texts.push_back(node->Item(i)->Text());
        return texts;
    }
    // Types text into the node's label editor and presses Enter, as the user does.
    void EditLabel(plat::TTreeNode* node, const std::string& text) {
        // EditText opens the label editor. The last visible QLineEdit under the tree is taken as
        // that editor. Enter commits the text, and once posted messages have run the edit must be
        // over.
        ASSERT_TRUE(node->EditText());
        QLineEdit* editor = nullptr;
        for (QLineEdit* line : plat::WidgetOf(Tree)->findChildren<QLineEdit*>())
            if (line->isVisible()) editor = line;
        ASSERT_TRUE(editor);
        editor->setText(QString::fromStdString(text));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &enter);
        PumpPosted();
        EXPECT_FALSE(Tree->IsEditing());
    }
    // The user presses on the node and moves the mouse away with the button down; the drag goes
    // to the middle of the target node and is let go there.
    void DragOnto(plat::TTreeNode* dragged, plat::TTreeNode* target) {
        // The target's centre is worked out before the script is armed with it as the drop point.
        // The press is followed by four moves of 10 px each, 40 px in all, with the button held.
        // Exactly one drag must start from them.
        QWidget* viewport = static_cast<QAbstractScrollArea*>(plat::WidgetOf(Tree))->viewport();
        const auto centre = [&](plat::TTreeNode* node) {
            const plat::TRect rect = node->DisplayRect(true);
            return viewport->mapFrom(plat::WidgetOf(Tree),
                                     QPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2));
        };
        const QPoint to = centre(target);
        plat::DragDropScript script(viewport, to.x(), to.y());
        const QPoint from = centre(dragged);
        QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &press);
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = from + QPoint(0, step * 10);
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &move);
        }
        ASSERT_EQ(script.Drags(), 1);
    }
    TKitShellTreeNode* NodeOfPath(const std::string& path) {
        return Tree->FindNode(PathToPidl(path, nullptr).get(), true);
    }

    TempNamespace Ns{"shelltree"};
    std::unique_ptr<TKitShellFolder> Folder;
    std::unique_ptr<plat::TForm> Window;
    CountingTree* Tree = nullptr;
};

}  // namespace

// The desktop shows one level open with itself selected. Its two special folders come first, then
// the rest sorted without regard to case, with "Beta" between "alpha" and "empty". Hidden folders
// and files are absent by default.
TEST_F(KitShTreeTest, ShowsTheDesktopOpenOneLevelWithFoldersInTheFoldersOrder) {
    ASSERT_EQ(Tree->Count(), 1);
    EXPECT_EQ(Root()->Text(), "Pulpit");
    EXPECT_TRUE(Root()->Expanded());
    EXPECT_EQ(Tree->Selected(), Root());
    const std::vector<std::string> texts = Texts(Root());
    const std::vector<std::string> expected = {"Katalog domowy", "Komputer", "alpha",       "Beta",  "empty",
                                               "gamma",          "link-to-alpha", "locked", "Moje on tam",
                                               "onlyhidden",     "Źdźbło"};
    EXPECT_EQ(texts, expected);
    for (int i = 0; i < Root()->Count(); ++i) EXPECT_FALSE(Root()->Item(i)->Expanded()) << Root()->Item(i)->Text();
}

// HasChildren is decided when a node is listed, so alpha gets its button only after the root is
// reopened. Once its only subfolder is removed, Expand finds nothing, leaves alpha closed and
// drops the button.
TEST_F(KitShTreeTest, AFolderFoundEmptyLosesItsExpandButtonWhenOpened) {
    EXPECT_FALSE(Child(Root(), "empty")->HasChildren());
    fs::create_directory(Ns.Desktop("alpha/soon"));
    Root()->Collapse(false);
    Root()->Expand(false);
    TKitShellTreeNode* alpha = Child(Root(), "alpha");
    ASSERT_TRUE(alpha->HasChildren());
    fs::remove(Ns.Desktop("alpha/soon"));
    alpha->Expand(false);
    EXPECT_FALSE(alpha->Expanded());
    EXPECT_FALSE(alpha->HasChildren());
}

// The subfolders are made after "Moje on tam" was listed, so it has no button until RefreshBranch
// stands in for the shell's change report. Collapsing frees the children but keeps the button.
// Reopening lists the folder again, including Bravo, sorted without regard to case.
TEST_F(KitShTreeTest, ReopeningShowsFoldersMadeMeanwhileInTheFoldersOrder) {
    for (const char* name : {"gamma", "Beta", "alpha"}) fs::create_directory(Ns.Desktop("Moje on tam/") + name);
    TKitShellTreeNode* mine = Child(Root(), "Moje on tam");
    EXPECT_FALSE(mine->HasChildren());
    // The folder's change, as the shell reports it, gives it its expand button.
    Tree->RefreshBranch(mine);
    EXPECT_TRUE(mine->HasChildren());
    mine->Expand(false);
    EXPECT_EQ(Texts(mine), (std::vector<std::string>{"alpha", "Beta", "gamma"}));
    mine->Collapse(false);
    EXPECT_EQ(mine->Count(), 0);
    EXPECT_TRUE(mine->HasChildren());
    fs::create_directory(Ns.Desktop("Moje on tam/Bravo"));
    mine->Expand(false);
    EXPECT_EQ(Texts(mine), (std::vector<std::string>{"alpha", "Beta", "Bravo", "gamma"}));
}

// ChDir opens every ancestor of the target and selects it. With the change delay at 0, selecting
// gamma makes it the active folder at once. With only toShowFolders, ".ukryty" is not shown, so
// the root, its deepest shown ancestor, is selected.
TEST_F(KitShTreeTest, ChangingTheActiveFolderSelectsItsNodeWithItsAncestorsOpen) {
    fs::create_directories(Ns.Desktop("alpha/a/b"));
    Folder->ChDir(Ns.Desktop("alpha/a/b"));
    ASSERT_TRUE(Tree->SelectedItem());
    EXPECT_EQ(Tree->SelectedItem()->PathName(), Ns.Desktop("alpha/a/b"));
    for (plat::TTreeNode* node = Tree->Selected()->Parent(); node; node = node->Parent())
        EXPECT_TRUE(node->Expanded()) << node->Text();
    // Selecting a node makes its folder the active one.
    Tree->SetSelected(Child(Root(), "gamma"));
    EXPECT_EQ(Folder->ActiveFolder()->PathName(), Ns.Desktop("gamma"));
    // A folder the tree cannot reach selects the deepest ancestor it shows.
    Tree->SetOptions({toShowFolders});
    Folder->ChDir(Ns.Desktop(".ukryty"));
    EXPECT_EQ(Tree->Selected(), Root());
}

// Three notifications within one period make one refresh. The next two make exactly one more, so
// the total ends at before + 2.
TEST_F(KitShTreeTest, NotificationsForOneNodeWithinThePeriodGiveOneRefresh) {
    const UniquePidl alpha = PathToPidl(Ns.Desktop("alpha"), nullptr);
    const int before = Tree->refreshes;
    for (int i = 0; i < 3; ++i) Tree->DoFolderChange(alpha.get());
    ASSERT_TRUE(WaitFor([&] { return Tree->refreshes > before; }));
    // The same node queued again would restart the period; nothing is queued any more.
    Tree->DoFolderChange(alpha.get());
    Tree->DoFolderChange(alpha.get());
    ASSERT_TRUE(WaitFor([&] { return Tree->refreshes > before + 1; }));
    EXPECT_EQ(Tree->refreshes, before + 2);
}

// The wait is two refresh periods plus 100 ms while the label stays open, and no refresh may
// happen in that time. Cancelling the edit lets the held refresh run.
TEST_F(KitShTreeTest, ARefreshWaitsForTheLabelEditToEnd) {
    TKitShellTreeNode* beta = Child(Root(), "Beta");
    const int before = Tree->refreshes;
    ASSERT_TRUE(beta->EditText());
    Tree->DoFolderChange(PathToPidl(Ns.Desktop("alpha"), nullptr).get());
    // Two periods pass while the label is edited.
    bool twoPeriods = false;
    QTimer::singleShot(2 * TKitShellTree::kRefreshPeriod + 100, [&] { twoPeriods = true; });
    ASSERT_TRUE(WaitFor([&] { return twoPeriods; }));
    EXPECT_EQ(Tree->refreshes, before);
    Tree->CancelEdit();
    ASSERT_TRUE(WaitFor([&] { return Tree->refreshes > before; }));
}

// No notification is sent by hand here: new, renamed and removed folders, with non-ASCII names,
// must show up on their own. The untouched "stays" and the selection on alpha must survive the
// refreshes.
TEST_F(KitShTreeTest, ChangesOnDiskAppearWithinTheRefreshPeriod) {
    fs::create_directories(Ns.Desktop("alpha/stays"));
    Tree->RefreshBranch(Root());
    Folder->ChDir(Ns.Desktop("alpha"));
    TKitShellTreeNode* alpha = NodeOfPath(Ns.Desktop("alpha"));
    ASSERT_TRUE(alpha);
    alpha->Expand(false);
    const auto childOfAlpha = [&](const std::string& text) { return Child(NodeOfPath(Ns.Desktop("alpha")), text); };

    fs::create_directory(Ns.Desktop("alpha/zdjęcia_日本"));
    ASSERT_TRUE(WaitFor([&] { return childOfAlpha("zdjęcia_日本") != nullptr; })) << "a new folder did not appear";
    fs::rename(Ns.Desktop("alpha/zdjęcia_日本"), Ns.Desktop("alpha/Źdźbło 2"));
    ASSERT_TRUE(WaitFor([&] { return childOfAlpha("Źdźbło 2") && !childOfAlpha("zdjęcia_日本"); }))
        << "a renamed folder did not change";
    EXPECT_EQ(childOfAlpha("Źdźbło 2")->ShellItem()->PathName(), Ns.Desktop("alpha/Źdźbło 2"));
    fs::remove(Ns.Desktop("alpha/Źdźbło 2"));
    ASSERT_TRUE(WaitFor([&] { return !childOfAlpha("Źdźbło 2"); })) << "a removed folder did not disappear";
    EXPECT_TRUE(childOfAlpha("stays"));
    EXPECT_EQ(Tree->SelectedItem()->PathName(), Ns.Desktop("alpha"));
}

// The handle is kept, so the same node can be found again after the rename. The typed name has
// spaces around it, and the folder ends up renamed to the trimmed text. The node keeps its row,
// even though its new name would sort elsewhere, and it stays closed with its button.
TEST_F(KitShTreeTest, RenameInPlaceKeepsTheNodeWhereItStands) {
    fs::create_directories(Ns.Desktop("gamma/inside"));
    TKitShellTreeNode* gamma = Child(Root(), "gamma");
    const int row = gamma->Index();
    Tree->SetSelected(gamma);
    ASSERT_EQ(Folder->ActiveFolder()->PathName(), Ns.Desktop("gamma"));
    const std::uint64_t handle = gamma->Handle();
    EditLabel(gamma, "  zdjęcia_日本 ");
    EXPECT_TRUE(fs::is_directory(Ns.Desktop("zdjęcia_日本/inside")));
    ASSERT_TRUE(WaitFor([&] {
        const plat::TTreeNode* node = Tree->NodeFromHandle(handle);
        return node && Tree->NodeOf(const_cast<plat::TTreeNode*>(node))->ShellItem()->PathName() ==
                           Ns.Desktop("zdjęcia_日本");
    })) << "the node did not get the renamed folder";
    plat::TTreeNode* node = Tree->NodeFromHandle(handle);
    EXPECT_EQ(node->Text(), "zdjęcia_日本");
    EXPECT_EQ(node->Index(), row);
    EXPECT_FALSE(node->Expanded());
    EXPECT_TRUE(node->HasChildren());

    // A name already present is refused and both folders stay as they were.
    EditLabel(node, "Beta");
    EXPECT_TRUE(fs::is_directory(Ns.Desktop("zdjęcia_日本/inside")));
    EXPECT_TRUE(fs::is_directory(Ns.Desktop("Beta")));
    EXPECT_EQ(node->Text(), "zdjęcia_日本");
}

TEST_F(KitShTreeTest, ReadOnlyTakesRenameAndDropAwayForGood) {
    // 0x2BA and 0x292 differ by the bits 0x20 and 0x08. SetReadOnly(false) does not bring them
    // back, and label editing stays refused.
    EXPECT_EQ(Tree->Options().Bits(), 0x2BAu);
    Tree->SetReadOnly(true);
    EXPECT_EQ(Tree->Options().Bits(), 0x292u);
    Tree->SetReadOnly(false);
    EXPECT_EQ(Tree->Options().Bits(), 0x292u);
    EXPECT_FALSE(Child(Root(), "alpha")->EditText());
}

// The controller lets pending messages run before it tells each view: a tree destroyed then is
// not told, and a tree whose refresh freed nodes keeps no pointer to them.
TEST_F(KitShTreeTest, ATreeDestroyedWhileMessagesRunIsNotCalled) {
    // A zero timer destroys the second tree while ChDir lets pending messages run. The null check
    // proves it ran during ChDir, and ViewCount back at 1 shows the destroyed tree was dropped
    // from the views.
    auto second = std::make_unique<TKitShellTree>(Window.get());
    second->SetFolder(Folder.get());
    QTimer::singleShot(0, [&] { second.reset(); });
    Folder->ChDir(Ns.Desktop("Beta"));
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(Folder->ViewCount(), 1);
    EXPECT_EQ(Tree->SelectedItem()->PathName(), Ns.Desktop("Beta"));
}

// The queued node is freed by the collapse before the tick. The tick must still refresh without
// touching it, and alpha must stay closed.
TEST_F(KitShTreeTest, QueuedNodesFreedBeforeTheTickAreSkipped) {
    fs::create_directories(Ns.Desktop("alpha/in"));
    Tree->RefreshBranch(Root());
    TKitShellTreeNode* alpha = Child(Root(), "alpha");
    alpha->Expand(false);
    ASSERT_TRUE(Child(alpha, "in"));
    Tree->QueueBranchRefresh(Child(alpha, "in"));
    alpha->Collapse(false);  // frees the queued node
    const int before = Tree->refreshes;
    ASSERT_TRUE(WaitFor([&] { return Tree->refreshes > before; }));
    EXPECT_FALSE(alpha->Expanded());
}

TEST_F(KitShTreeTest, TheShellMenusRenameEditsTheSelectedLabel) {
    TKitShellTreeNode* beta = Child(Root(), "Beta");
    Tree->SetSelected(beta);
    // The script picks the "Zmień nazwę" entry from the menu that opens.
    plat::PopupMenuScript script({"Zmień nazwę"});
    // From the keyboard: the menu opens at the selected node.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(65535, 65535));
    QCoreApplication::sendEvent(plat::WidgetOf(Tree), &request);
    ASSERT_EQ(script.Menus().size(), 1u);
    const plat::TRect row = beta->DisplayRect(false);
    const plat::TPoint top = Tree->ClientToScreen({row.Left, row.Top});
    EXPECT_GE(script.Points()[0].second, top.y);
    EXPECT_LE(script.Points()[0].second, top.y + 2 * (row.Bottom - row.Top));
    EXPECT_TRUE(Tree->IsEditing());
    Tree->CancelEdit();
}

// "Kopiuj jako ścieżkę" is an extended verb: offered only with toExtendedMenu while Shift is held.
TEST_F(KitShTreeTest, ShiftAsksTheShellMenuForExtendedVerbsOnlyWithTheOption) {
    Tree->SetSelected(Child(Root(), "Beta"));
    const TKitShellTreeOptions plain = Tree->Options();
    TKitShellTreeOptions extended = plain;
    extended.Include(toExtendedMenu);
    struct Case {
        TKitShellTreeOptions options;
        unsigned keys;
        bool offered;
    };
    // Only Shift together with toExtendedMenu offers the verb. Shift without the option, the
    // option without Shift, or Ctrl instead do not.
    const Case cases[] = {
        {extended, plat::ssShift, true},
        {extended, 0, false},
        {plain, plat::ssShift, false},
        {extended, plat::ssCtrl, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.options.Bits()) + " keys " + std::to_string(c.keys));
        Tree->SetOptions(c.options);
        // The override fakes the held modifier keys for this case only.
        const plat::KeyboardStateOverride keys({c.keys});
        plat::PopupMenuScript script;
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
        QCoreApplication::sendEvent(plat::WidgetOf(Tree), &request);
        ASSERT_EQ(script.Menus().size(), 1u);
        const auto& commands = script.Menus()[0].commands;
        const bool offered = std::any_of(commands.begin(), commands.end(), [](const plat::MenuCommand& c) {
            return c.text == "Kopiuj jako ścieżkę";
        });
        EXPECT_EQ(offered, c.offered);
    }
    Tree->SetOptions(plain);
}

// Dropping alpha/moved on Beta moves it on disk. Both parents are refreshed in a single
// RefreshBranches call, so the count rises by exactly 1. Beta gains a button and alpha no longer
// lists the folder.
TEST_F(KitShTreeTest, AFolderDraggedOntoAnotherMovesThereAndBothParentsRefresh) {
    fs::create_directories(Ns.Desktop("alpha/moved/inner"));
    Tree->RefreshBranch(Root());
    TKitShellTreeNode* alpha = Child(Root(), "alpha");
    alpha->Expand(false);
    TKitShellTreeNode* moved = Child(alpha, "moved");
    ASSERT_TRUE(moved);
    const int before = Tree->refreshes;
    DragOnto(moved, Child(Root(), "Beta"));
    EXPECT_TRUE(fs::is_directory(Ns.Desktop("Beta/moved/inner")));
    EXPECT_FALSE(fs::exists(Ns.Desktop("alpha/moved")));
    ASSERT_TRUE(WaitFor([&] { return Tree->refreshes > before; }));
    EXPECT_EQ(Tree->refreshes, before + 1);
    EXPECT_EQ(Child(Child(Root(), "alpha"), "moved"), nullptr);
    EXPECT_TRUE(Child(Root(), "Beta")->HasChildren());
}

// The folder under the drop is told the drag has left after the drop too, as after each look at
// it while the drag passed over: enter, then the call, then leave.
TEST_F(KitShTreeTest, TheFolderUnderADropIsToldTheDragLeftAfterTheDrop) {
    fs::create_directories(Ns.Desktop("alpha/moved"));
    Tree->RefreshBranch(Root());
    TKitShellTreeNode* alpha = Child(Root(), "alpha");
    alpha->Expand(false);
    std::vector<std::string> calls;
    TKitShellTreeNode* beta = Child(Root(), "Beta");
    // The copy takes over Beta's item state, and the node then owns the noting item in place of
    // its own.
    auto noted = std::make_unique<NotedItem>(Folder.get(), calls);
    noted->Assign(*beta->ShellItem());
    beta->SetShellItem(std::move(noted));
    DragOnto(Child(alpha, "moved"), beta);
    EXPECT_TRUE(fs::is_directory(Ns.Desktop("Beta/moved")));
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"DragEnter", "Drop", "DragLeave"}));
    // Each group of three calls starts with DragEnter and ends with DragLeave, whether the middle
    // call is DragOver or Drop. The total must be a multiple of three.
    for (size_t i = 0; i + 3 <= calls.size(); i += 3) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i], "DragEnter");
        EXPECT_EQ(calls[i + 2], "DragLeave");
    }
    EXPECT_EQ(calls.size() % 3, 0u);
}

// With ShowNonFolders the branches listed from then on show files too; open ones stay as they are.
TEST_F(KitShTreeTest, ShowNonFoldersListsFilesInTheBranchesOpenedAfterwards) {
    // Turning files on keeps folders on too. The root that is already open keeps its listing until
    // it is closed and reopened. Hidden files stay out. Turning files off again takes effect at
    // the next reopening as well.
    EXPECT_FALSE(Tree->ShowNonFolders());
    EXPECT_EQ(Child(Root(), "a2.txt"), nullptr);
    Tree->SetShowNonFolders(true);
    EXPECT_TRUE(Tree->ShowNonFolders());
    EXPECT_TRUE(Tree->Options().Contains(toShowNonFolders));
    EXPECT_TRUE(Tree->Options().Contains(toShowFolders));
    EXPECT_EQ(Child(Root(), "a2.txt"), nullptr);
    Root()->Collapse(false);
    Root()->Expand(false);
    EXPECT_NE(Child(Root(), "a2.txt"), nullptr);
    EXPECT_NE(Child(Root(), "alpha"), nullptr);
    EXPECT_EQ(Child(Root(), ".hidden.txt"), nullptr);  // hidden files need their own option
    Tree->SetShowNonFolders(false);
    EXPECT_FALSE(Tree->Options().Contains(toShowNonFolders));
    Root()->Collapse(false);
    Root()->Expand(false);
    EXPECT_EQ(Child(Root(), "a2.txt"), nullptr);
    EXPECT_NE(Child(Root(), "alpha"), nullptr);
}
