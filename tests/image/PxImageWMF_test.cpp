#include "image/PxImageWMF.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "ImageTestFiles.h"
#include "image/PxFile.h"
#include "platform/SystemMetrics.h"

using imagetest::DataPath;
using imagetest::ReadBytes;

namespace {

// Fixtures written by tests/data/image/wmf/make-wmf.py, which works out the pixels expected below.
std::vector<uint8_t> Fixture(const std::string& name) { return ReadBytes(DataPath("wmf/" + name)); }

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kBlack = 0x000000;
constexpr uint32_t kYellow = 0xFFFF00, kMagenta = 0xFF00FF, kWhite = 0xFFFFFF;

// The pixel at column x, row y counted from the top, as 0xRRGGBB.
uint32_t Rgb(const PxImage& img, int x, int y) {
    const RGBQUAD c = img.GetPixelColor(x, img.GetHeight() - 1 - y, false);
    return uint32_t{c.rgbRed} << 16 | uint32_t{c.rgbGreen} << 8 | c.rgbBlue;
}

bool DecodeWmf(PxImageWMF& img, std::vector<uint8_t> bytes, int64_t at = 0) {
    PxMemFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.Seek(at, 0);
    return img.Decode(&file);
}

struct PixelCase {
    const char* file;
    int width, height;
    int x, y;
    uint32_t rgb;
    friend void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.file << " at " << c.x << "," << c.y; }
};

class MetafilePixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(MetafilePixels, DrawsTheRecordsWhereTheirCoordinatesSay) {
    const PixelCase& c = GetParam();
    PxImage img;
    ASSERT_TRUE(imagetest::DecodeBytes(img, Fixture(c.file), PXIMAGE_FORMAT_UNKNOWN)) << img.GetLastErrorText();
    EXPECT_EQ(img.GetFormat(), PXIMAGE_FORMAT_WMF);
    ASSERT_EQ(img.GetWidth(), c.width);
    ASSERT_EQ(img.GetHeight(), c.height);
    EXPECT_EQ(Rgb(img, c.x, c.y), c.rgb) << c.file << " at " << c.x << "," << c.y;
}

INSTANTIATE_TEST_SUITE_P(
    HandWorked, MetafilePixels,
    ::testing::Values(
        // Red rectangle (10,10)-(50,40), blue ellipse (60,6)-(90,42), black line on row 45. Without
        // a pen a shape leaves out the last two columns of its box: the ellipse reaches column 88.
        PixelCase{"shapes.wmf", 96, 48, 11, 11, kRed}, PixelCase{"shapes.wmf", 96, 48, 48, 38, kRed},
        PixelCase{"shapes.wmf", 96, 48, 30, 5, kMagenta}, PixelCase{"shapes.wmf", 96, 48, 52, 20, kMagenta},
        PixelCase{"shapes.wmf", 96, 48, 75, 24, kBlue}, PixelCase{"shapes.wmf", 96, 48, 61, 7, kMagenta},
        PixelCase{"shapes.wmf", 96, 48, 88, 24, kBlue}, PixelCase{"shapes.wmf", 96, 48, 89, 24, kMagenta},
        PixelCase{"shapes.wmf", 96, 48, 30, 45, kBlack}, PixelCase{"shapes.wmf", 96, 48, 30, 44, kMagenta},
        PixelCase{"shapes.wmf", 96, 48, 30, 46, kMagenta},
        // Green triangle (0,0) (40,0) (0,40), a yellow bitmap stretched over (24,24)-(40,40).
        PixelCase{"polygon.wmf", 40, 40, 5, 5, kGreen}, PixelCase{"polygon.wmf", 40, 40, 30, 12, kMagenta},
        PixelCase{"polygon.wmf", 40, 40, 25, 25, kYellow}, PixelCase{"polygon.wmf", 40, 40, 39, 39, kYellow},
        PixelCase{"polygon.wmf", 40, 40, 22, 30, kMagenta},
        // Green rectangle (10,10)-(40,40), blue (60,10)-(80,30) through a world transform, red triangle.
        PixelCase{"shapes.emf", 100, 50, 11, 11, kGreen}, PixelCase{"shapes.emf", 100, 50, 38, 38, kGreen},
        PixelCase{"shapes.emf", 100, 50, 8, 25, kMagenta}, PixelCase{"shapes.emf", 100, 50, 61, 11, kBlue},
        PixelCase{"shapes.emf", 100, 50, 78, 28, kBlue}, PixelCase{"shapes.emf", 100, 50, 70, 33, kMagenta},
        PixelCase{"shapes.emf", 100, 50, 50, 43, kRed}, PixelCase{"shapes.emf", 100, 50, 46, 47, kMagenta}));

// Counts the pixels of one colour inside a box (right and bottom excluded).
int CountColour(const PxImage& img, int left, int top, int right, int bottom, uint32_t rgb) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += Rgb(img, x, y) == rgb;
    return n;
}

TEST(PxImageWMF, DrawsTextInItsCellAndNowhereElse) {
    PxImageWMF img;
    ASSERT_TRUE(DecodeWmf(img, Fixture("text.wmf"))) << img.GetLastErrorText();
    ASSERT_EQ(img.GetWidth(), 60);
    // "Ab" 20 pixels high from (5, 5): ink inside its cell, none far right of it or above it.
    EXPECT_GT(CountColour(img, 5, 5, 40, 27, kBlack), 20);
    EXPECT_EQ(CountColour(img, 45, 0, 60, 30, kBlack), 0);
    EXPECT_EQ(CountColour(img, 0, 0, 60, 4, kBlack), 0);

    PxImageWMF emf;
    ASSERT_TRUE(DecodeWmf(emf, Fixture("shapes.emf"))) << emf.GetLastErrorText();
    EXPECT_GT(CountColour(emf, 85, 35, 100, 50, kBlack), 5);  // "Hi" at (85, 35)
}

TEST(PxImageWMF, PicturesAreTrueColourWithMagentaTransparent) {
    PxImageWMF img;
    ASSERT_TRUE(DecodeWmf(img, Fixture("shapes.wmf")));
    EXPECT_EQ(img.GetBpp(), 24);
    EXPECT_EQ(img.GetTransparentColor(), (RGBQUAD{0xFF, 0x00, 0xFF, 0}));
}

TEST(PxImageWMF, SizeOnlyQueryAnswersWithoutDrawing) {
    PxImageWMF img;
    img.SetStopRequest(-1);
    ASSERT_TRUE(DecodeWmf(img, Fixture("shapes.wmf")));
    EXPECT_EQ(img.GetWidth(), 96);
    EXPECT_EQ(img.GetHeight(), 48);
    EXPECT_FALSE(img.IsValid());
}

TEST(PxImageWMF, APlaceableMetafileIsSizedByTheScreensResolution) {
    // shapes.wmf's box is an inch by half an inch: 96 x 48 pixels at 96 pixels per inch, 120 x 60
    // on a screen of 120.
    plat::SystemMetricsOverride screen(120, 17);
    PxImageWMF img;
    ASSERT_TRUE(DecodeWmf(img, Fixture("shapes.wmf")));
    EXPECT_EQ(img.GetWidth(), 120);
    EXPECT_EQ(img.GetHeight(), 60);
}

TEST(PxImageWMF, AStopRequestCancels) {
    PxImageWMF img;
    img.SetStopRequest(1);
    EXPECT_FALSE(DecodeWmf(img, Fixture("shapes.emf")));
    EXPECT_STREQ(img.GetLastErrorText(), "Cancelled");
}

TEST(PxImageWMF, HeaderIsReadWhereTheStreamStands) {
    // The same metafile after seven bytes of something else: its records are found relative to
    // where its header was read, not at the start of the stream.
    std::vector<uint8_t> bytes(7, 0xAB);
    const std::vector<uint8_t> wmf = Fixture("shapes.wmf");
    bytes.insert(bytes.end(), wmf.begin(), wmf.end());
    PxImageWMF img;
    ASSERT_TRUE(DecodeWmf(img, bytes, 7)) << img.GetLastErrorText();
    EXPECT_EQ(Rgb(img, 30, 20), kRed);
    EXPECT_EQ(Rgb(img, 75, 24), kBlue);
}

TEST(PxImageWMF, HeaderSizeCountingThePlaceableHeaderIsReadToItsEnd) {
    // The size in the header counts the 22 bytes of the placeable header as well: the records
    // that are there are read, the green rectangle (10,10)-(30,30) drawn.
    PxImageWMF img;
    ASSERT_TRUE(DecodeWmf(img, Fixture("size-counts-placeable.wmf"))) << img.GetLastErrorText();
    EXPECT_EQ(Rgb(img, 20, 20), kGreen);
    EXPECT_EQ(Rgb(img, 5, 5), 0xFF00FFu);
}

struct FailureCase {
    const char* file;
    const char* text;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.file; }
};

class MetafileFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(MetafileFailures, RefusedBeforeAnyPictureIsMade) {
    PxImageWMF img;
    EXPECT_FALSE(DecodeWmf(img, Fixture(GetParam().file)));
    EXPECT_STREQ(img.GetLastErrorText(), GetParam().text);
    EXPECT_FALSE(img.IsValid());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MetafileFailures,
    ::testing::Values(FailureCase{"wrapped-size.wmf", "corrupted WMF"},  // 2^31 words do not wrap to 0 bytes
                      FailureCase{"negative-box.wmf", "empty WMF"},      // right edge left of the left one
                      FailureCase{"huge-box.wmf", "corrupted WMF"},      // 3 million pixels a side
                      FailureCase{"huge-bounds.emf", "corrupted WMF"},   // width past 32 bits
                      FailureCase{"past-memory-cap.wmf", "corrupted WMF"}));  // 65534 x 65534

TEST(PxImageWMF, GarbageIsNotAMetafile) {
    PxImageWMF img;
    std::vector<uint8_t> text(200, 'x');
    EXPECT_FALSE(DecodeWmf(img, text));
    EXPECT_STREQ(img.GetLastErrorText(), "corrupted WMF");
    // Every header with a record cut short: never read past the data.
    const std::vector<uint8_t> emf = Fixture("shapes.emf");
    for (size_t n = 0; n < emf.size(); n += 13) {
        PxImageWMF cut;
        (void)DecodeWmf(cut, std::vector<uint8_t>(emf.begin(), emf.begin() + static_cast<ptrdiff_t>(n)));
    }
}

TEST(PxImageWMF, ObjectIndexPastTheTableIsIgnored) {
    // polygon.wmf selects object 500 of a two-object table before drawing its triangle.
    PxImageWMF img;
    ASSERT_TRUE(DecodeWmf(img, Fixture("polygon.wmf")));
    EXPECT_EQ(Rgb(img, 5, 5), kGreen);
}

TEST(PxImageWMF, LargePicturesAreReadAtTheirSizeWithinTheMemoryCap) {
    // 40000 x 100 and 100 x 40000: past 32767 pixels on a side; 8000 x 3000: past 4096 x 4096 in
    // area. The red rectangle covers logical 19500-20000 of 20000 (pixels 39000 on), and 0-50 of
    // 50 rows there.
    PxImageWMF wide;
    ASSERT_TRUE(DecodeWmf(wide, Fixture("wide.wmf"))) << wide.GetLastErrorText();
    ASSERT_EQ(wide.GetWidth(), 40000);
    ASSERT_EQ(wide.GetHeight(), 100);
    EXPECT_EQ(Rgb(wide, 39500, 50), kRed);
    EXPECT_EQ(Rgb(wide, 38000, 50), kMagenta);
    // 100 x 40000, the red rectangle over rows 39000 on; without a pen it leaves out the last row.
    PxImageWMF tall;
    ASSERT_TRUE(DecodeWmf(tall, Fixture("tall.wmf"))) << tall.GetLastErrorText();
    ASSERT_EQ(tall.GetHeight(), 40000);
    EXPECT_EQ(Rgb(tall, 50, 39000), kRed);
    EXPECT_EQ(Rgb(tall, 50, 39998), kRed);
    EXPECT_EQ(Rgb(tall, 50, 39999), kMagenta);
    EXPECT_EQ(Rgb(tall, 50, 38999), kMagenta);
    PxImageWMF large;
    ASSERT_TRUE(DecodeWmf(large, Fixture("large.wmf"))) << large.GetLastErrorText();
    EXPECT_EQ(large.GetWidth(), 8000);
    EXPECT_EQ(large.GetHeight(), 3000);
}

TEST(PxImageWMF, TextUnderAnAbsurdScaleNeverReachesTheFontRenderer) {
    // A reference device of 1000 x 1,080,164,353 pixels on 339,548,672 x 254 mm is not believed:
    // the bounds stand for the frame and "Hi" is drawn at (5, 5) at its own size.
    PxImageWMF device;
    ASSERT_TRUE(DecodeWmf(device, Fixture("absurd-device.emf"))) << device.GetLastErrorText();
    EXPECT_EQ(device.GetWidth(), 40);
    EXPECT_GT(CountColour(device, 5, 5, 30, 20, kBlack), 5);
    // A world transform of (1e5, 1e-5) skips the text; the rectangle drawn before it stays.
    PxImageWMF transform;
    ASSERT_TRUE(DecodeWmf(transform, Fixture("text-transform.emf"))) << transform.GetLastErrorText();
    EXPECT_EQ(Rgb(transform, 5, 5), kRed);
    EXPECT_EQ(CountColour(transform, 0, 11, 40, 40, kBlack), 0);
}

// ---- the drawing budget: a number of passes over the picture, and a floor for small ones ----

constexpr char kOverBudget[] = "WMF asks for more drawing than its picture allows";

// A file written by make-budget.py when the test runs.
std::vector<uint8_t> Made(const std::string& name) {
    return imagetest::RunCommand("python3 " + DataPath("wmf/make-budget.py") + " " + name);
}

struct WholeCase {
    const char* file;
    int width, height;
    int x, y;  // a pixel of what the file draws last
    uint32_t rgb;
    friend void PrintTo(const WholeCase& c, std::ostream* os) { *os << c.file; }
};

class MetafilesWithinTheirBudget : public ::testing::TestWithParam<WholeCase> {};

// Sound pictures that once ran out of a budget of one size for every picture, or were charged for
// each line with the whole box it spans: each is drawn to its last record.
TEST_P(MetafilesWithinTheirBudget, AreDrawnWhole) {
    const WholeCase& c = GetParam();
    PxImageWMF img;
    ASSERT_TRUE(DecodeWmf(img, Made(c.file))) << img.GetLastErrorText();
    EXPECT_STREQ(img.GetLastErrorText(), "");
    ASSERT_EQ(img.GetWidth(), c.width);
    ASSERT_EQ(img.GetHeight(), c.height);
    EXPECT_EQ(Rgb(img, c.x, c.y), c.rgb);
}

INSTANTIATE_TEST_SUITE_P(
    Sound, MetafilesWithinTheirBudget,
    ::testing::Values(WholeCase{"chart-30x60", 3000, 2000, 2925, 1000, kBlue},  // 30 series of 60 points
                      WholeCase{"walks-200", 1200, 800, 1150, 400, kBlue},      // 200 random walks
                      WholeCase{"fills-20", 4096, 4096, 5, 5, kBlue},           // 20 passes over 4096 x 4096
                      WholeCase{"floodfills-copy", 512, 512, 5, 5, kWhite},     // 50 whole flood fills
                      // A pen 4 units wide shrunk to a pixel draws its dashes a pixel at a time.
                      WholeCase{"dashes-thin", 4000, 50, 1, 24, kBlue}));

class MetafilesOverTheirBudget : public ::testing::TestWithParam<const char*> {};

// A file whose drawing costs more than its budget is refused with the reason: the part drawn is
// not the picture.
TEST_P(MetafilesOverTheirBudget, AreRefused) {
    const std::string name = GetParam();
    PxImageWMF img;
    const bool made = name.find('.') == std::string::npos;
    EXPECT_FALSE(DecodeWmf(img, made ? Made(name) : Fixture(name)));
    EXPECT_STREQ(img.GetLastErrorText(), kOverBudget);
    EXPECT_FALSE(img.IsValid());
}

INSTANTIATE_TEST_SUITE_P(
    Costly, MetafilesOverTheirBudget,
    ::testing::Values("fills-40",        // 40 passes over 4096 x 4096
                      "many-fills.emf",  // the same, made once
                      // A 4000-point star whose every edge crosses the 4096 x 4096 picture costs the
                      // rasteriser seconds for its crossings (its box alone would have been cheap).
                      "star.wmf",
                      // A flood fill under a raster operation combines each pixel it paints with
                      // what lies below: 50 of them, each over the whole 512 x 512 picture, cost
                      // half as much again as 50 plain ones.
                      "floodfills-xor",
                      // A pen one unit wide under a transform that makes it 4 pixels strokes each of
                      // its dashes as a shape: 1.25 million of them (judged by its logical width it
                      // would be drawn a pixel at a time, seconds and 700 MB).
                      "dashes-wide",
                      // 140 thousand dashes in one stroke on 4000 x 4000, within the budget: the
                      // toolkit would hold every dash's outline at once (2 GB for a larger picture).
                      "dashes-many",
                      // A pen 4 units wide under a transform that makes rows 64 times taller than
                      // columns: its dashes are a pixel long along the line, 560 thousand of them
                      // (judged by the transform's average stretch, 70 thousand).
                      "dashes-stretched",
                      // 1100 entries of one POLYTEXTOUTW each hold a 4000-unit string: each is paid
                      // for by the units it holds before any is read, though its first is a NUL.
                      "shared-string"));

TEST(PxImageWMF, SavingIsNotSupported) {
    PxImageWMF img;
    PxMemFile out;
    ASSERT_TRUE(out.Open());
    EXPECT_FALSE(img.Encode(&out));
    EXPECT_STREQ(img.GetLastErrorText(), "Save WMF not supported");
}

}  // namespace
