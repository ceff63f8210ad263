// The folder tree's filter, edit commands and mail command.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/Clipboard.h"
#include "platform/ControlWidget.h"
#include "platform/Form.h"
#include "platform/MessageBox.h"
#include "platform/OpenUrl.h"
#include "shell/KitShItem.h"
#include "shell/KitShTree.h"
#include "support/EventWait.h"
#include "support/TempNamespace.h"

namespace fs = std::filesystem;

namespace {

// The fixture builds the folder, form and tree but leaves the tree detached, so each test can set
// options and filter before Show lists anything. The tree is created with the window as its owner
// and is never deleted here. The change delay is 0, so a selection reaches the controller at once.
class KitShTreeEditTest : public ::testing::Test {
  protected:
    // The tree is set up by the test (options and filter first), then shown on the folder.
    void Show() {
        // Attaching the folder comes first, because that is what lists the namespace with the
        // options already set. Pumping the posted messages puts the listing in place before any
        // assertion runs.
        Tree->SetFolder(Folder.get());
        Window->Show();
        testsupport::PumpPosted();
    }
    void SetUp() override {
        Folder = std::make_unique<TKitShellFolder>();
        Window = std::make_unique<plat::TForm>(nullptr);
        Window->SetClientSize(380, 400);
        Tree = new TKitShellTree(Window.get());
        Tree->SetBounds(0, 0, 380, 400);
        Tree->SetChangeDelay(0);
    }
    void TearDown() override {
        // The tree is detached from the folder before the window goes, and the folder is destroyed
        // last.
        Tree->SetFolder(nullptr);
        Window.reset();
        Folder.reset();
    }
    // Collects the children of the first top-level node in the order they are shown.
    std::vector<std::string> RootTexts() {
        std::vector<std::string> texts;
        plat::TTreeNode* root = Tree->Item(0);
        for (int i = 0; i < root->Count(); ++i) texts.push_back(root->Item(i)->Text());
        return texts;
    }
    // Finds the node for the path, selects it and runs posted messages. The test then fails unless
    // the selection really landed on that path.
    void Select(const std::string& path) {
        plat::TTreeNode* node = Tree->FindNode(PathToPidl(path, nullptr).get(), true);
        ASSERT_TRUE(node);
        Tree->SetSelected(node);
        testsupport::PumpPosted();
        ASSERT_EQ(Tree->SelectedItem()->PathName(), path);
    }

    TempNamespace Ns{"shelltreeedit"};
    std::unique_ptr<TKitShellFolder> Folder;
    std::unique_ptr<plat::TForm> Window;
    TKitShellTree* Tree = nullptr;
};

}  // namespace

// The read-back filter shows that the space after a comma is dropped and the quotes are kept.
// Matching ignores case, so "*.TXT" takes a2.txt and a10.txt. The quoted mask keeps the folder
// "Moje on tam", while the other folders are filtered out despite toShowFolders. a.doc is written
// before Show, so the first listing sees it.
TEST_F(KitShTreeEditTest, FilterMasksDecideWhatIsListed) {
    Tree->SetOptions({toShowFolders, toShowNonFolders});
    Tree->SetFileFilter("*.TXT, \"Moje on tam\",*.doc");
    EXPECT_EQ(Tree->FileFilter(), "*.TXT,\"Moje on tam\",*.doc");
    Tree->SetFiltered(true);
    std::ofstream(Ns.Desktop("a.doc")) << "x";
    Show();
    EXPECT_EQ(RootTexts(), (std::vector<std::string>{"Moje on tam", "a.doc", "a2.txt", "a10.txt"}));
}

// With no masks, OnFilterItem decides alone. Here it accepts names holding a lowercase 'a', so
// "Komputer" and "empty" are left out while "Beta" and "Katalog domowy" stay.
TEST_F(KitShTreeEditTest, FilterWithoutMasksAsksTheEvent) {
    Tree->SetOptions({toShowFolders});
    Tree->SetFiltered(true);
    Tree->OnFilterItem = [](TKitShellTree*, TKitCustomShellItem* item, bool& accept) {
        accept = item->DisplayName().find('a') != std::string::npos;
    };
    Show();
    EXPECT_EQ(RootTexts(), (std::vector<std::string>{"Katalog domowy", "alpha", "Beta", "gamma", "link-to-alpha", "Moje on tam"}));
}

// Each row gives a filter, the filtered flag, a name and the verdict. An unfiltered tree or an
// empty filter accepts everything. "?" takes exactly one character, so a10.txt fails "a?.txt".
// Case is ignored for non-ASCII letters too. "*" accepts an empty name. "a*b*c" needs the name to
// end in c, so aXbYcZ fails.
TEST(KitShTreeFilter, MasksTable) {
    struct Case {
        const char* filter;
        bool filtered;
        const char* name;
        bool accepted;
    };
    const Case cases[] = {
        {"*.txt,*.doc", true, "a.TXT", true},   {"*.txt,*.doc", true, "a.jpg", false},
        {"*.txt,*.doc", false, "a.jpg", true},  {"", true, "a.jpg", true},
        {"a?.txt", true, "a2.txt", true},        {"a?.txt", true, "a10.txt", false},
        {"*ŹDŹ*", true, "źdźbło", true},         {"*", true, "", true},
        {"a*b*c", true, "aXbYbZc", true},        {"a*b*c", true, "aXbYcZ", false},
    };
    TKitShellFolder folder;
    plat::TForm window(nullptr);
    // Probe only lifts the protected FilterItem into reach of the test.
    class Probe : public TKitShellTree {
      public:
        using TKitShellTree::FilterItem;
        using TKitShellTree::TKitShellTree;
    };
    auto* tree = new Probe(&window);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " / " + c.name);
        tree->SetFileFilter(c.filter);
        tree->SetFiltered(c.filtered);
        // Named sets the display name directly, so the filter can be checked without a file on
        // disk.
        class Named : public TKitShellItem {
          public:
            Named(TKitShellController* controller, std::string name) : TKitShellItem(controller) { FDisplayName = std::move(name); }
        } named(&folder, c.name);
        // accept starts true, so every false verdict in the table has to come from FilterItem
        // clearing it.
        bool accept = true;
        tree->FilterItem(&named, accept);
        EXPECT_EQ(accept, c.accepted);
    }
}

// The copy commands put the selected folder's full path, then its bare name, on the clipboard.
TEST_F(KitShTreeEditTest, TextCommandsNewFolderAndOpen) {
    Show();
    Folder->ChDir(Ns.Desktop("Moje on tam"));  // the selection follows the active folder
    testsupport::PumpPosted();
    ASSERT_TRUE(Tree->SelectedItem());
    Tree->CopyPathAsText();
    EXPECT_EQ(plat::ClipboardText(), Ns.Desktop("Moje on tam"));
    Tree->CopyFileNameAsText();
    EXPECT_EQ(plat::ClipboardText(), "Moje on tam");

    // The new folder is made in the active folder and shown with its name being edited.
    EXPECT_TRUE(Tree->NewFolder());
    EXPECT_TRUE(fs::is_directory(Ns.Desktop("Moje on tam/NewFolder")));
    ASSERT_TRUE(Tree->SelectedItem());
    EXPECT_EQ(Tree->SelectedItem()->PathName(), Ns.Desktop("Moje on tam/NewFolder"));
    EXPECT_TRUE(Tree->IsEditing());
    // NewFolder refuses while a label is being edited, so the edit has to be cancelled before the
    // next step.
    EXPECT_FALSE(Tree->NewFolder());  // not while a name is edited
    Tree->CancelEdit();

    // With the selection's change still waiting, Open takes the controller there.
    Tree->SetChangeDelay(1000000);
    Tree->SetSelected(Tree->FindNode(PathToPidl(Ns.Desktop("alpha"), nullptr).get(), true));
    ASSERT_NE(Folder->ActiveFolder()->PathName(), Ns.Desktop("alpha"));
    Tree->Open();
    EXPECT_EQ(Folder->ActiveFolder()->PathName(), Ns.Desktop("alpha"));

    // OpenedUrls records the URLs opened instead of launching them. MailTo with a folder selected
    // opens only "mailto:".
    plat::OpenedUrls opened;
    Tree->MailTo();
    EXPECT_EQ(opened.Urls(), (std::vector<std::string>{"mailto:"}));
}

// MessageBoxScript answers any boxes the commands raise. Copy and move both return false when the
// target already holds a same-named folder, and they leave keep.txt and the source folder
// untouched. A target without a clash copies the folder and keeps the source.
TEST_F(KitShTreeEditTest, CopyAndMoveItemsNeverReplace) {
    Show();
    fs::create_directories(Ns.Desktop("alpha/Beta"));
    std::ofstream(Ns.Desktop("alpha/Beta/keep.txt")) << "keep";
    Select(Ns.Desktop("Beta"));
    plat::MessageBoxScript boxes;
    EXPECT_FALSE(Tree->CopyItems(Ns.Desktop("alpha")));  // alpha already holds a Beta
    EXPECT_FALSE(Tree->MoveItems(Ns.Desktop("alpha")));
    EXPECT_TRUE(fs::exists(Ns.Desktop("alpha/Beta/keep.txt")));
    EXPECT_TRUE(fs::is_directory(Ns.Desktop("Beta")));
    EXPECT_TRUE(Tree->CopyItems(Ns.Desktop("gamma")));
    EXPECT_TRUE(fs::is_directory(Ns.Desktop("gamma/Beta")));
    EXPECT_TRUE(fs::is_directory(Ns.Desktop("Beta")));
}

TEST_F(KitShTreeEditTest, EditingNeedsTheFocusAndTheRights) {
    Show();
    Select(Ns.Desktop("alpha"));
    Tree->SetFocus();
    // An offscreen window does not become active by itself, so it is activated explicitly. Without
    // that the focus-dependent checks below would all fail.
    QApplication::setActiveWindow(plat::WidgetOf(Window.get()));
    testsupport::PumpPosted();
    ASSERT_TRUE(Tree->Focused()) << "the offscreen window did not take the focus";
    EXPECT_TRUE(Tree->Editable());
    EXPECT_TRUE(Tree->CanAccessItem());
    EXPECT_TRUE(Tree->CanCopy());
    EXPECT_TRUE(Tree->CanCut());
    EXPECT_TRUE(Tree->CanDelete());
    EXPECT_TRUE(Tree->CanRename());
    EXPECT_TRUE(Tree->Rename());
    EXPECT_TRUE(Tree->IsEditing());
    EXPECT_FALSE(Tree->CanRename());  // not while a label is edited
    Tree->CancelEdit();
    // Read-only blocks CanRename and makes Rename return false.
    Tree->SetReadOnly(true);
    EXPECT_FALSE(Tree->CanRename());
    EXPECT_FALSE(Tree->Rename());
}

namespace {

// A left click at the client point x, y of the tree, as the user makes it.
void ClickAt(TKitShellTree* tree, int x, int y) {
    // Clicks are sent to the scroll area's viewport, which is where a QAbstractScrollArea handles
    // mouse events. The point is therefore mapped from tree client coordinates into the viewport
    // first.
    auto* view = static_cast<QAbstractScrollArea*>(plat::WidgetOf(tree))->viewport();
    const QPoint at = view->mapFrom(plat::WidgetOf(tree), QPoint(x, y));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The press reports the left button as held and the release reports no buttons held, as a
        // real click does.
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
    testsupport::PumpPosted();
}

}  // namespace

// Ticked items leave the list with their nodes: closing a branch frees them, and nothing keeps
// a freed item.
TEST_F(KitShTreeEditTest, CheckBoxesTickItemsAndForgetFreedOnes) {
    // StateIndex tells the box state: 1 is an empty box, 2 a ticked one and -1 no box. A click 26
    // px left of the label hits the box, while a click 5 px into the label does not tick.
    Show();
    Tree->SetShowCheckBoxes(true);
    plat::TTreeNode* root = Tree->Item(0);
    plat::TTreeNode* alpha = Tree->FindNode(PathToPidl(Ns.Desktop("alpha"), nullptr).get(), false);
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->StateIndex(), 1);
    const plat::TRect label = alpha->DisplayRect(true);
    const int middle = (label.Top + label.Bottom) / 2;
    ClickAt(Tree, label.Left + 5, middle);  // on the label: no tick
    EXPECT_EQ(Tree->CheckedCount(), 0);
    ClickAt(Tree, label.Left - 26, middle);  // on the box
    ASSERT_EQ(Tree->CheckedCount(), 1);
    EXPECT_EQ(alpha->StateIndex(), 2);
    EXPECT_EQ(Tree->CheckedItems().Items(0)->DisplayName(), "alpha");
    ClickAt(Tree, label.Left - 26, middle);
    EXPECT_EQ(Tree->CheckedCount(), 0);
    EXPECT_EQ(alpha->StateIndex(), 1);

    ClickAt(Tree, label.Left - 26, middle);
    ASSERT_EQ(Tree->CheckedCount(), 1);
    // Collapsing frees alpha's node and item, and the ticked item leaves the list with them. The
    // node found after expanding again is a fresh one, unticked.
    root->Collapse(false);  // frees alpha's node and item
    testsupport::PumpPosted();
    EXPECT_EQ(Tree->CheckedCount(), 0);
    root->Expand(false);
    alpha = Tree->FindNode(PathToPidl(Ns.Desktop("alpha"), nullptr).get(), false);
    EXPECT_EQ(alpha->StateIndex(), 1);  // a new item, not ticked

    const plat::TRect again = alpha->DisplayRect(true);
    ClickAt(Tree, again.Left - 26, (again.Top + again.Bottom) / 2);
    ASSERT_EQ(Tree->CheckedCount(), 1);
    // ClearCheckboxes empties the list and resets the box to unticked.
    Tree->ClearCheckboxes();
    EXPECT_EQ(Tree->CheckedCount(), 0);
    EXPECT_EQ(alpha->StateIndex(), 1);
    // Hiding the boxes sets the state to -1, and a click on the old box spot then ticks nothing.
    Tree->SetShowCheckBoxes(false);
    EXPECT_EQ(alpha->StateIndex(), -1);
    ClickAt(Tree, again.Left - 26, (again.Top + again.Bottom) / 2);
    EXPECT_EQ(Tree->CheckedCount(), 0);
}

// A renamed folder's node gets a new item; the ticked old one leaves the list.
TEST_F(KitShTreeEditTest, RenameInPlaceUnticksTheItem) {
    // The folder is renamed on disk first, and the tree is then told the old and new ids. The same
    // node object now shows "delta", but its item is new, so the tick is gone.
    Show();
    Tree->SetShowCheckBoxes(true);
    plat::TTreeNode* gamma = Tree->FindNode(PathToPidl(Ns.Desktop("gamma"), nullptr).get(), false);
    ASSERT_TRUE(gamma);
    const plat::TRect label = gamma->DisplayRect(true);
    ClickAt(Tree, label.Left - 26, (label.Top + label.Bottom) / 2);
    ASSERT_EQ(Tree->CheckedCount(), 1);
    const UniquePidl oldPidl = PathToPidl(Ns.Desktop("gamma"), nullptr);
    fs::rename(Ns.Desktop("gamma"), Ns.Desktop("delta"));
    const UniquePidl newPidl = PathToPidl(Ns.Desktop("delta"), nullptr);
    Tree->DoFolderRename(oldPidl.get(), newPidl.get());
    EXPECT_EQ(Tree->CheckedCount(), 0);
    EXPECT_EQ(gamma->Text(), "delta");
}

// Setting toColorCompressed keeps the default colour, clBlue, until SetCompressedColor changes it.
// No node in the temporary namespace reports a compressed item.
TEST_F(KitShTreeEditTest, CompressedColourIsKeptAndNothingHereIsCompressed) {
    Show();
    Tree->SetOptions({toShowFolders, toColorCompressed});
    EXPECT_EQ(Tree->CompressedColor(), plat::clBlue);
    Tree->SetCompressedColor(plat::clNavy);
    EXPECT_EQ(Tree->CompressedColor(), plat::clNavy);
    for (plat::TTreeNode* node : Tree->AllNodes()) EXPECT_FALSE(Tree->NodeOf(node)->ShellItem()->IsCompressed());
}
