#include "platform/ReplaceFile.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// The calls that make new content last, as the C library carried them out for this process: each
// is noted after it returned success, with the file it reached and that file's size then. A call
// the code leaves out is missing from the notes, whatever the code says it did.
struct DiskStep {
    std::string call;
    ino_t file = 0;
    off_t size = 0;
};
std::atomic<std::vector<DiskStep>*> gDiskSteps{nullptr};

// Notes the steps while it lives.
class ListenToDisk {
  public:
    explicit ListenToDisk(std::vector<DiskStep>& steps) { gDiskSteps = &steps; }
    ~ListenToDisk() { gDiskSteps = nullptr; }
};

void Note(const char* call, const struct stat& file) {
    if (std::vector<DiskStep>* steps = gDiskSteps) steps->push_back({call, file.st_ino, file.st_size});
}

template <class Function>
Function CLibraryFunction(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// Every call of this test program goes through these two to the C library's own.
extern "C" int fsync(int fd) {
    static const auto real = CLibraryFunction<int (*)(int)>("fsync");
    const int result = real(fd);
    struct stat synced {};
    if (result == 0 && ::fstat(fd, &synced) == 0) Note("fsync", synced);
    return result;
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto real = CLibraryFunction<int (*)(const char*, const char*)>("rename");
    const int result = real(from, to);
    struct stat renamed {};
    if (result == 0 && ::stat(to, &renamed) == 0) Note("rename", renamed);
    return result;
}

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

namespace {

// Lowers the largest file this process may write, and lets a write past it fail with EFBIG instead
// of ending the process with SIGXFSZ; both are put back when it goes.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &Old);
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = Old;
        lower.rlim_cur = bytes;
        Set = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &Old);
        std::signal(SIGXFSZ, OldHandler);
    }
    bool Set = false;

  private:
    rlimit Old{};
    void (*OldHandler)(int) = nullptr;
};

}  // namespace

TEST(ReplaceFile, DataThatCannotReachTheDiskLeavesTheOldFile) {
    // The writer's fwrite lands in the stream's buffer and succeeds; the file-size limit makes the
    // flush fail. Renaming the half-written file would lose the user's settings or photo.
    const std::filesystem::path folder = TempPath("replace_flush");
    std::filesystem::create_directories(folder);
    const std::string target = (folder / "target").string();
    std::ofstream(target) << "old";
    const std::string content(1000, 'n');
    bool wrote = false;
    plat::TReplaceResult result;
    {
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.Set);
        result = plat::ReplaceFile(target, 0600, [&](std::FILE* file) {
            wrote = std::fwrite(content.data(), 1, content.size(), file) == content.size();
            return wrote;
        });
    }
    EXPECT_TRUE(wrote) << "the write itself should have gone into the buffer";
    EXPECT_EQ(result, plat::TReplaceResult::NotWritten);
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(OtherFiles(folder), 0);
    std::filesystem::remove_all(folder);
}

TEST(ReplaceFile, AFailedRenameLeavesTheTargetAndNoTemporary) {
    // While the new content is written, something else puts a folder holding a file under the
    // target's name: a file cannot be renamed over it.
    const std::filesystem::path folder = TempPath("replace_rename");
    const std::filesystem::path target = folder / "target";
    std::filesystem::create_directories(folder);
    std::ofstream(target) << "old";
    const auto writeWhileAFolderTakesTheName = [&](std::FILE* file) {
        std::filesystem::remove(target);
        std::filesystem::create_directories(target);
        std::ofstream(target / "inside") << "kept";
        return std::fputs("new", file) >= 0;
    };
    EXPECT_EQ(plat::ReplaceFile(target.string(), 0600, writeWhileAFolderTakesTheName),
              plat::TReplaceResult::NotWritten);
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(Contents((target / "inside").string()), "kept");
    EXPECT_EQ(OtherFiles(folder), 0);
    std::filesystem::remove_all(folder);
}

// The new content reaches the disk before the name moves over the old file: the temporary file is
// synced holding every byte (none left in the program's buffers), and only then renamed over the
// target. A writer that fails never gets its file renamed.
TEST(ReplaceFile, TheContentIsSyncedWholeBeforeTheRename) {
    const std::filesystem::path folder = TempPath("replace_sync_order");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string target = (folder / "target").string();
    std::ofstream(target, std::ios::binary) << "old";
    std::vector<DiskStep> steps;
    const ListenToDisk listening(steps);

    const std::string content(1000, 'n');  // well inside one buffer of the stream
    ASSERT_TRUE(plat::ReplaceFileWith(target, 0644, content));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].call, "fsync");
    EXPECT_EQ(steps[0].size, 1000);
    EXPECT_EQ(steps[1].call, "rename");
    EXPECT_EQ(steps[1].file, steps[0].file);  // the file synced is the one that took the name
    EXPECT_EQ(Contents(target), content);

    steps.clear();
    const auto failing = [](std::FILE* file) { return std::fputs("half", file) >= 0 && false; };
    EXPECT_EQ(plat::ReplaceFile(target, 0644, failing), plat::TReplaceResult::WriterFailed);
    EXPECT_EQ(
        std::count_if(steps.begin(), steps.end(), [](const DiskStep& step) { return step.call == "rename"; }),
        0);
    EXPECT_EQ(Contents(target), content);
    std::filesystem::remove_all(folder);
}
