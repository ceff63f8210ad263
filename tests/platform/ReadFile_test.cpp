/*
 * Tests reading files whole. ReadRegularFile reads a regular file up to a byte limit and says why
 * it did not. OpenForReading gives a stream, a size and a missing flag, and ReadToEnd appends a
 * stream's bytes to a string. Each test builds its files in a temporary folder and removes it at
 * the end.
 */
#include "platform/ReadFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/TempPath.h"

TEST(ReadFile, OnlyARegularFileWithinTheLimitIsRead) {
    const std::filesystem::path folder = TempPath("readfile");
    std::filesystem::create_directories(folder / "dir");
    // The small file holds a NUL byte, so the text read must keep every byte and not stop at it.
    std::ofstream(folder / "small", std::ios::binary) << std::string("a\0b", 3);
    std::ofstream(folder / "large", std::ios::binary) << std::string(11, 'x');
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);  // a reader would block for ever
    struct Case {
        const char* name;
        plat::TReadResult result;
        std::string text;
    };
    const Case cases[] = {
        {"small", plat::TReadResult::Read, std::string("a\0b", 3)},
        {"large", plat::TReadResult::NotReadable, ""},
        {"missing", plat::TReadResult::Missing, ""},
        {"dir", plat::TReadResult::NotReadable, ""},
        {"pipe", plat::TReadResult::NotReadable, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A limit of 10 lets the 3-byte file through and refuses the 11-byte one as not readable
        // rather than cutting it short.
        const plat::TFileText file = plat::ReadRegularFile((folder / c.name).string(), 10);
        EXPECT_EQ(file.Result, c.result);
        EXPECT_EQ(file.Text, c.text);
    }
    std::filesystem::remove_all(folder);
}

namespace fs = std::filesystem;

// Whatever stands under the name, opening returns at once; only a regular file (or a link to one)
// is opened, and only a name with nothing behind it counts as missing.
TEST(ReadFile, OpensOnlyRegularFiles) {
    const fs::path dir = TempPath("readfile_open");
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.jpg");
    std::ofstream(dir / "photo.jpg", std::ios::binary) << "twelve bytes";
    ASSERT_EQ(::mkfifo((dir / "pipe.xml").c_str(), 0600), 0);
    fs::create_symlink(dir / "photo.jpg", dir / "link.jpg");
    fs::create_symlink(dir / "pipe.xml", dir / "link.xml");
    // Three links point at the regular file, the pipe and nothing; each is judged by what it
    // points at.
    fs::create_symlink(dir / "gone.jpg", dir / "dangling.jpg");

    struct Case {
        const char* name;
        bool opens;
        bool missing;
    };
    const Case cases[] = {
        {"photo.jpg", true, false},   {"link.jpg", true, false},  {"folder.jpg", false, false},
        {"pipe.xml", false, false},   {"link.xml", false, false}, {"absent.jpg", false, true},
        {"dangling.jpg", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const plat::TOpenedFile file = plat::OpenForReading((dir / c.name).string());
        EXPECT_EQ(file.Stream != nullptr, c.opens);
        EXPECT_EQ(file.Missing, c.missing);
        if (!file.Stream) continue;
        // Only the photo and the link to it open, and both reach the twelve-byte file.
        EXPECT_EQ(file.Size, 12);
        std::string bytes;
        EXPECT_TRUE(plat::ReadToEnd(file.Stream.get(), bytes));
        EXPECT_EQ(bytes, "twelve bytes");
    }
    fs::remove_all(dir);
}

TEST(ReadFile, ReadsALargeFileWhole) {
    const fs::path path = TempPath("readfile_open_large.bin");
    std::string content(300000, '\0');
    // Multiplying by 7 modulo 251 makes the bytes vary along the file, so a chunk lost, doubled or
    // out of place changes the text.
    for (size_t i = 0; i < content.size(); ++i) content[i] = char(i * 7 % 251);
    std::ofstream(path, std::ios::binary) << content;
    const plat::TOpenedFile file = plat::OpenForReading(path.string());
    ASSERT_TRUE(file.Stream);
    EXPECT_EQ(file.Size, int64_t(content.size()));
    std::string bytes = "kept ";
    // ReadToEnd appends, so the text already in the string stays in front of the file's bytes.
    EXPECT_TRUE(plat::ReadToEnd(file.Stream.get(), bytes));
    EXPECT_EQ(bytes, "kept " + content);
    fs::remove(path);
}
