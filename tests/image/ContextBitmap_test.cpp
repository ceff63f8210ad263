/*
 * Checks that CContextBitmap pairs a bitmap of the asked size and depth with a memory context
 * drawing straight into that bitmap's image. Fill paints every pixel and leaves the canvas brush
 * alone. A failed Create leaves no bitmap or context, and a later Create still works.
 */
#include "image/ContextBitmap.h"

#include <gtest/gtest.h>

#include "platform/Bitmap.h"
#include "platform/DeviceContext.h"
#include "support/Render.h"

using testsupport::PixelAt;

TEST(ContextBitmap, HoldsABitmapOfTheSizeWithAContextDrawingIntoIt) {
    CContextBitmap surface(30, 20, 24);
    ASSERT_NE(surface.GetBitmap(), nullptr);
    ASSERT_NE(surface.GetMemoryDC(), nullptr);
    EXPECT_EQ(surface.GetWidth(), 30);
    EXPECT_EQ(surface.GetHeight(), 20);
    EXPECT_EQ(surface.GetBpp(), 24);
    // The context's surface is the bitmap's own image (same address), not a copy.
    EXPECT_EQ(&surface.GetMemoryDC()->Surface(), &surface.GetBitmap()->Image());

    surface.Fill(0xFF00FF);
    EXPECT_EQ(PixelAt(surface.GetBitmap()->Image(), 0, 0), 0xFF00FFu);
    EXPECT_EQ(PixelAt(surface.GetBitmap()->Image(), 29, 19), 0xFF00FFu);
    // Fill keeps the canvas's own brush.
    EXPECT_EQ(surface.GetMemoryDC()->Canvas().Brush.Color, plat::TBrush{}.Color);

    PxImage picture(30, 20, 24, 0);
    // Reading the bitmap back through PxImage shows 0xFF00FF as red 0xFF, green 0, blue 0xFF.
    ASSERT_TRUE(picture.CreateFromBitmapHandle(surface.GetBitmap()));
    EXPECT_EQ(picture.GetPixelColor(5, 5, false), (RGBQUAD{0xFF, 0, 0xFF, 0}));
}

TEST(ContextBitmap, ASizeThatCannotBeHadHoldsNothing) {
    CContextBitmap surface(10, 10, 24);
    // A zero width fails Create, which also drops the earlier 10 x 10 bitmap and its context.
    EXPECT_FALSE(surface.Create(0, 10, 24));
    EXPECT_EQ(surface.GetBitmap(), nullptr);
    EXPECT_EQ(surface.GetMemoryDC(), nullptr);
    EXPECT_EQ(surface.GetWidth(), 0);
    surface.Fill(0xFF00FF);  // nothing to fill, nothing breaks
    surface.Destroy();
    EXPECT_TRUE(surface.Create(4, 3, 24));
    EXPECT_EQ(surface.GetBitmap()->Width(), 4);
}
