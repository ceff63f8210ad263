#include "platform/BitmapImage.h"

#include <gtest/gtest.h>

#include <QColor>

#include "platform/Form.h"

// Thumbnails are drawn while a folder loads, which may happen before the window is first shown:
// what is drawn then must still be there when it is.
TEST(BitmapImage, DrawingBeforeTheControlIsShownIsKept) {
    plat::TForm window;
    plat::TBitmapImage picture(&window);
    picture.SetBounds(0, 0, 20, 10);
    ASSERT_EQ(picture.Bitmap().Image().size(), QSize(20, 10));
    picture.Bitmap().Image().setPixelColor(19, 9, QColor(Qt::red));
    window.Show();
    picture.SetBounds(0, 0, 20, 10);
    EXPECT_EQ(picture.Bitmap().Image().pixelColor(19, 9), QColor(Qt::red));
    EXPECT_EQ(picture.Bitmap().Image().pixelColor(0, 0), QColor(Qt::white));
}

TEST(BitmapImage, GrowingKeepsWhatWasDrawnAndFillsTheRestWhite) {
    plat::TBitmapImage picture(nullptr);
    picture.SetBounds(0, 0, 4, 4);
    picture.Bitmap().Image().setPixelColor(3, 3, QColor(Qt::blue));
    picture.SetBounds(0, 0, 8, 6);
    EXPECT_EQ(picture.Bitmap().Image().size(), QSize(8, 6));
    EXPECT_EQ(picture.Bitmap().Image().pixelColor(3, 3), QColor(Qt::blue));
    EXPECT_EQ(picture.Bitmap().Image().pixelColor(7, 5), QColor(Qt::white));
}
