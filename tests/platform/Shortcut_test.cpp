#include "platform/shell/Shortcut.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/ReadAll.h"
#include "support/TempPath.h"

namespace {

// Writes the text as a shortcut file, loads it, saves it again and loads the copy: the two loads
// must agree on every field.
void ExpectRoundTrip(const std::string& text) {
    const std::string first = TempPath("first.desktop"), second = TempPath("second.desktop");
    // Binary mode writes the bytes exactly, embedded NULs included.
    std::ofstream(first, std::ios::binary) << text;
    plat::ShellLink link;
    ASSERT_EQ(link.Load(first, 0), plat::S_OK);
    ASSERT_EQ(link.Save(second, false), plat::S_OK);
    plat::ShellLink again;
    ASSERT_EQ(again.Load(second, 0), plat::S_OK);
    std::string a, b;
    link.GetPath(a, 0);
    again.GetPath(b, 0);
    // On a mismatch the saved file is printed, to show how Save wrote the target.
    EXPECT_EQ(a, b) << ReadAll(second);
    link.GetDescription(a);
    again.GetDescription(b);
    EXPECT_EQ(a, b);
    std::filesystem::remove(first);
    std::filesystem::remove(second);
}

// A raw path with bytes that are not UTF-8 (found by fuzzing): kept as written.
const char kRawPath[] = "[Desktop Entry]\nType=Link\nURL=/\0\0`@\0\x0e\xe1\xd0ome/ja\n";

TEST(Shortcut, TargetsReadBackWhateverTheirForm) {
    const std::string cases[] = {
        "[Desktop Entry]\nType=Link\nURL=file:///home/jan/Zdj%C4%99cia\n",
        "[Desktop Entry]\nType=Link\nURL=https://example.org/a b\n",
        std::string(kRawPath, sizeof kRawPath - 1),
        "[Desktop Entry]\nType=Link\nURL=/a%41 b\nComment=\\\\s\\q\\\n",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        ExpectRoundTrip(text);
    }
}

TEST(Shortcut, OnlyAWellFormedFileUrlBecomesAPath) {
    struct Case {
        const char* url;
        const char* path;
    };
    const Case cases[] = {
        {"file:///home/jan/Zdj%C4%99cia%20nowe", "/home/jan/Zdjęcia nowe"},
        {"file:file:///tmp", "file:file:///tmp"},
        {"file:/tmp", "file:/tmp"},
        {"file:///tmp/a%zz", "file:///tmp/a%zz"},
        {"/tmp/as written", "/tmp/as written"},
    };
    const std::string file = TempPath("url.desktop"), copy = TempPath("url-copy.desktop");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // trunc makes each case replace the previous one's file.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << "[Desktop Entry]\nType=Link\nURL=" << c.url << "\n";
        plat::ShellLink link;
        ASSERT_EQ(link.Load(file, 0), plat::S_OK);
        std::string path;
        link.GetPath(path, 0);
        EXPECT_EQ(path, c.path);
        // Saved and read again, the target is the same.
        ASSERT_EQ(link.Save(copy, false), plat::S_OK);
        plat::ShellLink again;
        ASSERT_EQ(again.Load(copy, 0), plat::S_OK);
        again.GetPath(path, 0);
        EXPECT_EQ(path, c.path);
    }
    std::filesystem::remove(file);
    std::filesystem::remove(copy);
}

}  // namespace
