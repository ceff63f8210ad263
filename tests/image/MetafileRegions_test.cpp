// The clip and region records and the region the metafile surface keeps as its clip. The region is
// held against a picture of pixels combined one by one; the fixtures of
// tests/data/image/wmf/make-regions.py against pixels worked out by hand (see the comments there).
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "ImageTestFiles.h"
#include "MetafilePixels.h"
#include "image/PxFile.h"
#include "image/PxImageWMF.h"
#include "platform/MetaRegion.h"
#include "platform/MetafileCanvas.h"

using imagetest::DataPath;
using imagetest::ReadBytes;
using plat::TClipMode;
using plat::TMetaBox;
using plat::TMetaRegion;

namespace {

// ---- the region against pixels ----

constexpr int kSide = 24;

struct Pixels {
    std::vector<bool> in = std::vector<bool>(kSide * kSide);
    void Add(const TMetaBox& b) {
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x) in[y * kSide + x] = true;
    }
};

std::vector<TMetaBox> RandomBoxes(std::mt19937& rng, int count) {
    std::vector<TMetaBox> boxes;
    for (int i = 0; i < count; ++i) {
        const int x = int(rng() % kSide), y = int(rng() % kSide);
        boxes.push_back({x, y, x + 1 + int(rng() % (kSide - x)), y + 1 + int(rng() % (kSide - y))});
    }
    return boxes;
}

TMetaRegion UnionOf(const std::vector<TMetaBox>& boxes) {
    uint64_t allowance = 1 << 20;
    TMetaRegion region;
    EXPECT_TRUE(TMetaRegion::Union(boxes, allowance, region));
    return region;
}

void ExpectPixels(const TMetaRegion& region, const Pixels& want, const std::string& what) {
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            ASSERT_EQ(region.Contains(x, y), bool(want.in[y * kSide + x])) << what << " at " << x << "," << y;
}

TEST(MetaRegion, CombinesInEveryModeAsItsPixelsDo) {
    std::mt19937 rng(5);
    for (int round = 0; round < 40; ++round) {
        const std::vector<TMetaBox> first = RandomBoxes(rng, 1 + round % 7),
                                    second = RandomBoxes(rng, 1 + round % 5);
        Pixels a, b;
        for (const TMetaBox& box : first) a.Add(box);
        for (const TMetaBox& box : second) b.Add(box);
        const TMetaRegion ra = UnionOf(first), rb = UnionOf(second);
        ExpectPixels(ra, a, "union");
        for (TClipMode mode :
             {TClipMode::And, TClipMode::Or, TClipMode::Xor, TClipMode::Diff, TClipMode::Copy}) {
            Pixels want;
            for (int i = 0; i < kSide * kSide; ++i) {
                const bool p = a.in[i], q = b.in[i];
                want.in[i] = mode == TClipMode::And    ? p && q
                             : mode == TClipMode::Or   ? p || q
                             : mode == TClipMode::Xor  ? p != q
                             : mode == TClipMode::Diff ? p && !q
                                                       : q;
            }
            TMetaRegion got = ra;
            uint64_t allowance = 1 << 20;
            ASSERT_TRUE(got.Combine(rb, mode, allowance));
            ExpectPixels(got, want, "mode " + std::to_string(int(mode)));
            // One set of pixels has one form: the same pixels reached another way compare equal.
            TMetaRegion back = got;
            if (mode == TClipMode::Xor) {
                ASSERT_TRUE(back.Combine(rb, TClipMode::Xor, allowance));
                EXPECT_TRUE(back == ra);
            }
        }
    }
}

TEST(MetaRegion, PartWithinABoxAndMovedKeepsItsPixels) {
    const TMetaRegion region = UnionOf({{0, 0, 10, 10}, {5, 5, 20, 20}});
    const TMetaRegion part = region.Within({8, 3, 12, 12});
    Pixels want;
    want.Add({8, 3, 10, 12});
    want.Add({10, 5, 12, 12});
    ExpectPixels(part, want, "within");
    TMetaRegion moved = region;
    moved.Offset(4, -2, {0, 0, kSide, kSide});
    Pixels shifted;
    shifted.Add({4, 0, 14, 8});
    shifted.Add({9, 3, 24, 18});
    ExpectPixels(moved, shifted, "moved");
}

// Two squares drawn the same way round overlap: by winding their union, by even-odd without the
// overlap. A pixel is in when its centre is: the square (2.4,2.4)-(10.6,10.6) holds columns 2 to 10.
TEST(MetaRegion, FillsPolygonsByTheirRule) {
    const std::vector<std::vector<plat::TMetaPoint>> squares = {
        {{2.4, 2.4}, {10.6, 2.4}, {10.6, 10.6}, {2.4, 10.6}},
        {{6.4, 6.4}, {14.6, 6.4}, {14.6, 14.6}, {6.4, 14.6}}};
    for (bool winding : {true, false}) {
        uint64_t allowance = 1 << 20;
        TMetaRegion region;
        ASSERT_TRUE(TMetaRegion::Fill(squares, winding, {0, 0, kSide, kSide}, allowance, region));
        Pixels first, second, want;
        first.Add({2, 2, 11, 11});
        second.Add({6, 6, 15, 15});
        for (int i = 0; i < kSide * kSide; ++i)
            want.in[i] = winding ? first.in[i] || second.in[i] : first.in[i] != second.in[i];
        ExpectPixels(region, want, winding ? "winding" : "even-odd");
    }
}

// A grid of stripes across stripes has rows x columns of spans: with a small allowance the union
// gives up, empty, instead of making them all.
TEST(MetaRegion, GivesUpPastItsAllowance) {
    std::vector<TMetaBox> stripes;
    for (int i = 0; i < 1000; ++i) {
        stripes.push_back({2 * i, 0, 2 * i + 1, 2000});
        stripes.push_back({0, 2 * i, 2000, 2 * i + 1});
    }
    uint64_t allowance = 100000;
    TMetaRegion region;
    EXPECT_FALSE(TMetaRegion::Union(stripes, allowance, region));
    EXPECT_TRUE(region.IsEmpty());
}

// Handing a clip of many spans to the painter costs by the square of the spans on a row: 500
// stripes over 4096 rows are about a billion units, far past a budget the fill alone (four million
// pixels) keeps well within.
TEST(MetaRegion, AClipHandedToThePainterIsPaidFor) {
    plat::TMetafileCanvas canvas(1000, 4096, 0xFF00FF, uint64_t{1} << 27);
    std::vector<plat::TMetaRect> stripes;
    for (int i = 0; i < 500; ++i) stripes.push_back({{2.0 * i, 0}, {2.0 * i + 1, 4096}});
    canvas.ClipRegion(stripes, TClipMode::Copy);
    ASSERT_FALSE(canvas.Exhausted());
    plat::TMetaPen none;
    none.style = plat::TMetaPenStyle::Null;
    canvas.SetPen(none);
    canvas.Rectangle({0, 0}, {1000, 4096});
    EXPECT_TRUE(canvas.Exhausted());
}

// ---- the records ----

using metafiletest::kGreen;
using metafiletest::kMagenta;
using metafiletest::kRed;
using metafiletest::kWhite;
using PixelCase = metafiletest::RecordCase;

class ClipRecords : public ::testing::TestWithParam<PixelCase> {};

TEST_P(ClipRecords, ClipAsPublished) { metafiletest::ExpectPixel(GetParam()); }

// The clip (0,0)-(20,40) combined with the region (10,0)-(30,40): the strips at columns 5, 15,
// 25 and 35 red where the result lets the fill through.
INSTANTIATE_TEST_SUITE_P(
    Modes, ClipRecords,
    ::testing::Values(PixelCase{"clip-mode-1.emf", 5, 5, kMagenta}, PixelCase{"clip-mode-1.emf", 15, 5, kRed},
                      PixelCase{"clip-mode-1.emf", 25, 5, kMagenta}, PixelCase{"clip-mode-2.emf", 5, 5, kRed},
                      PixelCase{"clip-mode-2.emf", 25, 5, kRed},
                      PixelCase{"clip-mode-2.emf", 35, 5, kMagenta}, PixelCase{"clip-mode-3.emf", 5, 5, kRed},
                      PixelCase{"clip-mode-3.emf", 15, 5, kMagenta},
                      PixelCase{"clip-mode-3.emf", 25, 5, kRed}, PixelCase{"clip-mode-4.emf", 5, 5, kRed},
                      PixelCase{"clip-mode-4.emf", 15, 5, kMagenta},
                      PixelCase{"clip-mode-5.emf", 5, 5, kMagenta}, PixelCase{"clip-mode-5.emf", 15, 5, kRed},
                      PixelCase{"clip-mode-5.emf", 25, 5, kRed},
                      PixelCase{"clip-mode-5.emf", 35, 5, kMagenta}));

INSTANTIATE_TEST_SUITE_P(
    Records, ClipRecords,
    ::testing::Values(
        // The region is in device units under a mapping of two pixels a unit.
        PixelCase{"extselectcliprgn-mapped.emf", 5, 5, kRed},
        PixelCase{"extselectcliprgn-mapped.emf", 15, 5, kMagenta},
        // A clip polygon reaching 8.6e9 pixels to the right.
        PixelCase{"clip-far.emf", 30, 20, kRed}, PixelCase{"clip-far.emf", 10, 20, kMagenta},
        PixelCase{"clip-far.emf", 30, 2, kMagenta},
        // The clip moved by logical units.
        PixelCase{"offsetcliprgn.emf", 25, 5, kRed}, PixelCase{"offsetcliprgn.emf", 5, 5, kMagenta},
        PixelCase{"offsetcliprgn-mapped.emf", 25, 5, kRed},
        PixelCase{"offsetcliprgn-mapped.emf", 15, 5, kMagenta}, PixelCase{"offsetcliprgn.wmf", 25, 5, kGreen},
        PixelCase{"offsetcliprgn.wmf", 5, 5, kMagenta},
        // The second region selected replaces the first.
        PixelCase{"selectclipregion-twice.wmf", 30, 5, kGreen},
        PixelCase{"selectclipregion-twice.wmf", 5, 5, kMagenta},
        // A window 20 wide and 10 high over the 40 x 40 box.
        PixelCase{"window-ext-wide.wmf", 8, 15, kGreen}, PixelCase{"window-ext-wide.wmf", 15, 8, kMagenta},
        // A rectangle clip ends where its right and bottom edges lie.
        PixelCase{"intersectcliprect-edges.emf", 19, 19, kRed},
        PixelCase{"intersectcliprect-edges.emf", 20, 10, kMagenta},
        PixelCase{"intersectcliprect-edges.emf", 10, 20, kMagenta},
        // A clip path's figures run opposite ways: by winding the inner one is a hole.
        PixelCase{"clip-path-winding.emf", 20, 20, kMagenta}, PixelCase{"clip-path-winding.emf", 8, 20, kRed},
        // Raster operations other than a copy are cut to the clip too.
        PixelCase{"rop2-clip.emf", 5, 5, kGreen}, PixelCase{"rop2-clip.emf", 30, 5, kMagenta},
        PixelCase{"patblt-clip.wmf", 5, 5, kWhite}, PixelCase{"patblt-clip.wmf", 30, 5, kMagenta}));

// A later clip cannot draw outside the meta region; resetting the clip leaves the meta region;
// a restore takes it back.
INSTANTIATE_TEST_SUITE_P(MetaRegion, ClipRecords,
                         ::testing::Values(PixelCase{"setmetargn.emf", 15, 5, kRed},
                                           PixelCase{"setmetargn.emf", 25, 5, kMagenta},
                                           PixelCase{"setmetargn.emf", 5, 5, kMagenta},
                                           PixelCase{"setmetargn-reset.emf", 5, 5, kRed},
                                           PixelCase{"setmetargn-reset.emf", 25, 5, kMagenta},
                                           PixelCase{"setmetargn-restored.emf", 25, 5, kRed}));

}  // namespace
