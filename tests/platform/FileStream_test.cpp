/*
 * Checks plat::OpenForReading and plat::ReadToEnd against a temporary folder holding a regular
 * file, a folder, a named pipe, links to the file and the pipe, and a dangling link.
 * OpenForReading returns a TReadFile whose Stream is set only when a file was opened, whose Size
 * gives its byte count and whose Missing flag marks a name with nothing behind it. ReadToEnd then
 * appends the stream's bytes to a string the caller passes in.
 */
#include "platform/FileStream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/TempPath.h"

namespace fs = std::filesystem;

// Whatever stands under the name, opening returns at once; only a regular file (or a link to one)
// is opened, and only a name with nothing behind it counts as missing.
TEST(FileStream, OpensOnlyRegularFiles) {
    const fs::path dir = TempPath("filestream");
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.jpg");
    std::ofstream(dir / "photo.jpg", std::ios::binary) << "twelve bytes";
    ASSERT_EQ(::mkfifo((dir / "pipe.xml").c_str(), 0600), 0);
    fs::create_symlink(dir / "photo.jpg", dir / "link.jpg");
    fs::create_symlink(dir / "pipe.xml", dir / "link.xml");
    // The link exists but points at a name that is never created, so like absent.jpg it must count
    // as missing.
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
        const plat::TReadFile file = plat::OpenForReading((dir / c.name).string());
        EXPECT_EQ(file.Stream != nullptr, c.opens);
        EXPECT_EQ(file.Missing, c.missing);
        if (!file.Stream) continue;
        // Both cases that open reach the same file, directly or through the link, so both report
        // its twelve bytes.
        EXPECT_EQ(file.Size, 12);
        std::string bytes;
        EXPECT_TRUE(plat::ReadToEnd(file.Stream.get(), bytes));
        EXPECT_EQ(bytes, "twelve bytes");
    }
    fs::remove_all(dir);
}

TEST(FileStream, ReadsALargeFileWhole) {
    const fs::path path = TempPath("filestream_large.bin");
    std::string content(300000, '\0');
    // Each byte is i*7 mod 251; for i=37, 259 mod 251 gives 8. NULs and high bytes therefore recur
    // throughout, so a short or altered read would not match.
    for (size_t i = 0; i < content.size(); ++i) content[i] = char(i * 7 % 251);
    std::ofstream(path, std::ios::binary) << content;
    const plat::TReadFile file = plat::OpenForReading(path.string());
    ASSERT_TRUE(file.Stream);
    EXPECT_EQ(file.Size, int64_t(content.size()));
    // ReadToEnd appends and does not replace, so this prefix must still lead the result.
    std::string bytes = "kept ";
    EXPECT_TRUE(plat::ReadToEnd(file.Stream.get(), bytes));
    EXPECT_EQ(bytes, "kept " + content);
    fs::remove(path);
}
