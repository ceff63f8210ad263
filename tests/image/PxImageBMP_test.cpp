// The BMP codec: files written by ImageMagick (and rewritten from them) against ImageMagick's own
// reading, hostile files, hand-built RLE and bit-field data, and save-and-reload.
#include "image/PxImageBMP.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImage.h"
#include "tests/image/ImageTestFiles.h"

using imagetest::ReadBytes;

namespace {

std::string Fixture(const std::string& name) {
    return std::string(ORVELLE_TEST_DATA_DIR) + "/image/bmp/" + name;
}

bool DecodeBytes(std::vector<uint8_t> bytes, PxImage& img, uint32_t format = PXIMAGE_FORMAT_BMP) {
    return imagetest::DecodeBytes(img, std::move(bytes), format);
}

std::vector<uint8_t> EncodeBmp(PxImage& img) {
    bool ok = false;
    std::vector<uint8_t> bytes = imagetest::EncodeBytes(img, PXIMAGE_FORMAT_BMP, &ok);
    EXPECT_TRUE(ok) << img.GetLastErrorText();
    return bytes;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A file with a 40-byte header (followed by three masks when given), or a 56-byte one that holds four
// masks; colours palette entries i = (i, i, i) and the pixel data as given.
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                             uint32_t colours, const std::vector<uint8_t>& pixels,
                             const std::vector<uint32_t>& masks = {}) {
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(masks.size()) * 4 + colours * 4;
    std::vector<uint8_t> out = {'B', 'M'};
    Put32(out, offset + static_cast<uint32_t>(pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    const uint32_t headerSize = masks.size() == 4 ? 56 : 40;
    for (uint32_t v : {headerSize, static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
        Put32(out, v);
    Put16(out, 1);
    Put16(out, bits);
    for (uint32_t v : {compression, static_cast<uint32_t>(pixels.size()), 0u, 0u, colours, 0u}) Put32(out, v);
    for (uint32_t m : masks) Put32(out, m);
    for (uint32_t i = 0; i < colours; ++i) Put32(out, i * 0x010101u);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

std::vector<uint8_t> RowIndices(const PxImage& img, int32_t y) {
    std::vector<uint8_t> out;
    for (int32_t x = 0; x < img.GetWidth(); ++x) out.push_back(img.GetPixelIndex(x, y));
    return out;
}

// The value ImageMagick gives for a field of `bits` bits that we place at the top of the byte.
uint8_t TopBits(uint8_t value, int bits) { return static_cast<uint8_t>(value & (0xFF << (8 - bits))); }

struct PeerCase {
    const char* file;
    const char* peer;  // the file ImageMagick reads instead (it cannot read this one); null: the same
    int red = 8, green = 8, blue = 8, alpha = 8;  // bits per field in the file
};

const PeerCase kPeerCases[] = {
    {"core_1.bmp", nullptr},
    {"core_4.bmp", nullptr},
    {"core_8.bmp", nullptr},
    {"core_24.bmp", nullptr},
    {"info_1.bmp", nullptr},
    {"info_4.bmp", nullptr},
    {"info_8.bmp", nullptr},
    {"info_rle8.bmp", nullptr},
    {"info_24.bmp", nullptr},
    {"info_32a.bmp", nullptr},
    {"info_16.bmp", nullptr, 5, 5, 5},
    {"info_565.bmp", nullptr, 5, 6, 5},
    {"v5_1.bmp", nullptr},
    {"v5_8.bmp", nullptr},
    {"v5_24.bmp", nullptr},
    {"v5_565.bmp", nullptr, 5, 6, 5},
    {"v5_555.bmp", nullptr, 5, 5, 5},
    {"v5_4444.bmp", nullptr, 4, 4, 4, 4},
    {"v5_1555.bmp", nullptr, 5, 5, 5, 1},
    {"v5_32a.bmp", nullptr},
    {"v5_32.bmp", nullptr},
    {"v4_32a.bmp", nullptr},
    {"rle4.bmp", nullptr},
    {"rle8_delta.bmp", nullptr},
    {"topdown_24.bmp", nullptr},
    {"topdown_8.bmp", nullptr},
    {"os2_8.bmp", "info_8.bmp"},
    {"info_8.dib", "info_8.bmp"},
    {"info_24.dib", "info_24.bmp"},
    {"core_8.dib", "core_8.bmp"},
    {"lie_sizeimage.bmp", "info_24.bmp"},
    {"lie_colours.bmp", "info_8.bmp"},
    {"nopad_24.bmp", "info_24.bmp"},
};

// Every pixel against ImageMagick: colours, and alpha (255 where the image has no alpha plane).
void ExpectSamePixels(const PxImage& img, const std::string& peerPath, const PeerCase& c) {
    const imagetest::Rgba peer = imagetest::Magick(peerPath);
    const int32_t w = img.GetWidth();
    const int32_t h = img.GetHeight();
    ASSERT_TRUE(peer.width == w && peer.height == h) << "ImageMagick could not read the peer file";
    int mismatches = 0;
    for (int32_t top = 0; top < h; ++top) {
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* p = peer.At(x, top);
            const int32_t y = h - 1 - top;
            const RGBQUAD ours = img.GetPixelColor(x, y, false);
            const int alphaTop = (1 << c.alpha) - 1;
            const int ourAlpha = (img.HasAlpha() ? img.GetAlpha(x, y) : 255) * alphaTop / 255;
            const bool same = ours.rgbRed == TopBits(p[0], c.red) &&
                              ours.rgbGreen == TopBits(p[1], c.green) &&
                              ours.rgbBlue == TopBits(p[2], c.blue) && ourAlpha == p[3] >> (8 - c.alpha);
            if (!same && ++mismatches <= 3)
                ADD_FAILURE() << "pixel " << x << "," << top << " from the top: ours " << int(ours.rgbRed)
                              << "," << int(ours.rgbGreen) << "," << int(ours.rgbBlue) << " alpha "
                              << ourAlpha << ", ImageMagick " << int(p[0]) << "," << int(p[1]) << ","
                              << int(p[2]) << " alpha " << int(p[3]);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

void ExpectSameImage(const PxImage& a, const PxImage& b) {
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    ASSERT_EQ(a.GetHeight(), b.GetHeight());
    ASSERT_EQ(a.GetBpp(), b.GetBpp());
    ASSERT_EQ(a.GetPaletteSize(), b.GetPaletteSize());
    EXPECT_EQ(0, std::memcmp(a.GetDib() + 40, b.GetDib() + 40, a.GetDibSize() - 40))
        << "palette or pixels differ";
    ASSERT_EQ(a.HasAlpha(), b.HasAlpha());
    for (int32_t y = 0; y < a.GetHeight() && a.HasAlpha(); ++y)
        for (int32_t x = 0; x < a.GetWidth(); ++x)
            ASSERT_EQ(a.GetAlpha(x, y), b.GetAlpha(x, y)) << x << "," << y;
    EXPECT_EQ(a.GetXDpi(), b.GetXDpi());
    EXPECT_EQ(a.GetYDpi(), b.GetYDpi());
}

}  // namespace

TEST(PxImageBMP, FixturesDecodeToImageMagicksPixels) {
    for (const PeerCase& c : kPeerCases) {
        SCOPED_TRACE(c.file);
        PxImage img;
        ASSERT_TRUE(img.Load(Fixture(c.file), PXIMAGE_FORMAT_BMP)) << img.GetLastErrorText();
        EXPECT_EQ(img.GetFormat(), PXIMAGE_FORMAT_BMP);
        EXPECT_EQ(img.GetWidth(), 13);
        EXPECT_EQ(img.GetHeight(), 9);
        ExpectSamePixels(img, Fixture(c.peer ? c.peer : c.file), c);
    }
}

TEST(PxImageBMP, FilesShippedByOtherProjectsDecodeToImageMagicksPixels) {
    // Written by other programs: V4 headers with 32-bit masks (SDL), a top-down 32-bit file and
    // 40- and 124-byte headers (Go's image library tests).
    const std::string& sdl = imagetest::kSdlImages;
    const std::string& go = imagetest::kGoImages;
    const std::string files[] = {sdl + "sample.bmp",
                                 sdl + "palette.bmp",
                                 sdl + "svg.bmp",
                                 sdl + "svg64.bmp",
                                 go + "colormap.bmp",
                                 go + "video-001.bmp",
                                 go + "yellow_rose-small.bmp",
                                 go + "yellow_rose-small-v5.bmp"};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        PxImage img;
        ASSERT_TRUE(img.Load(imagetest::Installed(file), PXIMAGE_FORMAT_UNKNOWN)) << img.GetLastErrorText();
        EXPECT_EQ(img.GetFormat(), PXIMAGE_FORMAT_BMP);
        ExpectSamePixels(img, file, PeerCase{file.c_str(), nullptr});
    }
}

TEST(PxImageBMP, SaveAndReloadGiveTheSamePixels) {
    for (const PeerCase& c : kPeerCases) {
        SCOPED_TRACE(c.file);
        PxImage img;
        ASSERT_TRUE(img.Load(Fixture(c.file), PXIMAGE_FORMAT_BMP));
        PxImage again;
        ASSERT_TRUE(DecodeBytes(EncodeBmp(img), again)) << again.GetLastErrorText();
        ExpectSameImage(img, again);
    }
}

TEST(PxImageBMP, HostileFilesFailCleanly) {
    struct Case {
        const char* file;
        const char* text;  // with the BMP format requested
    };
    const Case cases[] = {
        {"empty.bmp", "Not a BMP"},
        {"tiny.bmp", "Not a BMP"},
        {"text.bmp", "Error reading BMP info"},
        {"cut_info.bmp", "Error reading BMP info"},
        {"width_negative.bmp", "Error reading BMP info"},
        {"width_zero.bmp", "Error reading BMP info"},
        {"height_zero.bmp", "Error reading BMP info"},
        {"height_min.bmp", "Error reading BMP info"},
        {"planes_2.bmp", "Error reading BMP info"},
        {"bits_2.bmp", "Error reading BMP info"},
        {"bits_0.bmp", "Error reading BMP info"},
        {"bits_64.bmp", "Error reading BMP info"},
        {"header_size_20.bmp", "Error reading BMP info"},
        {"header_size_huge.bmp", "Error reading BMP info"},
        {"core_width_zero.bmp", "Error reading BMP info"},
        {"masks_nowhere.bmp", "Error reading BMP info"},
        // Bitmaps beyond the library's memory limit are refused before anything is allocated.
        {"huge_dims.bmp", "PXIMAGE_MAX_MEMORY exceeded"},
        {"over_cap_rle.bmp", "PXIMAGE_MAX_MEMORY exceeded"},
        {"rle8_on_4bit.bmp", "compression type not supported"},
        {"rle4_on_8bit.bmp", "compression type not supported"},
        {"png_in_bmp.bmp", "compression type not supported"},
        {"os2_huffman.bmp", "compression type not supported"},
        {"masks_on_24bit.bmp", "unknown compression"},
        {"jpeg_in_bmp.bmp", "unknown compression"},
        // No pixel data at all: the file ends in the palette, or before the data it points to.
        {"cut_palette_8.bmp", "BMP file is truncated"},
        {"offset_far.bmp", "BMP file is truncated"},
        {"bare_cut.dib", "BMP file is truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PxImage img(2, 2, 24, PXIMAGE_FORMAT_JPG);
        EXPECT_FALSE(img.Load(Fixture(c.file), PXIMAGE_FORMAT_BMP));
        EXPECT_STREQ(img.GetLastErrorText(), c.text);
        EXPECT_EQ(img.GetWidth(), 2);  // a failed decode keeps the image as it was
        PxImage detected;
        EXPECT_FALSE(detected.Load(Fixture(c.file), PXIMAGE_FORMAT_UNKNOWN));
        EXPECT_STREQ(detected.GetLastErrorText(), "Decode: Unknown or wrong format");
    }
}

TEST(PxImageBMP, GarbageIsNotTakenForABareBitmap) {
    for (const char* file : {"random.bin", "pdf.bin", "zip.bin", "text.bmp"}) {
        SCOPED_TRACE(file);
        std::vector<uint8_t> bytes = ReadBytes(Fixture(file));
        PxImage img;
        EXPECT_FALSE(DecodeBytes(bytes, img, PXIMAGE_FORMAT_UNKNOWN));
        EXPECT_STREQ(img.GetLastErrorText(), "Decode: Unknown or wrong format");
        // Every tail of the data as well: detection may start anywhere in a stream.
        for (size_t cut = 1; cut < bytes.size(); cut += 7) {
            PxImage part;
            EXPECT_FALSE(DecodeBytes(std::vector<uint8_t>(bytes.begin() + long(cut), bytes.end()), part))
                << "from byte " << cut;
        }
    }
}

TEST(PxImageBMP, ResolutionComesFromPixelsPerMetre) {
    const std::pair<const char*, int32_t> cases[] = {
        {"info_24.bmp", 96}, {"info_24_72dpi.bmp", 72}, {"info_24_300dpi.bmp", 300}};
    for (const auto& [file, dpi] : cases) {
        SCOPED_TRACE(file);
        PxImage img;
        ASSERT_TRUE(img.Load(Fixture(file), PXIMAGE_FORMAT_BMP));
        EXPECT_EQ(img.GetXDpi(), dpi);
        EXPECT_EQ(img.GetYDpi(), dpi);
    }
}

TEST(PxImageBMP, OnePixelFileIs58BytesAndReadsBack) {
    PxImage img(1, 1, 24, PXIMAGE_FORMAT_BMP);
    img.SetPixelColor(0, 0, RGBQUAD{10, 20, 30, 0});
    const std::vector<uint8_t> bytes = EncodeBmp(img);
    EXPECT_EQ(bytes.size(), 58u);
    PxImage again;
    ASSERT_TRUE(DecodeBytes(bytes, again));
    ExpectSameImage(img, again);
}

TEST(PxImageBMP, TinyCoreHeaderFileReads) {
    // 14 + 12 + two 3-byte palette entries + one row: 36 bytes, fewer than a 40-byte header.
    const std::vector<uint8_t> bytes = {'B',  'M', 36, 0,    0,    0,    0, 0, 0, 0, 32, 0,
                                        0,    0,                                             // file header
                                        12,   0,   0,  0,    2,    0,    1, 0, 1, 0, 1,  0,  // 2 x 1, 1 bit
                                        0,    0,   0,  0xFF, 0x80, 0x40,                     // palette
                                        0x40, 0,   0,  0};                                   // pixels 0, 1
    PxImage img;
    ASSERT_TRUE(DecodeBytes(bytes, img)) << img.GetLastErrorText();
    EXPECT_EQ(img.GetPixelColor(0, 0, false), (RGBQUAD{0, 0, 0, 0}));
    EXPECT_EQ(img.GetPixelColor(1, 0, false), (RGBQUAD{0xFF, 0x80, 0x40, 0}));
}

TEST(PxImageBMP, AlphaIsSavedAsA32BitFile) {
    PxImage img(3, 2, 24, PXIMAGE_FORMAT_BMP);
    ASSERT_TRUE(img.CreateAlpha());
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            img.SetPixelColor(x, y, RGBQUAD{uint8_t(x * 50), uint8_t(y * 90), 7, 0});
            img.SetAlpha(x, y, uint8_t(40 * (x + 3 * y)));
        }
    const std::vector<uint8_t> bytes = EncodeBmp(img);
    ASSERT_EQ(bytes.size(), 3u * 4 * 2 + 54);
    EXPECT_EQ(bytes[10], 54);  // pixel offset
    EXPECT_EQ(bytes[28], 32);  // bits per pixel
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 3 * 4 * 2 + 54);
    PxImage again;
    ASSERT_TRUE(DecodeBytes(bytes, again));
    ExpectSameImage(img, again);
}

TEST(PxImageBMP, ZeroFourthBytesMeanOpaque) {
    const std::vector<uint8_t> zero = {1, 2, 3, 0, 4, 5, 6, 0};
    PxImage img;
    ASSERT_TRUE(DecodeBytes(MakeBmp(2, 1, 32, 0, 0, zero), img));
    ASSERT_TRUE(img.HasAlpha());
    EXPECT_EQ(img.GetAlpha(0, 0), 255);
    EXPECT_EQ(img.GetAlpha(1, 0), 255);
    EXPECT_EQ(img.GetPixelColor(1, 0, false), (RGBQUAD{4, 5, 6, 0}));
    const std::vector<uint8_t> varying = {1, 2, 3, 0, 4, 5, 6, 200};
    ASSERT_TRUE(DecodeBytes(MakeBmp(2, 1, 32, 0, 0, varying), img));
    EXPECT_EQ(img.GetAlpha(0, 0), 0);
    EXPECT_EQ(img.GetAlpha(1, 0), 200);
}

TEST(PxImageBMP, SixteenBitFieldsGoToTheTopOfEachByte) {
    // 5-6-5 pure red, green, blue and white; the fields are not stretched (white stays 248, 252, 248).
    const std::vector<uint8_t> pixels = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF};
    PxImage img;
    ASSERT_TRUE(DecodeBytes(MakeBmp(4, 1, 16, 3, 0, pixels, {0xF800, 0x07E0, 0x001F}), img));
    EXPECT_EQ(img.GetBpp(), 24);
    EXPECT_EQ(img.GetPixelColor(0, 0, false), (RGBQUAD{0, 0, 248, 0}));
    EXPECT_EQ(img.GetPixelColor(1, 0, false), (RGBQUAD{0, 252, 0, 0}));
    EXPECT_EQ(img.GetPixelColor(2, 0, false), (RGBQUAD{248, 0, 0, 0}));
    EXPECT_EQ(img.GetPixelColor(3, 0, false), (RGBQUAD{248, 252, 248, 0}));
    EXPECT_FALSE(img.HasAlpha());
    // Masks wider than a byte keep their top bits; a zero mask gives 0.
    const std::vector<uint8_t> wide = {0xFF, 0xFF, 0x00, 0x00};
    ASSERT_TRUE(DecodeBytes(MakeBmp(1, 1, 32, 3, 0, wide, {0x0000FFC0, 0x0000003F, 0}), img));
    EXPECT_EQ(img.GetPixelColor(0, 0, false), (RGBQUAD{0, 252, 255, 0}));
}

TEST(PxImageBMP, AlphaFieldsScaleToTheFullRange) {
    // 4-4-4-4: alpha 15 is opaque, 1 is 17; the colour fields go to the top of their bytes.
    const std::vector<uint8_t> argb = {0x23, 0xF1, 0x23, 0x11};
    PxImage img;
    ASSERT_TRUE(DecodeBytes(MakeBmp(2, 1, 16, 3, 0, argb, {0x0F00, 0x00F0, 0x000F, 0xF000}), img));
    ASSERT_TRUE(img.HasAlpha());
    EXPECT_EQ(img.GetPixelColor(0, 0, false), (RGBQUAD{0x30, 0x20, 0x10, 0}));
    EXPECT_EQ(img.GetAlpha(0, 0), 255);
    EXPECT_EQ(img.GetAlpha(1, 0), 17);
    // A 32-bit wide alpha field.
    const std::vector<uint8_t> wide = {0, 0, 0, 0x80, 0, 0, 0, 0};
    ASSERT_TRUE(DecodeBytes(MakeBmp(2, 1, 32, 3, 0, wide, {0xFF0000, 0xFF00, 0xFF, 0xFFFFFFFF}), img));
    EXPECT_EQ(img.GetAlpha(0, 0), 127);
    EXPECT_EQ(img.GetAlpha(1, 0), 0);
}

namespace {

// Pixel data of a bitmap as wide as its expected rows, with 2^bits grey palette entries.
struct RowsCase {
    const char* name;
    uint16_t bits;
    uint32_t compression;
    std::vector<uint8_t> data;
    std::vector<std::vector<uint8_t>> rows;  // expected indices, bottom row first
    bool topDown = false;
};

// The indices of every row of the decoded bitmap, bottom row first (none when it does not decode).
std::vector<std::vector<uint8_t>> DecodedRows(const RowsCase& c, bool topDown) {
    const auto width = static_cast<int32_t>(c.rows[0].size());
    const auto height = static_cast<int32_t>(c.rows.size());
    PxImage img;
    if (!DecodeBytes(MakeBmp(width, topDown ? -height : height, c.bits, c.compression, 1u << c.bits, c.data),
                     img)) {
        ADD_FAILURE() << img.GetLastErrorText();
        return {};
    }
    std::vector<std::vector<uint8_t>> rows;
    for (int32_t y = 0; y < img.GetHeight(); ++y) rows.push_back(RowIndices(img, y));
    return rows;
}

}  // namespace

TEST(PxImageBMP, RleRunsStayInsideTheirRowAndTheImage) {
    const RowsCase cases[] = {
        {"RLE8 run past the row end is cut", 8, 1, {5, 7, 0, 0, 1, 9, 0, 1}, {{7, 7, 7}, {9, 0, 0}}},
        {"RLE8 extra end-of-line codes are ignored",
         8,
         1,
         {3, 1, 0, 0, 3, 2, 0, 0, 3, 3, 0, 0, 3, 4, 0, 1},
         {{1, 1, 1}, {2, 2, 2}}},
        {"RLE8 delta beyond the image is ignored",
         8,
         1,
         {1, 5, 0, 2, 200, 0, 1, 6, 0, 2, 0, 9, 3, 3},
         {{5, 0, 0}, {0, 0, 0}}},
        {"RLE8 literal run past the row end is cut",
         8,
         1,
         {0, 5, 1, 2, 3, 4, 5, 0, 0, 0, 2, 8, 0, 0, 1},
         {{1, 2, 3}, {8, 8, 0}}},
        {"RLE4 run past the row end is cut", 4, 2, {7, 0x12, 0, 0, 1, 0x30, 0, 1}, {{1, 2, 1}, {3, 0, 0}}},
        // 3 pixels take 2 bytes and no padding; 5 pixels take 3 bytes and one padding byte.
        {"RLE4 literal runs are padded to whole words",
         4,
         2,
         {0, 3, 0x12, 0x30, 0, 0, 0, 5, 0x45, 0x67, 0x80, 0xFF, 0, 1},
         {{1, 2, 3, 0, 0}, {4, 5, 6, 7, 8}}},
        {"RLE4 delta keeps the pixel column",
         4,
         2,
         {1, 0x90, 0, 2, 1, 0, 2, 0xAB, 0, 1},
         {{9, 0, 0xA, 0xB}, {0, 0, 0, 0}}},
        // Rows without spare bytes (8 bits, width 4; 4 bits, width 8): a pixel past the row end would
        // land on the next row's first pixel, which no later code writes.
        {"RLE8 run past the end of a full row", 8, 1, {6, 7, 0, 1}, {{7, 7, 7, 7}, {0, 0, 0, 0}}},
        {"RLE8 literal past the end of a full row",
         8,
         1,
         {0, 6, 1, 2, 3, 4, 5, 6, 0, 1},
         {{1, 2, 3, 4}, {0, 0, 0, 0}}},
        {"RLE4 run past the end of a full row",
         4,
         2,
         {10, 0x12, 0, 1},
         {{1, 2, 1, 2, 1, 2, 1, 2}, {0, 0, 0, 0, 0, 0, 0, 0}}},
        // The last stored row: bottom-up it ends the pixel buffer, top-down the row after it in memory
        // was stored first.
        {"RLE8 run past the end of the last stored row",
         8,
         1,
         {0, 0, 6, 7, 0, 1},
         {{0, 0, 0, 0}, {7, 7, 7, 7}}},
        {"RLE8 literal past the end of the last stored row of a top-down file",
         8,
         1,
         {3, 9, 0, 0, 0, 6, 1, 2, 3, 4, 5, 6, 0, 1},
         {{1, 2, 3, 4}, {9, 9, 9, 0}},
         true},
    };
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodedRows(c, c.topDown), c.rows);
    }
}

TEST(PxImageBMP, WriteErrorsAreReported) {
    PxImage img(4, 4, 8, PXIMAGE_FORMAT_BMP);
    FILE* readOnly = std::fopen(Fixture("info_8.bmp").c_str(), "rb");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_FALSE(img.EncodeFile(readOnly, PXIMAGE_FORMAT_BMP));
    EXPECT_STREQ(img.GetLastErrorText(), "BMP write error");
    std::fclose(readOnly);
}

// Run-length data that ends early, ends with "end of bitmap" or skips rows, and files cut short: every
// pixel the data reaches is read and every other pixel is index 0.
// Each case is read bottom-up and top-down: its rows are given in the order the file stores them.
TEST(PxImageBMP, ShortAndEarlyEndingFilesGiveThePixelsTheyHold) {
    const RowsCase cases[] = {
        {"RLE8 end of bitmap after the first row",
         8,
         1,
         {3, 5, 0, 0, 0, 1, 9, 9},
         {{5, 5, 5, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"RLE8 stream that is only end of bitmap", 8, 1, {0, 1}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"RLE4 stream that is only end of bitmap", 4, 2, {0, 1}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"RLE8 delta skips the middle row",
         8,
         1,
         {2, 4, 0, 2, 1, 2, 1, 6, 0, 1},
         {{4, 4, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 6}}},
        {"RLE4 delta skips a row and moves right, the data ends without end of bitmap",
         4,
         2,
         {1, 0x70, 0, 2, 1, 1, 2, 0x12, 0, 0, 3, 0x34},
         {{7, 0, 0, 0}, {0, 0, 1, 2}, {3, 4, 3, 0}}},
        {"RLE8 data ends without end of bitmap",
         8,
         1,
         {4, 1, 0, 0, 2, 2},
         {{1, 1, 1, 1}, {2, 2, 0, 0}, {0, 0, 0, 0}}},
        {"RLE8 cut inside a literal run",
         8,
         1,
         {4, 1, 0, 0, 0, 4, 7, 8},
         {{1, 1, 1, 1}, {7, 8, 0, 0}, {0, 0, 0, 0}}},
        {"RLE8 cut between count and value",
         8,
         1,
         {4, 1, 0, 0, 3},
         {{1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"RLE8 cut inside a delta", 8, 1, {1, 3, 0, 2, 1}, {{3, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"RLE4 cut inside a literal run",
         4,
         2,
         {4, 0x12, 0, 0, 0, 4, 0x56},
         {{1, 2, 1, 2}, {5, 6, 0, 0}, {0, 0, 0, 0}}},
        {"RLE8 literal run complete but for its padding",
         8,
         1,
         {0, 3, 1, 2, 3},
         {{1, 2, 3, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        // Rows of 4 bytes: a whole row, then two bytes of the next.
        {"8-bit rows cut inside the second row",
         8,
         0,
         {1, 2, 3, 4, 5, 6},
         {{1, 2, 3, 4}, {5, 6, 0, 0}, {0, 0, 0, 0}}},
        {"4-bit rows cut inside the second row",
         4,
         0,
         {0x12, 0x34, 0, 0, 0x56},
         {{1, 2, 3, 4}, {5, 6, 0, 0}, {0, 0, 0, 0}}},
        {"1-bit rows cut inside the third row",
         1,
         0,
         {0xA0, 0, 0, 0, 0x50, 0, 0, 0, 0xF0},
         {{1, 0, 1, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}}},
        {"8-bit rows cut after one byte", 8, 0, {9}, {{9, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodedRows(c, false), c.rows);
        EXPECT_EQ(DecodedRows(c, true), std::vector<std::vector<uint8_t>>(c.rows.rbegin(), c.rows.rend()))
            << "top-down";
    }
}

// True-colour rows cut inside a pixel: at 24 bits the bytes read are kept as they are; pixels with
// bit fields are read whole, and the one the data ends in is black and opaque like those after it.
TEST(PxImageBMP, TrueColourRowsCutShortKeepTheBytesTheyHold) {
    PxImage img;
    ASSERT_TRUE(DecodeBytes(MakeBmp(2, 2, 24, 0, 0, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8}), img));
    EXPECT_EQ(img.GetPixelColor(0, 0, false), (RGBQUAD{1, 2, 3, 0}));
    EXPECT_EQ(img.GetPixelColor(1, 0, false), (RGBQUAD{4, 5, 6, 0}));
    EXPECT_EQ(img.GetPixelColor(0, 1, false), (RGBQUAD{7, 8, 0, 0}));
    EXPECT_EQ(img.GetPixelColor(1, 1, false), (RGBQUAD{0, 0, 0, 0}));
    // 5-6-5 with masks: one whole pixel, then the low byte of the next.
    ASSERT_TRUE(DecodeBytes(MakeBmp(2, 1, 16, 3, 0, {0x00, 0xF8, 0x1F}, {0xF800, 0x07E0, 0x001F}), img));
    EXPECT_EQ(img.GetPixelColor(0, 0, false), (RGBQUAD{0, 0, 248, 0}));
    EXPECT_EQ(img.GetPixelColor(1, 0, false), (RGBQUAD{0, 0, 0, 0}));
    // 32 bits with alpha: the pixels read keep theirs, the rest is opaque.
    ASSERT_TRUE(DecodeBytes(MakeBmp(2, 2, 32, 0, 0, {1, 2, 3, 200, 4, 5, 6, 0, 7, 8}), img));
    ASSERT_TRUE(img.HasAlpha());
    EXPECT_EQ(img.GetPixelColor(1, 0, false), (RGBQUAD{4, 5, 6, 0}));
    EXPECT_EQ(img.GetPixelColor(0, 1, false), (RGBQUAD{0, 0, 0, 0}));
    const int alphas[][2] = {{200, 0}, {255, 255}};
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(img.GetAlpha(x, y), alphas[y][x]) << x << "," << y;
    // All fourth bytes read 0: opaque everywhere, the pixels read and the rest alike.
    ASSERT_TRUE(DecodeBytes(MakeBmp(2, 2, 32, 0, 0, {1, 2, 3, 0, 4, 5, 6, 0, 7}), img));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(img.GetAlpha(x, y), 255) << x << "," << y;
}

// A 1120-byte 100 x 100 RLE8 drawing: ten rows of one colour each, then "end of bitmap". A legal,
// complete file, however few bytes it has for its size.
TEST(PxImageBMP, FewRunsForALargeBitmapAreALegalFile) {
    std::vector<uint8_t> data;
    for (uint8_t row = 0; row < 10; ++row) data.insert(data.end(), {100, uint8_t(row + 1), 0, 0});
    data.insert(data.end(), {0, 1});
    const std::vector<uint8_t> file = MakeBmp(100, 100, 8, 1, 256, data);
    ASSERT_EQ(file.size(), 1120u);
    PxImage img;
    ASSERT_TRUE(DecodeBytes(file, img, PXIMAGE_FORMAT_UNKNOWN)) << img.GetLastErrorText();
    EXPECT_EQ(img.GetFormat(), PXIMAGE_FORMAT_BMP);
    for (int32_t y = 0; y < 100; ++y)
        EXPECT_EQ(RowIndices(img, y), std::vector<uint8_t>(100, y < 10 ? uint8_t(y + 1) : 0)) << "row " << y;
}

// A kilobyte of RLE8 declaring 16000 x 16000 (within the memory limit): seven rows of runs, the
// rest black.
TEST(PxImageBMP, TinyRunLengthFileDeclaringAHugeBitmapReadsWhatItHolds) {
    PxImage img;
    ASSERT_TRUE(img.Load(Fixture("rle_tiny_huge.bmp"), PXIMAGE_FORMAT_UNKNOWN)) << img.GetLastErrorText();
    ASSERT_EQ(img.GetWidth(), 16000);
    ASSERT_EQ(img.GetHeight(), 16000);
    for (int32_t y : {0, 6}) {
        EXPECT_EQ(img.GetPixelIndex(0, y), 7);
        EXPECT_EQ(img.GetPixelIndex(62 * 255 - 1, y), 7);
        EXPECT_EQ(img.GetPixelIndex(62 * 255, y), 0);
    }
    EXPECT_EQ(img.GetPixelIndex(0, 7), 0);
    EXPECT_EQ(img.GetPixelIndex(15999, 15999), 0);
}

// Files cut short (uncompressed at 24 and 16 bits, RLE8, a bare bitmap) against the whole files they
// were cut from: rows the cut leaves whole are the same, the last row is black.
TEST(PxImageBMP, CutFilesKeepTheRowsTheyHold) {
    struct Case {
        const char* file;
        size_t keep;  // bytes of the file read (0: all)
        const char* whole;
        int32_t wholeRows;  // stored rows the cut file holds completely
    };
    const Case cases[] = {
        {"cut_pixels_24.bmp", 0, "info_24.bmp", 3},  // 54 + 3 x 40 + 33 bytes
        {"cut_pixels_565.bmp", 0, "v5_565.bmp", 2},  // 138 + 2 x 28 + 6 bytes
        {"cut_rle8.bmp", 0, "info_rle8.bmp", 1},     // a row and six pixels of the next
        {"info_8.dib", 40 + 1024 + 2 * 16 + 5, "info_8.bmp", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> bytes = ReadBytes(Fixture(c.file));
        if (c.keep != 0) bytes.resize(c.keep);
        PxImage cut;
        PxImage whole;
        ASSERT_TRUE(DecodeBytes(bytes, cut)) << cut.GetLastErrorText();
        ASSERT_TRUE(whole.Load(Fixture(c.whole), PXIMAGE_FORMAT_BMP));
        ASSERT_EQ(cut.GetHeight(), whole.GetHeight());
        int32_t same = 0;
        while (same < cut.GetHeight() &&
               std::memcmp(cut.GetRowPointer(same), whole.GetRowPointer(same), cut.GetRowBytes()) == 0)
            ++same;
        EXPECT_EQ(same, c.wholeRows);
        const std::vector<uint8_t> black(cut.GetRowBytes(), 0);
        EXPECT_EQ(std::memcmp(cut.GetRowPointer(cut.GetHeight() - 1), black.data(), black.size()), 0);
    }
}
