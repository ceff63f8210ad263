// The thumbnail shrink reads packed palette rows in place: its pixels must be exactly those of
// averaging every source pixel's colour as the image reads it one pixel at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "image/PxImage.h"
#include "image/PxThumbnail.h"

namespace {

// The per-pixel average: each target pixel takes the source pixels of its column and row spans
// (start i * source / target, end (i + 1) * source / target, at least one pixel), rounded to nearest.
std::vector<uint8_t> PerPixelShrink(const PxImage& source, int32_t width, int32_t height) {
    const auto span = [](int32_t i, int32_t from, int32_t to) {
        const auto start = static_cast<int32_t>(int64_t{i} * from / to);
        const auto end = static_cast<int32_t>(int64_t{i + 1} * from / to);
        return std::pair{start, std::max(end, start + 1)};
    };
    std::vector<uint8_t> out;
    for (int32_t ty = 0; ty < height; ++ty) {
        const auto [y0, y1] = span(ty, source.GetHeight(), height);
        for (int32_t tx = 0; tx < width; ++tx) {
            const auto [x0, x1] = span(tx, source.GetWidth(), width);
            uint64_t b = 0, g = 0, r = 0;
            for (int32_t y = y0; y < y1; ++y)
                for (int32_t x = x0; x < x1; ++x) {
                    const RGBQUAD c = source.GetPixelColorUnchecked(x, y, false);
                    b += c.rgbBlue;
                    g += c.rgbGreen;
                    r += c.rgbRed;
                }
            const uint64_t area = uint64_t(x1 - x0) * uint64_t(y1 - y0);
            for (uint64_t v : {b, g, r}) out.push_back(static_cast<uint8_t>((v + area / 2) / area));
        }
    }
    return out;
}

std::vector<uint8_t> Pixels(const PxImage& image) {
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        const uint8_t* row = image.GetRowPointer(y);
        out.insert(out.end(), row, row + 3 * image.GetWidth());
    }
    return out;
}

// A palette picture of random indices over random colours in its first entries (the others stay black).
std::unique_ptr<PxImage> RandomPalettePicture(int32_t width, int32_t height, uint32_t bpp, uint32_t entries,
                                              std::mt19937& random) {
    auto image = std::make_unique<PxImage>(uint32_t(width), uint32_t(height), bpp, PXIMAGE_FORMAT_BMP);
    std::vector<RGBQUAD> palette(entries);
    for (RGBQUAD& c : palette)
        c = RGBQUAD{uint8_t(random()), uint8_t(random()), uint8_t(random()), uint8_t(random())};
    image->SetPaletteQuads(palette.data(), entries);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image->SetPixelIndexUnchecked(x, y, static_cast<uint8_t>(random() % (1u << bpp)));
    return image;
}

}  // namespace

TEST(PxThumbnailShrink, PaletteRowsGiveThePerPixelAverage) {
    struct Case {
        uint32_t bpp;
        uint32_t entries;
        int32_t width, height;  // source
        int32_t tw, th;         // target
    };
    const Case cases[] = {
        // Spans that start and end inside bytes, and spans longer than one 64-bit word.
        {1, 2, 37, 23, 5, 4},
        {1, 2, 203, 9, 2, 3},
        {1, 2, 517, 3, 3, 1},
        {1, 2, 64, 2, 1, 1},
        {1, 1, 70, 11, 9, 2},
        {4, 16, 37, 23, 5, 4},
        {4, 16, 19, 5, 19, 5},
        {4, 7, 41, 13, 6, 6},
        {8, 256, 37, 23, 5, 4},
        {8, 256, 255, 3, 7, 1},
        {8, 40, 61, 17, 4, 3},
        // Enlarging a tiny picture repeats its pixels.
        {1, 2, 3, 2, 11, 7},
        {4, 16, 3, 2, 10, 5},
        {8, 256, 2, 2, 9, 9},
    };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bpp << " bpp " << c.width << "x" << c.height << " to " << c.tw
                                          << "x" << c.th << ", " << c.entries << " entries");
        const std::unique_ptr<PxImage> source =
            RandomPalettePicture(c.width, c.height, c.bpp, c.entries, random);
        ASSERT_TRUE(source->IsValid());
        std::unique_ptr<PxImage> shrunk = ShrinkToSize(*source, c.tw, c.th);
        ASSERT_TRUE(shrunk);
        ASSERT_EQ(shrunk->GetBpp(), 24);
        EXPECT_EQ(Pixels(*shrunk), PerPixelShrink(*source, c.tw, c.th));
    }
}

TEST(PxThumbnailShrink, TrueColourGivesThePerPixelAverage) {
    struct Case {
        int32_t width, height, tw, th;
    };
    const Case cases[] = {
        {53, 29, 6, 5},
        {80, 60, 69, 52},    // a JPEG decoded at 1/8 for the grid: spans of one and two pixels
        {138, 104, 69, 52},  // every pixel over four
        {69, 52, 69, 52},    // over one
        {101, 52, 69, 52},   // over one or two across, one down
        {69, 103, 69, 52},   // over one across, one or two down
        {80, 60, 39, 52},    // over two or three across: the sums of the wider spans
        {69, 200, 69, 52},   // tall and narrow: over one across but three or four down
        {101, 170, 69, 52},  // over one or two across, three or four down
        {207, 156, 69, 52},  // over three each way
        {3, 2, 11, 7},       // enlarging repeats pixels
        {300, 250, 1, 1},    // 75,000 pixels under one: sums beyond 32 bits' fast path
        {300, 250, 2, 1},
    };
    std::mt19937 random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " to " << c.tw << "x" << c.th);
        PxImage source(uint32_t(c.width), uint32_t(c.height), 24, PXIMAGE_FORMAT_BMP);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                source.SetPixelColor(x, y,
                                     RGBQUAD{uint8_t(random()), uint8_t(random()), uint8_t(random()), 0});
        std::unique_ptr<PxImage> shrunk = ShrinkToSize(source, c.tw, c.th);
        ASSERT_TRUE(shrunk);
        EXPECT_EQ(Pixels(*shrunk), PerPixelShrink(source, c.tw, c.th));
    }
}

// An average whose rounded sum is a whole number of areas: 25 ones among 49 pixels round to exactly
// one, where a product with an inexact 1/49 falls just short of it; so do 33,100 ones among the
// 66,199 pixels of a 343 x 193 picture, an area above the fast path's. The palette pictures take the
// general path, the true-colour ones the small-area and the general path.
TEST(PxThumbnailShrink, AnAverageOnAWholeNumberIsNotCutShort) {
    struct Case {
        uint32_t bpp;
        int32_t width, height;
    };
    const Case cases[] = {{24, 7, 7}, {8, 7, 7}, {4, 7, 7}, {1, 7, 7}, {24, 343, 193}, {8, 343, 193}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bpp << " bpp " << c.width << "x" << c.height);
        PxImage source(uint32_t(c.width), uint32_t(c.height), c.bpp, PXIMAGE_FORMAT_BMP);
        const RGBQUAD palette[] = {{0, 0, 0, 0}, {1, 1, 1, 0}};
        if (c.bpp != 24) source.SetPaletteQuads(palette, 2);
        const int32_t area = c.width * c.height, ones = area - area / 2;
        for (int32_t i = 0; i < area; ++i) {
            const uint8_t v = i < ones ? 1 : 0;
            if (c.bpp == 24)
                source.SetPixelColor(i % c.width, i / c.width, RGBQUAD{v, v, v, 0});
            else
                source.SetPixelIndexUnchecked(i % c.width, i / c.width, v);
        }
        std::unique_ptr<PxImage> shrunk = ShrinkToSize(source, 1, 1);
        ASSERT_TRUE(shrunk);
        EXPECT_EQ(Pixels(*shrunk), (std::vector<uint8_t>{1, 1, 1}));
    }
}
