#include "shell/KitShController.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <vector>

#include "shell/KitShFolder.h"
#include "support/TempNamespace.h"

namespace {

// A view that records what it is told, and may act while pending messages run.
class RecordingView : public IKitShellView {
  public:
    explicit RecordingView(std::vector<std::string>& log, std::string name) : FLog(log), FName(std::move(name)) {}
    void BeginUpdate() override { FLog.push_back(FName + " begin"); }
    void EndUpdate() override { FLog.push_back(FName + " end"); }
    void BeginEnumeration() override {}
    void AddItem(std::unique_ptr<TKitCustomShellItem>) override {}
    void EndEnumeration() override {}
    bool TerminateEnumeration() override { return false; }
    void ActiveFolderChanged() override { FLog.push_back(FName + " changed"); }
    TKitCustomShellController* Controller() override { return nullptr; }
    void DoFileChange(PCIDL) override {}
    void DoFileCreate(PCIDL) override {}
    void DoFileDelete(PCIDL, PCIDL) override {}
    void DoFileRename(PCIDL, PCIDL) override {}
    void DoFolderChange(PCIDL pidl) override { FLog.push_back(FName + " folder " + PidlToPath(pidl)); }
    void DoFolderCreate(PCIDL) override {}
    void DoFolderDelete(PCIDL) override {}
    void DoFolderRename(PCIDL, PCIDL) override {}

  private:
    std::vector<std::string>& FLog;
    std::string FName;
};

class CountingController : public TKitShellController {
  public:
    void DoChange() override { ++changes; }
    int changes = 0;
};

}  // namespace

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
    QTimer::singleShot(0, [&] {
        controller.UnRegisterView(b.get());
        b.reset();
    });
    controller.NotifyViewsFolderChanged();
    EXPECT_EQ(log, (std::vector<std::string>{"a begin", "a changed", "a end"}));
    EXPECT_EQ(controller.changes, 1);
}

TEST(KitShController, ControllerDestroyedWhileMessagesRunStopsTheNotification) {
    std::vector<std::string> log;
    RecordingView a(log, "a");
    auto controller = std::make_unique<CountingController>();
    controller->RegisterView(&a);
    QTimer::singleShot(0, [&] { controller.reset(); });
    CountingController* raw = controller.get();
    raw->NotifyViewsFolderChanged();
    EXPECT_EQ(controller, nullptr);
    EXPECT_TRUE(log.empty());
}

TEST(KitShController, ParentChangedGoesToEveryViewAsTheParentFolder) {
    TempNamespace ns;
    std::vector<std::string> log;
    RecordingView a(log, "a");
    TKitShellController controller;
    controller.RegisterView(&a);
    controller.NotifyViewsParentChanged(PathToPidl(ns.Volume("x"), nullptr).get());
    EXPECT_EQ(log, std::vector<std::string>{"a folder " + ns.Volume()});
}

TEST(KitShController, CompareOrdersNullsConsistently) {
    TempNamespace ns;
    TKitShellController controller;
    const UniquePidl home = PathToPidl(ns.Home(), nullptr), computer = PathToPidl("::computer", nullptr);
    EXPECT_EQ(controller.ID_Compare(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(controller.ID_Compare(nullptr, home.get(), nullptr), -1);
    EXPECT_EQ(controller.ID_Compare(home.get(), nullptr, nullptr), 1);
    EXPECT_LT(controller.ID_Compare(home.get(), computer.get(), nullptr), 0);
    EXPECT_GT(controller.ID_Compare(computer.get(), home.get(), nullptr), 0);
    EXPECT_EQ(controller.ID_Compare(home.get(), home.get(), nullptr), 0);
    // Relative lists compare in the folder of the context list.
    const UniquePidl a2 = PathToPidl(ns.Desktop("a2.txt"), nullptr), a10 = PathToPidl(ns.Desktop("a10.txt"), nullptr);
    EXPECT_LT(controller.ID_Compare(controller.ID_FindLast(a2.get()), controller.ID_FindLast(a10.get()), a2.get()), 0);
}

TEST(KitShController, HasChildrenAsksForOneEntry) {
    TempNamespace ns;
    TKitShellController controller;
    const auto children = [&](const std::string& path, TKitShellEnumOptions options) {
        return controller.ID_HasChildren(PathToPidl(path, nullptr).get(), options);
    };
    EXPECT_FALSE(children(ns.Desktop("empty"), {eoFolders, eoNonFolders, eoIncludeHidden}));
    EXPECT_FALSE(children(ns.Desktop("onlyhidden"), {eoFolders}));
    EXPECT_TRUE(children(ns.Desktop("onlyhidden"), {eoFolders, eoIncludeHidden}));
    EXPECT_TRUE(children(ns.Desktop(), {eoFolders}));
    EXPECT_TRUE(children("::computer", {eoFolders}));
    EXPECT_FALSE(children(ns.Desktop("a2.txt"), {eoFolders, eoNonFolders}));
    EXPECT_FALSE(controller.ID_HasChildren(nullptr, {eoFolders}));
    EXPECT_TRUE(controller.ID_HasChildren(DesktopPidl(), {eoFolders}));
}

TEST(KitShController, NamesAttributesAndDataThroughTheParentFolder) {
    TempNamespace ns;
    TKitShellController controller;
    const UniquePidl file = PathToPidl(ns.Desktop(".x"), nullptr);
    const ShellFolderPtr parent = controller.ID_ParentFolder(file.get());
    ASSERT_TRUE(parent);
    PCIDL last = controller.ID_FindLast(file.get());
    EXPECT_EQ(controller.ID_Name(last, parent.get(), plat::SHGDN_NORMAL), ".x");
    EXPECT_EQ(controller.ID_Name(last, parent.get(), plat::SHGDN_FORPARSING), ns.Desktop(".x"));
    EXPECT_EQ(controller.ID_Name(last, nullptr, plat::SHGDN_NORMAL), "");
    EXPECT_TRUE(controller.ID_HasAttribute(last, parent.get(), plat::SFGAO_HIDDEN | plat::SFGAO_READONLY));
    EXPECT_FALSE(controller.ID_HasAttribute(last, parent.get(), plat::SFGAO_HIDDEN | plat::SFGAO_FOLDER));
    EXPECT_EQ(controller.ID_Attributes(last, parent.get(), plat::SFGAO_HIDDEN | plat::SFGAO_FOLDER), plat::SFGAO_HIDDEN);
    plat::WIN32_FIND_DATA data;
    controller.ID_Data(last, parent.get(), data);
    EXPECT_EQ(data.cFileName, ".x");
    std::filesystem::remove(ns.Desktop(".x"));
    plat::WIN32_FIND_DATA untouched;
    untouched.cFileName = "kept";
    controller.ID_Data(last, parent.get(), untouched);
    EXPECT_EQ(untouched.cFileName, "kept");
    EXPECT_EQ(controller.ID_Attributes(last, parent.get(), plat::SFGAO_CANCOPY), 0u);
    EXPECT_FALSE(controller.ID_HasAttribute(last, parent.get(), 0));
}

TEST(KitShController, ActiveFolderIsOwnedAndNullIsIgnored) {
    std::vector<std::string> log;
    RecordingView a(log, "a");
    TKitShellController controller;
    controller.RegisterView(&a);
    controller.SetActiveFolder(nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(controller.ActiveFolder(), nullptr);
}
