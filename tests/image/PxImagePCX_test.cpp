// The PCX codec: files written by ImageMagick and SDL's sample against ImageMagick's reading,
// hand-built plane layouts (8 and 16 colours in planes of one bit), hostile headers, the encoder's
// file layout, and save-and-reload.
#include "image/PxImagePCX.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImage.h"
#include "tests/image/ImageTestFiles.h"

namespace {


const std::string kSdlSample = imagetest::kSdlImages + "sample.pcx";

std::string Fixture(const std::string& name) { return imagetest::DataPath("codecs/" + name); }

TEST(PxImagePCX, FilesMatchImageMagicksReading) {
    struct Case {
        std::string path;
        int bpp;
        bool alpha;
        std::string reference;  // the picture the file was made from, when ImageMagick misreads the file
    };
    // ImageMagick shows index 1 of a 1-bit file black; the format (and every other reader) means white.
    const Case kCases[] = {
        {Fixture("rose24.pcx"), 24, false, ""}, {Fixture("rose32.pcx"), 24, true, ""},
        {Fixture("rose8.pcx"), 8, false, ""},   {Fixture("rose1.pcx"), 1, false, Fixture("rose1.pbm")},
        {Fixture("odd7x5.pcx"), 24, false, ""}, {imagetest::Installed(kSdlSample), 0, false, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        PxImage image;
        ASSERT_TRUE(image.Load(c.path, PXIMAGE_FORMAT_PCX)) << image.GetLastErrorText();
        EXPECT_EQ(image.GetFormat(), PXIMAGE_FORMAT_PCX);
        if (c.bpp != 0) {
            EXPECT_EQ(image.GetBpp(), c.bpp);
        }
        EXPECT_EQ(image.HasAlpha(), c.alpha);
        EXPECT_TRUE(imagetest::SameAsRgba(image, imagetest::Magick(c.reference.empty() ? c.path : c.reference)));
    }
}

// Files of 8 pixels x 4 rows whose pixel (x, y from the top) has index (x + y) mod 2^planes, with the
// header's 16-entry map: 2, 3 and 4 planes of 1 bit all become 4-bpp pictures.
TEST(PxImagePCX, PlanesOfOneBitMakeIndices) {
    for (int planes : {2, 3, 4}) {
        SCOPED_TRACE(planes);
        PxImage image;
        ASSERT_TRUE(image.Load(Fixture("planes" + std::to_string(planes) + "x1.pcx"), PXIMAGE_FORMAT_PCX))
            << image.GetLastErrorText();
        ASSERT_EQ(image.GetBpp(), 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) EXPECT_EQ(image.GetPixelIndex(x, 3 - y), (x + y) % (1 << planes)) << x << "," << y;
        EXPECT_EQ(image.GetPalette()[5], (RGBQUAD{(5 * 40) % 256, 255 - 5 * 16, 5 * 16, 0}));
    }
}

// Found by fuzzing: a count of 0 used to wrap to a run of four thousand million bytes.
TEST(PxImagePCX, CountOfZeroGivesNoByte) {
    PxImage image;
    ASSERT_TRUE(imagetest::DecodeBytes(image, imagetest::ReadBytes(Fixture("pcx_zero_count.pcx")), PXIMAGE_FORMAT_PCX)) << image.GetLastErrorText();
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image.GetPixelIndex(x, 0), x + 1);
}

TEST(PxImagePCX, HostileFilesFailWithTheirText) {
    struct Case {
        const char* file;
        const char* text;
    };
    const Case kCases[] = {
        {"pcx_max_below_min.pcx", "corrupted PCX"},
        {"pcx_line_short.pcx", "corrupted PCX"},
        {"pcx_five_planes.pcx", "Can't handle image with more than 4 planes"},
        {"pcx_sixteen_bits.pcx", "corrupted PCX"},
        {"pcx_cut.pcx", "corrupted PCX"},
        {"pcx_run_past_end.pcx", "repeat count spans end of image"},
        {"pcx_no_palette_marker.pcx", "bad color map signature"},
        {"pcx_tiny_huge.pcx", "corrupted PCX"},  // refused before 65535 x 65535 is made
        {"rose8.tga", "Error: Not a PCX file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        PxImage image;
        EXPECT_FALSE(imagetest::DecodeBytes(image, imagetest::ReadBytes(Fixture(c.file)), PXIMAGE_FORMAT_PCX));
        EXPECT_STREQ(image.GetLastErrorText(), c.text);
    }
}

std::vector<uint8_t> Encoded(PxImage& image) {
    PxMemFile file;
    EXPECT_TRUE(file.Open());
    EXPECT_TRUE(image.Encode(&file, PXIMAGE_FORMAT_PCX)) << image.GetLastErrorText();
    const uint8_t* bytes = file.GetBuffer(false);
    return std::vector<uint8_t>(bytes, bytes + file.Size());
}

TEST(PxImagePCX, OddWidthLinesArePaddedToEvenBytes) {
    PxImage image(5, 1, 24, PXIMAGE_FORMAT_BMP);
    for (int x = 0; x < 5; ++x) image.SetPixelColor(x, 0, RGBQUAD{3, 2, 1, 0});
    const std::vector<uint8_t> file = Encoded(image);
    ASSERT_EQ(file.size(), 128u + 3 * 3);
    EXPECT_EQ(file[66] | file[67] << 8, 6);  // bytes per line
    const std::vector<uint8_t> data(file.begin() + 128, file.end());
    EXPECT_EQ(data, (std::vector<uint8_t>{0xC5, 1, 0, 0xC5, 2, 0, 0xC5, 3, 0}));  // red, green, blue planes
}

TEST(PxImagePCX, PaletteTrailsTheData) {
    PxImage image;
    ASSERT_TRUE(image.Load(Fixture("rose8.pcx"), PXIMAGE_FORMAT_PCX));
    const std::vector<uint8_t> file = Encoded(image);
    ASSERT_GT(file.size(), 128u + 769);
    EXPECT_EQ(file[file.size() - 769], 0x0C);
    const RGBQUAD first = image.GetPalette()[0];
    EXPECT_EQ(file[file.size() - 768], first.rgbRed);
    EXPECT_EQ(file[file.size() - 766], first.rgbBlue);
}

TEST(PxImagePCX, SavedPicturesReadBackTheSame) {
    std::vector<std::string> names = {"rose24.pcx", "rose32.pcx", "rose8.pcx", "rose1.pcx", "odd7x5.pcx",
                                      "planes3x1.pcx", "planes4x1.pcx"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        PxImage original;
        ASSERT_TRUE(original.Load(Fixture(name), PXIMAGE_FORMAT_PCX));
        std::vector<uint8_t> file = Encoded(original);
        PxMemFile saved(file.data(), static_cast<int32_t>(file.size()));
        PxImage back;
        ASSERT_TRUE(back.Decode(&saved, PXIMAGE_FORMAT_PCX)) << back.GetLastErrorText();
        EXPECT_TRUE(imagetest::SameImage(original, back));
    }
    // A 1-bit picture whose entry 0 is the light one is written with its indices turned over.
    PxImage light(9, 2, 1, PXIMAGE_FORMAT_BMP);
    light.SetPaletteEntry(0, 255, 255, 255);
    light.SetPaletteEntry(1, 0, 0, 0);
    light.SetPixelIndex(3, 1, 1);
    std::vector<uint8_t> file = Encoded(light);
    PxMemFile saved(file.data(), static_cast<int32_t>(file.size()));
    PxImage back;
    ASSERT_TRUE(back.Decode(&saved, PXIMAGE_FORMAT_PCX));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(back.GetPixelColor(x, y, false), light.GetPixelColor(x, y, false));
}

// ---- every width the encoder can meet ----

struct DepthCase {
    uint32_t bpp;
    bool alpha;
};

// Bytes the rows of a width x 3 picture may take from: random, or all 0.
std::vector<uint8_t> Fill(bool random) {
    std::vector<uint8_t> bytes(3 * 2100 * 4 + 64, 0);
    std::mt19937 generator(2100);
    if (random)
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(generator());
    return bytes;
}

// A picture whose pixel bytes (and alpha) come from `fill`, the bits after the last pixel of a row
// clear; 1-bit pictures black and white, the others with a palette from `fill` too.
PxImage MakePicture(const DepthCase& d, uint32_t width, uint32_t height, const std::vector<uint8_t>& fill) {
    PxImage image(width, height, d.bpp, PXIMAGE_FORMAT_PCX);
    const size_t rowBytes = (size_t{width} * d.bpp + 7) / 8;
    const int unusedBits = static_cast<int>(rowBytes * 8 - size_t{width} * d.bpp);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = image.GetRowPointer(static_cast<int32_t>(y));
        std::memcpy(row, fill.data() + 7 * y, rowBytes);
        row[rowBytes - 1] = static_cast<uint8_t>(row[rowBytes - 1] & (0xFF << unusedBits));
    }
    if (d.bpp == 1) {
        image.SetPaletteEntry(0, 0, 0, 0);
        image.SetPaletteEntry(1, 255, 255, 255);
    } else if (d.bpp <= 8) {
        for (int i = 0; i < image.GetPaletteSize(); ++i)
            image.SetPaletteEntry(static_cast<uint8_t>(i), fill[3 * i + 1], fill[3 * i + 2], fill[3 * i + 3]);
    }
    if (d.alpha) {
        EXPECT_TRUE(image.CreateAlpha());
        for (uint32_t y = 0; y < height; ++y)
            std::memcpy(image.GetAlphaPointer(0, static_cast<int32_t>(y)), fill.data() + 11 * y + 5, width);
    }
    return image;
}

class PxImagePCXEveryWidth : public testing::TestWithParam<std::tuple<DepthCase, bool>> {};

// Every width from 1 to 2100 at heights 1 to 3, blank and random: a line's last run may be one byte
// below 0xC0 (one file byte), so a blank 1-bit line of 497 pixels takes 3 bytes, not 4.
TEST_P(PxImagePCXEveryWidth, ReadsBackIdentical) {
    const auto [d, random] = GetParam();
    const std::vector<uint8_t> fill = Fill(random);
    for (uint32_t height = 1; height <= 3; ++height) {
        for (uint32_t width = 1; width <= 2100; ++width) {
            PxImage image = MakePicture(d, width, height, fill);
            PxMemFile file;
            ASSERT_TRUE(file.Open());
            ASSERT_TRUE(image.Encode(&file, PXIMAGE_FORMAT_PCX)) << image.GetLastErrorText();
            PxMemFile saved(file.GetBuffer(false), static_cast<int32_t>(file.Size()));
            PxImage back;
            ASSERT_TRUE(back.Decode(&saved, PXIMAGE_FORMAT_PCX))
                << width << " x " << height << ": " << back.GetLastErrorText();
            ASSERT_TRUE(imagetest::SameBytes(image, back)) << width << " x " << height;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDepthTheEncoderWrites, PxImagePCXEveryWidth,
                         testing::Combine(testing::Values(DepthCase{1, false}, DepthCase{4, false},
                                                          DepthCase{8, false}, DepthCase{24, false},
                                                          DepthCase{24, true}),
                                          testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<DepthCase, bool>>& info) {
                             const DepthCase d = std::get<0>(info.param);
                             return std::to_string(d.bpp) + (d.alpha ? "BitsAlpha" : "Bits") +
                                    (std::get<1>(info.param) ? "Random" : "Blank");
                         });

// The header holds the largest column and row and the bytes of a plane line in 16 bits each: what
// does not fit is refused, and the largest pictures that fit read back.
TEST(PxImagePCX, PicturesTheHeaderCannotHoldAreRefused) {
    struct Case {
        uint32_t width, height, bpp;
        bool alpha;
        bool fits;
    };
    const Case kCases[] = {
        {65536, 1, 1, false, true},   {65537, 1, 1, false, false}, {65534, 1, 8, false, true},
        {65535, 1, 8, false, false},  {65536, 1, 8, false, false}, {65534, 1, 24, false, true},
        {65535, 1, 24, false, false}, {65535, 1, 24, true, false}, {70000, 1, 24, false, false},
        {1, 65536, 8, false, true},   {1, 65537, 8, false, false}, {1, 65537, 4, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " +
                     std::to_string(c.bpp));
        PxImage image(c.width, c.height, c.bpp, PXIMAGE_FORMAT_PCX);
        if (c.bpp == 1) image.SetPaletteEntry(1, 255, 255, 255);
        image.SetPixelIndex(0, 0, 1);
        if (c.alpha) {
            ASSERT_TRUE(image.CreateAlpha());
        }
        PxMemFile file;
        ASSERT_TRUE(file.Open());
        ASSERT_EQ(image.Encode(&file, PXIMAGE_FORMAT_PCX), c.fits);
        if (!c.fits) {
            EXPECT_STREQ(image.GetLastErrorText(), "picture too large for PCX");
            continue;
        }
        PxMemFile saved(file.GetBuffer(false), static_cast<int32_t>(file.Size()));
        PxImage back;
        ASSERT_TRUE(back.Decode(&saved, PXIMAGE_FORMAT_PCX)) << back.GetLastErrorText();
        EXPECT_TRUE(imagetest::SameBytes(image, back));
    }
}

}  // namespace
