#include "platform/shell/ShellDataFormats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace plat;

namespace {

OwnedIdList Folder(const std::string& name) {
    ShellItemId id;
    id.kind = ShellItemKind::Folder;
    id.text = name;
    return OwnedIdList(EncodeItem(id));
}

// A list of count folders, each named by a run of 250 letters, so every item is about 270 bytes.
OwnedIdList DeepList(int count) {
    OwnedIdList list(ILClone(Folder("a").get()));
    ILRemoveLastID(list.get());
    for (int i = 0; i < count; ++i)
        list.reset(ILCombine(list.get(), Folder(std::string(250, static_cast<char>('a' + i % 26))).get()));
    return list;
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// An array of the parent and items copies of item, each with bytes of its own, or all pointing at
// one copy.
std::vector<std::uint8_t> ArrayPointingAt(PCIDL parent, PCIDL item, std::size_t items, bool shareOneList) {
    const std::size_t table = 4 + 4 * (items + 1);
    const std::size_t parentSize = ILGetSize(parent), itemSize = ILGetSize(item);
    std::vector<std::uint8_t> bytes(table + parentSize + (shareOneList ? 1 : items) * itemSize);
    PutU32(bytes, 0, static_cast<std::uint32_t>(items));
    PutU32(bytes, 4, static_cast<std::uint32_t>(table));
    std::copy_n(reinterpret_cast<const std::uint8_t*>(parent), parentSize, bytes.begin() + table);
    for (std::size_t i = 0; i < items; ++i) {
        const std::size_t at = table + parentSize + (shareOneList ? 0 : i * itemSize);
        PutU32(bytes, 8 + 4 * i, static_cast<std::uint32_t>(at));
        if (i == 0 || !shareOneList)
            std::copy_n(reinterpret_cast<const std::uint8_t*>(item), itemSize, bytes.begin() + at);
    }
    return bytes;
}

}  // namespace

TEST(ShellDataFormats, ItemListsThatShareBytesAreRefused) {
    const OwnedIdList empty(ILClone(Folder("x").get()));
    ILRemoveLastID(empty.get());
    const OwnedIdList longList = DeepList(240);
    ASSERT_GT(ILGetSize(longList.get()), 64000u);
    // 60,000 items all pointing at one list of 64 KB: a 305 KB array that would decode to
    // gigabytes.
    const std::vector<std::uint8_t> shared = ArrayPointingAt(empty.get(), longList.get(), 60000, true);
    ASSERT_LT(shared.size(), 310000u);
    EXPECT_FALSE(ReadIdListArray(shared.data(), shared.size()));
    // An item whose list is the tail of the parent's.
    const OwnedIdList parent = DeepList(2);
    const OwnedIdList item(Folder("photos"));
    std::vector<std::uint8_t> inside = BuildIdListArray({parent.get(), item.get()});
    ASSERT_TRUE(ReadIdListArray(inside.data(), inside.size()));
    PutU32(inside, 8, 12 + ItemCount(parent.get()));
    EXPECT_FALSE(ReadIdListArray(inside.data(), inside.size()));
}

TEST(ShellDataFormats, ArraysThatWouldDecodeToTooMuchAreRefused) {
    // A 64 KB parent with 1,100 empty items: 160 KB of bytes, 70 MB once every item is joined
    // with the parent.
    const OwnedIdList parent = DeepList(240);
    const OwnedIdList empty(ILClone(parent.get()));
    while (ILRemoveLastID(empty.get())) {
    }
    const std::vector<std::uint8_t> bytes = ArrayPointingAt(parent.get(), empty.get(), 1100, false);
    EXPECT_FALSE(ReadIdListArray(bytes.data(), bytes.size()));
}

TEST(ShellDataFormats, ManyItemsDeepInTheTreeAreRead) {
    // 2,000 files chosen in a folder ten levels down, the items listed out of the offsets' order.
    const OwnedIdList parent = DeepList(10);
    std::vector<OwnedIdList> items;
    std::vector<PCIDL> lists{parent.get()};
    for (int i = 0; i < 2000; ++i) {
        items.push_back(Folder("photo" + std::to_string(i) + ".jpg"));
        lists.push_back(items.back().get());
    }
    std::vector<std::uint8_t> bytes = BuildIdListArray(lists);
    // Swap the offsets of the first two items.
    for (int i = 0; i < 4; ++i) std::swap(bytes[8 + i], bytes[12 + i]);
    const auto read = ReadIdListArray(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2000u);
    const auto nameOf = [](PCIDL list) { return DecodeItem(ILFindLastID(list))->text; };
    EXPECT_EQ(nameOf((*read)[0].get()), "photo1.jpg");
    EXPECT_EQ(nameOf((*read)[1].get()), "photo0.jpg");
    EXPECT_EQ(nameOf((*read)[1999].get()), "photo1999.jpg");
    EXPECT_EQ(ILGetSize((*read)[5].get()), ILGetSize(parent.get()) - 2 + ILGetSize(items[5].get()));
}
