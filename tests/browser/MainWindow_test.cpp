// The main window driven as a user drives it, on real photos in a temporary folder: opening the
// folder, the labels, the progress window, the unsaved-changes guard, zoom, the crop tool with its
// chooser, the edits with undo, saving, the photo information and its comment file.
#include "browser/MainWindow.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QLocale>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/AppCommons.h"
#include "app/LoadingWindow.h"
#include "app/MySettings.h"
#include "app/PhotoInfo.h"
#include "app/Strconv.h"
#include "app/TrackBarEx.h"
#include "browser/FormatsForm.h"
#include "browser/ImageView.h"
#include "browser/InfoWindow.h"
#include "browser/MainWindowTestHost.h"
#include "browser/SaveWindow.h"
#include "image/PxImage.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/ControlWidget.h"
#include "platform/DeviceContext.h"
#include "platform/MessageBox.h"
#include "platform/ProgramDir.h"
#include "platform/net/Curl.h"
#include "shell/BrowseFoldersForm.h"
#include "support/ReadAll.h"
#include "support/Render.h"
#include "support/TempPath.h"
#include "tests/support/EventWait.h"
#include "tests/support/SameImage.h"

namespace fs = std::filesystem;
using namespace mainwindowtest;

namespace {

struct PolishLocale {
    PolishLocale() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }
    ~PolishLocale() { QLocale::setDefault(QLocale::c()); }
};

}  // namespace

TEST(MainWindow, FrameSizeTitleAndFont) {
    TMainWnd window(nullptr);
    EXPECT_EQ(window.ClientWidth(), 1002);
    EXPECT_EQ(window.ClientHeight(), 660);
    EXPECT_EQ(plat::WidgetOf(&window)->windowTitle(), "Orvelle 1.1");
    EXPECT_EQ(plat::WidgetOf(&window)->font().pixelSize(), 13);
}

TEST(MainWindow, ClosingTheMainFormEndsTheMessageLoop) {
    TMainWnd* window = nullptr;
    plat::Application()->CreateForm<TMainWnd>(window);
    ASSERT_EQ(plat::Application()->MainForm(), window);
    QMetaObject::invokeMethod(
        window, [window] { window->Close(); }, Qt::QueuedConnection);
    EXPECT_EQ(plat::Application()->Run(), 0);  // returns, and frees the windows
    EXPECT_EQ(plat::Application()->MainForm(), nullptr);
}

TEST(MainWindow, ClosingWritesTheSettingsFile) {
    const std::string iniFile = TempPath("zorv.ini");
    const std::string programIni = MyApp()->FIniFile;
    MyApp()->FIniFile = iniFile;
    AppSettings = std::make_unique<MySettings>();
    AppSettings->InitialPhotoDir = "/home/ola/Zdjęcia/";
    AppSettings->Login = "ola";
    AppSettings->Password = "zażółć";
    AppSettings->LastUpdate = MyApp()->FVersionSign;
    {
        TMainWnd window(nullptr);
        window.Show();  // the folder is not there: nothing is opened, and the setting is kept
        window.Close();
    }
    AppSettings.reset();
    MyApp()->FIniFile = programIni;
    EXPECT_EQ(ReadAll(iniFile),
              "[GENERAL]\nInitialPhotoDir=/home/ola/Zdjęcia/"
              "\nLogin=ola\nPassword=zażółć\nLastUpdate=KTW204ZEN77\n");
    std::remove(iniFile.c_str());
}

// The network library is loaded on its own thread once the window shows, before any order needs it.
TEST(MainWindow, ShowingItLoadsTheNetworkLibrary) {
    ASSERT_FALSE(plat::CurlLoaded());  // a process of its own, where no transfer has run
    TMainWnd window(nullptr);
    window.Show();
    EXPECT_TRUE(testsupport::WaitFor(plat::CurlLoaded));
    window.Close();
}

TEST_F(MainWindowTest, CountAndPhotoLabelsInThePolishLocale) {
    PolishLocale polish;
    // Three photos of 524,288 bytes each (JPEG data, then bytes past its end that decoders ignore).
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        WritePhoto(Folder / name, 64, 48);
        fs::resize_file(Folder / name, 524288);
    }
    OpenFolder();
    EXPECT_EQ(Window->LCount->Caption(), "3 / 1,50 MB");
    EXPECT_EQ(Window->LDirectory->Caption(), GetFolderTail(View().Folder));
    OpenPhoto("b.jpg");
    EXPECT_EQ(Window->LName->Caption(), "b.jpg");
    EXPECT_EQ(Window->LFileSize->Caption(), "512KB");
    EXPECT_EQ(Window->LDimensions->Caption(), "64x48");
    EXPECT_EQ(Window->DirList->Count(), 3);
    EXPECT_EQ(View().Width(), Window->DirPanel->Width());
    EXPECT_EQ(View().Height(), Window->DirPanel->Height());
    // The grid is on the screen after loading, with the thumb in it.
    EXPECT_TRUE(View().GridControl()->Showing());
    EXPECT_TRUE(Thumb("c.jpg")->IsVisible());
}

TEST_F(MainWindowTest, ProgressWindowFromFivePhotosUp) {
    for (int photos : {4, 5}) {
        SCOPED_TRACE(photos);
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        for (int i = 0; i < photos; ++i) WritePhoto(Folder / ("p" + std::to_string(i) + ".jpg"), 40, 30);
        struct Seen {
            unsigned index;
            bool shown, enabled;
            int position;
        };
        std::vector<Seen> seen;
        const TLoadProgressEvent bound = View().OnLoadProgress;
        View().OnLoadProgress = [&](TImageView* view, unsigned total, unsigned index) {
            bound(view, total, index);
            seen.push_back({index, LoadingWnd && LoadingWnd->Showing(), Window->Enabled(),
                            LoadingWnd ? LoadingWnd->ProgressBar->Position() : -1});
        };
        OpenFolder();
        View().OnLoadProgress = bound;
        ASSERT_EQ(seen.size(), size_t(photos));
        for (const Seen& s : seen) {
            const bool shows = photos >= 5 && s.index >= 1;
            EXPECT_EQ(s.shown, shows) << s.index;
            EXPECT_EQ(s.enabled, !shows) << s.index;
            if (photos >= 5) {
                EXPECT_EQ(s.position, int(double(s.index) / photos * 100));
            }
        }
        EXPECT_FALSE(LoadingWnd);  // freed at the end
        EXPECT_TRUE(Window->Enabled());
        EXPECT_EQ(plat::ScreenCursor(), plat::crDefault);
    }
}

// The progress window of a folder picked with the folder button is drawn as it appears (second
// photo) and with the last photo's position; in between only at the window's pace, which a stopped
// clock never reaches. What is drawn is read from the progress bar's own paint events.
TEST_F(MainWindowTest, ProgressWindowIsDrawnAsItAppearsAndAtTheLastPhoto) {
    constexpr int kPhotos = 7;
    for (int i = 0; i < kPhotos; ++i) WritePhoto(Folder / ("p" + std::to_string(i) + ".jpg"), 40, 30);
    const plat::TSteadyTime stopped = plat::SteadyNow();
    const plat::ScopedClockForTest clock(nullptr, [stopped] { return stopped; });
    struct PaintWatch : QObject {
        plat::TProgressBar* bar = nullptr;
        std::vector<int> drawn;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) drawn.push_back(bar->Position());
            return false;
        }
    } watch;
    const TLoadProgressEvent bound = View().OnLoadProgress;
    View().OnLoadProgress = [&](TImageView* view, unsigned total, unsigned index) {
        bound(view, total, index);
        if (index != 0) return;
        watch.bar = LoadingWnd->ProgressBar;
        plat::WidgetOf(watch.bar)->installEventFilter(&watch);
    };
    WhenShown(BrowseFoldersWnd, [this] {
        BrowseFoldersWnd->KitShellFolder->ChDir(Folder.string());
        BrowseFoldersWnd->BOKClick(BrowseFoldersWnd->BOK);
    });
    Window->ISelectFolderClick(nullptr);
    View().OnLoadProgress = bound;
    ASSERT_EQ(View().GetCount(), unsigned(kPhotos));
    const int appears = 1 * 100 / kPhotos, last = (kPhotos - 1) * 100 / kPhotos;
    watch.drawn.erase(std::unique(watch.drawn.begin(), watch.drawn.end()), watch.drawn.end());
    EXPECT_EQ(watch.drawn, (std::vector<int>{appears, last}));
    EXPECT_FALSE(LoadingWnd);
}

// When loading a folder fails half-way, the window is usable again all the same.
TEST_F(MainWindowTest, FailedFolderLoadLeavesTheWindowUsable) {
    for (int i = 0; i < 6; ++i) WritePhoto(Folder / ("p" + std::to_string(i) + ".jpg"), 40, 30);
    const TLoadProgressEvent bound = View().OnLoadProgress;
    View().OnLoadProgress = [&](TImageView* view, unsigned total, unsigned index) {
        bound(view, total, index);
        if (index == 3) throw std::runtime_error("the disk went away");
    };
    EXPECT_THROW(OpenFolder(), std::runtime_error);
    EXPECT_TRUE(Window->Enabled());
    EXPECT_FALSE(LoadingWnd);
    EXPECT_EQ(plat::ScreenCursor(), plat::crDefault);
}

// The guard before leaving an edited photo: one question, and its three answers.
TEST_F(MainWindowTest, LeavingAnEditedPhotoAsksOnce) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) WritePhoto(Folder / name, 60, 40);
    OpenFolder();
    OpenPhoto("a.jpg");
    const std::string question = "Zdjęcie zostało zmienione, czy chcesz je zapisać na dysku?";
    {
        plat::MessageBoxScript script({plat::IDCANCEL});
        Window->IRightClick(nullptr);
        Window->INextClick(nullptr);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].Text, question);
        EXPECT_EQ(script.Boxes()[0].Flags, 35u);
        EXPECT_EQ(Window->LName->Caption(), "a.jpg");  // Cancel stays
        EXPECT_TRUE(Window->Changed());
    }
    {
        plat::MessageBoxScript script({plat::IDNO});
        Window->INextClick(nullptr);
        EXPECT_EQ(script.Boxes().size(), 1u);  // the selection does not ask a second time
        EXPECT_EQ(Window->LName->Caption(), "b.jpg");
        EXPECT_FALSE(Window->Changed());
        EXPECT_EQ(Window->Photo()->GetWidth(), 60);
    }
    {
        plat::MessageBoxScript script({plat::IDYES});
        Window->ILeftClick(nullptr);
        AnswerSave("b.jpg", 80);  // its own name: saved without another question
        Window->IPreviousClick(nullptr);
        EXPECT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(Window->LName->Caption(), "a.jpg");
        PxImage saved;
        ASSERT_TRUE(saved.Load((Folder / "b.jpg").string(), PXIMAGE_FORMAT_JPG));
        EXPECT_EQ(saved.GetWidth(), 40);  // the turned photo went to disk first
    }
    {
        // Yes, then Cancel in the save window: the move does not happen.
        plat::MessageBoxScript script({plat::IDYES});
        Window->IRightClick(nullptr);
        WhenShown(SaveWnd, [] { SaveWnd->ICancelClick(SaveWnd->ICancel); });
        Window->INextClick(nullptr);
        EXPECT_EQ(Window->LName->Caption(), "a.jpg");
        EXPECT_TRUE(Window->Changed());
    }
}

TEST_F(MainWindowTest, OpeningAnotherFolderAsksAboutUnsavedEdits) {
    WritePhoto(Folder / "a.jpg", 60, 40);
    const fs::path other = Folder / "inne";
    fs::create_directories(other);
    WritePhoto(other / "x.jpg", 30, 20);
    OpenFolder();
    OpenPhoto("a.jpg");
    Window->IGrayClick(nullptr);
    // The user picks the other folder in the tree and presses OK.
    const auto chooseOther = [other] {
        BrowseFoldersWnd->KitShellFolder->ChDir(other.string());
        BrowseFoldersWnd->BOKClick(BrowseFoldersWnd->BOK);
    };
    {
        plat::MessageBoxScript script({plat::IDCANCEL});
        WhenShown(BrowseFoldersWnd, chooseOther);
        Window->ISelectFolderClick(nullptr);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].Flags, 35u);
        EXPECT_NE(Window->Photo(), nullptr);  // Cancel keeps everything
        EXPECT_TRUE(Window->Changed());
        EXPECT_EQ(View().Folder, Folder.string() + "/");
    }
    {
        plat::MessageBoxScript script({plat::IDNO});
        WhenShown(BrowseFoldersWnd, chooseOther);
        Window->ISelectFolderClick(nullptr);
        EXPECT_EQ(View().Folder, other.string() + "/");
        EXPECT_EQ(Window->Photo(), nullptr);
        EXPECT_EQ(View().GetCount(), 1u);
    }
}

TEST_F(MainWindowTest, ClosingAsksOnlyAboutUnsavedEdits) {
    WritePhoto(Folder / "a.jpg", 60, 40);
    OpenFolder();
    OpenPhoto("a.jpg");
    bool canClose = false;
    {
        plat::MessageBoxScript script;
        Window->FormCloseQuery(nullptr, canClose);
        EXPECT_TRUE(canClose);
        EXPECT_TRUE(script.Boxes().empty());
    }
    Window->IBlurClick(nullptr);
    plat::MessageBoxScript script({plat::IDCANCEL, plat::IDNO});
    Window->FormCloseQuery(nullptr, canClose);
    EXPECT_FALSE(canClose);
    Window->FormCloseQuery(nullptr, canClose);
    EXPECT_TRUE(canClose);
    EXPECT_EQ(script.Boxes().size(), 2u);
}

TEST_F(MainWindowTest, SendChecksBeforeItGoesOn) {
    WritePhoto(Folder / "a.jpg", 60, 40);
    OpenFolder();
    OpenPhoto("a.jpg");
    const auto loaded = PhotoCopy();
    int sent = 0;
    Window->OnSendChecked = [&](TImageView*) { ++sent; };
    {
        plat::MessageBoxScript script;
        Window->ISendClick(nullptr);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].Text, "Nie zaznaczyłeś żadnego zdjęcia do wstawienia do albumu.");
        EXPECT_EQ(sent, 0);
    }
    Window->ICheckAllClick(nullptr);
    EXPECT_TRUE(Thumb("a.jpg")->IsChecked());
    EXPECT_TRUE(Window->DirList->Item(0)->Checked());
    Window->ISharpenClick(nullptr);
    {
        plat::MessageBoxScript script({plat::IDNO});
        Window->ISendClick(nullptr);
        EXPECT_EQ(sent, 1);
        EXPECT_FALSE(Window->Changed());
        EXPECT_TRUE(imagetest::SameImage(*Window->Photo(), *loaded));  // the photo as stored goes to the lab
    }
}

TEST_F(MainWindowTest, ZoomFiguresAndSteps) {
    WritePhoto(Folder / "big.jpg", 3000, 2000);
    WritePhoto(Folder / "mid.jpg", 1303, 800);
    // A view of 700 x 500: the window grows by the difference to the scroll box its form gives.
    Window->SetClientSize(1002 + (700 - Window->EditScrollBox->ClientWidth()),
                          660 + (500 - Window->EditScrollBox->ClientHeight()));
    ASSERT_EQ(Window->EditScrollBox->ClientWidth(), 700);
    ASSERT_EQ(Window->EditScrollBox->ClientHeight(), 500);
    OpenFolder();
    OpenPhoto("big.jpg");
    EXPECT_EQ(Window->LScale->Caption(), "23%");
    EXPECT_EQ(Window->EditField->Width(), 699);
    EXPECT_EQ(Window->EditField->Height(), 466);
    EXPECT_EQ(Window->EditField->Top(), 17);
    Window->IOriginalSizeClick(nullptr);
    EXPECT_EQ(Window->LScale->Caption(), "100%");
    EXPECT_EQ(Window->EditField->Width(), 3001);
    EXPECT_LT(Window->EditScrollBox->ClientWidth(), 700);  // the scroll bars are shown at once
    // Fitting again gives the whole view back: the photo is not fitted between the bars of 100 %.
    Window->IFitToDesktopClick(nullptr);
    EXPECT_EQ(Window->EditScrollBox->ClientWidth(), 700);
    EXPECT_EQ(Window->EditField->Width(), 699);
    EXPECT_EQ(Window->EditField->Top(), 17);
    OpenPhoto("mid.jpg");  // fitted at 699 / 1303 = 0.536
    Window->IZoomInClick(nullptr);
    EXPECT_EQ(Window->ZoomPercent, 60);
    EXPECT_EQ(Window->LScale->Caption(), "60%");
    Window->IFitToDesktopClick(nullptr);
    Window->IZoomOutClick(nullptr);
    EXPECT_EQ(Window->ZoomPercent, 40);
    Window->ZoomPercent = 500;
    Window->IZoomInClick(nullptr);
    EXPECT_EQ(Window->ZoomPercent, 500);
    // The keys: numeric-pad + zooms, F fits, Shift+F does nothing.
    Window->IFitToDesktopClick(nullptr);
    plat::WORD key = plat::VK_ADD;
    Window->FormKeyDown(nullptr, key, plat::TShiftState{});
    EXPECT_EQ(Window->ZoomPercent, 60);
    key = 'F';
    Window->FormKeyDown(nullptr, key, plat::TShiftState{plat::ssShift});
    EXPECT_EQ(Window->ZoomPercent, 60);
    key = 'F';
    Window->FormKeyDown(nullptr, key, plat::TShiftState{});
    EXPECT_EQ(Window->ZoomPercent, 0);
}

// The crop frame for every print format and gift has the product's proportions and is the
// largest that fits the photo.
TEST_F(MainWindowTest, CropFrameForEveryFormatAndGift) {
    WritePhoto(Folder / "tall.jpg", 400, 600);
    OpenFolder();
    OpenPhoto("tall.jpg");
    Window->ICadreClick(nullptr);
    EXPECT_TRUE(FormatsWnd->Showing());
    EXPECT_EQ(FormatsWnd->ClientHeight(), 182);
    const plat::TRadioButton* radios[] = {FormatsWnd->RB1015, FormatsWnd->RB1318, FormatsWnd->RB1521,
                                          FormatsWnd->RB2030, FormatsWnd->RB3040, FormatsWnd->RB3045};
    for (size_t i = 0; i < 6; ++i) {
        const_cast<plat::TRadioButton*>(radios[i])->SetChecked(true);
        const ProductCode code = kPrintCodes[i];
        SCOPED_TRACE(int(code));
        ASSERT_EQ(Window->EditMode, TEditMode::CropShown);
        const TRect f = Window->CropFrame();
        auto [a, b] = GetProductSizeMM(code);
        const int w = f.Right - f.Left + 1, h = f.Bottom - f.Top + 1;
        EXPECT_LT(w, h);  // turned to the portrait photo
        EXPECT_NEAR(double(w) / h, double(b) / a, 0.005);
        EXPECT_TRUE(w == 400 || h == 600);
    }
    FormatsWnd->BCancelClick(nullptr);
    EXPECT_EQ(Window->EditMode, TEditMode::Hand);
    EXPECT_FALSE(HasFrame(Window->CropFrame()));
    Window->IGiftsClick(nullptr);
    EXPECT_EQ(FormatsWnd->ClientHeight(), 152);
    for (int i = 0; i < int(kGiftCodes.size()); ++i) {
        FormatsWnd->CBGiftTypes->SetItemIndex(i);
        FormatsWnd->CBGiftTypesSelect(FormatsWnd->CBGiftTypes);
        const ProductCode code = kGiftCodes[size_t(i)];
        SCOPED_TRACE(int(code));
        const TRect f = Window->CropFrame();
        auto [a, b] = GetProductSizeMM(code);
        const int w = f.Right - f.Left + 1, h = f.Bottom - f.Top + 1;
        EXPECT_NEAR(double(w) / h, double(a) / b, 0.01);  // as stored, whatever the photo
        EXPECT_TRUE(w == 400 || h == 600);
        EXPECT_EQ(FormatsWnd->BExample->Enabled(), HasExampleCode(code));  // gifts with a mock-up
    }
    FormatsWnd->Close();  // the window's close button counts as cancel
    EXPECT_EQ(Window->EditMode, TEditMode::Hand);
}

// OK in the chooser writes the product into the photo's record, and cuts the photo only when
// "Przytnij zdjęcie" is ticked; "no choice" changes nothing.
TEST_F(MainWindowTest, AcceptingTheChooserWritesTheProductAndCropsWhenAsked) {
    WritePhoto(Folder / "a.jpg", 600, 400);
    OpenFolder();
    OpenPhoto("a.jpg");
    Window->ICadreClick(nullptr);
    FormatsWnd->RB1318->SetChecked(true);
    FormatsWnd->CBCrop->SetChecked(false);
    FormatsWnd->BOKClick(nullptr);
    EXPECT_EQ(Thumb("a.jpg")->UserData->ProductCode, 2);
    EXPECT_EQ(Window->Photo()->GetWidth(), 600);
    EXPECT_FALSE(Window->Changed());
    Window->IGiftsClick(nullptr);
    FormatsWnd->CBGiftTypes->SetItemIndex(*GiftIndexOf(23));  // the tie: square
    FormatsWnd->CBGiftTypesSelect(nullptr);
    FormatsWnd->CBCrop->SetChecked(true);
    const TRect frame = Window->CropFrame();
    FormatsWnd->BOKClick(nullptr);
    EXPECT_EQ(Thumb("a.jpg")->UserData->ProductCode, 23);
    EXPECT_EQ(Window->Photo()->GetWidth(), frame.Right - frame.Left + 1);
    EXPECT_EQ(Window->Photo()->GetHeight(), 400);
    EXPECT_EQ(Window->Photo()->GetWidth(), 400);
    EXPECT_TRUE(Window->Changed());
    // Nothing chosen in the gift list: the frame stays, and OK writes no product.
    Window->IGiftsClick(nullptr);
    FormatsWnd->CBGiftTypes->SetItemIndex(-1);
    FormatsWnd->CBGiftTypesSelect(nullptr);
    FormatsWnd->BOKClick(nullptr);
    EXPECT_EQ(Thumb("a.jpg")->UserData->ProductCode, 23);
}

// The chooser works on the photo that is open now, whatever happened since it was opened.
TEST_F(MainWindowTest, ChooserFollowsTheOpenPhoto) {
    WritePhoto(Folder / "a.jpg", 60, 40);
    WritePhoto(Folder / "b.jpg", 50, 70);
    fs::copy_file(Fixture("not_image.jpg"), Folder / "c.jpg");
    OpenFolder();
    OpenPhoto("a.jpg");
    Window->ICadreClick(nullptr);
    EXPECT_EQ(FormatsWnd->Photo, Window->Photo());
    Window->IRightClick(nullptr);
    EXPECT_EQ(FormatsWnd->Photo, Window->Photo());
    Window->IUndoClick(nullptr);
    EXPECT_EQ(FormatsWnd->Photo, Window->Photo());
    OpenPhoto("b.jpg");
    EXPECT_EQ(FormatsWnd->Photo, Window->Photo());
    plat::MessageBoxScript script;
    Thumb("c.jpg")->SetSelected(true);  // a file that does not load
    EXPECT_EQ(Window->Photo(), nullptr);
    EXPECT_EQ(FormatsWnd->Photo, nullptr);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].Text, "Nie można było załadować obrazu; być może plik jest niedostępny?");
    FormatsWnd->BOKClick(nullptr);  // nothing open: nothing written
}

TEST_F(MainWindowTest, RotateUndoAndUndoAllRestorePixels) {
    WritePhoto(Folder / "a.jpg", 90, 60);
    OpenFolder();
    OpenPhoto("a.jpg");
    const auto loaded = PhotoCopy();
    const int fittedWidth = Window->EditField->Width();
    Window->IRightClick(nullptr);
    EXPECT_EQ(Window->Photo()->GetWidth(), 60);
    plat::WORD key = 'Z';
    Window->FormKeyDown(nullptr, key, plat::TShiftState{plat::ssCtrl});
    EXPECT_TRUE(imagetest::SameImage(*Window->Photo(), *loaded));
    EXPECT_EQ(Window->EditField->Width(), fittedWidth);
    EXPECT_FALSE(Window->Changed());
    Window->IGrayClick(nullptr);
    Window->IDuotoneClick(nullptr);
    Window->IMirrorVerticalClick(nullptr);
    Window->IMirrorHorizontalClick(nullptr);
    Window->IBlurClick(nullptr);
    EXPECT_TRUE(Window->Changed());
    Window->IUndoTotalClick(nullptr);
    EXPECT_TRUE(imagetest::SameImage(*Window->Photo(), *loaded));
    EXPECT_FALSE(Window->Changed());
}

TEST_F(MainWindowTest, AnEditRemovesTheCropFrame) {
    WritePhoto(Folder / "a.jpg", 90, 60);
    OpenFolder();
    OpenPhoto("a.jpg");
    Window->ICadreClick(nullptr);
    ASSERT_TRUE(HasFrame(Window->CropFrame()));
    Window->ISharpenClick(nullptr);
    EXPECT_FALSE(HasFrame(Window->CropFrame()));
    EXPECT_EQ(Window->EditMode, TEditMode::Hand);
}

TEST_F(MainWindowTest, SaveUnderANewNameWithTheQuality) {
    WritePhoto(Folder / "a.jpg", 300, 200);
    OpenFolder();
    OpenPhoto("a.jpg");
    Thumb("a.jpg")->UserData->ProductCode = 4;
    Thumb("a.jpg")->UserData->Copies = 3;
    Window->ILeftClick(nullptr);
    AnswerSave("nowe.png", 35);  // JPEG data never goes out under another extension
    Window->ISaveClick(nullptr);
    ASSERT_TRUE(fs::exists(Folder / "nowe.jpg"));
    EXPECT_FALSE(fs::exists(Folder / "nowe.png"));
    EXPECT_FALSE(Window->Changed());
    TThumb* added = Thumb("nowe.jpg");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->UserData->ProductCode, 4);
    EXPECT_EQ(added->UserData->Copies, 3);
    EXPECT_TRUE(added->Selected);  // the view moved to it
    EXPECT_EQ(Window->LName->Caption(), "nowe.jpg");
    EXPECT_EQ(Window->Photo()->GetWidth(), 200);
    // The quality reached the file: the same photo at 95 is larger.
    AnswerSave("wysoka.jpg", 95);
    Window->ISaveClick(nullptr);
    EXPECT_LT(fs::file_size(Folder / "nowe.jpg"), fs::file_size(Folder / "wysoka.jpg"));
    EXPECT_EQ(Window->LCount->Caption().substr(0, 1), "3");
}

TEST_F(MainWindowTest, OverwriteQuestionForAnotherExistingFile) {
    WritePhoto(Folder / "a.jpg", 60, 40);
    WritePhoto(Folder / "b.jpg", 30, 20);
    const std::string before = ReadAll(Folder / "b.jpg");
    OpenFolder();
    OpenPhoto("a.jpg");
    Window->IGrayClick(nullptr);
    {
        plat::MessageBoxScript script({plat::IDNO});
        AnswerSave("b.jpg", 80);
        EXPECT_FALSE(Window->SavePhoto());
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].Text, "Plik o wybranej nazwie już istnieje - zastąpić go?");
        EXPECT_EQ(script.Boxes()[0].Flags, 36u);
        EXPECT_EQ(ReadAll(Folder / "b.jpg"), before);
        EXPECT_TRUE(Window->Changed());
    }
    {
        plat::MessageBoxScript script({plat::IDYES});
        AnswerSave("b.jpg", 80);
        EXPECT_TRUE(Window->SavePhoto());
        EXPECT_NE(ReadAll(Folder / "b.jpg"), before);
        EXPECT_EQ(Thumb("b.jpg")->DimensionText, "60x40");  // its thumb reloaded
    }
}

TEST_F(MainWindowTest, InvalidNamesAreRefusedAndTheWindowStaysOpen) {
    WritePhoto(Folder / "a.jpg", 60, 40);
    OpenFolder();
    OpenPhoto("a.jpg");
    plat::MessageBoxScript script;
    std::vector<bool> stillOpen;
    WhenShown(SaveWnd, [&] {
        for (const char* bad : {"../x.jpg", "sub/x.jpg", "a\\b.jpg", "..", "."}) {
            SaveWnd->EFile->SetText(bad);
            SaveWnd->IOKClick(nullptr);
            stillOpen.push_back(SaveWnd->ModalResult() == plat::mrNone);
        }
        SaveWnd->ICancelClick(nullptr);
    });
    EXPECT_FALSE(Window->SavePhoto());
    EXPECT_EQ(stillOpen, std::vector<bool>(5, true));
    ASSERT_EQ(script.Boxes().size(), 5u);
    EXPECT_EQ(script.Boxes()[0].Text, "Nieprawidłowa nazwa pliku.");
    EXPECT_FALSE(fs::exists(Folder.parent_path() / "x.jpg"));
}

// A save that fails shows its error, keeps the photo marked as changed and leaves the file on disk
// as it was.
TEST_F(MainWindowTest, FailedSaveKeepsTheEditsAndTheOriginal) {
    WritePhoto(Folder / "a.jpg", 60, 40);
    fs::create_directories(Folder / "zajete.jpg");  // a folder where the file should go
    OpenFolder();
    OpenPhoto("a.jpg");
    const std::string original = ReadAll(Folder / "a.jpg");
    Window->IRightClick(nullptr);
    plat::MessageBoxScript script({plat::IDYES});
    AnswerSave("zajete.jpg", 80);
    EXPECT_FALSE(Window->SavePhoto());
    ASSERT_EQ(script.Boxes().size(), 2u);  // the overwrite question, then the error
    EXPECT_EQ(script.Boxes()[1].Text, "Zapis do pliku nie powiódł się.");
    EXPECT_TRUE(Window->Changed());
    EXPECT_EQ(ReadAll(Folder / "a.jpg"), original);
    EXPECT_TRUE(fs::is_directory(Folder / "zajete.jpg"));
}

TEST_F(MainWindowTest, PhotoInformationAndTheCommentFile) {
    fs::copy_file(Fixture("photo.png"), Folder / "zdjecie.png");
    OpenFolder();
    OpenPhoto("zdjecie.png");
    WhenShown(InfoWnd, [] {
        EXPECT_EQ(InfoWnd->LType->Caption(), "Obraz PNG");
        EXPECT_EQ(InfoWnd->LName->Caption(), "zdjecie.png");
        EXPECT_EQ(InfoWnd->LLastChange->Caption().size(), 17u);  // dd-mm-yyyy, hh:mm
        InfoWnd->MComment->SetText("Zażółć gęślą jaźń");
        InfoWnd->IOKClick(nullptr);
    });
    Window->IPhotoInfoClick(nullptr);
    EXPECT_EQ(ReadAll(Folder / "zdjecie.png.txt"), "Zażółć gęślą jaźń");
    EXPECT_EQ(Thumb("zdjecie.png")->Description, "Zażółć gęślą jaźń");
    WhenShown(InfoWnd, [] {
        EXPECT_EQ(InfoWnd->MComment->Text(), "Zażółć gęślą jaźń");  // shown again
        InfoWnd->ICancelClick(nullptr);
    });
    Window->IPhotoInfoClick(nullptr);
}

// With no current thumb in the view (a click between thumbs deselects all), saving, the photo
// information and the crop tool still work on the open photo's own thumb.
TEST_F(MainWindowTest, TheOpenPhotosThumbServesWhenTheViewHasNoCurrentThumb) {
    WritePhoto(Folder / "a.jpg", 90, 60);
    OpenFolder();
    OpenPhoto("a.jpg");
    View().DeselectAll();
    ASSERT_EQ(View().CurrentThumb, nullptr);
    Window->ICadreClick(nullptr);
    FormatsWnd->RB1521->SetChecked(true);
    FormatsWnd->CBCrop->SetChecked(false);
    FormatsWnd->BOKClick(nullptr);
    EXPECT_EQ(Thumb("a.jpg")->UserData->ProductCode, 3);
    WhenShown(InfoWnd, [] {
        EXPECT_EQ(InfoWnd->LName->Caption(), "a.jpg");
        InfoWnd->ICancelClick(nullptr);
    });
    Window->IPhotoInfoClick(nullptr);
    Window->IRightClick(nullptr);
    AnswerSave("a.jpg", 80);
    EXPECT_TRUE(Window->SavePhoto());
    EXPECT_FALSE(Window->Changed());
}

// The overwrite question is asked for the name the file really gets.
TEST_F(MainWindowTest, OverwriteQuestionForTheJpegName) {
    WritePhoto(Folder / "a.jpg", 60, 40);
    WritePhoto(Folder / "b.jpg", 30, 20);
    OpenFolder();
    OpenPhoto("a.jpg");
    plat::MessageBoxScript script({plat::IDNO});
    AnswerSave("b.png", 80);
    EXPECT_FALSE(Window->SavePhoto());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].Flags, 36u);
    EXPECT_FALSE(fs::exists(Folder / "b.png"));
}

// A red-eye band drawn on a zoomed and scrolled photo lands under the pointer: the pixels at its
// centre lose their red, those outside keep it.
TEST_F(MainWindowTest, RedEyeBandOnAZoomedScrolledPhoto) {
    {
        PxImage red(400, 300, 24, PXIMAGE_FORMAT_JPG);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) red.SetPixelColor(x, y, RGBQUAD{40, 40, 220, 0});
        ASSERT_TRUE(SaveJpeg(red, (Folder / "red.jpg").string(), 95));
    }
    OpenFolder();
    OpenPhoto("red.jpg");
    Window->ZoomPercent = 200;
    Window->FitMode = false;
    Window->LayoutPhoto(false);
    Window->EditScrollBox->HorzScrollBar.SetPosition(100);
    Window->EditScrollBox->VertScrollBar.SetPosition(50);
    Window->IRedEyeClick(nullptr);
    const plat::TShiftState none{};
    Window->EditFieldMouseDown(nullptr, plat::mbLeft, none, 300, 200);
    Window->EditFieldMouseMove(nullptr, none, 320, 220);
    Window->EditFieldMouseMove(nullptr, none, 340, 240);
    Window->EditFieldMouseUp(nullptr, plat::mbLeft, none, 340, 240);
    EXPECT_EQ(Window->EditMode, TEditMode::RedEye);
    EXPECT_TRUE(Window->Changed());
    // Field (300..340, 200..240) at 200 % is photo (150..170, 100..120), rows counted from the top.
    auto redAt = [&](int x, int yFromTop) {
        return Window->Photo()->GetPixelColor(x, 299 - yFromTop, false).rgbRed;
    };
    EXPECT_LT(redAt(160, 110), 120);
    EXPECT_GT(redAt(100, 110), 200);
    EXPECT_GT(redAt(160, 60), 200);
    EXPECT_GT(redAt(230, 110), 200);
}

// The crop frame moved with the mouse stops at the photo's edge and is re-anchored there, so
// moving back moves it at once.
TEST_F(MainWindowTest, CropFrameMovedWithTheMouse) {
    WritePhoto(Folder / "a.jpg", 600, 400);
    OpenFolder();
    OpenPhoto("a.jpg");
    Window->IGiftsClick(nullptr);
    FormatsWnd->CBGiftTypes->SetItemIndex(*GiftIndexOf(23));  // the tie: 400 x 400 in the middle
    FormatsWnd->CBGiftTypesSelect(nullptr);
    const TRect start = Window->CropFrame();
    const int w = start.Right - start.Left;
    const plat::TShiftState none{};
    const double s = 600.0 / Window->EditField->Width();
    const int cx = int((start.Left + start.Right) / 2 / s), cy = int((start.Top + start.Bottom) / 2 / s);
    Window->EditFieldMouseMove(nullptr, none, cx, cy);
    Window->EditFieldMouseDown(nullptr, plat::mbLeft, none, cx, cy);
    ASSERT_EQ(Window->EditMode, TEditMode::CropMoving);
    Window->EditFieldMouseMove(nullptr, none, cx + 400, cy);
    EXPECT_EQ(Window->CropFrame().Left, 600 - w - 1);
    Window->EditFieldMouseMove(nullptr, none, cx + 380, cy);
    EXPECT_LT(Window->CropFrame().Left, 600 - w - 1);
    Window->EditFieldMouseUp(nullptr, plat::mbLeft, none, cx + 380, cy);
    EXPECT_EQ(Window->EditMode, TEditMode::CropShown);
    EXPECT_EQ(Window->CropFrame().Right - Window->CropFrame().Left, w);
}

// The hand drags a photo that is larger than the view one way only (a panorama, a tall strip at
// 100 %) along that way; a photo that fits both ways is not dragged.
TEST_F(MainWindowTest, TheHandDragsAPhotoLargerThanTheViewOneWayOnly) {
    const int cw = Window->EditScrollBox->ClientWidth(), ch = Window->EditScrollBox->ClientHeight();
    struct Case {
        const char* name;
        int width, height;
        int dx, dy;  // the pointer's move in the view
        int scrollX, scrollY;
    };
    const Case cases[] = {{"panorama.jpg", 3 * cw, ch / 2, -100, -40, 100, 0},
                          {"strip.jpg", cw / 2, 3 * ch, -40, -100, 0, 100},
                          {"large.jpg", 2 * cw, 2 * ch, -100, -60, 100, 60},
                          {"small.jpg", cw / 2, ch / 2, -100, -60, 0, 0}};
    for (const Case& c : cases) WritePhoto(Folder / c.name, c.width, c.height);
    OpenFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPhoto(c.name);
        Window->IOriginalSizeClick(nullptr);
        plat::TScrollBox& box = *Window->EditScrollBox;
        const auto scroll = [&] {
            return QPoint(box.HorzScrollBar.Position(), box.VertScrollBar.Position());
        };
        ASSERT_EQ(scroll(), QPoint(0, 0));
        // The pointer from the middle of the view (over the photo, which is centred where it is
        // smaller), moved in two steps with the button down.
        const int viewX = cw / 2, viewY = ch / 2;
        const QWidget* view = static_cast<QScrollArea*>(plat::WidgetOf(&box))->viewport();
        const auto inField = [&](int x, int y) {  // a view point where the field is now
            return plat::WidgetOf(Window->EditField)->mapFrom(view, QPoint(x, y));
        };
        const auto mouse = [&](QEvent::Type type, int x, int y) {
            const QPoint at = inField(x, y);
            FieldMouse(type, at.x(), at.y());
        };
        mouse(QEvent::MouseButtonPress, viewX, viewY);
        mouse(QEvent::MouseMove, viewX + c.dx / 2, viewY + c.dy / 2);
        mouse(QEvent::MouseMove, viewX + c.dx, viewY + c.dy);
        EXPECT_EQ(scroll(), QPoint(c.scrollX, c.scrollY));
        mouse(QEvent::MouseButtonRelease, viewX + c.dx, viewY + c.dy);
        EXPECT_EQ(Window->EditMode, TEditMode::Hand);
    }
}

// Pulling a side of the crop frame past its opposite side stops it at the minimum distance and
// puts the pointer back on that limit across the side, where it was along the side. The cursor
// over the side, shown before any button is pressed, tells which way the side goes.
TEST_F(MainWindowTest, TheCropFramePutsThePointerBackOnTheLimitAcrossTheSidePulled) {
    WritePhoto(Folder / "a.jpg", 1200, 800);
    OpenFolder();
    OpenPhoto("a.jpg");
    Window->IGiftsClick(nullptr);
    const double s = 1200.0 / Window->EditField->Width();
    const int min = std::max(int(10 * s), 1);
    const auto field = [&](int photo) { return int(photo / s); };
    enum Side { Top, Left, Bottom, Right };
    for (Side side : {Top, Left, Bottom, Right}) {
        SCOPED_TRACE(side);
        FormatsWnd->CBGiftTypes->SetItemIndex(*GiftIndexOf(23));  // the tie: a square frame
        FormatsWnd->CBGiftTypesSelect(nullptr);
        const TRect f = Window->CropFrame();
        const bool across = side == Top || side == Bottom;  // the side runs left to right
        const int middleX = field((f.Left + f.Right) / 2), middleY = field((f.Top + f.Bottom) / 2);
        const QPoint grab = side == Top      ? QPoint(middleX, field(f.Top))
                            : side == Bottom ? QPoint(middleX, field(f.Bottom))
                            : side == Left   ? QPoint(field(f.Left), middleY)
                                             : QPoint(field(f.Right), middleY);
        // Far past the opposite side, and moved a little along the side as a hand does.
        const QPoint pulled = side == Top      ? QPoint(middleX + 7, field(f.Bottom) + 30)
                              : side == Bottom ? QPoint(middleX + 7, std::max(field(f.Top) - 30, 0))
                              : side == Left   ? QPoint(field(f.Right) + 30, middleY + 7)
                                               : QPoint(std::max(field(f.Left) - 30, 0), middleY + 7);
        const int limit = side == Top      ? f.Bottom - min
                          : side == Bottom ? f.Top + min
                          : side == Left   ? f.Right - min
                                           : f.Left + min;
        FieldMouse(QEvent::MouseMove, grab.x(), grab.y(), false);
        EXPECT_EQ(Window->EditField->Cursor(), across ? plat::crSizeNS : plat::crSizeWE);
        FieldMouse(QEvent::MouseButtonPress, grab.x(), grab.y());
        ASSERT_EQ(Window->EditMode, TEditMode::CropResizing);
        FieldMouse(QEvent::MouseMove, pulled.x(), pulled.y());
        const QPoint pointer = plat::WidgetOf(Window->EditField)->mapFromGlobal(QCursor::pos());
        EXPECT_EQ(pointer, across ? QPoint(pulled.x(), int(limit / s)) : QPoint(int(limit / s), pulled.y()));
        EXPECT_EQ(Window->CropFrame().toQRect(), f.toQRect());
        FieldMouse(QEvent::MouseButtonRelease, pointer.x(), pointer.y());
        EXPECT_EQ(Window->EditMode, TEditMode::CropShown);
    }
    FormatsWnd->BCancelClick(nullptr);
}

// ---- painting ----

namespace {

// The field painted with only the rectangle exposed (a scrolled-in strip, an uncovered corner),
// on a picture of the field's size that is black elsewhere.
QImage PaintFieldPart(plat::TControl& field, const QRect& exposed) {
    QImage picture(field.Width(), field.Height(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    plat::WidgetOf(&field)->render(&picture, exposed.topLeft(), QRegion(exposed));
    return picture;
}

// The photo's colour at (x, y) counted from the top, as 0x00BBGGRR.
plat::TColor PhotoColour(const PxImage& photo, int x, int y) {
    const RGBQUAD c = photo.GetPixelColor(x, photo.GetHeight() - 1 - y, false);
    return c.rgbRed | uint32_t(c.rgbGreen) << 8 | uint32_t(c.rgbBlue) << 16;
}

void PaintPhotoBlack(PxImage& photo) {
    for (int32_t y = 0; y < photo.GetHeight(); ++y)
        std::memset(photo.GetRowPointer(y), 0, size_t(photo.GetRowBytes()));
}

}  // namespace

// A zoomed photo's field is far larger than the view; a repaint pays for the exposed part only,
// and that part shows the photo's pixels at their places in the field.
TEST_F(MainWindowTest, ARepaintDrawsOnlyTheExposedPartOfTheField) {
    fs::copy_file(Fixture("photo_landscape.jpg"), Folder / "wakacje.jpg");
    OpenFolder();
    OpenPhoto("wakacje.jpg");
    Window->FitMode = false;
    Window->ZoomPercent = 300;
    Window->LayoutPhoto(false);
    plat::TPaintBox& field = *Window->EditField;
    ASSERT_EQ(field.Width(), 3600);
    ASSERT_EQ(field.Height(), 2400);
    Window->EditScrollBox->HorzScrollBar.SetPosition(1000);
    Window->EditScrollBox->VertScrollBar.SetPosition(700);

    // The whole window: the field's paint covers what the view shows of it, not the field.
    plat::ResetLargestControlSurface();
    (void)testsupport::Render(*Window);
    EXPECT_GT(plat::LargestControlSurface(), 0);
    EXPECT_LE(plat::LargestControlSurface(),
              int64_t(Window->EditScrollBox->ClientWidth()) * Window->EditScrollBox->ClientHeight());

    // A strip of 100 x 80 exposed: a surface of that size, and the photo's own pixels in it, each
    // field pixel d showing photo pixel floor(d x photo size / drawn size).
    const QRect exposed(1013, 707, 100, 80);
    plat::ResetLargestControlSurface();
    const QImage part = PaintFieldPart(field, exposed);
    EXPECT_EQ(plat::LargestControlSurface(), 100 * 80);
    const PxImage& photo = *Window->Photo();
    for (int y = exposed.top(); y <= exposed.bottom(); ++y)
        for (int x = exposed.left(); x <= exposed.right(); ++x)
            ASSERT_EQ(testsupport::PixelAt(part, x, y),
                      PhotoColour(photo, x * 1200 / (field.Width() - 1), y * 800 / (field.Height() - 1)))
                << x << "," << y;
    EXPECT_EQ(testsupport::PixelAt(part, exposed.left() - 1, exposed.top()), 0u);
    EXPECT_EQ(testsupport::PixelAt(part, exposed.left(), exposed.bottom() + 1), 0u);
}

// Crop mode's lightened surround and plain inside are made when crop mode starts and when the
// field's size changes, never by a paint: a photo changed behind the editor's back shows only
// after one of those.
TEST_F(MainWindowTest, CropModesPicturesAreMadeOncePerSessionAndFieldSize) {
    fs::copy_file(Fixture("photo_landscape.jpg"), Folder / "wakacje.jpg");
    OpenFolder();
    OpenPhoto("wakacje.jpg");
    Window->ICadreClick(nullptr);
    FormatsWnd->RB1318->SetChecked(true);  // 13 x 18 on a 3 : 2 photo: strips left and right
    ASSERT_EQ(Window->EditMode, TEditMode::CropShown);
    plat::TPaintBox& field = *Window->EditField;
    const QImage before = testsupport::Render(field);
    const int midY = field.Height() / 2;
    const plat::TColor surround = testsupport::PixelAt(before, 3, midY);
    const plat::TColor rightSurround = testsupport::PixelAt(before, field.Width() - 4, midY);
    const plat::TColor inside = testsupport::PixelAt(before, field.Width() / 2, midY);
    ASSERT_NE(surround, 0u);
    ASSERT_NE(inside, 0u);

    PaintPhotoBlack(*Window->Photo());
    EXPECT_EQ(testsupport::Render(field), before);
    // The frame moved with the mouse: paint after paint, still from the pictures made at the start.
    const plat::TShiftState none{};
    const int cx = field.Width() / 2;
    Window->EditFieldMouseMove(nullptr, none, cx, midY);
    Window->EditFieldMouseDown(nullptr, plat::mbLeft, none, cx, midY);
    ASSERT_EQ(Window->EditMode, TEditMode::CropMoving);
    for (int step = 1; step <= 3; ++step) {
        Window->EditFieldMouseMove(nullptr, none, cx - 10 * step, midY);
        const QImage moved = testsupport::Render(field);
        EXPECT_EQ(testsupport::PixelAt(moved, field.Width() - 4, midY), rightSurround);
        EXPECT_EQ(testsupport::PixelAt(moved, cx, midY), inside);
    }
    Window->EditFieldMouseUp(nullptr, plat::mbLeft, none, cx - 30, midY);

    // Another field size: both pictures made again, from the photo as it is now.
    const int oldWidth = field.Width();
    Window->SetClientSize(Window->ClientWidth() + 60, Window->ClientHeight() + 40);
    ASSERT_NE(field.Width(), oldWidth);
    const QImage resized = testsupport::Render(field);
    EXPECT_EQ(testsupport::PixelAt(resized, field.Width() / 2, field.Height() / 2), 0u);
    EXPECT_NE(testsupport::PixelAt(resized, 3, field.Height() / 2), surround);

    // A new crop session at the same size: made again as well.
    PxImage& photo = *Window->Photo();
    for (int32_t y = 0; y < photo.GetHeight(); ++y)
        std::memset(photo.GetRowPointer(y), 0xFF, size_t(photo.GetRowBytes()));
    EXPECT_EQ(testsupport::PixelAt(testsupport::Render(field), field.Width() / 2, field.Height() / 2), 0u);
    FormatsWnd->BCancelClick(nullptr);
    Window->ICadreClick(nullptr);
    FormatsWnd->RB1318->SetChecked(true);
    EXPECT_EQ(testsupport::PixelAt(testsupport::Render(field), field.Width() / 2, field.Height() / 2),
              0xFFFFFFu);
}

// ---- renders for people to look at (build-test/renders/) ----

namespace {

// The photos of the rendered folder: ImageMagick's pictures, and a landscape photo to edit.
void FillRenderFolder(const fs::path& folder) {
    for (const char* name : {"grid_rose.jpg", "grid_wizard.jpg", "grid_logo.jpg", "grid_granite.jpg",
                             "grid_netscape.jpg", "grid_plasma.jpg"})
        fs::copy_file(Fixture(name), folder / name);
    fs::copy_file(Fixture("photo_landscape.jpg"), folder / "wakacje.jpg");
}

// Two windows side by side on one picture, as they stand on the screen.
QImage SideBySide(const QImage& left, const QImage& right) {
    QImage both(left.width() + 12 + right.width(), std::max(left.height(), right.height()),
                QImage::Format_RGB32);
    both.fill(QColor(0x50, 0x58, 0x60));
    QPainter painter(&both);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width() + 12, 0, right);
    return both;
}

}  // namespace

TEST_F(MainWindowTest, RendersOfTheWindowAndItsDialogs) {
    PolishLocale polish;
    Folder /= "Wakacje 2026";
    fs::create_directories(Folder);
    FillRenderFolder(Folder);
    OpenFolder();
    OpenPhoto("wakacje.jpg");
    Thumb("grid_rose.jpg")->SetChecked(true);
    Thumb("grid_plasma.jpg")->SetChecked(true);
    testsupport::SaveRender(testsupport::Render(*Window), "MainWnd_photo");
    // At 100 % the photo is larger than the view: the user drags it up and left with the hand.
    Window->IOriginalSizeClick(nullptr);
    const plat::TShiftState none{};
    Window->EditFieldMouseDown(nullptr, plat::mbLeft, none, 400, 300);
    ASSERT_EQ(Window->EditMode, TEditMode::Dragging);
    Window->EditFieldMouseMove(nullptr, none, 100, 150);
    EXPECT_EQ(Window->EditScrollBox->HorzScrollBar.Position(), 300);
    EXPECT_EQ(Window->EditScrollBox->VertScrollBar.Position(), 150);
    testsupport::SaveRender(testsupport::Render(*Window), "MainWnd_drag");
    Window->EditFieldMouseUp(nullptr, plat::mbLeft, none, 100, 150);
    Window->ICadreClick(nullptr);
    FormatsWnd->RB1318->SetChecked(true);  // 13 x 18 on a 3 : 2 photo leaves strips to lighten
    testsupport::SaveRender(SideBySide(testsupport::Render(*Window), testsupport::Render(*FormatsWnd)),
                            "MainWnd_crop_with_chooser");
    Window->IGiftsClick(nullptr);
    testsupport::SaveRender(testsupport::Render(*FormatsWnd), "FormatsWnd_gifts");
    FormatsWnd->BCancelClick(nullptr);
    WhenShown(SaveWnd, [] {
        SaveWnd->QualityBar->SetPosition(92);
        testsupport::SaveRender(testsupport::Render(*SaveWnd), "SaveWnd");
        SaveWnd->ICancelClick(nullptr);
    });
    Window->ISaveClick(nullptr);
    WhenShown(InfoWnd, [] {
        InfoWnd->MComment->SetText("Wakacje nad morzem, sierpień.");
        testsupport::SaveRender(testsupport::Render(*InfoWnd), "InfoWnd");
        InfoWnd->ICancelClick(nullptr);
    });
    Window->IPhotoInfoClick(nullptr);
}
