#include "browser/ThumbnailLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempPath.h"

namespace {

std::string Fixture(const std::string& name) {
    return std::string(ORVELLE_TEST_DATA_DIR) + "/browser/" + name;
}

ThumbJob JobFor(const std::string& path, uint32_t box = 68) { return ThumbJob{0, 0, path, box, box}; }

// The colour in the middle of a picture, as red, green, blue.
struct Rgb {
    int r, g, b;
};
Rgb Centre(const PxImage& image) {
    const RGBQUAD c = image.GetPixelColor(image.GetWidth() / 2, image.GetHeight() / 2, false);
    return {c.rgbRed, c.rgbGreen, c.rgbBlue};
}
void ExpectNear(Rgb got, Rgb want) {
    EXPECT_NEAR(got.r, want.r, 12);
    EXPECT_NEAR(got.g, want.g, 12);
    EXPECT_NEAR(got.b, want.b, 12);
}

constexpr Rgb kBlue{0x20, 0x40, 0xc0};   // the main pictures of the exif_* files
constexpr Rgb kRed{0xe0, 0x20, 0x20};    // their embedded thumbnails
constexpr Rgb kGreen{0x20, 0xa0, 0x40};  // plain.jpg, tall.jpg
constexpr Rgb kGrey{0x80, 0x80, 0x80};

}  // namespace

TEST(ThumbnailLoader, FitsLikeTheDesignedExamples) {
    struct Case {
        int w, h;
        plat::TRect want;  // with c = 2 in a 68 x 68 box
    };
    const Case cases[] = {
        {3000, 2000, {2, 13, 70, 58}},  // wider: full width, centred vertically
        {2000, 3000, {13, 2, 58, 70}},  // taller: full height, centred horizontally
        {100, 100, {2, 2, 70, 70}},     // same proportions: the whole box
        {0, 0, {2, 2, 70, 70}},         // nothing decoded: the whole box, no division by zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        plat::TRect r{2, 2, 2, 2};
        FitThumbRect(c.w, c.h, 68, 68, r);
        EXPECT_EQ(r.Left, c.want.Left);
        EXPECT_EQ(r.Top, c.want.Top);
        EXPECT_EQ(r.Right, c.want.Right);
        EXPECT_EQ(r.Bottom, c.want.Bottom);
    }
    // The drawn picture is one larger than the fitted rectangle: 69 x 46 and 69 x 69.
    EXPECT_EQ(ThumbDrawnSize(3000, 2000, 68, 68).x, 69);
    EXPECT_EQ(ThumbDrawnSize(3000, 2000, 68, 68).y, 46);
    EXPECT_EQ(ThumbDrawnSize(100, 100, 68, 68).y, 69);
}

TEST(ThumbnailLoader, ShrinkAveragesTheCoveredPixels) {
    PxImage source(4, 2, 24, PXIMAGE_FORMAT_BMP);
    ASSERT_TRUE(source.IsValid());
    // Bottom row 0, 100, 200, 40 (blue); top row 20, 120, 0, 0: each target pixel averages a 2 x 2 block.
    const uint8_t blues[2][4] = {{0, 100, 200, 40}, {20, 120, 0, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) source.SetPixelColor(x, y, RGBQUAD{blues[y][x], 10, 250, 0});
    std::unique_ptr<PxImage> small = ShrinkToSize(source, 2, 1);
    ASSERT_TRUE(small);
    ASSERT_EQ(small->GetWidth(), 2);
    ASSERT_EQ(small->GetHeight(), 1);
    EXPECT_EQ(small->GetPixelColor(0, 0).rgbBlue, 60);  // (0 + 100 + 20 + 120) / 4
    EXPECT_EQ(small->GetPixelColor(1, 0).rgbBlue, 60);  // (200 + 40 + 0 + 0) / 4
    EXPECT_EQ(small->GetPixelColor(1, 0).rgbRed, 250);
    // A picture smaller than the target is enlarged by repeating pixels, never by reading past it.
    std::unique_ptr<PxImage> large = ShrinkToSize(source, 9, 5);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->GetPixelColor(8, 4).rgbBlue, 0);
    EXPECT_EQ(large->GetPixelColor(0, 0).rgbBlue, 0);
    EXPECT_EQ(large->GetPixelColor(3, 0).rgbBlue, 100);
}

TEST(ThumbnailLoader, ShrinkExpandsPalettePictures) {
    PxImage source(3, 3, 8, PXIMAGE_FORMAT_BMP);
    ASSERT_TRUE(source.IsValid());
    source.SetPaletteEntry(1, 200, 100, 50);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) source.SetPixelIndex(x, y, 1);
    std::unique_ptr<PxImage> small = ShrinkToSize(source, 1, 1);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->GetBpp(), 24);
    const RGBQUAD c = small->GetPixelColor(0, 0);
    EXPECT_EQ(c.rgbRed, 200);
    EXPECT_EQ(c.rgbGreen, 100);
    EXPECT_EQ(c.rgbBlue, 50);
}

TEST(ThumbnailLoader, PicksTheSourceAndTheDrawnSize) {
    struct Case {
        const char* file;
        int width, height;  // the photo's own size
        int drawnW, drawnH;
        Rgb colour;  // red only when the Exif thumbnail was used
    };
    const Case cases[] = {
        {"exif_fit.jpg", 600, 400, 69, 46, kRed},
        {"exif_letterbox.jpg", 600, 400, 69, 46, kBlue},  // 4:3 thumbnail of a 3:2 photo: refused
        {"exif_small.jpg", 600, 400, 69, 46, kBlue},      // smaller than the drawn size: refused
        {"plain.jpg", 600, 400, 69, 46, kGreen},
        {"tall.jpg", 200, 300, 46, 69, kGreen},
        {"grey.jpg", 300, 200, 69, 46, kGrey},
        {"thumb_garbage.jpg", 600, 400, 69, 46, kBlue},     // the thumbnail does not decode: the photo does
        {"cut_in_picture.jpg", 600, 400, 69, 46, kGreen},   // libjpeg fills the missing rows
        {"cut_after_headers.jpg", 600, 400, 69, 46, kRed},  // the whole Exif thumbnail stands in
        {"palette.bmp", 300, 200, 69, 46, kGreen},          // the library's decoders, 8-bit palette
        {"photo.png", 300, 200, 69, 46, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Fixture(c.file);
        ThumbResult r = MakeThumbnail(JobFor(path));
        EXPECT_TRUE(r.Opened);
        EXPECT_EQ(r.FileSize, int64_t(std::filesystem::file_size(path)));
        EXPECT_EQ(r.ImageWidth, c.width);
        EXPECT_EQ(r.ImageHeight, c.height);
        ASSERT_TRUE(r.Picture);
        EXPECT_EQ(r.Picture->GetWidth(), c.drawnW);
        EXPECT_EQ(r.Picture->GetHeight(), c.drawnH);
        EXPECT_EQ(r.Picture->GetBpp(), 24);
        ExpectNear(Centre(*r.Picture), c.colour);
    }
}

TEST(ThumbnailLoader, TiffThroughTheLibrary) {
    PxImage probe;
    if (!probe.Load(Fixture("photo.tif"), PXIMAGE_FORMAT_TIF)) GTEST_SKIP() << probe.GetLastErrorText();
    ThumbResult r = MakeThumbnail(JobFor(Fixture("photo.tif")));
    EXPECT_EQ(r.ImageWidth, 300);
    ASSERT_TRUE(r.Picture);
    EXPECT_EQ(r.Picture->GetHeight(), 46);
    ExpectNear(Centre(*r.Picture), kGreen);
}

// Icons, Targa, PCX and WBMP pictures saved under a photo's name reach the library's decoders.
TEST(ThumbnailLoader, FallbackFormatsUnderAPhotosName) {
    struct Case {
        const char* file;
        int width, height;
    };
    const Case cases[] = {
        {"two.ico", 16, 16}, {"rose_rle.tga", 70, 46}, {"rose24.pcx", 70, 46}, {"rose.wbmp", 70, 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string photo = TempPath(std::string(c.file) + ".jpg");
        std::filesystem::copy_file(std::string(ORVELLE_TEST_DATA_DIR) + "/image/codecs/" + c.file, photo,
                                   std::filesystem::copy_options::overwrite_existing);
        ThumbResult r = MakeThumbnail(JobFor(photo));
        EXPECT_EQ(r.ImageWidth, c.width);
        EXPECT_EQ(r.ImageHeight, c.height);
        ASSERT_TRUE(r.Picture);
        EXPECT_EQ(r.Picture->GetBpp(), 24);
        std::filesystem::remove(photo);
    }
}

TEST(ThumbnailLoader, LargerBoxesOutgrowTheExifThumbnail) {
    // 160 x 107 cannot stand for a 600 x 400 photo in a 200 x 200 box: the photo itself is decoded.
    ThumbResult r = MakeThumbnail(JobFor(Fixture("exif_fit.jpg"), 200));
    ASSERT_TRUE(r.Picture);
    EXPECT_EQ(r.Picture->GetWidth(), 201);
    ExpectNear(Centre(*r.Picture), kBlue);
}

TEST(ThumbnailLoader, FilesThatDoNotLoad) {
    const std::filesystem::path dir = TempPath("thumbloader_dir.jpg");
    std::filesystem::create_directories(dir);
    struct Case {
        std::string path;
        bool opened;
    };
    const Case cases[] = {
        {Fixture("not_image.jpg"), true},  // opens, decodes with nothing: a 0 x 0 thumb of its real size
        {Fixture("missing.jpg"), false},
        {dir.string(), false},  // a folder is not a photo, whatever its name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ThumbResult r = MakeThumbnail(JobFor(c.path));
        EXPECT_EQ(r.Opened, c.opened);
        EXPECT_EQ(r.ImageWidth, 0);
        EXPECT_EQ(r.ImageHeight, 0);
        EXPECT_FALSE(r.Picture);
        EXPECT_EQ(r.FileSize, c.opened ? 14 : 0);
    }
    std::filesystem::remove(dir);
}

TEST(ThumbnailLoader, PoolHandsBackResultsByIndex) {
    const char* files[] = {"exif_fit.jpg", "plain.jpg",   "not_image.jpg",
                           "tall.jpg",     "missing.jpg", "grey.jpg"};
    ThumbnailLoader loader(3);
    const uint64_t generation = loader.NewGeneration();
    const int n = 24;
    for (int i = 0; i < n; ++i) loader.Submit(ThumbJob{i, generation, Fixture(files[i % 6]), 68, 68});
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        std::unique_ptr<ThumbResult> r = loader.Take(generation, i);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Index, i);
        EXPECT_EQ(r->Generation, generation);
        EXPECT_EQ(r->Opened, i % 6 != 4);
        EXPECT_EQ(bool(r->Picture), i % 6 != 4 && i % 6 != 2);
    }
    EXPECT_FALSE(loader.Take(generation, 0));  // taken once only
    EXPECT_FALSE(loader.Take(generation, n));  // never submitted: no wait for ever
}

TEST(ThumbnailLoader, NewGenerationDropsTheOldFolder) {
    ThumbnailLoader loader(2);
    const uint64_t old = loader.NewGeneration();
    for (int i = 0; i < 40; ++i) loader.Submit(ThumbJob{i, old, Fixture("plain.jpg"), 68, 68});
    const uint64_t current = loader.NewGeneration();
    EXPECT_GT(current, old);
    EXPECT_FALSE(loader.Take(old, 0));
    loader.Submit(ThumbJob{0, old, Fixture("plain.jpg"), 68, 68});  // a late job of the old folder
    EXPECT_FALSE(loader.Take(current, 0));
    loader.Submit(ThumbJob{0, current, Fixture("tall.jpg"), 68, 68});
    std::unique_ptr<ThumbResult> r = loader.Take(current, 0);
    ASSERT_TRUE(r && r->Picture);
    EXPECT_EQ(r->ImageHeight, 300);
}

TEST(ThumbnailLoader, GoesAwayWithJobsQueued) {
    auto loader = std::make_unique<ThumbnailLoader>(4);
    const uint64_t generation = loader->NewGeneration();
    for (int i = 0; i < 100; ++i)
        loader->Submit(ThumbJob{i, generation, Fixture("exif_letterbox.jpg"), 68, 68});
    loader.reset();  // joins the workers; the queued jobs are never made
    SUCCEED();
}
