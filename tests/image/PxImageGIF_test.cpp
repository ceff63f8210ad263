// The GIF codec: the GIF test suite shipped by gdk-pixbuf-tests (expected pixels per frame) as one
// table, hand-built files for the cases the suite does not cover, hostile files, and save-and-reload
// through every coder.
#include "image/PxImageGIF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImage.h"

namespace {

const std::string kSuite = "/usr/libexec/installed-tests/gdk-pixbuf/test-images/gif-test-suite/";

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Decodes bytes with a fresh codec object; frame chooses the frame, stop the stop request.
bool DecodeGif(std::vector<uint8_t> bytes, PxImageGIF& gif, int32_t frame = 0, bool allFrames = false) {
    gif.Props.FrameToDecode = frame;
    gif.SetReadAllFrames(allFrames);
    PxMemFile in(bytes.data(), static_cast<int32_t>(bytes.size()));
    return gif.Decode(&in);
}

// One case of the suite: its .conf file, read as sections of key = value lines.
using Section = std::map<std::string, std::string>;
std::map<std::string, Section> ReadConf(const std::string& path) {
    std::map<std::string, Section> conf;
    std::ifstream in(path);
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        const size_t eq = line.find(" = ");
        if (eq != std::string::npos) conf[section][line.substr(0, eq)] = line.substr(eq + 3);
    }
    return conf;
}

std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// The comment as the file holds it: the conf writes its bytes quoted, with \x00 for a zero byte; the
// codec keeps it up to the first zero byte and at most 255 bytes.
std::string ExpectedComment(std::string quoted) {
    if (quoted.size() >= 2) quoted = quoted.substr(1, quoted.size() - 2);
    return quoted.substr(0, std::min<size_t>(quoted.find("\\x00"), 255));
}

// Plays in the codec's terms: 0 forever, 1 once (no loop block), n plays for a block of n - 1 repeats.
// The suite calls an animation without loop block endless; such a file plays once.
int32_t ExpectedPlays(const std::string& loopCount, const std::vector<uint8_t>& file) {
    const std::string bytes(file.begin(), file.end());
    if (bytes.find("NETSCAPE2.0") == std::string::npos && bytes.find("ANIMEXTS1.0") == std::string::npos)
        return 1;
    if (loopCount == "infinite") return 0;
    const int32_t repeats = std::stoi(loopCount);
    return repeats == 0 ? 1 : repeats + 1;
}

enum class Outcome {
    Reference,  // decodes to the reference pixels
    Refused,    // the reference shows a picture; we refuse the file (reason in the table)
    Decoded,    // the reference refuses the file; we decode it (reason in the table)
};

struct SuiteCase {
    const char* name;
    Outcome outcome;
    // Where the reference leaves a pixel transparent and the file names no transparent index, the
    // screen shows its backdrop index; this is that entry's colour (red, green, blue).
    const char* backdrop;
};

// Every case of the suite's TESTS list that it checks (the ones it leaves commented out are left out).
const SuiteCase kSuiteCases[] = {
    {"depth1", Outcome::Reference, nullptr},
    {"depth2", Outcome::Reference, nullptr},
    {"depth3", Outcome::Reference, nullptr},
    {"depth4", Outcome::Reference, nullptr},
    {"depth5", Outcome::Reference, nullptr},
    {"depth6", Outcome::Reference, nullptr},
    {"depth7", Outcome::Reference, nullptr},
    {"depth8", Outcome::Reference, nullptr},
    {"four-colors", Outcome::Reference, nullptr},
    {"local-color-table", Outcome::Reference, nullptr},
    {"no-global-color-table", Outcome::Reference, nullptr},
    {"zero-width", Outcome::Reference, nullptr},
    {"zero-height", Outcome::Reference, nullptr},
    {"zero-size", Outcome::Reference, nullptr},
    {"invalid-background", Outcome::Reference, nullptr},
    {"all-reds", Outcome::Reference, nullptr},
    {"all-greens", Outcome::Reference, nullptr},
    {"all-blues", Outcome::Reference, nullptr},
    {"interlace", Outcome::Reference, nullptr},
    {"image-inside-bg", Outcome::Reference, "000000"},
    // A frame that does not fit the logical screen is neither counted nor decoded, so a file whose
    // only frame reaches outside it has no frame to show.
    {"image-overlap-bg", Outcome::Refused, nullptr},
    {"image-outside-bg", Outcome::Refused, nullptr},
    {"missing-pixels", Outcome::Reference, "000000"},
    {"extra-pixels", Outcome::Reference, nullptr},
    {"extra-data", Outcome::Reference, nullptr},
    {"no-clear", Outcome::Reference, nullptr},
    {"no-eoi", Outcome::Reference, nullptr},
    {"no-clear-and-eoi", Outcome::Reference, nullptr},
    {"many-clears", Outcome::Reference, nullptr},
    {"double-clears", Outcome::Reference, nullptr},
    // Indexes beyond a two-entry table are taken modulo the frame's depth rather than refusing the file.
    {"invalid-colors", Outcome::Decoded, nullptr},
    {"max-width", Outcome::Reference, nullptr},
    {"max-height", Outcome::Reference, nullptr},
    {"4095-codes-clear", Outcome::Reference, nullptr},
    {"4095-codes", Outcome::Reference, nullptr},
    {"255-codes", Outcome::Reference, nullptr},
    {"large-codes", Outcome::Reference, nullptr},
    {"max-codes", Outcome::Reference, nullptr},
    {"transparent", Outcome::Reference, nullptr},
    {"invalid-transparent", Outcome::Reference, nullptr},
    {"disabled-transparent", Outcome::Reference, nullptr},
    {"loop-infinite", Outcome::Reference, nullptr},
    {"loop-once", Outcome::Reference, nullptr},
    {"loop-max", Outcome::Reference, nullptr},
    {"loop-buffer", Outcome::Reference, nullptr},
    {"loop-buffer_max", Outcome::Reference, nullptr},
    {"loop-animexts", Outcome::Reference, nullptr},
    {"animation", Outcome::Reference, nullptr},
    {"animation-speed", Outcome::Reference, nullptr},
    {"animation-no-delays", Outcome::Reference, nullptr},
    {"animation-zero-delays", Outcome::Reference, nullptr},
    {"dispose-none", Outcome::Reference, nullptr},
    {"dispose-keep", Outcome::Reference, nullptr},
    {"dispose-restore-background", Outcome::Reference, "000000"},
    {"comment", Outcome::Reference, nullptr},
    {"large-comment", Outcome::Reference, nullptr},
    {"nul-comment", Outcome::Reference, nullptr},
    {"invalid-ascii-comment", Outcome::Reference, nullptr},
    {"invalid-utf8-comment", Outcome::Reference, nullptr},
    // The image after a plain-text block is an image like any other.
    {"plain-text", Outcome::Decoded, nullptr},
    {"xmp-data", Outcome::Reference, nullptr},
    {"xmp-data-empty", Outcome::Reference, nullptr},
    {"icc-color-profile", Outcome::Reference, nullptr},
    {"icc-color-profile-empty", Outcome::Reference, nullptr},
    {"unknown-extension", Outcome::Reference, nullptr},
    {"unknown-application-extension", Outcome::Reference, nullptr},
    {"nul-application-extension", Outcome::Reference, nullptr},
    {"gif87a", Outcome::Reference, nullptr},
    {"gif87a-animation", Outcome::Reference, nullptr},
};

bool IsTransparent(const PxImage& image, int32_t x, int32_t y) {
    return image.HasTransparentIndex() && image.GetPixelIndex(x, y) == image.GetTransparentIndex();
}

// Compares the decoded screen with the reference's red, green, blue, alpha pixels (top row first).
::testing::AssertionResult SameAsReference(const PxImage& image, const std::vector<uint8_t>& rgba,
                                           const char* backdrop) {
    const int32_t w = image.GetWidth(), h = image.GetHeight();
    if (rgba.size() != static_cast<size_t>(w) * h * 4)
        return ::testing::AssertionFailure()
               << "reference holds " << rgba.size() << " bytes for " << w << "x" << h;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* r = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            const RGBQUAD c = image.GetPixelColor(x, h - 1 - y, false);
            char got[7];
            std::snprintf(got, sizeof got, "%02x%02x%02x", c.rgbRed, c.rgbGreen, c.rgbBlue);
            const bool transparent = IsTransparent(image, x, h - 1 - y);
            bool ok;
            if (r[3] == 255)
                ok = !transparent && c.rgbRed == r[0] && c.rgbGreen == r[1] && c.rgbBlue == r[2];
            else
                ok = transparent || (backdrop != nullptr && std::string(got) == backdrop);
            if (!ok)
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << ": got " << got << (transparent ? " transparent" : "")
                       << ", reference " << int(r[0]) << "," << int(r[1]) << "," << int(r[2]) << " alpha "
                       << int(r[3]);
        }
    return ::testing::AssertionSuccess();
}

void CheckReferenceCase(const SuiteCase& c, std::map<std::string, Section>& conf,
                        const std::vector<uint8_t>& bytes) {
    Section& config = conf["config"];
    const std::vector<std::string> frames = SplitCommas(config["frames"]);
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        PxImageGIF gif;
        ASSERT_TRUE(DecodeGif(bytes, gif, static_cast<int32_t>(i))) << gif.GetLastErrorText();
        EXPECT_EQ(gif.GetFrameCount(), static_cast<int32_t>(frames.size()));
        EXPECT_EQ(gif.GetWidth(), std::stoi(config["width"]));
        EXPECT_EQ(gif.GetHeight(), std::stoi(config["height"]));
        Section& frame = conf[frames[i]];
        EXPECT_TRUE(SameAsReference(gif, ReadBytes(kSuite + frame["pixels"]), c.backdrop));
        EXPECT_EQ(gif.Props.FrameDelay, frame.count("delay") ? std::stoul(frame["delay"]) : 0u);
        EXPECT_EQ(gif.GetLoopCount(), ExpectedPlays(config["loop-count"], bytes));
        EXPECT_EQ(std::string(gif.GetComment()),
                  config.count("comment") ? ExpectedComment(config["comment"]) : "");
    }
    if (frames.empty()) {
        PxImageGIF gif;
        EXPECT_FALSE(DecodeGif(bytes, gif));
        EXPECT_EQ(gif.GetFrameCount(), 0);
    }
}

TEST(PxImageGIF, GifTestSuiteMatchesReferencePixels) {
    std::ifstream list(kSuite + "TESTS");
    ASSERT_TRUE(list.good())
        << "the GIF test suite is missing: install gdk-pixbuf-tests (scripts/install-deps.sh)";
    for (const SuiteCase& c : kSuiteCases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, Section> conf = ReadConf(kSuite + c.name + ".conf");
        const std::vector<uint8_t> bytes = ReadBytes(kSuite + conf["config"]["input"]);
        ASSERT_FALSE(bytes.empty());
        if (c.outcome == Outcome::Reference) {
            CheckReferenceCase(c, conf, bytes);
            continue;
        }
        PxImageGIF gif;
        EXPECT_EQ(DecodeGif(bytes, gif), c.outcome == Outcome::Decoded);
        EXPECT_EQ(SplitCommas(conf["config"]["frames"]).empty(), c.outcome == Outcome::Decoded);
    }
}

// Every case the suite checks is in the table.
TEST(PxImageGIF, GifTestSuiteTableCoversTheSuite) {
    std::ifstream list(kSuite + "TESTS");
    ASSERT_TRUE(list.good())
        << "the GIF test suite is missing: install gdk-pixbuf-tests (scripts/install-deps.sh)";
    std::vector<std::string> listed;
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] != '#') listed.push_back(line);
    std::vector<std::string> table;
    for (const SuiteCase& c : kSuiteCases) table.push_back(c.name);
    EXPECT_EQ(listed, table);
}

}  // namespace

namespace {

// ---- files built by hand ----

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// A palette image of the given size and depth whose pixel (x, row from the top) is pixel(x, row).
template <class Pixel>
PxImageGIF MakeImage(int32_t w, int32_t h, int32_t bpp, Pixel pixel) {
    PxImageGIF img;
    img.Create(static_cast<uint32_t>(w), static_cast<uint32_t>(h), static_cast<uint32_t>(bpp),
               PXIMAGE_FORMAT_GIF);
    for (int32_t i = 0; i < img.GetPaletteSize(); ++i)
        img.SetPaletteEntry(static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                            static_cast<uint8_t>(i * 7));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) img.SetPixelIndex(x, h - 1 - y, static_cast<uint8_t>(pixel(x, y)));
    return img;
}

std::vector<uint8_t> EncodeToBytes(PxImageGIF& img) {
    PxMemFile out;
    if (!out.Open() || !img.Encode(&out)) return {};
    const uint8_t* p = out.GetBuffer(false);
    return std::vector<uint8_t>(p, p + out.Size());
}

// The image data (minimum code size, sub-blocks, closing empty block) that our encoder writes for a
// single image without comment: it follows the header, global table, control block and descriptor.
std::vector<uint8_t> ImageData(PxImageGIF& img) {
    const std::vector<uint8_t> file = EncodeToBytes(img);
    const size_t start = 13 + 3 * static_cast<size_t>(img.GetPaletteSize()) + 8 + 10;
    return std::vector<uint8_t>(file.begin() + static_cast<long>(start), file.end() - 1);
}

// A file: header with a global table of `colours` grey entries, then the given blocks, then ';'.
std::vector<uint8_t> GifFile(int32_t screenW, int32_t screenH, int32_t colours,
                             const std::vector<std::vector<uint8_t>>& blocks) {
    std::vector<uint8_t> f = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(f, static_cast<uint32_t>(screenW));
    Put16(f, static_cast<uint32_t>(screenH));
    int32_t bits = 0;
    while ((2 << bits) < colours) ++bits;
    f.push_back(static_cast<uint8_t>(colours > 0 ? 0x80 | bits : 0));
    f.push_back(0);
    f.push_back(0);
    for (int32_t i = 0; colours > 0 && i < (2 << bits); ++i)
        f.insert(f.end(), 3, static_cast<uint8_t>(i * 255 / (2 << bits)));
    for (const auto& b : blocks) f.insert(f.end(), b.begin(), b.end());
    f.push_back(';');
    return f;
}

std::vector<uint8_t> Descriptor(int32_t left, int32_t top, int32_t w, int32_t h, uint8_t flags,
                                const std::vector<uint8_t>& localTable, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> d = {','};
    Put16(d, static_cast<uint32_t>(left));
    Put16(d, static_cast<uint32_t>(top));
    Put16(d, static_cast<uint32_t>(w));
    Put16(d, static_cast<uint32_t>(h));
    d.push_back(flags);
    d.insert(d.end(), localTable.begin(), localTable.end());
    d.insert(d.end(), data.begin(), data.end());
    return d;
}

std::vector<uint8_t> ControlBlock(uint8_t flags, uint16_t delay, uint8_t transparent, uint8_t count = 4) {
    std::vector<uint8_t> b = {'!', 0xF9, count, flags};
    Put16(b, delay);
    b.push_back(transparent);
    b.resize(3 + static_cast<size_t>(count), 0x77);  // a longer block carries extra bytes
    b.push_back(0);
    return b;
}

// Pixel indices of an image, top row first.
std::vector<int> Indices(const PxImage& img) {
    std::vector<int> v;
    for (int32_t y = img.GetHeight() - 1; y >= 0; --y)
        for (int32_t x = 0; x < img.GetWidth(); ++x) v.push_back(img.GetPixelIndex(x, y));
    return v;
}

std::vector<RGBQUAD> Colours(const PxImage& img) {
    std::vector<RGBQUAD> v;
    for (int32_t y = img.GetHeight() - 1; y >= 0; --y)
        for (int32_t x = 0; x < img.GetWidth(); ++x) v.push_back(img.GetPixelColor(x, y, false));
    return v;
}

// ImageMagick's reading of a GIF file's first frame (with -coalesce: on its screen): red, green, blue
// bytes, top row first.
std::vector<uint8_t> ImageMagickRgb(const std::vector<uint8_t>& file, const std::string& options = "") {
    char path[] = "/tmp/orvelle-gif-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return {};
    FILE* f = ::fdopen(fd, "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    std::vector<uint8_t> out;
    FILE* pipe = ::popen(
        ("/usr/bin/convert 'gif:" + std::string(path) + "[0]' " + options + " -depth 8 rgb:- 2>/dev/null")
            .c_str(),
        "r");
    if (pipe != nullptr) {
        uint8_t buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.insert(out.end(), buffer, buffer + n);
        ::pclose(pipe);
    }
    std::remove(path);
    return out;
}

std::vector<uint8_t> Rgb(const PxImage& img) {
    std::vector<uint8_t> v;
    for (const RGBQUAD& c : Colours(img)) v.insert(v.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
    return v;
}

// ---- reading ----

TEST(PxImageGIF, DimensionsOnlyRequestReadsNoFrame) {
    PxImageGIF gif;
    gif.SetStopRequest(-1);
    ASSERT_TRUE(DecodeGif(ReadBytes(kSuite + "animation.gif"), gif));
    EXPECT_EQ(gif.GetWidth(), 2);
    EXPECT_EQ(gif.GetHeight(), 2);
    EXPECT_FALSE(gif.IsValid());
    EXPECT_EQ(gif.GetFormat(), PXIMAGE_FORMAT_GIF);
}

// The suite leaves this case out of its list: its file opens with a full-screen image without control
// block, then four one-pixel frames that each restore to previous. Frame i + 1 is the suite's frame i.
TEST(PxImageGIF, RestoreToPreviousShowsTheScreenBeforeTheFrame) {
    std::map<std::string, Section> conf = ReadConf(kSuite + "dispose-restore-previous.conf");
    const std::vector<uint8_t> bytes = ReadBytes(kSuite + "dispose-restore-previous.gif");
    ASSERT_FALSE(bytes.empty()) << "install gdk-pixbuf-tests (scripts/install-deps.sh)";
    const std::vector<std::string> frames = SplitCommas(conf["config"]["frames"]);
    ASSERT_EQ(frames.size(), 4u);
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        PxImageGIF gif;
        ASSERT_TRUE(DecodeGif(bytes, gif, static_cast<int32_t>(i + 1)));
        EXPECT_EQ(gif.GetFrameCount(), 5);
        EXPECT_EQ(gif.GetGifDisposal(), 3);
        EXPECT_TRUE(SameAsReference(gif, ReadBytes(kSuite + conf[frames[i]]["pixels"]), nullptr));
    }
}

TEST(PxImageGIF, ReadAllFramesKeepsEveryComposedFrame) {
    std::map<std::string, Section> conf = ReadConf(kSuite + "dispose-keep.conf");
    PxImageGIF gif;
    ASSERT_TRUE(DecodeGif(ReadBytes(kSuite + "dispose-keep.gif"), gif, 3, true));
    ASSERT_EQ(gif.GetFrameArraySize(), 4);
    const std::vector<std::string> frames = SplitCommas(conf["config"]["frames"]);
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(gif.GetFrame(i), nullptr);
        EXPECT_TRUE(
            SameAsReference(*gif.GetFrame(i), ReadBytes(kSuite + conf[frames[i]]["pixels"]), nullptr));
    }
}

// Interlaced frames come in the passes 0, 8, 16 ...; 4, 12 ...; 2, 6 ...; 1, 3 ...: file line k of a
// frame one pixel wide carries index k, so each row shows which line landed there.
TEST(PxImageGIF, InterlacedLinesLandInTheirPassRows) {
    struct Case {
        int32_t height;
        std::vector<int> rows;  // the file line shown in each row, top first
    };
    const Case cases[] = {
        {1, {0}},          {2, {0, 1}},          {3, {0, 2, 1}},
        {4, {0, 2, 1, 3}}, {5, {0, 3, 2, 4, 1}}, {9, {0, 5, 3, 6, 2, 7, 4, 8, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        PxImageGIF lines = MakeImage(1, c.height, 8, [](int32_t, int32_t y) { return y; });
        const std::vector<uint8_t> file =
            GifFile(1, c.height, 256, {Descriptor(0, 0, 1, c.height, 0x40, {}, ImageData(lines))});
        PxImageGIF gif;
        ASSERT_TRUE(DecodeGif(file, gif));
        EXPECT_EQ(Indices(gif), c.rows);
    }
}

TEST(PxImageGIF, ImageMagickInterlacedFileMatchesItsOwnReading) {
    for (const char* name : {"rose_interlaced.gif", "rose16.gif", "check1.gif"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes =
            ReadBytes(std::string(ORVELLE_TEST_DATA_DIR) + "/image/gif/" + name);
        ASSERT_FALSE(bytes.empty()) << "run tests/data/image/gif/make-fixtures.sh";
        PxImageGIF gif;
        ASSERT_TRUE(DecodeGif(bytes, gif));
        EXPECT_EQ(Rgb(gif), ImageMagickRgb(bytes)) << "install imagemagick (scripts/install-deps.sh)";
    }
}

TEST(PxImageGIF, EmptyScreenTakesTheFirstFrameSize) {
    PxImageGIF pixels = MakeImage(3, 2, 1, [](int32_t x, int32_t y) { return (x + y) & 1; });
    const std::vector<uint8_t> file = GifFile(0, 0, 2, {Descriptor(0, 0, 3, 2, 0, {}, ImageData(pixels))});
    PxImageGIF gif;
    ASSERT_TRUE(DecodeGif(file, gif));
    EXPECT_EQ(gif.GetWidth(), 3);
    EXPECT_EQ(gif.GetHeight(), 2);
    EXPECT_EQ(Indices(gif), (std::vector<int>{0, 1, 0, 1, 0, 1}));
}

TEST(PxImageGIF, TransparentFrameGetsWhiteEntriesAfterItsTable) {
    PxImageGIF pixels = MakeImage(2, 1, 8, [](int32_t x, int32_t) { return x == 0 ? 5 : 63; });
    const std::vector<uint8_t> file =
        GifFile(2, 1, 64, {ControlBlock(1, 0, 5), Descriptor(0, 0, 2, 1, 0, {}, ImageData(pixels))});
    PxImageGIF gif;
    ASSERT_TRUE(DecodeGif(file, gif));
    EXPECT_EQ(gif.GetBpp(), 8);
    EXPECT_EQ(gif.GetTransparentIndex(), 5);
    uint8_t r, g, b;
    ASSERT_TRUE(gif.GetPaletteRgb(63, &r, &g, &b));
    EXPECT_EQ(r, 63 * 255 / 64);  // the table's own last entry
    for (int i = 64; i < 256; ++i) {
        ASSERT_TRUE(gif.GetPaletteRgb(static_cast<uint8_t>(i), &r, &g, &b));
        EXPECT_EQ(r & g & b, 255) << i;
    }
}

// ---- hostile files ----

// A control block of another length than 4: its first four bytes count, the rest is passed over;
// a shorter one is ignored. The frame after it decodes either way.
TEST(PxImageGIF, ControlBlockLengthIsChecked) {
    PxImageGIF pixels = MakeImage(2, 1, 1, [](int32_t x, int32_t) { return x; });
    struct Case {
        uint8_t count;
        int32_t transparent;
        uint32_t delay;
    };
    for (const Case& c : {Case{4, 1, 9}, Case{10, 1, 9}, Case{255, 1, 9}, Case{2, -1, 0}, Case{0, -1, 0}}) {
        SCOPED_TRACE(int(c.count));
        const std::vector<uint8_t> file = GifFile(
            2, 1, 2, {ControlBlock(1, 9, 1, c.count), Descriptor(0, 0, 2, 1, 0, {}, ImageData(pixels))});
        PxImageGIF gif;
        ASSERT_TRUE(DecodeGif(file, gif));
        EXPECT_EQ(gif.GetTransparentIndex(), c.transparent);
        EXPECT_EQ(gif.Props.FrameDelay, c.delay);
        EXPECT_EQ(Indices(gif), (std::vector<int>{0, 1}));
    }
}

TEST(PxImageGIF, ZeroSizeFramesAreNeitherCountedNorDecoded) {
    PxImageGIF pixels = MakeImage(2, 2, 1, [](int32_t x, int32_t y) { return x ^ y; });
    const std::vector<uint8_t> data = ImageData(pixels);
    const std::vector<uint8_t> file =
        GifFile(2, 2, 2,
                {Descriptor(0, 0, 0, 2, 0, {}, data), Descriptor(0, 0, 2, 0, 0x40, {}, data),
                 Descriptor(0, 0, 0, 0, 0, {}, data), Descriptor(0, 0, 2, 2, 0, {}, data)});
    PxImageGIF gif;
    ASSERT_TRUE(DecodeGif(file, gif));
    EXPECT_EQ(gif.GetFrameCount(), 1);
    EXPECT_EQ(Indices(gif), (std::vector<int>{0, 1, 1, 0}));
    PxImageGIF second;
    EXPECT_FALSE(DecodeGif(file, second, 1));
    EXPECT_EQ(second.GetFrameCount(), 1);
}

// A two-entry table makes a 1-bpp frame: indexes the data puts beyond it stay inside the pixel they
// belong to, a transparent index beyond it means no transparency, and composing a 256-colour frame
// onto the 1-bpp screen reads no palette entry that is not there.
TEST(PxImageGIF, FramePaletteSizesBoundIndexes) {
    PxImageGIF wide = MakeImage(8, 1, 8, [](int32_t x, int32_t) { return x % 2 == 0 ? 0 : 255; });
    const std::vector<uint8_t> file =
        GifFile(8, 1, 2, {ControlBlock(1, 0, 200), Descriptor(0, 0, 8, 1, 0, {}, ImageData(wide))});
    PxImageGIF gif;
    ASSERT_TRUE(DecodeGif(file, gif));
    EXPECT_EQ(gif.GetBpp(), 1);
    EXPECT_FALSE(gif.HasTransparentIndex());
    EXPECT_EQ(Indices(gif), (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1}));

    std::vector<uint8_t> table(256 * 3, 0x40);
    const std::vector<uint8_t> animation = GifFile(8, 1, 2,
                                                   {Descriptor(0, 0, 8, 1, 0, {}, ImageData(wide)),
                                                    Descriptor(0, 0, 8, 1, 0x87, table, ImageData(wide))});
    PxImageGIF composed;
    ASSERT_TRUE(DecodeGif(animation, composed, 1));
    EXPECT_EQ(composed.GetBpp(), 1);
    EXPECT_EQ(composed.GetPaletteSize(), 2);
}

// Image data of the given minimum code size holding the codes, each code size + 1 bits wide and
// packed least significant bit first, in one sub-block.
std::vector<uint8_t> LzwData(int codeSize, const std::vector<uint32_t>& codes) {
    std::vector<uint8_t> packed;
    uint64_t bits = 0;
    int count = 0;
    for (uint32_t code : codes) {
        bits |= uint64_t{code} << count;
        count += codeSize + 1;
        for (; count >= 8; count -= 8, bits >>= 8) packed.push_back(static_cast<uint8_t>(bits));
    }
    if (count > 0) packed.push_back(static_cast<uint8_t>(bits));
    // The minimum code size, then one sub-block (its length and bytes) and the terminator.
    std::vector<uint8_t> data(packed.size() + 3, 0);
    data[0] = static_cast<uint8_t>(codeSize);
    data[1] = static_cast<uint8_t>(packed.size());
    std::copy(packed.begin(), packed.end(), data.begin() + 2);
    return data;
}

// Codes are at most 12 bits wide, so a minimum code size of 12 (a first width of 13 and a clear code
// of 4096) would index past the decoder's 4096-entry tables: the frame's data is refused and the
// picture keeps the background. Code size 11 is the largest that is read.
TEST(PxImageGIF, MinimumCodeSizeAboveElevenIsRefused) {
    struct Case {
        int codeSize;
        std::vector<int> indices;
    };
    const Case cases[] = {{2, {1, 2, 3}}, {8, {1, 2, 3}}, {11, {1, 2, 3}}, {12, {0, 0, 0}}, {13, {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codeSize);
        const uint32_t clear = 1u << c.codeSize;
        const std::vector<uint8_t> data = LzwData(c.codeSize, {clear, 1, 2, 3, clear + 1});
        PxImageGIF gif;
        ASSERT_TRUE(DecodeGif(GifFile(3, 1, 4, {Descriptor(0, 0, 3, 1, 0, {}, data)}), gif));
        EXPECT_EQ(Indices(gif), c.indices);
    }
}

TEST(PxImageGIF, FramesCountedAreBounded) {
    PxImageGIF dot = MakeImage(1, 1, 1, [](int32_t, int32_t) { return 1; });
    const std::vector<uint8_t> frame = Descriptor(0, 0, 1, 1, 0, {}, ImageData(dot));
    std::vector<std::vector<uint8_t>> frames(9000, frame);
    const std::vector<uint8_t> file = GifFile(1, 1, 2, frames);
    PxImageGIF last;
    ASSERT_TRUE(DecodeGif(file, last, 8191));
    EXPECT_EQ(last.GetFrameCount(), 8192);
    PxImageGIF beyond;
    EXPECT_FALSE(DecodeGif(file, beyond, 8192));
    EXPECT_EQ(beyond.GetFrameCount(), 8192);
}

// A screen is weighed by its size alone, never by the data behind it: a sound 35-byte file whose 3000 x
// 3000 screen holds one 1 x 1 frame opens whole, as ImageMagick shows it on its screen, and a
// 65535 x 65535 screen is refused by the memory cap. Frames kept beside the screen are weighed with
// it: 400 kept copies of a 2000 x 2000 screen are refused, the first frame alone opens.
TEST(PxImageGIF, ScreensAreWeighedByTheirSize) {
    PxImageGIF white = MakeImage(1, 1, 1, [](int32_t, int32_t) { return 1; });
    const std::vector<uint8_t> dot =
        GifFile(3000, 3000, 2, {Descriptor(1500, 1000, 1, 1, 0, {}, ImageData(white))});
    ASSERT_EQ(dot.size(), 35u);
    PxImageGIF gif;
    ASSERT_TRUE(DecodeGif(dot, gif)) << gif.GetLastErrorText();
    EXPECT_EQ(gif.GetWidth(), 3000);
    EXPECT_EQ(gif.GetHeight(), 3000);
    EXPECT_EQ(gif.GetPixelIndex(1500, 3000 - 1 - 1000), 1);
    EXPECT_EQ(Rgb(gif), ImageMagickRgb(dot, "-coalesce"));

    const std::vector<uint8_t> huge =
        GifFile(65535, 65535, 256, {Descriptor(0, 0, 1, 1, 0, {}, ImageData(white))});
    PxImageGIF refused;
    EXPECT_FALSE(DecodeGif(huge, refused));
    EXPECT_STREQ(refused.GetLastErrorText(), "PXIMAGE_MAX_MEMORY exceeded");

    PxImageGIF grey = MakeImage(1, 1, 8, [](int32_t, int32_t) { return 1; });
    std::vector<std::vector<uint8_t>> frames(400, Descriptor(0, 0, 1, 1, 0, {}, ImageData(grey)));
    const std::vector<uint8_t> many = GifFile(2000, 2000, 256, frames);
    PxImageGIF all;
    EXPECT_FALSE(DecodeGif(many, all, 399, true));
    EXPECT_STREQ(all.GetLastErrorText(), "PXIMAGE_MAX_MEMORY exceeded");
    PxImageGIF first;
    EXPECT_TRUE(DecodeGif(many, first, 0));
}

// The rectangle saved for restoring to previous is made only when a frame after it is composed, and is
// weighed with the screen: on a 14200 x 14200 screen (202 MB), a first frame of 8300 x 8300 that
// restores to previous opens alone, and is refused when the frame after it is wanted (69 MB more); a
// first frame of 4000 x 4000 is saved and restored.
TEST(PxImageGIF, TheRectangleSavedForRestoringIsWeighedWithTheScreen) {
    PxImageGIF dot = MakeImage(1, 1, 8, [](int32_t, int32_t) { return 7; });
    const std::vector<uint8_t> data = ImageData(dot);  // one pixel: the rest of the rectangle is left
    struct Case {
        int32_t side;
        int32_t frame;
        bool opens;
    };
    for (const Case& c : {Case{8300, 0, true}, Case{8300, 1, false}, Case{4000, 1, true}}) {
        SCOPED_TRACE(::testing::Message() << c.side << ", frame " << c.frame);
        const std::vector<uint8_t> file =
            GifFile(14200, 14200, 256,
                    {ControlBlock(3 << 2, 0, 0), Descriptor(0, 0, c.side, c.side, 0, {}, data),
                     Descriptor(1, 0, 1, 1, 0, {}, data)});
        PxImageGIF gif;
        EXPECT_EQ(DecodeGif(file, gif, c.frame), c.opens) << gif.GetLastErrorText();
        EXPECT_STREQ(gif.GetLastErrorText(), c.opens ? "" : "PXIMAGE_MAX_MEMORY exceeded");
        if (!c.opens) continue;
        // Frame 1 shows the screen before frame 0 (index 0) but for its own pixel.
        EXPECT_EQ(gif.GetPixelIndex(0, 14200 - 1), c.frame == 0 ? 7 : 0);
        EXPECT_EQ(gif.GetPixelIndex(1, 14200 - 1), c.frame == 0 ? 0 : 7);
    }
}

// Frames are decoded straight onto the screen: where a frame's data ends early, the screen keeps what
// the frames before it left there.
TEST(PxImageGIF, AFrameCutShortLeavesTheScreenBelowIt) {
    const std::vector<uint8_t> full = LzwData(3, {8, 1, 1, 1, 1, 1, 1, 9});
    const std::vector<uint8_t> firstRow = LzwData(3, {8, 2, 2, 2});
    const std::vector<uint8_t> file =
        GifFile(3, 2, 4, {Descriptor(0, 0, 3, 2, 0, {}, full), Descriptor(0, 0, 3, 2, 0, {}, firstRow)});
    PxImageGIF gif;
    ASSERT_TRUE(DecodeGif(file, gif, 1));
    EXPECT_EQ(Indices(gif), (std::vector<int>{2, 2, 2, 1, 1, 1}));
}

// LZW data as compact as the format allows (runs growing by a pixel with every code, never cleared,
// then the longest run over and over) stands for its whole picture: 80 KB make a 256-colour screen of
// 14000 x 14000, and 55 KB of two frames the 24-bit picture of 8192 x 8192 of a true-colour file.
TEST(PxImageGIF, CompactRunsFillTheirWholePicture) {
    const std::string hostile = std::string(ORVELLE_TEST_DATA_DIR) + "/image/gif/hostile/";
    PxImageGIF runs;
    ASSERT_TRUE(DecodeGif(ReadBytes(hostile + "runs_14000.gif"), runs)) << runs.GetLastErrorText();
    ASSERT_EQ(runs.GetWidth(), 14000);
    ASSERT_EQ(runs.GetHeight(), 14000);
    ASSERT_EQ(runs.GetBpp(), 8);
    for (int32_t y = 0; y < runs.GetHeight(); ++y) {
        const uint8_t* row = runs.GetRowPointer(y);
        ASSERT_TRUE(std::all_of(row, row + runs.GetWidth(), [](uint8_t i) { return i == 255; })) << y;
    }
    // The first frame paints the screen blue but its last row, the second red from its second row on.
    PxImageGIF tiles;
    ASSERT_TRUE(DecodeGif(ReadBytes(hostile + "truecolour_8192.gif"), tiles)) << tiles.GetLastErrorText();
    ASSERT_EQ(tiles.GetWidth(), 8192);
    ASSERT_EQ(tiles.GetBpp(), 24);
    EXPECT_EQ(tiles.GetFrameCount(), 2);
    for (int32_t y = 0; y < tiles.GetHeight(); ++y) {
        const uint8_t* row = tiles.GetRowPointer(y);
        const uint8_t blue = y == tiles.GetHeight() - 1 ? 255 : 0;
        for (int32_t x = 0; x < tiles.GetWidth(); ++x)
            ASSERT_TRUE(row[3 * x] == blue && row[3 * x + 1] == 0 && row[3 * x + 2] == 255 - blue)
                << x << "," << y;
    }
}

// Disposal to background paints the rectangle of the frame before: a frame whose data fills its
// rectangle pays for that, but 190 frames of four pixels each over a 4000 x 4000 screen (6 KB) would
// paint 3 billion pixels to compose the last frame, and are refused once they have painted a few
// screens more than their pixels pay for. Their first frame opens, and so does the last of 60 frames of
// 1000 x 1000 whose data fills them (60 screens painted).
TEST(PxImageGIF, DisposalFillsArePaidForByTheFramesPixels) {
    const std::vector<uint8_t> bytes =
        ReadBytes(std::string(ORVELLE_TEST_DATA_DIR) + "/image/gif/hostile/disposal_fills_4000.gif");
    PxImageGIF last;
    EXPECT_FALSE(DecodeGif(bytes, last, 189));
    EXPECT_EQ(last.GetFrameCount(), 190);
    EXPECT_STREQ(last.GetLastErrorText(), "GIF frames ask for more composing than their pixels");
    PxImageGIF first;
    EXPECT_TRUE(DecodeGif(bytes, first, 0)) << first.GetLastErrorText();

    PxImageGIF full = MakeImage(1000, 1000, 8, [](int32_t x, int32_t y) { return (x + y) % 200; });
    const std::vector<uint8_t> frame = Descriptor(0, 0, 1000, 1000, 0, {}, ImageData(full));
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < 60; ++i) {
        frames.push_back(ControlBlock(2 << 2, 0, 0));
        frames.push_back(frame);
    }
    PxImageGIF sound;
    ASSERT_TRUE(DecodeGif(GifFile(1000, 1000, 256, frames), sound, 59)) << sound.GetLastErrorText();
    EXPECT_EQ(sound.GetPixelIndex(3, 1000 - 1 - 5), 8);
}

// A frame's indices are cut to its own colour table's depth, whatever the screen's: past the table they
// show the frame's filler (black, or white with a transparent index), never a colour of the global
// table behind it, and an index that the cut makes the transparent one leaves the screen as it is. The
// screen (8 bits, 256 greys) shows 10, 20, 30, 40 from its first frame; the second frame has a local
// table of 4 or 2 colours.
TEST(PxImageGIF, IndicesPastALocalTableAreCutToIt) {
    const std::vector<uint8_t> local = {200, 0, 0, 0, 200, 0, 0, 0, 200, 200, 200, 0};
    struct Rgb3 {
        uint8_t r, g, b;
        bool operator==(const Rgb3& o) const { return r == o.r && g == o.g && b == o.b; }
    };
    const Rgb3 red{200, 0, 0}, green{0, 200, 0}, yellow{200, 200, 0}, black{0, 0, 0}, white{255, 255, 255};
    const auto grey = [](int i) {
        return Rgb3{uint8_t(i * 255 / 256), uint8_t(i * 255 / 256), uint8_t(i * 255 / 256)};
    };
    struct Case {
        const char* name;
        int32_t entries;
        int32_t transparent;  // -1 none
        std::vector<int> indices;
        std::vector<Rgb3> shown;
    };
    const Case cases[] = {
        {"4 entries", 4, -1, {1, 5, 21, 3}, {green, black, black, yellow}},
        {"4 entries, 3 transparent", 4, 3, {1, 21, 19, 3}, {green, white, grey(30), grey(40)}},
        {"2 entries", 2, -1, {3, 2, 1, 0}, {green, red, green, red}},
    };
    PxImageGIF first = MakeImage(4, 1, 8, [](int32_t x, int32_t) { return 10 * (x + 1); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PxImageGIF second = MakeImage(4, 1, 8, [&](int32_t x, int32_t) { return c.indices[size_t(x)]; });
        const std::vector<uint8_t> table(local.begin(), local.begin() + 3 * c.entries);
        std::vector<std::vector<uint8_t>> blocks = {Descriptor(0, 0, 4, 1, 0, {}, ImageData(first))};
        if (c.transparent >= 0) blocks.push_back(ControlBlock(1, 0, uint8_t(c.transparent)));
        blocks.push_back(
            Descriptor(0, 0, 4, 1, uint8_t(0x80 | (c.entries == 4 ? 1 : 0)), table, ImageData(second)));
        PxImageGIF gif;
        ASSERT_TRUE(DecodeGif(GifFile(4, 1, 256, blocks), gif, 1)) << gif.GetLastErrorText();
        std::vector<Rgb3> shown;
        for (const RGBQUAD& q : Colours(gif)) shown.push_back({q.rgbRed, q.rgbGreen, q.rgbBlue});
        EXPECT_TRUE(shown == c.shown);
    }
}

TEST(PxImageGIF, StopRequestEndsTheDecode) {
    PxImageGIF gif;
    gif.SetStopRequest(1);
    EXPECT_FALSE(DecodeGif(ReadBytes(kSuite + "animation.gif"), gif));
    EXPECT_FALSE(gif.IsValid());
}

TEST(PxImageGIF, CutFileKeepsTheRowsDecodedSoFar) {
    PxImageGIF stripes = MakeImage(64, 64, 8, [](int32_t x, int32_t y) { return (x * 7 + y * 13) & 255; });
    std::vector<uint8_t> file = EncodeToBytes(stripes);
    file.resize(file.size() / 2);
    PxImageGIF gif;
    ASSERT_TRUE(DecodeGif(file, gif));
    EXPECT_EQ(gif.GetPixelIndex(5, 63), stripes.GetPixelIndex(5, 63));  // the top row arrived
}

TEST(PxImageGIF, NotAGifIsRefused) {
    for (const char* text : {"", "GIF", "GIF7 not really", "PNG\r\n\x1a\n"}) {
        SCOPED_TRACE(text);
        PxImageGIF gif;
        EXPECT_FALSE(DecodeGif(std::vector<uint8_t>(text, text + std::strlen(text)), gif));
    }
}

// ---- writing ----

TEST(PxImageGIF, HeaderAndCodeSizeFollowTheDepth) {
    struct Case {
        int32_t bpp;
        uint8_t flags;
        uint8_t codeSize;
    };
    for (const Case& c : {Case{1, 0x80, 2}, Case{4, 0xB3, 4}, Case{8, 0xF7, 8}}) {
        SCOPED_TRACE(c.bpp);
        PxImageGIF img = MakeImage(3, 3, c.bpp, [](int32_t x, int32_t) { return x; });
        const std::vector<uint8_t> file = EncodeToBytes(img);
        ASSERT_GT(file.size(), 13u);
        EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "GIF89a");
        EXPECT_EQ(file[10], c.flags);
        EXPECT_EQ(ImageData(img)[0], c.codeSize);
    }
}

// Save and reload through each coder at each depth, with long runs and more than 4096 codes, read by
// our decoder and by ImageMagick.
TEST(PxImageGIF, EveryCoderRoundTripsEveryDepth) {
    for (uint32_t coder : {PxImageGIF::CoderLzw, PxImageGIF::CoderNone, PxImageGIF::CoderRle}) {
        for (int32_t bpp : {1, 4, 8}) {
            SCOPED_TRACE("coder " + std::to_string(coder) + " bpp " + std::to_string(bpp));
            const int32_t colours = 1 << bpp;
            PxImageGIF img = MakeImage(300, 120, bpp, [&](int32_t x, int32_t y) {
                if (y < 40) return (x / 37 + y / 9) % colours;  // runs of many lengths
                if (y < 80) return static_cast<int32_t>((x * 31 + y * 17 + x * y) % colours);  // noise
                return x < 299 ? 1 % colours : 0;  // a run across rows
            });
            img.SetFormatOptions(coder, PXIMAGE_FORMAT_GIF);
            const std::vector<uint8_t> file = EncodeToBytes(img);
            PxImageGIF back;
            ASSERT_TRUE(DecodeGif(file, back));
            EXPECT_EQ(back.GetBpp(), bpp);
            EXPECT_EQ(Indices(back), Indices(img));
            EXPECT_EQ(ImageMagickRgb(file), Rgb(img)) << "install imagemagick (scripts/install-deps.sh)";
        }
    }
}

TEST(PxImageGIF, TrueColourImageIsWrittenAsTiles) {
    PxImage photo(34, 30, 24, PXIMAGE_FORMAT_GIF);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 34; ++x)
            photo.SetPixelColor(x, y,
                                RGBQUAD{static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 8), 200, 0});
    PxMemFile out;
    ASSERT_TRUE(out.Open());
    ASSERT_TRUE(photo.Encode(&out, PXIMAGE_FORMAT_GIF));
    const uint8_t* p = out.GetBuffer(false);
    const std::vector<uint8_t> file(p, p + out.Size());
    PxImageGIF back;
    ASSERT_TRUE(DecodeGif(file, back));
    EXPECT_EQ(back.GetFrameCount(), 4);
    EXPECT_EQ(back.GetBpp(), 24);
    EXPECT_EQ(Colours(back), Colours(photo));
}

TEST(PxImageGIF, AnimationKeepsFramesLoopCountAndComment) {
    PxImageGIF a = MakeImage(4, 3, 4, [](int32_t x, int32_t y) { return x + y; });
    PxImageGIF b = MakeImage(4, 3, 4, [](int32_t x, int32_t) { return 15 - x; });
    b.SetPaletteEntry(15, 1, 2, 3);
    PxImage* frames[] = {&a, &b};
    struct Case {
        int32_t loop;
        bool block;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{5, true}}) {
        SCOPED_TRACE(c.loop);
        PxImageGIF writer;
        writer.SetLoopCount(c.loop);
        writer.SetComment("Orvelle");
        PxMemFile out;
        ASSERT_TRUE(out.Open());
        ASSERT_TRUE(writer.EncodeFrames(&out, frames, 2, true, false));
        const uint8_t* p = out.GetBuffer(false);
        const std::vector<uint8_t> file(p, p + out.Size());
        EXPECT_EQ(std::string(file.begin(), file.end()).find("NETSCAPE2.0") != std::string::npos, c.block);
        for (int32_t i = 0; i < 2; ++i) {
            PxImageGIF back;
            ASSERT_TRUE(DecodeGif(file, back, i));
            EXPECT_EQ(back.GetFrameCount(), 2);
            EXPECT_EQ(back.GetLoopCount(), c.loop);
            EXPECT_STREQ(back.GetComment(), "Orvelle");
            EXPECT_EQ(Colours(back), Colours(*frames[i]));
        }
    }
}

TEST(PxImageGIF, AnimationRefusalsNameTheirCause) {
    PxImageGIF a = MakeImage(2, 2, 8, [](int32_t, int32_t) { return 0; });
    PxImage empty(PXIMAGE_FORMAT_GIF);
    PxImage photo(2, 2, 24, PXIMAGE_FORMAT_GIF);
    PxImage* withNull[] = {&a, nullptr};
    PxImage* withEmpty[] = {&a, &empty};
    PxImage* withPhoto[] = {&a, &photo};
    PxMemFile out;
    ASSERT_TRUE(out.Open());
    struct Case {
        PxFile* stream;
        PxImage* const* images;
        int32_t count;
        const char* text;
    };
    const Case cases[] = {
        {nullptr, withNull, 1, "invalid file pointer"},
        {&out, nullptr, 1, "multipage GIF, no images!"},
        {&out, withNull, 0, "multipage GIF, no images!"},
        {&out, withNull, 2, "Bad image pointer"},
        {&out, withEmpty, 2, "Empty image"},
        {&out, withPhoto, 2,
         "PxImageGIF::Encode cannot create animated GIFs with a true color frame. Use DecreaseBpp before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PxImageGIF writer;
        EXPECT_FALSE(writer.EncodeFrames(c.stream, c.images, c.count, false, false));
        EXPECT_STREQ(writer.GetLastErrorText(), c.text);
    }
}

TEST(PxImageGIF, WriteErrorsAreReported) {
    FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    PxImage img(40, 40, 8, PXIMAGE_FORMAT_GIF);
    img.ClearPixels(3);
    EXPECT_FALSE(img.EncodeFile(full, PXIMAGE_FORMAT_GIF));
    EXPECT_STREQ(img.GetLastErrorText(), "Write Error in GIF file");
    std::fclose(full);
}

TEST(PxImageGIF, SidesBeyondTheFormatAreRefused) {
    PxImage line(70000, 1, 1, PXIMAGE_FORMAT_GIF);
    PxMemFile out;
    ASSERT_TRUE(out.Open());
    EXPECT_FALSE(line.Encode(&out, PXIMAGE_FORMAT_GIF));
    EXPECT_STREQ(line.GetLastErrorText(), "GIF image larger than 65535 pixels");
}

TEST(PxImageGIF, DetectionFindsGifAndRefusesOtherBytes) {
    PxImage img;
    ASSERT_TRUE(img.Load(kSuite + "four-colors.gif", PXIMAGE_FORMAT_JPG)) << img.GetLastErrorText();
    EXPECT_EQ(img.GetFormat(), PXIMAGE_FORMAT_GIF);
    EXPECT_EQ(img.GetWidth(), 2);
    PxImage text;
    std::vector<uint8_t> words = {'G', 'I', 'F', ' ', 'i', 's', ' ', 'a', ' ', 'w', 'o', 'r', 'd'};
    PxMemFile in(words.data(), static_cast<int32_t>(words.size()));
    EXPECT_FALSE(text.Decode(&in, PXIMAGE_FORMAT_UNKNOWN));
    EXPECT_STREQ(text.GetLastErrorText(), "Decode: Unknown or wrong format");
}

}  // namespace
