#include "platform/Bitmap.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Exception.h"
#include "support/Render.h"

using plat::TBitmap;
using plat::TDib;
using testsupport::PixelAt;

namespace {

// A 24-bit section of the size, every byte set to fill.
struct Section {
    Section(int width, int height, uint8_t fill)
        : RowBytes((width * 3 + 3) / 4 * 4), Bytes(size_t(RowBytes) * height, fill) {
        Dib.Width = width;
        Dib.Height = height;
        Dib.RowBytes = RowBytes;
        Dib.Bits = Bytes.data();
    }
    // Blue, green, red of the pixel at (x, y) counted from the bottom, as 0x00BBGGRR.
    plat::TColor At(int x, int y) const {
        const uint8_t* p = Bytes.data() + size_t(y) * RowBytes + 3 * x;
        return p[2] | plat::TColor(p[1]) << 8 | plat::TColor(p[0]) << 16;
    }
    int RowBytes;
    std::vector<uint8_t> Bytes;
    TDib Dib;
};

}  // namespace

TEST(Bitmap, ANewBitmapIsBlackAndAPictureBecomesAnOpaque32BitSurface) {
    TBitmap bitmap(5, 4);
    ASSERT_FALSE(bitmap.Empty());
    EXPECT_EQ(bitmap.Image().format(), QImage::Format_RGB32);
    EXPECT_EQ(PixelAt(bitmap.Image(), 4, 3), plat::clBlack);

    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, 0x00112233u);
    picture.setPixel(1, 0, 0xFF445566u);
    const TBitmap held(picture);
    EXPECT_EQ(held.Image().format(), QImage::Format_RGB32);
    EXPECT_EQ(held.Image().pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(held.Image().pixel(1, 0), 0xFF445566u);
}

TEST(Bitmap, SizesThatCannotBeHadLeaveAnEmptyBitmap) {
    for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 3}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        TBitmap bitmap(4, 4);
        EXPECT_FALSE(bitmap.SetSize(w, h));
        EXPECT_TRUE(bitmap.Empty());
        EXPECT_EQ(bitmap.Width(), 0);
    }
}

TEST(Bitmap, GetDIBitsCopiesTheAreaBottomRowFirstAndLeavesWhatLiesOutside) {
    TBitmap bitmap(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) bitmap.Image().setPixel(x, y, 0xFF000000u | uint32_t(10 * y + x) << 16);

    Section whole(3, 3, 0xEE);
    EXPECT_EQ(bitmap.GetDIBits(0, 0, whole.Dib), 3);
    EXPECT_EQ(whole.At(0, 0), plat::TColor(20));  // the bottom row, red 20
    EXPECT_EQ(whole.At(2, 2), plat::TColor(2));

    Section corner(3, 3, 0xEE);  // the area (2, -1)-(5, 2): only column 2 of rows 0 and 1 lie on it
    EXPECT_EQ(bitmap.GetDIBits(2, -1, corner.Dib), 2);
    EXPECT_EQ(corner.At(0, 0), plat::TColor(12));
    EXPECT_EQ(corner.At(0, 1), plat::TColor(2));
    EXPECT_EQ(corner.At(0, 2), 0xEEEEEEu);
    EXPECT_EQ(corner.At(1, 0), 0xEEEEEEu);

    Section outside(2, 2, 0xEE);
    EXPECT_EQ(bitmap.GetDIBits(5, 0, outside.Dib), 0);
    EXPECT_EQ(outside.At(0, 0), 0xEEEEEEu);
}

TEST(Bitmap, GetDIBitsRefusesTargetsItCannotFill) {
    TBitmap bitmap(2, 2);
    Section ok(2, 2, 0);
    TDib shortRows = ok.Dib;
    shortRows.RowBytes = 4;
    TDib eightBits = ok.Dib;
    eightBits.BitCount = 8;
    TDib noBits = ok.Dib;
    noBits.Bits = nullptr;
    for (const TDib& dib : {shortRows, eightBits, noBits}) EXPECT_EQ(bitmap.GetDIBits(0, 0, dib), 0);
    TBitmap empty;
    EXPECT_EQ(empty.GetDIBits(0, 0, ok.Dib), 0);
}

// A picture of the artwork is decoded once for the whole program: bitmaps of the same name share its
// pixels. A name that is not there throws at once, not when the picture is first drawn.
TEST(Bitmap, ArtworkOfOneNameIsDecodedOnceAndAMissingNameThrowsAtOnce) {
    const TBitmap first = TBitmap::FromResource("TBEX_TMB");
    const TBitmap second = TBitmap::FromResource("TBEX_TMB");
    ASSERT_FALSE(first.Empty());
    EXPECT_EQ(first.Image().format(), QImage::Format_RGB32);
    EXPECT_EQ(first.Image().constBits(), second.Image().constBits());
    EXPECT_THROW(TBitmap::FromResource("NO_SUCH_ARTWORK"), plat::Exception);
}
