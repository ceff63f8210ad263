/*
 * Checks that ProgramDirectory is the folder of the running executable, as found through
 * /proc/self/exe, with a trailing slash.
 */
#include "platform/ProgramDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

TEST(ProgramDir, IsTheFolderOfTheRunningExecutableWithTrailingSlash) {
    std::string dir = plat::ProgramDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(std::filesystem::path(dir).parent_path(),
              std::filesystem::canonical("/proc/self/exe").parent_path());
}
