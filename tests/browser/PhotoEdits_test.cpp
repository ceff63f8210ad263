// The open photo and its undo list, on a real photo from disk.
#include "browser/PhotoEdits.h"

#include <gtest/gtest.h>

#include <new>

#include "app/Geometry.h"
#include "tests/support/SameImage.h"

namespace {

// Joins the test data directory, which is fixed at build time as ORVELLE_TEST_DATA_DIR, with the
// browser subfolder; for example "grid_rose.jpg" becomes that directory plus
// "/browser/grid_rose.jpg".
std::string Fixture(const std::string& name) {
    return std::string(ORVELLE_TEST_DATA_DIR) + "/browser/" + name;
}

class PhotoEdits : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Edits.LoadPhoto(Fixture("grid_rose.jpg")));
        // Loaded is a separate copy of the photo taken before any edit, so later checks compare
        // against pixels that no edit can have touched.
        Loaded = std::make_unique<PxImage>(*Edits.Photo());
        // The hook is set after loading, so the load itself is never recorded; each later report
        // appends its pointer in order.
        Edits.OnPhotoReplaced = [this](PxImage* photo) { Replaced.push_back(photo); };
    }
    CPhotoEdits Edits;
    std::unique_ptr<PxImage> Loaded;
    std::vector<PxImage*> Replaced;
};

}  // namespace

TEST_F(PhotoEdits, RotateRightThenUndoRestoresPixelsAndSize) {
    ASSERT_EQ(Edits.Apply(RotateRightEdit), CPhotoEdits::TEditResult::Done);
    // A right turn swaps the sides, so the new width equals the old height.
    EXPECT_EQ(Edits.Photo()->GetWidth(), Loaded->GetHeight());
    EXPECT_TRUE(Edits.Changed());
    ASSERT_TRUE(Edits.Undo());
    EXPECT_TRUE(imagetest::SameImage(*Edits.Photo(), *Loaded));
    EXPECT_FALSE(Edits.Changed());
    EXPECT_EQ(Replaced.size(), 1u);  // the undo copy became the photo: whoever borrows it is told
    EXPECT_EQ(Replaced.back(), Edits.Photo());
}

TEST_F(PhotoEdits, ThreeEditsThreeUndosGiveTheLoadedPhoto) {
    ASSERT_EQ(Edits.Apply(MirrorVerticalEdit), CPhotoEdits::TEditResult::Done);
    ASSERT_EQ(Edits.Apply(SharpenEdit), CPhotoEdits::TEditResult::Done);
    ASSERT_EQ(Edits.Apply(GreyEdit), CPhotoEdits::TEditResult::Done);
    EXPECT_EQ(Edits.UndoCount(), 3u);
    EXPECT_TRUE(Edits.Undo());
    // After one undo of three the photo still counts as changed; only an empty undo list clears
    // the mark.
    EXPECT_TRUE(Edits.Changed());
    EXPECT_TRUE(Edits.Undo());
    EXPECT_TRUE(Edits.Undo());
    EXPECT_FALSE(Edits.Changed());
    EXPECT_TRUE(imagetest::SameImage(*Edits.Photo(), *Loaded));
    EXPECT_FALSE(Edits.Undo());  // a fourth undo does nothing
    EXPECT_TRUE(imagetest::SameImage(*Edits.Photo(), *Loaded));
}

TEST_F(PhotoEdits, UndoTotalGivesTheLoadedPhotoInOneStep) {
    // Four left turns give back the original orientation but still make four undo entries, so
    // UndoTotal must drop all five at once.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(Edits.Apply(RotateLeftEdit), CPhotoEdits::TEditResult::Done);
    ASSERT_EQ(Edits.Apply(SepiaEdit), CPhotoEdits::TEditResult::Done);
    ASSERT_TRUE(Edits.UndoTotal());
    EXPECT_TRUE(imagetest::SameImage(*Edits.Photo(), *Loaded));
    EXPECT_FALSE(Edits.Changed());
    EXPECT_EQ(Edits.UndoCount(), 0u);
    // With the list already empty, a second UndoTotal returns false.
    EXPECT_FALSE(Edits.UndoTotal());
}

// An edit that fails, or whose operation runs out of memory half-way, leaves the photo's pixels,
// the undo list and the changed mark as they were.
TEST_F(PhotoEdits, FailedOrOutOfMemoryEditChangesNothing) {
    ASSERT_EQ(Edits.Apply(MirrorVerticalEdit), CPhotoEdits::TEditResult::Done);
    // Snapshot taken after one real edit, so the failing cases are compared with an edited photo
    // and an undo list of one.
    const PxImage before(*Edits.Photo());
    struct Case {
        const char* name;
        std::function<bool(PxImage&)> operation;
        CPhotoEdits::TEditResult result;
    };
    const Case cases[] = {
        {"fails after spoiling the pixels",
         [](PxImage& p) {
             // The pixels are spoiled before failure is reported, so the test shows that Apply
             // throws away what the operation wrote.
             p.ClearPixels(0);
             return false;
         },
         CPhotoEdits::TEditResult::Failed},
        {"runs out of memory half-way",
         [](PxImage& p) -> bool {
             p.ClearPixels(255);
             // Writing before the bad_alloc shows that a half-done edit is dropped and reported as
             // OutOfMemory instead of the exception escaping.
             throw std::bad_alloc();
         },
         CPhotoEdits::TEditResult::OutOfMemory},
    };
    for (const Case& c : cases) {
        // Tags any failure below with the case name.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Edits.Apply(c.operation), c.result);
        EXPECT_TRUE(imagetest::SameImage(*Edits.Photo(), before));
        EXPECT_EQ(Edits.UndoCount(), 1u);
        EXPECT_TRUE(Edits.Changed());
    }
    // A failure on an unchanged photo keeps it unchanged.
    ASSERT_TRUE(Edits.Undo());
    // After undoing back to the loaded photo, a failed edit must not set the changed mark or add
    // an entry.
    EXPECT_EQ(Edits.Apply([](PxImage&) { return false; }), CPhotoEdits::TEditResult::Failed);
    EXPECT_FALSE(Edits.Changed());
    EXPECT_EQ(Edits.UndoCount(), 0u);
}

TEST_F(PhotoEdits, GreyThenSepiaWorksOnTheGreyImage) {
    ASSERT_EQ(Edits.Apply(GreyEdit), CPhotoEdits::TEditResult::Done);
    // The grey edit leaves an 8-bit image, so sepia then runs on a different pixel depth.
    ASSERT_EQ(Edits.Photo()->GetBpp(), 8);
    const RGBQUAD grey = Edits.Photo()->GetPixelColor(10, 10);
    ASSERT_EQ(Edits.Apply(SepiaEdit), CPhotoEdits::TEditResult::Done);
    // The pixel's sepia colour is the one its grey value gives: the grey photo is coloured too.
    PxImage one(1, 1, 24, PXIMAGE_FORMAT_UNKNOWN);
    one.SetPixelColor(0, 0, grey);
    ApplySepia(one);
    const RGBQUAD expected = one.GetPixelColor(0, 0, false);
    const RGBQUAD got = Edits.Photo()->GetPixelColor(10, 10, false);
    EXPECT_EQ(got.rgbRed, expected.rgbRed);
    EXPECT_EQ(got.rgbGreen, expected.rgbGreen);
    EXPECT_EQ(got.rgbBlue, expected.rgbBlue);
    // Red differing from blue shows the pixel was really tinted and did not stay grey.
    EXPECT_NE(got.rgbRed, got.rgbBlue);
    EXPECT_EQ(Edits.UndoCount(), 2u);
}

TEST_F(PhotoEdits, MirrorsSwapLeftRightAndTopBottom) {
    // The test treats pixel (0, 0) as the bottom-left corner; a vertical mirror moves it to
    // (width-1, 0) and a horizontal mirror moves it to (0, height-1).
    const RGBQUAD bottomLeft = Loaded->GetPixelColor(0, 0, false);
    ASSERT_EQ(Edits.Apply(MirrorVerticalEdit), CPhotoEdits::TEditResult::Done);  // left and right
    EXPECT_EQ(Edits.Photo()->GetPixelColor(Loaded->GetWidth() - 1, 0, false), bottomLeft);
    ASSERT_TRUE(Edits.Undo());
    ASSERT_EQ(Edits.Apply(MirrorHorizontalEdit), CPhotoEdits::TEditResult::Done);  // top and bottom
    EXPECT_EQ(Edits.Photo()->GetPixelColor(0, Loaded->GetHeight() - 1, false), bottomLeft);
    ASSERT_EQ(Edits.Apply(BlurEdit), CPhotoEdits::TEditResult::Done);
    // The count is 2, not 3, because the first mirror was undone.
    EXPECT_EQ(Edits.UndoCount(), 2u);
}

TEST_F(PhotoEdits, SaveAndCloseEmptyTheUndoList) {
    ASSERT_EQ(Edits.Apply(MirrorHorizontalEdit), CPhotoEdits::TEditResult::Done);
    // Marking the photo saved clears the changed mark and empties the undo list, so Undo returns
    // false.
    Edits.MarkSaved();
    EXPECT_FALSE(Edits.Changed());
    EXPECT_FALSE(Edits.Undo());
    Edits.ClosePhoto();
    EXPECT_EQ(Edits.Photo(), nullptr);
    // Closing reports a null photo through OnPhotoReplaced.
    EXPECT_EQ(Replaced.back(), nullptr);
    EXPECT_EQ(Edits.Apply([](PxImage&) { return true; }), CPhotoEdits::TEditResult::NoPhoto);
}

TEST(PhotoEditsLoad, AFileThatIsNoPictureLeavesNoPhoto) {
    CPhotoEdits edits;
    ASSERT_TRUE(edits.LoadPhoto(Fixture("grid_rose.jpg")));
    // A failed load drops the photo that was loaded before rather than keeping it.
    EXPECT_FALSE(edits.LoadPhoto(Fixture("not_image.jpg")));
    EXPECT_EQ(edits.Photo(), nullptr);
    EXPECT_FALSE(edits.LoadPhoto(Fixture("missing.jpg")));
    ASSERT_TRUE(edits.LoadPhoto(Fixture("photo.png")));  // any known format after JPEG fails
    EXPECT_EQ(edits.Photo()->GetFormat(), PXIMAGE_FORMAT_PNG);
}
