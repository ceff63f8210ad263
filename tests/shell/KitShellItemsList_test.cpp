/*
 * Verifies how TKitShellItemsList orders items: by relative and absolute identifier, name, size,
 * date, extension, attributes and detail columns, plus its bounds and removal rules. Children
 * builds items from a folder's real entries the way the tree does; vectors of unique_ptr own the
 * items while lists only hold pointers to them. Orders are checked from every starting rotation,
 * and a stress test feeds contradictory comparisons to the quicksort.
 */
#include "shell/KitShellItemsList.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include <algorithm>
#include <random>
#include <set>

#include "platform/Exception.h"
#include "shell/KitShItem.h"
#include "support/TempNamespace.h"

namespace {

std::vector<std::string> Names(const TKitShellItemsList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Items(i)->DisplayName());
    return names;
}

// The entries of a folder as the tree collects them: one item per entry, in the file system's order.
std::vector<std::unique_ptr<TKitShellItem>> Children(TKitShellController& controller, const std::string& path,
                                                     unsigned flags) {
    // The folder's identifier lives through the loop, since each item is made from it and a
    // child's relative identifier.
    const UniquePidl folderPidl = PathToPidl(path, nullptr);
    const ShellFolderPtr folder = PidlToFolder(folderPidl.get());
    std::unique_ptr<plat::IEnumIDList> list;
    folder->EnumObjects(flags, &list);
    std::vector<std::unique_ptr<TKitShellItem>> items;
    PIDL item = nullptr;
    unsigned fetched = 0;
    // A null enumerator yields no items; otherwise identifiers are fetched one at a time until
    // Next stops answering S_OK.
    while (list && list->Next(1, &item, &fetched) == plat::S_OK) {
        // Releases the fetched identifier at the end of each pass, after the item has been made
        // from it.
        const UniquePidl owned(item);
        items.push_back(TKitShellItem::CreateFromPIDLs(folderPidl.get(), owned.get(), &controller));
    }
    return items;
}

}  // namespace

TEST(KitShellItemsList, SortByRelativeIdPutsFoldersFirstThenNamesAndNumbers) {
    TempNamespace ns;
    TKitShellController controller;
    const auto items = Children(controller, ns.Desktop(), plat::SHCONTF_FOLDERS | plat::SHCONTF_NONFOLDERS);
    TKitShellItemsList list;
    for (const auto& item : items) list.Add(item.get());
    list.SortByRelativeID();
    // Katalog domowy and Komputer lead, then folders by name ignoring case, with Źdźbło after the
    // plain letters; then the rest, where a2 precedes a10 because digits compare as numbers.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Katalog domowy", "Komputer", "alpha", "Beta", "empty", "gamma", "link-to-alpha", "locked",
                                                     "Moje on tam", "onlyhidden", "Źdźbło", "a2.txt", "a10.txt",
                                                     "broken", "loop1", "loop2", "photo.JPG", "zdjęcia_日本.jpg"}));
}

TEST(KitShellItemsList, SortByAbsoluteIdOrdersAcrossFolders) {
    TempNamespace ns;
    TKitShellController controller;
    std::vector<std::unique_ptr<TKitShellItem>> items;
    for (const std::string& path : {ns.Desktop("gamma"), std::string("::computer"), ns.Home("Dokumenty"), ns.Home(), ns.Desktop("Beta")})
        items.push_back(TKitShellItem::CreateFromPath(path, &controller));
    TKitShellItemsList list;
    for (const auto& item : items) list.Add(item.get());
    list.SortByAbsoluteID();
    // The home folder precedes its child Dokumenty, then come Komputer and the desktop folders.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Katalog domowy", "Dokumenty", "Komputer", "Beta", "gamma"}));
}

// The quicksort keeps its indexes inside the list even when the comparison contradicts itself.
TEST(KitShellItemsList, SortStaysInsideTheListWithAnInconsistentComparison) {
    TKitShellController controller;
    std::vector<std::unique_ptr<TKitShellItem>> items;
    for (int i = 0; i < 40; ++i) items.push_back(std::make_unique<TKitShellItem>(&controller));
    // The items a comparison may be given; any other pointer means the sort read outside the list.
    const std::set<TKitCustomShellItem*> members = [&] {
        std::set<TKitCustomShellItem*> made;
        for (const auto& item : items) made.insert(item.get());
        return made;
    }();
    // A fixed seed makes the random comparison repeat from run to run.
    std::mt19937 random(7);
    // Two constant answers, a random one, and the controller's answer for items without
    // identifiers.
    const std::vector<TKitShellItemsCompare> comparisons = {
        [](TKitCustomShellItem*, TKitCustomShellItem*) { return -1; },
        [](TKitCustomShellItem*, TKitCustomShellItem*) { return 1; },
        [&](TKitCustomShellItem*, TKitCustomShellItem*) { return static_cast<int>(random() % 3) - 1; },
        // Items without identifiers, as the controller compares them: every pair is equal.
        [](TKitCustomShellItem* A, TKitCustomShellItem* B) {
            return A->Controller()->ID_Compare(A->RelativeID(), B->RelativeID(), A->AbsoluteID());
        },
    };
    // From the smallest lists up to all 40 items.
    for (std::size_t size : {2u, 3u, 17u, 40u}) {
        for (const TKitShellItemsCompare& compare : comparisons) {
            TKitShellItemsList list;
            for (std::size_t i = 0; i < size; ++i) list.Add(items[i].get());
            // Wraps each comparison to check both arguments before answering.
            list.SortWith([&](TKitCustomShellItem* A, TKitCustomShellItem* B) {
                EXPECT_TRUE(members.count(A) && members.count(B)) << "an index left the list";
                return compare(A, B);
            });
            std::set<TKitCustomShellItem*> after;
            for (int i = 0; i < list.Count(); ++i) after.insert(list.Items(i));
            // As many distinct pointers as items: none was lost or doubled.
            EXPECT_EQ(after.size(), size);  // still a permutation
        }
    }
}

TEST(KitShellItemsList, DeleteClearsTheCheckHandlerOnlyByIndexAndFreesNothing) {
    TKitShellController controller;
    TKitShellItem a(&controller), b(&controller);
    a.OnCheckItem = [](TKitCustomShellItem*) {};
    b.OnCheckItem = [](TKitCustomShellItem*) {};
    TKitShellItemsList list;
    EXPECT_EQ(list.Add(&a), &a);
    list.Add(&b);
    // The list is now b, a, b.
    list.Insert(0, &b);
    ASSERT_EQ(list.Count(), 3);
    list.Delete(&b);  // the first reference only
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1), &b);
    // Removal by pointer keeps b's check handler; removal by index clears a's, as seen next.
    EXPECT_TRUE(b.OnCheckItem);
    list.Delete(0);
    EXPECT_FALSE(a.OnCheckItem);
    EXPECT_EQ(list.Items(0), &b);
    list.Delete(&a);  // not there: nothing happens
    EXPECT_EQ(list.Count(), 1);
    // Indexes outside 0 to Count - 1 throw, both for reading and for deleting.
    EXPECT_THROW(list.Items(1), plat::Exception);
    EXPECT_THROW(list.Items(-1), plat::Exception);
    EXPECT_THROW(list.Delete(5), plat::Exception);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

namespace {

void SetModified(const std::string& path, std::time_t when) {
    // Sets access and modification time to when, in whole seconds; flags 0 follow links.
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// sorted/ holds the folders zeta and Alpha and three files of known sizes, dates and attributes.
class SortFolder {
  public:
    // Sizes 1500, 1500 and 3000 tie two files, while times of 100, 300 and 200 seconds after base
    // keep all dates apart; b.txt is read-only, and the folders get fixed times too.
    explicit SortFolder(const TempNamespace& ns) : FPath(ns.Desktop("sorted")) {
        std::filesystem::create_directories(FPath + "/zeta");
        std::filesystem::create_directories(FPath + "/Alpha");
        const std::time_t base = 1600000000;
        Make("b.txt", 1500, base + 100);
        Make("a.jpg", 1500, base + 300);
        Make("c.doc", 3000, base + 200);
        ::chmod((FPath + "/b.txt").c_str(), 0444);
        SetModified(FPath + "/Alpha", base);
        SetModified(FPath + "/zeta", base + 50);
    }
    const std::string& Path() const { return FPath; }

  private:
    void Make(const std::string& name, std::size_t size, std::time_t when) {
        // The temporary stream closes at the end of the statement, so the time is set after the
        // last write.
        std::ofstream(FPath + "/" + name) << std::string(size, 'x');
        SetModified(FPath + "/" + name, when);
    }
    std::string FPath;
};

using NameList = std::vector<std::string>;

}  // namespace

TEST(KitShellItemsList, SortsByNameSizeDateAndText) {
    TempNamespace ns;
    const SortFolder folder(ns);
    TKitShellController controller;
    const auto items = Children(controller, folder.Path(), plat::SHCONTF_FOLDERS | plat::SHCONTF_NONFOLDERS);
    struct Case {
        const char* sort;
        void (TKitShellItemsList::*run)();
        NameList order;
    };
    // Folders lead in every case. Dates run newest first: zeta (base + 50) before Alpha (base),
    // then a.jpg, c.doc, b.txt.
    const Case cases[] = {
        {"name", &TKitShellItemsList::SortByName, {"Alpha", "zeta", "a.jpg", "b.txt", "c.doc"}},
        // Equal sizes go by path; folders count as size 0 among themselves.
        {"size", &TKitShellItemsList::SortByFileSize, {"Alpha", "zeta", "a.jpg", "b.txt", "c.doc"}},
        {"modified", &TKitShellItemsList::SortByModifiedDate, {"zeta", "Alpha", "a.jpg", "c.doc", "b.txt"}},
        {"extension", &TKitShellItemsList::SortByExtension, {"Alpha", "zeta", "c.doc", "a.jpg", "b.txt"}},
        // b.txt is read-only: "RA" after "A".
        {"attributes", &TKitShellItemsList::SortByAttributes, {"Alpha", "zeta", "a.jpg", "c.doc", "b.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        // Every starting order gives the same result.
        for (int rotation = 0; rotation < static_cast<int>(items.size()); ++rotation) {
            TKitShellItemsList list;
            for (std::size_t i = 0; i < items.size(); ++i) list.Add(items[(i + rotation) % items.size()].get());
            (list.*c.run)();
            EXPECT_EQ(Names(list), c.order);
        }
    }
}

TEST(KitShellItemsList, SortsByDetailLinesAndShellColumns) {
    TempNamespace ns;
    const SortFolder folder(ns);
    TKitShellController controller;
    const auto items = Children(controller, folder.Path(), plat::SHCONTF_FOLDERS | plat::SHCONTF_NONFOLDERS);
    TKitShellItemsList list;
    // Without b.txt no two files share a size.
    for (const auto& item : items)
        if (item->DisplayName() != "b.txt") list.Add(item.get());
    list.SortByDetails(cdSize);  // the shell's size texts: "2 KB" before "3 KB"
    EXPECT_EQ(list.DetailsColumn(), cdSize);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Alpha", "zeta", "a.jpg", "c.doc"}));
    list.SortByDetailsEx(cdName);  // the line alone: no folders first
    EXPECT_EQ(list.DetailsColumn(), cdName);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a.jpg", "Alpha", "c.doc", "zeta"}));
    // The shell's column 1 is the size, compared as the text of its number; folders have none.
    list.SortByName();
    list.SortByDetails(1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Alpha", "zeta", "a.jpg", "c.doc"}));
    list.SortByDetails(3);  // modified: a.jpg is newer, and the text is day.month first
    // Only the third place is pinned: c.doc, the older file, comes before a.jpg.
    EXPECT_EQ(Names(list)[2], "c.doc");
}

TEST(KitShellItemsList, SortByColumnIndexWithoutColumnsKeepsTheOrder) {
    TKitShellController controller;
    TKitShellItem b(&controller), a(&controller);
    TKitShellItemsList list;
    list.Add(&b);
    list.Add(&a);
    // Items without a path have no columns, so the order stays; an empty list sorts without error.
    list.SortByDetails(0);
    EXPECT_EQ(list.Items(0), &b);
    EXPECT_EQ(list.Items(1), &a);
    TKitShellItemsList empty;
    empty.SortByDetails(0);
    EXPECT_EQ(empty.Count(), 0);
}
