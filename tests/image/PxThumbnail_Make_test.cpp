// Making the picture of a photo file for the thumbnail control: the source chosen, the size drawn,
// files that are no photos, and stopping from another thread.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "image/PxFile.h"
#include "image/PxImage.h"
#include "image/PxThumbnail.h"
#include "platform/ReadFile.h"
#include "support/ReadAll.h"
#include "support/TempPath.h"

namespace {

std::string Fixture(const std::string& name) {
    return std::string(ORVELLE_TEST_DATA_DIR) + "/browser/" + name;
}

PxThumbnailPicture Make(const std::string& path, uint32_t box = 68) { return MakeThumbnail(path, box, box); }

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

TEST(PxThumbnailMake, FitsLikeTheWorkedExamples) {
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

TEST(PxThumbnailMake, ShrinkAveragesTheCoveredPixels) {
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

TEST(PxThumbnailMake, ShrinkExpandsPalettePictures) {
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

TEST(PxThumbnailMake, PicksTheSourceAndTheDrawnSize) {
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
        PxThumbnailPicture r = Make(path);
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

TEST(PxThumbnailMake, TiffThroughTheLibrary) {
    PxThumbnailPicture r = Make(Fixture("photo.tif"));
    EXPECT_EQ(r.ImageWidth, 300);
    ASSERT_TRUE(r.Picture);
    EXPECT_EQ(r.Picture->GetHeight(), 46);
    ExpectNear(Centre(*r.Picture), kGreen);
}

// Icons, Targa, PCX and WBMP pictures saved under a photo's name reach the library's decoders.
TEST(PxThumbnailMake, FallbackFormatsUnderAPhotosName) {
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
        PxThumbnailPicture r = Make(photo);
        EXPECT_EQ(r.ImageWidth, c.width);
        EXPECT_EQ(r.ImageHeight, c.height);
        ASSERT_TRUE(r.Picture);
        EXPECT_EQ(r.Picture->GetBpp(), 24);
        std::filesystem::remove(photo);
    }
}

// Small JPEG files are weighed by their pictures and scans, never by their size: those the JPEG codec
// opens at the thumbnail's scale make a picture of the photo's size; those it refuses make none, and
// nothing decodes them again at full size. A file that is its own Exif thumbnail is refused twice over
// at its second refining scan.
TEST(PxThumbnailMake, SmallJpegsMakeAPictureUnlessTheirCodecRefusesThem) {
    struct Case {
        const char* file;
        int32_t width;  // 0: refused
    };
    const Case cases[] = {
        {"arithmetic_9000.jpg", 9000},
        {"progressive_cut_eighth_9000.jpg", 9000},
        {"separate_scans_cut_4800.jpg", 4800},
        {"arithmetic_progressive_9000.jpg", 0},
        {"arithmetic_progressive444_9000.jpg", 0},
        {"repeated_scan_4000.jpg", 0},
        {"repeated_scan_arithmetic_8000.jpg", 0},
        {"refine_241_scans_2048.jpg", 0},
        {"exif_thumbnail_refine_241_scans_2048.jpg", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const PxThumbnailPicture r = Make(std::string(ORVELLE_TEST_DATA_DIR) + "/image/jpg/" + c.file);
        EXPECT_TRUE(r.Opened);
        EXPECT_FALSE(r.Stopped);
        EXPECT_EQ(r.Picture != nullptr, c.width != 0);
        EXPECT_EQ(r.ImageWidth, c.width);
    }
}

TEST(PxThumbnailMake, LargerBoxesOutgrowTheExifThumbnail) {
    // 160 x 107 cannot stand for a 600 x 400 photo in a 200 x 200 box: the photo itself is decoded.
    PxThumbnailPicture r = Make(Fixture("exif_fit.jpg"), 200);
    ASSERT_TRUE(r.Picture);
    EXPECT_EQ(r.Picture->GetWidth(), 201);
    ExpectNear(Centre(*r.Picture), kBlue);
}

TEST(PxThumbnailMake, FilesThatDoNotLoad) {
    const std::filesystem::path dir = TempPath("thumbloader_dir.jpg");
    std::filesystem::create_directories(dir);
    const std::filesystem::path pipe = TempPath("thumbloader_pipe.jpg");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string path;
        bool opened;
    };
    const Case cases[] = {
        {Fixture("not_image.jpg"), true},  // opens, decodes with nothing: a 0 x 0 thumb of its real size
        {Fixture("missing.jpg"), false},
        {dir.string(), false},   // a folder is not a photo, whatever its name
        {pipe.string(), false},  // nor is a pipe, which would hold the worker until a writer came
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PxThumbnailPicture r = Make(c.path);
        EXPECT_EQ(r.Opened, c.opened);
        EXPECT_EQ(r.ImageWidth, 0);
        EXPECT_EQ(r.ImageHeight, 0);
        EXPECT_FALSE(r.Picture);
        EXPECT_EQ(r.FileSize, c.opened ? 14 : 0);
    }
    std::filesystem::remove(dir);
    std::filesystem::remove(pipe);
}

namespace {

// A file stream that raises the stop signal once the decoder has read `at` bytes (counting bytes
// read again, so 0 never raises it): the moment comes from the decoding itself, never from a clock.
class StoppingStream : public PxIOFile {
  public:
    StoppingStream(FILE* file, std::atomic<int32_t>& signal, int64_t at)
        : PxIOFile(file), Signal(signal), At(at) {}
    size_t Read(void* buffer, size_t size, size_t count) override {
        const size_t got = PxIOFile::Read(buffer, size, count);
        BytesRead += int64_t(got * size);
        if (At > 0 && BytesRead >= At) Signal.store(1);
        return got;
    }
    int64_t BytesRead = 0;

  private:
    std::atomic<int32_t>& Signal;
    const int64_t At;
};

}  // namespace

// A signal raised by another party while a 24-megapixel TIFF decodes ends the decode at its next
// row: the rest of the file is never read. Without the signal the same file decodes whole.
TEST(PxThumbnailMake, AStopSignalRaisedDuringADecodeEndsIt) {
    const std::string path = Fixture("big_6000x4000.tif");
    for (bool raise : {false, true}) {
        SCOPED_TRACE(raise ? "raised after a quarter of the file" : "never raised");
        const plat::TOpenedFile file = plat::OpenForReading(path);
        ASSERT_TRUE(file.Stream) << path;
        std::atomic<int32_t> signal{0};
        StoppingStream stream(file.Stream.get(), signal, raise ? file.Size / 4 : 0);
        PxImage image;
        image.SetStopSignal(&signal);
        EXPECT_EQ(image.Decode(&stream, PXIMAGE_FORMAT_TIF), !raise);
        if (raise) {
            EXPECT_STREQ(image.GetLastErrorText(), "Cancelled");
            EXPECT_LT(stream.BytesRead, file.Size / 2);
        } else {
            EXPECT_EQ(image.GetWidth(), 6000);
            EXPECT_EQ(image.GetHeight(), 4000);
        }
    }
}

// A signal already up makes no picture from any kind of file, and says so.
TEST(PxThumbnailMake, ARaisedStopSignalMakesNoPicture) {
    std::atomic<int32_t> signal{1};
    for (const char* name : {"exif_fit.jpg", "plain.jpg", "photo.png", "palette.bmp", "photo.tif"}) {
        SCOPED_TRACE(name);
        const PxThumbnailPicture r = MakeThumbnail(Fixture(name), 68, 68, &signal);
        EXPECT_TRUE(r.Opened);
        EXPECT_FALSE(r.Picture);
        EXPECT_TRUE(r.Stopped);
    }
    signal = 0;
    EXPECT_FALSE(MakeThumbnail(Fixture("plain.jpg"), 68, 68, &signal).Stopped);
}

// A small JPEG is read whole into a buffer its thread keeps from photo to photo: a cut photo read after
// a larger one is decoded from its own bytes only, and refused, never completed by the tail the larger
// one left in the buffer. The cut one is the larger photo itself, cut a little into its picture.
TEST(PxThumbnailMake, ACutPhotoAfterALargerOneOnTheSameThreadIsRefused) {
    const std::string whole = Fixture("photo_landscape.jpg");
    const std::string bytes = ReadAll(whole);
    const size_t scan = bytes.find("\xFF\xDA");  // the start of its one scan
    ASSERT_NE(scan, std::string::npos);
    const std::filesystem::path cut = TempPath("thumb_cut_after_larger.jpg");
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, scan + 200);
    std::thread([&] {
        EXPECT_TRUE(Make(whole).Picture);
        const PxThumbnailPicture r = Make(cut.string());
        EXPECT_TRUE(r.Opened);
        EXPECT_FALSE(r.Picture);
    }).join();
    std::filesystem::remove(cut);
}
