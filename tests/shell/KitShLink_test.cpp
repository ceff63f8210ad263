/*
 * Tests TKitShellLink, which writes shortcuts as desktop entry files of Type=Link and reads both
 * those files and symbolic links. It also tests converting between shell hot keys and shortcut
 * values. Fields set on a link come back after Save and Load, and setters rewrite the file only
 * once it exists. Load fails on files that are not shortcuts and then keeps the fields it had. A
 * target set as an identifier list takes precedence over a path.
 */
#include "shell/KitShLink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Exception.h"
#include "support/ReadAll.h"
#include "support/TempNamespace.h"

namespace {

TEST(KitShellLink, HotKeysConvertBothWays) {
    struct Case {
        std::uint16_t hotKey;
        TShortCut shortCut;
    };
    // In every pair the low byte is the same and only the high byte differs; each conversion must
    // be exact in both directions.
    const Case cases[] = {{0x0241, 0x4041}, {0x0141, 0x2041}, {0x0470, 0x8070}, {0x0746, 0xE046}, {0x0070, 0x0070}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hotKey);
        EXPECT_EQ(ShellHotKeyToShortCut(c.hotKey), c.shortCut);
        EXPECT_EQ(ShortCutToShellHotKey(c.shortCut), c.hotKey);
    }
}

TEST(KitShellLink, ShortcutWrittenReadsBackEveryField) {
    TempNamespace ns("shlink_roundtrip");
    const std::string file = ns.Desktop("skrót.desktop");
    TKitShellLink link;
    link.SetPath(ns.Desktop("Moje on tam"));
    // A leading space, a newline and a trailing backslash must all be escaped in an entry file and
    // restored exactly on reading.
    link.SetDescription(" opis z\nnową linią\\");
    link.SetIconLocation("folder-pictures");
    link.SetIconIndex(3);
    link.SetArguments("--album \"Zdjęcia 2024\"");
    link.SetWorkingDirectory(ns.Home());
    link.SetHotKey(0x4041);
    link.SetShowCmd(SW_SHOWMAXIMIZED_);
    ASSERT_TRUE(link.Save(file));

    TKitShellLink read;
    ASSERT_TRUE(read.Load(file, 0));
    EXPECT_EQ(read.Path(), ns.Desktop("Moje on tam"));
    EXPECT_EQ(read.Description(), " opis z\nnową linią\\");
    EXPECT_EQ(read.IconLocation(), "folder-pictures");
    EXPECT_EQ(read.IconIndex(), 3);
    EXPECT_EQ(read.Arguments(), "--album \"Zdjęcia 2024\"");
    EXPECT_EQ(read.WorkingDirectory(), ns.Home());
    EXPECT_EQ(read.HotKey(), 0x4041);
    EXPECT_EQ(read.ShowCmd(), SW_SHOWMAXIMIZED_);
    EXPECT_NO_THROW(read.Resolve(0));
    const std::string text = ReadAll(file);
    EXPECT_NE(text.find("Type=Link\n"), std::string::npos);
    EXPECT_NE(text.find("URL=file://"), std::string::npos);
}

TEST(KitShellLink, SettersRewriteOnlyAnExistingFile) {
    TempNamespace ns("shlink_setters");
    const std::string file = ns.Desktop("skrót.desktop");
    TKitShellLink link;
    link.SetFileName(file);
    link.SetPath(ns.Desktop("alpha"));
    link.SetDescription("pierwszy");
    // Setting fields while no file exists writes nothing. After Save, SetDescription alone
    // rewrites the file, so a new reader sees "drugi".
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(link.Save());
    link.SetDescription("drugi");
    TKitShellLink read;
    read.SetFileName(file);
    ASSERT_TRUE(read.Load());
    EXPECT_EQ(read.Description(), "drugi");
}

TEST(KitShellLink, LoadingWritesNothing) {
    TempNamespace ns("shlink_load");
    const std::string file = ns.Desktop("obcy.desktop");
    const std::string text = "[Desktop Entry]\nType=Link\nName = obcy\nURL = file:///tmp\nComment=cudzy plik\n";
    std::ofstream(file) << text;
    TKitShellLink link;
    link.SetFileName(file);
    link.SetShowCmd(SW_SHOWMINIMIZED_);  // the file exists: written now, then overwritten below
    std::ofstream(file, std::ios::trunc) << text;
    // Spaces around '=' are read as part of the syntax, so the URL gives Path "/tmp". A missing
    // show command reads as SW_SHOWNORMAL_, and the file is not written back.
    ASSERT_TRUE(link.Load());
    EXPECT_EQ(ReadAll(file), text);
    EXPECT_EQ(link.Path(), "/tmp");
    EXPECT_EQ(link.Description(), "cudzy plik");
    EXPECT_EQ(link.ShowCmd(), SW_SHOWNORMAL_);
}

TEST(KitShellLink, TargetListIsTheComponentsOwnCopy) {
    TempNamespace ns("shlink_idlist");
    const std::string file = ns.Desktop("do-beta.desktop");
    TKitShellLink link;
    {
        UniquePidl target = PathToPidl(ns.Desktop("Beta"), nullptr);
        ASSERT_NE(target, nullptr);
        // SetIDList must keep a copy, because the UniquePidl frees its own list at the end of this
        // block and the saved file still names Beta.
        link.SetIDList(target.get());
    }  // the caller's list is gone; the component's copy is not
    // While a list is set, SetPath is ignored and the saved target comes from the list.
    link.SetPath("/ignored/while/a/list/is/set");
    ASSERT_TRUE(link.Save(file));
    TKitShellLink read;
    ASSERT_TRUE(read.Load(file, 0));
    EXPECT_EQ(read.Path(), ns.Desktop("Beta"));
}

TEST(KitShellLink, SymbolicLinksReadAsShortcuts) {
    TempNamespace ns("shlink_symlink");
    TKitShellLink link;
    // A symbolic link loads with its target as Path and no description. Resolve succeeds for a
    // live target and throws for the broken link.
    ASSERT_TRUE(link.Load(ns.Desktop("link-to-alpha"), 0));
    EXPECT_EQ(link.Path(), ns.Desktop("alpha"));
    EXPECT_TRUE(link.Description().empty());
    EXPECT_NO_THROW(link.Resolve(0));
    ASSERT_TRUE(link.Load(ns.Desktop("broken"), 0));
    EXPECT_THROW(link.Resolve(0), plat::Exception);
}

TEST(KitShellLink, FilesThatAreNotShortcutsDoNotLoad) {
    TempNamespace ns("shlink_notlink");
    const std::string app = ns.Desktop("program.desktop");
    std::ofstream(app) << "[Desktop Entry]\nType=Application\nExec=true\n";
    TKitShellLink link;
    link.SetDescription("bez zmian");
    // An Application entry, a plain text file, a missing name and a folder all fail to load, and
    // the description set beforehand is kept.
    EXPECT_FALSE(link.Load(app, 0));
    EXPECT_FALSE(link.Load(ns.Desktop("a2.txt"), 0));
    EXPECT_FALSE(link.Load(ns.Desktop("nie ma takiego"), 0));
    EXPECT_FALSE(link.Load(ns.Desktop("alpha"), 0));
    EXPECT_EQ(link.Description(), "bez zmian");
}

}  // namespace
