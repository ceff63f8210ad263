// The information dialog's figures and the comment file, on real files.
#include "browser/InfoWindow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "MainWindowTestHost.h"
#include "support/FrameClose.h"
#include "support/ReadAll.h"
#include "support/TempPath.h"

namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string& name) {
    return std::string(ORVELLE_TEST_DATA_DIR) + "/browser/" + name;
}

}  // namespace

TEST(InfoWindow, TypeIsNamedFromTheContent) {
    const fs::path renamed = TempPath("png_named.jpg");
    fs::copy_file(Fixture("photo.png"), renamed, fs::copy_options::overwrite_existing);
    const std::pair<std::string, const char*> cases[] = {
        {Fixture("grid_rose.jpg"), "Obraz JPEG"}, {Fixture("photo.png"), "Obraz PNG"},
        {Fixture("palette.bmp"), "Obraz BMP"},    {Fixture("photo.tif"), "Obraz TIFF"},
        {renamed.string(), "Obraz PNG"},          {Fixture("not_image.jpg"), "???"},
        {Fixture("missing.jpg"), "???"},          {Fixture(""), "???"},  // a folder
    };
    for (const auto& [path, text] : cases) EXPECT_EQ(PhotoTypeText(path), text) << path;
    fs::remove(renamed);
}

TEST(InfoWindow, LastChangeIsTheFilesModificationTime) {
    const std::string path = TempPath("dated.jpg");
    std::ofstream(path) << "x";
    // 2021-03-04 05:06 local time.
    std::tm local{};
    local.tm_year = 121;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
    fs::last_write_time(path, std::chrono::file_clock::from_sys(when));
    EXPECT_EQ(LastChangeText(path), "04-03-2021, 05:06");
    EXPECT_EQ(LastChangeText(TempPath("missing.jpg")), "???");
    fs::remove(path);
}

TEST(InfoWindow, SizeInWholeKilobytes) {
    EXPECT_EQ(FileSizeKBText(1537), "1 KB");
    EXPECT_EQ(FileSizeKBText(1023), "0 KB");
    EXPECT_EQ(FileSizeKBText(int64_t(5) << 31), "10485760 KB");
}

TEST(InfoWindow, CommentFileHoldsExactlyTheComment) {
    const std::string photo = TempPath("photo.jpg");
    const std::string comment = "Zażółć gęślą jaźń\nwiersz 2";
    ASSERT_TRUE(WriteCommentFile(photo, comment));
    EXPECT_EQ(CommentFilePath(photo), photo + ".txt");
    EXPECT_EQ(ReadAll(photo + ".txt"), comment);  // UTF-8, nothing added
    ASSERT_TRUE(WriteCommentFile(photo, "krótszy"));
    EXPECT_EQ(ReadAll(photo + ".txt"), "krótszy");
    fs::remove(photo + ".txt");
}

// The comment file is replaced whole or not at all: when the new one cannot be written the old
// one stays, and no temporary file is left beside it.
TEST(InfoWindow, CommentFileIsReplacedAtomically) {
    const fs::path folder = TempPath("comment_folder");
    fs::create_directories(folder);
    const std::string photo = (folder / "a.jpg").string();
    ASSERT_TRUE(WriteCommentFile(photo, "stary"));
    // A folder where the comment file should be: the rename cannot replace it.
    const std::string blocked = (folder / "b.jpg").string();
    fs::create_directories(blocked + ".txt");
    EXPECT_FALSE(WriteCommentFile(blocked, "nowy"));
    EXPECT_TRUE(fs::is_directory(blocked + ".txt"));
    EXPECT_EQ(ReadAll(photo + ".txt"), "stary");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 2u);
    fs::remove_all(folder);
}

// A named pipe called like the photo or like its comment file is never opened: the type is unknown
// at once (reading it would wait for a writer) and the comment is not written through it.
TEST(InfoWindow, APipeIsNeitherReadAsAPhotoNorWrittenAsAComment) {
    const fs::path folder = TempPath("pipes");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string photo = (folder / "a.jpg").string();
    ASSERT_EQ(::mkfifo(photo.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((photo + ".txt").c_str(), 0600), 0);
    EXPECT_EQ(PhotoTypeText(photo), "???");
    EXPECT_FALSE(WriteCommentFile(photo, "nowy"));
    EXPECT_TRUE(fs::is_fifo(photo + ".txt"));
    fs::remove_all(folder);
}

class InfoWindowOfTheMainWindow : public mainwindowtest::MainWindowTest {};

// Closing the information window through its frame, a new comment typed, is Cancel: the photo keeps
// its comment and no comment file is written.
TEST_F(InfoWindowOfTheMainWindow, ClosingItThroughItsFrameKeepsTheComment) {
    mainwindowtest::WritePhoto(Folder / "a.jpg", 60, 40);
    OpenFolder();
    OpenPhoto("a.jpg");
    Thumb("a.jpg")->SetDescription("stary");
    mainwindowtest::WhenShown(InfoWnd, [] {
        EXPECT_EQ(InfoWnd->MComment->Text(), "stary");
        InfoWnd->MComment->SetText("nowy");
        testsupport::CloseThroughFrame(*InfoWnd);
    });
    Window->IPhotoInfoClick(nullptr);
    EXPECT_EQ(InfoWnd->ModalResult(), plat::mrCancel);
    EXPECT_FALSE(InfoWnd->Visible());
    EXPECT_EQ(Thumb("a.jpg")->Description, "stary");
    EXPECT_FALSE(fs::exists(Folder / "a.jpg.txt"));
    EXPECT_TRUE(InfoWnd->OnClose);  // FormClose is the window's close handler
}
