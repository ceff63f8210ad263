// The save window's file-name rules, and its closing.
#include "browser/SaveWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MainWindowTestHost.h"
#include "image/PxImage.h"
#include "support/FrameClose.h"
#include "support/ReadAll.h"
#include "support/TempPath.h"

TEST(SaveWindow, JpegDataGetsAJpegExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"photo.jpg", "photo.jpg"},       {"photo.JPG", "photo.JPG"}, {"photo.jpeg", "photo.jpeg"},
        {"photo.Jpe", "photo.Jpe"},       {"photo.png", "photo.jpg"}, {"photo.tif", "photo.jpg"},
        {"photo.BMP", "photo.jpg"},       {"photo", "photo.jpg"},     {"photo.", "photo.jpg"},
        {"my.photo.png", "my.photo.jpg"}, {".hidden", ".hidden.jpg"}, {"photo.jpg.png", "photo.jpg.jpg"},
    };
    for (auto [name, expected] : cases) EXPECT_EQ(JpegFileName(name), expected) << name;
}

TEST(SaveWindow, OnlyPlainFileNamesInTheOpenFolder) {
    for (const char* bad : {"", ".", "..", "../x.jpg", "sub/x.jpg", "/tmp/x.jpg", "a\\b.jpg", "x/"})
        EXPECT_FALSE(IsValidFileName(bad)) << bad;
    for (const char* good : {"x.jpg", "...jpg", "..x.jpg", "zdjęcie 1.jpg"})
        EXPECT_TRUE(IsValidFileName(good)) << good;
}

namespace {

}  // namespace

TEST(SaveWindow, SavesAtTheQualityAndReadsBack) {
    PxImage photo;
    ASSERT_TRUE(
        photo.Load(std::string(ORVELLE_TEST_DATA_DIR) + "/browser/grid_rose.jpg", PXIMAGE_FORMAT_JPG));
    const std::string low = TempPath("q10.jpg"), high = TempPath("q95.jpg");
    ASSERT_TRUE(SaveJpeg(photo, low, 10));
    ASSERT_TRUE(SaveJpeg(photo, high, 95));
    EXPECT_LT(std::filesystem::file_size(low), std::filesystem::file_size(high));
    PxImage back;
    ASSERT_TRUE(back.Load(high, PXIMAGE_FORMAT_JPG));
    EXPECT_EQ(back.GetWidth(), photo.GetWidth());
    EXPECT_EQ(back.GetHeight(), photo.GetHeight());
    std::filesystem::remove(low);
    std::filesystem::remove(high);
}

// A save that fails leaves the file it was to replace byte for byte as it was, and no stray
// temporary file beside it.
TEST(SaveWindow, FailedSaveLeavesTheOriginalUntouched) {
    const std::filesystem::path folder = TempPath("failed_save");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string original = (folder / "photo.jpg").string();
    std::filesystem::copy_file(std::string(ORVELLE_TEST_DATA_DIR) + "/browser/grid_rose.jpg", original);
    const std::string bytes = ReadAll(original);
    PxImage nothing;  // an image without pixels: the encoder refuses it
    EXPECT_FALSE(SaveJpeg(nothing, original, 80));
    EXPECT_EQ(ReadAll(original), bytes);
    // A folder where the file should go: the rename cannot replace it.
    PxImage photo;
    ASSERT_TRUE(photo.Load(original, PXIMAGE_FORMAT_JPG));
    std::filesystem::create_directories(folder / "taken.jpg");
    EXPECT_FALSE(SaveJpeg(photo, (folder / "taken.jpg").string(), 80));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 2u);
    std::filesystem::remove_all(folder);
}

class SaveWindowOfTheMainWindow : public mainwindowtest::MainWindowTest {};

// Closing the save window through its frame, a name typed, is Cancel: nothing is written and the
// photo stays edited.
TEST_F(SaveWindowOfTheMainWindow, ClosingItThroughItsFrameSavesNothing) {
    mainwindowtest::WritePhoto(Folder / "a.jpg", 60, 40);
    OpenFolder();
    OpenPhoto("a.jpg");
    const std::string original = ReadAll(Folder / "a.jpg");
    Window->IGrayClick(nullptr);
    mainwindowtest::WhenShown(SaveWnd, [] {
        SaveWnd->EFile->SetText("b.jpg");
        testsupport::CloseThroughFrame(*SaveWnd);
    });
    EXPECT_FALSE(Window->SavePhoto());
    EXPECT_EQ(SaveWnd->ModalResult(), plat::mrCancel);
    EXPECT_FALSE(SaveWnd->Visible());
    EXPECT_FALSE(std::filesystem::exists(Folder / "b.jpg"));
    EXPECT_EQ(ReadAll(Folder / "a.jpg"), original);
    EXPECT_TRUE(Window->Changed());
    EXPECT_TRUE(SaveWnd->OnClose);  // FormClose is the window's close handler
}
