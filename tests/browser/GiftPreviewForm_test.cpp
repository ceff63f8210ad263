// The gift preview behind the crop chooser's "Przykład": which gifts offer it, where the photo
// lands on each mock-up (pixel checks at the mock-ups' print places), the largest cut on a large
// photo, always the photo open now, the window above the stay-on-top chooser, and how it closes.
#include "browser/GiftPreviewForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/MySettings.h"
#include "app/Strconv.h"
#include "browser/FormatsForm.h"
#include "browser/ImageView.h"
#include "browser/MainWindow.h"
#include "image/PxImage.h"
#include "platform/ControlWidget.h"
#include "platform/ProgramDir.h"
#include "support/Render.h"
#include "support/TempPath.h"
#include "tests/support/BoxAnswers.h"
#include "tests/support/EventWait.h"

namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string& name) { return std::string(ORVELLE_TEST_DATA_DIR) + "/browser/" + name; }

// Pure colours no mock-up uses, one per quarter of the photo: a placed photo shows which part of
// the photo it is and where its edges are.
constexpr plat::TColor kTopLeft = 0xFF00FF, kTopRight = 0xFFFF00, kBottomLeft = 0x00FFFF, kBottomRight = 0xFF0000;

std::unique_ptr<PxImage> QuarterPhoto(int width, int height) {
    auto photo = std::make_unique<PxImage>(width, height, 24, PXIMAGE_FORMAT_JPG);
    for (int y = 0; y < height; ++y)  // rows from the bottom
        for (int x = 0; x < width; ++x) {
            const bool top = y >= height / 2, left = x < width / 2;
            const plat::TColor c = top ? (left ? kTopLeft : kTopRight) : (left ? kBottomLeft : kBottomRight);
            photo->SetPixelColor(x, y, RGBQUAD{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 0});
        }
    return photo;
}

using testsupport::WhenShown;

class GiftPreviewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Formats = std::make_unique<TFormatsWnd>(nullptr);
        Preview = std::make_unique<TGiftPreviewWnd>(nullptr);
        FormatsWnd = Formats.get();
        GiftPreviewWnd = Preview.get();
        Formats->SetMode(1);
    }
    void TearDown() override {
        FormatsWnd = nullptr;
        GiftPreviewWnd = nullptr;
    }
    void Choose(int code) {
        Formats->CBGiftTypes->SetItemIndex(*GiftIndexOf(code));
        Formats->CBGiftTypesSelect(Formats->CBGiftTypes);
    }
    // Presses "Przykład" for the gift and hands the preview window, as shown, to the check.
    void Example(int code, const std::function<void(const QImage& shot)>& check) {
        Choose(code);
        bool shown = false;
        WhenShown(Preview.get(), [&] {
            shown = true;
            check(testsupport::Render(*Preview));
            Preview->GiftImageClick(Preview->GiftImage);  // a click on the picture closes it
        });
        Formats->BExampleClick(Formats->BExample);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(Preview->Showing());
        EXPECT_EQ(Preview->Photo, nullptr);  // the prepared copy is gone with the window
    }

    std::unique_ptr<TFormatsWnd> Formats;
    std::unique_ptr<TGiftPreviewWnd> Preview;
};

}  // namespace

TEST_F(GiftPreviewTest, ExampleButtonExactlyForTheGiftsWithAMockup) {
    auto photo = QuarterPhoto(60, 40);
    Formats->Photo = photo.get();
    for (int code : kGiftCodes) {
        SCOPED_TRACE(code);
        Choose(code);
        const bool hasMockup = (code >= 14 && code <= 27) || code == 32 || code == 33;
        EXPECT_EQ(Formats->BExample->Enabled(), hasMockup);
    }
    Formats->SetMode(0);
    Formats->RB1318->SetChecked(true);
    Formats->RB0913Click(Formats->RB1318);
    EXPECT_FALSE(Formats->BExample->Enabled());
}

// Where the photo lands, by hand from the print places: the largest centred cut of the gift's
// proportions, fitted (never enlarged) into the place and centred in it.
TEST_F(GiftPreviewTest, PhotoFillsItsPlaceOnEveryMockup) {
    struct Case {
        int photoWidth, photoHeight, code;
        const char* mockup;
        int left, top, width, height;
    };
    const Case cases[] = {
        {1200, 800, 14, "IDB_BIB", 157, 156, 325, 306},
        {1200, 800, 15, "IDB_TSHIRT", 194, 150, 252, 178},
        {1200, 800, 16, "IDB_TSHIRT", 231, 113, 178, 252},  // a tall cut of a landscape photo
        {1200, 800, 22, "IDB_TSHIRT", 231, 113, 178, 252},
        {1200, 800, 23, "IDB_TIE", 292, 212, 54, 54},
        {1200, 800, 24, "IDB_PILLOW", 142, 108, 375, 265},
        {1200, 800, 25, "IDB_PILLOW", 198, 54, 264, 373},
        {1200, 800, 26, "IDB_APRON", 216, 59, 208, 147},
        {1200, 800, 27, "IDB_APRON", 247, 28, 147, 208},
        {1200, 800, 32, "IDB_TEDDYBEAR", 242, 271, 156, 130},
        {1200, 800, 33, "IDB_HARE", 241, 291, 156, 130},
        {100, 80, 15, "IDB_TSHIRT", 270, 204, 100, 71},  // a tiny photo keeps its own size, centred
        {100, 80, 32, "IDB_TEDDYBEAR", 272, 296, 96, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " on " + std::to_string(c.photoWidth));
        auto photo = QuarterPhoto(c.photoWidth, c.photoHeight);
        Formats->Photo = photo.get();
        Example(c.code, [&](const QImage& shot) {
            EXPECT_EQ(Preview->MockupName, c.mockup);
            EXPECT_EQ(Preview->ClientWidth(), 640);
            EXPECT_EQ(Preview->ClientHeight(), 480);
            const QImage& mockup = Preview->GiftImage->Picture().Image();
            ASSERT_EQ(mockup.size(), QSize(640, 480));
            const int right = c.left + c.width - 1, bottom = c.top + c.height - 1;
            // The photo's four quarters at the corners of its rectangle...
            EXPECT_EQ(testsupport::PixelAt(shot, c.left, c.top), kTopLeft);
            EXPECT_EQ(testsupport::PixelAt(shot, right, c.top), kTopRight);
            EXPECT_EQ(testsupport::PixelAt(shot, c.left, bottom), kBottomLeft);
            EXPECT_EQ(testsupport::PixelAt(shot, right, bottom), kBottomRight);
            // ...and the mock-up right outside it.
            const int midX = c.left + c.width / 2, midY = c.top + c.height / 2;
            for (auto [x, y] : {std::pair{c.left - 1, midY}, {right + 1, midY}, {midX, c.top - 1}, {midX, bottom + 1}}) {
                SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
                EXPECT_EQ(testsupport::PixelAt(shot, x, y), testsupport::PixelAt(mockup, x, y));
            }
        });
    }
}

// On a photo larger than the gift's print area in pixels the cut is still the largest one: a
// 6600 x 5500 photo has the teddy bear's proportions (60 x 50), so the whole photo is shown, its
// dark border included, and not only a 6000 x 5000 middle.
TEST_F(GiftPreviewTest, LargePhotoGetsTheLargestCut) {
    PxImage photo(6600, 5500, 8, PXIMAGE_FORMAT_JPG);
    photo.SetGrayRamp();
    photo.ClearPixels(30);
    for (int y = 200; y < 5300; ++y) std::fill_n(photo.GetRowPointer(y) + 200, 6200, uint8_t(128));
    Formats->Photo = &photo;
    Example(32, [&](const QImage& shot) {
        EXPECT_EQ(testsupport::PixelAt(shot, 242, 336), 0x1E1E1E);  // the left border
        EXPECT_EQ(testsupport::PixelAt(shot, 397, 336), 0x1E1E1E);  // the right border
        EXPECT_EQ(testsupport::PixelAt(shot, 320, 271), 0x1E1E1E);  // the top border
        EXPECT_EQ(testsupport::PixelAt(shot, 320, 336), 0x808080);  // the middle
    });
}

TEST_F(GiftPreviewTest, NothingWithoutAPhoto) {
    Formats->Photo = nullptr;
    Choose(15);
    EXPECT_TRUE(Formats->BExample->Enabled());
    Formats->BExampleClick(Formats->BExample);  // no window: nothing to wait for, nothing to free
    EXPECT_FALSE(Preview->Showing());
}

// The chooser stays on top of the main window; the preview opens above it.
TEST_F(GiftPreviewTest, PreviewStaysOnTopAboveTheChooser) {
    EXPECT_TRUE(plat::WidgetOf(Formats.get())->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(plat::WidgetOf(Preview.get())->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(Preview->Caption(), "Podgląd fotogadżetu");
}

TEST_F(GiftPreviewTest, RendersOnThreeGifts) {
    auto photo = std::make_unique<PxImage>();
    ASSERT_TRUE(photo->Load(Fixture("photo_landscape.jpg"), PXIMAGE_FORMAT_JPG));
    Formats->Photo = photo.get();
    const std::pair<int, const char*> gifts[] = {
        {15, "GiftPreviewWnd_tshirt"}, {14, "GiftPreviewWnd_bib"}, {32, "GiftPreviewWnd_teddybear"}};
    for (auto [code, name] : gifts)
        Example(code, [name = name](const QImage& shot) { testsupport::SaveRender(shot, name); });
}

// ---- always the photo open now ----

namespace {

class GiftPreviewInMainWindowTest : public GiftPreviewTest {
  protected:
    void SetUp() override {
        GiftPreviewTest::SetUp();
        InitStrConv(plat::ProgramDirectory() + StrConvLibraryName);
        Folder = TempPath("giftpreview_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        ASSERT_TRUE(QuarterPhoto(300, 200)->Save((Folder / "a_quarters.bmp").string(), PXIMAGE_FORMAT_BMP));
        fs::copy_file(Fixture("plain.jpg"), Folder / "b_green.jpg");  // one green
        AppSettings = std::make_unique<MySettings>();
        Window = std::make_unique<TMainWnd>(nullptr);
        Window->Show();
        Window->OpenFolder(Folder.string(), false);
    }
    void TearDown() override {
        Window.reset();
        AppSettings.reset();
        fs::remove_all(Folder);
        FreeStrConv();
        GiftPreviewTest::TearDown();
    }
    void OpenPhoto(const std::string& name) {
        ASSERT_NE(Window->ImageView->FindByName(name), nullptr) << name;
        Window->ImageView->FindByName(name)->SetSelected(true);
        ASSERT_NE(Window->Photo(), nullptr);
    }
    // The colour in the middle of the T-shirt's photo.
    plat::TColor ShownColour() {
        plat::TColor colour = 0;
        Example(15, [&](const QImage& shot) { colour = testsupport::PixelAt(shot, 230, 160); });
        return colour;
    }

    fs::path Folder;
    std::unique_ptr<TMainWnd> Window;
};

}  // namespace

TEST_F(GiftPreviewInMainWindowTest, ShowsThePhotoOpenNow) {
    OpenPhoto("a_quarters.bmp");
    Window->IGiftsClick(nullptr);
    ASSERT_TRUE(Formats->Showing());
    EXPECT_EQ(ShownColour(), kTopLeft);
    // Another photo opened while the chooser stays open.
    OpenPhoto("b_green.jpg");
    const plat::TColor green = ShownColour();
    EXPECT_NE(green, kTopLeft);
    EXPECT_GT(green >> 8 & 0xFF, 0x90u);
    // An edit and its undo replace the photo object; the preview follows each.
    Window->IGrayClick(nullptr);
    const plat::TColor grey = ShownColour();
    EXPECT_TRUE((grey & 0xFF) == (grey >> 8 & 0xFF) && (grey & 0xFF) == (grey >> 16 & 0xFF)) << std::hex << grey;
    Window->IUndoClick(nullptr);
    EXPECT_EQ(ShownColour(), green);
    Window->IGrayClick(nullptr);
    Window->IUndoTotalClick(nullptr);
    EXPECT_EQ(ShownColour(), green);
    // The photo closed: "Przykład" does nothing.
    Window->ClosePhoto();
    Choose(15);
    Formats->BExampleClick(Formats->BExample);
    EXPECT_FALSE(Preview->Showing());
}

// The preview has no button of its own: it takes the keyboard when it opens, and Esc, a click on
// the mock-up and a click on the photo each close it (and only it: the chooser stays).
TEST_F(GiftPreviewTest, EscAndAClickOnTheMockupOrOnThePhotoCloseIt) {
    auto photo = QuarterPhoto(60, 40);
    Formats->Photo = photo.get();
    Choose(15);
    Formats->Show();
    QWidget* preview = plat::WidgetOf(Preview.get());
    const auto click = [preview](QPoint at) {
        QWidget* clicked = preview->childAt(at);  // what lies on top there
        ASSERT_NE(clicked, nullptr);
        testsupport::ClickAsUser(clicked);
    };
    struct Case {
        const char* what;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"Esc", [&] { EXPECT_EQ(testsupport::PressKeyAsUser(Qt::Key_Escape), preview); }},
        {"a click on the mock-up",
         [&] {
             click({20, 20});
         }},
        // The middle of the T-shirt's print place is always on the photo.
        {"a click on the photo",
         [&] {
             EXPECT_EQ(preview->childAt(320, 240), plat::WidgetOf(Preview->PhotoImage));
             click({320, 240});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool shown = false;
        testsupport::WhenTrue([&] { return Preview->Showing() && QApplication::activeWindow() == preview; },
                              [&] {
                                  shown = true;
                                  c.close();
                              });
        Formats->BExampleClick(Formats->BExample);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(Preview->Showing());
        EXPECT_TRUE(Formats->Showing());
    }
}
