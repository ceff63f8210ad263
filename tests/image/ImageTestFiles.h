#pragma once
// Fixture files of the image tests and the peer tools they are compared with (djpeg, cjpeg).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImage.h"

namespace imagetest {

inline std::string DataPath(const std::string& name) {
    return std::string(ORVELLE_TEST_DATA_DIR) + "/image/" + name;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> RunCommand(const std::string& command) {
    std::vector<uint8_t> out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.insert(out.end(), buffer, buffer + n);
    ::pclose(pipe);
    return out;
}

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

// ImageMagick's reading of a file ("file[n]" for frame n): 8-bit red, green, blue, alpha, top row first.
inline std::vector<uint8_t> PeerRgba(const std::string& path) {
    return RunCommand("/usr/bin/convert '" + path + "' -depth 8 rgba:- 2>/dev/null");
}

// True when the image matches the peer's red-green-blue-alpha bytes (top row first): colours within
// tolerance wherever the peer's pixel is not fully transparent, and, with withAlpha, the alpha plane
// (255 without one) equal to the peer's alpha.
inline ::testing::AssertionResult SameRgba(const PxImage& image, const std::vector<uint8_t>& rgba, bool withAlpha,
                                           int tolerance = 0) {
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    if (rgba.empty())
        return ::testing::AssertionFailure() << "ImageMagick gave no picture (scripts/install-deps.sh installs it)";
    if (rgba.size() != pixels * 4)
        return ::testing::AssertionFailure() << "peer has " << rgba.size() / 4 << " pixels, image " << pixels;
    const int32_t height = image.GetHeight();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * image.GetWidth() + x) * 4];
            const int32_t row = height - 1 - y;
            const RGBQUAD c = image.GetPixelColor(x, row, false);
            const int alpha = image.HasAlpha() ? image.GetAlpha(x, row) : 255;
            if (withAlpha && alpha != p[3])
                return ::testing::AssertionFailure() << "alpha at (" << x << "," << y << ") " << alpha << " vs " << int(p[3]);
            if (p[3] == 0) continue;
            const int worst = std::max({std::abs(c.rgbRed - p[0]), std::abs(c.rgbGreen - p[1]), std::abs(c.rgbBlue - p[2])});
            if (worst > tolerance)
                return ::testing::AssertionFailure() << "colour at (" << x << "," << y << ") " << int(c.rgbRed) << ","
                                                     << int(c.rgbGreen) << "," << int(c.rgbBlue) << " vs " << int(p[0])
                                                     << "," << int(p[1]) << "," << int(p[2]);
        }
    return ::testing::AssertionSuccess();
}

// Decodes the file's bytes in the given format only (Load would go on to detection).
inline bool DecodeAs(PxImage& image, const std::string& path, uint32_t format) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    PxMemFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
    return image.Decode(&file, format);
}

// True when both images have the same size, depth, alpha plane and colour at every pixel.
inline bool SameImage(const PxImage& a, const PxImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBpp() != b.GetBpp() ||
        a.HasAlpha() != b.HasAlpha())
        return false;
    for (int32_t y = 0; y < a.GetHeight(); ++y)
        for (int32_t x = 0; x < a.GetWidth(); ++x)
            if (!(a.GetPixelColor(x, y, true) == b.GetPixelColor(x, y, true))) return false;
    return true;
}

}  // namespace imagetest
