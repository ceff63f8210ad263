// The WBMP codec: files written by ImageMagick against ImageMagick's reading, the size integers, hostile
// headers (a tiny file must not demand a huge picture), and save-and-reload.
#include "image/PxImageWBMP.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImage.h"
#include "tests/image/ImageTestFiles.h"

namespace {

// Resolves a fixture name to its path under the codecs folder of the test data.
std::string Fixture(const std::string& name) { return imagetest::DataPath("codecs/" + name); }

TEST(PxImageWBMP, FilesMatchImageMagicksReading) {
    // Each file must decode as a 1 bpp picture whose RGBA pixels equal ImageMagick's reading of
    // the same file.
    for (const char* name : {"rose.wbmp", "checker200.wbmp"}) {
        SCOPED_TRACE(name);
        PxImage image;
        ASSERT_TRUE(imagetest::DecodeBytes(image, imagetest::ReadBytes(Fixture(name)), PXIMAGE_FORMAT_WBMP)) << image.GetLastErrorText();
        EXPECT_EQ(image.GetBpp(), 1);
        EXPECT_TRUE(imagetest::SameAsRgba(image, imagetest::Magick(Fixture(name))));
    }
}

TEST(PxImageWBMP, HostileFilesFailWithTheirText) {
    struct Case {
        const char* file;
        const char* text;
    };
    // Each bad file must fail and leave exactly this error text; even a file of another format, a
    // PCX here, is reported as an unsupported WBMP type rather than as corrupted.
    const Case kCases[] = {
        {"wbmp_tiny_huge.wbmp", "Corrupted WBMP"},    // 46341 x 46341 in 28 bytes: refused before it is made
        {"wbmp_long_varint.wbmp", "Corrupted WBMP"},  // a size integer of ten bytes
        {"wbmp_type1.wbmp", "Unsupported WBMP type"},
        {"wbmp_width0.wbmp", "Corrupted WBMP"},
        {"wbmp_cut.wbmp", "Corrupted WBMP"},
        {"rose24.pcx", "Unsupported WBMP type"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        PxImage image;
        EXPECT_FALSE(imagetest::DecodeBytes(image, imagetest::ReadBytes(Fixture(c.file)), PXIMAGE_FORMAT_WBMP));
        EXPECT_STREQ(image.GetLastErrorText(), c.text);
    }
    // A one-byte buffer holding zero is too short to be a WBMP at all, so it gets "Not a WBMP"
    // rather than the "Corrupted WBMP" given to longer truncated files.
    PxImage empty;
    std::vector<uint8_t> nothing(1, 0);
    PxMemFile file(nothing.data(), 1);
    EXPECT_FALSE(empty.Decode(&file, PXIMAGE_FORMAT_WBMP));
    EXPECT_STREQ(empty.GetLastErrorText(), "Not a WBMP");
}

TEST(PxImageWBMP, SavedPicturesReadBackTheSame) {
    PxImage rose;
    ASSERT_TRUE(imagetest::DecodeBytes(rose, imagetest::ReadBytes(Fixture("rose.wbmp")), PXIMAGE_FORMAT_WBMP));
    // A 200 x 3 one-bit picture with only its last pixel of the first row white, so the round trip
    // checks the end of a 25-byte row.
    PxImage wide(200, 3, 1, PXIMAGE_FORMAT_BMP);
    wide.SetPaletteEntry(1, 255, 255, 255);
    wide.SetPixelIndex(199, 0, 1);
    for (PxImage* original : {&rose, &wide}) {
        PxMemFile file;
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(original->Encode(&file, PXIMAGE_FORMAT_WBMP)) << original->GetLastErrorText();
        const uint8_t* bytes = file.GetBuffer(false);
        // Width 200 is 1 x 128 + 72, written high group first with the continuation bit set: 0x80
        // | 1 = 0x81, then 72 = 0x48.
        if (original == &wide) {  // type, fixed header, width 200 in two bytes, height
            EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5), (std::vector<uint8_t>{0, 0, 0x81, 0x48, 3}));
        }
        // Wraps exactly Size() encoded bytes in a new memory file, so decoding sees only what the
        // encoder wrote.
        PxMemFile saved(file.GetBuffer(false), static_cast<int32_t>(file.Size()));
        PxImage back;
        ASSERT_TRUE(back.Decode(&saved, PXIMAGE_FORMAT_WBMP)) << back.GetLastErrorText();
        EXPECT_TRUE(imagetest::SameImage(*original, back));
    }
    // A 24 bpp picture has no one-bit form, so encoding must fail with this text.
    PxImage colour(4, 4, 24, PXIMAGE_FORMAT_BMP);
    PxMemFile file;
    ASSERT_TRUE(file.Open());
    EXPECT_FALSE(colour.Encode(&file, PXIMAGE_FORMAT_WBMP));
    EXPECT_STREQ(colour.GetLastErrorText(), "Can't save this image as WBMP");
}

}  // namespace
