// The icon codec: icons and cursors of gdk-pixbuf-tests and libsdl2-image-tests and icons written by
// ImageMagick against reference pixels, the mask rules, hand-built entries for the checked numbers,
// and save-and-reload.
#include "image/PxImageICO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImage.h"
#include "tests/image/ImageTestFiles.h"

namespace {

const std::string kGdkDir = imagetest::kPixbufImages + "reftests/";
const std::string& kSdlDir = imagetest::kSdlImages;

std::string Fixture(const std::string& name) { return imagetest::DataPath("codecs/" + name); }

bool DecodeIcon(PxImage& image, const std::string& path, int32_t frame = 0) {
    image.Props.FrameToDecode = frame;
    return imagetest::DecodeBytes(image, imagetest::ReadBytes(path), PXIMAGE_FORMAT_ICO);
}

// True when both show the same colour and transparency at every pixel, however each keeps it.
bool SameShown(const PxImage& a, const PxImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    for (int32_t y = 0; y < a.GetHeight(); ++y)
        for (int32_t x = 0; x < a.GetWidth(); ++x)
            if (a.GetPixelColor(x, y, false) != b.GetPixelColor(x, y, false) ||
                imagetest::ShownAlpha(a, x, y) != imagetest::ShownAlpha(b, x, y))
                return false;
    return true;
}

// SameAsRgba, except that a pixel both show fully transparent may have any colour: the mask rules give
// masked pixels an unused palette index, whose colour nobody sees.
::testing::AssertionResult SameShownAsPeer(const PxImage& icon, const imagetest::Rgba& peer) {
    if (icon.GetWidth() != peer.width || icon.GetHeight() != peer.height) return imagetest::SameAsRgba(icon, peer);
    PxImage shown(static_cast<uint32_t>(peer.width), static_cast<uint32_t>(peer.height), 24, PXIMAGE_FORMAT_BMP);
    EXPECT_TRUE(shown.CreateAlpha());
    for (int32_t y = 0; y < peer.height; ++y)
        for (int32_t x = 0; x < peer.width; ++x) {
            const int32_t row = peer.height - 1 - y;
            const uint8_t alpha = imagetest::ShownAlpha(icon, x, row);
            const uint8_t* p = peer.At(x, y);
            const RGBQUAD c = alpha == 0 && p[3] == 0 ? RGBQUAD{p[2], p[1], p[0], 0} : icon.GetPixelColor(x, row, false);
            shown.SetPixelColor(x, row, c);
            shown.SetAlpha(x, row, alpha);
        }
    return imagetest::SameAsRgba(shown, peer);
}

TEST(PxImageICO, IconsMatchTheirReferencePixels) {
    struct Case {
        std::string path;
        int32_t frame;
        std::string reference;  // read by ImageMagick
        int referenceFrame;
        int width;
    };
    const Case kCases[] = {
        {kGdkDir + "squares.ico", 0, kGdkDir + "squares.ico.ref.png", 0, 0},
        {kGdkDir + "bug785447.ico", 9, kGdkDir + "bug785447.ico.ref.png", 0, 128},  // the 32-bit 128 x 128 entry
        {kGdkDir + "bug785447.ico", 0, kGdkDir + "bug785447.ico", 0, 48},           // 4 bits
        {kGdkDir + "bug785447.ico", 5, kGdkDir + "bug785447.ico", 5, 48},           // 8 bits
        {kGdkDir + "bug785447.ico", 4, kGdkDir + "bug785447.ico", 4, 256},          // PNG
        {kSdlDir + "sample.ico", 0, kSdlDir + "sample.ico", 0, 0},
        {kSdlDir + "sample.cur", 0, kSdlDir + "sample.cur", 0, 0},
        {Fixture("two.ico"), 0, Fixture("two.ico"), 0, 16},
        {Fixture("two.ico"), 1, Fixture("two.ico"), 1, 32},
        {Fixture("pal16.ico"), 0, Fixture("pal16.ico"), 0, 32},
        {Fixture("png256.ico"), 0, Fixture("png256.ico"), 0, 256},    // PNG entry, size bytes 0
        {Fixture("png_sized.ico"), 0, Fixture("rose32.png"), 0, 32},  // PNG entry with its real size
        {Fixture("bitmap256.ico"), 0, Fixture("bitmap256.ico"), 0, 256},  // bitmap entry, size bytes 0
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path + " frame " + std::to_string(c.frame));
        PxImage image;
        ASSERT_TRUE(DecodeIcon(image, imagetest::Installed(c.path), c.frame)) << image.GetLastErrorText();
        EXPECT_EQ(image.GetFormat(), PXIMAGE_FORMAT_ICO);
        if (c.width != 0) {
            EXPECT_EQ(image.GetWidth(), c.width);
        }
        EXPECT_TRUE(SameShownAsPeer(image, imagetest::Magick(c.reference, c.referenceFrame)));
    }
}

TEST(PxImageICO, FrameNotPresentStillTellsTheFrameCount) {
    PxImage image;
    image.Props.FrameToDecode = 2;
    EXPECT_FALSE(imagetest::DecodeBytes(image, imagetest::ReadBytes(Fixture("two.ico")), PXIMAGE_FORMAT_ICO));
    EXPECT_EQ(image.GetFrameCount(), 2);
    EXPECT_STREQ(image.GetLastErrorText(), "ICO: frame not present");
}

// An 8-bit icon whose mask covers two pixels of different colours: both take the highest index no
// pixel uses, which becomes the transparent index, and no alpha plane stays. Headers longer than 40
// bytes and a short colours-used count read the same picture.
TEST(PxImageICO, MaskedPixelsTakeTheHighestUnusedIndex) {
    for (const char* name : {"mask8.ico", "header108.ico", "palette_count4.ico"}) {
        SCOPED_TRACE(name);
        PxImage image;
        ASSERT_TRUE(DecodeIcon(image, Fixture(name))) << image.GetLastErrorText();
        ASSERT_EQ(image.GetBpp(), 8);
        EXPECT_FALSE(image.HasAlpha());
        const int32_t transparent = 255;  // the pixels use indices 0..3 only
        EXPECT_EQ(image.GetTransparentIndex(), transparent);
        EXPECT_EQ(image.GetPixelIndex(1, 0), transparent);
        EXPECT_EQ(image.GetPixelIndex(0, 1), transparent);
        EXPECT_EQ(image.GetPixelColor(0, 0, false), (RGBQUAD{0, 0, 255, 0}));
        EXPECT_EQ(image.GetPixelColor(3, 1, false), (RGBQUAD{0, 0, 255, 0}));
        EXPECT_EQ(image.GetPixelColor(2, 0, false), (RGBQUAD{255, 0, 0, 0}));
    }
}

TEST(PxImageICO, HostileFilesFail) {
    struct Case {
        const char* file;
        const char* text;  // null: the PNG codec's own text
    };
    const Case kCases[] = {
        {"palette_count_huge.ico", "ICO file is truncated"},  // 2^32 - 1 palette entries
        {"bits16.ico", "ICO: bad entry"},
        {"ico_reserved.ico", "Not an ICO file"},
        {"ico_offset_past_end.ico", "ICO file is truncated"},
        {"ico_cut.ico", "ICO file is truncated"},
        {"png_broken.ico", nullptr},  // a PNG entry that does not decode fails the icon
        {"rose24.pcx", "Not an ICO file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        PxImage image;
        EXPECT_FALSE(DecodeIcon(image, Fixture(c.file)));
        if (c.text != nullptr)
            EXPECT_STREQ(image.GetLastErrorText(), c.text);
        else
            EXPECT_STRNE(image.GetLastErrorText(), "");
    }
}

TEST(PxImageICO, SizeOnlyRequestReadsTheEntry) {
    for (const char* name : {"two.ico", "png256.ico"}) {
        SCOPED_TRACE(name);
        PxImage image;
        image.SetStopRequest(-1);
        ASSERT_TRUE(DecodeIcon(image, Fixture(name)));
        EXPECT_EQ(image.GetWidth(), std::string(name) == "two.ico" ? 16 : 256);
        EXPECT_EQ(image.GetFormat(), PXIMAGE_FORMAT_ICO);
    }
}

// Save and read back: 24 bits with alpha (written as 32 bits), a palette icon with a transparent
// index, and a picture wider than 255 (written as a PNG entry).
TEST(PxImageICO, SavedIconsReadBackTheSame) {
    PxImage withAlpha;
    ASSERT_TRUE(withAlpha.Load(Fixture("rose32.png"), PXIMAGE_FORMAT_PNG));
    ASSERT_TRUE(withAlpha.CreateAlpha());
    for (int x = 0; x < 32; ++x) withAlpha.SetAlpha(x, 5, 0);
    PxImage palette;
    ASSERT_TRUE(DecodeIcon(palette, Fixture("mask8.ico")));
    PxImage wide(300, 20, 24, PXIMAGE_FORMAT_BMP);
    wide.SetPixelColor(299, 19, RGBQUAD{1, 2, 3, 0});
    for (PxImage* original : {&withAlpha, &palette, &wide}) {
        SCOPED_TRACE(original->GetWidth());
        PxMemFile file;
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(original->Encode(&file, PXIMAGE_FORMAT_ICO));
        PxMemFile saved(file.GetBuffer(false), static_cast<int32_t>(file.Size()));
        PxImage back;
        ASSERT_TRUE(back.Decode(&saved, PXIMAGE_FORMAT_ICO)) << back.GetLastErrorText();
        EXPECT_EQ(back.GetFormat(), PXIMAGE_FORMAT_ICO);
        EXPECT_TRUE(SameShown(*original, back));
    }
}

}  // namespace
