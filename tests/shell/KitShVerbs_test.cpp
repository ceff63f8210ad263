/*
 * Runs the shell verbs of the folder controller against a temporary namespace: new folders, copy
 * and move that never overwrite, default execution of a shortcut, the property sheet and the
 * clipboard. Verbs that act on the active folder follow a ChDir. The copy and move cases call
 * TKitShellController member pointers on a TKitShellFolder, which therefore derives from that
 * controller.
 */
#include "shell/KitShVerbs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/MessageBox.h"
#include "shell/KitShFolder.h"
#include "shell/KitShItem.h"
#include "shell/KitShLink.h"
#include "support/TempNamespace.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file; a file that cannot be opened gives an empty string.
std::string Contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts the direct entries, to show that a failed NewFolder made nothing.
std::size_t EntryCount(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

}  // namespace

TEST(KitShVerbs, NewFolderTakesTheFirstFreeNameOrReportsFailure) {
    TempNamespace ns;
    struct Case {
        const char* what;
        std::vector<std::string> folders, files;
        std::string made;  // empty: the call fails and nothing is made
    };
    std::vector<std::string> allHundred = {"NewFolder"};
    // Candidates run NewFolder, then NewFolder (2) up to NewFolder (100): a hundred names.
    for (int number = 2; number <= 100; ++number) allHundred.push_back("NewFolder (" + std::to_string(number) + ")");
    const std::vector<std::string> allButTheLast(allHundred.begin(), allHundred.end() - 1);
    // The first free candidate wins, so a gap at (2) is filled before (3); a file also takes a
    // name.
    const Case cases[] = {
        {"an empty folder", {}, {}, "NewFolder"},
        {"two taken", {"NewFolder", "NewFolder (2)"}, {}, "NewFolder (3)"},
        {"a gap", {"NewFolder", "NewFolder (3)"}, {}, "NewFolder (2)"},
        {"a file of the name", {}, {"NewFolder"}, "NewFolder (2)"},
        {"all but the last taken", allButTheLast, {}, "NewFolder (100)"},
        {"all hundred taken", allHundred, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an emptied folder so names from the previous case do not count.
        const std::string place = ns.Desktop("place");
        fs::remove_all(place);
        fs::create_directories(place);
        for (const std::string& name : c.folders) fs::create_directory(place + "/" + name);
        for (const std::string& name : c.files) std::ofstream(place + "/" + name) << "keep";
        TKitShellFolder folder;
        folder.ChDir(place);
        const std::size_t before = EntryCount(place);
        const std::string made = folder.NewFolder();
        if (c.made.empty()) {
            EXPECT_EQ(made, "");
            EXPECT_EQ(EntryCount(place), before);
        } else {
            EXPECT_EQ(made, place + "/" + c.made);
            EXPECT_TRUE(fs::is_directory(made));
            EXPECT_EQ(EntryCount(place), before + 1);
        }
        // A file holding a candidate's name keeps its contents.
        for (const std::string& name : c.files) EXPECT_EQ(Contents(place + "/" + name), "keep");
    }
}

TEST(KitShVerbs, NewFolderFailsWhereNothingCanBeMade) {
    TempNamespace ns;
    TKitShellFolder folder;
    // ::computer is no folder on disk, so nothing can be made there.
    folder.ChDir(std::string("::computer"));
    ASSERT_EQ(folder.ActiveFolder()->DisplayName(), "Komputer");
    EXPECT_EQ(folder.NewFolder(), "");
    // The active folder went away: making the new one fails, and that is what is answered.
    fs::create_directories(ns.Desktop("gone"));
    folder.ChDir(ns.Desktop("gone"));
    // The active folder is deleted after ChDir; NewFolder must fail and must not recreate it.
    fs::remove(ns.Desktop("gone"));
    EXPECT_EQ(folder.NewFolder(), "");
    EXPECT_FALSE(fs::exists(ns.Desktop("gone")));
}

// The user's files are never lost: an entry whose name is taken at the target is left out, and
// both it and the one already there stay as they were.
TEST(KitShVerbs, CopyAndMoveNeverReplaceAnEntry) {
    TempNamespace ns;
    const std::string from = ns.Desktop("from"), to = ns.Desktop("to");
    fs::create_directories(from);
    fs::create_directories(to);
    std::ofstream(from + "/same.txt") << "new";
    std::ofstream(to + "/same.txt") << "old";
    std::ofstream(from + "/free.txt") << "free";
    // Collects any message boxes the verbs raise.
    plat::MessageBoxScript boxes;
    TKitShellFolder folder;
    struct Case {
        const char* what;
        bool (TKitShellController::*run)(const std::string&, const std::string&);
        std::string source;
        bool done;
    };
    const Case cases[] = {
        {"copy onto a taken name", &TKitShellController::CopyFiles, from + "/same.txt", false},
        {"move onto a taken name", &TKitShellController::MoveFiles, from + "/same.txt", false},
        {"copy to a free name", &TKitShellController::CopyFiles, from + "/free.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // After every case both same.txt files still hold their first contents.
        EXPECT_EQ((folder.*c.run)(c.source, to), c.done);
        EXPECT_EQ(Contents(from + "/same.txt"), "new");
        EXPECT_EQ(Contents(to + "/same.txt"), "old");
    }
    EXPECT_EQ(Contents(to + "/free.txt"), "free");
    EXPECT_EQ(Contents(from + "/free.txt"), "free");
    fs::remove(to + "/free.txt");
    // With the target free again, a move succeeds and leaves nothing at the source.
    EXPECT_TRUE(folder.MoveFiles(from + "/free.txt", to));
    EXPECT_EQ(Contents(to + "/free.txt"), "free");
    EXPECT_FALSE(fs::exists(from + "/free.txt"));
    // An empty source copies nothing and fails.
    EXPECT_FALSE(folder.CopyFiles("", to));
}

TEST(KitShVerbs, ExecuteDefaultFollowsAShortcutToAFolder) {
    TempNamespace ns;
    TKitShellFolder folder;
    // A null item and an item with no path both fail.
    EXPECT_FALSE(folder.ExecuteDefault(nullptr));
    TKitShellItem empty(&folder);
    EXPECT_FALSE(folder.ExecuteDefault(&empty));
    // A symbolic link to a folder is a shortcut: the controller goes there instead of opening it.
    const auto link = folder.CreateShellItem(ns.Desktop("link-to-alpha"));
    // Following the link answers false, yet the active folder is now alpha, the link's target.
    EXPECT_FALSE(folder.ExecuteDefault(link.get()));
    EXPECT_EQ(folder.ActiveFolder()->PathName(), ns.Desktop("alpha"));
}

TEST(KitShVerbs, PropertySheetAndClipboardVerbsNeedTheirRights) {
    TempNamespace ns;
    TKitShellFolder folder;
    plat::MessageBoxScript boxes;
    const auto computer = folder.CreateShellItem(std::string("::computer"));
    // The computer item has no property sheet and cannot be copied; a null item is refused too.
    EXPECT_FALSE(folder.ShowPropertySheet(computer.get()));
    EXPECT_FALSE(folder.CopyToClipboard(computer.get()));
    EXPECT_FALSE(folder.ShowPropertySheet(nullptr));
    const auto file = folder.CreateShellItem(ns.Desktop("a2.txt"));
    EXPECT_TRUE(folder.ShowPropertySheet(file.get()));
    EXPECT_EQ(boxes.Boxes().size(), 1u);  // the properties box
    const auto alpha = folder.CreateShellItem(ns.Desktop("alpha"));
    // Paste needs a folder target and something on the clipboard: alpha can paste only after the
    // copy.
    EXPECT_FALSE(alpha->CanPaste());
    EXPECT_TRUE(folder.CopyToClipboard(file.get()));
    EXPECT_TRUE(alpha->CanPaste());
    EXPECT_FALSE(file->CanPaste());  // not a folder
    EXPECT_TRUE(folder.PasteFromClipboard(alpha.get()));
    EXPECT_EQ(Contents(ns.Desktop("alpha/a2.txt")), "x");
    // Pasting copies: a2.txt is in alpha and still on the desktop.
    EXPECT_EQ(Contents(ns.Desktop("a2.txt")), "x");
}
