#pragma once
// What the metafile record tests share: the fixtures of tests/data/image/wmf/ decoded, and their
// pixels read as 0xRRGGBB from the top row down. The undrawn part of a picture is magenta.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ImageTestFiles.h"
#include "image/PxFile.h"
#include "image/PxImageWMF.h"

namespace metafiletest {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kBlack = 0x000000, kWhite = 0xFFFFFF;
constexpr uint32_t kMagenta = 0xFF00FF, kYellow = 0xFFFF00, kCyan = 0x00FFFF;

// The pixel at column x, row y counted from the top, as 0xRRGGBB.
inline uint32_t Rgb(const PxImage& img, int x, int y) {
    const RGBQUAD c = img.GetPixelColor(x, img.GetHeight() - 1 - y, false);
    return uint32_t{c.rgbRed} << 16 | uint32_t{c.rgbGreen} << 8 | c.rgbBlue;
}

inline bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance) return false;
    return true;
}

inline bool Decode(PxImageWMF& img, const std::string& name) {
    std::vector<uint8_t> bytes = imagetest::ReadBytes(imagetest::DataPath("wmf/" + name));
    PxMemFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
    return img.Decode(&file);
}

}  // namespace metafiletest
