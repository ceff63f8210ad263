// The JPEG codec: decoding against djpeg, scaling, resolution, hostile files and encoding.
#include "image/PxImageJPG.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "image/PxFile.h"
#include "tests/image/ImageTestFiles.h"

using imagetest::DataPath;
using imagetest::Djpeg;
using imagetest::ReadBytes;
using imagetest::SamePixels;

namespace {

// Decodes bytes with the JPEG codec through the dispatch.
bool DecodeBytes(PxImage& img, const std::vector<uint8_t>& bytes) {
    return imagetest::DecodeBytes(img, bytes, PXIMAGE_FORMAT_JPG);
}

bool LoadFixture(PxImage& img, const std::string& name) {
    return img.Load(DataPath(name), PXIMAGE_FORMAT_JPG);
}

// Encodes an image into memory.
std::vector<uint8_t> EncodeBytes(PxImage& img, bool* ok) {
    return imagetest::EncodeBytes(img, PXIMAGE_FORMAT_JPG, ok);
}

// The marker segment of that type in a JPEG file, or an empty vector.
std::vector<uint8_t> Segment(const std::vector<uint8_t>& jpeg, uint8_t marker) {
    for (size_t i = 2; i + 4 <= jpeg.size();) {
        if (jpeg[i] != 0xFF) break;
        const size_t length = size_t{jpeg[i + 2]} << 8 | jpeg[i + 3];
        if (jpeg[i + 1] == marker)
            return std::vector<uint8_t>(jpeg.begin() + i, jpeg.begin() + i + 2 + length);
        i += 2 + length;
    }
    return {};
}

// Decoding the fixture at that scale fails with the text, and the image keeps its previous content.
void ExpectRefused(const char* file, uint8_t scale, const char* text) {
    PxImage img(3, 3, 24, PXIMAGE_FORMAT_JPG);
    img.SetPixelColor(1, 1, RGBQUAD{9, 8, 7, 0});
    img.SetDecodeScale(scale);
    EXPECT_FALSE(DecodeBytes(img, ReadBytes(DataPath(file))));
    EXPECT_STREQ(img.GetLastErrorText(), text);
    EXPECT_EQ(img.GetWidth(), 3);
    EXPECT_EQ(img.GetPixelColor(1, 1, false), (RGBQUAD{9, 8, 7, 0}));
}

// A stream that takes at most limit bytes, then writes short.
class ShortFile : public PxMemFile {
  public:
    explicit ShortFile(size_t limit) : Limit(limit) { Open(); }
    size_t Write(const void* buffer, size_t size, size_t count) override {
        const size_t room = Limit - std::min<size_t>(Limit, static_cast<size_t>(Size()));
        const size_t bytes = std::min(size * count, room);
        PxMemFile::Write(buffer, 1, bytes);
        return bytes / size;
    }

  private:
    size_t Limit;
};

}  // namespace

TEST(PxImageJPG, DecodesLikeDjpeg) {
    struct Case {
        const char* file;
        int bpp;
        int tolerance;
    };
    const Case cases[] = {
        {"baseline.jpg", 24, 0},
        {"odd7x5.jpg", 24, 0},
        {"progressive.jpg", 24, 0},
        {"arithmetic.jpg", 24, 0},
        {"restart.jpg", 24, 0},
        {"s444.jpg", 24, 0},
        {"grey.jpg", 8, 0},
        {"truncated.jpg", 24, 0},
        {"exif300_thumb72.jpg", 24, 0},
        {"comment.jpg", 24, 0},
        // djpeg rounds c x k / 255 where the codec truncates.
        {"cmyk.jpg", 24, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PxImage img;
        ASSERT_TRUE(LoadFixture(img, c.file)) << img.GetLastErrorText();
        EXPECT_EQ(img.GetFormat(), PXIMAGE_FORMAT_JPG);
        EXPECT_EQ(img.GetBpp(), c.bpp);
        EXPECT_TRUE(SamePixels(img, Djpeg(DataPath(c.file)), c.tolerance));
    }
}

TEST(PxImageJPG, DecodesRealCameraFilesLikeDjpeg) {
    const std::string& folder = imagetest::kExifOrientations;
    for (int i = 0; i <= 8; ++i) {
        const std::string path = folder + "exif_orientation_" + std::to_string(i) + ".jpg";
        SCOPED_TRACE(path);
        PxImage img;
        ASSERT_TRUE(img.Load(imagetest::Installed(path), PXIMAGE_FORMAT_JPG)) << img.GetLastErrorText();
        EXPECT_TRUE(SamePixels(img, Djpeg(path)));
    }
}

TEST(PxImageJPG, GreyFileBecomesAnEightBitRamp) {
    PxImage img;
    ASSERT_TRUE(LoadFixture(img, "grey.jpg"));
    EXPECT_EQ(img.GetBpp(), 8);
    EXPECT_EQ(img.GetPaletteSize(), 256);
    EXPECT_TRUE(img.IsGrayRamp());
}

TEST(PxImageJPG, DecodeScaleMapsToEighths) {
    struct Case {
        uint8_t scale;
        int width, height;
        const char* djpegScale;
    };
    const Case cases[] = {
        {0, 70, 46, "1/1"}, {1, 70, 46, "1/1"}, {2, 35, 23, "1/2"}, {3, 35, 23, "1/2"}, {4, 18, 12, "1/4"},
        {7, 18, 12, "1/4"}, {8, 9, 6, "1/8"},   {9, 9, 6, "1/8"},   {255, 9, 6, "1/8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.scale});
        PxImage img;
        img.SetDecodeScale(c.scale);
        ASSERT_TRUE(LoadFixture(img, "baseline.jpg"));
        EXPECT_EQ(img.GetWidth(), c.width);
        EXPECT_EQ(img.GetHeight(), c.height);
        EXPECT_TRUE(SamePixels(img, Djpeg(DataPath("baseline.jpg"), std::string("-scale ") + c.djpegScale)));

        PxImage size;  // a dimensions-only request answers with the scaled size
        size.SetDecodeScale(c.scale);
        size.SetStopRequest(-1);
        ASSERT_TRUE(LoadFixture(size, "baseline.jpg"));
        EXPECT_EQ(size.GetWidth(), c.width);
        EXPECT_EQ(size.GetHeight(), c.height);
        EXPECT_FALSE(size.IsValid());
    }
}

TEST(PxImageJPG, ResolutionFromExifOrJfif) {
    struct Case {
        const char* file;
        int32_t x, y;
    };
    const Case cases[] = {
        {"exif300_mm.jpg", 300, 300},
        {"exif300_ii.jpg", 300, 300},
        {"exif118cm.jpg", 299, 299},        // 118 / 0.3937008, truncated
        {"exif300_thumb72.jpg", 300, 300},  // the thumbnail's 72 dpi is not the photo's
        {"jfif118cm.jpg", 300, 300},        // floor(118 x 2.54 + 0.5)
        {"jfif72.jpg", 72, 72},
        {"jfif_aspect1x2.jpg", 96, 192},
        {"exif_badcount.jpg", 72, 72},  // a broken Exif block falls back to the JFIF density
        {"baseline.jpg", 96, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PxImage img;
        ASSERT_TRUE(LoadFixture(img, c.file)) << img.GetLastErrorText();
        EXPECT_EQ(img.GetXDpi(), c.x);
        EXPECT_EQ(img.GetYDpi(), c.y);
    }
}

TEST(PxImageJPG, BadFilesFailWithLibjpegsText) {
    struct Case {
        const char* file;
        const char* text;
    };
    const Case cases[] = {
        {"empty.jpg", "Empty input file"},
        {"text.jpg", "Not a JPEG file: starts with 0x54 0x68"},
        {"huge_baseline.jpg", "PXIMAGE_MAX_MEMORY exceeded"},
        {"huge_progressive.jpg", "PXIMAGE_MAX_MEMORY exceeded"},
        // Its DC refinement 600 times over: the second time it codes bits the first has coded.
        {"many_scans.jpg", "JPEG scan codes coefficients already coded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ExpectRefused(c.file, 0, c.text);
    }
}

// A file whose data ends (at the end of the file or at a marker) before a sixteenth of its first scan
// holds almost nothing of its picture and is refused, at full size and at the thumbnail's 1/8 alike:
// real photos cut 2 % into their data, and a few hundred bytes of an 8 x 8 file whose frame declares
// 9000 x 9000. Whatever the picture's size, the refusal comes at its first row of blocks.
TEST(PxImageJPG, FilesThatEndBeforeTheirPictureAreRefused) {
    const char* const marker = "Corrupt JPEG data: premature end of data segment";
    struct Case {
        const char* file;
        const char* text;
    };
    const Case cases[] = {
        {"jpg/tiny_9000.jpg", marker},
        {"jpg/tiny_progressive_9000.jpg", marker},
        {"jpg/cut_early.jpg", "Premature end of JPEG file"},
        {"jpg/progressive_cut_early.jpg", "Premature end of JPEG file"},
        {"jpg/cut_early_marker.jpg", marker},
    };
    for (const uint8_t scale : {1, 8}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.file << " at 1/" << int(scale));
            ExpectRefused(c.file, scale, c.text);
        }
    }
    // 65500 x 65500 exceeds the memory cap at full size; its 8188 x 8188 thumbnail-scale picture does
    // not, and its data ends at once.
    ExpectRefused("jpg/tiny_65500.jpg", 1, "PXIMAGE_MAX_MEMORY exceeded");
    ExpectRefused("jpg/tiny_65500.jpg", 8, marker);
}

// Small files are weighed by their pictures and scans alone, whatever their size. An arithmetic-coded
// file may end its data anywhere, the rest decoding as blank blocks: 245 bytes make a sound 9000 x 9000
// picture, as djpeg shows it; an arithmetic-coded progressive one whose first AC scan turns corrupt at
// once is refused there, and one whose coefficients (4:4:4, 486 MB) exceed the cap before its picture.
// A real progressive photo cut an eighth into its first scan opens as djpeg shows it, and so does a
// sequential one coded one component per scan cut a tenth into its first (its coefficients are held
// until the last scan, 138 MB). Scans that code again what was coded are refused when they come: one
// AC scan 498 times over, or a refining scan 241 times over.
TEST(PxImageJPG, SmallFilesAreWeighedByTheirPictureAndScans) {
    const char* const corrupt = "Corrupt JPEG data: bad arithmetic code";
    const char* const recoded = "JPEG scan codes coefficients already coded";
    struct Case {
        const char* file;
        uint8_t scale;
        const char* text;  // null: opens as djpeg shows it
    };
    const Case cases[] = {
        {"jpg/arithmetic_9000.jpg", 8, nullptr},
        {"jpg/arithmetic_progressive_9000.jpg", 1, corrupt},
        {"jpg/arithmetic_progressive_9000.jpg", 8, corrupt},
        {"jpg/arithmetic_progressive444_9000.jpg", 1, "PXIMAGE_MAX_MEMORY exceeded"},
        {"jpg/arithmetic_progressive444_9000.jpg", 8, "PXIMAGE_MAX_MEMORY exceeded"},
        {"jpg/progressive_cut_eighth_9000.jpg", 8, nullptr},
        {"jpg/separate_scans_cut_4800.jpg", 8, nullptr},
        {"jpg/repeated_scan_arithmetic_8000.jpg", 1, recoded},
        {"jpg/repeated_scan_arithmetic_8000.jpg", 8, recoded},
        {"jpg/repeated_scan_4000.jpg", 1, recoded},
        {"jpg/repeated_scan_4000.jpg", 8, recoded},
        {"jpg/refine_241_scans_2048.jpg", 1, recoded},
        {"jpg/refine_241_scans_2048.jpg", 8, recoded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.file << " at 1/" << int(c.scale));
        if (c.text != nullptr) {
            ExpectRefused(c.file, c.scale, c.text);
            continue;
        }
        PxImage img;
        img.SetDecodeScale(c.scale);
        ASSERT_TRUE(LoadFixture(img, c.file)) << img.GetLastErrorText();
        EXPECT_TRUE(SamePixels(img, Djpeg(DataPath(c.file), "-scale 1/" + std::to_string(c.scale))));
    }
}

namespace {

// A picture of width x height (diagonal stripes) of 1 (grey), 3 (colour) or other numbers of components
// written by libjpeg with the scan script given (each scan as components, Ss, Se, Ah, Al), or
// sequentially when it is empty.
std::vector<uint8_t> EncodeWithScript(int width, int height, int components,
                                      const std::vector<jpeg_scan_info>& scans, bool arithmetic) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_UNKNOWN;
    jpeg_set_defaults(&cinfo);
    cinfo.arith_code = arithmetic ? TRUE : FALSE;
    if (!scans.empty()) {
        cinfo.scan_info = scans.data();
        cinfo.num_scans = int(scans.size());
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(width) * components);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<unsigned char>((i + cinfo.next_scanline) * 5);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> bytes(out, out + outSize);
    std::free(out);
    return bytes;
}

// A progressive script for the components that codes every coefficient of each from bit `from` down,
// one scan a bit: the DC of all components together, the AC band of each component alone, or each AC
// coefficient of each component alone.
std::vector<jpeg_scan_info> BitPlaneScript(int components, int from, bool coefficientByCoefficient) {
    std::vector<jpeg_scan_info> scans;
    for (int bit = from; bit >= 0; --bit) {
        jpeg_scan_info dc{components, {0, 1, 2, 3}, 0, 0, bit == from ? 0 : bit + 1, bit};
        scans.push_back(dc);
    }
    for (int c = 0; c < components; ++c)
        for (int bit = from; bit >= 0; --bit) {
            const int high = bit == from ? 0 : bit + 1;
            if (!coefficientByCoefficient) scans.push_back(jpeg_scan_info{1, {c}, 1, 63, high, bit});
            for (int k = 1; coefficientByCoefficient && k < 64; ++k)
                scans.push_back(jpeg_scan_info{1, {c}, k, k, high, bit});
        }
    return scans;
}

}  // namespace

// A sound scan script codes each bit of each coefficient once, and opens as djpeg shows it however
// it splits the bits into scans. Scripts that ask for more are refused: arithmetic-coded scans that go
// over every coefficient bit by bit from bit 10 (704 coefficient passes a block, where libjpeg's own
// takes 191 and coding every coefficient from bit 3 takes 256), and more than 500 scans, though each
// codes new bits (a colour picture, every AC coefficient alone through three bits).
TEST(PxImageJPG, ScanScriptsAreWeighedByThePassesTheyMake) {
    struct Case {
        const char* name;
        int components;
        std::vector<jpeg_scan_info> script;
        bool arithmetic;
        const char* text;  // null: opens as djpeg shows it
    };
    const Case cases[] = {
        {"grey from bit 3, arithmetic", 1, BitPlaneScript(1, 3, false), true, nullptr},
        {"colour from bit 3, arithmetic", 3, BitPlaneScript(3, 3, false), true, nullptr},
        {"grey from bit 10, Huffman", 1, BitPlaneScript(1, 10, false), false, nullptr},
        {"grey from bit 10, arithmetic", 1, BitPlaneScript(1, 10, false), true,
         "JPEG scans pass over the picture too many times"},
        {"colour coefficient by coefficient from bit 2", 3, BitPlaneScript(3, 2, true), false,
         "JPEG file has too many scans"},
    };
    const std::string path =
        (std::filesystem::temp_directory_path() / ("script_" + std::to_string(::getpid()) + ".jpg")).string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = EncodeWithScript(96, 64, c.components, c.script, c.arithmetic);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        PxImage img;
        EXPECT_EQ(img.Load(path, PXIMAGE_FORMAT_JPG), c.text == nullptr) << img.GetLastErrorText();
        if (c.text == nullptr)
            EXPECT_TRUE(SamePixels(img, Djpeg(path)));
        else
            EXPECT_STREQ(img.GetLastErrorText(), c.text);
    }
    std::filesystem::remove(path);
}

// A progressive 6000 x 4000 picture written by cjpeg holds its coefficients while its scans are read;
// whole, or cut in half, it opens as djpeg shows it, at full size and at the thumbnail's scale.
TEST(PxImageJPG, LargeProgressivePicturesOpenWholeOrCut) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string stem = (folder / ("large_" + std::to_string(::getpid()))).string();
    {
        std::ofstream ppm(stem + ".ppm", std::ios::binary);
        ppm << "P6\n6000 4000\n255\n";
        std::vector<uint8_t> row(6000 * 3);
        for (int y = 0; y < 4000; ++y) {
            for (int x = 0; x < 6000; ++x) {
                row[3 * x] = static_cast<uint8_t>(x * 255 / 6000);
                row[3 * x + 1] = static_cast<uint8_t>(y * 255 / 4000);
                row[3 * x + 2] = static_cast<uint8_t>((x / 40 + y / 40) % 2 * 200);
            }
            ppm.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
        }
    }
    imagetest::RunCommand("cjpeg -progressive -quality 85 '" + stem + ".ppm' > '" + stem + ".jpg'");
    std::filesystem::remove(stem + ".ppm");
    const std::vector<uint8_t> whole = ReadBytes(stem + ".jpg");
    std::filesystem::remove(stem + ".jpg");
    for (const size_t bytes : {whole.size(), whole.size() / 2}) {
        const std::string path = stem + "_cut.jpg";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(whole.data()), std::streamsize(bytes));
        for (const uint8_t scale : {1, 8}) {
            SCOPED_TRACE(::testing::Message() << bytes << " bytes at 1/" << int(scale));
            PxImage img;
            img.SetDecodeScale(scale);
            ASSERT_TRUE(img.Load(path, PXIMAGE_FORMAT_JPG)) << img.GetLastErrorText();
            EXPECT_TRUE(SamePixels(img, Djpeg(path, "-scale 1/" + std::to_string(scale))));
        }
        std::filesystem::remove(path);
    }
}

// A blank page costs its encoder almost nothing and opens whatever wrote it, as djpeg shows it: a white
// 6000 x 4000 photo in arithmetic coding (211 bytes), arithmetic progressive (70 KB), Huffman
// baseline and progressive; and a 4000 x 3000 page in libjpeg's own progression, a DC scan without
// successive approximation (the fewest bytes a page can take), and a DC scan per component.
TEST(PxImageJPG, WhitePagesOpenWhateverWroteThem) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string stem = (folder / ("white_" + std::to_string(::getpid()))).string();
    const auto page = [&](int width, int height, char value) {
        std::ofstream ppm(stem + ".ppm", std::ios::binary);
        ppm << "P6\n" << width << " " << height << "\n255\n";
        const std::vector<char> row(size_t(width) * 3, value);
        for (int y = 0; y < height; ++y) ppm.write(row.data(), std::streamsize(row.size()));
    };
    std::ofstream(stem + "_dc.txt")
        << "0 1 2: 0 0 0 0;\n0: 1 5 0 2;\n2: 1 63 0 1;\n1: 1 63 0 1;\n"
           "0: 6 63 0 2;\n0: 1 63 2 1;\n2: 1 63 1 0;\n1: 1 63 1 0;\n0: 1 63 1 0;\n";
    std::ofstream(stem + "_each.txt") << "0: 0 0 0 0;\n1: 0 0 0 0;\n2: 0 0 0 0;\n0: 1 63 0 0;\n1: 1 63 0 0;\n"
                                         "2: 1 63 0 0;\n";
    page(6000, 4000, char(255));
    for (const std::string switches : {"-arithmetic", "-arithmetic -progressive", "", "-progressive"}) {
        SCOPED_TRACE("6000 x 4000 " + switches);
        imagetest::RunCommand("cjpeg " + switches + " '" + stem + ".ppm' > '" + stem + ".jpg'");
        PxImage img;
        ASSERT_TRUE(img.Load(stem + ".jpg", PXIMAGE_FORMAT_JPG)) << img.GetLastErrorText();
        EXPECT_TRUE(SamePixels(img, Djpeg(stem + ".jpg")));
    }
    page(4000, 3000, char(254));
    for (const std::string& switches : {std::string("-progressive"), "-optimize -scans '" + stem + "_dc.txt'",
                                        "-optimize -scans '" + stem + "_each.txt'"}) {
        SCOPED_TRACE("4000 x 3000 " + switches);
        imagetest::RunCommand("cjpeg -quality 95 " + switches + " '" + stem + ".ppm' > '" + stem + ".jpg'");
        PxImage img;
        ASSERT_TRUE(img.Load(stem + ".jpg", PXIMAGE_FORMAT_JPG)) << img.GetLastErrorText();
        EXPECT_TRUE(SamePixels(img, Djpeg(stem + ".jpg")));
    }
    for (const char* suffix : {".ppm", ".jpg", "_dc.txt", "_each.txt"})
        std::filesystem::remove(stem + suffix);
}

// A raised stop signal ends a progressive decode while libjpeg reads its scans, before any row exists:
// the file's 600 scans are never reached, and LastError stays as it was.
TEST(PxImageJPG, AStopSignalEndsTheScansOfAProgressiveFile) {
    std::atomic<int32_t> signal{1};
    PxImage img;
    img.SetStopSignal(&signal);
    EXPECT_FALSE(DecodeBytes(img, ReadBytes(DataPath("many_scans.jpg"))));
    EXPECT_STREQ(img.GetLastErrorText(), "");
    img.SetStopSignal(nullptr);
}

// With most of the picture there, the rows decoded so far stay and libjpeg fills the rest, as djpeg does.
TEST(PxImageJPG, FilesCutLateKeepTheirRows) {
    for (const char* file :
         {"jpg/cut_late.jpg", "jpg/cut_late_marker.jpg", "jpg/progressive_cut_second_scan.jpg"}) {
        SCOPED_TRACE(file);
        PxImage img;
        ASSERT_TRUE(LoadFixture(img, file)) << img.GetLastErrorText();
        EXPECT_TRUE(SamePixels(img, Djpeg(DataPath(file))));
    }
}

TEST(PxImageJPG, LoadKeepsTheJpegTextWhenDetectionFails) {
    PxImage img;
    EXPECT_FALSE(LoadFixture(img, "text.jpg"));
    EXPECT_STREQ(img.GetLastErrorText(), "Not a JPEG file: starts with 0x54 0x68");
}

TEST(PxImageJPG, RefusesTwoComponentFiles) {
    // libjpeg writes a two-component file on request; no picture format of ours can hold it.
    const std::vector<uint8_t> bytes = EncodeWithScript(8, 8, 2, {}, false);
    PxImage img;
    EXPECT_FALSE(DecodeBytes(img, bytes));
    EXPECT_STREQ(img.GetLastErrorText(), "JPEG: unsupported number of colour components");
}

TEST(PxImageJPG, EncodesLikeCjpeg) {
    // Our encoder at quality 80 and cjpeg -quality 80 on the same pixels decode to the same picture.
    PxImage rose;
    ASSERT_TRUE(LoadFixture(rose, "s444.jpg"));
    const std::string ppm =
        (std::filesystem::temp_directory_path() / ("rose_" + std::to_string(::getpid()) + ".ppm")).string();
    {
        FILE* f = std::fopen(ppm.c_str(), "wb");
        std::fprintf(f, "P6\n%d %d\n255\n", rose.GetWidth(), rose.GetHeight());
        for (int y = rose.GetHeight() - 1; y >= 0; --y)
            for (int x = 0; x < rose.GetWidth(); ++x) {
                const RGBQUAD c = rose.GetPixelColor(x, y, false);
                const uint8_t rgb[3] = {c.rgbRed, c.rgbGreen, c.rgbBlue};
                std::fwrite(rgb, 1, 3, f);
            }
        std::fclose(f);
    }
    const std::vector<uint8_t> peerJpeg = imagetest::RunCommand("cjpeg -quality 80 '" + ppm + "'");
    std::remove(ppm.c_str());

    rose.SetQuality(80);
    bool ok = false;
    std::vector<uint8_t> ours = EncodeBytes(rose, &ok);
    ASSERT_TRUE(ok) << rose.GetLastErrorText();
    EXPECT_EQ(Segment(ours, 0xC0), Segment(peerJpeg, 0xC0));  // baseline, 2x2 / 1x1 / 1x1
    EXPECT_EQ(Segment(ours, 0xDB), Segment(peerJpeg, 0xDB));  // the same quantisation tables
    PxImage mine, peer;
    ASSERT_TRUE(DecodeBytes(mine, ours));
    std::vector<uint8_t> peerCopy = peerJpeg;
    ASSERT_TRUE(DecodeBytes(peer, peerCopy));
    for (int y = 0; y < peer.GetHeight(); ++y)
        for (int x = 0; x < peer.GetWidth(); ++x)
            ASSERT_EQ(mine.GetPixelColor(x, y, false), peer.GetPixelColor(x, y, false)) << x << "," << y;
}

TEST(PxImageJPG, SavesTheResolutionAsJfifDensity) {
    PxImage img(16, 8, 24, PXIMAGE_FORMAT_JPG);
    img.SetXDpi(72);
    img.SetYDpi(72);
    bool ok = false;
    const std::vector<uint8_t> jpeg = EncodeBytes(img, &ok);
    ASSERT_TRUE(ok);
    const std::vector<uint8_t> app0 = Segment(jpeg, 0xE0);
    ASSERT_GE(app0.size(), 18u);
    EXPECT_EQ(app0[11], 1);  // dots per inch
    EXPECT_EQ(app0[12] << 8 | app0[13], 72);
    EXPECT_EQ(app0[14] << 8 | app0[15], 72);
}

TEST(PxImageJPG, GreyImagesSaveOneComponent) {
    for (uint32_t bpp : {1u, 4u, 8u}) {
        SCOPED_TRACE(bpp);
        // 100 pixels wide: far wider than a packed row of 1 or 4 bits.
        PxImage img(100, 3, bpp, PXIMAGE_FORMAT_JPG);
        for (int i = 0; i < img.GetPaletteSize(); ++i)
            img.SetPaletteEntry(static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i),
                                static_cast<uint8_t>(i));
        for (int x = 0; x < 100; ++x) img.SetPixelIndex(x, 1, static_cast<uint8_t>(img.GetPaletteSize() - 1));
        bool ok = false;
        std::vector<uint8_t> jpeg = EncodeBytes(img, &ok);
        ASSERT_TRUE(ok) << img.GetLastErrorText();
        const std::vector<uint8_t> sof = Segment(jpeg, 0xC0);
        ASSERT_GE(sof.size(), 10u);
        EXPECT_EQ(sof[9], 1);  // one component
        PxImage back;
        ASSERT_TRUE(DecodeBytes(back, jpeg));
        EXPECT_EQ(back.GetBpp(), 8);
        EXPECT_NEAR(back.GetPixelIndex(50, 1), img.GetPaletteSize() - 1, 2);
    }
}

TEST(PxImageJPG, RefusesColourPalettes) {
    PxImage img(4, 4, 4, PXIMAGE_FORMAT_JPG);
    img.SetStandardPalette();
    bool ok = true;
    EncodeBytes(img, &ok);
    EXPECT_FALSE(ok);
    EXPECT_STREQ(img.GetLastErrorText(), "JPEG can save only RGB or GreyScale images");
}

TEST(PxImageJPG, ShortWriteIsAnError) {
    // Noise, so that the file is far longer than the 4096-byte blocks of the writer.
    PxImage img(256, 256, 24, PXIMAGE_FORMAT_JPG);
    uint32_t seed = 1;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            seed = seed * 1103515245u + 12345u;
            img.SetPixelColor(x, y, ValueToQuad(seed >> 8));
        }
    for (size_t limit : {size_t{100}, size_t{4096 + 10}}) {  // the last block, then a full block
        SCOPED_TRACE(limit);
        ShortFile f(limit);
        EXPECT_FALSE(img.Encode(&f, PXIMAGE_FORMAT_JPG));
        EXPECT_STREQ(img.GetLastErrorText(), "Output file write error --- out of disk space?");
    }
    // A file shorter than one block is written at the end, and cut there.
    PxImage small(16, 16, 24, PXIMAGE_FORMAT_JPG);
    ShortFile f(100);
    EXPECT_FALSE(small.Encode(&f, PXIMAGE_FORMAT_JPG));
    EXPECT_STREQ(small.GetLastErrorText(), "Output file write error --- out of disk space?");
}

TEST(PxImageJPG, SaveAndLoadRoundTrip) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("roundtrip_" + std::to_string(::getpid()) + ".jpg"))
            .string();
    PxImage img;
    ASSERT_TRUE(LoadFixture(img, "baseline.jpg"));
    img.SetQuality(95);
    img.SetXDpi(300);
    img.SetYDpi(150);
    ASSERT_TRUE(img.Save(path, PXIMAGE_FORMAT_JPG)) << img.GetLastErrorText();
    PxImage back;
    ASSERT_TRUE(back.Load(path, PXIMAGE_FORMAT_JPG));
    std::remove(path.c_str());
    EXPECT_EQ(back.GetWidth(), 70);
    EXPECT_EQ(back.GetXDpi(), 300);
    EXPECT_EQ(back.GetYDpi(), 150);
    int worst = 0;
    for (int y = 0; y < 46; ++y)
        for (int x = 0; x < 70; ++x) {
            const RGBQUAD a = img.GetPixelColor(x, y, false), b = back.GetPixelColor(x, y, false);
            worst = std::max({worst, std::abs(a.rgbRed - b.rgbRed), std::abs(a.rgbGreen - b.rgbGreen),
                              std::abs(a.rgbBlue - b.rgbBlue)});
        }
    EXPECT_LT(worst, 40);
}

TEST(PxImageJPG, ReencodingTheDecodedObjectKeepsItsExif) {
    std::vector<uint8_t> bytes = ReadBytes(DataPath("exif300_mm.jpg"));
    PxMemFile in(bytes.data(), static_cast<int32_t>(bytes.size()));
    PxImageJPG codec;
    ASSERT_TRUE(codec.Decode(&in));
    ASSERT_TRUE(codec.GetExifRecord().IsExif);
    PxMemFile out;
    out.Open();
    ASSERT_TRUE(codec.Encode(&out)) << codec.GetLastErrorText();
    const uint8_t* data = out.GetBuffer(false);
    std::vector<uint8_t> written(data, data + out.Size());
    EXPECT_FALSE(Segment(written, 0xE1).empty());
    PxImage back;
    ASSERT_TRUE(DecodeBytes(back, written)) << back.GetLastErrorText();
    EXPECT_EQ(back.GetXDpi(), 300);
    EXPECT_EQ(back.GetWidth(), 70);
}

// Two-pass colour quantisation reads a progressive file's coefficients twice: the first pass must
// leave them all in place.
TEST(PxImageJPG, DecoderOptionsMatchDjpegSwitches) {
    struct Case {
        const char* file;
        uint32_t options;
        uint8_t quality;
        const char* switches;
        int bpp;
    };
    const Case cases[] = {
        {"baseline.jpg", 0x80, 90, "-grayscale", 8},
        {"baseline.jpg", 0x100, 64, "-colors 64", 8},
        {"baseline.jpg", 0x100 | 0x400, 64, "-colors 64 -onepass", 8},
        {"baseline.jpg", 0x100 | 0x200, 32, "-colors 32 -dither none", 8},
        {"baseline.jpg", 0x800, 90, "-nosmooth", 24},
        {"jpg/progressive_cut_second_scan.jpg", 0x100, 64, "-colors 64", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.file << " " << c.switches);
        PxImage img;
        img.SetFormatOptions(c.options, PXIMAGE_FORMAT_JPG);
        img.SetQuality(c.quality);
        ASSERT_TRUE(LoadFixture(img, c.file)) << img.GetLastErrorText();
        EXPECT_EQ(img.GetBpp(), c.bpp);
        EXPECT_TRUE(SamePixels(img, Djpeg(DataPath(c.file), c.switches)));
    }
}

TEST(PxImageJPG, EncoderOptionsShapeTheFile) {
    struct Case {
        uint32_t options;
        uint8_t sofMarker;
        int components;
        uint8_t lumaSampling;
    };
    const Case cases[] = {
        {0, 0xC0, 3, 0x22},      {0x1, 0xC0, 3, 0x22},    {0x2, 0xC9, 3, 0x22},
        {0x8, 0xC0, 3, 0x22},    {0x10, 0xC2, 3, 0x22},   {0x4, 0xC0, 1, 0x11},
        {0x1000, 0xC0, 3, 0x21}, {0x2000, 0xC0, 3, 0x11}, {0x3000, 0xC0, 3, 0x11},
    };
    PxImage img;
    ASSERT_TRUE(LoadFixture(img, "baseline.jpg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        img.SetFormatOptions(c.options, PXIMAGE_FORMAT_JPG);
        bool ok = false;
        std::vector<uint8_t> jpeg = EncodeBytes(img, &ok);
        ASSERT_TRUE(ok) << img.GetLastErrorText();
        const std::vector<uint8_t> sof = Segment(jpeg, c.sofMarker);
        ASSERT_GE(sof.size(), 12u);
        EXPECT_EQ(sof[9], c.components);
        EXPECT_EQ(sof[11], c.lumaSampling);
        PxImage back;
        ASSERT_TRUE(DecodeBytes(back, jpeg)) << back.GetLastErrorText();
        EXPECT_EQ(back.GetWidth(), 70);
    }
}

TEST(PxImageJPG, UnreasonableExifResolutionKeepsTheDefault) {
    // An Exif block (Intel order) whose resolution is a double: infinite, negative or too large.
    struct Case {
        const char* name;
        double value;
        int32_t dpi;
    };
    const Case cases[] = {{"infinite", HUGE_VAL, 96},
                          {"not a number", NAN, 96},
                          {"negative", -300.0, 96},
                          {"too large", 1e12, 96},
                          {"sound", 240.0, 240}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> tiff = {'I',  'I',  42, 0, 8, 0, 0, 0,  // header, first directory at 8
                                     2,    0,                        // two entries
                                     0x1A, 0x01, 12, 0, 1, 0, 0, 0, 38, 0, 0, 0,  // XResolution: double at 38
                                     0x28, 0x01, 3,  0, 1, 0, 0, 0, 2,  0, 0, 0,  // ResolutionUnit: inches
                                     0,    0,    0,  0};                          // no next directory
        uint8_t bits[8];
        std::memcpy(bits, &c.value, 8);
        tiff.insert(tiff.end(), bits, bits + 8);
        std::vector<uint8_t> app1 = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
        app1.insert(app1.end(), tiff.begin(), tiff.end());
        app1[2] = static_cast<uint8_t>((app1.size() - 2) >> 8);
        app1[3] = static_cast<uint8_t>(app1.size() - 2);
        std::vector<uint8_t> bytes = ReadBytes(DataPath("baseline.jpg"));
        bytes.insert(bytes.begin() + 2, app1.begin(), app1.end());
        PxImage img;
        ASSERT_TRUE(DecodeBytes(img, bytes)) << img.GetLastErrorText();
        EXPECT_EQ(img.GetXDpi(), c.dpi);
        EXPECT_EQ(img.GetYDpi(), 96);
    }
}
