#include "platform/ReplaceFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TempPath.h"

namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Everything in the folder other than the target: a temporary file left behind would show here.
int OtherFiles(const std::filesystem::path& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename() != "target";
    return count;
}

}  // namespace

TEST(ReplaceFile, EachOutcomeLeavesTheTargetWholeAndNoTemporaryBehind) {
    const std::filesystem::path folder = TempPath("replace");
    std::filesystem::create_directories(folder);
    const std::string target = (folder / "target").string();
    std::ofstream(target) << "old";

    EXPECT_EQ(plat::ReplaceFile(target, 0600, [](std::FILE*) { return false; }),
              plat::TReplaceResult::WriterFailed);
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(OtherFiles(folder), 0);

    EXPECT_EQ(
        plat::ReplaceFile((folder / "missing" / "target").string(), 0600, [](std::FILE*) { return true; }),
        plat::TReplaceResult::NotCreated);

    std::filesystem::permissions(target, std::filesystem::perms(0640));
    EXPECT_TRUE(plat::ReplaceFileWith(target, 0600, "new"));
    EXPECT_EQ(Contents(target), "new");
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(OtherFiles(folder), 0);

    std::filesystem::remove_all(folder);
}

TEST(ReplaceFile, SomethingOtherThanARegularFileIsNeverReplaced) {
    const std::filesystem::path folder = TempPath("replace_special");
    std::filesystem::create_directories(folder / "dir");
    const std::string pipe = (folder / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& target : {pipe, (folder / "dir").string()}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(plat::ReplaceFile(target, 0600, [](std::FILE*) { return true; }),
                  plat::TReplaceResult::NotAFile);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "dir"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
    std::filesystem::remove_all(folder);
}
