#pragma once
// What the metafile record tests share: a fixture of tests/data/image/wmf/ decoded, and one of its
// pixels held against the colour worked out by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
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

// One pixel of a 40 x 40 fixture and the colour it must have.
struct RecordCase {
    const char* file;
    int x, y;
    uint32_t rgb;
    int tolerance = 0;
    friend void PrintTo(const RecordCase& c, std::ostream* os) {
        *os << c.file << " at " << c.x << "," << c.y;
    }
};

inline void ExpectPixel(const RecordCase& c) {
    PxImageWMF img;
    ASSERT_TRUE(Decode(img, c.file)) << img.GetLastErrorText();
    ASSERT_EQ(img.GetWidth(), 40);
    ASSERT_EQ(img.GetHeight(), 40);
    const uint32_t got = Rgb(img, c.x, c.y);
    EXPECT_TRUE(Near(got, c.rgb, c.tolerance)) << std::hex << "got " << got << ", want " << c.rgb;
}

// A fixture whose drawing costs more than its budget: refused with the reason, no picture made.
inline void ExpectOverBudget(const std::string& file) {
    PxImageWMF img;
    EXPECT_FALSE(Decode(img, file));
    EXPECT_STREQ(img.GetLastErrorText(), "WMF asks for more drawing than its picture allows");
    EXPECT_FALSE(img.IsValid());
}

}  // namespace metafiletest
