// Loading folders and files into the thumbnail grid, folder synchronisation and description files,
// on real files in temporary folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QPointer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ImageViewTestHost.h"
#include "app/Strconv.h"
#include "browser/ImageView.h"
#include "image/PxThumbnail.h"
#include "platform/ProgramDir.h"
#include "support/EventWait.h"
#include "support/Render.h"
#include "support/TempPath.h"

namespace fs = std::filesystem;

namespace {

// Fixture files are read from the test data folder the build passes in, under its browser
// subfolder.
std::string Fixture(const std::string& name) {
    return std::string(ORVELLE_TEST_DATA_DIR) + "/browser/" + name;
}

// Binary mode keeps "\r\n" in description files byte for byte. The temporary stream writes and
// closes the file within this statement, replacing any earlier content.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// One OnLoadProgress report: the number of files listed, the file's index, and how many thumbs the
// view held when the report came. The defaulted == lets whole vectors of reports be compared.
struct Progress {
    unsigned total, index, countThen;
    friend bool operator==(const Progress&, const Progress&) = default;
};

class ImageViewLoading : public ::testing::Test {
  protected:
    void SetUp() override {
        // The string-conversion library is loaded before the view is made and freed in TearDown
        // only after the view is destroyed.
        InitStrConv(plat::ProgramDirectory() + StrConvLibraryName);
        // Each test gets its own temporary root, named after the test. It is emptied first, so
        // files left by an earlier run cannot change what a folder lists.
        Root = TempPath("imageview_loading_" +
                        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(Root);
        fs::create_directories(Root);
        View = std::make_unique<TImageView>(nullptr);
        // The main window's settings.
        View->OwnsUserData = true;
        View->ThumbWidth = View->ThumbHeight = 68;
        View->FrameWidth = View->BorderWidth = 1;
        View->FrameColor = 0x808080;
        View->SelectedFrameColor = 0xFF0000;
        View->Spacing = 6;
        View->SetBounds(0, 0, 700, 500);
        View->Show();  // pictures get their bitmaps when shown
        // The report records GetCount at that moment, so the tests can see when old thumbs go and
        // new ones arrive.
        View->OnLoadProgress = [this](TImageView*, unsigned total, unsigned index) {
            Reports.push_back({total, index, View->GetCount()});
        };
    }
    void TearDown() override {
        // The view, and with it any loading still in flight, goes first. Only then are its folders
        // deleted and the library freed.
        View.reset();
        fs::remove_all(Root);
        FreeStrConv();
    }

    // A folder under the test's own temporary folder, with the fixtures copied in under new names.
    std::string Folder(const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& files) {
        // Folder copies each fixture under its new name and returns the path with a trailing "/",
        // the form View->Folder takes. An empty list gives an empty folder.
        const fs::path dir = Root / name;
        fs::create_directories(dir);
        for (const auto& [target, fixture] : files) fs::copy_file(Fixture(fixture), dir / target);
        return dir.string() + "/";
    }

    // Names are read in the grid's order.
    std::vector<std::string> FileNames() const {
        std::vector<std::string> names;
        for (const auto& thumb : View->Items) names.push_back(thumb->FileName);
        return names;
    }

    fs::path Root;
    std::unique_ptr<TImageView> View;
    std::vector<Progress> Reports;
};

}  // namespace

// Accepted extensions, in any case, are jpg, jpeg, png, bmp and tif. Here .txt, .tiff, .gif, .jpe,
// a file named just "jpg" and the folder c.jpg are all left out. The expected result is sorted by
// name ignoring case, which puts P.PNG between b.JPG and t.tif.
TEST_F(ImageViewLoading, ScanFolderTakesTheAcceptedExtensionsInListingOrder) {
    const std::string dir = Folder("scan", {{"b.JPG", "plain.jpg"},
                                            {"a.jpeg", "plain.jpg"},
                                            {"B.txt", "plain.jpg"},
                                            {"x.tiff", "plain.jpg"},
                                            {"y.gif", "plain.jpg"},
                                            {"z.Jpeg", "plain.jpg"},
                                            {"q.jpe", "plain.jpg"},
                                            {"P.PNG", "plain.jpg"},
                                            {"w.Bmp", "plain.jpg"},
                                            {"t.tif", "plain.jpg"},
                                            {"jpg", "plain.jpg"}});
    fs::create_directories(dir + "c.jpg");
    // The stale entry shows that ScanFolder replaces the vector's content rather than appending to
    // it. A missing folder empties the vector as well.
    std::vector<std::string> names = {"stale"};
    EXPECT_EQ(View->ScanFolder(names, dir), 6u);
    EXPECT_EQ(names, (std::vector<std::string>{"a.jpeg", "b.JPG", "P.PNG", "t.tif", "w.Bmp", "z.Jpeg"}));
    EXPECT_EQ(View->ScanFolder(names, dir + "missing/"), 0u);
    EXPECT_TRUE(names.empty());
}

namespace {

// Colours of the fixtures in the toolkit's order (0x00BBGGRR).
constexpr plat::TColor kRed = 0x2020e0;    // the Exif thumbnail of exif_fit.jpg
constexpr plat::TColor kGreen = 0x40a020;  // plain.jpg, tall.jpg
constexpr plat::TColor kWhite = 0xffffff;

// Each channel may differ by up to 12, which allows for JPEG decoding and scaling. The colour is
// printed in hex when a check fails.
void ExpectColour(plat::TColor got, plat::TColor want) {
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(int((got >> shift) & 255), int((want >> shift) & 255), 12) << std::hex << got;
}

plat::TColor PictureAt(const TThumb& thumb, int x, int y) {
    return testsupport::PixelAt(imageviewtest::PictureOf(thumb), x, y);
}

}  // namespace

TEST_F(ImageViewLoading, LoadsAFolderInListingOrderWithProgressSizesAndPictures) {
    const std::string dir = Folder("one", {{"c.jpg", "plain.jpg"},
                                           {"A.jpg", "exif_fit.jpg"},
                                           {"b.JPG", "tall.jpg"},
                                           {"d.jpg", "not_image.jpg"},
                                           {"f.txt", "plain.jpg"}});
    // The dangling link has an accepted name, so it is counted among the five files listed; the
    // folder sub.jpg is not. The link makes no thumb, so its report at index 4 keeps the count at
    // 4.
    fs::create_symlink(Root / "nowhere.jpg", dir + "e.jpg");  // listed, but cannot be opened
    fs::create_directories(dir + "sub.jpg");
    WriteFile(dir + "c.xml", "<image><title>Tytuł</title><description>Opis</description></image>");

    // d.jpg opens but does not decode. It still gets a thumb with 0x0 dimensions and counts among
    // the 4, while the dangling e.jpg does not. Names lists only the files that made thumbs.
    EXPECT_EQ(View->LoadFolder(Root.string() + "/one"), 4u);  // the trailing "/" is added
    EXPECT_EQ(View->Folder, dir);
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"A.jpg", "b.JPG", "c.jpg", "d.jpg"}));
    EXPECT_EQ(View->Names, (std::deque<std::string>{"A.jpg", "b.JPG", "c.jpg", "d.jpg"}));
    // Every listed file reports once, loaded or not, in order.
    EXPECT_EQ(Reports, (std::vector<Progress>{{5, 0, 1}, {5, 1, 2}, {5, 2, 3}, {5, 3, 4}, {5, 4, 4}}));

    const char* dimensions[] = {"600x400", "200x300", "600x400", "0x0"};
    for (unsigned i = 0; i < 4; ++i) {
        const TThumb& thumb = *View->GetItem(i);
        SCOPED_TRACE(thumb.FileName);
        EXPECT_EQ(thumb.DimensionText, dimensions[i]);
        EXPECT_EQ(thumb.FileSize, int64_t(fs::file_size(dir + thumb.FileName)));
        EXPECT_EQ(thumb.OwnFolder, dir);
    }
    // c.xml belongs to c.jpg, the third thumb, which takes its title and description from it.
    EXPECT_EQ(View->GetItem(2)->Title, "Tytuł");
    EXPECT_EQ(View->GetItem(2)->Description, "Opis");

    // 600 x 400 in the 68-pixel box inside one frame and one border ring: 69 x 46 pixels at (2, 13),
    // the last column covering the right-hand border ring. The Exif thumbnail (red) stands in for it.
    const TThumb& wide = *View->GetItem(0);
    // Rows 13 to 58 hold the 46-pixel-high picture, so rows 13 and 58 are red and rows 12 and 59
    // are white. Column 70 is still red because the last column covers the border ring. The frame
    // ring at column 0 is exactly grey.
    ExpectColour(PictureAt(wide, 35, 35), kRed);
    ExpectColour(PictureAt(wide, 35, 13), kRed);
    ExpectColour(PictureAt(wide, 35, 58), kRed);
    ExpectColour(PictureAt(wide, 70, 35), kRed);
    ExpectColour(PictureAt(wide, 35, 12), kWhite);
    ExpectColour(PictureAt(wide, 35, 59), kWhite);
    EXPECT_EQ(PictureAt(wide, 0, 35), plat::TColor(0x808080));
    // 200 x 300: 46 x 69 at (13, 2).
    const TThumb& tall = *View->GetItem(1);
    ExpectColour(PictureAt(tall, 13, 35), kGreen);
    ExpectColour(PictureAt(tall, 58, 35), kGreen);
    ExpectColour(PictureAt(tall, 12, 35), kWhite);
    ExpectColour(PictureAt(tall, 59, 35), kWhite);
    // A file that opens but does not decode shows the empty box.
    ExpectColour(PictureAt(*View->GetItem(3), 35, 35), kWhite);
}

// A thumb keeps the picture the loader made, not a copy: copying every thumbnail of a folder on the
// user-interface thread took it as long again as the rest of handling the photo.
TEST_F(ImageViewLoading, AThumbKeepsTheLoadersPictureItself) {
    // The raw pointer is taken before the result is moved into the thumb. Equality then shows the
    // thumb holds the loader's own image object.
    PxThumbnailPicture photo = MakeThumbnail(Fixture("exif_fit.jpg"), 68, 68);
    ASSERT_TRUE(photo.Picture);
    const PxImage* made = photo.Picture.get();
    TThumb thumb(View.get());
    ASSERT_TRUE(thumb.LoadFromResult(Fixture("exif_fit.jpg"), std::move(photo)));
    EXPECT_EQ(thumb.Picture.Photo.get(), made);
    ExpectColour(PictureAt(thumb, 35, 35), kRed);
}

TEST_F(ImageViewLoading, ProgressFollowsFileOrderWhenLaterFilesDecodeFirst) {
    // The first photo is large and has no Exif thumbnail, the others are small: the workers finish
    // them first, but the grid takes them in file order.
    const std::string dir = Folder("order", {});
    // Every one of the 6 million pixels is set from its coordinates, so the saved JPEG is large
    // and takes the workers far longer than the small copies that follow.
    PxImage large(3000, 2000, 24, PXIMAGE_FORMAT_JPG);
    ASSERT_TRUE(large.IsValid());
    for (int y = 0; y < 2000; ++y)
        for (int x = 0; x < 3000; ++x)
            large.SetPixelColor(x, y, RGBQUAD{uint8_t(x * 7), uint8_t(y * 3), uint8_t(x ^ y), 0});
    ASSERT_TRUE(large.Save(dir + "a00.jpg", PXIMAGE_FORMAT_JPG));
    std::vector<std::string> expected = {"a00.jpg"};
    for (int i = 1; i <= 24; ++i) {
        // Indices are zero-padded to two digits, so name order equals creation order and a00 stays
        // first. Odd indices copy exif_fit.jpg and even ones tall.jpg.
        const std::string name = "a" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".jpg";
        fs::copy_file(Fixture(i % 2 ? "exif_fit.jpg" : "tall.jpg"), dir + name);
        expected.push_back(name);
    }
    ASSERT_EQ(View->LoadFolder(dir), 25u);
    EXPECT_EQ(FileNames(), expected);
    ASSERT_EQ(Reports.size(), 25u);
    // Report i arrives with exactly i + 1 thumbs: each file is reported just after its own thumb
    // is added, whatever order the workers finish in.
    for (unsigned i = 0; i < 25; ++i) EXPECT_EQ(Reports[i], (Progress{25, i, i + 1}));
    EXPECT_EQ(View->GetItem(0)->DimensionText, "3000x2000");
}

TEST_F(ImageViewLoading, AFolderWhoseFilesAllFailLeavesThePreviousFolder) {
    const std::string old = Folder("old", {{"x.jpg", "plain.jpg"}, {"y.jpg", "tall.jpg"}});
    ASSERT_EQ(View->LoadFolder(old), 2u);
    // notes.txt is not accepted, so only the two dangling links count: two reports, each still
    // seeing the old folder's two thumbs.
    const std::string bad = Folder("bad", {{"notes.txt", "plain.jpg"}});
    fs::create_symlink(Root / "nowhere.jpg", bad + "a.jpg");
    fs::create_symlink(Root / "nowhere.jpg", bad + "b.jpg");
    Reports.clear();

    EXPECT_EQ(View->LoadFolder(bad), 0u);
    EXPECT_EQ(Reports, (std::vector<Progress>{{2, 0, 2}, {2, 1, 2}}));
    EXPECT_EQ(View->Folder, old);
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"x.jpg", "y.jpg"}));
    EXPECT_EQ(View->Names, (std::deque<std::string>{"x.jpg", "y.jpg"}));

    Reports.clear();
    // A folder with no accepted name raises no report at all, returns 0 and keeps the old folder.
    EXPECT_EQ(View->LoadFolder(Folder("none", {{"notes.txt", "plain.jpg"}})), 0u);  // nothing accepted
    EXPECT_TRUE(Reports.empty());
    EXPECT_EQ(View->Folder, old);
}

TEST_F(ImageViewLoading, TheOldThumbsGoWhenTheFirstFileOfTheNewFolderLoads) {
    ASSERT_EQ(View->LoadFolder(
                  Folder("old", {{"x.jpg", "plain.jpg"}, {"y.jpg", "plain.jpg"}, {"z.jpg", "tall.jpg"}})),
              3u);
    View->GetItem(2)->SetSelected(true);
    const std::string fresh = Folder("new", {{"b.jpg", "plain.jpg"}});
    fs::create_symlink(Root / "nowhere.jpg", fresh + "a.jpg");
    Reports.clear();

    // a.jpg fails first, so its report still sees the old three thumbs. Once b.jpg loads, the old
    // thumbs are gone and only b.jpg's remains.
    EXPECT_EQ(View->LoadFolder(fresh), 1u);
    EXPECT_EQ(Reports, (std::vector<Progress>{{2, 0, 3}, {2, 1, 1}}));
    EXPECT_EQ(View->Folder, fresh);
    EXPECT_EQ(View->Names, (std::deque<std::string>{"b.jpg"}));
    EXPECT_EQ(View->CurrentThumb, nullptr);  // the selected thumb went with its folder
}

TEST_F(ImageViewLoading, RefreshFolderRemovesVanishedPhotosAndAppendsNewOnes) {
    const std::string dir = Folder("refresh", {{"p1.jpg", "plain.jpg"},
                                               {"p2.jpg", "plain.jpg"},
                                               {"p3.jpg", "tall.jpg"},
                                               {"p4.jpg", "plain.jpg"},
                                               {"p5.jpg", "tall.jpg"}});
    ASSERT_EQ(View->LoadFolder(dir), 5u);
    std::vector<PhotoInfo*> infos;
    for (auto& thumb : View->Items) {
        // Each kept photo is given its own record, so the test can show that a refresh moves the
        // existing thumbs instead of making new ones.
        thumb->UserData = std::make_unique<PhotoInfo>();
        infos.push_back(thumb->UserData.get());
    }
    View->GetItem(0)->SetChecked(true);
    View->GetItem(4)->SetChecked(true);
    View->GetItem(1)->SetSelected(true);
    const QPointer<TThumb> gone = View->GetItem(1);
    fs::remove(dir + "p2.jpg");
    fs::remove(dir + "p3.jpg");
    // 0new.jpg sorts first by name, yet the refresh appends it after the photos already shown.
    fs::copy_file(Fixture("exif_fit.jpg"), dir + "0new.jpg");  // first by name, last in the grid
    WriteFile(dir + "0new.xml", "<image><title>Nowe</title></image>");
    Reports.clear();

    View->RefreshFolder();
    // p2 and p3 are gone and the survivors keep their order. Their ticks follow them: p1 and p5
    // stay ticked, p4 does not. infos[3] and infos[4] follow p4 and p5. The new thumb has no
    // record, and it reads its description file and dimensions.
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"p1.jpg", "p4.jpg", "p5.jpg", "0new.jpg"}));
    EXPECT_EQ(View->Names, (std::deque<std::string>{"p1.jpg", "p4.jpg", "p5.jpg", "0new.jpg"}));
    EXPECT_TRUE(Reports.empty());  // no event
    EXPECT_TRUE(View->GetItem(0)->IsChecked());
    EXPECT_FALSE(View->GetItem(1)->IsChecked());
    EXPECT_TRUE(View->GetItem(2)->IsChecked());
    EXPECT_EQ(View->GetItem(0)->UserData.get(), infos[0]);
    EXPECT_EQ(View->GetItem(1)->UserData.get(), infos[3]);
    EXPECT_EQ(View->GetItem(2)->UserData.get(), infos[4]);
    EXPECT_FALSE(View->GetItem(3)->UserData);
    EXPECT_EQ(View->GetItem(3)->Title, "Nowe");
    EXPECT_EQ(View->GetItem(3)->DimensionText, "600x400");
    // Nothing points at the destroyed thumb any more.
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(View->CurrentThumb, nullptr);
    EXPECT_EQ(View->AnchorThumb, nullptr);
    // The grid has no gap: one row, columns 0 to 3.
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(View->GetItem(i)->Row, 0u);
        EXPECT_EQ(View->GetItem(i)->Column, i);
    }
}

TEST_F(ImageViewLoading, RefreshFolderTreatsARenameByCaseAsANewPhoto) {
    // Before any folder is loaded there is nothing to list, not even the working folder.
    const fs::path previous = fs::current_path();
    // The working folder is switched to one that holds a photo, and switched back before the
    // expectation. A refresh with no folder loaded must list nothing, not the working folder.
    fs::current_path(Folder("working", {{"here.jpg", "plain.jpg"}}));
    View->RefreshFolder();
    fs::current_path(previous);
    EXPECT_EQ(View->GetCount(), 0u);
    const std::string dir = Folder("rename", {{"IMG.JPG", "plain.jpg"}, {"x.jpg", "tall.jpg"}});
    ASSERT_EQ(View->LoadFolder(dir), 2u);
    // A rename that changes only case is treated as one file gone and another arriving: IMG.JPG's
    // thumb is removed and img.jpg is appended after x.jpg.
    fs::rename(dir + "IMG.JPG", dir + "img.jpg");
    View->RefreshFolder();
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"x.jpg", "img.jpg"}));
}

TEST_F(ImageViewLoading, NamesDifferingOnlyInCaseAreTwoPhotos) {
    const std::string dir = Folder("case", {{"a.jpg", "plain.jpg"}, {"A.jpg", "tall.jpg"}});
    ASSERT_EQ(View->LoadFolder(dir), 2u);
    // Names are matched exactly, so a.jpg and A.jpg are two thumbs. FindByPath finds no "a.JPG".
    TThumb* lower = View->FindByName("a.jpg");
    TThumb* upper = View->FindByName("A.jpg");
    ASSERT_TRUE(lower && upper);
    EXPECT_NE(lower, upper);
    EXPECT_EQ(lower->DimensionText, "600x400");
    EXPECT_EQ(View->FindByPath(dir + "A.jpg"), upper);
    EXPECT_EQ(View->FindByPath(dir + "a.JPG"), nullptr);
    lower->SetChecked(true);
    lower->UserData = std::make_unique<PhotoInfo>();
    PhotoInfo* info = lower->UserData.get();

    fs::remove(dir + "A.jpg");
    View->RefreshFolder();
    ASSERT_EQ(View->GetCount(), 1u);
    // Removing A.jpg leaves the same thumb object for a.jpg, with its tick and record unchanged.
    EXPECT_EQ(View->GetItem(0), lower);  // the other photo keeps its thumb, tick and options
    EXPECT_TRUE(lower->IsChecked());
    EXPECT_EQ(lower->UserData.get(), info);
    EXPECT_EQ(View->FindByName("A.jpg"), nullptr);
    EXPECT_EQ(View->Names, (std::deque<std::string>{"a.jpg"}));
}

TEST_F(ImageViewLoading, FileSizesAndTheirTotalAre64Bit) {
    // Three sparse 1.5 GiB photos: 4.5 GiB in all, beyond both signed and unsigned 32 bits.
    const int64_t size = int64_t(3) << 29;
    const std::string dir =
        Folder("large", {{"a.jpg", "plain.jpg"}, {"b.jpg", "plain.jpg"}, {"c.jpg", "plain.jpg"}});
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) fs::resize_file(dir + name, uintmax_t(size));
    ASSERT_EQ(View->LoadFolder(dir), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(View->GetItem(i)->FileSize, size);
        EXPECT_EQ(View->GetItem(i)->DimensionText, "600x400");
    }
    // 3 × 1 610 612 736 = 4 831 838 208, more than 4 294 967 295.
    EXPECT_EQ(View->GetTotalFileSize(), 3 * size);
}

namespace {

// From a progress report of a folder whose second file is the 24-megapixel TIFF (the first is
// taken, so the one picture still being made is the TIFF's): waits until the TIFF is being made,
// then loads the other folder.
void SwitchWhileTheTiffIsMade(TImageView& view, const std::string& other) {
    // Polls every 100 µs, at most 100 000 times (about 10 seconds), until exactly one picture is
    // being made. If that never happens, the ASSERT leaves the helper without switching folders.
    for (int i = 0; i < 100000 && view.Loader.MakingCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    ASSERT_EQ(view.Loader.MakingCount(), 1u) << "the TIFF's decode never started";
    // Called from inside a progress report, so this load starts while the outer LoadFolder call is
    // still running.
    view.LoadFolder(other);
}

}  // namespace

TEST_F(ImageViewLoading, ALoadStartedFromAProgressHandlerTakesOver) {
    const std::string first = Folder("first", {{"f0.jpg", "plain.jpg"},
                                               {"f1.jpg", "tall.jpg"},
                                               {"f2.jpg", "plain.jpg"},
                                               {"f3.jpg", "plain.jpg"},
                                               {"f4.jpg", "tall.jpg"}});
    const std::string second = Folder("second", {{"s0.jpg", "tall.jpg"}, {"s1.jpg", "plain.jpg"}});
    View->OnLoadProgress = [&](TImageView* view, unsigned total, unsigned index) {
        Reports.push_back({total, index, view->GetCount()});
        // Repainting stays off throughout a load, even inside a report, and comes back on only
        // when the outermost call returns.
        EXPECT_FALSE(view->UpdatesEnabled());  // the growing pile of thumbs is not repainted
        // Only the first folder has five files, so the nested load of the second folder does not
        // start itself again.
        if (total == 5 && index == 1) view->LoadFolder(second);
    };
    View->LoadFolder(first);
    EXPECT_TRUE(View->UpdatesEnabled());
    // The first folder stops reporting after index 1. The second folder's first report already
    // sees a single thumb, so the first folder's two thumbs were replaced.
    EXPECT_EQ(Reports, (std::vector<Progress>{{5, 0, 1}, {5, 1, 2}, {2, 0, 1}, {2, 1, 2}}));
    EXPECT_EQ(View->Folder, second);
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"s0.jpg", "s1.jpg"}));
    EXPECT_EQ(View->Names, (std::deque<std::string>{"s0.jpg", "s1.jpg"}));
}

// Changing folder while a worker decodes a 24-megapixel TIFF of the old folder stops that decode at
// its next row instead of waiting it out, and nothing of the old folder reaches the view.
TEST_F(ImageViewLoading, AFolderSwitchStopsARunningDecode) {
    const std::string first = Folder("first", {{"a0.jpg", "plain.jpg"}, {"a1.tif", "big_6000x4000.tif"}});
    const std::string second = Folder("second", {{"s0.jpg", "tall.jpg"}});
    View->OnLoadProgress = [&](TImageView* view, unsigned total, unsigned index) {
        Reports.push_back({total, index, view->GetCount()});
        // Only the first folder's first report switches; it is the first folder's only report with
        // index 0.
        if (total != 2 || index != 0) return;
        SwitchWhileTheTiffIsMade(*view, second);
    };
    // The outer call returns 1, the single photo of the folder that took over. The TIFF at index 1
    // is never reported.
    EXPECT_EQ(View->LoadFolder(first), 1u);
    EXPECT_EQ(View->Loader.StoppedCount(), 1u);  // the TIFF's decode ended early, its picture dropped
    EXPECT_EQ(Reports, (std::vector<Progress>{{2, 0, 1}, {1, 0, 1}}));
    EXPECT_EQ(View->Folder, second);
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"s0.jpg"}));
}

// What a worker was making for the old folder when the folder changed never lands on the new
// folder's thumb at the same place: each new thumb shows its own file (a user would otherwise tick
// one photo and order another).
TEST_F(ImageViewLoading, APictureMadeForThePreviousFolderNeverReachesTheNewOne) {
    const std::string first = Folder("first", {{"a0.jpg", "plain.jpg"}, {"a1.tif", "big_6000x4000.tif"}});
    const std::string second = Folder("second", {{"s0.jpg", "plain.jpg"}, {"s1.jpg", "tall.jpg"}});
    View->OnLoadProgress = [&](TImageView* view, unsigned, unsigned index) {
        // Checking Folder keeps the second folder's own first report from switching again.
        if (view->Folder != second && index == 0) SwitchWhileTheTiffIsMade(*view, second);
    };
    View->LoadFolder(first);
    EXPECT_EQ(View->Folder, second);
    ASSERT_EQ(FileNames(), (std::vector<std::string>{"s0.jpg", "s1.jpg"}));
    const TThumb& moved = *View->GetItem(1);
    EXPECT_EQ(moved.DimensionText, "200x300");
    EXPECT_EQ(moved.FileSize, int64_t(fs::file_size(second + "s1.jpg")));
    // Index 1 is where the TIFF stood. It must show s1.jpg's own size and green picture.
    ExpectColour(PictureAt(moved, 35, 35), kGreen);
}

TEST_F(ImageViewLoading, ARefreshFromAProgressHandlerEndsTheLoadWithEveryPhotoOnce) {
    const std::string dir = Folder(
        "refreshing",
        {{"f0.jpg", "plain.jpg"}, {"f1.jpg", "tall.jpg"}, {"f2.jpg", "plain.jpg"}, {"f3.jpg", "plain.jpg"}});
    View->OnLoadProgress = [&](TImageView* view, unsigned, unsigned index) {
        // A refresh in the middle of the load must not add a photo twice or drop one: each of the
        // four names appears once, in the grid and in Names.
        if (index == 1) view->RefreshFolder();
    };
    View->LoadFolder(dir);
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"f0.jpg", "f1.jpg", "f2.jpg", "f3.jpg"}));
    EXPECT_EQ(View->Names, (std::deque<std::string>{"f0.jpg", "f1.jpg", "f2.jpg", "f3.jpg"}));
}

TEST_F(ImageViewLoading, AProgressHandlerMayDestroyTheView) {
    const std::string dir = Folder("closing", {{"f0.jpg", "plain.jpg"}, {"f1.jpg", "tall.jpg"}});
    // A raw pointer is kept for the call, because the handler resets View while LoadFolder is
    // running. The call must still return, with 0.
    TImageView* view = View.get();
    view->OnLoadProgress = [this](TImageView*, unsigned, unsigned) { View.reset(); };
    EXPECT_EQ(view->LoadFolder(dir), 0u);
    EXPECT_FALSE(View);
}

TEST_F(ImageViewLoading, DeferredThumbsLoadWhenVisibleAndVanishWhenTheirFileFails) {
    View->DeferredLoading = true;
    const std::string dir =
        Folder("deferred", {{"a.jpg", "plain.jpg"}, {"b.jpg", "tall.jpg"}, {"c.jpg", "plain.jpg"}});
    WriteFile(dir + "b.xml", "<image><title>Bee</title></image>");
    ASSERT_EQ(View->LoadFolder(dir), 3u);
    EXPECT_EQ(Reports.size(), 3u);
    // Deferred thumbs wait with PendingPath set, no file size and no dimensions. A progress report
    // still arrives for each of the three.
    for (auto& thumb : View->Items) {
        EXPECT_EQ(thumb->PendingPath, dir + thumb->FileName);
        EXPECT_EQ(thumb->FileSize, 0);
        EXPECT_EQ(thumb->DimensionText, "");
    }
    EXPECT_EQ(View->GetItem(1)->Title, "Bee");  // read at once, also for a deferred thumb
    fs::remove(dir + "c.jpg");

    // c.jpg was deleted after the load, so its pending load fails and its thumb leaves the grid.
    // Its name stays in Names.
    View->LoadVisiblePending();
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_EQ(View->Names, (std::deque<std::string>{"a.jpg", "b.jpg", "c.jpg"}));  // the name stays
    EXPECT_EQ(View->GetItem(1)->DimensionText, "200x300");
    EXPECT_EQ(View->GetItem(1)->PendingPath, "");
    ExpectColour(PictureAt(*View->GetItem(1), 35, 35), kGreen);
}

// The view's own paints load the deferred thumbs: those in view get their pictures, those out of
// view keep waiting until a scroll brings them in, and one whose file is gone leaves the grid.
TEST_F(ImageViewLoading, PaintsLoadTheDeferredThumbsInViewAndNoOthers) {
    View->DeferredLoading = true;
    std::vector<std::pair<std::string, std::string>> files;
    // Two-digit names p10 to p69 keep name order equal to number order.
    for (int i = 10; i < 70; ++i) files.push_back({"p" + std::to_string(i) + ".jpg", "plain.jpg"});
    const std::string dir = Folder("painted", files);
    ASSERT_EQ(View->LoadFolder(dir), 60u);
    fs::remove(dir + "p12.jpg");
    const auto loaded = [this](unsigned i) { return View->GetItem(i)->PendingPath.empty(); };
    // The view's paints run from the event loop. WaitFor lets them happen until the first thumb
    // has loaded, and PumpPosted then delivers the posted work, such as removing p12.
    ASSERT_TRUE(testsupport::WaitFor([&] { return loaded(0); }));
    testsupport::PumpPosted();

    EXPECT_EQ(View->FindByName("p12.jpg"), nullptr);
    EXPECT_EQ(View->GetCount(), 59u);
    EXPECT_EQ(View->Names.size(), 60u);
    unsigned inView = 0;
    for (unsigned i = 0; i < View->GetCount(); ++i) {
        const TThumb& thumb = *View->GetItem(i);
        SCOPED_TRACE(thumb.FileName);
        inView += thumb.IsVisible();
        // Loaded status, a non-zero file size and a green picture must match visibility exactly,
        // thumb by thumb. The two ASSERTs make sure the view shows some thumbs but not all.
        EXPECT_EQ(loaded(i), thumb.IsVisible());
        EXPECT_EQ(thumb.FileSize > 0, thumb.IsVisible());
        if (thumb.IsVisible()) ExpectColour(PictureAt(thumb, 35, 35), kGreen);
    }
    ASSERT_GT(inView, 0u);
    ASSERT_LT(inView, View->GetCount());

    const unsigned last = View->GetCount() - 1;
    EXPECT_FALSE(loaded(last));
    // Scrolling the last thumb in must make it load on a later paint. The first thumb, now out of
    // view, stays loaded.
    View->GetItem(last)->ScrollIntoView();
    ASSERT_TRUE(testsupport::WaitFor([&] { return loaded(last); }));
    ExpectColour(PictureAt(*View->GetItem(last), 35, 35), kGreen);
    EXPECT_TRUE(loaded(0));
}

TEST_F(ImageViewLoading, AddFileInFileListMode) {
    // In folder mode AddFile refuses every path, even an existing one.
    EXPECT_EQ(View->AddFile(Fixture("plain.jpg")), nullptr);  // folder mode
    View->SetMode(TViewMode::FileList);
    const std::string dir = Folder("list", {{"one.jpg", "tall.jpg"}});
    WriteFile(dir + "one.xml", "<image><description>Jeden</description></image>");
    // OnBeforeAddFile can rewrite the path. Clearing it refuses the file, and "one" is turned into
    // a full path.
    View->OnBeforeAddFile = [&](TImageView*, std::string& path) {
        if (path == "refuse") path.clear();
        if (path == "one") path = dir + "one.jpg";
    };
    std::vector<TThumb*> added;
    View->OnThumbAdded = [&](TImageView*, TThumb* thumb) { added.push_back(thumb); };

    EXPECT_EQ(View->AddFile("refuse"), nullptr);
    EXPECT_EQ(View->AddFile(Root.string() + "/missing.jpg"), nullptr);
    TThumb* thumb = View->AddFile("one");
    ASSERT_TRUE(thumb);
    EXPECT_EQ(added, std::vector<TThumb*>{thumb});
    EXPECT_EQ(thumb->FileName, "one.jpg");
    EXPECT_EQ(thumb->OwnFolder, dir);
    EXPECT_EQ(thumb->Description, "Jeden");
    EXPECT_EQ(thumb->DimensionText, "200x300");
    EXPECT_EQ(View->FindByPath(dir + "one.jpg"), thumb);
    // The same file may be added again and gets a second thumb at index 1.
    TThumb* again = View->AddFile("one");  // the same file may come twice
    EXPECT_EQ(again, View->GetItem(1));
}

TEST_F(ImageViewLoading, AddImageKeepsAShrunkCopy) {
    PxImage picture(300, 200, 24, PXIMAGE_FORMAT_BMP);
    ASSERT_TRUE(picture.IsValid());
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) picture.SetPixelColor(x, y, RGBQUAD{0x40, 0xa0, 0x20, 0});
    // AddImage is refused outside image mode.
    EXPECT_EQ(View->AddImage(picture, "pic"), nullptr);  // folder mode
    View->SetMode(TViewMode::Image);
    TThumb* thumb = View->AddImage(picture, "pic");
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->DimensionText, "300x200");
    EXPECT_EQ(thumb->FileName, "pic");
    // Fitted 68 x 45 at (2, 13); the kept copy is one smaller each way.
    ASSERT_TRUE(thumb->KeptImage);
    EXPECT_EQ(thumb->KeptImage->GetWidth(), 67);
    EXPECT_EQ(thumb->KeptImage->GetHeight(), 44);
    EXPECT_EQ(PictureAt(*thumb, 35, 35), kGreen);
    EXPECT_EQ(PictureAt(*thumb, 35, 12), kWhite);
    plat::TBitmap copy;
    thumb->CopyToBitmap(copy);
    EXPECT_EQ(copy.Image().size(), QSize(67, 44));
    EXPECT_TRUE(thumb->Reload());
    // Image mode has no folder, so the description-file path is just the name plus ".xml", and
    // LoadSidecar returns false.
    EXPECT_EQ(thumb->GetSidecarPath(), "pic.xml");
    EXPECT_FALSE(thumb->LoadSidecar());  // never in image mode
}

TEST_F(ImageViewLoading, DescriptionFilePathDropsTheExtension) {
    View->Folder = "/photos/";
    TThumb thumb(View.get());
    // The extension after the last dot is replaced by ".xml", so "a.b.jpg" keeps "a.b". A name
    // without a dot just gets ".xml", and an empty name gives an empty path.
    const std::pair<const char*, const char*> cases[] = {{"IMG_0001.JPG", "/photos/IMG_0001.xml"},
                                                         {"a.b.jpg", "/photos/a.b.xml"},
                                                         {"noext", "/photos/noext.xml"},
                                                         {"", ""}};
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        thumb.FileName = name;
        EXPECT_EQ(thumb.GetSidecarPath(), path);
    }
}

TEST_F(ImageViewLoading, DescriptionFilesGiveEachPhotoItsTitleAndDescription) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        bool read;
        const char* title;
        const char* description;
    };
    // Rules the cases expect. Text is trimmed. Entities are decoded twice, so &amp;amp; becomes &.
    // The first title counts and attributes and other elements are ignored. Mixed content or an
    // empty element gives "". The root must be exactly "image" and the document must be closed. A
    // failed read leaves both fields as they were, while a successful read empties a missing one.
    const Case cases[] = {
        {"written form",
         "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"utf-8\" ?> \r\n<image>\r\n   <title> Zażółć "
         "gęślą "
         "</title>\r\n   <description>Jaźń</description>\r\n</image>",
         true, "Zażółć gęślą", "Jaźń"},
        {"entities decoded twice",
         "<image><title>A &amp;amp; B</title><description>&amp;#380;</description></image>", true, "A & B",
         "ż"},
        {"other elements and attributes ignored",
         "<image id=\"1\"><x>1</x><title lang=\"pl\">T</title><title>second</title><!-- c --></image>", true,
         "T", ""},
        {"two text contents give nothing",
         "<image><title>one<b/>two</title><description>d</description></image>", true, "", "d"},
        {"an empty element gives nothing", "<image><title></title><description/></image>", true, "", ""},
        {"root in capitals", "<Image><title>T</title></Image>", false, "keep", "keep"},
        {"foreign root", "<photo><title>T</title></photo>", false, "keep", "keep"},
        {"unclosed", "<image><title>T</title>", false, "keep", "keep"},
        {"no element at all", "just text", false, "keep", "keep"},
        {"no file", nullptr, false, "keep", "keep"},
    };
    View->Folder = Root.string() + "/";
    // Caption source 1 shows the title, so each successful read must also reach the check box
    // caption.
    View->CaptionSource = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Root / "photo.xml");
        if (c.text) WriteFile(Root / "photo.xml", c.text);
        TThumb thumb(View.get());
        thumb.FileName = "photo.jpg";
        thumb.Title = thumb.Description = "keep";
        EXPECT_EQ(thumb.LoadSidecar(), c.read);
        EXPECT_EQ(thumb.Title, c.title);
        EXPECT_EQ(thumb.Description, c.description);
        if (c.read) {
            EXPECT_EQ(View->CaptionCheckBoxOf(thumb).Caption(), c.title);
        }
    }
    WriteFile(Root / "photo.xml", "<image><title>T</title></image>");
    View->UseSidecars = false;
    TThumb thumb(View.get());
    thumb.FileName = "photo.jpg";
    // With UseSidecars off, the file is not read even though it exists, and the new thumb's title
    // stays empty.
    EXPECT_FALSE(thumb.LoadSidecar());
    EXPECT_EQ(thumb.Title, "");
}

// A folder load opens the description files its listing shows, under the exact name the photo's
// description file has: the part before the last dot, then ".xml".
TEST_F(ImageViewLoading, AFolderLoadReadsTheDescriptionFilesListedUnderTheirExactNames) {
    const std::string dir = Folder("described", {{"a.b.jpg", "plain.jpg"},
                                                 {"C.JPG", "tall.jpg"},
                                                 {"d.jpg", "plain.jpg"},
                                                 {"e.jpg", "tall.jpg"},
                                                 {"f.jpeg", "plain.jpg"}});
    const auto titled = [](const char* title) {
        return "<image><title>" + std::string(title) + "</title></image>";
    };
    WriteFile(dir + "a.b.xml", titled("AB"));
    WriteFile(dir + "C.xml", titled("C"));
    // On a case-sensitive file system d.XML is a different name, so d.jpg gets no title. The link
    // e.xml is followed to its regular target, and f.jpeg has no description file.
    WriteFile(dir + "d.XML", titled("not d's"));  // another file on Linux
    WriteFile(Root / "e-description.xml", titled("E"));
    fs::create_symlink(Root / "e-description.xml", dir + "e.xml");
    View->CaptionSource = 1;
    ASSERT_EQ(View->LoadFolder(dir), 5u);
    std::vector<std::string> titles;
    for (const auto& thumb : View->Items) titles.push_back(thumb->Title);
    EXPECT_EQ(titles, (std::vector<std::string>{"AB", "C", "", "E", ""}));
}

// A named pipe or a folder called like a photo's description file is never opened: the folder
// loads (it used to wait for a writer on the pipe for good) and the photo keeps its file name.
TEST_F(ImageViewLoading, ADescriptionFileThatIsNotARegularFileIsNeverOpened) {
    const std::string dir = Folder("special", {{"a.jpg", "plain.jpg"}, {"b.jpg", "tall.jpg"}});
    // mkfifo makes a named pipe under the description file's name, and b.xml is a folder. Both
    // must be skipped, leaving titles empty.
    ASSERT_EQ(::mkfifo((dir + "a.xml").c_str(), 0600), 0);
    fs::create_directories(dir + "b.xml");
    View->CaptionSource = 1;
    EXPECT_EQ(View->LoadFolder(dir), 2u);
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(View->GetItem(i)->Title, "");
}

TEST_F(ImageViewLoading, SaveSidecarWritesTheDescriptionBytesAndReadsBack) {
    View->Folder = Root.string() + "/";
    TThumb thumb(View.get());
    thumb.FileName = "IMG_7.JPG";
    thumb.Title = "A & B";
    thumb.Description = "Zażółć <x>";
    ASSERT_TRUE(thumb.SaveSidecar());
    std::ifstream in(Root / "IMG_7.xml", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Expected format: the header line, CRLF line ends, a three-space indent, and &, < and >
    // written as entities.
    EXPECT_EQ(
        bytes,
        "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"utf-8\" ?> \r\n<image>\r\n   <title>A &amp; "
        "B</title>\r\n   <description>Zażółć &lt;x&gt;</description>\r\n</image>");
    TThumb reader(View.get());
    // Because the extension is dropped, IMG_7.jpeg reads the file written for IMG_7.JPG.
    reader.FileName = "IMG_7.jpeg";  // shares the description file
    ASSERT_TRUE(reader.LoadSidecar());
    EXPECT_EQ(reader.Title, "A & B");
    EXPECT_EQ(reader.Description, "Zażółć <x>");

    View->Folder = (Root / "missing").string() + "/";
    // Saving fails into a missing folder and also when description files are turned off.
    EXPECT_FALSE(thumb.SaveSidecar());
    View->UseSidecars = false;
    EXPECT_FALSE(thumb.SaveSidecar());
}

TEST_F(ImageViewLoading, RendersAGridOfTwelveRealPhotos) {
    // Six pictures made from ImageMagick's built-in images, six shipped by Debian packages.
    const std::string gocode = "/usr/share/gocode/src/";
    const std::string exifSamples = gocode + "github.com/rwcarlsen/goexif/exif/samples/";
    const std::vector<std::string> shipped = {
        gocode + "golang.org/x/image/testdata/go-turns-two-280x360.jpeg",
        "/usr/libexec/installed-tests/SDL2_image/sample.jpg",
        exifSamples + "has-lens-info.jpg",
        exifSamples + "geodegrees_as_string.jpg",
        exifSamples + "f1-exif.jpg",
        exifSamples + "f5-exif.jpg",
    };
    // The six shipped photos must be installed system-wide. The ASSERT stops the test with the
    // missing path instead of loading a smaller folder.
    for (const std::string& path : shipped)
        ASSERT_TRUE(fs::is_regular_file(path)) << path << " is missing; scripts/install-deps.sh installs it";
    const fs::path dir = Root / "twelve";
    fs::create_directories(dir);
    for (size_t i = 0; i < shipped.size(); ++i)
        fs::copy_file(shipped[i], dir / ("photo" + std::to_string(i) + ".jpg"));
    for (const char* name : {"rose", "wizard", "logo", "granite", "netscape", "plasma"})
        fs::copy_file(Fixture(std::string("grid_") + name + ".jpg"), dir / (std::string(name) + ".jpg"));

    View->SetBounds(0, 0, 330, 420);
    ASSERT_EQ(View->LoadFolder(dir.string()), 12u);
    View->GetItem(1)->SetChecked(true);
    View->GetItem(6)->SetChecked(true);
    View->GetItem(4)->SetSelected(true);
    // Every photo must decode; 0x0 would mean a picture failed.
    for (auto& thumb : View->Items) {
        SCOPED_TRACE(thumb->FileName);
        EXPECT_NE(thumb->DimensionText, "0x0");
    }
    const QImage render = testsupport::Render(*View);
    // The render is saved to a file; an empty returned path means it was not written.
    EXPECT_FALSE(testsupport::SaveRender(render, "ImageView_TwelvePhotos").empty());
}
