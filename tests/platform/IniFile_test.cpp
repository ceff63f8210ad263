/*
 * Tests of plat::IniFile, which reads values by section and key and keeps written values in memory
 * until UpdateFile writes the whole file, returning false when that fails. The tests check that
 * values round-trip unchanged, that names match regardless of case, and that unknown lines and the
 * order of existing lines are kept. They also check that line breaks are refused, how file modes
 * are set and kept, and that a failed or impossible write leaves the path as it was. The fixture
 * gives each test a fresh temporary folder, removed with it, and a path inside it.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Read in binary so line endings are compared exactly as written.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class IniFileTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    // Members are initialised in declaration order, so dir exists before path is built from it.
    std::string path = dir.filePath("zorv.ini").toStdString();
};

TEST_F(IniFileTest, ValuesReadBackExactlyAsWritten) {
    // Quotes, outer spaces, tabs, '=', ';', '#', section-like text, backslashes, UTF-8 and the
    // empty string must all come back unchanged: no trimming, unquoting or comment stripping.
    const std::string values[] = {
        "\"abc\"", " x ",       "'quoted'", "a=b=c",         ";not a comment", "zażółć gęślą jaźń",
        "",        "[GENERAL]", "\ttab\t",  "back\\slash\\", "#hash",
    };
    plat::IniFile writer(path);
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_TRUE(writer.WriteString("GENERAL", "Key" + std::to_string(i), values[i]));
    ASSERT_TRUE(writer.UpdateFile());

    const plat::IniFile reader(path);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(values[i]);
        EXPECT_EQ(reader.ReadString("GENERAL", "Key" + std::to_string(i), "default"), values[i]);
    }
}

TEST_F(IniFileTest, MatchesIgnoringCaseAndKeepsLinesItDoesNotKnow) {
    WriteFile(path,
              "; settings\r\n"
              "[Other]\r\n"
              "Login=someone else\r\n"
              "\r\n"
              "[general]\r\n"
              "LOGIN=old\r\n"
              "Unknown = kept\r\n"
              "\r\n"
              "[Last]\r\n"
              "x=1");
    plat::IniFile ini(path);
    EXPECT_EQ(ini.ReadString("GENERAL", "Login", ""), "old");
    // The key "Unknown " is matched with its spaces trimmed, but the value keeps the space after
    // '='.
    EXPECT_EQ(ini.ReadString("GENERAL", "unknown", ""), " kept");
    ini.WriteString("GENERAL", "Login", "new");
    ini.WriteString("GENERAL", "Password", "secret");
    ini.WriteString("Added", "Key", "value");
    ASSERT_TRUE(ini.UpdateFile());
    // CRLF becomes LF; a replaced key takes the written name's case in its old place; a new key
    // goes after the section's last entry, before the blank line; a new section is appended after
    // a blank line; the last line gains a newline.
    EXPECT_EQ(ReadFile(path),
              "; settings\n"
              "[Other]\n"
              "Login=someone else\n"
              "\n"
              "[general]\n"
              "Login=new\n"
              "Unknown = kept\n"
              "Password=secret\n"
              "\n"
              "[Last]\n"
              "x=1\n"
              "\n"
              "[Added]\n"
              "Key=value\n");
}

TEST_F(IniFileTest, MissingFileGivesDefaults) {
    const plat::IniFile ini(path);
    EXPECT_EQ(ini.ReadString("GENERAL", "Login", "fallback"), "fallback");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(IniFileTest, LineBreakInAValueIsNeverWrittenRaw) {
    for (const char* value : {"a\nLogin=evil", "a\rLogin=evil", "a\r\nLogin=evil"}) {
        SCOPED_TRACE(value);
        plat::IniFile ini(path);
        // A value with CR, LF or both is refused, and the key is stored empty rather than with the
        // text.
        EXPECT_FALSE(ini.WriteString("GENERAL", "InitialPhotoDir", value));
        EXPECT_TRUE(ini.WriteString("GENERAL", "Login", "me"));
        ASSERT_TRUE(ini.UpdateFile());
        EXPECT_EQ(ReadFile(path), "[GENERAL]\nInitialPhotoDir=\nLogin=me\n");
        const plat::IniFile reader(path);
        EXPECT_EQ(reader.ReadString("GENERAL", "InitialPhotoDir", "x"), "");
        EXPECT_EQ(reader.ReadString("GENERAL", "Login", ""), "me");
    }
}

TEST_F(IniFileTest, NewFileIsPrivateAndAnExistingFileKeepsItsMode) {
    plat::IniFile ini(path);
    ini.WriteString("GENERAL", "Password", "secret");
    ASSERT_TRUE(ini.UpdateFile());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // 07777 masks out the file-type bits; a new file gets 0600, owner read and write only.
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    plat::IniFile again(path);
    again.WriteString("GENERAL", "Password", "other");
    ASSERT_TRUE(again.UpdateFile());
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Replacing an existing file keeps its mode, 0640 here, instead of resetting it to 0600.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// The disk filling up in the middle of the write: the old file stays whole and no temporary
// file is left behind.
TEST_F(IniFileTest, FailedWriteLeavesTheOldFile) {
    const std::string old = "[GENERAL]\nLogin=me\nPassword=secret\n";
    WriteFile(path, old);
    plat::IniFile ini(path);
    // 4096 bytes make the new file far larger than the 100-byte limit set below.
    ini.WriteString("GENERAL", "InitialPhotoDir", std::string(4096, 'x'));

    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, going over the file-size limit makes the write fail instead of ending
    // the process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = ini.UpdateFile();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(path), old);
    // Only the ini file itself remains in the folder: no temporary file is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(IniFileTest, UnwritableOrUnreadableFileIsNotReplaced) {
    plat::IniFile inMissingFolder(dir.filePath("missing/zorv.ini").toStdString());
    inMissingFolder.WriteString("GENERAL", "Login", "me");
    // The parent folder does not exist, so the file cannot be created.
    EXPECT_FALSE(inMissingFolder.UpdateFile());

    // A path that cannot be read as a file (here a folder) is never replaced by what little we know.
    std::filesystem::create_directory(path);
    plat::IniFile unreadable(path);
    EXPECT_EQ(unreadable.ReadString("GENERAL", "Login", "default"), "default");
    unreadable.WriteString("GENERAL", "Login", "me");
    EXPECT_FALSE(unreadable.UpdateFile());
    EXPECT_TRUE(std::filesystem::is_directory(path));

    // A pipe under the name would block a reader for ever.
    const std::string pipe = dir.filePath("pipe.ini").toStdString();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    plat::IniFile fromPipe(pipe);
    EXPECT_EQ(fromPipe.ReadString("GENERAL", "Login", "default"), "default");
    // A FIFO is read as no file, giving defaults, and is never replaced.
    EXPECT_FALSE(fromPipe.UpdateFile());
}

}  // namespace
