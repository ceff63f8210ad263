#pragma once
// The main window shown with the windows it opens, on real photos in a temporary folder of the
// test, with helpers that drive it as a user does: opening the folder and a photo, answering the
// save window, the mouse over the edit field.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppCommons.h"
#include "app/MySettings.h"
#include "app/Strconv.h"
#include "app/TrackBarEx.h"
#include "browser/FormatsForm.h"
#include "browser/ImageView.h"
#include "browser/InfoWindow.h"
#include "browser/MainWindow.h"
#include "browser/SaveWindow.h"
#include "image/PxImage.h"
#include "platform/ControlWidget.h"
#include "platform/ProgramDir.h"
#include "shell/BrowseFoldersForm.h"
#include "support/TempPath.h"
#include "tests/support/EventWait.h"

namespace mainwindowtest {

namespace fs = std::filesystem;

inline std::string Fixture(const std::string& name) {
    return std::string(ORVELLE_TEST_DATA_DIR) + "/browser/" + name;
}

// A photo written by the program's own encoder: colour gradients of the given size.
inline void WritePhoto(const fs::path& path, int width, int height) {
    PxImage photo(uint32_t(width), uint32_t(height), 24, PXIMAGE_FORMAT_JPG);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = photo.GetRowPointer(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = uint8_t(x * 255 / width);
            row[3 * x + 1] = uint8_t(y * 255 / height);
            row[3 * x + 2] = uint8_t(220 - (x / 8 + y / 8) % 2 * 60);
        }
    }
    ASSERT_TRUE(SaveJpeg(photo, path.string(), 90));
}

using testsupport::WhenShown;

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitStrConv(plat::ProgramDirectory() + StrConvLibraryName);
        Folder =
            TempPath("mainwnd_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        TestFolder = Folder;
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        AppSettings = std::make_unique<MySettings>();
        Formats = std::make_unique<TFormatsWnd>(nullptr);
        Save = std::make_unique<TSaveWnd>(nullptr);
        Info = std::make_unique<TInfoWnd>(nullptr);
        Browse = std::make_unique<TBrowseFoldersWnd>(nullptr);
        FormatsWnd = Formats.get();
        SaveWnd = Save.get();
        InfoWnd = Info.get();
        BrowseFoldersWnd = Browse.get();
        Window = std::make_unique<TMainWnd>(nullptr);
        Window->Show();
    }
    void TearDown() override {
        Window.reset();
        FormatsWnd = nullptr;
        SaveWnd = nullptr;
        InfoWnd = nullptr;
        BrowseFoldersWnd = nullptr;
        AppSettings.reset();
        fs::remove_all(TestFolder);
        FreeStrConv();
    }

    TImageView& View() { return *Window->ImageView; }
    TThumb* Thumb(const std::string& name) { return View().FindByName(name); }
    // Opens the folder as the folder button does and the photo as a click on its thumb does.
    void OpenFolder() { Window->OpenFolder(Folder.string(), false); }
    void OpenPhoto(const std::string& name) {
        ASSERT_NE(Thumb(name), nullptr) << name;
        Thumb(name)->SetSelected(true);
        ASSERT_NE(Window->Photo(), nullptr);
    }
    // The save window answered: the name typed, the quality set, OK pressed.
    void AnswerSave(const std::string& name, int quality) {
        WhenShown(SaveWnd, [=] {
            EXPECT_EQ(SaveWnd->LQuality->Caption(), "80");  // 80 at every opening
            SaveWnd->EFile->SetText(name);
            SaveWnd->QualityBar->SetPosition(quality);
            SaveWnd->IOKClick(SaveWnd->IOK);
        });
    }
    // The mouse over the edit field at a point of the field, as the user moves it: a move with or
    // without the left button held, a press or a release of that button.
    void FieldMouse(QEvent::Type type, int x, int y, bool held = true) {
        QWidget* field = plat::WidgetOf(Window->EditField);
        const QPointF at(x, y);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons =
            held && type != QEvent::MouseButtonRelease ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, at, field->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &event);
    }
    // The photo's pixels now, as a copy.
    std::unique_ptr<PxImage> PhotoCopy() { return std::make_unique<PxImage>(*Window->Photo()); }

    fs::path Folder;      // the folder the test opens, which a test may move into a subfolder
    fs::path TestFolder;  // the test's own folder, removed at its end
    std::unique_ptr<TFormatsWnd> Formats;
    std::unique_ptr<TSaveWnd> Save;
    std::unique_ptr<TInfoWnd> Info;
    std::unique_ptr<TBrowseFoldersWnd> Browse;
    std::unique_ptr<TMainWnd> Window;
};

}  // namespace mainwindowtest
