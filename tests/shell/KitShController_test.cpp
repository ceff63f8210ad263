/*
 * Exercises the shell controller and the shell folder component against a scratch namespace built
 * by TempNamespace, whose desktop holds entries such as alpha, Beta, gamma, a2.txt, a10.txt, .x,
 * empty and onlyhidden. The tests cover how views are registered and told of folder changes, and
 * what happens when pending Qt events run during a notification and remove a view or the
 * controller. They also cover comparing and querying ID lists, changing folder with history,
 * enumeration and the change observer, renaming, observer events that move the active folder,
 * special folders and the shell context menu. RecordingView writes every call it cares about into
 * one shared vector, so a test can compare the order of calls across several views.
 */
#include "shell/KitShController.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/shell/ShellIcons.h"
#include "platform/shell/ShellMenu.h"
#include "shell/KitShFolder.h"
#include "shell/KitShNotify.h"
#include "support/TempNamespace.h"

namespace {

// A view that records what it is told, and may act while pending messages run.
class RecordingView : public IKitShellView {
  public:
    // FLog is a reference, so the vector must outlive the view; several views share one vector so
    // their calls interleave in the order the controller makes them.
    explicit RecordingView(std::vector<std::string>& log, std::string name) : FLog(log), FName(std::move(name)) {}
    void BeginUpdate() override { FLog.push_back(FName + " begin"); }
    void EndUpdate() override { FLog.push_back(FName + " end"); }
    void BeginEnumeration() override {}
    void AddItem(std::unique_ptr<TKitCustomShellItem>) override {}
    void EndEnumeration() override {}
    // Returning false means the view never asks an enumeration to stop early.
    bool TerminateEnumeration() override { return false; }
    void ActiveFolderChanged() override { FLog.push_back(FName + " changed"); }
    TKitCustomShellController* Controller() override { return nullptr; }
    void DoFileChange(PCIDL) override {}
    void DoFileCreate(PCIDL) override {}
    void DoFileDelete(PCIDL, PCIDL) override {}
    void DoFileRename(PCIDL, PCIDL) override {}
    // The logged path lets a test check which folder the controller reported, not only that a
    // report came.
    void DoFolderChange(PCIDL pidl) override { FLog.push_back(FName + " folder " + PidlToPath(pidl)); }
    void DoFolderCreate(PCIDL) override {}
    void DoFolderDelete(PCIDL) override {}
    void DoFolderRename(PCIDL, PCIDL) override {}

  private:
    std::vector<std::string>& FLog;
    std::string FName;
};

// Counts calls to the controller's own change hook, so a test can check that it runs once per
// notification however many views are registered.
class CountingController : public TKitShellController {
  public:
    void DoChange() override { ++changes; }
    int changes = 0;
};

}  // namespace

// Registering is idempotent and ignores null: after a, a, null and b there are 2 views;
// unregistering a view that is no longer registered changes nothing, leaving 1.
TEST(KitShController, ViewsRegisterOnce) {
    std::vector<std::string> log;
    RecordingView a(log, "a"), b(log, "b");
    TKitShellController controller;
    controller.RegisterView(&a);
    controller.RegisterView(&a);
    controller.RegisterView(nullptr);
    controller.RegisterView(&b);
    EXPECT_EQ(controller.ViewCount(), 2);
    controller.UnRegisterView(&a);
    controller.UnRegisterView(&a);
    EXPECT_EQ(controller.ViewCount(), 1);
}

TEST(KitShController, FolderChangeBracketsEachViewThenRunsDoChange) {
    std::vector<std::string> log;
    RecordingView a(log, "a"), b(log, "b");
    CountingController controller;
    controller.RegisterView(&a);
    controller.RegisterView(&b);
    // Each view gets its whole begin, changed, end bracket before the next view starts, and
    // DoChange runs once for the two views.
    controller.ChDir(std::string("/"));
    EXPECT_EQ(log, (std::vector<std::string>{"a begin", "a changed", "a end", "b begin", "b changed", "b end"}));
    EXPECT_EQ(controller.changes, 1);
}

// Pending messages run before each view is told: a view removed meanwhile is not told.
TEST(KitShController, ViewRemovedWhileMessagesRunIsNotTold) {
    std::vector<std::string> log;
    RecordingView a(log, "a");
    auto b = std::make_unique<RecordingView>(log, "b");
    CountingController controller;
    controller.RegisterView(&a);
    controller.RegisterView(b.get());
    // The zero-delay timer fires only when the controller processes pending events inside the
    // notification; it unregisters b and destroys it, so b must not be reached afterwards.
    QTimer::singleShot(0, [&] {
        controller.UnRegisterView(b.get());
        b.reset();
    });
    // Called directly rather than through ChDir, so no real folder is involved.
    controller.NotifyViewsFolderChanged();
    EXPECT_EQ(log, (std::vector<std::string>{"a begin", "a changed", "a end"}));
    EXPECT_EQ(controller.changes, 1);
}

TEST(KitShController, ControllerDestroyedWhileMessagesRunStopsTheNotification) {
    std::vector<std::string> log;
    RecordingView a(log, "a");
    auto controller = std::make_unique<CountingController>();
    controller->RegisterView(&a);
    // The timer destroys the controller from inside its own notification; the unique_ptr becomes
    // null, which is why the call below goes through a saved raw pointer.
    QTimer::singleShot(0, [&] { controller.reset(); });
    CountingController* raw = controller.get();
    raw->NotifyViewsFolderChanged();
    EXPECT_EQ(controller, nullptr);
    // Not even a's begin is logged, so the pending events run before the first view is told and
    // the notification stops at once.
    EXPECT_TRUE(log.empty());
}

TEST(KitShController, ParentChangedGoesToEveryViewAsTheParentFolder) {
    TempNamespace ns;
    std::vector<std::string> log;
    RecordingView a(log, "a");
    TKitShellController controller;
    controller.RegisterView(&a);
    // The list passed names x inside the volume, yet the view is told the volume itself, the
    // parent of what was passed.
    controller.NotifyViewsParentChanged(PathToPidl(ns.Volume("x"), nullptr).get());
    EXPECT_EQ(log, std::vector<std::string>{"a folder " + ns.Volume()});
}

TEST(KitShController, CompareOrdersNullsConsistently) {
    TempNamespace ns;
    TKitShellController controller;
    const UniquePidl home = PathToPidl(ns.Home(), nullptr), computer = PathToPidl("::computer", nullptr);
    // A null list sorts before any real list, and these three cases return exactly 0, -1 and 1
    // rather than any sign.
    EXPECT_EQ(controller.ID_Compare(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(controller.ID_Compare(nullptr, home.get(), nullptr), -1);
    EXPECT_EQ(controller.ID_Compare(home.get(), nullptr, nullptr), 1);
    // Only the sign is checked for real lists; home sorts before the computer folder and the order
    // reverses when the arguments swap.
    EXPECT_LT(controller.ID_Compare(home.get(), computer.get(), nullptr), 0);
    EXPECT_GT(controller.ID_Compare(computer.get(), home.get(), nullptr), 0);
    EXPECT_EQ(controller.ID_Compare(home.get(), home.get(), nullptr), 0);
    // Relative lists compare in the folder of the context list.
    const UniquePidl a2 = PathToPidl(ns.Desktop("a2.txt"), nullptr), a10 = PathToPidl(ns.Desktop("a10.txt"), nullptr);
    // ID_FindLast yields each file's relative last item and a2's absolute list gives the folder to
    // compare them in; a byte-wise compare would put "a10" first since '1' < '2', so a2.txt
    // sorting first shows the names are not compared as plain bytes.
    EXPECT_LT(controller.ID_Compare(controller.ID_FindLast(a2.get()), controller.ID_FindLast(a10.get()), a2.get()), 0);
}

TEST(KitShController, HasChildrenAsksForOneEntry) {
    TempNamespace ns;
    TKitShellController controller;
    // Builds an absolute list from a parsing path and asks about it with the given options.
    const auto children = [&](const std::string& path, TKitShellEnumOptions options) {
        return controller.ID_HasChildren(PathToPidl(path, nullptr).get(), options);
    };
    // An empty folder has no children even with every option set.
    EXPECT_FALSE(children(ns.Desktop("empty"), {eoFolders, eoNonFolders, eoIncludeHidden}));
    // A folder holding only hidden entries counts as having children only when eoIncludeHidden is
    // given.
    EXPECT_FALSE(children(ns.Desktop("onlyhidden"), {eoFolders}));
    EXPECT_TRUE(children(ns.Desktop("onlyhidden"), {eoFolders, eoIncludeHidden}));
    EXPECT_TRUE(children(ns.Desktop(), {eoFolders}));
    EXPECT_TRUE(children("::computer", {eoFolders}));
    // A file has no children, a null list answers false and the desktop has children.
    EXPECT_FALSE(children(ns.Desktop("a2.txt"), {eoFolders, eoNonFolders}));
    EXPECT_FALSE(controller.ID_HasChildren(nullptr, {eoFolders}));
    EXPECT_TRUE(controller.ID_HasChildren(DesktopPidl(), {eoFolders}));
}

TEST(KitShController, NamesAttributesAndDataThroughTheParentFolder) {
    TempNamespace ns;
    TKitShellController controller;
    // The expectations below show .x is hidden and read-only in the scratch namespace.
    const UniquePidl file = PathToPidl(ns.Desktop(".x"), nullptr);
    const ShellFolderPtr parent = controller.ID_ParentFolder(file.get());
    ASSERT_TRUE(parent);
    PCIDL last = controller.ID_FindLast(file.get());
    EXPECT_EQ(controller.ID_Name(last, parent.get(), plat::SHGDN_NORMAL), ".x");
    EXPECT_EQ(controller.ID_Name(last, parent.get(), plat::SHGDN_FORPARSING), ns.Desktop(".x"));
    // Without a parent folder there is nothing to ask, so the name is empty.
    EXPECT_EQ(controller.ID_Name(last, nullptr, plat::SHGDN_NORMAL), "");
    // ID_HasAttribute is true only when every requested bit is set: hidden and read-only both
    // hold, but hidden plus folder fails because .x is no folder.
    EXPECT_TRUE(controller.ID_HasAttribute(last, parent.get(), plat::SFGAO_HIDDEN | plat::SFGAO_READONLY));
    EXPECT_FALSE(controller.ID_HasAttribute(last, parent.get(), plat::SFGAO_HIDDEN | plat::SFGAO_FOLDER));
    // ID_Attributes returns just the requested bits that are set: of hidden and folder, only
    // hidden.
    EXPECT_EQ(controller.ID_Attributes(last, parent.get(), plat::SFGAO_HIDDEN | plat::SFGAO_FOLDER), plat::SFGAO_HIDDEN);
    plat::WIN32_FIND_DATA data;
    controller.ID_Data(last, parent.get(), data);
    EXPECT_EQ(data.cFileName, ".x");
    // Once the file is gone, ID_Data leaves the passed structure as it was, so the preset name
    // "kept" survives.
    std::filesystem::remove(ns.Desktop(".x"));
    plat::WIN32_FIND_DATA untouched;
    untouched.cFileName = "kept";
    controller.ID_Data(last, parent.get(), untouched);
    EXPECT_EQ(untouched.cFileName, "kept");
    // The removed item reports no attributes, and a zero mask answers false.
    EXPECT_EQ(controller.ID_Attributes(last, parent.get(), plat::SFGAO_CANCOPY), 0u);
    EXPECT_FALSE(controller.ID_HasAttribute(last, parent.get(), 0));
}

TEST(KitShController, ActiveFolderIsOwnedAndNullIsIgnored) {
    std::vector<std::string> log;
    RecordingView a(log, "a");
    TKitShellController controller;
    controller.RegisterView(&a);
    // A null active folder is ignored: no view hears of it and the fresh controller keeps having
    // no active folder.
    controller.SetActiveFolder(nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(controller.ActiveFolder(), nullptr);
}

// ---- changing folder, history, enumeration, observation ----

namespace {

// Collects each history entry's Text, which the tests expect in the form "name=path".
std::vector<std::string> HistoryTexts(const TKitPathList& list) {
    std::vector<std::string> texts;
    for (const TKitPathEntry& entry : list) texts.push_back(entry.Text);
    return texts;
}

// A view that keeps the names of what an enumeration hands it, and whether the observer was on.
class ListingView : public RecordingView {
  public:
    ListingView(std::vector<std::string>& log, TKitShellController& controller)
        : RecordingView(log, "list"), FController(controller) {}
    // Sampled at the start of each listing, so the test sees whether the controller had rested the
    // observer while it enumerated.
    void BeginEnumeration() override { observerActive = FController.Observer() && FController.Observer()->Active(); }
    void AddItem(std::unique_ptr<TKitCustomShellItem> item) override { names.push_back(item->DisplayName()); }
    void EndEnumeration() override { ended = true; }
    std::vector<std::string> names;
    // Starts true so that a false value can only come from BeginEnumeration.
    bool observerActive = true;
    bool ended = false;

  private:
    TKitShellController& FController;
};

}  // namespace

TEST(KitShController, ChDirKeepsTheActiveFolderLastInTheHistory) {
    TempNamespace ns;
    TKitShellController controller;
    // Changing twice to Beta adds one entry, the active folder is always the last entry, and with
    // no step back the forward list stays empty.
    controller.ChDir(ns.Desktop("alpha"));
    controller.ChDir(ns.Desktop("Beta"));
    controller.ChDir(ns.Desktop("Beta"));
    ASSERT_TRUE(controller.ActiveFolder());
    EXPECT_EQ(controller.ActiveFolder()->PathName(), ns.Desktop("Beta"));
    EXPECT_EQ(HistoryTexts(controller.BackwardPathList()),
              (std::vector<std::string>{"alpha=" + ns.Desktop("alpha"), "Beta=" + ns.Desktop("Beta")}));
    EXPECT_TRUE(controller.ForwardPathList().empty());
}

// The list handed in may be the active folder's own, which the change replaces.
TEST(KitShController, ChDirToTheActiveFoldersOwnListIsSafe) {
    TempNamespace ns;
    TKitShellController controller;
    controller.ChDir(ns.Desktop("Źdźbło"));
    // AbsoluteID belongs to the current active folder; the change must still land on the same
    // folder and add no second history entry, and the non-ASCII name checks that the path
    // round-trips.
    controller.ChDir(controller.ActiveFolder()->AbsoluteID());
    EXPECT_EQ(controller.ActiveFolder()->PathName(), ns.Desktop("Źdźbło"));
    EXPECT_EQ(controller.BackwardPathList().size(), 1u);
}

TEST(KitShController, PathsThatDoNotNameAFolderChangeNothing) {
    TempNamespace ns;
    TKitShellController controller;
    controller.ChDir(ns.Desktop("alpha"));
    // Empty, blank, missing and relative paths are refused, and so is a path with "..", even
    // though it would lead to the existing Beta.
    for (const std::string& path :
         std::vector<std::string>{"", "   ", ns.Desktop("nope"), "relative/path", ns.Desktop("alpha/../Beta")}) {
        SCOPED_TRACE(path);
        controller.ChDir(path);
        EXPECT_EQ(controller.ActiveFolder()->PathName(), ns.Desktop("alpha"));
    }
    // None of the refused paths adds to the history.
    EXPECT_EQ(controller.BackwardPathList().size(), 1u);
}

TEST(KitShFolder, StartsOnTheDesktopAndIgnoresTheSameRootInOtherCase) {
    TempNamespace ns;
    TKitShellFolder folder;
    // A new folder component starts on the namespace root, unlike a bare controller, which starts
    // with none.
    ASSERT_TRUE(folder.ActiveFolder());
    EXPECT_TRUE(folder.ActiveFolder()->IsNamespaceRoot());
    int changes = 0;
    folder.OnChange = [&](TKitCustomComponent*) { ++changes; };
    // The desktop root named in another letter case is the same root, so OnChange does not fire; a
    // real path fires it once, and "sfMyComputer" selects the computer folder.
    folder.SetRootFolder("SFDESKTOP");
    EXPECT_EQ(changes, 0);
    folder.SetRootFolder(ns.Desktop("gamma"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(folder.ActiveFolder()->PathName(), ns.Desktop("gamma"));
    folder.SetRootFolder("sfMyComputer");
    EXPECT_EQ(folder.ActiveFolder()->PathName(), "::computer");
}

TEST(KitShController, EnumeratingAnotherFolderRestsTheObserver) {
    TempNamespace ns;
    std::vector<std::string> log;
    TKitShellController controller;
    ListingView view(log, controller);
    controller.ChDir(ns.Desktop());
    const UniquePidl beta = PathToPidl(ns.Desktop("Beta"), nullptr);
    // Listing Beta while the desktop is active rests the observer during the listing and turns it
    // back on afterwards.
    controller.Enumerate(beta.get(), &view, {eoFolders});
    EXPECT_TRUE(view.ended);
    EXPECT_FALSE(view.observerActive);
    EXPECT_TRUE(controller.Observer()->Active());

    // The active folder's own listing keeps an active observer running.
    controller.Enumerate(controller.ActiveFolder()->AbsoluteID(), &view, {eoFolders});
    EXPECT_TRUE(view.observerActive);
    // Folders only: the virtual folders, then the desktop folder's own in the file system's order.
    ASSERT_GE(view.names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(view.names.begin(), view.names.begin() + 2),
              (std::vector<std::string>{"Katalog domowy", "Komputer"}));
    EXPECT_NE(std::find(view.names.begin(), view.names.end(), "alpha"), view.names.end());
    EXPECT_EQ(std::find(view.names.begin(), view.names.end(), "a2.txt"), view.names.end());
}

TEST(KitShController, AFailedListingStillEndsTheEnumeration) {
    TempNamespace ns;
    std::vector<std::string> log;
    TKitShellController controller;
    ListingView view(log, controller);
    // The list is built while gamma exists and the folder is then removed, so the listing fails.
    const UniquePidl gone = PathToPidl(ns.Desktop("gamma"), nullptr);
    std::filesystem::remove(ns.Desktop("gamma"));
    controller.Enumerate(gone.get(), &view, {eoFolders});
    EXPECT_TRUE(view.names.empty());
    // Even a failed listing calls EndEnumeration and leaves the observer active.
    EXPECT_TRUE(view.ended);
    EXPECT_TRUE(controller.Observer()->Active());
}

TEST(KitShController, ObservationOffFreesTheObserverAndOnWatchesTheActiveFolder) {
    TempNamespace ns;
    TKitShellController controller;
    controller.ChDir(ns.Desktop("alpha"));
    // Turning observation off frees the observer, leaving a null pointer.
    controller.SetObserveChanges(false);
    EXPECT_EQ(controller.Observer(), nullptr);
    controller.ChDir(ns.Desktop("Beta"));
    // Turning it back on watches the folder that is active now, Beta, not alpha, which was active
    // when it was turned off.
    controller.SetObserveChanges(true);
    ASSERT_TRUE(controller.Observer());
    EXPECT_TRUE(controller.Observer()->Active());
    EXPECT_EQ(PidlToPath(controller.Observer()->WatchPidl()), ns.Desktop("Beta"));
}

TEST(KitShController, RenameRefusesAnExistingNameAndKeepsBoth) {
    TempNamespace ns;
    TKitShellController controller;
    std::ofstream(ns.Desktop("alpha/inside.txt")) << "a";
    const auto item = controller.CreateShellItem(PathToPidl(ns.Desktop("alpha"), nullptr).get());
    // An existing sibling name, an empty name and a name with a slash are each refused, and both
    // folders keep their contents.
    EXPECT_FALSE(controller.RenameItem(item.get(), "Beta"));
    EXPECT_FALSE(controller.RenameItem(item.get(), ""));
    EXPECT_FALSE(controller.RenameItem(item.get(), "a/b"));
    EXPECT_TRUE(std::filesystem::exists(ns.Desktop("alpha/inside.txt")));
    EXPECT_TRUE(std::filesystem::is_directory(ns.Desktop("Beta")));
    // A non-ASCII name succeeds and the folder's contents move with it.
    EXPECT_TRUE(controller.RenameItem(item.get(), "zdjęcia_日本"));
    EXPECT_TRUE(std::filesystem::exists(ns.Desktop("zdjęcia_日本/inside.txt")));
}

// The observer's folder events reach the controller: a deleted ancestor moves it to the
// deleted folder's parent, a renamed active folder to its new name.
TEST(KitShController, DeletedOrRenamedActiveFolderMovesTheController) {
    TempNamespace ns;
    std::filesystem::create_directories(ns.Desktop("alpha/one/two"));
    TKitShellController controller;
    controller.ChDir(ns.Desktop("alpha/one/two"));
    // The observer's handler is called directly, so nothing is removed from disk; one is an
    // ancestor of the active two, and the controller moves to alpha, one's parent.
    controller.Observer()->OnFolderDelete(controller.Observer(), PathToPidl(ns.Desktop("alpha/one"), nullptr).get());
    EXPECT_EQ(controller.ActiveFolder()->PathName(), ns.Desktop("alpha"));

    controller.ChDir(ns.Desktop("gamma"));
    // The rename is done on disk first so the new path exists; the old list is cloned because the
    // active folder's own list is replaced by the move.
    std::filesystem::rename(ns.Desktop("gamma"), ns.Desktop("delta"));
    const UniquePidl oldPidl = controller.ID_Clone(controller.ActiveFolder()->AbsoluteID());
    controller.Observer()->OnFolderRename(controller.Observer(), oldPidl.get(),
                                          PathToPidl(ns.Desktop("delta"), nullptr).get());
    EXPECT_EQ(controller.ActiveFolder()->PathName(), ns.Desktop("delta"));

    // Another folder's removal only goes to the views.
    std::vector<std::string> log;
    RecordingView view(log, "v");
    controller.RegisterView(&view);
    // Beta is neither the active folder nor an ancestor of it, so the active folder stays delta.
    controller.Observer()->OnFolderDelete(controller.Observer(), PathToPidl(ns.Desktop("Beta"), nullptr).get());
    EXPECT_EQ(controller.ActiveFolder()->PathName(), ns.Desktop("delta"));
}

TEST(KitShController, SelfOrAncestor) {
    TempNamespace ns;
    const UniquePidl alpha = PathToPidl(ns.Desktop("alpha"), nullptr), beta = PathToPidl(ns.Desktop("Beta"), nullptr);
    std::filesystem::create_directories(ns.Desktop("alpha/in"));
    const UniquePidl inner = PathToPidl(ns.Desktop("alpha/in"), nullptr);
    // True when the first list equals the second or lies above it; the desktop is above
    // everything, while a child or a sibling is not.
    EXPECT_TRUE(IsSelfOrAncestor(alpha.get(), alpha.get()));
    EXPECT_TRUE(IsSelfOrAncestor(alpha.get(), inner.get()));
    EXPECT_TRUE(IsSelfOrAncestor(DesktopPidl(), inner.get()));
    EXPECT_FALSE(IsSelfOrAncestor(inner.get(), alpha.get()));
    EXPECT_FALSE(IsSelfOrAncestor(beta.get(), inner.get()));
}

TEST(KitShFolder, ChangesToASpecialFolderByItsNumber) {
    TempNamespace ns;
    TKitShellFolder folder;
    folder.ChDir(sfMyComputer);
    EXPECT_EQ(folder.ActiveFolder()->PathName(), "::computer");
    folder.ChDir(sfDesktopDirectory);
    EXPECT_EQ(folder.ActiveFolder()->PathName(), ns.Desktop());
    // No list for these: the active folder stays.
    for (const TKitSystemFolder none : {sfCustomFolder, sfPrinters}) {
        folder.ChDir(none);
        EXPECT_EQ(folder.ActiveFolder()->PathName(), ns.Desktop());
    }
    // The two refused changes add nothing to the history.
    EXPECT_EQ(folder.BackwardPathList().size(), 3u);
    // The computer folder, read when the controller was made; one image list for both sizes.
    EXPECT_EQ(PidlToParsingName(folder.GetComboExtID()), "::computer");
    EXPECT_EQ(folder.ComboExtID(), folder.GetComboExtID());
    // The small and the large image list are the same system list, and the active folder's icon
    // index gives an icon in both sizes.
    EXPECT_EQ(&folder.SmallFolderImages(), &plat::SystemImageList());
    EXPECT_EQ(&folder.LargeFolderImages(), &plat::SystemImageList());
    const int index = folder.ActiveFolder()->IconIndex();
    EXPECT_FALSE(folder.SmallFolderImages().IconAt(index, true).IsNull());
    EXPECT_FALSE(folder.LargeFolderImages().IconAt(index, false).IsNull());
}

TEST(KitShFolder, TheShellMenuOfSeveralItemsRunsItsCommandOnAll) {
    TempNamespace ns;
    const ShellFolderPtr desktop = DesktopFolder();
    const UniquePidl first = PathToPidl(ns.Desktop("a2.txt"), nullptr);
    const UniquePidl second = PathToPidl(ns.Desktop("a10.txt"), nullptr);
    const PCIDL items[] = {first.get(), second.get()};
    {
        // The script picks the entry "Kopiuj"; the result is the command's number plus one, and
        // the menu is shown once at the given point.
        plat::PopupMenuScript script({"Kopiuj"});
        EXPECT_EQ(ShowShellContextMenu(desktop.get(), 2, items, 10, 20, plat::CMF_EXPLORE, false),
                  static_cast<int>(plat::kMenuCopy + 1));
        ASSERT_EQ(script.Menus().size(), 1u);
        EXPECT_EQ(script.Points()[0], std::make_pair(10, 20));
    }
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    ASSERT_EQ(copied->urls().size(), 2);
    // The clipboard holds both files as URLs, in the order the items were passed.
    EXPECT_EQ(copied->urls()[0].toLocalFile().toStdString(), ns.Desktop("a2.txt"));
    EXPECT_EQ(copied->urls()[1].toLocalFile().toStdString(), ns.Desktop("a10.txt"));
    EXPECT_EQ(ShownShellContextMenu2(), nullptr);  // published only while the menu is up
    // Cleared so later tests do not find these URLs.
    QGuiApplication::clipboard()->clear();
    {
        // Nothing chosen, no folder, no items, no item.
        plat::PopupMenuScript script;
        // Nothing chosen, a null folder and a zero item count each give -1, while a null single
        // item gives 0.
        EXPECT_EQ(ShowShellContextMenu(desktop.get(), 2, items, 0, 0, plat::CMF_EXPLORE, false), -1);
        EXPECT_EQ(ShowShellContextMenu(nullptr, 2, items, 0, 0, plat::CMF_EXPLORE, false), -1);
        EXPECT_EQ(ShowShellContextMenu(desktop.get(), 0, items, 0, 0, plat::CMF_EXPLORE, false), -1);
        EXPECT_EQ(ShowItemContextMenu(desktop.get(), nullptr, 0, 0, plat::CMF_EXPLORE, false), 0);
    }
    {
        // Chosen without running it: the command's number only.
        plat::PopupMenuScript script({"Usuń"});
        // Records any message boxes; with the last argument true the command is only returned, so
        // no confirmation appears and a2.txt stays on disk.
        plat::MessageBoxScript boxes;
        EXPECT_EQ(ShowShellContextMenu(desktop.get(), 2, items, 0, 0, plat::CMF_EXPLORE, true),
                  static_cast<int>(plat::kMenuDelete + 1));
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_TRUE(std::filesystem::exists(ns.Desktop("a2.txt")));
    }
}
