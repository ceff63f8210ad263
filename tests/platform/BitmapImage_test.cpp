#include "platform/BitmapImage.h"

#include <gtest/gtest.h>

#include <QColor>

// Thumbnails are drawn while a folder loads, which may happen before the window is first shown:
// what is drawn then must still be there when it is.
TEST(BitmapImage, DrawingBeforeTheControlIsShownIsKept) {
    QWidget window;
    plat::TBitmapImage picture(&window);
    picture.setGeometry(0, 0, 20, 10);
    ASSERT_EQ(picture.Bitmap().size(), QSize(20, 10));
    picture.Bitmap().setPixelColor(19, 9, QColor(Qt::red));
    window.show();
    picture.resize(20, 10);
    EXPECT_EQ(picture.Bitmap().pixelColor(19, 9), QColor(Qt::red));
    EXPECT_EQ(picture.Bitmap().pixelColor(0, 0), QColor(Qt::white));
}

TEST(BitmapImage, GrowingKeepsWhatWasDrawnAndFillsTheRestWhite) {
    plat::TBitmapImage picture(nullptr);
    picture.resize(4, 4);
    picture.Bitmap().setPixelColor(3, 3, QColor(Qt::blue));
    picture.resize(8, 6);
    EXPECT_EQ(picture.Bitmap().size(), QSize(8, 6));
    EXPECT_EQ(picture.Bitmap().pixelColor(3, 3), QColor(Qt::blue));
    EXPECT_EQ(picture.Bitmap().pixelColor(7, 5), QColor(Qt::white));
}
