/*
 * Checks the identifier-list helpers: allocating and walking lists, the owning list of lists
 * TKitShellPIDLS, conversion to and from paths and special folders, conversion of STRRET values to
 * text, shell error texts, and writing a list to a stream. Entry and Join build lists from encoded
 * folder items, so most checks need no files on disk. Memory ownership is checked through the
 * shell allocator's live block count.
 */
#include "shell/KitShPIDL.h"

#include <gtest/gtest.h>

#include <cstring>

#include "image/PxFile.h"
#include "shell/KitShUtils.h"
#include "support/TempNamespace.h"

namespace {

// A one-item list for a folder entry with the given name, encoded without touching disk; the
// caller owns it.
UniquePidl Entry(const std::string& name) {
    plat::ShellItemId item;
    item.kind = plat::ShellItemKind::Folder;
    item.text = name;
    return UniquePidl(plat::EncodeItem(item));
}

// Concatenates two lists into a new owned list; both inputs stay valid and are reused later.
UniquePidl Join(PCIDL a, PCIDL b) { return UniquePidl(plat::ILCombine(a, b)); }

}  // namespace

TEST(KitShPIDL, PrimitivesOnNullEmptyAndLongLists) {
    // PidlAlloc(2) gives an empty list of size 2, while a request for zero bytes gives null.
    const UniquePidl empty = PidlAlloc(2);
    EXPECT_EQ(PidlSize(empty.get()), 2u);
    EXPECT_EQ(PidlSize(nullptr), 0u);
    EXPECT_TRUE(PidlIsEqual(nullptr, nullptr));
    EXPECT_FALSE(PidlIsEqual(nullptr, empty.get()));
    EXPECT_FALSE(PidlIsEqual(empty.get(), nullptr));
    EXPECT_EQ(PidlAlloc(0), nullptr);
    EXPECT_EQ(PidlNext(nullptr), nullptr);
    EXPECT_EQ(PidlLastItem(nullptr), nullptr);
    EXPECT_EQ(PidlLastItem(empty.get()), nullptr);

    const UniquePidl a = Entry("a"), b = Entry("b"), c = Entry("c");
    const UniquePidl abc = Join(Join(a.get(), b.get()).get(), c.get());
    EXPECT_EQ(plat::DecodeItem(PidlLastItem(abc.get()))->text, "c");
    // PidlNext steps from the first item a to the second item b, and PidlLastItem lands on c.
    EXPECT_EQ(plat::DecodeItem(PidlNext(abc.get()))->text, "b");
    const UniquePidl parent = PidlCloneParent(abc.get());
    EXPECT_TRUE(PidlIsEqual(parent.get(), Join(a.get(), b.get()).get()));
    // Null, empty and one-item lists have no parent to strip, yet PidlCloneParent still returns an
    // allocated empty list of size 2, not null.
    for (PCIDL shortList : {static_cast<PCIDL>(nullptr), static_cast<PCIDL>(empty.get()), static_cast<PCIDL>(a.get())}) {
        const UniquePidl none = PidlCloneParent(shortList);
        ASSERT_TRUE(none);
        EXPECT_EQ(PidlSize(none.get()), 2u);
    }
}

TEST(KitShPIDL, ListOfListsFreesWhatItDropsOrReplaces) {
    // Counts live shell-allocator blocks; a and each stored copy take one block each, so three
    // Adds give before + 4.
    const std::size_t before = plat::ShellAllocatorLiveBlocks();
    {
        const UniquePidl a = Entry("a");
        TKitShellPIDLS list;
        list.Add(a.get());
        list.Add(a.get());
        list.Add(a.get());
        EXPECT_EQ(plat::ShellAllocatorLiveBlocks(), before + 4);
        list.SetCount(1);  // frees the last two
        EXPECT_EQ(plat::ShellAllocatorLiveBlocks(), before + 2);
        list.SetItem(0, a.get());  // frees the entry it replaces
        EXPECT_EQ(plat::ShellAllocatorLiveBlocks(), before + 2);
        // Growing the list fills the new slots with null and allocates nothing.
        list.SetCount(3);
        EXPECT_EQ(list.Items(2), nullptr);
        list.SetItem(2, a.get());
        EXPECT_TRUE(PidlIsEqual(list.Items(2), a.get()));
        // Indexes outside the list read null and change nothing.
        EXPECT_EQ(list.Items(3), nullptr);
        EXPECT_EQ(list.Items(-1), nullptr);
        list.SetItem(3, a.get());
        list.SetItem(-1, a.get());
        EXPECT_EQ(list.Count(), 3);
        // The three blocks are a and the copies in slots 0 and 2; at scope end the list and a are
        // freed, and the count returns to before.
        EXPECT_EQ(plat::ShellAllocatorLiveBlocks(), before + 3);
    }
    EXPECT_EQ(plat::ShellAllocatorLiveBlocks(), before);
}

TEST(KitShPIDL, PathsAndSpecialFolders) {
    TempNamespace ns;
    const std::string path = ns.Desktop("zdjęcia_日本.jpg");
    UniquePidl pidl;
    // A non-ASCII path comes back unchanged from both PidlToPath and PidlToParsingName.
    ASSERT_TRUE(TryPathToPidl(path, pidl, nullptr));
    EXPECT_EQ(PidlToPath(pidl.get()), path);
    EXPECT_EQ(PidlToParsingName(pidl.get()), path);
    // A failed TryPathToPidl leaves its out parameter null.
    EXPECT_FALSE(TryPathToPidl(ns.Desktop("missing"), pidl, nullptr));
    EXPECT_EQ(pidl, nullptr);
    EXPECT_EQ(PathToPidl("relative", nullptr), nullptr);
    EXPECT_EQ(PidlToPath(nullptr), "");
    EXPECT_EQ(PidlToParsingName(nullptr), "");

    // Root folder names match regardless of case, as the lowercase and uppercase spellings show;
    // paths and other names give null.
    const UniquePidl computer = RootFolderToPidl("sfmycomputer");
    ASSERT_TRUE(computer);
    EXPECT_EQ(PidlToParsingName(computer.get()), "::computer");
    EXPECT_EQ(PidlToPath(computer.get()), "");  // the computer has no path
    const UniquePidl desktop = RootFolderToPidl("SFDESKTOP");
    ASSERT_TRUE(desktop);
    EXPECT_TRUE(PidlIsEqual(desktop.get(), DesktopPidl()));
    EXPECT_EQ(PidlToPath(desktop.get()), ns.Desktop());
    for (const char* text : {"/tmp", "c:", "a\\b", "sfCustomFolder", "sfNothing", "sfControlPanel"})
        EXPECT_EQ(RootFolderToPidl(text), nullptr) << text;
    EXPECT_EQ(SystemFolderToPidl(sfCustomFolder), nullptr);
    EXPECT_EQ(PidlToPath(SystemFolderToPidl(sfDesktopDirectory).get()), ns.Desktop());
    EXPECT_EQ(PidlToPath(SystemFolderToPidl(sfProfile).get()), ns.Home());

    // The folder of a list, or the desktop when it is not a folder.
    EXPECT_EQ(PidlToFolder(nullptr), DesktopFolder());
    EXPECT_EQ(PidlToFolder(PathToPidl(ns.Desktop("a2.txt"), nullptr).get()), DesktopFolder());
    const ShellFolderPtr alpha = PidlToFolder(PathToPidl(ns.Desktop("alpha"), nullptr).get());
    ASSERT_NE(alpha, DesktopFolder());
    EXPECT_EQ(PidlToPath(alpha->AbsoluteID()), ns.Desktop("alpha"));
}

TEST(KitShPIDL, ShellStringsBecomeText) {
    plat::STRRET wide;
    wide.uType = plat::STRRET_WSTR;
    // Each pair is an input and its expected text; only the first input is changed, and non-ASCII
    // text passes through as is.
    for (const auto& [given, wanted] : std::vector<std::pair<std::string, std::string>>{
             {"?1?2", "12"}, {"?a?", "?a?"}, {"?", "?"}, {"a?1", "a?1"}, {"Źdźbło 日本", "Źdźbło 日本"}}) {
        wide.pOleStr = const_cast<char*>(given.c_str());
        EXPECT_EQ(StrRetToText(nullptr, wide), wanted) << given;
    }
    plat::STRRET fixed;
    fixed.uType = plat::STRRET_CSTR;
    std::memset(fixed.cStr, 'x', sizeof fixed.cStr);  // no NUL at all: read up to the buffer's end
    // With no terminator, the text has exactly the buffer's length.
    EXPECT_EQ(StrRetToText(nullptr, fixed).size(), sizeof fixed.cStr);
    plat::STRRET other;
    // A type value outside the handled kinds gives empty text.
    other.uType = 7;
    EXPECT_EQ(StrRetToText(nullptr, other), "");

    plat::STRRET owned;
    owned.pOleStr = static_cast<char*>(plat::CoTaskMemAlloc(4));
    const std::size_t live = plat::ShellAllocatorLiveBlocks();
    // FreeStrRet releases the string through the shell allocator and nulls the pointer, so the
    // live count drops by one.
    FreeStrRet(owned);
    EXPECT_EQ(owned.pOleStr, nullptr);
    EXPECT_EQ(plat::ShellAllocatorLiveBlocks(), live - 1);
}

// An offset-form string is read only inside the identifier it points into.
TEST(KitShPIDL, OffsetStringsStayInsideTheirIdentifier) {
    const UniquePidl item = Entry("name");  // cb = 4 + 16 + 5 = 25; the name starts at 20
    const UniquePidl two = Join(item.get(), item.get());
    plat::STRRET offset;
    offset.uType = plat::STRRET_OFFSET;
    struct Case {
        unsigned offset;
        const char* text;
    };
    // In two joined copies, offset 25 is where the second copy begins, yet it gives empty text, so
    // reading never leaves the first identifier; 24 is the name's terminator, and very large
    // offsets also give empty text.
    const Case cases[] = {{20, "name"}, {22, "me"}, {24, ""}, {25, ""}, {26, ""}, {1000, ""}, {0xFFFFFFFFu, ""}};
    for (const Case& c : cases) {
        offset.uOffset = c.offset;
        EXPECT_EQ(StrRetToText(two.get(), offset), c.text) << c.offset;
    }
    // With no identifier list there is nothing for the offset to point into.
    EXPECT_EQ(StrRetToText(nullptr, offset), "");
}

TEST(KitShPIDL, ShellErrorTexts) {
    EXPECT_EQ(ShellErrorText(1), "Operation not supported in this version of the shell");
    EXPECT_EQ(ShellErrorText(32768), "Invalid folder");
    // A code without a known text maps to an empty string.
    EXPECT_EQ(ShellErrorText(2), "");
}

TEST(KitShPIDL, AListIsWrittenToAStreamWholeOrReportedShort) {
    const UniquePidl list = Join(Entry("zdjęcia").get(), Entry("2024").get());
    PxMemFile stream;
    ASSERT_TRUE(stream.Open());
    // The stream receives exactly PidlSize bytes, identical byte for byte to the list.
    EXPECT_TRUE(WritePidlToStream(list.get(), stream));
    ASSERT_EQ(stream.Size(), PidlSize(list.get()));
    EXPECT_EQ(std::memcmp(stream.GetBuffer(false), list.get(), PidlSize(list.get())), 0);
    // Nothing to write: false, and the stream is untouched.
    EXPECT_FALSE(WritePidlToStream(nullptr, stream));
    EXPECT_EQ(stream.Size(), PidlSize(list.get()));
    // A stream that takes nothing.
    PxMemFile closed;
    // A memory stream that was never opened accepts no bytes, so the write reports failure.
    EXPECT_FALSE(WritePidlToStream(list.get(), closed));
}
