// The send window, its order frames, the comment and login windows, driven as a user drives them
// on real photos of a real folder, in the Polish locale, uploading to the real test FTP server.
#include "order/SendWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>

#include "LabServer.h"
#include "app/CheckBoxEx.h"
#include "app/MySettings.h"
#include "browser/ImageView.h"
#include "order/CommentWindow.h"
#include "order/LoginWindow.h"
#include "order/PriceListUpdate.h"
#include "order/Pricelist.h"
#include "platform/Clock.h"
#include "platform/ControlWidget.h"
#include "platform/MessageBox.h"
#include "platform/OpenUrl.h"
#include "platform/ProgramDir.h"
#include "platform/Screen.h"
#include "support/FtpTestServer.h"
#include "support/OrderRecord.h"
#include "support/ReadAll.h"
#include "support/Render.h"
#include "support/SameImage.h"
#include "support/TextShade.h"
#include "tests/support/EventWait.h"
#include "tests/support/FrameClose.h"

namespace {

namespace fs = std::filesystem;

// This is the order name the fixed clock of SendWindowUploadTest gives. The fixture's destructor
// removes the text file of this name beside the program.
const char kOrder[] = "07-03-2012_143502017";
// The price rows the tests run on. Code 1 (1015) is 2.49, code 2 (1318) is 3.10 with glossy off,
// code 3 (1521) is 4.50, and code 7 (Cup) is 25.
const std::string kPrices = R"(<format id="1015" price="2.49"/><format id="1318" price="3.10" glossy="off"/>)"
                            R"(<format id="1521" price="4.50"/><format id="Cup" price="25"/>)"
                            R"(<format id="2030" price="9.90"/><format id="TShirtSVert" price="39.99"/>)";

using testsupport::WhenShown;

// Runs the action once the condition holds while messages flow (during an upload).
void WhenTrue(std::function<bool()> condition, std::function<void()> action) {
    // Rescheduling through a zero-delay timer instead of looping lets the upload's own events run
    // between checks. The action runs once, on the first check that holds.
    QTimer::singleShot(0, [=] {
        if (condition())
            action();
        else
            WhenTrue(condition, action);
    });
}

// Makes Polish the default locale while the object lives, which is why prices show a decimal
// comma. The destructor restores the previous default.
struct PolishLocale {
    PolishLocale() : Saved(QLocale()) { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }
    ~PolishLocale() { QLocale::setDefault(Saved); }
    QLocale Saved;
};

// The global price list holding the rows while this object lives, checked today already.
class PricesForTest {
  public:
    // Saves the global rows, loads the given ones, and stamps the update date with now, so a Send
    // treats the list as already updated today. The destructor restores the rows and clears the
    // date.
    explicit PricesForTest(const std::string& rows) : FSaved(PriceList().Items) {
        const std::string text = "<pricelist><formats>" + rows + "</formats></pricelist>";
        // The size counts the zero byte that ends c_str(), as LoadFromXml needs.
        EXPECT_TRUE(PriceList().LoadFromXml(text.c_str(), text.size() + 1));
        SetPriceListUpdateDate(plat::Now());
    }
    ~PricesForTest() {
        PriceList().Items = FSaved;
        SetPriceListUpdateDate({});
    }

  private:
    std::vector<CPriceList::CItem> FSaved;
};

// The windows as start-up makes them, a thumbnail view of a folder of real photos as the main
// window shows it, the settings, and every message box recorded.
class SendWindowTest : public testing::Test {
  protected:
    // The windows are members, and the globals point at them the way start-up wires them. The
    // destructor hides the send window, clears every global (LoadingWnd too), and removes the
    // order text file a send may have left.
    SendWindowTest() {
        AppSettings = std::make_unique<MySettings>();
        CommentWnd = &FComment;
        LoginWnd = &FLogin;
        SendWnd = &FSend;
        FView = new TImageView(&FHost);
        FView->OwnsUserData = true;
        FHost.SetClientSize(600, 400);
    }
    ~SendWindowTest() override {
        FSend.Hide();
        SendWnd = nullptr;
        LoginWnd = nullptr;
        CommentWnd = nullptr;
        LoadingWnd = nullptr;
        AppSettings.reset();
        std::remove((plat::ProgramDirectory() + kOrder + ".txt").c_str());
    }

    // Copies the photos into the folder under their names, shows it in the view with the order
    // options and ticks given; returns nothing, the thumbs are found by name.
    struct Photo {
        std::string fixture;
        std::string name;
        PhotoInfo info;
        bool ticked = true;
    };
    // Copies overwrite existing files, so a test can replace a photo after it has been shown. The
    // view must list exactly these photos, and each thumb gets its own copy of the PhotoInfo and
    // its tick. An ASSERT failure returns only from this helper, though the test is still marked
    // failed.
    void ShowFolder(const std::vector<Photo>& photos) {
        for (const Photo& photo : photos)
            fs::copy_file(std::string(ORVELLE_TEST_DATA_DIR) + "/browser/" + photo.fixture, Folder() + photo.name,
                          fs::copy_options::overwrite_existing);
        ASSERT_EQ(FView->LoadFolder(Folder()), photos.size());
        for (const Photo& photo : photos) {
            TThumb* thumb = FView->FindByName(photo.name);
            ASSERT_NE(thumb, nullptr) << photo.name;
            thumb->UserData = std::make_unique<PhotoInfo>(photo.info);
            thumb->SetChecked(photo.ticked);
        }
    }
    std::string Folder() const { return FFolder.path().toStdString() + "/"; }
    // Finds a frame by its thumb's file name. A missing frame is recorded as a failure and gives
    // null.
    TImageFrm* Frame(const std::string& name) {
        for (const std::unique_ptr<TImageFrm>& frame : FSend.Frames)
            if (frame->Thumb->FileName == name) return frame.get();
        ADD_FAILURE() << "no frame for " << name;
        return nullptr;
    }
    // This is the record held by the view's thumb. The checks below show that changes made in a
    // frame appear here.
    PhotoInfo& InfoOf(const std::string& name) { return *FView->FindByName(name)->UserData; }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const plat::BoxRecord& box : FBoxes.Boxes()) texts.push_back(box.Text);
        return texts;
    }
    // The login window answered: the texts typed, the remember box as given, OK pressed.
    void AnswerLogin(const std::string& login, const std::string& password, bool remember,
                     std::string* shownLogin = nullptr) {
        // The lambda copies the arguments, so they are still valid when the login window appears
        // after AnswerLogin has returned. shownLogin records what the login field held before it
        // is overwritten.
        WhenShown(&FLogin, [=, this] {
            if (shownLogin) *shownLogin = FLogin.ELogin->Text();
            FLogin.ELogin->SetText(login);
            FLogin.EPassword->SetText(password);
            FLogin.RememberBox->SetChecked(remember);
            FLogin.IOKClick(FLogin.IOK);
        });
    }

    PolishLocale FPolish;
    PricesForTest FPrices{kPrices};
    plat::MessageBoxScript FBoxes;
    QTemporaryDir FFolder;
    TCommentWnd FComment{nullptr};
    TLoginWnd FLogin{nullptr};
    TSendWnd FSend{nullptr};
    plat::TForm FHost;
    TImageView* FView;
};

// b.jpg is unticked and gets no frame, so there are three frames. a.jpg has 3 copies at 2.49,
// giving 7,47; c.jpg is code 7 at 25,00; d.jpg has no copies, giving 0,00. The total is 32,47.
TEST_F(SendWindowTest, OneFramePerTickedPhotoWithItsPriceAndTheTotalInPolish) {
    ShowFolder({{"grid_rose.jpg", "a.jpg", Info(1, 1, 0, 0, 3)},
                {"grid_wizard.jpg", "b.jpg", Info(2, 0, 0, 0, 1), false},
                {"grid_logo.jpg", "c.jpg", Info(7, 1, 0, 0, 1)},
                {"tall.jpg", "d.jpg", Info(3, 1, 1, 1, 0)}});
    FSend.PrepareFrames(FView);

    ASSERT_EQ(FSend.Frames.size(), 3u);
    EXPECT_EQ(Frame("a.jpg")->EPrice->Text(), "7,47");
    EXPECT_EQ(Frame("c.jpg")->EPrice->Text(), "25,00");
    EXPECT_EQ(Frame("d.jpg")->EPrice->Text(), "0,00");  // no copies: the frame stays in the order
    // The frame shows the file name and the copy count, and d.jpg's crop and colour choices come
    // from its record.
    EXPECT_EQ(Frame("a.jpg")->LName->Caption(), "a.jpg");
    EXPECT_EQ(Frame("a.jpg")->ECount->Text(), "3");
    EXPECT_EQ(Frame("d.jpg")->CBCadring->ItemIndex(), 1);
    EXPECT_EQ(Frame("d.jpg")->CBColor->ItemIndex(), 1);
    EXPECT_EQ(FSend.LPrice->Caption(), "Cena łącznie: 32,47 zł");

    // A copy more in a frame: its price, the total and the photo's own record follow.
    Frame("d.jpg")->UDCount->SetPosition(2);
    // d.jpg is code 3 at 4.50, so two copies give 9,00, and the total rises by 9 to 41,47.
    EXPECT_EQ(Frame("d.jpg")->EPrice->Text(), "9,00");
    EXPECT_EQ(InfoOf("d.jpg").Copies, 2);
    EXPECT_EQ(FSend.LPrice->Caption(), "Cena łącznie: 41,47 zł");

    // The all-photos count sets every frame, the gift's too (Polish groups no four-digit amounts).
    bool allow = true;
    // An all-photos count of 100 gives 249,00 for a.jpg, 2500,00 for c.jpg and 450,00 for d.jpg,
    // making 3199,00.
    FSend.UDCountChangingEx(FSend.UDCount, allow, 100, plat::btNext);
    EXPECT_TRUE(allow);
    EXPECT_EQ(Frame("c.jpg")->EPrice->Text(), "2500,00");
    EXPECT_EQ(InfoOf("c.jpg").Copies, 100);
    EXPECT_EQ(FSend.LPrice->Caption(), "Cena łącznie: 3199,00 zł");
}

// Gift codes 15, 16 and 7 show a two-line label with the gift's name and print area in place of
// the format and paper lists. Their crop list is locked at index 0, whatever crop the record held.
// The print p.jpg (code 1) keeps its lists and crop index 2.
TEST_F(SendWindowTest, GiftFramesShowTheirNameAndAreaInsteadOfFormatAndPaper) {
    ShowFolder({{"grid_rose.jpg", "s.jpg", Info(15, 1, 0, 2, 1)},
                {"grid_wizard.jpg", "v.jpg", Info(16, 1, 0, 0, 1)},
                {"grid_logo.jpg", "k.jpg", Info(7, 1, 0, 1, 1)},
                {"tall.jpg", "p.jpg", Info(1, 1, 0, 2, 1)}});
    FSend.PrepareFrames(FView);

    struct Case {
        const char* name;
        std::string label;
    };
    for (const Case& c : {Case{"s.jpg", "Koszulka S\r\nodbitka 297x210mm"}, Case{"v.jpg", "Koszulka S\r\nodbitka 210x297mm"},
                          Case{"k.jpg", "Kubek\r\nodbitka 140x80mm"}}) {
        SCOPED_TRACE(c.name);
        TImageFrm* frame = Frame(c.name);
        EXPECT_TRUE(frame->IsGift());
        EXPECT_TRUE(frame->LPhotoGift->Visible());
        EXPECT_EQ(frame->LPhotoGift->Caption(), c.label);
        EXPECT_FALSE(frame->CBFormat->Visible());
        EXPECT_FALSE(frame->CBPaper->Visible());
        EXPECT_FALSE(frame->LFormat->Visible());
        EXPECT_FALSE(frame->CBCadring->Enabled());
        EXPECT_EQ(frame->CBCadring->ItemIndex(), 0);
        EXPECT_EQ(InfoOf(c.name).CropMode, TCropMode::FillIn);  // a gift is always "dopasowane"
    }
    EXPECT_FALSE(Frame("p.jpg")->LPhotoGift->Visible());
    EXPECT_TRUE(Frame("p.jpg")->CBFormat->Visible());
    EXPECT_EQ(Frame("p.jpg")->CBCadring->ItemIndex(), 2);

    // The all-photos format reaches the print only; the gifts keep their product.
    FSend.CBFormat->SetItemIndex(2);
    // Format index 2 changes only the print's product, to code 3.
    FSend.CBFormatChange(FSend.CBFormat);
    EXPECT_EQ(InfoOf("p.jpg").ProductCode, 3);
    EXPECT_EQ(InfoOf("s.jpg").ProductCode, 15);
    EXPECT_EQ(InfoOf("k.jpg").ProductCode, 7);
    // The colour list reaches the gifts as well.
    FSend.CBColor->SetItemIndex(1);
    // Unlike the format, the all-photos colour reaches every frame, gifts included.
    FSend.CBColorChange(FSend.CBColor);
    for (const char* name : {"s.jpg", "v.jpg", "k.jpg", "p.jpg"})
        EXPECT_EQ(InfoOf(name).ColorMode, TColorMode::Gray) << name;
}

// With only gifts (codes 7 and 24), the all-photos format, paper and crop lists are disabled,
// colour and count stay enabled, and focus lands on the colour list.
TEST_F(SendWindowTest, AnOrderOfGiftsOnlyOffersColourAndCopiesAlone) {
    ShowFolder({{"grid_rose.jpg", "a.jpg", Info(7, 1, 0, 0, 1)}, {"grid_logo.jpg", "b.jpg", Info(24, 1, 0, 0, 1)}});
    FSend.PrepareFrames(FView);
    FSend.Show();
    // Processing events lets the shown window apply its enabling and focus before the checks.
    QApplication::processEvents();
    EXPECT_FALSE(FSend.CBFormat->Enabled());
    EXPECT_FALSE(FSend.CBPaper->Enabled());
    EXPECT_FALSE(FSend.CBCadring->Enabled());
    EXPECT_TRUE(FSend.CBColor->Enabled());
    EXPECT_TRUE(FSend.UDCount->Enabled());
    EXPECT_TRUE(FSend.CBColor->Focused());
}

// The lists look as they work: a gift's crop list and the all-photos lists of an order without
// prints are greyed, every list the user can change shows its text in black.
TEST_F(SendWindowTest, DisabledListsLookDisabledAndEnabledOnesEnabled) {
    // Measures the darkest pixel in the list's text area, 3 pixels in from the edges and leaving
    // out 24 on the right. Black text measures low and greyed text higher.
    const auto textShade = [](const plat::TComboBox& list) {
        return testsupport::DarkestIn(testsupport::Render(list),
                                      QRect(3, 3, list.Width() - 24, list.Height() - 6));
    };
    ShowFolder({{"grid_rose.jpg", "kubek.jpg", Info(7, 1, 0, 0, 1)},
                {"grid_logo.jpg", "odbitka.jpg", Info(1, 1, 0, 0, 2)}});
    FSend.PrepareFrames(FView);
    FSend.Show();
    FSend.SetBounds(0, 0, 1000, 620);
    QApplication::processEvents();
    // Saves a picture for people to look at; nothing is checked on it.
    testsupport::SaveRender(testsupport::Render(FSend), "SendWnd_gift_and_print");
    const int giftCrop = textShade(*Frame("kubek.jpg")->CBCadring);
    const int printCrop = textShade(*Frame("odbitka.jpg")->CBCadring);
    // Black text measures at most 60, and a greyed list must measure more than 40 above the
    // enabled one it is compared with.
    EXPECT_LE(printCrop, 60);             // black
    EXPECT_GT(giftCrop, printCrop + 40);  // greyed
    for (plat::TComboBox* list : {Frame("odbitka.jpg")->CBFormat, Frame("odbitka.jpg")->CBPaper,
                                  Frame("kubek.jpg")->CBColor, FSend.CBFormat, FSend.CBColor})
        EXPECT_LE(textShade(*list), 60) << list->Name();

    // Gifts only: the all-photos format, paper and crop lists are greyed, colour is not.
    Frame("odbitka.jpg")->Thumb->SetChecked(false);
    // The frames are rebuilt and UpdateCombos is run after the untick, so the all-photos lists see
    // an order of gifts only.
    FSend.PrepareFrames(FView);
    FSend.UpdateCombos();
    QApplication::processEvents();
    for (plat::TComboBox* list : {FSend.CBFormat, FSend.CBPaper, FSend.CBCadring})
        EXPECT_GT(textShade(*list), textShade(*FSend.CBColor) + 40) << list->Name();
}

TEST_F(SendWindowTest, PaperFollowsThePriceListRules) {
    ShowFolder({{"grid_rose.jpg", "a.jpg", Info(1, 0, 0, 0, 1)}, {"grid_logo.jpg", "b.jpg", Info(2, 1, 0, 0, 1)}});
    FSend.PrepareFrames(FView);
    // 13x18 is not offered glossy: the frame turned it matt as it loaded.
    EXPECT_EQ(InfoOf("b.jpg").Paper, TPaper::Matt);
    EXPECT_EQ(Frame("b.jpg")->CBPaper->ItemIndex(), 0);

    // Glossy for all photos reaches a.jpg (code 1), while b.jpg stays matt because its price row
    // forbids glossy.
    FSend.CBPaper->SetItemIndex(1);
    FSend.CBPaperChange(FSend.CBPaper);
    EXPECT_EQ(InfoOf("a.jpg").Paper, TPaper::Glossy);
    EXPECT_EQ(Frame("a.jpg")->CBPaper->ItemIndex(), 1);
    EXPECT_EQ(InfoOf("b.jpg").Paper, TPaper::Matt);
    EXPECT_EQ(Frame("b.jpg")->CBPaper->ItemIndex(), 0);
}

// The tall photo, fitted in, previews at 113 by 151 with the corner pixel 0xEEEEEE. Switching to
// grey changes the preview only: the file on disk keeps its bytes, and the cursor is back to
// default.
TEST_F(SendWindowTest, ThePreviewShowsTheCropModeAndGreyWithoutChangingThePhoto) {
    ShowFolder({{"tall.jpg", "t.jpg", Info(1, 1, 0, 1, 1)}});
    const std::string before = ReadAll(Folder() + "t.jpg");
    FSend.PrepareFrames(FView);
    TImageFrm* frame = Frame("t.jpg");
    const QImage fitIn = frame->IPhoto->Picture().Image();
    ASSERT_EQ(fitIn.width(), 113);
    ASSERT_EQ(fitIn.height(), 151);
    EXPECT_EQ(testsupport::PixelAt(fitIn, 0, 0), plat::TColor(0xEEEEEE));

    frame->CBColor->SetItemIndex(1);
    frame->CBColorChange(frame->CBColor);
    const QImage grey = frame->IPhoto->Picture().Image();
    // Every seventh pixel in both directions is sampled, and each must have its three channels
    // within 1 of each other.
    for (int y = 0; y < grey.height(); y += 7)
        for (int x = 0; x < grey.width(); x += 7) {
            const QColor c = grey.pixelColor(x, y);
            ASSERT_TRUE(std::abs(c.red() - c.green()) <= 1 && std::abs(c.green() - c.blue()) <= 1) << x << "," << y;
        }
    EXPECT_NE(grey, fitIn);
    EXPECT_EQ(ReadAll(Folder() + "t.jpg"), before);
    EXPECT_EQ(plat::ScreenCursor(), plat::crDefault);
}

// The progress window is used only from five ticked photos up. Four give no bar steps. Five give
// steps 20, 40, 60, 80 and 100, each taken while the window is visible, and afterwards
// PrepareFrames hides the window and clears LoadingWnd.
TEST_F(SendWindowTest, TheProgressWindowShowsFromFiveTickedPhotosUpInEqualSteps) {
    TLoadingWnd startUp(nullptr);
    struct Step {
        int position;
        bool shown;
    };
    const auto prepare = [&](unsigned tickedWanted) {
        LoadingWnd = &startUp;
        std::vector<Step> steps;
        // The loading window's progress bar is a QProgressBar underneath. Each valueChanged
        // records the position and whether the window was visible at that moment.
        auto* bar = qobject_cast<QProgressBar*>(plat::WidgetOf(startUp.ProgressBar));
        const QMetaObject::Connection watch = QObject::connect(
            bar, &QProgressBar::valueChanged, [&](int value) { steps.push_back({value, startUp.Visible()}); });
        // Ticks every second photo (indices 0, 2, 4 and so on) until the wanted count is reached,
        // so the ten photos give at most five ticks.
        for (unsigned i = 0; i < FView->GetCount(); ++i) FView->GetItem(i)->SetChecked(i % 2 == 0 && i / 2 < tickedWanted);
        // A clock that moves a second at every reading: every step is past the window's pace, so
        // every step is drawn, and Qt's bar is handed each position as it is drawn.
        plat::TSteadyTime now = plat::SteadyNow();
        const plat::ScopedClockForTest clock(nullptr, [&now] { return now += std::chrono::seconds(1); });
        FSend.PrepareFrames(FView);
        // The connection is dropped before returning, because the handler captures the local steps
        // vector, which ends with this call.
        QObject::disconnect(watch);
        EXPECT_EQ(LoadingWnd.get(), nullptr);  // the shared pointer is cleared at the end
        EXPECT_FALSE(startUp.Visible());
        return steps;
    };
    std::vector<Photo> photos;
    const char* fixtures[] = {"grid_rose.jpg", "grid_wizard.jpg", "grid_logo.jpg", "grid_plasma.jpg", "grid_granite.jpg"};
    for (int i = 0; i < 10; ++i) photos.push_back({fixtures[i % 5], "p" + std::to_string(i) + ".jpg", Info(1, 1, 0, 0, 1)});
    ShowFolder(photos);

    // Four ticked photos make four frames and never move the bar.
    EXPECT_TRUE(prepare(4).empty());
    EXPECT_EQ(FSend.Frames.size(), 4u);

    const std::vector<Step> steps = prepare(5);
    ASSERT_EQ(steps.size(), 5u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Five frames share 100, so each adds 20, and step i is 20 times (i + 1).
        EXPECT_EQ(steps[i].position, int(20 * (i + 1)));
        EXPECT_TRUE(steps[i].shown);
    }
    // The message keeps the preparing text after the window has been hidden.
    EXPECT_EQ(startUp.LMessage->Caption(), "Przygotowywanie podglądu zdjęć...");
    EXPECT_EQ(FSend.Frames.size(), 5u);
}

// b.jpg is overwritten with a non-image after the view loaded it, so the failure shows only when
// the frames are made. One warning box names the file, its frame is left out, and the total counts
// a.jpg alone at 2,49. The hourglass set beforehand is still on afterwards, so PrepareFrames puts
// back the cursor it found.
TEST_F(SendWindowTest, APhotoThatCannotBeLoadedIsToldAndLeftOut) {
    ShowFolder({{"grid_rose.jpg", "a.jpg", Info(1, 1, 0, 0, 1)}, {"grid_logo.jpg", "b.jpg", Info(1, 1, 0, 0, 1)}});
    fs::copy_file(std::string(ORVELLE_TEST_DATA_DIR) + "/browser/not_image.jpg", Folder() + "b.jpg",
                  fs::copy_options::overwrite_existing);
    plat::SetScreenCursor(plat::crHourGlass);
    FSend.PrepareFrames(FView);
    EXPECT_EQ(plat::ScreenCursor(), plat::crHourGlass);
    plat::SetScreenCursor(plat::crDefault);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Nie można było załadować obrazu b.jpg; być może plik jest niedostępny?"});
    EXPECT_EQ(FBoxes.Boxes()[0].Flags, plat::MB_OK | plat::MB_ICONWARNING);
    ASSERT_EQ(FSend.Frames.size(), 1u);
    EXPECT_EQ(FSend.Frames[0]->Thumb->FileName, "a.jpg");
    EXPECT_EQ(FSend.LPrice->Caption(), "Cena łącznie: 2,49 zł");
}

// The copies of the photos are made on several threads and finish in any order (the large photo
// first in the view finishes last); the frames still follow the view, each with the very copy a
// frame makes on its own, and a broken photo in between is told and left out as before.
TEST_F(SendWindowTest, FramesFollowTheViewWhicheverPhotoIsMadeFirst) {
    // p00 is the large landscape photo. p01 to p11 cycle through four smaller fixtures, with names
    // padded to two digits.
    std::vector<Photo> photos = {{"photo_landscape.jpg", "p00.jpg", Info(1, 1, 0, 0, 1)}};
    const char* fixtures[] = {"grid_rose.jpg", "grid_wizard.jpg", "grid_logo.jpg", "tall.jpg"};
    for (int i = 1; i < 12; ++i)
        photos.push_back({fixtures[i % 4], "p" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".jpg",
                          Info(1, 1, 0, 0, 1)});
    ShowFolder(photos);
    fs::copy_file(std::string(ORVELLE_TEST_DATA_DIR) + "/browser/not_image.jpg", Folder() + "p05.jpg",
                  fs::copy_options::overwrite_existing);
    FSend.PrepareFrames(FView);

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "Nie można było załadować obrazu p05.jpg; być może plik jest niedostępny?"});
    ASSERT_EQ(FSend.Frames.size(), 11u);
    size_t k = 0;
    for (const Photo& photo : photos) {
        if (photo.name == "p05.jpg") continue;
        SCOPED_TRACE(photo.name);
        const TImageFrm& frame = *FSend.Frames[k++];
        EXPECT_EQ(frame.Thumb->FileName, photo.name);
        // Each frame's photo must match what LoadPreviewPhoto makes for that file on its own, so
        // no frame holds another photo's copy.
        const std::unique_ptr<PxImage> alone = LoadPreviewPhoto(Folder() + photo.name);
        ASSERT_TRUE(alone && frame.Photo);
        EXPECT_TRUE(imagetest::SameImage(*frame.Photo, *alone));
    }
}

// Six frames are laid out. A client width of 781 fits two columns, with left edges at 20 and 349;
// a width of 1120 fits three, at 20, 349 and 678, so the columns are 329 pixels apart.
TEST_F(SendWindowTest, ResizingTheWindowReflowsTheFramesIntoTheColumnsThatFit) {
    std::vector<Photo> photos;
    for (int i = 0; i < 6; ++i) photos.push_back({"grid_rose.jpg", "p" + std::to_string(i) + ".jpg", Info(1, 1, 0, 0, 1)});
    ShowFolder(photos);
    FSend.PrepareFrames(FView);
    FSend.Show();
    const auto columns = [&] {
        std::set<int> lefts;
        // ControlRect gives each frame's place in the scroll box, so the set of left edges is the
        // set of columns.
        for (const std::unique_ptr<TImageFrm>& frame : FSend.Frames) lefts.insert(FSend.ScrollBox->ControlRect(frame.get()).Left);
        return lefts;
    };
    FSend.SetClientSize(781, 600);
    QApplication::processEvents();
    EXPECT_EQ(columns(), (std::set<int>{20, 349}));
    FSend.SetClientSize(1120, 600);
    QApplication::processEvents();
    EXPECT_EQ(columns(), (std::set<int>{20, 349, 678}));
}

// ---- the upload through the window ----

class SendWindowUploadTest : public SendWindowTest {
  protected:
    // a.jpg has two copies, b.jpg has none, and holiday.JPEG has an upper-case extension, so the
    // uploaded names can be checked to keep each photo's own extension.
    void SetUp() override {
        ShowFolder({{"grid_rose.jpg", "a.jpg", Info(1, 1, 0, 0, 2)},
                    {"grid_wizard.jpg", "b.jpg", Info(2, 0, 1, 1, 0)},
                    {"grid_logo.jpg", "holiday.JPEG", Info(1, 1, 0, 0, 1)}});
        FSend.PrepareFrames(FView);
        // The frames are prepared and the window shown before every upload test, as a user would
        // have them.
        FSend.Show();
    }
    // The server's tree without the order directory's name.
    std::vector<std::string> OrderFiles() const {
        std::vector<std::string> files;
        for (const std::string& path : FServer.Tree())
            if (path.back() != '/') files.push_back(path);
        return files;
    }
    std::string FileOf(int position) const {
        return FSend.Frames[std::size_t(position)]->Thumb->FileName;
    }

    FtpTestServer FServer;
    FtpHostForTest FHost{FServer.HostAndPort()};
    // A fixed moment names the order directory and its text file kOrder.
    plat::ScopedClockForTest FClock{[] { return LocalMoment(2012, 3, 7, 14, 35, 2, 17); }, nullptr};
};

TEST_F(SendWindowUploadTest, WithAStoredAccountTheOrderGoesUpWithItsCommentAndTheWindowCannotCloseMeanwhile) {
    AppSettings->Login = FtpTestServer::Login;
    AppSettings->Password = FtpTestServer::Password;
    WhenShown(&FComment, [&] {
        FComment.MComment->SetText("Proszę zadzwonić\nprzed odbiorem");
        FComment.IOKClick(FComment.IOK);
    });
    FSend.ICommentClick(FSend.IComment);
    // The line break typed in the comment box is stored in the order's comment as CR LF.
    EXPECT_EQ(FSend.Comment, "Proszę zadzwonić\r\nprzed odbiorem");

    bool sawUpload = false;
    // While the upload runs, the window is disabled and the loading window shows the sending text
    // with the hourglass. Close, Back and a second Send all leave the window as it is.
    WhenTrue([&] { return FSend.Uploading(); },
             [&] {
                 sawUpload = true;
                 EXPECT_FALSE(FSend.Enabled());
                 ASSERT_NE(LoadingWnd.get(), nullptr);
                 EXPECT_TRUE(LoadingWnd->Visible());
                 EXPECT_EQ(LoadingWnd->LMessage->Caption(), "Trwa wysyłanie zdjęć...");
                 EXPECT_EQ(plat::ScreenCursor(), plat::crHourGlass);
                 FSend.Close();
                 EXPECT_TRUE(FSend.Visible());
                 FSend.IBackClick(FSend.IBack);
                 EXPECT_TRUE(FSend.Visible());
                 FSend.ISendClick(FSend.ISend);  // a second Send does nothing while one runs
             });
    // ISendClick returns only after the upload has ended, so the checks below see the finished
    // state.
    FSend.ISendClick(FSend.ISend);

    EXPECT_TRUE(sawUpload);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Twoje pliki zostały pomyślnie zapisane na serwerze."});
    EXPECT_TRUE(FSend.Visible());
    EXPECT_TRUE(FSend.Enabled());
    EXPECT_EQ(LoadingWnd.get(), nullptr);
    EXPECT_EQ(plat::ScreenCursor(), plat::crDefault);
    // This names both the order directory on the server and the text file inside it.
    const std::string o = kOrder;
    std::vector<std::string> expected = {o + "/07-03-2012_143502017.txt"};
    // Each photo with copies goes under the directory 150x100_GLOSSY_COLOR_FILLIN as its frame
    // position padded to three digits, an underscore, its copy count and its own extension. b.jpg,
    // with no copies, is skipped.
    for (int position : {0, 1, 2}) {
        const PhotoInfo& info = InfoOf(FileOf(position));
        if (info.Copies == 0) continue;
        const std::string name = FileOf(position);
        expected.push_back(o + "/150x100_GLOSSY_COLOR_FILLIN/00" + std::to_string(position) + "_" +
                           std::to_string(info.Copies) + name.substr(name.find('.')));
    }
    // The expected list is sorted, because OrderFiles is compared in sorted order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(OrderFiles(), expected);
    // The order's text file holds the comment with CR LF breaks, then a blank line and a fixed
    // closing line.
    EXPECT_EQ(ReadAll(FServer.Home() + o + "/" + o + ".txt"),
              "Prosz\xEA zadzwoni\xE6\r\nprzed odbiorem\r\n\r\nFotolab Orvelle, ul. \xA3\xB9kowa 5, 30-001 Krak\xF3w");

    // Back closes the window once the upload has ended.
    FSend.IBackClick(FSend.IBack);
    EXPECT_FALSE(FSend.Visible());
}

// While the order goes up the window takes no input, and its picture buttons show it: Komentarz,
// Wstecz and Wyślij turn grey, and take their colours back when the upload has ended.
TEST_F(SendWindowUploadTest, ThePictureButtonsLookDisabledWhileTheOrderGoesUp) {
    AppSettings->Login = FtpTestServer::Login;
    AppSettings->Password = FtpTestServer::Password;
    // Takes the most colourful value of each rendered picture button. 0 means greyed, and anything
    // above 60 counts as coloured.
    const auto colours = [this] {
        std::vector<int> most;
        for (const plat::TImage* button : {FSend.IComment, FSend.IBack, FSend.ISend})
            most.push_back(testsupport::MostColourful(testsupport::Render(*button)));
        return most;
    };
    std::vector<int> during;
    WhenTrue([&] { return FSend.Uploading(); },
             [&] {
                 during = colours();
                 testsupport::SaveRender(testsupport::Render(FSend), "SendWnd_uploading");
             });
    FSend.ISendClick(FSend.ISend);
    // All three buttons are grey during the upload and coloured again once it has ended.
    EXPECT_EQ(during, std::vector<int>(3, 0));
    for (int after : colours()) EXPECT_GT(after, 60);
}

TEST_F(SendWindowUploadTest, WithoutAStoredAccountTheLoginWindowAsksAndRemembersOnlyWhenTicked) {
    std::string shown = "?";
    AnswerLogin("  jan ", "tajne\t", false, &shown);
    FSend.ISendClick(FSend.ISend);
    // The login window opened empty, since no account was stored. The send then succeeds with what
    // was typed.
    EXPECT_EQ(shown, "");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Twoje pliki zostały pomyślnie zapisane na serwerze."});
    // With remember unticked, the settings keep no account.
    EXPECT_EQ(AppSettings->Login, "");
    EXPECT_EQ(AppSettings->Password, "");

    // The next Send asks again; with the box ticked the accepted account is kept.
    plat::ScopedClockForTest later([] { return LocalMoment(2012, 3, 7, 14, 36, 0, 0); }, nullptr);
    AnswerLogin("jan", "tajne", true);
    FSend.ISendClick(FSend.ISend);
    EXPECT_EQ(AppSettings->Login, "jan");
    EXPECT_EQ(AppSettings->Password, "tajne");
    std::remove((plat::ProgramDirectory() + "07-03-2012_143600000.txt").c_str());
}

// With a wrong stored password, the server's 530 reply is shown, then the failure box, and no
// login window opens during this send.
TEST_F(SendWindowUploadTest, AfterTheServerRefusedTheStoredAccountTheNextSendAsksFilledWithItsLogin) {
    AppSettings->Login = FtpTestServer::Login;
    AppSettings->Password = "Zle-Haslo-77";
    FSend.ISendClick(FSend.ISend);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Błąd połączenia z serwerem FTP (530 Authentication failed.).",
                                                    "Nie można było wysłać plików z powodu błędów."}));
    EXPECT_FALSE(FLogin.Visible());

    std::string shown;
    AnswerLogin("jan", "tajne", true, &shown);
    FSend.ISendClick(FSend.ISend);
    // The next Send asks for the account with the refused login already filled in, and since
    // remember is ticked it keeps the new password.
    EXPECT_EQ(shown, "jan");
    EXPECT_EQ(BoxTexts().back(), "Twoje pliki zostały pomyślnie zapisane na serwerze.");
    EXPECT_EQ(AppSettings->Password, "tajne");
}

// A login of blanks only is refused with a box. The window stays open with the login field
// emptied, and Cancel then ends the send.
TEST_F(SendWindowUploadTest, TheLoginWindowWantsBothTextsAndItsCancelSendsNothing) {
    WhenShown(&FLogin, [&] {
        FLogin.ELogin->SetText(" \t");
        FLogin.EPassword->SetText("tajne");
        FLogin.IOKClick(FLogin.IOK);
        EXPECT_TRUE(FLogin.Visible());  // the window stays
        EXPECT_EQ(FLogin.ELogin->Text(), "");
        FLogin.ICancelClick(FLogin.ICancel);
    });
    FSend.ISendClick(FSend.ISend);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Musisz podać login i hasło."});
    // The server's log stays empty, because Cancel ends the send before any connection is made.
    EXPECT_TRUE(FServer.Log().empty());

    // Esc is Cancel too.
    WhenShown(&FLogin, [&] {
        // FormKeyDown is called directly with Esc, as the window would receive it, and it acts as
        // Cancel.
        plat::WORD key = plat::VK_ESCAPE;
        FLogin.FormKeyDown(&FLogin, key, {});
    });
    FSend.ISendClick(FSend.ISend);
    EXPECT_TRUE(FServer.Log().empty());
    EXPECT_FALSE(FLogin.Visible());
}

TEST_F(SendWindowUploadTest, NoCopiesAnywhereIsRefusedBeforeAnyAccountIsAsked) {
    // The all-photos count stays at 1 while every frame is set to 0, so the refusal comes from the
    // frames' counts. The box appears before the login window or the server is reached.
    FSend.UDCount->SetPosition(1);
    for (const std::unique_ptr<TImageFrm>& frame : FSend.Frames) frame->UDCount->SetPosition(0);
    FSend.ISendClick(FSend.ISend);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "Aby wysłać zdjęcia, przynajmniej jedno z nich musi mieć ustawioną ilość kopii na więcej niż 0."});
    EXPECT_FALSE(FLogin.Visible());
    EXPECT_TRUE(FServer.Log().empty());
}

// The registration link opens the lab server's registration page. OpenedUrls records the URL
// instead of opening a browser.
TEST(LoginWindow, TheRegistrationLinkOpensTheLabsPageInTheBrowser) {
    const LabServer lab;
    TLoginWnd login(nullptr);
    const plat::OpenedUrls opened;
    login.IRegisterClick(login.IRegister);
    EXPECT_EQ(opened.Urls(), std::vector<std::string>{"http://" + lab.HostAndPort() + "/razer3/rejestracja.php"});
}

// Close is taken as Cancel. The forgotten-password handler shows no box, and the remember box
// keeps its tick.
TEST(LoginWindow, ClosingThroughTheFrameIsCancelAndKeepsTheRememberBox) {
    TLoginWnd login(nullptr);
    const plat::MessageBoxScript boxes;
    login.RememberBox->SetChecked(true);
    bool showing = false;
    WhenShown(&login, [&] {
        login.IForgottenClick(&login);  // bound to nothing, and does nothing
        showing = login.Showing();
        login.Close();
    });
    EXPECT_EQ(login.ShowModal(), plat::mrCancel);
    EXPECT_TRUE(showing);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(login.Visible());
    EXPECT_TRUE(login.RememberBox->Checked());
    EXPECT_TRUE(login.OnClose);  // FormClose is the window's close handler
}

TEST(CommentWindow, CancelAndEscKeepTheComment) {
    TCommentWnd comment(nullptr);
    // SetCommentText turns CR LF into the memo's LF. Cancel and Esc both return mrCancel.
    comment.SetCommentText("Pierwszy\r\nDrugi");
    EXPECT_EQ(comment.MComment->Text(), "Pierwszy\nDrugi");
    WhenShown(&comment, [&] {
        comment.MComment->SetText("inny");
        comment.ICancelClick(comment.ICancel);
    });
    EXPECT_EQ(comment.ShowModal(), plat::mrCancel);
    WhenShown(&comment, [&] {
        plat::WORD key = plat::VK_ESCAPE;
        comment.FormKeyDown(&comment, key, {});
    });
    EXPECT_EQ(comment.ShowModal(), plat::mrCancel);
}

// Closing the comment window through its frame, a new text typed, is Cancel: the order keeps its
// comment.
TEST_F(SendWindowTest, ClosingTheCommentWindowThroughItsFrameKeepsTheComment) {
    // The stored comment appears in the memo with LF. A new text typed and then closed through the
    // frame leaves FSend.Comment as it was.
    FSend.Comment = "Stary\r\nkomentarz";
    WhenShown(&FComment, [&] {
        EXPECT_EQ(FComment.MComment->Text(), "Stary\nkomentarz");
        FComment.MComment->SetText("nowy");
        testsupport::CloseThroughFrame(FComment);
    });
    FSend.ICommentClick(FSend.IComment);
    EXPECT_EQ(FComment.ModalResult(), plat::mrCancel);
    EXPECT_FALSE(FComment.Visible());
    EXPECT_EQ(FSend.Comment, "Stary\r\nkomentarz");
    EXPECT_TRUE(FComment.OnClose);  // FormClose is the window's close handler
}

// ---- Send from the main window: the daily price list, then the window ----

TEST_F(SendWindowTest, SendDownloadsTheDaysPriceListFirstAndPricesTheFramesWithIt) {
    // The lab server serves the lab fixture as the price list. Clearing the update date makes
    // ShowSendWindow fetch it first, with the price list path pointed at a temporary folder, and
    // price the frames with it.
    LabServer lab;
    lab.SetMode("file pricelist-lab.xml");
    SetPriceListUpdateDate({});
    QTemporaryDir programFiles;
    const std::string savedPath = MyApp()->FPriceListFile;
    MyApp()->FPriceListFile = programFiles.path().toStdString() + "/pricelist.xml";
    ShowFolder({{"grid_rose.jpg", "a.jpg", Info(1, 1, 0, 0, 2)}});
    std::string total;
    WhenShown(&FSend, [&] {
        total = FSend.LPrice->Caption();
        FSend.IBackClick(FSend.IBack);
    });
    ShowSendWindow(FView);
    // The path is restored before the checks, so an early return from a failed check cannot leave
    // it pointing at the temporary folder.
    MyApp()->FPriceListFile = savedPath;
    // Exactly one request is made, to the price list page.
    EXPECT_EQ(lab.Requests(), std::vector<std::string>{"/brellisk/pricelist.php"});
    EXPECT_TRUE(IsPriceListUpdatedToday());
    EXPECT_EQ(total, "Cena łącznie: " + FormatMoney(GetFramePrice(&InfoOf("a.jpg"))) + " zł");
    EXPECT_NE(GetFramePrice(&InfoOf("a.jpg")), 2 * 24900);  // the lab's price, not the one before
    EXPECT_FALSE(FSend.Visible());
}

// ---- renders for people to look at ----

TEST_F(SendWindowTest, RendersOfTheSendLoginAndCommentWindows) {
    // Six photos with Polish names, prints and gifts (codes 7 and 16), are laid out at 1100 by
    // 620. The send, login and comment windows are then rendered for people to look at, and only
    // the frame count is checked.
    ShowFolder({{"grid_rose.jpg", "róża.jpg", Info(1, 1, 0, 0, 2)},
                {"grid_wizard.jpg", "czarodziej.jpg", Info(2, 0, 1, 1, 1)},
                {"tall.jpg", "wieża.jpg", Info(3, 1, 0, 2, 1)},
                {"photo_landscape.jpg", "krajobraz.jpg", Info(4, 1, 0, 0, 3)},
                {"grid_plasma.jpg", "kubek.jpg", Info(7, 1, 0, 0, 1)},
                {"grid_logo.jpg", "koszulka.jpg", Info(16, 1, 0, 0, 2)}});
    FSend.PrepareFrames(FView);
    FSend.Show();
    FSend.SetBounds(0, 0, 1100, 620);
    QApplication::processEvents();
    ASSERT_EQ(FSend.Frames.size(), 6u);
    testsupport::SaveRender(testsupport::Render(FSend), "SendWnd_six_photos");

    FLogin.ELogin->SetText("jan.kowalski");
    FLogin.EPassword->SetText("tajne");
    FLogin.RememberBox->SetChecked(true);
    FLogin.Show();
    QApplication::processEvents();
    testsupport::SaveRender(testsupport::Render(FLogin), "LoginWnd");

    FComment.SetCommentText("Proszę o telefon, gdy zdjęcia będą gotowe.\r\nKubek na prezent — zapakować.");
    FComment.Show();
    QApplication::processEvents();
    testsupport::SaveRender(testsupport::Render(FComment), "CommentWnd");
}

}  // namespace
