// The TIFF codec: real files against their reference pictures, orientations, grey and palette
// mapping, damaged and hostile files, and writing.
#include "image/PxImageTIF.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "image/PxFile.h"
#include "support/TempPath.h"
#include "tests/image/ImageTestFiles.h"

using imagetest::DataPath;
using imagetest::ReadBytes;
using imagetest::RunCommand;

namespace {

const std::string& kGo = imagetest::kGoImages;

std::string Tif(const std::string& name) { return DataPath("tif/" + name); }

bool DecodeBytes(PxImage& img, std::vector<uint8_t> bytes) {
    return imagetest::DecodeBytes(img, std::move(bytes), PXIMAGE_FORMAT_TIF);
}

// Same size and, within tolerance, the same colours; alpha too where the reference has it.
::testing::AssertionResult SamePicture(const PxImage& img, const PxImage& ref, int tolerance) {
    if (img.GetWidth() != ref.GetWidth() || img.GetHeight() != ref.GetHeight())
        return ::testing::AssertionFailure() << "size " << img.GetWidth() << "x" << img.GetHeight() << " vs "
                                             << ref.GetWidth() << "x" << ref.GetHeight();
    for (int y = 0; y < ref.GetHeight(); ++y)
        for (int x = 0; x < ref.GetWidth(); ++x) {
            const RGBQUAD a = img.GetPixelColor(x, y, false), b = ref.GetPixelColor(x, y, false);
            const int alphaA = img.HasAlpha() ? img.GetAlpha(x, y) : 255;
            const int alphaB = ref.HasAlpha() ? ref.GetAlpha(x, y) : 255;
            const int worst = std::max({std::abs(a.rgbRed - b.rgbRed), std::abs(a.rgbGreen - b.rgbGreen),
                                        std::abs(a.rgbBlue - b.rgbBlue), std::abs(alphaA - alphaB)});
            if (worst > tolerance)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") differs by " << worst;
        }
    return ::testing::AssertionSuccess();
}

// The reference picture: a file in any format the library reads, or ImageMagick's reading of the TIFF.
PxImage Reference(const std::string& tiff, const std::string& reference) {
    PxImage ref;
    std::string path = reference;
    if (path.empty()) {
        path = TempPath("pxtif_reference.png");
        RunCommand("/usr/bin/convert '" + tiff + "' -auto-orient '" + path + "'");
    }
    EXPECT_TRUE(ref.Load(path, PXIMAGE_FORMAT_UNKNOWN)) << path;
    if (reference.empty()) std::filesystem::remove(path);
    return ref;
}

// A little-endian single-strip TIFF: width, height, bits and samples, photometric, then the strip at
// stripOffset (0: right after the directory) with its byte count.
std::vector<uint8_t> TinyTiff(uint32_t width, uint32_t height, uint16_t bits, uint16_t samples,
                              uint16_t photometric, const std::vector<uint8_t>& strip,
                              uint32_t stripOffset = 0) {
    struct Entry {
        uint16_t tag, type;
        uint32_t value;
    };
    constexpr uint16_t kShort = 3, kLong = 4;
    const uint32_t entries = 10;
    const uint32_t dataStart = 8 + 2 + entries * 12 + 4;
    const Entry tags[entries] = {
        {256, kLong, width},
        {257, kLong, height},
        {258, kShort, bits},
        {259, kShort, 1},
        {262, kShort, photometric},
        {273, kLong, stripOffset ? stripOffset : dataStart},
        {277, kShort, samples},
        {278, kLong, height},
        {279, kLong, static_cast<uint32_t>(strip.size())},
        {338, kShort, 2},
    };
    std::vector<uint8_t> out = {
        'I', 'I', 42, 0, 8, 0, 0, 0, static_cast<uint8_t>(samples > 1 ? entries : entries - 1), 0};
    const auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    for (const Entry& e : tags) {
        if (e.tag == 338 && samples == 1) continue;  // extra samples: the alpha of a two-sample pixel
        put(e.tag, 2);
        put(e.type, 2);
        put(1, 4);
        put(e.value, 4);
    }
    put(0, 4);
    out.resize(dataStart, 0);
    out.insert(out.end(), strip.begin(), strip.end());
    return out;
}

// A field of a written TIFF file as libtiff reads it.
template <class T>
T FieldOf(const std::string& path, uint32_t tag) {
    T value{};
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (tif != nullptr) {
        TIFFGetFieldDefaulted(tif, tag, &value);
        TIFFClose(tif);
    }
    return value;
}

// A TIFF file open for writing one page with the fields every page needs; null when libtiff cannot.
TIFF* NewPage(const std::string& path, uint32_t width, uint32_t height, uint16_t bits, uint16_t samples,
              uint16_t photometric, uint16_t compression) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (tif == nullptr) return nullptr;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, int(bits));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, int(samples));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, int(photometric));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, int(compression));
    return tif;
}

}  // namespace

TEST(PxImageTIF, DecodesRealFilesLikeTheirReference) {
    struct Case {
        std::string tiff;
        std::string reference;
        int tolerance;
        int bpp;
    };
    const Case cases[] = {
        {kGo + "blue-purple-pink.lzwcompressed.tiff", kGo + "blue-purple-pink.png", 0, 24},
        {kGo + "bw-deflate.tiff", kGo + "bw-gopher.png", 0, 1},
        {kGo + "bw-packbits.tiff", kGo + "bw-gopher.png", 0, 1},
        {kGo + "bw-uncompressed.tiff", kGo + "bw-gopher.png", 0, 1},
        {kGo + "bw-gopher_ccittGroup3.tiff", kGo + "bw-gopher.png", 0, 1},
        {kGo + "bw-gopher_ccittGroup4.tiff", kGo + "bw-gopher.png", 0, 1},
        {kGo + "no_rps.tiff", kGo + "no_compress.tiff", 0, 24},
        {kGo + "video-001.tiff", kGo + "video-001.png", 0, 24},
        {kGo + "video-001-16bit.tiff", kGo + "video-001.png", 0, 24},
        {kGo + "video-001-strip-64.tiff", kGo + "video-001.png", 0, 24},
        {kGo + "video-001-tile-64x64.tiff", kGo + "video-001.png", 0, 24},
        {kGo + "video-001-uncompressed.tiff", kGo + "video-001.png", 0, 24},
        {kGo + "video-001-gray.tiff", "", 0, 8},
        {kGo + "video-001-gray-16bit.tiff", "", 1, 8},
        {kGo + "video-001-paletted.tiff", "", 0, 8},
        {Tif("rose.tif"), Tif("rose.ref.png"), 0, 24},
        {Tif("rose_lzw.tif"), Tif("rose.ref.png"), 0, 24},
        {Tif("rose_zip.tif"), Tif("rose.ref.png"), 0, 24},
        {Tif("rose_packbits.tif"), Tif("rose.ref.png"), 0, 24},
        {Tif("rose_zstd.tif"), Tif("rose.ref.png"), 0, 24},
        {Tif("rose_tiles.tif"), Tif("rose.ref.png"), 0, 24},
        {Tif("rose_jpeg.tif"), Tif("rose_jpeg.ref.png"), 2, 24},
        {Tif("grey.tif"), Tif("grey.ref.png"), 0, 8},
        {Tif("grey_tiles.tif"), Tif("grey.ref.png"), 0, 8},
        {Tif("grey_strips10.tif"), Tif("grey.ref.png"), 0, 8},
        {Tif("grey_norps.tif"), Tif("grey.ref.png"), 0, 8},  // no RowsPerStrip: one strip
        {Tif("grey_lzma.tif"), Tif("grey.ref.png"), 0, 8},
        {Tif("grey4.tif"), Tif("grey4.ref.png"), 0, 4},
        // Three-bit grey steps by 255 div 7 = 36 and ends at 252; ImageMagick stretches it to 255.
        {Tif("grey3.tif"), Tif("grey3.ref.png"), 3, 8},
        {Tif("grey_alpha.tif"), Tif("grey_alpha.ref.png"), 0, 8},
        {Tif("grey4_alpha.tif"), Tif("grey4_alpha.ref.png"), 0, 4},
        {Tif("palette.tif"), Tif("palette.ref.png"), 0, 4},
        {Tif("bilevel_minisblack.tif"), Tif("bilevel_minisblack.ref.png"), 0, 1},
        {Tif("bilevel_g4.tif"), Tif("bilevel_minisblack.ref.png"), 0, 1},
        // ImageMagick keeps a 4-sample file's fourth channel as black, libtiff's reader puts it in
        // the colours: they agree up to rounding.
        {Tif("cmyk.tif"), Tif("cmyk.ref.png"), 1, 24},
        // The decoder's L*a*b* formula is the short one (no linear segment near black).
        {Tif("lab.tif"), Tif("lab.ref.png"), 4, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiff);
        PxImage img;
        ASSERT_TRUE(img.Load(c.tiff, PXIMAGE_FORMAT_TIF)) << img.GetLastErrorText();
        EXPECT_EQ(img.GetFormat(), PXIMAGE_FORMAT_TIF);
        EXPECT_EQ(img.GetBpp(), c.bpp);
        EXPECT_TRUE(SamePicture(img, Reference(c.tiff, c.reference), c.tolerance));
    }
}

// RGB strips and tiles (and YCbCr JPEG, which libjpeg makes RGB) are read a row at a time by our own
// code, the other colour kinds by libtiff's RGBA reader: both give the same picture, alpha multiplied
// into the colours when the file keeps them apart, as they are when it says they are premultiplied.
namespace {

// The picture libtiff's own RGBA reader makes of the file, pixel for pixel (alpha too, where the
// image has an alpha plane).
::testing::AssertionResult SameAsLibtiffsRgbaReader(const PxImage& img, const std::string& path) {
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (tif == nullptr) return ::testing::AssertionFailure() << "libtiff cannot open " << path;
    const int w = img.GetWidth(), h = img.GetHeight();
    std::vector<uint32_t> raster(size_t(w) * h);
    const bool read = TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_BOTLEFT, 1);
    TIFFClose(tif);
    if (!read) return ::testing::AssertionFailure() << "libtiff cannot read " << path;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = img.GetRowPointer(y);
        for (int x = 0; x < w; ++x) {
            const uint32_t v = raster[size_t(y) * w + x];
            const uint8_t* p = row + 3 * x;
            if (p[0] != TIFFGetB(v) || p[1] != TIFFGetG(v) || p[2] != TIFFGetR(v) ||
                (img.HasAlpha() && img.GetAlpha(x, y) != TIFFGetA(v)))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(PxImageTIF, RgbRowsMatchLibtiffsRgbaReader) {
    for (const char* name :
         {"rose.tif", "rose_zstd.tif", "rose_tiles.tif", "rose_jpeg.tif", "rose_jpeg_tiles.tif",
          "rose_alpha.tif", "rose_alpha_premultiplied.tif", "cmyk.tif"}) {
        SCOPED_TRACE(name);
        PxImage img;
        ASSERT_TRUE(img.Load(Tif(name), PXIMAGE_FORMAT_TIF)) << img.GetLastErrorText();
        ASSERT_EQ(img.HasAlpha(),
                  std::string(name).find("rose_alpha") == 0 || std::string(name) == "cmyk.tif");
        EXPECT_TRUE(SameAsLibtiffsRgbaReader(img, Tif(name)));
    }
}

namespace {

struct ColourPage {
    const char* name;
    uint16_t photometric, bits, samples, planar;
    uint32_t width, height;
};

// A page of the given layout in one deflated strip (in one strip a plane), written by libtiff: blocks
// of 64 x 64 pixels of one colour each, so that it packs small, with the low byte of 16-bit samples
// running along the row; a fourth RGB sample is unassociated alpha.
void WriteOneStripPage(const std::string& path, const ColourPage& c) {
    TIFF* tif = NewPage(path, c.width, c.height, c.bits, c.samples, c.photometric, COMPRESSION_ADOBE_DEFLATE);
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, int(c.planar));
    TIFFSetField(tif, TIFFTAG_ZIPQUALITY, 1);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, c.height);
    if (c.photometric == PHOTOMETRIC_RGB && c.samples == 4) {
        const uint16_t kinds[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, kinds);
    }
    const bool planar = c.planar == PLANARCONFIG_SEPARATE;
    const uint32_t perRow = planar ? 1 : c.samples;
    std::vector<uint16_t> wide(size_t{c.width} * perRow);
    std::vector<uint8_t> narrow(wide.size());
    for (uint16_t plane = 0; plane < (planar ? c.samples : 1); ++plane)
        for (uint32_t y = 0; y < c.height; ++y) {
            for (uint32_t x = 0; x < c.width; ++x)
                for (uint32_t k = 0; k < perRow; ++k) {
                    const uint32_t s = planar ? plane : k;
                    const uint32_t v = (x / 64 * 37 + y / 64 * 11 + s * 71) % 256;
                    wide[x * perRow + k] = static_cast<uint16_t>(v << 8 | (x % 256));
                    narrow[x * perRow + k] = static_cast<uint8_t>(v);
                }
            void* row = c.bits == 16 ? static_cast<void*>(wide.data()) : narrow.data();
            ASSERT_EQ(TIFFWriteScanline(tif, row, y, plane), 1);
        }
    TIFFClose(tif);
}

}  // namespace

// Pages that writers often put in one strip, however large: RGB of 16 bits, CMYK, RGB in planes. They
// are read a row at a time, in the memory of their picture, and come out as libtiff's own RGBA
// reader gives them.
TEST(PxImageTIF, OneStripColourPagesOpenLikeLibtiffReadsThem) {
    const ColourPage cases[] = {
        // Strips (or planes) larger than libtiff's RGBA reader may be given at once.
        {"16-bit RGB, 11.5 MP", PHOTOMETRIC_RGB, 16, 3, PLANARCONFIG_CONTIG, 4100, 2800},
        {"CMYK, 17.2 MP", PHOTOMETRIC_SEPARATED, 8, 4, PLANARCONFIG_CONTIG, 4200, 4100},
        {"RGB in planes, 17.2 MP", PHOTOMETRIC_RGB, 8, 3, PLANARCONFIG_SEPARATE, 4200, 4100},
        // Small ones of the other layouts the rows take.
        {"16-bit RGB with alpha, in planes", PHOTOMETRIC_RGB, 16, 4, PLANARCONFIG_SEPARATE, 301, 203},
        {"CMYK in planes", PHOTOMETRIC_SEPARATED, 8, 4, PLANARCONFIG_SEPARATE, 301, 203},
        {"8-bit RGB with alpha", PHOTOMETRIC_RGB, 8, 4, PLANARCONFIG_CONTIG, 301, 203},
    };
    const std::string path = TempPath("pxtif_one_strip.tif");
    for (const ColourPage& c : cases) {
        SCOPED_TRACE(c.name);
        WriteOneStripPage(path, c);
        PxImage img;
        ASSERT_TRUE(img.Load(path, PXIMAGE_FORMAT_TIF)) << img.GetLastErrorText();
        ASSERT_EQ(img.GetWidth(), int(c.width));
        ASSERT_EQ(img.GetBpp(), 24);
        EXPECT_EQ(img.HasAlpha(), c.samples == 4);
        EXPECT_TRUE(SameAsLibtiffsRgbaReader(img, path));
    }
    std::filesystem::remove(path);
}

// Orientation 6 keeps row 0 on the right: the picture needs a clockwise turn, 8 a counter-clockwise
// one; both readers (libtiff's RGBA reader and the strips) end upright.
TEST(PxImageTIF, OrientationsEndUpright) {
    for (const char* base : {"rose_orient", "grey_orient"})
        for (int o = 1; o <= 8; ++o) {
            const std::string name = base + std::to_string(o);
            SCOPED_TRACE(name);
            PxImage img;
            ASSERT_TRUE(img.Load(Tif(name + ".tif"), PXIMAGE_FORMAT_TIF)) << img.GetLastErrorText();
            EXPECT_EQ(img.GetWidth(), o >= 5 ? 46 : 70);
            PxImage ref;
            ASSERT_TRUE(ref.Load(Tif(name + ".ref.png"), PXIMAGE_FORMAT_PNG));
            EXPECT_TRUE(SamePicture(img, ref, 0));
        }
}

// libtiff's RGBA reader takes a tall picture band by band (so that a stop request can end it
// between bands); the bands meet exactly, whichever way the orientation turns the picture.
TEST(PxImageTIF, BandsOfTheRgbaReaderMeetInEveryOrientation) {
    for (int o : {1, 3, 4, 6}) {
        const std::string name = "tall_orient" + std::to_string(o);
        SCOPED_TRACE(name);
        PxImage img;
        ASSERT_TRUE(img.Load(Tif(name + ".tif"), PXIMAGE_FORMAT_TIF)) << img.GetLastErrorText();
        PxImage ref;
        ASSERT_TRUE(ref.Load(Tif(name + ".ref.png"), PXIMAGE_FORMAT_PNG));
        EXPECT_EQ(img.GetHeight(), o >= 5 ? 24 : 150);
        EXPECT_TRUE(SamePicture(img, ref, 0));
    }
}

namespace {

struct TurnedPage {
    const char* name;
    uint16_t bits, samples, photometric, compression;
    uint32_t width, height, tile;  // tile: the side of square tiles, 0 for strips of 37 rows
};

// A page of random samples (16-bit grey ones made dimmer row by row, so that rows are levelled
// differently), written by libtiff with the orientation given; the last of two, four or five samples
// is alpha.
void WriteTurnedPage(const std::string& path, const TurnedPage& c, uint16_t orientation) {
    TIFF* tif = NewPage(path, c.width, c.height, c.bits, c.samples, c.photometric, c.compression);
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, int(orientation));
    if (c.samples == 2 || c.samples == 4 || c.samples == 5) {
        const uint16_t kinds[] = {EXTRASAMPLE_ASSOCALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, kinds);
    }
    if (c.compression == COMPRESSION_JPEG) TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    std::mt19937 random(c.width * 7 + c.bits);
    const size_t line = (size_t{c.bits} * c.samples * c.width + 7) / 8;
    const auto fill = [&](uint8_t* row, size_t bytes, uint32_t y) {
        for (size_t i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(random());
        if (c.bits == 16)
            for (size_t i = 1; i < bytes; i += 2) row[i] = static_cast<uint8_t>(row[i] >> (y % 8));
        if (c.compression == COMPRESSION_JPEG)  // smooth enough for JPEG to keep it
            for (size_t i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(i / 3 + y);
    };
    if (c.tile == 0) {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, c.compression == COMPRESSION_JPEG ? 32 : 37);
        std::vector<uint8_t> row(line);
        for (uint32_t y = 0; y < c.height; ++y) {
            fill(row.data(), line, y);
            ASSERT_EQ(TIFFWriteScanline(tif, row.data(), y, 0), 1);
        }
    } else {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, c.tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, c.tile);
        const auto tileRow = static_cast<size_t>(TIFFTileRowSize64(tif));
        std::vector<uint8_t> tile(tileRow * c.tile);
        for (uint32_t ty = 0; ty < c.height; ty += c.tile)
            for (uint32_t tx = 0; tx < c.width; tx += c.tile) {
                for (uint32_t y = 0; y < c.tile; ++y) fill(tile.data() + y * tileRow, tileRow, ty + y);
                ASSERT_GT(TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0), 0);
            }
    }
    TIFFClose(tif);
}

}  // namespace

// A page stored turned a quarter is turned into its place a block of rows (or a tile) at a time, as
// it is read: the picture is the one the upright page gives turned whole (and mirrored for
// orientation 7), at every depth and layout, over the edges between blocks (of about 4 MB) and tiles.
TEST(PxImageTIF, PagesTurnedAsTheyAreReadMatchTheWholeTurn) {
    const TurnedPage cases[] = {
        {"1-bit, four blocks", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, 8001, 14000, 0},
        {"1-bit with alpha", 1, 2, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 131, 70, 0},
        {"4-bit", 4, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, 131, 70, 0},
        {"8-bit", 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 131, 70, 0},
        {"8-bit with alpha", 8, 2, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 131, 70, 0},
        {"16-bit grey, rows levelled apart", 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 131, 70, 0},
        {"three 1-bit samples", 1, 3, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 131, 70, 0},
        {"Lab", 8, 3, PHOTOMETRIC_CIELAB, COMPRESSION_NONE, 131, 70, 0},
        {"RGB with alpha, three blocks", 8, 4, PHOTOMETRIC_RGB, COMPRESSION_NONE, 1001, 3500, 0},
        {"YCbCr JPEG", 8, 3, PHOTOMETRIC_YCBCR, COMPRESSION_JPEG, 131, 70, 0},
        {"1-bit tiles", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, 131, 70, 32},
        {"8-bit tiles with alpha", 8, 2, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 131, 70, 48},
        {"RGB tiles", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, 131, 70, 16},
        {"CMYK and alpha (libtiff's RGBA reader)", 8, 5, PHOTOMETRIC_SEPARATED, COMPRESSION_NONE, 131, 70, 0},
    };
    const std::string path = TempPath("pxtif_turned.tif");
    for (const TurnedPage& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTurnedPage(path, c, ORIENTATION_TOPLEFT);
        PxImage upright;
        ASSERT_TRUE(upright.Load(path, PXIMAGE_FORMAT_TIF)) << upright.GetLastErrorText();
        for (const uint16_t orientation : {ORIENTATION_RIGHTTOP, ORIENTATION_RIGHTBOT}) {
            SCOPED_TRACE(orientation);
            WriteTurnedPage(path, c, orientation);
            PxImage turned, expected(upright);
            ASSERT_TRUE(turned.Load(path, PXIMAGE_FORMAT_TIF)) << turned.GetLastErrorText();
            ASSERT_TRUE(orientation == ORIENTATION_RIGHTTOP
                            ? expected.RotateRight()
                            : expected.RotateLeft() && expected.MirrorLeftRight());
            EXPECT_TRUE(imagetest::SameBytes(turned, expected));
        }
    }
    std::filesystem::remove(path);
}

TEST(PxImageTIF, GreyAndBilevelPalettes) {
    struct Case {
        std::string file;
        std::vector<std::pair<int, uint32_t>> entries;
    };
    const Case cases[] = {
        {kGo + "bw-uncompressed.tiff", {{0, 0xFFFFFF}, {1, 0x000000}}},  // min-is-white
        {Tif("bilevel_minisblack.tif"), {{0, 0x000000}, {1, 0xFFFFFF}}},
        {Tif("grey4.tif"), {{0, 0x000000}, {1, 0x111111}, {2, 0x222222}, {15, 0xFFFFFF}}},
        {Tif("grey3.tif"), {{0, 0x000000}, {1, 0x242424}, {7, 0xFCFCFC}, {8, 0x000000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PxImage img;
        ASSERT_TRUE(img.Load(c.file, PXIMAGE_FORMAT_TIF));
        for (const auto& [index, colour] : c.entries)
            EXPECT_EQ(img.GetPaletteQuad(uint8_t(index)) & 0xFFFFFF, colour) << "entry " << index;
    }
}

TEST(PxImageTIF, SixteenBitGreyIsStretchedByItsBrightestSample) {
    PxImage img;
    ASSERT_TRUE(img.Load(Tif("grey16_dark.tif"), PXIMAGE_FORMAT_TIF)) << img.GetLastErrorText();
    ASSERT_EQ(img.GetBpp(), 8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const int sample = x == 7 && y == 3 ? 0x0FFF : (x * 512 + y * 64) & 0x0FFF;
            ASSERT_EQ(img.GetPixelIndex(x, 3 - y), sample >> 4) << x << "," << y;
        }
}

TEST(PxImageTIF, ColourKindsComeThroughTheRgbaReader) {
    PxImage cmyk, ycbcr;
    ASSERT_TRUE(cmyk.Load(Tif("cmyk.tif"), PXIMAGE_FORMAT_TIF));
    EXPECT_EQ(cmyk.GetBpp(), 24);
    EXPECT_TRUE(cmyk.HasAlpha());
    ASSERT_TRUE(ycbcr.Load(Tif("rose_jpeg.tif"), PXIMAGE_FORMAT_TIF));
    EXPECT_EQ(ycbcr.GetBpp(), 24);
    EXPECT_FALSE(ycbcr.HasAlpha());
    EXPECT_EQ(ycbcr.GetFormatOptions(PXIMAGE_FORMAT_TIF), uint32_t{COMPRESSION_JPEG});
}

TEST(PxImageTIF, ResolutionInCentimetres) {
    PxImage img;
    ASSERT_TRUE(img.Load(Tif("res118cm.tif"), PXIMAGE_FORMAT_TIF));
    EXPECT_EQ(img.GetXDpi(), 300);  // 118 x 2.54 + 0.5 = 300.22
    EXPECT_EQ(img.GetYDpi(), 300);
}

TEST(PxImageTIF, PagesAndTheirCount) {
    PxImage second;
    second.Props.FrameToDecode = 1;
    ASSERT_TRUE(second.Load(Tif("two_pages.tif"), PXIMAGE_FORMAT_TIF));
    EXPECT_EQ(second.GetFrameCount(), 2);
    EXPECT_EQ(second.GetBpp(), 8);

    PxImage beyond;
    beyond.Props.FrameToDecode = 3;
    std::vector<uint8_t> bytes = ReadBytes(Tif("two_pages.tif"));
    EXPECT_FALSE(DecodeBytes(beyond, bytes));
    EXPECT_STREQ(beyond.GetLastErrorText(), "Error: page not present in TIFF file");
    EXPECT_EQ(beyond.GetFrameCount(), 2);
}

// Strips past the end of the file end the picture: what was read stays, the rest is zero.
TEST(PxImageTIF, CutStripsKeepTheRowsRead) {
    PxImage cut, whole;
    ASSERT_TRUE(cut.Load(Tif("grey_cut.tif"), PXIMAGE_FORMAT_TIF)) << cut.GetLastErrorText();
    ASSERT_TRUE(whole.Load(Tif("grey.tif"), PXIMAGE_FORMAT_TIF));
    for (int top = 0; top < 46; ++top) {
        const int y = 45 - top;
        for (int x = 0; x < 70; ++x)
            ASSERT_EQ(cut.GetPixelIndex(x, y), top < 30 ? whole.GetPixelIndex(x, y) : 0) << x << "," << top;
    }
}

TEST(PxImageTIF, DimensionQueryOfABrokenFileFails) {
    PxImage broken(PXIMAGE_FORMAT_TIF);
    broken.SetStopRequest(-1);
    EXPECT_FALSE(DecodeBytes(broken, {'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0}));
}

TEST(PxImageTIF, HostileFilesFailCleanly) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* lastError;
    };
    const std::string text = "This is not a picture at all, just some words.\n";
    const Case cases[] = {
        {"text", std::vector<uint8_t>(text.begin(), text.end()), "Error encountered while opening TIFF file"},
        // Header only: 60000 x 60000 grey whose strip lies beyond the end of the file.
        {"header only", TinyTiff(60000, 60000, 8, 1, 1, {}, 1u << 30), "Corrupted TIFF file!"},
        {"header only, colour", TinyTiff(60000, 60000, 8, 3, 2, {}, 1u << 30), "Corrupted TIFF file!"},
        // Data present, but more pixels than an image may have.
        {"too large", TinyTiff(60000, 60000, 8, 1, 1, std::vector<uint8_t>(64, 1)),
         "PxImageTIF can't create image"},
        {"no bits", TinyTiff(4, 4, 0, 1, 1, std::vector<uint8_t>(16, 1)),
         "Error encountered while opening TIFF file"},
        {"33 bits", TinyTiff(4, 4, 33, 1, 1, std::vector<uint8_t>(80, 1)), "Corrupted TIFF file!"},
        {"1000 samples", TinyTiff(4, 4, 8, 1000, 8, std::vector<uint8_t>(16000, 1)), "Corrupted TIFF file!"},
        // Sound, but of a kind libtiff's RGBA reader does not convert: RGB of 32-bit samples.
        {"32-bit RGB", TinyTiff(4, 4, 32, 3, 2, std::vector<uint8_t>(192, 1)),
         "TIFF colour layout not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PxImage img;
        EXPECT_FALSE(DecodeBytes(img, c.bytes));
        EXPECT_STREQ(img.GetLastErrorText(), c.lastError);
    }
}

// A page of which no row decodes is refused instead of opening blank, and the image it was decoded
// into keeps what it held.
namespace {

constexpr const char* kTooMuchBeside = "TIFF page needs too much memory beside its picture";

struct Refusal {
    std::string file;
    const char* lastError;
};

void ExpectRefused(const std::vector<Refusal>& refusals) {
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.file);
        PxImage img(3, 3, 24, PXIMAGE_FORMAT_TIF);
        img.SetPixelColor(1, 1, RGBQUAD{9, 8, 7, 0});
        EXPECT_FALSE(img.Load(r.file, PXIMAGE_FORMAT_TIF));
        EXPECT_STREQ(img.GetLastErrorText(), r.lastError);
        EXPECT_EQ(img.GetWidth(), 3);
        EXPECT_EQ(img.GetPixelColor(1, 1, false), (RGBQUAD{9, 8, 7, 0}));
    }
}

// Every pixel of the image has the colour.
::testing::AssertionResult AllOneColour(const PxImage& img, RGBQUAD colour) {
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            if (img.GetPixelColor(x, y, false) != colour)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(PxImageTIF, PagesOfWhichNoRowDecodesAreRefused) {
    ExpectRefused({
        // 65535 x 32000 at 1 bit, 9000 x 9000 grey and 7900 x 7900 RGB, each with a strip of 100 zero
        // bytes that decodes to nothing.
        {Tif("hostile/g4_huge.tif"), "Corrupted TIFF file!"},
        {Tif("hostile/grey_huge.tif"), "Corrupted TIFF file!"},
        {Tif("hostile/rgb_huge.tif"), "Corrupted TIFF file!"},
        {Tif("hostile/g4_no_row.tif"), "Corrupted TIFF file!"},   // 64 x 64, but the G4 data is no G4
        {Tif("hostile/lzw_no_row.tif"), "Corrupted TIFF file!"},  // 64 x 64, but the LZW data is no LZW
    });
}

// A page is never weighed against its bytes: a blank page, a scan or a chart packs far tighter than a
// photo, and opens whole however few bytes it takes. Made by ImageMagick and tiffcp as a user would;
// each was refused when pictures were weighed against their bytes.
TEST(PxImageTIF, SoundPagesOpenHowFewBytesSoEverTheyTake) {
    const std::string source = TempPath("pxtif_sound_source.tif"), page = TempPath("pxtif_sound.tif");
    const std::string rgba = TempPath("pxtif_sound_rgba.tif");
    // A white A4 page at 600 dpi in zstd strips of 64 rows: 3 or 4 KB.
    RunCommand("/usr/bin/convert -size 4960x7016 xc:white -depth 8 -compress none '" + source +
               "' && tiffcp -c zstd -r 64 '" + source + "' '" + page + "'");
    ASSERT_LT(std::filesystem::file_size(page), 8000u);
    PxImage a4;
    ASSERT_TRUE(a4.Load(page, PXIMAGE_FORMAT_TIF)) << a4.GetLastErrorText();
    EXPECT_EQ(a4.GetWidth(), 4960);
    EXPECT_EQ(a4.GetHeight(), 7016);
    EXPECT_TRUE(AllOneColour(a4, RGBQUAD{255, 255, 255, 0}));
    // A white 4000 x 3000 page in deflated strips, stored turned (orientation 6): it opens upright.
    RunCommand("/usr/bin/convert -size 4000x3000 xc:white -depth 8 -compress zip '" + page +
               "' && tiffset -s 274 6 '" + page + "'");
    PxImage turned;
    ASSERT_TRUE(turned.Load(page, PXIMAGE_FORMAT_TIF)) << turned.GetLastErrorText();
    EXPECT_EQ(turned.GetWidth(), 3000);
    EXPECT_EQ(turned.GetHeight(), 4000);
    EXPECT_TRUE(AllOneColour(turned, RGBQUAD{255, 255, 255, 0}));
    // A 6000 x 4000 photo in one YCbCr JPEG strip: libjpeg gives it a few rows at a time, and it
    // comes out as tiff2rgba makes it.
    RunCommand("/usr/bin/convert rose: -resize 6000x4000! -depth 8 -compress none '" + source +
               "' && tiffcp -c jpeg:90 -r 4000 '" + source + "' '" + page + "' && tiff2rgba -c none '" +
               page + "' '" + rgba + "'");
    ASSERT_EQ(FieldOf<uint32_t>(page, TIFFTAG_ROWSPERSTRIP), 4000u);
    PxImage photo;
    ASSERT_TRUE(photo.Load(page, PXIMAGE_FORMAT_TIF)) << photo.GetLastErrorText();
    EXPECT_EQ(photo.GetFormatOptions(PXIMAGE_FORMAT_TIF), uint32_t{COMPRESSION_JPEG});
    EXPECT_TRUE(SameAsLibtiffsRgbaReader(photo, rgba));
    for (const std::string& path : {source, page, rgba}) std::filesystem::remove(path);
}

// The same holds for the squeezed pages earlier readers refused: pictures of one strip packed by
// zstd, strips that share their bytes, a blank fax page of a kind whose 1-bit samples make a byte a
// pixel.
TEST(PxImageTIF, SqueezedPagesOpenWhole) {
    struct Case {
        const char* file;
        int width, height, bpp;
        RGBQUAD colour;
    };
    const Case cases[] = {
        {"hostile/grey_white_zstd.tif", 15000, 15000, 8, {255, 255, 255, 0}},  // 7 KB
        {"hostile/rgb_white_zstd.tif", 8000, 8000, 24, {255, 255, 255, 0}},    // 6 KB
        // 626 bytes; its kind has no colours of its own, so its palette stays black.
        {"hostile/g4_blank_wide_unknown_kind.tif", 65535, 4000, 8, {0, 0, 0, 0}},
        {"hostile/g4_blank_wide.tif", 65535, 4000, 1, {255, 255, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PxImage img;
        ASSERT_TRUE(img.Load(Tif(c.file), PXIMAGE_FORMAT_TIF)) << img.GetLastErrorText();
        EXPECT_EQ(img.GetWidth(), c.width);
        EXPECT_EQ(img.GetHeight(), c.height);
        EXPECT_EQ(img.GetBpp(), c.bpp);
        for (const auto& [x, y] : {std::pair{0, 0}, {c.width - 1, c.height - 1}, {c.width / 2, c.height / 3}})
            EXPECT_EQ(img.GetPixelColor(x, y, false), c.colour) << x << "," << y;
    }
    // 70 x 46000 in 4600 strips that all hold the same 700 bytes: each strip gives its ten rows.
    PxImage shared;
    ASSERT_TRUE(shared.Load(Tif("hostile/shared_strips.tif"), PXIMAGE_FORMAT_TIF))
        << shared.GetLastErrorText();
    for (int top : {0, 10, 45990})
        for (int x = 0; x < 70; ++x) ASSERT_EQ(shared.GetPixelIndex(x, 45999 - top), x) << x << "," << top;
}

// What is made beside the picture is weighed with it. The alpha plane: a 1-bit page with a 1-bit
// alpha sample whose alpha plane (a byte a pixel) fits the memory cap alone, but not with its
// picture.
TEST(PxImageTIF, AnAlphaPlaneIsWeighedWithItsPicture) {
    const std::string path = TempPath("pxtif_alpha_weight.tif");
    const uint32_t width = 16384, height = 15700;  // alpha 257 MB, picture 32 MB: 289 MB together
    ASSERT_LE(uint64_t{width} * height, PXIMAGE_MAX_MEMORY);
    ASSERT_GT(uint64_t{width} * height + uint64_t{width} / 8 * height, PXIMAGE_MAX_MEMORY);
    TIFF* tif = NewPage(path, width, height, 1, 2, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE);
    ASSERT_NE(tif, nullptr);
    const uint16_t kinds[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, kinds);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 512);
    std::vector<uint8_t> row(width / 4, 0xFF);
    for (uint32_t y = 0; y < height; ++y) ASSERT_EQ(TIFFWriteScanline(tif, row.data(), y, 0), 1);
    TIFFClose(tif);
    ExpectRefused({{path, "PxImageTIF can't create image"}});
    std::filesystem::remove(path);
}

namespace {

// A grey page in tiles of the given size, written by libtiff: blocks of 16 x 16 pixels of one value
// each (so that it packs small), the value a function of the block; or all black.
uint8_t TileValue(uint32_t x, uint32_t y) {
    return static_cast<uint8_t>(((x / 16) * 2654435761u ^ (y / 16) * 40503u) >> 11);
}

void WriteTiledGrey(const std::string& path, uint32_t width, uint32_t height, uint32_t tileWidth,
                    uint32_t tileLength, bool black) {
    TIFF* tif = NewPage(path, width, height, 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE);
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, tileWidth);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, tileLength);
    TIFFSetField(tif, TIFFTAG_ZIPQUALITY, 1);
    std::vector<uint8_t> tile(size_t{tileWidth} * tileLength);
    for (uint32_t ty = 0; ty < height; ty += tileLength)
        for (uint32_t tx = 0; tx < width; tx += tileWidth) {
            for (size_t i = 0; i < tile.size() && !black; ++i)
                tile[i] = TileValue(tx + i % tileWidth, ty + i / tileWidth);
            ASSERT_GT(TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0), 0);
        }
    TIFFClose(tif);
}

}  // namespace

// A tile is decoded whole, so a page's tiles are weighed with its picture: a page of one tile of
// 67 MB opens, but tiles of 8 MB beside a picture at the memory cap are refused.
TEST(PxImageTIF, TilesAreWeighedWithTheirPicture) {
    const std::string path = TempPath("pxtif_tiles.tif");
    WriteTiledGrey(path, 8208, 8208, 8208, 8208, false);
    PxImage one;
    ASSERT_TRUE(one.Load(path, PXIMAGE_FORMAT_TIF)) << one.GetLastErrorText();
    for (const auto& [x, y] : {std::pair{0, 0}, {8207, 8207}, {4100, 17}})
        EXPECT_EQ(one.GetPixelIndex(x, 8207 - y), TileValue(x, y)) << x << "," << y;
    WriteTiledGrey(path, 16384, 16384, 16384, 512, true);
    ExpectRefused({{path, kTooMuchBeside}});
    std::filesystem::remove(path);
}

// JPEG strips are weighed by the passes libjpeg makes over their blocks, a stream decoded once for
// every strip that points at it: 24 strips of 2048 x 2048 that all point at one progressive JPEG of
// 99 scans ask 99 passes over every block of the picture. Counted once, the stream would pass.
TEST(PxImageTIF, JpegStripsThatShareAStreamPayForEachStrip) {
    ExpectRefused({{Tif("costly/jpeg_shared_strips_99scans.tif"),
                    "TIFF JPEG strips ask more decoding than their picture needs"}});
}

// What is made of a page after libtiff decodes it (its alpha plane, its samples as bytes, its
// colours, the upright turn) costs no more than its picture: a blank fax page stored turned, pages of
// three and sixteen 1-bit samples, open; one of four, whose alpha plane with its picture passes the
// memory cap, and fax pages whose alpha plane alone passes it, are refused.
TEST(PxImageTIF, WorkAfterTheDecoderCostsNoMoreThanThePicture) {
    ExpectRefused({
        // 65535 x 32000 blank G4 with a 1-bit alpha sample: an alpha plane of 2 GB.
        {Tif("costly/g4_alpha_65535x32000.tif"), "PxImageTIF can't create image"},
        // The same in LZW at 65535 x 8000: 524 MB of alpha plane from 97 KB.
        {Tif("costly/lzw_alpha_65535x8000.tif"), "PxImageTIF can't create image"},
        // 9400 x 9400 of four 1-bit samples: 265 MB of colours and 88 MB of alpha.
        {Tif("costly/g4_4samples_9400.tif"), "PxImageTIF can't create image"},
    });
    struct Case {
        const char* file;
        int width, height, bpp;
    };
    const Case cases[] = {{"costly/g4_blank_65535x32000.tif", 65535, 32000, 1},
                          {"costly/g4_orient6_65535x32000.tif", 32000, 65535, 1},
                          {"costly/g4_3samples_9400.tif", 9400, 9400, 24},
                          {"costly/g4_16samples_9400.tif", 9400, 9400, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PxImage page;
        ASSERT_TRUE(page.Load(Tif(c.file), PXIMAGE_FORMAT_TIF)) << page.GetLastErrorText();
        EXPECT_EQ(page.GetWidth(), c.width);
        EXPECT_EQ(page.GetHeight(), c.height);
        EXPECT_EQ(page.GetBpp(), c.bpp);
    }
}

// Two Lab colours that once fell on one slot of a colour cache, pixel after pixel over 4600 x 4600:
// each pixel gets the colour its Lab value has in a file of those two pixels alone.
TEST(PxImageTIF, AlternatingLabColoursKeepTheirOwn) {
    PxImage img, pair;
    ASSERT_TRUE(img.Load(Tif("costly/lab_alternating_4600.tif"), PXIMAGE_FORMAT_TIF))
        << img.GetLastErrorText();
    ASSERT_TRUE(
        DecodeBytes(pair, TinyTiff(2, 1, 8, 3, PHOTOMETRIC_CIELAB, {0x28, 0x00, 0x40, 0x31, 0x97, 0x40})));
    EXPECT_NE(pair.GetPixelColor(0, 0, false), pair.GetPixelColor(1, 0, false));
    for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {4598, 17}, {4599, 4599}})
        EXPECT_EQ(img.GetPixelColor(x, y, false), pair.GetPixelColor(x % 2, 0, false)) << x << "," << y;
}

// Lab colours come out as the conversion's formula gives them, byte for byte, over a sweep of
// lightness and both colour axes (signed, -128..127).
TEST(PxImageTIF, LabColoursFollowTheFormulaExactly) {
    const uint32_t width = 256, height = 96;
    std::vector<uint8_t> strip;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            strip.insert(strip.end(), {uint8_t(x), uint8_t(y * 37 + x * 3), uint8_t(y * 11 + x * 7)});
    PxImage img;
    ASSERT_TRUE(DecodeBytes(img, TinyTiff(width, height, 8, 3, PHOTOMETRIC_CIELAB, strip)));
    const auto toByte = [](double v) {
        v = v > 0.00304 ? 1.055 * std::pow(v, 0.41667) - 0.055 : 12.92 * v;
        return uint8_t(std::clamp(v * 255, 0.0, 255.0));
    };
    for (uint32_t top = 0; top < height; ++top)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* lab = &strip[(top * width + x) * 3];
            const double p = (lab[0] / 2.55 + 16) / 116;
            const double cx = std::pow(p + int8_t(lab[1]) * 0.002, 3) * 0.95047, cy = p * p * p;
            const double cz = std::pow(p - int8_t(lab[2]) * 0.005, 3) * 1.0883;
            const RGBQUAD expected{toByte(0.055648 * cx - 0.204043 * cy + 1.057311 * cz),
                                   toByte(-0.969256 * cx + 1.875992 * cy + 0.041556 * cz),
                                   toByte(3.240479 * cx - 1.53715 * cy - 0.498535 * cz), 0};
            ASSERT_EQ(img.GetPixelColor(int(x), int(height - 1 - top), false), expected) << x << "," << top;
        }
}

namespace {

// Sample i of a strip row as the file stores it: bits packed from the most significant end, and
// 16-bit samples whole in the file's (little-endian) byte order.
uint32_t SampleOf(const uint8_t* row, size_t i, uint32_t bits) {
    if (bits == 16) return row[2 * i] | uint32_t{row[2 * i + 1]} << 8;
    uint32_t v = 0;
    for (size_t bit = i * bits; bit < (i + 1) * bits; ++bit)
        v = v << 1 | ((row[bit / 8] >> (7 - bit % 8)) & 1);
    return v;
}

// A sample as a byte: narrow ones stretched to 0..255, wide ones cut to their top 8 bits.
int AsByte(uint32_t v, uint32_t bits) {
    return bits < 8 ? int(v * 255 / ((1u << bits) - 1)) : int(v >> (bits - 8));
}

}  // namespace

// Several samples of fewer than 8 bits share bytes: the rows hold exactly what the bits need, and
// the decoder reads no further (the sanitizer build checks every byte). Every pixel's grey (dark at 0,
// or light at 0 for min-is-white) and alpha is the file's sample, and the colour of three or more
// samples is the one their first three, stretched to bytes, give as 8-bit L*a*b*.
TEST(PxImageTIF, NarrowMultiSampleRowsStayInTheirBuffers) {
    struct Case {
        uint16_t bits, samples, photometric;
    };
    const Case cases[] = {{1, 2, 1}, {2, 2, 1},  {4, 2, 0}, {1, 3, 8},  {3, 3, 8}, {4, 4, 8},
                          {5, 3, 8}, {1, 16, 1}, {2, 5, 8}, {12, 2, 1}, {16, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits x " << c.samples);
        const uint32_t width = 67, height = 3;
        const size_t line = (size_t{c.bits} * c.samples * width + 7) / 8;
        std::vector<uint8_t> strip(line * height);
        for (size_t i = 0; i < strip.size(); ++i) strip[i] = static_cast<uint8_t>(i * 37);
        PxImage img;
        ASSERT_TRUE(DecodeBytes(img, TinyTiff(width, height, c.bits, c.samples, c.photometric, strip)))
            << img.GetLastErrorText();
        ASSERT_EQ(img.GetWidth(), int(width));
        ASSERT_EQ(img.HasAlpha(), c.samples == 2 || c.samples == 4);
        for (uint32_t top = 0; top < height; ++top)
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* row = &strip[top * line];
                const int y = int(height - 1 - top);
                if (img.HasAlpha()) {
                    const int alpha = AsByte(SampleOf(row, x * c.samples + c.samples - 1, c.bits), c.bits);
                    ASSERT_EQ(img.GetAlpha(int(x), y), alpha) << "alpha at " << x << "," << top;
                }
                if (c.samples != 2) continue;
                const int grey = AsByte(SampleOf(row, x * 2, c.bits), c.bits);
                ASSERT_EQ(img.GetPixelColor(int(x), y, false).rgbGreen,
                          c.photometric == 0 ? 255 - grey : grey)
                    << "grey at " << x << "," << top;
            }
        if (c.samples < 3 || c.bits >= 8) continue;
        std::vector<uint8_t> lab;
        for (uint32_t top = 0; top < height; ++top)
            for (uint32_t x = 0; x < width; ++x)
                for (uint32_t k = 0; k < 3; ++k)
                    lab.push_back(
                        uint8_t(AsByte(SampleOf(&strip[top * line], x * c.samples + k, c.bits), c.bits)));
        PxImage bytes;
        ASSERT_TRUE(DecodeBytes(bytes, TinyTiff(width, height, 8, 3, PHOTOMETRIC_CIELAB, lab)));
        for (int y = 0; y < int(height); ++y)
            for (int x = 0; x < int(width); ++x)
                ASSERT_EQ(img.GetPixelColor(x, y, false), bytes.GetPixelColor(x, y, false)) << x << "," << y;
    }
    // One bit of grey and one of alpha: the first pixel of 0b10'01'.. is white and transparent, the
    // second black and opaque.
    PxImage img;
    ASSERT_TRUE(DecodeBytes(img, TinyTiff(2, 1, 1, 2, 1, {0b1001'0000})));
    EXPECT_EQ(img.GetPixelIndex(0, 0), 1);
    EXPECT_EQ(img.GetAlpha(0, 0), 0);
    EXPECT_EQ(img.GetPixelIndex(1, 0), 0);
    EXPECT_EQ(img.GetAlpha(1, 0), 255);
}

TEST(PxImageTIF, UnpackSamplesTakesTheTopBits) {
    const uint8_t packed[] = {0b101'110'01, 0b1'0000000};  // 3-bit samples 5, 6, 3
    uint8_t out[3] = {};
    PxImageTIF::UnpackSamples(out, packed, 3, 3);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{5, 6, 3}));
    const uint8_t twelve[] = {0xAB, 0xCD, 0xEF};  // 12-bit samples 0xABC, 0xDEF
    PxImageTIF::UnpackSamples(out, twelve, 2, 12);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 2), (std::vector<uint8_t>{0xAB, 0xDE}));
    const uint8_t wide[] = {0x11, 0x22, 0x33, 0x44};  // one 32-bit sample in host (little-endian) order
    PxImageTIF::UnpackSamples(out, wide, 1, 32);
    EXPECT_EQ(out[0], 0x44);
    // Samples of 1, 2 and 4 bits are widened a byte at a time, and the byte that ends the row in part
    // gives only the samples the row has.
    const uint8_t bytes[] = {0b1011'0010, 0b1110'0100};
    const struct {
        uint32_t bits, count;
        std::vector<uint8_t> samples;
    } narrow[] = {
        {1, 11, {1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1}}, {2, 7, {2, 3, 0, 2, 3, 2, 1}}, {4, 3, {0xB, 0x2, 0xE}}};
    for (const auto& n : narrow) {
        std::vector<uint8_t> got(n.count + 1, 0xAA);
        PxImageTIF::UnpackSamples(got.data(), bytes, n.count, n.bits);
        EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.end() - 1), n.samples) << n.bits << " bits";
        EXPECT_EQ(got.back(), 0xAA) << n.bits << " bits";
    }
}

// ---- writing ----

namespace {

PxImage Pattern(uint32_t bpp) { return imagetest::Pattern(bpp, 37, 21, PXIMAGE_FORMAT_TIF); }

std::string SaveToTemp(PxImage& img) {
    const std::string path = TempPath("pxtif_written.tif");
    EXPECT_TRUE(img.Save(path, PXIMAGE_FORMAT_TIF)) << img.GetLastErrorText();
    return path;
}

}  // namespace

TEST(PxImageTIF, SavesAndReloadsUnchanged) {
    struct Case {
        const char* name;
        uint32_t bpp;
        bool grey;
        bool alpha;
        uint32_t compression;
        int tolerance;
    };
    const Case cases[] = {
        {"1-bit", 1, false, false, 0, 0},
        {"4-bit palette", 4, false, false, 0, 0},
        {"8-bit palette", 8, false, false, COMPRESSION_ADOBE_DEFLATE, 0},
        {"8-bit grey", 8, true, false, 0, 0},
        {"4-bit grey", 4, true, false, 0, 0},
        {"8-bit grey with alpha", 8, true, true, 0, 0},
        {"24-bit", 24, false, false, COMPRESSION_LZW, 0},
        {"24-bit packbits", 24, false, false, COMPRESSION_PACKBITS, 0},
        {"24-bit with alpha", 24, false, true, COMPRESSION_NONE, 0},
        // The default for colour is JPEG: close, not equal.
        {"24-bit JPEG", 24, false, false, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A lossy file keeps slow changes, not the pattern's sharp ones.
        PxImage img = c.tolerance > 0 ? imagetest::Smooth(37, 21, PXIMAGE_FORMAT_TIF) : Pattern(c.bpp);
        if (c.grey) img.SetGrayRamp();
        if (c.alpha) {
            ASSERT_TRUE(img.CreateAlpha());
            for (int y = 0; y < img.GetHeight(); ++y)
                for (int x = 0; x < img.GetWidth(); ++x) img.SetAlpha(x, y, uint8_t(x * 7 + y));
        }
        if (c.bpp == 1) {
            img.SetPaletteEntry(0, 255, 255, 255);
            img.SetPaletteEntry(1, 0, 0, 0);
        }
        img.SetFormatOptions(c.compression, PXIMAGE_FORMAT_TIF);
        img.SetXDpi(150);
        const std::string path = SaveToTemp(img);
        PxImage back;
        ASSERT_TRUE(back.Load(path, PXIMAGE_FORMAT_TIF)) << back.GetLastErrorText();
        EXPECT_EQ(back.GetBpp(), c.bpp);
        EXPECT_EQ(back.GetXDpi(), 150);
        EXPECT_TRUE(SamePicture(back, img, c.tolerance));
        std::filesystem::remove(path);
    }
}

TEST(PxImageTIF, WritingChoosesTagsByDepth) {
    PxImage rgba = Pattern(24);
    ASSERT_TRUE(rgba.CreateAlpha());
    std::string path = SaveToTemp(rgba);
    EXPECT_EQ(FieldOf<uint16_t>(path, TIFFTAG_SAMPLESPERPIXEL), 4);
    EXPECT_EQ(FieldOf<uint16_t>(path, TIFFTAG_COMPRESSION), COMPRESSION_JPEG);
    EXPECT_EQ(FieldOf<uint32_t>(path, TIFFTAG_ROWSPERSTRIP) % 8, 0u);

    PxImage grey = Pattern(8);
    grey.SetGrayRamp();
    path = SaveToTemp(grey);
    EXPECT_EQ(FieldOf<uint16_t>(path, TIFFTAG_PHOTOMETRIC), PHOTOMETRIC_MINISBLACK);
    EXPECT_EQ(FieldOf<uint16_t>(path, TIFFTAG_COMPRESSION), COMPRESSION_LZW);
    EXPECT_EQ(FieldOf<uint16_t>(path, TIFFTAG_PREDICTOR), PREDICTOR_HORIZONTAL);

    // A 4-bit palette is grey when it is the 4-bit ramp (0, 17, ... 255); (i, i, i) would be a
    // nearly black palette that min-is-black readers show 17 times brighter.
    PxImage grey4 = Pattern(4);
    grey4.SetGrayRamp();
    path = SaveToTemp(grey4);
    EXPECT_EQ(FieldOf<uint16_t>(path, TIFFTAG_PHOTOMETRIC), PHOTOMETRIC_MINISBLACK);
    PxImage dark = Pattern(4);
    for (uint8_t i = 0; i < 16; ++i) dark.SetPaletteEntry(i, i, i, i);
    path = SaveToTemp(dark);
    EXPECT_EQ(FieldOf<uint16_t>(path, TIFFTAG_PHOTOMETRIC), PHOTOMETRIC_PALETTE);
    std::filesystem::remove(path);
}

// Black at index 0: the file is min-is-white, and the image ends up with white at index 0 and its
// pixel bytes inverted, looking the same.
TEST(PxImageTIF, BilevelIsWrittenMinIsWhite) {
    PxImage img = Pattern(1);
    img.SetPaletteEntry(0, 0, 0, 0);
    img.SetPaletteEntry(1, 255, 255, 255);
    const PxImage before(img);
    const std::string path = SaveToTemp(img);
    EXPECT_EQ(FieldOf<uint16_t>(path, TIFFTAG_PHOTOMETRIC), PHOTOMETRIC_MINISWHITE);
    EXPECT_EQ(FieldOf<uint16_t>(path, TIFFTAG_COMPRESSION), COMPRESSION_CCITTFAX4);
    EXPECT_EQ(img.GetPaletteQuad(0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(img.GetRowPointer(0)[0], static_cast<uint8_t>(~before.GetRowPointer(0)[0]));
    EXPECT_TRUE(SamePicture(img, before, 0));
    PxImage back;
    ASSERT_TRUE(back.Load(path, PXIMAGE_FORMAT_TIF));
    EXPECT_TRUE(SamePicture(back, before, 0));
    std::filesystem::remove(path);
}

TEST(PxImageTIF, AppendingWritesPages) {
    PxMemFile f;
    f.Open();
    PxImageTIF writer;
    PxImage first = Pattern(8), second = Pattern(24);
    writer.BorrowFrom(&first);
    ASSERT_TRUE(writer.Encode(&f, true)) << writer.GetLastErrorText();
    second.SetFormatOptions(COMPRESSION_LZW, PXIMAGE_FORMAT_TIF);
    writer.BorrowFrom(&second);
    ASSERT_TRUE(writer.Encode(&f, false)) << writer.GetLastErrorText();
    std::vector<uint8_t> bytes(f.GetBuffer(false), f.GetBuffer(false) + f.Size());
    PxImage page2;
    page2.Props.FrameToDecode = 1;
    ASSERT_TRUE(DecodeBytes(page2, bytes)) << page2.GetLastErrorText();
    EXPECT_EQ(page2.GetFrameCount(), 2);
    EXPECT_TRUE(SamePicture(page2, second, 0));
}
