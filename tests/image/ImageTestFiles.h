#pragma once
// What the image tests share: fixture files and the Debian sample files, decoding and encoding through
// the dispatch in memory, the peer tools' pictures (ImageMagick's pixel pipe, djpeg), pixel comparisons
// and test patterns. A codec test includes this header instead of keeping its own copies.
//
// A missing file or peer tool fails the test that needs it, with a message naming the install step:
// the tests never pass by skipping what they could not check.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImage.h"
#include "tests/support/SameImage.h"

namespace imagetest {

inline constexpr const char* kInstallHint = "; scripts/install-deps.sh installs it";

// Folders of real image files shipped by Debian packages (see scripts/install-deps.sh).
inline const std::string kPngSuite = "/usr/share/doc/libsixel-examples/examples/images/pngsuite/";
inline const std::string kGoImages = "/usr/share/gocode/src/golang.org/x/image/testdata/";
inline const std::string kGoExifSamples = "/usr/share/gocode/src/github.com/rwcarlsen/goexif/exif/samples/";
inline const std::string kPixbufImages = "/usr/libexec/installed-tests/gdk-pixbuf/test-images/";
inline const std::string kSdlImages = "/usr/libexec/installed-tests/SDL2_image/";
inline const std::string kExifOrientations = "/usr/share/doc/jmagick6-docs/examples/exif_orientation/";

// A fixture under tests/data/image/.
inline std::string DataPath(const std::string& name) {
    return std::string(ORVELLE_TEST_DATA_DIR) + "/image/" + name;
}

// The path, after failing the test when no regular file is there (a Debian sample file not installed).
inline std::string Installed(const std::string& path) {
    if (!std::filesystem::is_regular_file(path)) ADD_FAILURE() << path << " is missing" << kInstallHint;
    return path;
}

// The whole file; fails the test when it cannot be read.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path << kInstallHint;
        return {};
    }
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What a shell command writes to its standard output; fails the test when the command cannot be run
// (a peer tool that is not installed). A tool that warns about a damaged input may exit with an error
// and still give its picture: the caller judges what came out.
inline std::vector<uint8_t> RunCommand(const std::string& command) {
    std::vector<uint8_t> out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot start: " << command;
        return out;
    }
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.insert(out.end(), buffer, buffer + n);
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 126 || WEXITSTATUS(status) == 127)
        ADD_FAILURE() << "cannot run: " << command << "; scripts/install-deps.sh installs the peer tools";
    return out;
}

// Decodes the bytes through the dispatch with the format code (PXIMAGE_FORMAT_UNKNOWN: detection).
inline bool DecodeBytes(PxImage& img, std::vector<uint8_t> bytes, uint32_t format) {
    PxMemFile f(bytes.empty() ? nullptr : bytes.data(), static_cast<int32_t>(bytes.size()));
    if (bytes.empty()) f.Open();
    return img.Decode(&f, format);
}

// Encodes the image into memory through the dispatch; *ok tells whether the encoder succeeded.
inline std::vector<uint8_t> EncodeBytes(PxImage& img, uint32_t format, bool* ok) {
    PxMemFile f;
    f.Open();
    *ok = img.Encode(&f, format);
    const uint8_t* data = f.GetBuffer(false);
    return std::vector<uint8_t>(data, data + f.Size());
}

// ---- peer pictures ----

// A binary PGM (P5) or PPM (P6) with maximum value 255, rows top-down.
struct Pnm {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> samples;
};

inline Pnm ParsePnm(const std::vector<uint8_t>& bytes) {
    Pnm pnm;
    if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6')) return pnm;
    size_t pos = 2;
    int fields[3] = {};
    for (int& field : fields) {
        while (pos < bytes.size() && std::isspace(bytes[pos])) ++pos;
        while (pos < bytes.size() && std::isdigit(bytes[pos])) field = field * 10 + (bytes[pos++] - '0');
    }
    ++pos;  // the single whitespace after the maximum value
    pnm.width = fields[0];
    pnm.height = fields[1];
    pnm.channels = bytes[1] == '5' ? 1 : 3;
    pnm.samples.assign(bytes.begin() + static_cast<long>(std::min(pos, bytes.size())), bytes.end());
    if (pnm.samples.size() != static_cast<size_t>(pnm.width) * pnm.height * pnm.channels) pnm = Pnm{};
    return pnm;
}

// djpeg's picture of a file, with extra switches (for example "-scale 1/2").
inline Pnm Djpeg(const std::string& path, const std::string& switches = "") {
    return ParsePnm(RunCommand("djpeg -pnm " + switches + " '" + path + "' 2>/dev/null"));
}

// A picture as 8-bit red, green, blue, alpha samples, rows top-down.
struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> samples;
    const uint8_t* At(int x, int y) const { return &samples[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Reads a PAM (P7) of depth 1 to 4 with maximum value 255 into RGBA (grey spread to three channels,
// alpha 255 where the file has none).
inline Rgba ParsePam(const std::vector<uint8_t>& bytes) {
    Rgba out;
    const std::string text(bytes.begin(), bytes.end());
    const size_t end = text.find("ENDHDR\n");
    if (text.rfind("P7\n", 0) != 0 || end == std::string::npos) return out;
    int depth = 0;
    std::sscanf(text.c_str() + text.find("WIDTH"), "WIDTH %d", &out.width);
    std::sscanf(text.c_str() + text.find("HEIGHT"), "HEIGHT %d", &out.height);
    std::sscanf(text.c_str() + text.find("DEPTH"), "DEPTH %d", &depth);
    const size_t pixels = static_cast<size_t>(out.width) * out.height;
    const uint8_t* p = bytes.data() + end + 7;
    if (depth < 1 || depth > 4 || bytes.size() - (end + 7) != pixels * depth) return Rgba{};
    for (size_t i = 0; i < pixels; ++i, p += depth) {
        const bool grey = depth < 3;
        const uint8_t alpha = depth == 2 ? p[1] : depth == 4 ? p[3] : 255;
        out.samples.insert(out.samples.end(), {p[0], grey ? p[0] : p[1], grey ? p[0] : p[2], alpha});
    }
    return out;
}

// ImageMagick's reading of a file (its first frame, or the frame given), through its pixel pipe.
inline Rgba Magick(const std::string& path, int frame = 0) {
    return ParsePam(RunCommand("/usr/bin/convert '" + path + "[" + std::to_string(frame) + "]' -depth 8 pam:-"));
}

// ---- comparisons ----

// How transparent the image shows a pixel: its alpha plane, palette alpha, transparent index or
// transparent colour.
inline uint8_t ShownAlpha(const PxImage& img, int x, int y) {
    if (img.HasAlpha()) return img.GetAlpha(x, y);
    if (img.HasPalette()) {
        const uint8_t i = img.GetPixelIndex(x, y);
        if (img.Props.PaletteAlpha) return img.GetPalette()[i].rgbReserved;
        return img.GetTransparentIndex() == i ? 0 : 255;
    }
    return img.HasTransparentIndex() && img.GetPixelColor(x, y, false) == img.Props.TransparentColor ? 0
                                                                                                     : 255;
}

// True when every colour and shown alpha of the image is within tolerance of the peer's (rows flipped).
inline ::testing::AssertionResult SameAsRgba(const PxImage& img, const Rgba& peer, int tolerance = 0) {
    if (peer.width == 0) return ::testing::AssertionFailure() << "the peer gave no picture";
    if (img.GetWidth() != peer.width || img.GetHeight() != peer.height)
        return ::testing::AssertionFailure() << "size " << img.GetWidth() << "x" << img.GetHeight() << " vs "
                                             << peer.width << "x" << peer.height;
    for (int y = 0; y < peer.height; ++y)
        for (int x = 0; x < peer.width; ++x) {
            const RGBQUAD c = img.GetPixelColor(x, peer.height - 1 - y, false);
            const uint8_t* p = peer.At(x, y);
            const int mine[4] = {c.rgbRed, c.rgbGreen, c.rgbBlue, ShownAlpha(img, x, peer.height - 1 - y)};
            for (int i = 0; i < 4; ++i)
                if (std::abs(mine[i] - p[i]) > tolerance)
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") from the top, channel " << i << ": "
                           << mine[i] << " vs " << int{p[i]};
        }
    return ::testing::AssertionSuccess();
}

// True when every sample of the image is within tolerance of the peer's (rows flipped, blue-green-red
// against red-green-blue, grey palette images against one channel).
inline ::testing::AssertionResult SamePixels(const PxImage& image, const Pnm& peer, int tolerance = 0) {
    if (peer.width == 0) return ::testing::AssertionFailure() << "the peer gave no picture";
    if (image.GetWidth() != peer.width || image.GetHeight() != peer.height)
        return ::testing::AssertionFailure() << "size " << image.GetWidth() << "x" << image.GetHeight()
                                             << " vs " << peer.width << "x" << peer.height;
    int worst = 0;
    for (int y = 0; y < peer.height; ++y)
        for (int x = 0; x < peer.width; ++x) {
            const RGBQUAD c = image.GetPixelColor(x, peer.height - 1 - y, false);
            const uint8_t* p = &peer.samples[(static_cast<size_t>(y) * peer.width + x) * peer.channels];
            const int r = p[0], g = peer.channels == 3 ? p[1] : p[0], b = peer.channels == 3 ? p[2] : p[0];
            worst =
                std::max({worst, std::abs(c.rgbRed - r), std::abs(c.rgbGreen - g), std::abs(c.rgbBlue - b)});
        }
    if (worst > tolerance) return ::testing::AssertionFailure() << "largest difference " << worst;
    return ::testing::AssertionSuccess();
}

// ---- test patterns ----

// An image of the depth (1, 4, 8 or 24) whose neighbouring pixels differ: palette depths use every
// entry of a palette of distinct colours, 24 bits vary each channel its own way.
inline PxImage Pattern(uint32_t bpp, int width, int height, uint32_t format) {
    PxImage img(static_cast<uint32_t>(width), static_cast<uint32_t>(height), bpp, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (bpp == 24)
                img.SetPixelColor(x, y, RGBQUAD{uint8_t(x * 19), uint8_t(y * 37), uint8_t(x * y * 5), 0});
            else
                img.SetPixelIndex(x, y, static_cast<uint8_t>((x + 3 * y) % (1 << bpp)));
        }
    if (bpp != 24)
        for (int i = 0; i < (1 << bpp); ++i)
            img.SetPaletteEntry(static_cast<uint8_t>(i), uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 3));
    return img;
}

// A 24-bit image whose colours change slowly, for codecs that lose fine detail (JPEG); up to 37 x 21
// pixels no channel wraps.
inline PxImage Smooth(int width, int height, uint32_t format) {
    PxImage img(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 24, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.SetPixelColor(x, y, RGBQUAD{uint8_t(x * 6), uint8_t(y * 11), uint8_t(128 + x - y), 0});
    return img;
}

// A width x height 24-bit image whose every pixel is the colour.
inline PxImage Flat(int32_t width, int32_t height, RGBQUAD colour) {
    PxImage img(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 24, PXIMAGE_FORMAT_BMP);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) img.SetPixelColor(x, y, colour);
    return img;
}

}  // namespace imagetest
