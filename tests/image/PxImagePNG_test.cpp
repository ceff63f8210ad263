// The PNG codec: the PNG suite against ImageMagick, the suite's broken files, transparency and
// resolution, hostile input and writing.
#include "image/PxImagePNG.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "image/PxFile.h"
#include "support/TempPath.h"
#include "tests/image/ImageTestFiles.h"

using imagetest::DataPath;
using imagetest::Magick;
using imagetest::ReadBytes;
using imagetest::SameAsRgba;

namespace {

// Paths are built by plain concatenation, such as kSuite + "corrupted/" + name, so this root must
// end with its separator.
const std::string& kSuite = imagetest::kPngSuite;

// Fixes the format to PNG. The bytes are taken by value and moved on, so a caller passing a named
// vector keeps its own copy.
bool DecodeBytes(PxImage& img, std::vector<uint8_t> bytes) {
    return imagetest::DecodeBytes(img, std::move(bytes), PXIMAGE_FORMAT_PNG);
}

// Success comes back through *ok, not through the returned vector, so callers check ok before
// trusting the bytes.
std::vector<uint8_t> EncodeBytes(PxImage& img, bool* ok) {
    return imagetest::EncodeBytes(img, PXIMAGE_FORMAT_PNG, ok);
}

// Walks the whole suite tree and keeps the .png files. It splits them by whether their immediate
// folder is named "corrupted": false gives every sound file and true gives only the broken ones.
std::vector<std::filesystem::path> SuiteFiles(bool corrupted) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSuite))
        if (entry.path().extension() == ".png" &&
            (entry.path().parent_path().filename() == "corrupted") == corrupted)
            files.push_back(entry.path());
    // Directory iteration order is unspecified, so sorting keeps the order of files, and of
    // failures, the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// The IHDR colour type and bit depth of a PNG file.
std::pair<int, int> ColourTypeAndDepth(const std::vector<uint8_t>& png) {
    // A PNG has an 8-byte signature, then IHDR's 4-byte length and 4-byte type, width at 16,
    // height at 20, bit depth at 24 and colour type at 25. Files of 25 bytes or fewer give {-1,
    // -1}.
    return png.size() > 25 ? std::pair<int, int>{png[25], png[24]} : std::pair<int, int>{-1, -1};
}

bool HasChunk(const std::vector<uint8_t>& png, const char* type) {
    // Matches the four type bytes anywhere in the file, not only where a chunk starts. Only four
    // bytes of type are read, so no terminator is needed.
    return std::search(png.begin(), png.end(), type, type + 4) != png.end();
}

}  // namespace

// Runs every file outside the suite's corrupted folder and compares it with ImageMagick's reading
// of the same file, sample by sample.
TEST(PxImagePNG, DecodesThePngSuiteLikeImageMagick) {
    const auto files = SuiteFiles(false);
    // A missing or misplaced suite would give an empty list and a loop that checks nothing. This
    // floor makes that case fail instead.
    ASSERT_GT(files.size(), 150u);
    for (const auto& path : files) {
        SCOPED_TRACE(path.string());
        PxImage img;
        ASSERT_TRUE(img.Load(path.string(), PXIMAGE_FORMAT_PNG)) << img.GetLastErrorText();
        EXPECT_EQ(img.GetFormat(), PXIMAGE_FORMAT_PNG);
        // ImageMagick rounds 16-bit samples to 8 bits where the codec keeps the high byte.
        const bool sixteen = path.filename().string().find("16") != std::string::npos;
        // Allows a difference of 1 per sample for files whose name holds "16", such as
        // basn0g16.png, and none for the others.
        EXPECT_TRUE(SameAsRgba(img, Magick(path.string()), sixteen ? 1 : 0));
    }
}

TEST(PxImagePNG, CorruptedSuiteFilesFailWithLibpngsMessage) {
    struct Case {
        const char* file;
        const char* lastError;
    };
    const Case cases[] = {
        {"xc1n0g08.png", "Invalid IHDR data"},
        {"xc9n2c08.png", "Invalid IHDR data"},
        {"xcrn0g04.png", "PNG file corrupted by ASCII conversion"},
        {"xcsn0g01.png", "IDAT: CRC error"},
        {"xd0n2c08.png", "Invalid IHDR data"},
        {"xd3n2c08.png", "Invalid IHDR data"},
        {"xd9n2c08.png", "Invalid IHDR data"},
        {"xdtn0g01.png", "IEND: out of place"},
        {"xhdn0g08.png", "IHDR: CRC error"},
        {"xlfn0g04.png", "PNG file corrupted by ASCII conversion"},
        {"xs1n0g01.png", "Not a PNG file"},
        {"xs2n0g01.png", "Not a PNG file"},
        {"xs4n0g01.png", "Not a PNG file"},
        {"xs7n0g01.png", "PNG file corrupted by ASCII conversion"},
    };
    // Every file in the corrupted folder must have a row here, so a new broken file without an
    // expected message fails the test.
    ASSERT_EQ(SuiteFiles(true).size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PxImage img;
        EXPECT_FALSE(DecodeBytes(img, ReadBytes(kSuite + "corrupted/" + c.file)));
        EXPECT_STREQ(img.GetLastErrorText(), c.lastError);
        // A failed decode must also leave no valid image behind, not just an error text.
        EXPECT_FALSE(img.IsValid());
    }
}

// A dimension query on an image that already says PNG must not turn a broken file into a success.
TEST(PxImagePNG, DimensionQueryOfABrokenFileFails) {
    PxImage img(PXIMAGE_FORMAT_PNG);
    // The stop request of -1 puts the decode into the query the comment above describes. The
    // expected text is the one a full decode gives for the same file.
    img.SetStopRequest(-1);
    EXPECT_FALSE(DecodeBytes(img, ReadBytes(kSuite + "corrupted/xs1n0g01.png")));
    EXPECT_STREQ(img.GetLastErrorText(), "Not a PNG file");
}

TEST(PxImagePNG, CutFilesFailWithReadErrorAndNeverSucceed) {
    const std::vector<uint8_t> whole = ReadBytes(kSuite + "basic/basn6a08.png");
    // The cuts are: empty; one byte short of the 8-byte signature; the signature alone; partway
    // through IHDR, which ends at byte 33; half the file; and 20 bytes short. Each cut only has to
    // fail with some text.
    for (size_t size : {size_t{0}, size_t{7}, size_t{8}, size_t{30}, whole.size() / 2, whole.size() - 20}) {
        SCOPED_TRACE(size);
        PxImage img;
        EXPECT_FALSE(
            DecodeBytes(img, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(size))));
        EXPECT_STRNE(img.GetLastErrorText(), "");
    }
    PxImage img;
    // Dropping 20 bytes removes the 12-byte end chunk and the last 8 bytes of the chunk before it.
    // The pixel data is therefore incomplete, and the text must be exactly "Read Error".
    EXPECT_FALSE(DecodeBytes(img, std::vector<uint8_t>(whole.begin(), whole.end() - 20)));
    EXPECT_STREQ(img.GetLastErrorText(), "Read Error");
}

// Every pixel is read before the end chunk: a file that lost only its end chunk shows the whole picture.
TEST(PxImagePNG, MissingEndChunkStillGivesThePicture) {
    const std::string path = kSuite + "basic/basn2c08.png";
    std::vector<uint8_t> bytes = ReadBytes(path);
    // An empty IEND chunk is 12 bytes: a 4-byte length of 0, the 4-byte type and the 4-byte CRC.
    // Cutting 12 bytes removes it and nothing else.
    bytes.resize(bytes.size() - 12);
    PxImage img;
    ASSERT_TRUE(DecodeBytes(img, bytes)) << img.GetLastErrorText();
    // Beyond succeeding, the decode must record no error text for the missing end chunk.
    EXPECT_STREQ(img.GetLastErrorText(), "");
    EXPECT_TRUE(SameAsRgba(img, Magick(path), 0));
}

TEST(PxImagePNG, DepthsAndPalettes) {
    struct Case {
        const char* file;
        int bpp;
        int paletteSize;
        uint32_t lastEntry;
        int important;
    };
    // The rows show that 16-bit grey, with or without alpha, comes out as 8 bpp with a 256-entry
    // grey palette, while 16-bit colour comes out as 24 bpp with no palette.
    const Case cases[] = {
        {"basic/basn0g01.png", 1, 2, 0xFFFFFF, 0},
        {"basic/basn0g04.png", 4, 16, 0xFFFFFF, 0},
        {"basic/basn0g08.png", 8, 256, 0xFFFFFF, 0},
        {"basic/basn0g16.png", 8, 256, 0xFFFFFF, 0},
        {"basic/basn3p01.png", 1, 2, 0x2266FF, 2},
        {"basic/basn3p02.png", 4, 16, 0, 4},
        {"basic/basn3p08.png", 8, 256, 0xFF33FF, 256},
        {"basic/basn2c16.png", 24, 0, 0, 0},
        {"basic/basn4a16.png", 8, 256, 0xFFFFFF, 0},
        {"basic/basn6a08.png", 24, 0, 0, 0},
        // A suggested palette in a true-colour file is not the image's palette.
        {"palette/ps1n2c16.png", 24, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PxImage img;
        ASSERT_TRUE(img.Load(kSuite + c.file, PXIMAGE_FORMAT_PNG));
        EXPECT_EQ(img.GetBpp(), c.bpp);
        EXPECT_EQ(img.GetPaletteSize(), c.paletteSize);
        if (c.paletteSize > 0) {
            // The reserved byte is masked off, so only the RGB of the last entry is compared.
            EXPECT_EQ(img.GetPaletteQuad(uint8_t(c.paletteSize - 1)) & 0xFFFFFF, c.lastEntry);
        }
        EXPECT_EQ(int(img.GetImportantColors()), c.important);
        // A grey ramp is expected only for 8-bpp images whose last entry is white. basn3p08 ends
        // in 0xFF33FF, so it is not a ramp, and the 4-bpp grey file is excluded by its depth.
        EXPECT_EQ(img.IsGrayRamp(), c.bpp == 8 && c.lastEntry == 0xFFFFFF);
    }
}

TEST(PxImagePNG, TwoBitGreyWidensToFourBitsWithItsOwnRamp) {
    PxImage img;
    ASSERT_TRUE(img.Load(kSuite + "basic/basn0g02.png", PXIMAGE_FORMAT_PNG));
    ASSERT_EQ(img.GetBpp(), 4);
    // Four levels spread over 0..255 step by 0x55 per channel. For example, i = 2 gives 0xAAAAAA
    // and i = 3 gives 0xFFFFFF.
    for (uint8_t i = 0; i < 4; ++i) EXPECT_EQ(img.GetPaletteQuad(i), 0x555555u * i) << int{i};
    // Entries past the file's four levels in the 16-entry palette stay zero.
    EXPECT_EQ(img.GetPaletteQuad(4), 0u);
}

TEST(PxImagePNG, Transparency) {
    struct Case {
        const char* file;
        int transparentIndex;
        bool paletteAlpha;
        uint32_t transparentColor;
    };
    // A transparentIndex of -1 means no transparent index. transparentColor is only checked for
    // files that decode to 24 bpp.
    const Case cases[] = {
        {"transparency/tbbn3p08.png", 0, false, 0},         // one tRNS entry, alpha 0
        {"transparency/tbrn2c08.png", 0, false, 0xFFFFFF},  // RGB tRNS (255, 255, 255)
        {"transparency/tbwn0g16.png", 255, false, 0},       // 16-bit grey 0xFFFF, shifted right by 8
        {"transparency/tbbn0g04.png", 15, false, 0},
        {"transparency/tm3n3p02.png", -1, true, 0},  // three tRNS entries
        {"basic/basn3p08.png", -1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PxImage img;
        ASSERT_TRUE(img.Load(kSuite + c.file, PXIMAGE_FORMAT_PNG));
        EXPECT_EQ(img.GetTransparentIndex(), c.transparentIndex);
        EXPECT_EQ(img.Props.PaletteAlpha, c.paletteAlpha);
        if (img.GetBpp() == 24) {
            EXPECT_EQ(QuadToValue(img.Props.TransparentColor), c.transparentColor);
        }
    }
    PxImage three;
    ASSERT_TRUE(three.Load(kSuite + "transparency/tm3n3p02.png", PXIMAGE_FORMAT_PNG));
    // The file's three tRNS entries give alphas 0x00, 0x55 and 0xAA. Entries beyond them are
    // opaque, as entries 3 and 4 show.
    const uint8_t alphas[] = {0x00, 0x55, 0xAA, 0xFF, 0xFF};
    for (uint8_t i = 0; i < std::size(alphas); ++i)
        EXPECT_EQ(three.GetPalette()[i].rgbReserved, alphas[i]) << int{i};
}

// A single half-transparent palette entry is palette alpha, not a fully transparent colour.
TEST(PxImagePNG, SingleTransparencyEntryKeepsItsAlpha) {
    PxImage img;
    ASSERT_TRUE(img.Load(DataPath("png/single_trns_half.png"), PXIMAGE_FORMAT_PNG));
    EXPECT_FALSE(img.HasTransparentIndex());
    ASSERT_TRUE(img.Props.PaletteAlpha);
    EXPECT_EQ(img.GetPalette()[0].rgbReserved, 128);
    EXPECT_EQ(img.GetPalette()[1].rgbReserved, 255);
    EXPECT_TRUE(SameAsRgba(img, Magick(DataPath("png/single_trns_half.png")), 0));
}

TEST(PxImagePNG, InterlacedFileMatchesItsTwinAndSetsTheOption) {
    PxImage plain, interlaced;
    ASSERT_TRUE(plain.Load(kSuite + "basic/basn6a08.png", PXIMAGE_FORMAT_PNG));
    ASSERT_TRUE(interlaced.Load(kSuite + "interlacing/basi6a08.png", PXIMAGE_FORMAT_PNG));
    // Format option 1 marks a file read as interlaced; 0 marks a plain one.
    EXPECT_EQ(plain.GetFormatOptions(PXIMAGE_FORMAT_PNG), 0u);
    EXPECT_EQ(interlaced.GetFormatOptions(PXIMAGE_FORMAT_PNG), 1u);
    // biSizeImage covers the whole pixel buffer, so this compares every colour byte. Alpha is held
    // in a separate plane and is checked in the loop below.
    ASSERT_EQ(std::memcmp(plain.GetBits(), interlaced.GetBits(), plain.Head.biSizeImage), 0);
    // The suite's pictures are 32 x 32, so these bounds cover every pixel.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(plain.GetAlpha(x, y), interlaced.GetAlpha(x, y));
}

TEST(PxImagePNG, ResolutionFromPhys) {
    struct Case {
        std::string path;
        int xDpi, yDpi;
    };
    const Case cases[] = {
        {DataPath("png/dpi72.png"), 72, 72},      // 2835 pixels per metre
        {kSuite + "chunk/cdun2c08.png", 25, 25},  // 1000 pixels per metre
        {kSuite + "chunk/cdfn2c08.png", 1, 4},    // unit unknown: taken as it stands
        {kSuite + "basic/basn2c08.png", 96, 96},  // no pHYs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PxImage img;
        // Presetting 300 makes sure a value left over from before the Load would show up. The file
        // without pHYs must still come back as 96.
        img.SetXDpi(300);
        img.SetYDpi(300);
        ASSERT_TRUE(img.Load(c.path, PXIMAGE_FORMAT_PNG));
        EXPECT_EQ(img.GetXDpi(), c.xDpi);
        EXPECT_EQ(img.GetYDpi(), c.yDpi);
    }
}

TEST(PxImagePNG, Expand2To4BppWidensInPlace) {
    PxImagePNG img;
    // A 7-pixel row at 4 bpp takes 4 bytes, enough room for the widened samples. The 2-bit input
    // fills only the first 2 bytes of it.
    ASSERT_TRUE(img.Create(7, 1, 4, PXIMAGE_FORMAT_PNG));
    uint8_t* row = img.GetRowPointer(0);
    row[0] = 0b00'01'10'11;
    row[1] = 0b11'10'01'00;
    // Each 2-bit sample becomes a nibble of its own, in the same order. So 00 01 10 11 becomes
    // 0x01 0x23, and 11 10 01 00 becomes 0x32 0x10, all within the same buffer.
    img.Expand2To4Bpp(row);
    const uint8_t expected[] = {0x01, 0x23, 0x32, 0x10};
    EXPECT_EQ(std::memcmp(row, expected, sizeof expected), 0);
}

TEST(PxImagePNG, HostileInputFailsCleanly) {
    const std::string text = "This is not a picture at all, just some words.\n";
    std::vector<uint8_t> huge = ReadBytes(kSuite + "basic/basn0g08.png");
    // IHDR of 1000000 x 1000000: libpng takes it, the image refuses it before any allocation.
    for (int i : {16, 20}) huge[i] = 0x00, huge[i + 1] = 0x0F, huge[i + 2] = 0x42, huge[i + 3] = 0x40;
    // libpng checks the header's CRC first: give the patched header a sound one.
    const uLong crc = crc32(0, huge.data() + 12, 17);
    for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    PxImage big;
    EXPECT_FALSE(DecodeBytes(big, huge));
    EXPECT_STREQ(big.GetLastErrorText(), "PXIMAGE_MAX_MEMORY exceeded");
    // A chunk the codec skips may claim 2 GB: it costs no allocation, only the short read.
    PxImage claim;
    // Skipping the oversized chunk reads past the end of the file, so the failure is a short read
    // rather than a memory error.
    EXPECT_FALSE(claim.Load(DataPath("png/huge_splt_claim.png"), PXIMAGE_FORMAT_PNG));
    EXPECT_STREQ(claim.GetLastErrorText(), "Read Error");
    PxImage words;
    // Plain text fails the 8-byte signature check at once.
    EXPECT_FALSE(DecodeBytes(words, std::vector<uint8_t>(text.begin(), text.end())));
    EXPECT_STREQ(words.GetLastErrorText(), "Not a PNG file");
}

// Pages that deflate to almost nothing open whole however few bytes they take, as ImageMagick (over
// libpng) reads them: an A4 page at 600 dpi (4960 x 7016) with a rule and a disc on it, 1-bit (31 KB)
// and 8-bit grey (78 KB), and a 4000 x 3000 colour page (49 KB), each saved interlaced by ImageMagick.
TEST(PxImagePNG, InterlacedPagesOpenWhole) {
    struct Case {
        const char* file;
        int bpp;
    };
    const Case cases[] = {
        {"png/page_a4_1bit_interlaced.png", 1},
        {"png/page_a4_grey_interlaced.png", 8},
        {"png/page_4000x3000_rgb_interlaced.png", 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PxImage img;
        ASSERT_TRUE(img.Load(DataPath(c.file), PXIMAGE_FORMAT_PNG)) << img.GetLastErrorText();
        EXPECT_EQ(img.GetBpp(), c.bpp);
        // Each page was saved interlaced, so the option must read 1 as well as the picture
        // matching.
        EXPECT_EQ(img.GetFormatOptions(PXIMAGE_FORMAT_PNG), 1u);
        EXPECT_TRUE(SameAsRgba(img, Magick(DataPath(c.file))));
    }
}

// An alpha plane is held with its picture: the two are weighed against the memory cap together. An
// RGBA PNG of 8300 x 8300 (207 MB of picture, 276 MB with its alpha) is refused before anything is
// made, though its picture alone would fit; one of 8000 x 8000 (256 MB together) opens.
TEST(PxImagePNG, AlphaIsWeighedWithItsPicture) {
    struct Case {
        uint32_t side;
        bool opens;
    };
    // 8300 squared times 3 bytes is about 207 MB of colour, and the alpha plane adds about 69 MB.
    // 8000 squared times 4 bytes is 256 MB. The cap therefore lies between 256 MB and 276 MB.
    for (const Case& c : {Case{8300, false}, Case{8000, true}}) {
        SCOPED_TRACE(c.side);
        const std::filesystem::path path = TempPath("alpha_weighed.png");
        // Writes an RGBA file of all-zero pixels. Each row is one filter byte plus 4 bytes per
        // pixel, and the rows are compressed one at a time, so the script never holds the raw
        // picture. IHDR gives depth 8 and colour type 6.
        imagetest::RunCommand(
            "/usr/bin/python3 -c \""
            "import struct, zlib\n"
            "def chunk(kind, data):\n"
            "    body = kind + data\n"
            "    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))\n"
            "w = " +
            std::to_string(c.side) +
            "\n"
            "row = bytes(1 + w * 4)\n"
            "z = zlib.compressobj(9)\n"
            "data = b''.join(z.compress(row) for _ in range(w)) + z.flush()\n"
            "head = struct.pack('>IIBBBBB', w, w, 8, 6, 0, 0, 0)\n"
            "png = b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', head) + chunk(b'IDAT', data) + "
            "chunk(b'IEND', b'')\n"
            "open('" +
            path.string() + "', 'wb').write(png)\"");
        PxImage img;
        // Loading the picture must succeed or fail as the case expects.
        EXPECT_EQ(img.Load(path.string(), PXIMAGE_FORMAT_PNG), c.opens) << img.GetLastErrorText();
        // A successful load leaves the error text empty.
        EXPECT_STREQ(img.GetLastErrorText(), c.opens ? "" : "PXIMAGE_MAX_MEMORY exceeded");
        // Only the picture that opens has an alpha plane.
        EXPECT_EQ(img.HasAlpha(), c.opens);
        // The same temporary path is reused by both cases, so it is removed after each one.
        std::filesystem::remove(path);
    }
}

// ---- writing ----

namespace {

// An image of every pixel kind the encoder writes, with a pattern that uses the whole palette.
PxImage Pattern(uint32_t bpp) { return imagetest::Pattern(bpp, 13, 7, PXIMAGE_FORMAT_PNG); }

// Compares size, depth, alpha presence, and every pixel's colour and alpha. The inner ASSERTs stop
// at the first differing pixel instead of reporting all of them.
void ExpectSamePicture(const PxImage& a, const PxImage& b) {
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    ASSERT_EQ(a.GetHeight(), b.GetHeight());
    EXPECT_EQ(a.GetBpp(), b.GetBpp());
    EXPECT_EQ(a.HasAlpha(), b.HasAlpha());
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            ASSERT_EQ(QuadToValue(a.GetPixelColor(x, y, false)), QuadToValue(b.GetPixelColor(x, y, false)))
                << x << "," << y;
            ASSERT_EQ(a.GetAlpha(x, y), b.GetAlpha(x, y)) << x << "," << y;
        }
}

}  // namespace

TEST(PxImagePNG, SavesAndReloadsEveryKindUnchanged) {
    struct Case {
        const char* name;
        uint32_t bpp;
        bool grey;
        bool alpha;
        bool interlaced;
        int colourType;
        int bitDepth;
    };
    // The expected colour types are PNG's own: 3 palette, 0 grey, 4 grey with alpha, 2 RGB and 6
    // RGBA, all at 8 bits except the smaller palettes.
    const Case cases[] = {
        {"1-bit palette", 1, false, false, false, 3, 1},      {"4-bit palette", 4, false, false, true, 3, 4},
        {"8-bit palette", 8, false, false, false, 3, 8},      {"8-bit grey", 8, true, false, false, 0, 8},
        {"8-bit grey with alpha", 8, true, true, true, 4, 8}, {"24-bit", 24, false, false, true, 2, 8},
        {"24-bit with alpha", 24, false, true, false, 6, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PxImage img = Pattern(c.bpp);
        if (c.grey) img.SetGrayRamp();
        if (c.alpha) {
            ASSERT_TRUE(img.CreateAlpha());
            for (int y = 0; y < img.GetHeight(); ++y)
                for (int x = 0; x < img.GetWidth(); ++x) img.SetAlpha(x, y, uint8_t(x * 20 + y));
        }
        img.SetFormatOptions(c.interlaced ? 1 : 0, PXIMAGE_FORMAT_PNG);
        // Only the X resolution is set, and only it is checked after reloading.
        img.SetXDpi(300);
        bool ok = false;
        const std::vector<uint8_t> png = EncodeBytes(img, &ok);
        ASSERT_TRUE(ok) << img.GetLastErrorText();
        EXPECT_EQ(ColourTypeAndDepth(png), (std::pair<int, int>{c.colourType, c.bitDepth}));
        // A PLTE chunk must appear exactly for palette files and never for grey or true-colour
        // ones.
        EXPECT_EQ(HasChunk(png, "PLTE"), c.colourType == 3);
        PxImage back;
        ASSERT_TRUE(DecodeBytes(back, png)) << back.GetLastErrorText();
        ExpectSamePicture(img, back);
        EXPECT_EQ(back.GetXDpi(), 300);
        EXPECT_EQ(back.GetFormatOptions(PXIMAGE_FORMAT_PNG), c.interlaced ? 1u : 0u);
        // Another reader sees the same picture.
        const std::string path = TempPath("pxpng_written.png");
        ASSERT_TRUE(img.Save(path, PXIMAGE_FORMAT_PNG));
        // The written file is also checked against ImageMagick's reading, not only against this
        // codec's own decoder.
        EXPECT_TRUE(SameAsRgba(img, Magick(path), 0));
        std::filesystem::remove(path);
    }
}

TEST(PxImagePNG, TransparentPaletteEntryIsWrittenFirstAndTheImageKept) {
    PxImage img = Pattern(4);
    img.SetTransparentIndex(5);
    // Taken before encoding, to show that writing the transparent entry first does not reorder the
    // image's own palette or indices.
    const std::vector<uint8_t> before(img.GetDib(), img.GetDib() + img.GetDibSize());
    bool ok = false;
    const std::vector<uint8_t> png = EncodeBytes(img, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::vector<uint8_t>(img.GetDib(), img.GetDib() + img.GetDibSize()), before);

    // Adding 4 skips the chunk type, pointing at the first palette entry. It must hold the RGB of
    // the image's entry 5, here 35, 250, 15.
    const auto plte = std::search(png.begin(), png.end(), "PLTE", "PLTE" + 4) + 4;
    EXPECT_EQ(std::vector<uint8_t>(plte, plte + 3), (std::vector<uint8_t>{35, 250, 15}));  // entry 5
    const auto trns = std::search(png.begin(), png.end(), "tRNS", "tRNS" + 4);
    ASSERT_NE(trns, png.end());
    // trns[-1] is the last byte of the chunk's big-endian length, and trns[4] is its first data
    // byte.
    EXPECT_EQ(trns[-1], 1);  // one entry
    EXPECT_EQ(trns[4], 0);   // fully transparent

    PxImage back;
    ASSERT_TRUE(DecodeBytes(back, png));
    // The reloaded image's transparent index is 0, yet every pixel's colour matches the original,
    // so the indices were renumbered along with the palette.
    EXPECT_EQ(back.GetTransparentIndex(), 0);
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            ASSERT_EQ(QuadToValue(back.GetPixelColor(x, y, false)),
                      QuadToValue(img.GetPixelColor(x, y, false)));
}

TEST(PxImagePNG, WritesPaletteAlphaAndTransparentColour) {
    PxImage palette = Pattern(8);
    // Each entry's alpha equals its index, so entry 77 must come back as 77.
    for (int i = 0; i < 256; ++i) palette.GetPalette()[i].rgbReserved = static_cast<uint8_t>(i);
    palette.Props.PaletteAlpha = true;
    bool ok = false;
    PxImage back;
    ASSERT_TRUE(DecodeBytes(back, EncodeBytes(palette, &ok)));
    ASSERT_TRUE(back.Props.PaletteAlpha);
    EXPECT_EQ(back.GetPalette()[77].rgbReserved, 77);

    PxImage rgb = Pattern(24);
    // With a transparent index of 0 set next to the colour, the reload must give the same index
    // and colour back.
    rgb.SetTransparentColor(rgb.GetPixelColor(2, 3, false));
    rgb.SetTransparentIndex(0);
    PxImage keyed;
    ASSERT_TRUE(DecodeBytes(keyed, EncodeBytes(rgb, &ok)));
    EXPECT_EQ(keyed.GetTransparentIndex(), 0);
    EXPECT_EQ(keyed.Props.TransparentColor, rgb.GetPixelColor(2, 3, false));

    // With an alpha plane the transparent colour goes into the file's alpha; the image keeps its own.
    ASSERT_TRUE(rgb.CreateAlpha());
    PxImage withAlpha;
    ASSERT_TRUE(DecodeBytes(withAlpha, EncodeBytes(rgb, &ok)));
    // Pixel (2, 3) has the transparent colour and becomes alpha 0 in the file, while its neighbour
    // stays opaque.
    EXPECT_EQ(withAlpha.GetAlpha(2, 3), 0);
    EXPECT_EQ(withAlpha.GetAlpha(3, 3), 255);
    EXPECT_EQ(rgb.GetAlpha(2, 3), 255);
}

TEST(PxImagePNG, WritingFailuresReportTheirText) {
    // An 8-bit palette picture with an alpha plane is refused. Only a grey ramp with alpha is
    // written, as colour type 4 in the cases above.
    PxImage colourWithAlpha = Pattern(8);
    ASSERT_TRUE(colourWithAlpha.CreateAlpha());
    bool ok = true;
    EncodeBytes(colourWithAlpha, &ok);
    EXPECT_FALSE(ok);
    EXPECT_STREQ(colourWithAlpha.GetLastErrorText(), "Error saving PNG file");

    // A default-constructed image has no pixels, and encoding it fails with its own text.
    PxImage empty;
    PxMemFile f;
    f.Open();
    EXPECT_FALSE(empty.Encode(&f, PXIMAGE_FORMAT_PNG));
    EXPECT_STREQ(empty.GetLastErrorText(), "null image!!!");
}
