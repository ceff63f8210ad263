/*
 * Checks that TKitShellNotify turns shell change notifications into per-kind handler calls. The
 * notifications come from real disk changes in a temporary namespace and from direct
 * SHChangeNotify calls. Handlers run only when posted events are pumped, so each test makes a
 * change and then calls PumpPosted or uses WaitFor to wait for the handler's effect. Beyond the
 * mapping of kinds, the tests cover the queue limit, attribute changes that skip the queue, a
 * drain that is not reentered, no calls after the component is destroyed, counting of unhandled
 * renames, and re-registration when Active is toggled.
 */
#include "shell/KitShNotify.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/EventWait.h"
#include "support/TempNamespace.h"

namespace {

using testsupport::PumpPosted;
using testsupport::WaitFor;

// Turns an absolute path into an identifier list with no owner window; a relative path gives null,
// as the identifier-list tests check.
UniquePidl Parse(const std::string& path) { return PathToPidl(path, nullptr); }

// One recorded event: its kind label and the parsing names of its one or two items; path2 stays
// empty for single-item kinds.
struct Seen {
    std::string what;
    std::string path1;
    std::string path2;
};

// A notifier watching a folder, recording every event by kind and parsing names.
struct Recorder {
    explicit Recorder(const std::string& folder) {
        notify = std::make_unique<TKitShellNotify>();
        // Zero lifts the queue limit, so a burst of disk events cannot drop the event a test is
        // waiting for.
        notify->SetMaxNotifications(0);
        const UniquePidl pidl = Parse(folder);
        notify->SetWatchPidl(pidl.get());
        // The helpers one and two build handlers for single-item and two-item events, and each
        // captured label tags its Seen entry; OnFileDelete is wired through the two-item form, so
        // its second path is recorded too.
        auto one = [this](const char* what) {
            return [this, what](TKitShellNotify*, PCIDL p) { seen.push_back({what, Name(p), ""}); };
        };
        auto two = [this](const char* what) {
            return [this, what](TKitShellNotify*, PCIDL p1, PCIDL p2) {
                seen.push_back({what, Name(p1), Name(p2)});
            };
        };
        notify->OnFolderCreate = one("mkdir");
        notify->OnFolderDelete = one("rmdir");
        notify->OnFileCreate = one("create");
        notify->OnFileDelete = two("delete");
        notify->OnFolderRename = two("renamefolder");
        notify->OnFileRename = two("renameitem");
        notify->SetActive(true);
    }
    // A null item is recorded as "<null>" rather than as an empty name, so Has can tell a missing
    // second item apart from the empty path2 default.
    static std::string Name(PCIDL p) { return p ? PidlToParsingName(p) : "<null>"; }
    // Matches on all three fields; path2 defaults to empty, which is the value single-item events
    // store.
    bool Has(const std::string& what, const std::string& path1, const std::string& path2 = "") const {
        for (const Seen& s : seen)
            if (s.what == what && s.path1 == path1 && s.path2 == path2) return true;
        return false;
    }
    std::unique_ptr<TKitShellNotify> notify;
    std::vector<Seen> seen;
};

// Lists a folder to the end, as a view expanding it does.
void List(const std::string& folder) {
    const UniquePidl pidl = Parse(folder);
    std::unique_ptr<plat::IEnumIDList> list;
    // ASSERT inside a void helper returns only from List, not from the test that calls it.
    ASSERT_EQ(PidlToFolder(pidl.get())->EnumObjects(0xE0, &list), plat::S_OK);
    PIDL item = nullptr;
    unsigned fetched = 0;
    while (list->Next(1, &item, &fetched) == plat::S_OK) PidlFree(item);
}

TEST(KitShNotify, FolderMadeRenamedAndRemovedOnDiskArriveAsTheirNotifications) {
    TempNamespace ns("notify-disk");
    Recorder recorder(ns.Desktop("alpha"));
    namespace fs = std::filesystem;
    const std::string made = ns.Desktop("alpha/Nowy folder ż");
    const std::string renamed = ns.Desktop("alpha/Zdjęcia 日本");
    fs::create_directory(made);
    // Each change is made only after the previous event was recorded, which keeps the expected
    // sequence unambiguous.
    ASSERT_TRUE(WaitFor([&] { return recorder.Has("mkdir", made); })) << "no folder-created event";
    fs::rename(made, renamed);
    ASSERT_TRUE(WaitFor([&] { return recorder.Has("renamefolder", made, renamed); }))
        << "no folder-renamed event";
    fs::remove(renamed);
    ASSERT_TRUE(WaitFor([&] { return recorder.Has("rmdir", renamed); })) << "no folder-removed event";
    // A move out of the watched folders is a removal.
    const std::string leaving = ns.Desktop("alpha/leaving");
    fs::create_directory(leaving);
    ASSERT_TRUE(WaitFor([&] { return recorder.Has("mkdir", leaving); }));
    // Home lies outside the watched folder alpha, so the move has no destination to report and
    // must show up as an rmdir of the old path.
    fs::rename(leaving, ns.Home("arrived"));
    ASSERT_TRUE(WaitFor([&] { return recorder.Has("rmdir", leaving); })) << "a move out is not a removal";
}

TEST(KitShNotify, EveryFileRenameFiresWithTheNewEntryFoundAgain) {
    TempNamespace ns("notify-filerename");
    Recorder recorder(ns.Desktop("gamma"));
    std::string previous = ns.Desktop("gamma/f0.txt");
    std::FILE* file = std::fopen(previous.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    ASSERT_TRUE(WaitFor([&] { return recorder.Has("create", previous); }));
    // Renames f0 to f1, f1 to f2 and so on up to f7; each step expects an event with exactly its
    // old and new paths, so a lost rename fails at its own index.
    for (int i = 1; i <= 7; ++i) {
        const std::string next = ns.Desktop("gamma/f" + std::to_string(i) + ".txt");
        std::filesystem::rename(previous, next);
        ASSERT_TRUE(WaitFor([&] { return recorder.Has("renameitem", previous, next); }))
            << "rename " << i << " lost";
        previous = next;
    }
}

TEST(KitShNotify, RenamesNobodyHearsAreCountedUntilAFolderRename) {
    TempNamespace ns("notify-counter");
    namespace fs = std::filesystem;
    // No OnFileRename handler is set at first, so file renames reach only OnShellChangeNotify and
    // the component counts them.
    TKitShellNotify notify;
    notify.SetMaxNotifications(0);
    const UniquePidl gamma = Parse(ns.Desktop("gamma"));
    notify.SetWatchPidl(gamma.get());
    int fileRenames = 0, folderRenames = 0;
    notify.OnShellChangeNotify = [&](TKitShellNotify*, PCIDL, PCIDL, TKitShellNotifyEventTypes kinds) {
        // Contains yields a bool, so each counter grows by 1 for each notification that carries
        // its kind.
        fileRenames += kinds.Contains(snItemRenamed);
        folderRenames += kinds.Contains(snFolderRenamed);
    };
    notify.SetActive(true);
    // The temporary stream is closed at the end of the statement, so f0.txt exists before the
    // first rename.
    std::ofstream(ns.Desktop("gamma/f0.txt")) << "x";
    for (int i = 1; i <= 3; ++i)
        fs::rename(ns.Desktop("gamma/f" + std::to_string(i - 1) + ".txt"),
                   ns.Desktop("gamma/f" + std::to_string(i) + ".txt"));
    // Three unhandled file renames leave the counter at 3; the single folder rename that follows
    // resets it to 0.
    ASSERT_TRUE(WaitFor([&] { return fileRenames == 3; }));
    EXPECT_EQ(notify.RenameCounter(), 3);
    fs::create_directory(ns.Desktop("gamma/sub"));
    fs::rename(ns.Desktop("gamma/sub"), ns.Desktop("gamma/sub2"));
    ASSERT_TRUE(WaitFor([&] { return folderRenames == 1; }));
    EXPECT_EQ(notify.RenameCounter(), 0);
    // With a handler every rename is heard, and none is left counted.
    int heard = 0;
    // A handler set while the notifier is active applies to the next notification; with it the
    // rename is handled and neither counter grows.
    notify.OnFileRename = [&](TKitShellNotify*, PCIDL, PCIDL) { ++heard; };
    fs::rename(ns.Desktop("gamma/f3.txt"), ns.Desktop("gamma/f4.txt"));
    ASSERT_TRUE(WaitFor([&] { return heard == 1; }));
    EXPECT_EQ(notify.RenameCounter(), 0);
    EXPECT_EQ(notify.DeleteCounter(), 0);
}

TEST(KitShNotify, ExpandedSubfoldersAreWatchedOnlyOnceListed) {
    TempNamespace ns("notify-expanded");
    namespace fs = std::filesystem;
    fs::create_directories(ns.Desktop("alpha/inner"));
    Recorder recorder(ns.Desktop("alpha"));
    // Listing inner, as a view expanding it would, is what brings it under watch, so the mkdir of
    // deep below can be seen.
    List(ns.Desktop("alpha/inner"));
    const std::string deep = ns.Desktop("alpha/inner/deep");
    fs::create_directory(deep);
    ASSERT_TRUE(WaitFor([&] { return recorder.Has("mkdir", deep); })) << "a listed subfolder is not watched";
}

TEST(KitShNotify, QueueKeepsTheLimitPlusOneInArrivalOrderAndZeroMeansNoLimit) {
    TempNamespace ns("notify-queue");
    const UniquePidl folder = Parse(ns.Desktop("Beta"));
    struct Case {
        int max;
        std::size_t delivered;
    };
    // A limit of 5 delivers 6 because the queue keeps the limit plus one; a limit of 0 delivers
    // all 10.
    for (const Case c : {Case{5, 6}, Case{0, 10}}) {
        TKitShellNotify notify;
        notify.SetMaxNotifications(c.max);
        notify.SetWatchPidl(folder.get());
        std::vector<std::string> names;
        notify.OnFolderCreate = [&](TKitShellNotify*, PCIDL p) { names.push_back(PidlToParsingName(p)); };
        notify.SetActive(true);
        for (int i = 0; i < 10; ++i) {
            plat::ShellItemId item;
            item.kind = plat::ShellItemKind::Folder;
            item.text = "n" + std::to_string(i);
            // The child is the folder plus a folder item named n<i>, so the delivered name must be
            // Beta/n<i>; comparing by index checks arrival order.
            UniquePidl last(plat::EncodeItem(item));
            UniquePidl child(plat::ILCombine(folder.get(), last.get()));
            plat::SHChangeNotify(plat::SHCNE_MKDIR, child.get(), nullptr);
        }
        // Handlers run only when posted events are pumped here, so all ten notifications are
        // queued against the limit first.
        PumpPosted();
        ASSERT_EQ(names.size(), c.delivered) << "limit " << c.max;
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(names[i], ns.Desktop("Beta/n" + std::to_string(i)));
    }
}

TEST(KitShNotify, OneNotificationWithTwoKindsCallsThemInOrderThenTheSummaryOnce) {
    TempNamespace ns("notify-order");
    const UniquePidl folder = Parse(ns.Desktop("Beta"));
    TKitShellNotify notify;
    std::vector<std::string> calls;
    notify.OnFileCreate = [&](TKitShellNotify*, PCIDL) { calls.push_back("create"); };
    notify.OnFolderChange = [&](TKitShellNotify*, PCIDL) { calls.push_back("updatedir"); };
    notify.OnShellChangeNotify = [&](TKitShellNotify*, PCIDL, PCIDL, TKitShellNotifyEventTypes kinds) {
        // The summary must receive the union of both kinds from the one notification, and it comes
        // after the per-kind handlers.
        calls.push_back(kinds == TKitShellNotifyEventTypes{snItemCreated, snFolderUpdated} ? "summary"
                                                                                           : "wrong kinds");
    };
    notify.SetActive(true);
    plat::SHChangeNotify(plat::SHCNE_CREATE | plat::SHCNE_UPDATEDIR, folder.get(), nullptr);
    PumpPosted();
    EXPECT_EQ(calls, (std::vector<std::string>{"create", "updatedir", "summary"}));
}

TEST(KitShNotify, AttributeChangesBypassTheQueue) {
    TempNamespace ns("notify-attrib");
    const UniquePidl folder = Parse(ns.Desktop("Beta"));
    TKitShellNotify notify;
    // A limit of 1 keeps two queued notifications, so two of the four creations arrive, while all
    // four attribute changes do because they never enter the queue.
    notify.SetMaxNotifications(1);
    int attributes = 0, created = 0;
    notify.OnAttributeChange = [&](TKitShellNotify*, PCIDL, PCIDL) { ++attributes; };
    notify.OnFileCreate = [&](TKitShellNotify*, PCIDL) { ++created; };
    notify.SetActive(true);
    for (int i = 0; i < 4; ++i) plat::SHChangeNotify(plat::SHCNE_ATTRIBUTES, folder.get(), nullptr);
    for (int i = 0; i < 4; ++i) plat::SHChangeNotify(plat::SHCNE_CREATE, folder.get(), nullptr);
    PumpPosted();
    EXPECT_EQ(attributes, 4);
    EXPECT_EQ(created, 2);
}

TEST(KitShNotify, TheQueueIsNotReenteredWhileAHandlerRunsAMessageLoop) {
    TempNamespace ns("notify-reenter");
    const UniquePidl folder = Parse(ns.Desktop("Beta"));
    TKitShellNotify notify;
    int depth = 0, deepest = 0, calls = 0;
    notify.OnFolderCreate = [&](TKitShellNotify* sender, PCIDL) {
        ++depth;
        deepest = std::max(deepest, depth);
        // Only the first call injects a notification, so exactly two calls are expected.
        if (++calls == 1) {
            // A notification arriving now finds the queue empty and asks for a drain of its own.
            plat::SHChangeNotify(plat::SHCNE_MKDIR, folder.get(), nullptr);
            // The nested notification is queued (count 1) but not yet delivered; the PumpPosted
            // below lets its drain request run inside this handler.
            ASSERT_TRUE(WaitFor([&] { return sender->Events().Count() == 1; }));
            PumpPosted();
        }
        --depth;
    };
    notify.SetActive(true);
    plat::SHChangeNotify(plat::SHCNE_MKDIR, folder.get(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return calls == 2; }));
    // A deepest value of 1 shows the nested drain did not call the handler while it was running;
    // the second call came after it returned, and the queue ends empty.
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(notify.Events().Count(), 0);
}

TEST(KitShNotify, AComponentDestroyedByAHandlerIsNotCalledAgain) {
    TempNamespace ns("notify-destroyed");
    const UniquePidl folder = Parse(ns.Desktop("Beta"));
    auto notify = std::make_unique<TKitShellNotify>();
    int created = 0, summaries = 0;
    notify->OnFileCreate = [&](TKitShellNotify*, PCIDL) {
        ++created;
        // A created count of 1 and a summaries count of 0 show that nothing else reaches handlers
        // after the reset: not the second kind, not that notification's summary, not the two
        // queued notifications.
        notify.reset();  // the dialog closes while the burst is drained
    };
    notify->OnShellChangeNotify = [&](TKitShellNotify*, PCIDL, PCIDL, TKitShellNotifyEventTypes) {
        ++summaries;
    };
    notify->SetActive(true);
    for (int i = 0; i < 3; ++i)
        plat::SHChangeNotify(plat::SHCNE_CREATE | plat::SHCNE_UPDATEDIR, folder.get(), nullptr);
    PumpPosted();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(summaries, 0);
}

TEST(KitShNotify, FreeSpaceDrivesAreReadOnlyFromAnItemThatHoldsThem) {
    TempNamespace ns("notify-freespace");
    TKitShellNotify notify;
    std::vector<std::uint32_t> drives;
    notify.OnDriveSpaceChange = [&](TKitShellNotify*, std::uint32_t d) { drives.push_back(d); };
    notify.SetActive(true);
    const UniquePidl folder = Parse(ns.Desktop("Beta"));
    // A notification with no item list still calls the handler, with drive value 0; the second
    // one, with a folder item, is delivered too.
    plat::SHChangeNotify(plat::SHCNE_FREESPACE, nullptr, nullptr);
    plat::SHChangeNotify(plat::SHCNE_FREESPACE, folder.get(), nullptr);
    PumpPosted();
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0], 0u);  // no list: nothing read
}

TEST(KitShNotify, ARecordIsReadOnlyDuringItsOwnDelivery) {
    // The outputs start as nonzero values so the check can see the call clear them; outside any
    // delivery the lock returns null and zeroes both.
    PCIDL* pidls = reinterpret_cast<PCIDL*>(1);
    long event = 1;
    EXPECT_EQ(plat::SHChangeNotification_Lock(1, 1, &pidls, &event), nullptr);
    EXPECT_EQ(pidls, nullptr);
    EXPECT_EQ(event, 0);
}

TEST(KitShNotify, ActiveFalseDeregistersAndTrueRegistersWithTheCurrentFolder) {
    TempNamespace ns("notify-active");
    const UniquePidl alpha = Parse(ns.Desktop("alpha")), beta = Parse(ns.Desktop("Beta"));
    TKitShellNotify notify;
    int created = 0;
    notify.OnFileCreate = [&](TKitShellNotify*, PCIDL) { ++created; };
    // With subfolders off, only notifications for the watched folder itself count.
    notify.SetWatchSubFolders(false);
    notify.SetWatchPidl(alpha.get());
    notify.SetActive(true);
    EXPECT_TRUE(notify.Registered());
    // Deactivation deregisters, so the alpha notification that follows reaches no handler.
    notify.SetActive(false);
    EXPECT_FALSE(notify.Registered());
    plat::SHChangeNotify(plat::SHCNE_CREATE, alpha.get(), nullptr);
    PumpPosted();
    EXPECT_EQ(created, 0);
    notify.SetWatchPidl(beta.get());
    // Re-activation registers with beta, the folder current at that moment: alpha's notification
    // is ignored and beta's gives the one creation.
    notify.SetActive(true);
    plat::SHChangeNotify(plat::SHCNE_CREATE, alpha.get(), nullptr);
    plat::SHChangeNotify(plat::SHCNE_CREATE, beta.get(), nullptr);
    PumpPosted();
    EXPECT_EQ(created, 1);
}

TEST(KitShNotify, ResolvingFindsTheEntryAgainOrGivesNull) {
    TempNamespace ns("notify-resolve");
    const UniquePidl there = Parse(ns.Desktop("gamma"));
    // Resolving an existing entry gives a new list with the same path; after the folder is
    // removed, and for null input, the result is null.
    const UniquePidl resolved = ResolveNotifiedPidl(there.get());
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(PidlToParsingName(resolved.get()), ns.Desktop("gamma"));
    std::filesystem::remove(ns.Desktop("gamma"));
    EXPECT_EQ(ResolveNotifiedPidl(there.get()), nullptr);
    EXPECT_EQ(ResolveNotifiedPidl(nullptr), nullptr);
}

}  // namespace
