/*
 * Tests loading and saving MySettings as an ini file with a [GENERAL] section in a temporary
 * directory. A missing file loads as defaults, and saving then writes the four keys in a fixed
 * order with owner-only permissions. Polish letters, quotes and edge blanks survive a round trip,
 * and an existing file keeps its key order. A folder name holding a line break does not come back
 * on load and leaves Password intact, and an unwritable path makes saving return false.
 */
#include "app/MySettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "app/AppCommons.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MySettingsTest : public ::testing::Test {
  protected:
    // As the start-up hook makes it: LastUpdate preset to the version signature.
    static MySettings Fresh() {
        MySettings settings;
        // Because Fresh() presets LastUpdate to the version signature, a missing file leaves that
        // signature in place rather than an empty string.
        settings.LastUpdate = MyApp()->FVersionSign;
        return settings;
    }

    QTemporaryDir dir;
    // Members initialise in declaration order, so dir exists before its path is built; the file
    // itself is not created here.
    std::string iniFile = dir.filePath("zorv.ini").toStdString();
};

TEST_F(MySettingsTest, MissingFileGivesDefaultsAndSavingCreatesAPrivateFile) {
    MySettings settings = Fresh();
    EXPECT_TRUE(LoadSettings(settings, iniFile));
    EXPECT_EQ(settings.InitialPhotoDir, "");
    EXPECT_EQ(settings.Login, "");
    EXPECT_EQ(settings.Password, "");
    EXPECT_EQ(settings.LastUpdate, "KTW204ZEN77");

    ASSERT_TRUE(SaveSettings(settings, iniFile));
    EXPECT_EQ(ReadFile(iniFile), "[GENERAL]\nInitialPhotoDir=\nLogin=\nPassword=\nLastUpdate=KTW204ZEN77\n");
    struct stat info {};
    ASSERT_EQ(::stat(iniFile.c_str(), &info), 0);
    // 07777 masks off the file-type bits and keeps only the permission bits; 0600 is read and
    // write for the owner alone.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(MySettingsTest, RoundTripKeepsPolishQuotesAndBlanks) {
    MySettings saved;
    saved.InitialPhotoDir = "/home/ania/Zdjęcia/2012 wakacje/";
    saved.Login = " ania ";
    saved.Password = "\"zażółć gęślą jaźń\"";
    saved.LastUpdate = "KTW204ZEN77";
    ASSERT_TRUE(SaveSettings(saved, iniFile));
    EXPECT_NE(ReadFile(iniFile).find("Password=\"zażółć gęślą jaźń\"\n"), std::string::npos);

    MySettings loaded = Fresh();
    ASSERT_TRUE(LoadSettings(loaded, iniFile));
    EXPECT_EQ(loaded.InitialPhotoDir, saved.InitialPhotoDir);
    EXPECT_EQ(loaded.Login, saved.Login);
    EXPECT_EQ(loaded.Password, saved.Password);
    EXPECT_EQ(loaded.LastUpdate, saved.LastUpdate);
}

TEST_F(MySettingsTest, EmptyLastUpdateIsReadAndWrittenBackEmpty) {
    std::ofstream(iniFile) << "[GENERAL]\nLogin=ania\nLastUpdate=\n";
    MySettings settings = Fresh();
    ASSERT_TRUE(LoadSettings(settings, iniFile));
    EXPECT_EQ(settings.LastUpdate, "");
    ASSERT_TRUE(SaveSettings(settings, iniFile));
    // Keys already in the file keep their order, and the keys the file lacked are appended after
    // them.
    EXPECT_EQ(ReadFile(iniFile), "[GENERAL]\nLogin=ania\nLastUpdate=\nInitialPhotoDir=\nPassword=\n");
}

// A Linux folder name may hold a line break; stored raw it would cut the file's next key.
TEST_F(MySettingsTest, FolderWithLineBreakIsNotReopenedAndCorruptsNothing) {
    MySettings saved = Fresh();
    saved.InitialPhotoDir = "/tmp/a\nPassword=stolen/";
    saved.Password = "secret";
    ASSERT_TRUE(SaveSettings(saved, iniFile));
    MySettings loaded = Fresh();
    ASSERT_TRUE(LoadSettings(loaded, iniFile));
    EXPECT_EQ(loaded.InitialPhotoDir, "");
    EXPECT_EQ(loaded.Password, "secret");
}

TEST_F(MySettingsTest, UnwritableLocationGivesFalse) {
    // The missing parent folder is not created for the save, so SaveSettings reports false.
    EXPECT_FALSE(SaveSettings(Fresh(), dir.filePath("missing/zorv.ini").toStdString()));
}

}  // namespace
