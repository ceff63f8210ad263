// The light and colour dialogs on a real photo: the preview frame, the sliders with their value
// labels, the recompute timers (driven by firing them, never by waiting), the resets, and the main
// window applying the accepted values as one undoable edit.
#include <gtest/gtest.h>

#include <QLocale>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/AppCommons.h"
#include "app/Geometry.h"
#include "app/MySettings.h"
#include "app/Strconv.h"
#include "app/TrackBarEx.h"
#include "browser/ColorsWindow.h"
#include "browser/FormatsForm.h"
#include "browser/ImageView.h"
#include "browser/LightWindow.h"
#include "browser/MainWindow.h"
#include "image/PxImage.h"
#include "platform/ProgramDir.h"
#include "support/Render.h"
#include "support/TempPath.h"
#include "tests/support/EventWait.h"

namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string& name) { return std::string(ORVELLE_TEST_DATA_DIR) + "/browser/" + name; }

std::unique_ptr<PxImage> LoadFixture(const std::string& name) {
    auto photo = std::make_unique<PxImage>();
    EXPECT_TRUE(photo->Load(Fixture(name), PXIMAGE_FORMAT_JPG)) << name;
    return photo;
}

bool SamePixels(const PxImage& a, const PxImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBpp() != b.GetBpp())
        return false;
    for (int32_t y = 0; y < a.GetHeight(); ++y)
        if (std::memcmp(a.GetRowPointer(y), b.GetRowPointer(y), size_t(a.GetRowBytes())) != 0) return false;
    return true;
}

// Packs red into the low byte, green into the next and blue into the third: red 0x12, green 0x34
// and blue 0x56 give 0x563412, the layout that PixelAt's colours are compared in.
plat::TColor ColorOf(const RGBQUAD& q) { return plat::TColor(q.rgbRed | q.rgbGreen << 8 | q.rgbBlue << 16); }

// The picture shows the image at its own size with its top-left corner at (left, top).
::testing::AssertionResult ShowsImageAt(const QImage& shot, const PxImage& image, int left, int top) {
    // Screen row y is checked against image row GetHeight() - 1 - y, so for an 80-row image screen
    // row 0 reads image row 79; the first mismatch returns at once with its coordinates and both
    // colours in hex.
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const plat::TColor want = ColorOf(image.GetPixelColor(x, image.GetHeight() - 1 - y, false));
            const plat::TColor got = testsupport::PixelAt(shot, left + x, top + y);
            if (want != got)
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << ": " << std::hex << got << " instead of " << want;
        }
    return ::testing::AssertionSuccess();
}

// The changed side as the dialog's filters make it from the frame's scaled copy.
std::unique_ptr<PxImage> ExpectedPreview(const TPreviewDialog& dialog) {
    // Copies the frame's scaled image and runs the dialog's own ApplyChanges on it with the
    // sliders as they stand, so the expected preview follows whatever filter chain the dialog
    // uses.
    auto expected = std::make_unique<PxImage>(*dialog.PreviewFrm->Scaled());
    EXPECT_TRUE(dialog.ApplyChanges(*expected));
    return expected;
}

::testing::AssertionResult OutputShows(const TPreviewDialog& dialog, const PxImage& image) {
    // Renders the output picture and looks for the image with its top-left at FittedRect's corner,
    // where the frame centres the scaled copy.
    const TRect& r = dialog.PreviewFrm->FittedRect;
    return ShowsImageAt(testsupport::Render(*dialog.PreviewFrm->IOutput), image, r.Left, r.Top);
}

// The timer fires as QTimer would fire it.
void FireTimer(plat::TTimer& timer) {
    // A timer that is not running fails the test here, since firing it would hide a missing
    // schedule. The ASSERT only leaves this helper, so the caller's later checks still run.
    // OnTimer is called directly with the timer as sender, so no interval is waited out.
    ASSERT_TRUE(timer.Enabled()) << "the timer is not running";
    timer.OnTimer(&timer);
}

using testsupport::WhenShown;

// While one of these lives the default locale is Polish, with a decimal comma, so labels read
// "1,00". On destruction the default goes back to the C locale, not to whatever it was before.
struct PolishLocale {
    PolishLocale() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }
    ~PolishLocale() { QLocale::setDefault(QLocale::c()); }
};

class ToneDialogsTest : public ::testing::Test {
  protected:
    // Both dialogs are made without a parent, and raw pointers to them go into LightWnd and
    // ColorsWnd, which DialogCases reaches them through. Each test loads a fresh photo.
    void SetUp() override {
        Light = std::make_unique<TLightWnd>(nullptr);
        Colors = std::make_unique<TColorsWnd>(nullptr);
        LightWnd = Light.get();
        ColorsWnd = Colors.get();
        Photo = LoadFixture("photo_landscape.jpg");
    }
    // The pointers are cleared here, before the members that own the dialogs are destroyed after
    // TearDown, so they never outlive their dialogs.
    void TearDown() override {
        LightWnd = nullptr;
        ColorsWnd = nullptr;
    }
    // Shows the dialog (not modally, so the test drives it) on the photo.
    void Open(TPreviewDialog& dialog) {
        // The photo is handed over before Show, because showing is what builds the preview from
        // it.
        dialog.Photo = Photo.get();
        dialog.Show();
        ASSERT_TRUE(dialog.Showing());
    }

    // Owned for the whole test; SmallPhotoIsShownAtItsOwnSizeCentred replaces Photo before opening
    // a dialog.
    std::unique_ptr<TLightWnd> Light;
    std::unique_ptr<TColorsWnd> Colors;
    std::unique_ptr<PxImage> Photo;
};

}  // namespace

TEST_F(ToneDialogsTest, LayoutAndNeutralStart) {
    PolishLocale polish;
    EXPECT_EQ(Light->Caption(), "Jasność / kontrast / gamma");
    EXPECT_EQ(Light->ClientWidth(), 652);
    EXPECT_EQ(Light->ClientHeight(), 511);
    EXPECT_EQ(Light->RepaintTimer->Interval(), 200);
    EXPECT_EQ(Colors->Caption(), "Kolory i nasycenie");
    EXPECT_EQ(Colors->ClientWidth(), 652);
    EXPECT_EQ(Colors->ClientHeight(), 584);
    EXPECT_EQ(Colors->RepaintTimer->Interval(), 150);
    struct Slider {
        TTrackBarEx* bar;
        plat::TPanel* panel;
        int min, max, start;
    };
    const Slider sliders[] = {
        {Light->BrightnessBar, Light->PBrightness, -100, 100, 0}, {Light->ContrastBar, Light->PContrast, -100, 100, 0},
        {Light->GammaBar, Light->PGamma, 1, 500, 100},           {Colors->SaturationBar, Colors->PSaturation, -100, 100, 0},
        {Colors->RedBar, Colors->PRed, -255, 255, 0},            {Colors->GreenBar, Colors->PGreen, -255, 255, 0},
        {Colors->BlueBar, Colors->PBlue, -255, 255, 0}};
    // Positions left off neutral before opening, so the checks below prove that showing the dialog
    // resets every slider to its start.
    Light->BrightnessBar->SetPosition(30);  // left elsewhere by an earlier showing
    Colors->BlueBar->SetPosition(-40);
    Open(*Light);
    Open(*Colors);
    for (const Slider& s : sliders) {
        SCOPED_TRACE(s.panel->Name());
        EXPECT_EQ(s.bar->Min(), s.min);
        EXPECT_EQ(s.bar->Max(), s.max);
        EXPECT_EQ(s.bar->Position(), s.start);
        EXPECT_EQ(s.bar->Width(), 540);
        EXPECT_EQ(s.bar->Height(), 25);
    }
    EXPECT_EQ(Light->LBrightnessValue->Caption(), "0");
    // The gamma label is the position divided by 100 with two decimals: position 100 reads "1,00"
    // in this locale.
    EXPECT_EQ(Light->LGammaValue->Caption(), "1,00");
    EXPECT_EQ(Colors->LBlueValue->Caption(), "0");
    // Both sides show the photo fitted into 278 x 229: 1200 x 800 becomes 278 x 185, centred.
    for (TPreviewDialog* dialog : {static_cast<TPreviewDialog*>(Light.get()), static_cast<TPreviewDialog*>(Colors.get())}) {
        // 1200 x 800 in a 278 x 229 area is bound by width: 278 / 1200 of 800 is about 185.3,
        // which gives 185 rows, and (229 - 185) / 2 = 22 down from the top.
        const TRect r = dialog->PreviewFrm->FittedRect;
        EXPECT_EQ(r.Left, 0);
        EXPECT_EQ(r.Top, 22);
        EXPECT_EQ(RectWidth(r), 278);
        EXPECT_EQ(RectHeight(r), 185);
        const PxImage& scaled = *dialog->PreviewFrm->Scaled();
        // With every slider neutral, both the original and the output side show the scaled copy
        // unchanged.
        EXPECT_TRUE(ShowsImageAt(testsupport::Render(*dialog->PreviewFrm->IOriginal), scaled, r.Left, r.Top));
        EXPECT_TRUE(ShowsImageAt(testsupport::Render(*dialog->PreviewFrm->IOutput), scaled, r.Left, r.Top));
        dialog->Close();
    }
}

// Every slider: its label shows the position at once, its preview comes when its timer fires.
TEST_F(ToneDialogsTest, EachSliderPreviewsAfterItsTimer) {
    PolishLocale polish;
    struct Case {
        const char* name;
        TPreviewDialog* dialog;
        TTrackBarEx* bar;
        plat::TLabel* label;
        int position;
        const char* text;
    };
    const Case cases[] = {
        {"brightness", Light.get(), Light->BrightnessBar, Light->LBrightnessValue, 40, "40"},
        {"contrast", Light.get(), Light->ContrastBar, Light->LContrastValue, -35, "-35"},
        {"gamma", Light.get(), Light->GammaBar, Light->LGammaValue, 163, "1,63"},
        {"saturation", Colors.get(), Colors->SaturationBar, Colors->LSaturationValue, -60, "-60"},
        {"red", Colors.get(), Colors->RedBar, Colors->LRedValue, 255, "255"},
        {"green", Colors.get(), Colors->GreenBar, Colors->LGreenValue, -80, "-80"},
        {"blue", Colors.get(), Colors->BlueBar, Colors->LBlueValue, 120, "120"},
    };
    // Each case opens its dialog, moves the slider half way and fires the timer, so later checks
    // start from a preview that is already shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(*c.dialog);
        // Half way first, previewed: this slider is then the one moved last, so its next move
        // waits for the timer (a move of another slider shows the pending change at once).
        c.bar->SetPosition(c.position / 2);
        FireTimer(*c.dialog->RepaintTimer);
        const auto halfWay = ExpectedPreview(*c.dialog);
        EXPECT_TRUE(OutputShows(*c.dialog, *halfWay));
        // The label follows the move at once, while the output keeps the half-way preview until
        // the timer fires.
        c.bar->SetPosition(c.position);
        EXPECT_EQ(c.label->Caption(), c.text);
        EXPECT_TRUE(OutputShows(*c.dialog, *halfWay));  // nothing before the timer
        EXPECT_TRUE(c.dialog->RepaintTimer->Enabled());
        FireTimer(*c.dialog->RepaintTimer);
        EXPECT_FALSE(c.dialog->RepaintTimer->Enabled());  // one shot
        const auto expected = ExpectedPreview(*c.dialog);
        // Without this, a preview the full move left unchanged would let the next check pass
        // trivially.
        EXPECT_FALSE(SamePixels(*expected, *halfWay));
        EXPECT_TRUE(OutputShows(*c.dialog, *expected));
        // Moving back to 0 starts the timer again, so the check after Close sees closing stop a
        // pending preview.
        c.bar->SetPosition(0);
        c.dialog->Close();
        EXPECT_FALSE(c.dialog->RepaintTimer->Enabled());  // closing drops a pending preview
    }
}

TEST_F(ToneDialogsTest, MovingAnotherSliderShowsThePendingChangeAtOnce) {
    Open(*Colors);
    Colors->RedBar->SetPosition(200);
    // A copy of the scaled image made while red is still waiting for its timer.
    const PxImage original(*Colors->PreviewFrm->Scaled());
    EXPECT_TRUE(OutputShows(*Colors, original));  // red waits for its timer
    Colors->GreenBar->SetPosition(-100);          // before it fired: red is shown now, green with it
    const auto both = ExpectedPreview(*Colors);
    EXPECT_TRUE(OutputShows(*Colors, *both));
    EXPECT_TRUE(Colors->RepaintTimer->Enabled());  // started again for green
    FireTimer(*Colors->RepaintTimer);
    // Firing the restarted timer adds nothing: green was already included when it moved.
    EXPECT_TRUE(OutputShows(*Colors, *both));
    Colors->Close();
}

TEST_F(ToneDialogsTest, ResetPicturesReturnTheirSliders) {
    PolishLocale polish;
    Open(*Light);
    Light->BrightnessBar->SetPosition(50);
    Light->ContrastBar->SetPosition(-20);
    Light->GammaBar->SetPosition(250);
    EXPECT_EQ(Light->LGammaValue->Caption(), "2,50");
    // Each reset picture is clicked with itself as sender, as a click on it would send.
    Light->IResetGammaClick(Light->IResetGamma);
    EXPECT_EQ(Light->GammaBar->Position(), 100);
    EXPECT_EQ(Light->LGammaValue->Caption(), "1,00");
    Light->IResetBrightnessClick(Light->IResetBrightness);
    Light->IResetContrastClick(Light->IResetContrast);
    EXPECT_EQ(Light->BrightnessBar->Position(), 0);
    EXPECT_EQ(Light->ContrastBar->Position(), 0);
    Light->Close();

    Open(*Colors);
    plat::TImage* resets[] = {Colors->IResetSaturation, Colors->IResetRed, Colors->IResetGreen, Colors->IResetBlue};
    TTrackBarEx* bars[] = {Colors->SaturationBar, Colors->RedBar, Colors->GreenBar, Colors->BlueBar};
    // All four bars go to 33 each round, so a reset that touched the wrong slider, or more than
    // one, would show in the row of checks.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        for (TTrackBarEx* bar : bars) bar->SetPosition(33);
        Colors->IResetSaturationClick(resets[i]);  // all four pictures share the handler, told apart by tag
        for (int j = 0; j < 4; ++j) EXPECT_EQ(bars[j]->Position(), i == j ? 0 : 33);
    }
    Colors->IResetSaturationClick(Colors->IOK);  // a sender with no slider's tag does nothing
    EXPECT_EQ(Colors->SaturationBar->Position(), 0);
    Colors->Close();
}

// The preview is filtered from the frame's small copy: the full photo is never read for it, so a
// slider move costs the same on a 24-megapixel photo as on a small one.
TEST_F(ToneDialogsTest, PreviewIsComputedOnTheSmallCopyNotTheFullPhoto) {
    Open(*Light);
    const PxImage scaled(*Light->PreviewFrm->Scaled());
    // Cleared only after Open has taken the scaled copy; every full-photo pixel is now 0.
    Photo->ClearPixels(0);  // were the full photo filtered, the preview would come out black
    Light->BrightnessBar->SetPosition(25);
    FireTimer(*Light->RepaintTimer);
    PxImage expected(scaled);
    // Gamma 1.0 is what the neutral gamma position 100 stands for, so this is the chain the dialog
    // applies with only brightness moved.
    ASSERT_TRUE(expected.AdjustBrightnessContrast(25, 0));
    ASSERT_TRUE(expected.ApplyGamma(1.0f));
    EXPECT_TRUE(OutputShows(*Light, expected));
    Light->Close();
}

TEST_F(ToneDialogsTest, SmallPhotoIsShownAtItsOwnSizeCentred) {
    // Every column and row gets its own red and green value, so an image shown shifted or upside
    // down fails the pixel checks.
    Photo = std::make_unique<PxImage>(100, 80, 24, PXIMAGE_FORMAT_JPG);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            Photo->SetPixelColor(x, y, RGBQUAD{uint8_t(x * 2), uint8_t(y * 3), 200, 0});
    Open(*Colors);
    const TRect r = Colors->PreviewFrm->FittedRect;
    // A 100 x 80 photo is not enlarged: (278 - 100) / 2 = 89 across, and it sits 75 down within
    // the 149 rows left over.
    EXPECT_EQ(r.Left, 89);
    EXPECT_EQ(r.Top, 75);
    EXPECT_EQ(RectWidth(r), 100);
    EXPECT_EQ(RectHeight(r), 80);
    const QImage shot = testsupport::Render(*Colors->PreviewFrm->IOriginal);
    EXPECT_TRUE(ShowsImageAt(shot, *Photo, 89, 75));
    // One pixel left of the image, and one past its bottom-right corner (89 + 100, 75 + 80), show
    // the white background.
    EXPECT_EQ(testsupport::PixelAt(shot, 88, 75), plat::clWhite);
    EXPECT_EQ(testsupport::PixelAt(shot, 189, 155), plat::clWhite);
    Colors->Close();
}

TEST_F(ToneDialogsTest, WithoutAPhotoTheDialogClosesAtOnceAsCancel) {
    // Without a photo, ShowModal returns Cancel straight away and the dialog is never left
    // showing.
    Light->Photo = nullptr;
    EXPECT_EQ(Light->ShowModal(), plat::mrCancel);
    EXPECT_FALSE(Light->Showing());
}

TEST_F(ToneDialogsTest, EscapeClosesAsCancel) {
    Light->Photo = Photo.get();
    // The handler runs once the modal loop has shown the dialog. A key set to 0 means the dialog
    // consumed Escape.
    WhenShown(Light.get(), [this] {
        Light->GammaBar->SetPosition(300);
        plat::WORD key = plat::VK_ESCAPE;
        Light->FormKeyDown(Light.get(), key, {});
        EXPECT_EQ(key, 0);
    });
    EXPECT_EQ(Light->ShowModal(), plat::mrCancel);
    // The gamma move started the timer; closing through Escape has stopped it.
    EXPECT_FALSE(Light->RepaintTimer->Enabled());  // closing stops a pending preview
}

TEST_F(ToneDialogsTest, RendersOfBothDialogs) {
    PolishLocale polish;
    Open(*Light);
    Light->BrightnessBar->SetPosition(18);
    Light->ContrastBar->SetPosition(25);
    Light->GammaBar->SetPosition(135);
    FireTimer(*Light->RepaintTimer);
    // The renders are saved to disk to be looked at; nothing is compared here.
    testsupport::SaveRender(testsupport::Render(*Light), "LightWnd");
    Light->Close();
    Open(*Colors);
    Colors->SaturationBar->SetPosition(45);
    Colors->RedBar->SetPosition(30);
    Colors->BlueBar->SetPosition(-40);
    FireTimer(*Colors->RepaintTimer);
    testsupport::SaveRender(testsupport::Render(*Colors), "ColorsWnd");
    Colors->Close();
}

// ---- the main window applying the values ----

namespace {

class ToneDialogsInMainWindowTest : public ToneDialogsTest {
  protected:
    void SetUp() override {
        ToneDialogsTest::SetUp();
        // Loads the conversion library from the program directory. It is freed in TearDown after
        // the window that uses it is gone.
        InitStrConv(plat::ProgramDirectory() + StrConvLibraryName);
        // A folder named after the test, so no two tests share files; it is emptied first in case
        // an earlier run left it behind.
        Folder = TempPath("tonedialogs_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        fs::copy_file(Fixture("photo_landscape.jpg"), Folder / "photo.jpg");
        // The settings and the formats window are set up before the main window is made, and they
        // outlive it in TearDown.
        AppSettings = std::make_unique<MySettings>();
        Formats = std::make_unique<TFormatsWnd>(nullptr);
        FormatsWnd = Formats.get();
        Window = std::make_unique<TMainWnd>(nullptr);
        Window->Show();
        Window->OpenFolder(Folder.string(), false);
        ASSERT_NE(Window->ImageView->FindByName("photo.jpg"), nullptr);
        // Selecting the photo makes it the window's current Photo, which the dialogs are opened
        // on.
        Window->ImageView->FindByName("photo.jpg")->SetSelected(true);
        ASSERT_NE(Window->Photo(), nullptr);
    }
    void TearDown() override {
        // The window goes first, while the settings, formats window and conversion library it may
        // use are still there.
        Window.reset();
        FormatsWnd = nullptr;
        AppSettings.reset();
        fs::remove_all(Folder);
        FreeStrConv();
        ToneDialogsTest::TearDown();
    }

    fs::path Folder;
    std::unique_ptr<TFormatsWnd> Formats;
    std::unique_ptr<TMainWnd> Window;
};

// open points at the main window's click handler for the dialog. dialog reads the global pointer
// each time it is called. moveSliders and filtersDirectly must use the same values, or
// OkAppliesExactlyTheFiltersAsOneUndoStep fails.
struct DialogCase {
    const char* name;
    void (TMainWnd::*open)(plat::TObject*);
    std::function<TPreviewDialog*()> dialog;
    std::function<void()> moveSliders;
    std::function<void(PxImage&)> filtersDirectly;  // the image library called as the dialog calls it
};

std::vector<DialogCase> DialogCases() {
    return {
        {"light", &TMainWnd::ILightClick, [] { return static_cast<TPreviewDialog*>(LightWnd); },
         [] {
             LightWnd->BrightnessBar->SetPosition(-22);
             LightWnd->ContrastBar->SetPosition(37);
             // 171 is the gamma position; filtersDirectly passes it as 171 / 100 = 1.71.
             LightWnd->GammaBar->SetPosition(171);
         },
         [](PxImage& photo) {
             ASSERT_TRUE(photo.AdjustBrightnessContrast(-22, 37));
             ASSERT_TRUE(photo.ApplyGamma(171 / 100.0f));
         }},
        {"colours", &TMainWnd::IColorsClick, [] { return static_cast<TPreviewDialog*>(ColorsWnd); },
         [] {
             ColorsWnd->SaturationBar->SetPosition(-45);
             ColorsWnd->RedBar->SetPosition(60);
             ColorsWnd->GreenBar->SetPosition(-15);
             ColorsWnd->BlueBar->SetPosition(140);
         },
         [](PxImage& photo) {
             // Channel offsets first, then saturation: the expected image is built in this order
             // and must match the dialog's result pixel for pixel.
             ASSERT_TRUE(photo.OffsetChannels(60, -15, 140));
             AdjustSaturation(photo, -45);
         }},
    };
}

}  // namespace

TEST_F(ToneDialogsInMainWindowTest, OkAppliesExactlyTheFiltersAsOneUndoStep) {
    for (const DialogCase& c : DialogCases()) {
        SCOPED_TRACE(c.name);
        // Copied before the dialog runs, so undo can be checked against it afterwards.
        const PxImage before(*Window->Photo());
        const size_t undoSteps = Window->Edits.UndoCount();
        PxImage expected(before);
        c.filtersDirectly(expected);
        // Registered before the open call, because the click handler blocks in the modal dialog
        // until the lambda presses OK.
        WhenShown(c.dialog(), [&] {
            c.moveSliders();
            c.dialog()->IOKClick(c.dialog()->IOK);
        });
        (Window.get()->*c.open)(nullptr);
        EXPECT_TRUE(SamePixels(*Window->Photo(), expected));
        // All of a dialog's filters together take a single undo step, not one per slider.
        EXPECT_EQ(Window->Edits.UndoCount(), undoSteps + 1);
        EXPECT_TRUE(Window->Changed());
        EXPECT_EQ(c.dialog()->Photo, nullptr);  // the dialog keeps no pointer to the photo
        // One undo brings back the pixels from before the dialog, so the next case starts from the
        // same photo.
        Window->IUndoClick(nullptr);
        EXPECT_TRUE(SamePixels(*Window->Photo(), before));
    }
}

TEST_F(ToneDialogsInMainWindowTest, CancelChangesNothingAndTakesNoUndoCopy) {
    for (const DialogCase& c : DialogCases()) {
        SCOPED_TRACE(c.name);
        // Each case fires the preview timer before Cancel, so a preview that wrote into the photo
        // itself would show up in the pixel check.
        const PxImage before(*Window->Photo());
        WhenShown(c.dialog(), [&] {
            c.moveSliders();
            FireTimer(*c.dialog()->RepaintTimer);
            c.dialog()->ICancelClick(c.dialog()->ICancel);
        });
        (Window.get()->*c.open)(nullptr);
        EXPECT_TRUE(SamePixels(*Window->Photo(), before));
        // Zero rather than a count taken at the start: each test gets a fresh window, and neither
        // cancelled case adds a step.
        EXPECT_EQ(Window->Edits.UndoCount(), 0u);
        EXPECT_FALSE(Window->Changed());
    }
}

// OK with every slider neutral leaves the pixels as they were, yet still counts as an edit: an
// undo step is taken and the photo is marked changed.
TEST_F(ToneDialogsInMainWindowTest, OkWithNeutralSlidersStillTakesAnUndoStep) {
    for (const DialogCase& c : DialogCases()) {
        SCOPED_TRACE(c.name);
        const PxImage before(*Window->Photo());
        const size_t undoSteps = Window->Edits.UndoCount();
        WhenShown(c.dialog(), [&] { c.dialog()->IOKClick(c.dialog()->IOK); });
        (Window.get()->*c.open)(nullptr);
        EXPECT_TRUE(SamePixels(*Window->Photo(), before));
        EXPECT_EQ(Window->Edits.UndoCount(), undoSteps + 1);
        EXPECT_TRUE(Window->Changed());
    }
}
