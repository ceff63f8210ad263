#include "shell/KitShellItemsList.h"

#include <gtest/gtest.h>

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
    const UniquePidl folderPidl = PathToPidl(path, nullptr);
    const ShellFolderPtr folder = PidlToFolder(folderPidl.get());
    std::unique_ptr<plat::IEnumIDList> list;
    folder->EnumObjects(flags, &list);
    std::vector<std::unique_ptr<TKitShellItem>> items;
    PIDL item = nullptr;
    unsigned fetched = 0;
    while (list && list->Next(1, &item, &fetched) == plat::S_OK) {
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
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Katalog domowy", "Dokumenty", "Komputer", "Beta", "gamma"}));
}

// The quicksort keeps its indexes inside the list even when the comparison contradicts itself.
TEST(KitShellItemsList, SortStaysInsideTheListWithAnInconsistentComparison) {
    TKitShellController controller;
    std::vector<std::unique_ptr<TKitShellItem>> items;
    for (int i = 0; i < 40; ++i) items.push_back(std::make_unique<TKitShellItem>(&controller));
    const std::set<TKitCustomShellItem*> members = [&] {
        std::set<TKitCustomShellItem*> made;
        for (const auto& item : items) made.insert(item.get());
        return made;
    }();
    std::mt19937 random(7);
    const std::vector<TKitShellItemsCompare> comparisons = {
        [](TKitCustomShellItem*, TKitCustomShellItem*) { return -1; },
        [](TKitCustomShellItem*, TKitCustomShellItem*) { return 1; },
        [&](TKitCustomShellItem*, TKitCustomShellItem*) { return static_cast<int>(random() % 3) - 1; },
        // Items without identifiers, as the controller compares them: every pair is equal.
        [](TKitCustomShellItem* A, TKitCustomShellItem* B) {
            return A->Controller()->ID_Compare(A->RelativeID(), B->RelativeID(), A->AbsoluteID());
        },
    };
    for (std::size_t size : {2u, 3u, 17u, 40u}) {
        for (const TKitShellItemsCompare& compare : comparisons) {
            TKitShellItemsList list;
            for (std::size_t i = 0; i < size; ++i) list.Add(items[i].get());
            list.SortWith([&](TKitCustomShellItem* A, TKitCustomShellItem* B) {
                EXPECT_TRUE(members.count(A) && members.count(B)) << "an index left the list";
                return compare(A, B);
            });
            std::set<TKitCustomShellItem*> after;
            for (int i = 0; i < list.Count(); ++i) after.insert(list.Items(i));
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
    list.Insert(0, &b);
    ASSERT_EQ(list.Count(), 3);
    list.Delete(&b);  // the first reference only
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1), &b);
    EXPECT_TRUE(b.OnCheckItem);
    list.Delete(0);
    EXPECT_FALSE(a.OnCheckItem);
    EXPECT_EQ(list.Items(0), &b);
    list.Delete(&a);  // not there: nothing happens
    EXPECT_EQ(list.Count(), 1);
    EXPECT_THROW(list.Items(1), plat::Exception);
    EXPECT_THROW(list.Items(-1), plat::Exception);
    EXPECT_THROW(list.Delete(5), plat::Exception);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}
