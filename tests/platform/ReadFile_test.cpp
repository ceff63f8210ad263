#include "platform/ReadFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/TempPath.h"

TEST(ReadFile, OnlyARegularFileWithinTheLimitIsRead) {
    const std::filesystem::path folder = TempPath("readfile");
    std::filesystem::create_directories(folder / "dir");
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
        const plat::TFileText file = plat::ReadRegularFile((folder / c.name).string(), 10);
        EXPECT_EQ(file.Result, c.result);
        EXPECT_EQ(file.Text, c.text);
    }
    std::filesystem::remove_all(folder);
}
