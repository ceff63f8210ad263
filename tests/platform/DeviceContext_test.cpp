/*
 * Tests a device context that draws on bitmaps, on QImages and on controls. It covers saved clip
 * levels, which DIBs are refused, palette lookups, key colours, a context outliving a bitmap
 * resize, and a control context that has a surface only inside its paint event, covering only the
 * exposed part. The Indexed helper builds a tiny bottom-up 8-bit DIB, and PaintedBox records what
 * each paint saw. Colours are read back as 0xRRGGBB, so a palette quad {7, 8, 9, 0} is expected as
 * 0x070809.
 */
#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <QRegion>
#include <vector>

#include "platform/ControlWidget.h"
#include "platform/ExtCtrls.h"
#include "support/Render.h"

using plat::TBitmap;
using plat::TDeviceContext;
using plat::TDib;
using plat::TRect;
using testsupport::PixelAt;

namespace {

// Every fill starts from this colour, so untouched pixels can be told apart from drawn ones.
constexpr plat::TColor kBackground = 0x203040;

void Fill(TBitmap& bitmap) { bitmap.Image().fill(plat::fromTColor(kBackground)); }

bool SameRect(const TRect& a, const TRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// A 2 x 2, 8-bit DIB: bottom row indices 0 1, top row 2 3, with a palette of the given entries.
struct Indexed {
    // Rows is bottom-up: its first four bytes are the bottom row (indices 0 and 1 plus two padding
    // bytes to reach RowBytes 4), and the next four are the top row. PaletteSize counts four-byte
    // entries, so 8 palette bytes give 2 entries.
    explicit Indexed(std::vector<uint8_t> quads) : Palette(std::move(quads)) {
        Dib.Width = 2;
        Dib.Height = 2;
        Dib.BitCount = 8;
        Dib.RowBytes = 4;
        Dib.Bits = Rows;
        Dib.Palette = Palette.data();
        Dib.PaletteSize = int(Palette.size() / 4);
    }
    uint8_t Rows[8] = {0, 1, 0, 0, 2, 3, 0, 0};
    std::vector<uint8_t> Palette;
    // Bits and Palette point into this same object, so the object must outlive any copy of Dib
    // that is drawn.
    TDib Dib;
};

}  // namespace

TEST(DeviceContext, SaveAndRestoreReturnToTheClipOfTheLevel) {
    TBitmap bitmap(10, 10);
    TDeviceContext dc(bitmap);
    EXPECT_TRUE(SameRect(dc.GetClipBox(), {0, 0, 10, 10}));
    // SaveDC returns the new save level, counting from 1.
    EXPECT_EQ(dc.SaveDC(), 1);
    dc.IntersectClipRect({2, 2, 8, 8});
    EXPECT_EQ(dc.SaveDC(), 2);
    dc.IntersectClipRect({5, 0, 20, 6});
    // The clip {2, 2, 8, 8} intersected with {5, 0, 20, 6} gives {5, 2, 8, 6}.
    EXPECT_TRUE(SameRect(dc.GetClipBox(), {5, 2, 8, 6}));
    // -1 restores the latest level. After that, level 2 no longer exists, level 1 restores the
    // full clip, and a further -1 finds no saved level.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_TRUE(SameRect(dc.GetClipBox(), {2, 2, 8, 8}));
    EXPECT_FALSE(dc.RestoreDC(2));  // already given back
    EXPECT_TRUE(dc.RestoreDC(1));
    EXPECT_TRUE(SameRect(dc.GetClipBox(), {0, 0, 10, 10}));
    EXPECT_FALSE(dc.RestoreDC(-1));
    // A rectangle wholly outside the clip leaves an empty clip box.
    dc.IntersectClipRect({20, 20, 30, 30});
    EXPECT_TRUE(SameRect(dc.GetClipBox(), {}));
}

TEST(DeviceContext, IndicesPastThePaletteShowBlackAndReadNothingBeyondIt) {
    TBitmap bitmap(2, 2);
    TDeviceContext dc(bitmap);
    // Index 0 maps to 0x010203 and index 1 to 0x040506; the top row's indices 2 and 3 lie past the
    // palette.
    Indexed dib({1, 2, 3, 0, 4, 5, 6, 0});  // entries 0 and 1 only
    dc.SetDIBitsToDevice(0, 0, dib.Dib);
    // The DIB's bottom row lands at y 1, because DIB rows are stored bottom-up.
    EXPECT_EQ(PixelAt(bitmap.Image(), 0, 1), 0x010203u);
    EXPECT_EQ(PixelAt(bitmap.Image(), 1, 1), 0x040506u);
    EXPECT_EQ(PixelAt(bitmap.Image(), 0, 0), plat::clBlack);
    EXPECT_EQ(PixelAt(bitmap.Image(), 1, 0), plat::clBlack);
}

TEST(DeviceContext, UnusableBitmapsDrawNothing) {
    Indexed good({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0});
    // Each copy breaks one field: rows shorter than the width, an unsupported bit count, no bits,
    // zero width, and an 8-bit image without a palette.
    std::vector<TDib> bad(5, good.Dib);
    bad[0].RowBytes = 1;
    bad[1].BitCount = 16;
    bad[2].Bits = nullptr;
    bad[3].Width = 0;
    bad[4].Palette = nullptr;
    for (const TDib& dib : bad) {
        TBitmap bitmap(4, 4);
        Fill(bitmap);
        TDeviceContext dc(bitmap);
        dc.StretchDIBits({0, 0, 4, 4}, dib);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) ASSERT_EQ(PixelAt(bitmap.Image(), x, y), kBackground);
    }
}

TEST(DeviceContext, AKeyColourLeavesThoseSourcePixelsOut) {
    TBitmap bitmap(4, 2);
    Fill(bitmap);
    TDeviceContext dc(bitmap);
    // The 2 x 2 DIB is stretched to 4 x 2, so each source pixel covers two columns. Both index 0
    // and index 2 match the key, so both are left out.
    Indexed dib({1, 2, 3, 0, 4, 5, 6, 0, 1, 2, 3, 0, 7, 8, 9, 0});  // entries 0 and 2 share a colour
    const plat::TColor key = 0x010203;
    dc.StretchDIBits({0, 0, 4, 2}, dib.Dib, &key);
    EXPECT_EQ(PixelAt(bitmap.Image(), 0, 0), kBackground);  // index 2
    EXPECT_EQ(PixelAt(bitmap.Image(), 2, 0), 0x070809u);    // index 3
    EXPECT_EQ(PixelAt(bitmap.Image(), 0, 1), kBackground);  // index 0
    EXPECT_EQ(PixelAt(bitmap.Image(), 3, 1), 0x040506u);    // index 1
}

TEST(DeviceContext, AContextOutlivingTheBitmapsSizeNeverWritesPastIt) {
    TBitmap bitmap(8, 8);
    TDeviceContext dc(bitmap);
    // The bitmap shrinks after the context was made, so the 8 x 8 stretch must be clipped to the
    // new 2 x 3 size. At (1, 2), source x = 1 * 2 / 8 = 0 and the row from the top = 2 * 2 / 8 =
    // 0, which is index 2.
    ASSERT_TRUE(bitmap.SetSize(2, 3));
    Indexed dib({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0});
    dc.StretchDIBits({0, 0, 8, 8}, dib.Dib);
    EXPECT_TRUE(SameRect(dc.GetClipBox(), {0, 0, 2, 3}));
    EXPECT_EQ(PixelAt(bitmap.Image(), 1, 2), 0x070809u);
}

TEST(DeviceContext, CanvasAndDrawingCallsMeetOnAPictureTheContextMadeA32BitSurface) {
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QImage kept = picture;  // shares the pixels until the context's drawing detaches them
    TDeviceContext dc(picture);
    // Making the context converts the ARGB32 picture to RGB32 in place.
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
    dc.Canvas().Brush.Color = kBackground;
    dc.Canvas().FillRect({0, 0, 4, 2});
    Indexed dib({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0});
    // The DIB at (1, 0) covers columns 1 and 2: (1, 0) gets index 2 and (1, 1) gets index 0. The
    // red fill that follows overwrites index 1 at (2, 1).
    dc.SetDIBitsToDevice(1, 0, dib.Dib);
    dc.Canvas().Brush.Color = 0x0000FF;
    dc.Canvas().FillRect({2, 1, 3, 2});
    EXPECT_EQ(PixelAt(picture, 0, 0), kBackground);
    EXPECT_EQ(PixelAt(picture, 1, 0), 0x070809u);
    EXPECT_EQ(PixelAt(picture, 1, 1), 0x010203u);
    EXPECT_EQ(PixelAt(picture, 2, 1), 0x0000FFu);
    // The copy still holds the transparent zero, so the context's drawing did not reach it.
    EXPECT_EQ(kept.pixel(1, 0), 0u);
}

namespace {

// A 6 x 4 paint box on the background colour that paints a DIB and a fill through its context.
struct PaintedBox {
    PaintedBox() {
        Box.SetBounds(0, 0, 6, 4);
        Box.SetColor(kBackground);
        // Each paint records the surface size and clip it saw, so the tests can check what a
        // partial paint was given.
        Box.OnPaint = [this](plat::TObject*) {
            TDeviceContext dc(Box);
            Surfaces.push_back(dc.Surface().size());
            Clips.push_back(dc.GetClipBox());
            // The surface's last pixel already shows the background before any drawing, so the
            // context starts from the control's painted background.
            EXPECT_EQ(PixelAt(dc.Surface(), dc.Surface().width() - 1, dc.Surface().height() - 1),
                      kBackground);
            Indexed dib({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0});
            // At (1, 1) the DIB covers x 1 to 2 and y 1 to 2. The top row gives (1, 1) = index 2,
            // and the bottom row gives (2, 2) = index 1.
            dc.SetDIBitsToDevice(1, 1, dib.Dib);
            dc.Canvas().Brush.Color = 0x0000FF;
            dc.Canvas().FillRect({4, 0, 5, 1});
        };
    }
    // The box painted with only the rectangle exposed, on a picture of the box's size.
    QImage PaintPart(const QRect& exposed) {
        QImage picture(6, 4, QImage::Format_RGB32);
        picture.fill(Qt::black);
        // The exposed region's top-left is used as the target offset, so exposed pixels land where
        // they sit in the control and the rest of the picture stays black.
        plat::WidgetOf(&Box)->render(&picture, exposed.topLeft(), QRegion(exposed));
        return picture;
    }
    plat::TPaintBox Box{nullptr};
    std::vector<QSize> Surfaces;
    std::vector<TRect> Clips;
};

}  // namespace

TEST(DeviceContext, AControlsContextPaintsOffScreenOverTheBackgroundAndShowsItAll) {
    PaintedBox painted;
    const QImage shown = testsupport::Render(painted.Box);
    EXPECT_EQ(PixelAt(shown, 0, 0), kBackground);
    EXPECT_EQ(PixelAt(shown, 1, 1), 0x070809u);
    EXPECT_EQ(PixelAt(shown, 2, 2), 0x040506u);
    EXPECT_EQ(PixelAt(shown, 4, 0), 0x0000FFu);
    EXPECT_EQ(PixelAt(shown, 5, 3), kBackground);
    ASSERT_FALSE(painted.Surfaces.empty());
    // A full paint gets a surface of the whole 6 x 4 control.
    EXPECT_EQ(painted.Surfaces.back(), QSize(6, 4));
}

// A paint event that exposes part of the control gets a surface of that part alone, drawn in the
// control's own coordinates: the same pixels land in the same places as in a full paint.
TEST(DeviceContext, AControlsContextCoversOnlyTheExposedPartAtItsPlace) {
    PaintedBox painted;
    const QImage whole = testsupport::Render(painted.Box);
    // The high-water mark is cleared so that only the partial paint below counts.
    plat::ResetLargestControlSurface();
    const QRect exposed(2, 1, 3, 2);
    const QImage part = painted.PaintPart(exposed);
    ASSERT_FALSE(painted.Surfaces.empty());
    EXPECT_EQ(painted.Surfaces.back(), QSize(3, 2));
    // QRect(2, 1, 3, 2) spans x 2 to 4 and y 1 to 2, which is TRect {2, 1, 5, 3} with exclusive
    // right and bottom.
    EXPECT_TRUE(SameRect(painted.Clips.back(), {2, 1, 5, 3}));
    // The surface size is counted in pixels: 3 x 2 = 6.
    EXPECT_EQ(plat::LargestControlSurface(), 3 * 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // Outside the exposed part the picture keeps its black fill, which is 0.
            const plat::TColor want = exposed.contains(x, y) ? PixelAt(whole, x, y) : 0u;
            EXPECT_EQ(PixelAt(part, x, y), want) << x << "," << y;
        }
}

TEST(DeviceContext, AControlsContextOutsideItsPaintEventDrawsNothing) {
    plat::TPaintBox box(nullptr);
    box.SetBounds(0, 0, 6, 4);
    TDeviceContext dc(box);
    // Outside a paint event there is no surface and the clip is empty, so drawing has nowhere to
    // go.
    EXPECT_TRUE(dc.Surface().isNull());
    EXPECT_TRUE(SameRect(dc.GetClipBox(), {}));
    Indexed dib({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0});
    dc.SetDIBitsToDevice(0, 0, dib.Dib);  // nothing to draw on, and no crash
}

// A drawing large enough to be shared among threads gives every pixel as one thread would: the
// source pixel at floor(d x size / length) counted from the top-left, key-coloured pixels left out.
TEST(DeviceContext, LargeStretchesTakeTheSameWholePixelsOnEveryRow) {
    // Odd sizes make the rows need padding: 1203 * 3 = 3609 bytes, rounded up to 3612.
    constexpr int kWidth = 1203, kHeight = 801;
    std::vector<uint8_t> rows24(size_t((kWidth * 3 + 3) / 4 * 4) * kHeight);
    std::vector<uint8_t> rows8(size_t((kWidth + 3) / 4 * 4) * kHeight);
    uint32_t seed = 12345;
    // A linear congruential generator gives repeatable pixels, and its top byte is used as the
    // sample.
    for (uint8_t& b : rows24) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    for (uint8_t& b : rows8) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 30);  // 0..3
    std::vector<uint8_t> palette = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 1, 2, 3, 0};
    TDib dib24{kWidth, kHeight, 24, (kWidth * 3 + 3) / 4 * 4, rows24.data(), nullptr, 0};
    TDib dib8{kWidth, kHeight, 8, (kWidth + 3) / 4 * 4, rows8.data(), palette.data(), 4};
    const plat::TColor key = 0x010203;  // palette entry 3

    struct Case {
        const char* what;
        const TDib* dib;
        TRect rect;
        const plat::TColor* key;
    };
    const Case cases[] = {
        {"24-bit shrunk", &dib24, {-7, 5, 1000, 700}, nullptr},
        {"24-bit enlarged", &dib24, {0, -300, 2500, 1500}, nullptr},
        {"8-bit with a key colour", &dib8, {3, 2, 1333, 1100}, &key},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBitmap bitmap(1440, 1080);
        Fill(bitmap);
        TDeviceContext dc(bitmap);
        dc.StretchDIBits(c.rect, *c.dib, c.key);
        const int64_t w = c.rect.Right - c.rect.Left, h = c.rect.Bottom - c.rect.Top;
        for (int y = 0; y < bitmap.Height(); ++y) {
            for (int x = 0; x < bitmap.Width(); ++x) {
                uint32_t want = kBackground;
                if (x >= c.rect.Left && x < c.rect.Right && y >= c.rect.Top && y < c.rect.Bottom) {
                    // For the shrunk case w = 1007; at x = 0, sx = 7 * 1203 / 1007 = 8.
                    const int64_t sx = (x - c.rect.Left) * int64_t(kWidth) / w;
                    // The row is flipped because DIB rows are stored bottom-up.
                    const int64_t sy = kHeight - 1 - (y - c.rect.Top) * int64_t(kHeight) / h;
                    const uint8_t* row = c.dib->Bits + sy * c.dib->RowBytes;
                    const uint8_t* q = c.dib->BitCount == 24 ? row + 3 * sx : palette.data() + 4 * row[sx];
                    // The first quad byte becomes the highest colour byte, as the palette-based
                    // expectations in the other tests assume.
                    const plat::TColor colour = uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2];
                    if (!c.key || colour != *c.key) want = colour;
                }
                ASSERT_EQ(PixelAt(bitmap.Image(), x, y), want) << x << "," << y;
            }
        }
    }
}
