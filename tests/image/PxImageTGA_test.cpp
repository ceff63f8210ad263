// The Targa codec: gdk-pixbuf's reference pictures (every depth, colour maps, run-length coding and
// the four origins) against their reference PNGs, hand-built files for the rules no writer exercises,
// hostile headers, and save-and-reload.
#include "image/PxImageTGA.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImage.h"
#include "tests/image/ImageTestFiles.h"

namespace {


const std::string kReferenceDir = imagetest::kPixbufImages + "reftests/tga/";

std::string Fixture(const std::string& name) { return imagetest::DataPath("codecs/" + name); }

bool LoadTga(PxImage& image, const std::string& path) { return image.Load(path, PXIMAGE_FORMAT_TGA); }

TEST(PxImageTGA, ReferencePicturesMatchTheirPngs) {
    ASSERT_TRUE(std::filesystem::is_directory(kReferenceDir)) << kReferenceDir << " is missing" << imagetest::kInstallHint;
    int checked = 0;
    for (const auto& file : std::filesystem::directory_iterator(kReferenceDir)) {
        const std::string path = file.path().string();
        if (file.path().extension() != ".tga") continue;
        SCOPED_TRACE(path);
        PxImage image;
        ASSERT_TRUE(LoadTga(image, path)) << image.GetLastErrorText();
        EXPECT_EQ(image.GetFormat(), PXIMAGE_FORMAT_TGA);
        // Our 5-bit channels fill only the top bits (0x1F gives 248); the references repeat them (255).
        const bool fiveBits = path.find("-16bpp") != std::string::npos && path.find("gray") == std::string::npos;
        EXPECT_TRUE(imagetest::SameAsRgba(image, imagetest::Magick(path + ".ref.png"), fiveBits ? 7 : 0));
        ++checked;
    }
    EXPECT_GE(checked, 40);
}

// Colour maps of 16-bit entries placed from their first index, and a map on a true-colour picture
// that the pixels must skip; the picture's top row is file row 1 (bottom-up file).
TEST(PxImageTGA, ColourMapsAreReadByTheirEntrySize) {
    PxImage mapped;
    ASSERT_TRUE(LoadTga(mapped, Fixture("map16_first2.tga"))) << mapped.GetLastErrorText();
    ASSERT_EQ(mapped.GetBpp(), 8);
    // File row 0 (the bottom row) holds indices 2, 3, 4, 5 = red, green, blue, white of the map.
    EXPECT_EQ(mapped.GetPixelColor(0, 0, false), (RGBQUAD{0, 0, 248, 0}));
    EXPECT_EQ(mapped.GetPixelColor(1, 0, false), (RGBQUAD{0, 248, 0, 0}));
    EXPECT_EQ(mapped.GetPixelColor(2, 0, false), (RGBQUAD{248, 0, 0, 0}));
    EXPECT_EQ(mapped.GetPixelColor(3, 0, false), (RGBQUAD{248, 248, 248, 0}));
    EXPECT_EQ(mapped.GetPixelIndex(0, 1), 5);

    PxImage trueColour;
    ASSERT_TRUE(LoadTga(trueColour, Fixture("truecolour_with_map.tga"))) << trueColour.GetLastErrorText();
    EXPECT_EQ(trueColour.GetPixelColor(0, 0, false), (RGBQUAD{1, 2, 3, 0}));
    EXPECT_EQ(trueColour.GetPixelColor(1, 0, false), (RGBQUAD{4, 5, 6, 0}));
}

TEST(PxImageTGA, RunCrossingTheRowEndContinuesOnTheNextRow) {
    PxImage image;
    ASSERT_TRUE(LoadTga(image, Fixture("rle_cross_row.tga"))) << image.GetLastErrorText();
    const RGBQUAD red{0, 0, 255, 0};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image.GetPixelColor(x, 0, false), red) << x;
    EXPECT_EQ(image.GetPixelColor(0, 1, false), red);
    EXPECT_EQ(image.GetPixelColor(1, 1, false), red);
    EXPECT_EQ(image.GetPixelColor(2, 1, false), (RGBQUAD{255, 0, 0, 0}));
    EXPECT_EQ(image.GetPixelColor(3, 1, false), (RGBQUAD{0, 255, 0, 0}));
}

TEST(PxImageTGA, HostileFilesFailWithTheirText) {
    struct Case {
        const char* file;
        const char* text;
    };
    const Case kCases[] = {
        {"tga_type5.tga", "Unknown TGA image type"},
        {"tga_depth12.tga", "bad TGA header"},
        {"tga_map_entry7.tga", "bad TGA header"},
        {"tga_map_long.tga", "bad TGA header"},
        {"tga_cut.tga", "corrupted TGA"},
        {"tga_rle_ends_at_header.tga", "corrupted TGA"},
        {"tga_tiny_huge.tga", "corrupted TGA"},  // refused before 65535 x 65535 is made
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        PxImage image;
        EXPECT_FALSE(imagetest::DecodeBytes(image, imagetest::ReadBytes(Fixture(c.file)), PXIMAGE_FORMAT_TGA));
        EXPECT_STREQ(image.GetLastErrorText(), c.text);
    }
}

TEST(PxImageTGA, SizeOnlyRequestReadsNoPixels) {
    PxImage image;
    image.SetStopRequest(-1);
    ASSERT_TRUE(LoadTga(image, Fixture("rose_rle.tga")));
    EXPECT_EQ(image.GetWidth(), 70);
    EXPECT_EQ(image.GetHeight(), 46);
    EXPECT_EQ(image.GetFormat(), PXIMAGE_FORMAT_TGA);
}

// Save and read back: 8 bits with a palette, 24 bits, and 24 bits with alpha (written as 32).
TEST(PxImageTGA, SavedPicturesReadBackTheSame) {
    PxImage rose;
    ASSERT_TRUE(rose.Load(Fixture("rose_rle.tga"), PXIMAGE_FORMAT_TGA));
    PxImage withAlpha(rose);
    ASSERT_TRUE(withAlpha.CreateAlpha());
    for (int x = 0; x < withAlpha.GetWidth(); ++x) withAlpha.SetAlpha(x, 3, static_cast<uint8_t>(x * 3));
    PxImage mapped;
    ASSERT_TRUE(mapped.Load(Fixture("rose8.tga"), PXIMAGE_FORMAT_TGA));
    for (PxImage* original : {&rose, &withAlpha, &mapped}) {
        SCOPED_TRACE(original->GetBpp());
        PxMemFile file;
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(original->Encode(&file, PXIMAGE_FORMAT_TGA)) << original->GetLastErrorText();
        PxMemFile saved(file.GetBuffer(false), static_cast<int32_t>(file.Size()));
        PxImage back;
        ASSERT_TRUE(back.Decode(&saved, PXIMAGE_FORMAT_TGA)) << back.GetLastErrorText();
        EXPECT_TRUE(imagetest::SameImage(*original, back));
    }
    PxImage oneBit(4, 4, 1, PXIMAGE_FORMAT_BMP);
    PxMemFile file;
    ASSERT_TRUE(file.Open());
    EXPECT_FALSE(oneBit.Encode(&file, PXIMAGE_FORMAT_TGA));
    EXPECT_STREQ(oneBit.GetLastErrorText(), "Bit depth must be 8 or 24");
}

}  // namespace
