/*
 * Tests shell item lists. EncodeItem turns one item description into a newly allocated one-item
 * list, and DecodeItem reads an item back. The IL functions combine, walk, clone, compare and cut
 * such lists. Every list comes from the shell allocator, which counts live blocks, and Owned gives
 * each list back through ILFree. PidlFromBytes takes bytes from outside and must refuse any
 * malformed list.
 */
#include "platform/shell/Pidl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Freer {
    void operator()(plat::ITEMIDLIST* p) const { plat::ILFree(p); }
};
using Owned = std::unique_ptr<plat::ITEMIDLIST, Freer>;

plat::ShellItemId Entry(const std::string& name, plat::ShellItemKind kind = plat::ShellItemKind::Folder) {
    plat::ShellItemId item;
    item.kind = kind;
    item.text = name;
    // The size is above 2^32 and the time is negative, so a round trip shows both keep their full
    // width and their sign.
    item.size = 5368709120ull;
    item.modifiedMs = -1234;
    return item;
}

std::vector<std::uint8_t> BytesOf(plat::PCIDL pidl) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(pidl);
    // ILGetSize counts the whole list including its terminator, so the copy holds every byte of
    // it.
    return std::vector<std::uint8_t>(at, at + plat::ILGetSize(pidl));
}

}  // namespace

TEST(Pidl, ItemsRoundTripThroughTheirBinaryForm) {
    plat::ShellItemId home;
    home.kind = plat::ShellItemKind::Virtual;
    home.virtualId = plat::kVirtualHome;
    plat::ShellItemId volume;
    volume.kind = plat::ShellItemKind::Volume;
    volume.text = "/media/zdjęcia 日本";
    plat::ShellItemId file = Entry("Źdźbło_日本.jpg", plat::ShellItemKind::File);
    file.hints = plat::kHintHidden | plat::kHintSymlink | plat::kHintReadOnly;
    // Four items: a virtual folder known only by its id, a volume whose path holds non-ASCII text,
    // a file with three hints, and a plain folder.
    for (const plat::ShellItemId& item : {home, volume, file, Entry("a")}) {
        SCOPED_TRACE(item.text);
        const Owned pidl(plat::EncodeItem(item));
        ASSERT_TRUE(pidl);
        const auto back = plat::DecodeItem(pidl.get());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->kind, item.kind);
        EXPECT_EQ(back->hints, item.hints);
        EXPECT_EQ(back->virtualId, item.virtualId);
        EXPECT_EQ(back->text, item.text);
        // Size and time are kept only for entries; any other item gives them back as zero.
        EXPECT_EQ(back->size, item.IsEntry() ? item.size : 0u);
        EXPECT_EQ(back->modifiedMs, item.IsEntry() ? item.modifiedMs : 0);
    }
}

TEST(Pidl, NamesThatCannotBeEntriesAreRefused) {
    // An entry's name must be one path component, so an empty name, the dot names and any name
    // with a slash give null.
    for (const char* name : {"", ".", "..", "a/b", "/"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(plat::EncodeItem(Entry(name)), nullptr);
    }
    EXPECT_EQ(plat::EncodeItem(Entry(std::string(70000, 'a'))), nullptr);  // more than an item holds
    plat::ShellItemId relative;
    relative.kind = plat::ShellItemKind::Volume;
    relative.text = "media";
    // A volume's text must be an absolute path, so a bare name is refused.
    EXPECT_EQ(plat::EncodeItem(relative), nullptr);
}

TEST(Pidl, IdentityIgnoresSizeTimeAndHints) {
    plat::ShellItemId a = Entry("x"), b = Entry("x");
    b.size = 1;
    b.modifiedMs = 99;
    b.hints = plat::kHintHidden;
    const Owned pa(plat::EncodeItem(a)), pb(plat::EncodeItem(b)), pc(plat::EncodeItem(Entry("X")));
    // Equality looks at kind and name only, and compares the name with letter case, so "x" and "X"
    // differ.
    EXPECT_TRUE(plat::ILIsEqual(pa.get(), pb.get()));
    EXPECT_FALSE(plat::ILIsEqual(pa.get(), pc.get()));
    const Owned twoLevels(plat::ILCombine(pa.get(), pc.get()));
    EXPECT_FALSE(plat::ILIsEqual(pa.get(), twoLevels.get()));  // a prefix is another entry
}

TEST(Pidl, ListFunctionsWalkCombineAndCut) {
    const Owned a(plat::EncodeItem(Entry("a"))), b(plat::EncodeItem(Entry("bb"))), c(plat::EncodeItem(Entry("ccc")));
    const Owned ab(plat::ILCombine(a.get(), b.get()));
    const Owned abc(plat::ILCombine(ab.get(), c.get()));
    // Each list carries a two-byte terminator, as the empty list's size of 2 below shows.
    // Combining three lists keeps only one, so two terminators, four bytes, drop out.
    EXPECT_EQ(plat::ILGetSize(abc.get()), plat::ILGetSize(a.get()) + plat::ILGetSize(b.get()) + plat::ILGetSize(c.get()) - 4);
    EXPECT_EQ(plat::DecodeItem(plat::ILFindLastID(abc.get()))->text, "ccc");
    // ILGetNext steps past the first item, so on a, bb, ccc it lands on bb.
    EXPECT_EQ(plat::DecodeItem(plat::ILGetNext(abc.get()))->text, "bb");
    const Owned first(plat::ILCloneFirst(abc.get()));
    EXPECT_TRUE(plat::ILIsEqual(first.get(), a.get()));
    const Owned cut(plat::ILClone(abc.get()));
    EXPECT_TRUE(plat::ILRemoveLastID(cut.get()));
    EXPECT_TRUE(plat::ILIsEqual(cut.get(), ab.get()));
    // Two more removals take off bb and then a, leaving an empty list the next call cannot cut.
    EXPECT_TRUE(plat::ILRemoveLastID(cut.get()));
    EXPECT_TRUE(plat::ILRemoveLastID(cut.get()));
    EXPECT_FALSE(plat::ILRemoveLastID(cut.get()));  // nothing left to remove
    EXPECT_EQ(plat::ILGetSize(cut.get()), 2u);
    // A null list has size 0, unlike an empty list, which still holds its terminator.
    EXPECT_EQ(plat::ILGetSize(nullptr), 0u);
}

TEST(Pidl, AllocatorCountsLiveBlocks) {
    const std::size_t before = plat::ShellAllocatorLiveBlocks();
    plat::PIDL pidl = plat::EncodeItem(Entry("a"));
    // Each encoded list is one block; the count is compared with the one taken before, not with
    // zero.
    EXPECT_EQ(plat::ShellAllocatorLiveBlocks(), before + 1);
    plat::ILFree(pidl);
    // Freeing null is accepted and changes no count.
    plat::ILFree(nullptr);
    EXPECT_EQ(plat::ShellAllocatorLiveBlocks(), before);
}

TEST(Pidl, BytesFromOutsideAreCheckedBeforeUse) {
    const Owned a(plat::EncodeItem(Entry("Źdźbło")));
    const Owned list(plat::ILCombine(a.get(), a.get()));
    const std::vector<std::uint8_t> good = BytesOf(list.get());
    // A well-formed two-item list read from bytes must come back byte for byte.
    const Owned read(plat::PidlFromBytes(good.data(), good.size()));
    ASSERT_TRUE(read);
    EXPECT_EQ(BytesOf(read.get()), good);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Each case is malformed as its label says, and PidlFromBytes must give null for it rather
    // than a list.
    std::vector<Case> cases = {
        {"nothing", {}},
        {"half a count", {0}},
        {"no terminator", std::vector<std::uint8_t>(good.begin(), good.end() - 2)},
        {"count past the end", {0xFF, 0x00, 3, 0, 0, 0}},
        {"count below the header", {3, 0, 3, 0, 0}},
        {"unknown kind", {6, 0, 9, 0, 1, 0, 0, 0}},
        {"unknown hint", {6, 0, 1, 8, 1, 0, 0, 0}},
        {"unknown virtual folder", {6, 0, 1, 0, 7, 0, 0, 0}},
        {"name without NUL",
         {23, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 'c', 0, 0}},
        {"name with a slash",
         {23, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'a', '/', 0, 0, 0}},
        {"name with NUL inside",
         {23, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'a', 0, 0, 0, 0}},
        {"dot dot", {23, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '.', '.', 0, 0, 0}},
        {"relative volume", {7, 0, 2, 0, 'm', 'n', 0, 0, 0}},
        // Items whose count ends exactly where their text would start.
        {"entry without a name", {20, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"volume without a path", {4, 0, 2, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plat::PidlFromBytes(c.bytes.data(), c.bytes.size()), nullptr);
    }
    const std::uint8_t empty[] = {0, 0, 0xAB};  // bytes after the terminator are not part of it
    const Owned emptyList(plat::PidlFromBytes(empty, sizeof empty));
    ASSERT_TRUE(emptyList);
    // The result is only the terminator, two bytes, not the three bytes given.
    EXPECT_EQ(plat::ILGetSize(emptyList.get()), 2u);
}
