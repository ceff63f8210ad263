// The row iterator: columns gathered bottom row first and written back, rows written from the top,
// and the refusals that keep every copy inside the image.
#include "image/CImageIterator.h"

#include <gtest/gtest.h>

#include <vector>

#include "image/PxImage.h"

namespace {

// Each pixel (x,y) is blue x, green y, red 9. Column 2 comes back as three bytes per row in blue,
// green, red order, row 0 (the bottom) first: (2,0,9) then (2,1,9).
TEST(CImageIterator, ColumnsComeBottomRowFirstAndGoBack) {
    PxImage img(3, 2, 24, PXIMAGE_FORMAT_BMP);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            img.SetPixelColor(x, y, RGBQUAD{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 9, 0});
    CImageIterator it(&img);
    std::vector<uint8_t> column(6);
    ASSERT_TRUE(it.GetColumn(column.data(), 2));
    EXPECT_EQ(column, (std::vector<uint8_t>{2, 0, 9, 2, 1, 9}));
    const std::vector<uint8_t> replaced = {7, 7, 7, 8, 8, 8};
    // Column 0 takes the first three bytes for row 0 and the next three for row 1; column 1 keeps
    // its own colours.
    ASSERT_TRUE(it.SetColumn(replaced.data(), 0));
    EXPECT_EQ(img.GetPixelColor(0, 0, false), (RGBQUAD{7, 7, 7, 0}));
    EXPECT_EQ(img.GetPixelColor(0, 1, false), (RGBQUAD{8, 8, 8, 0}));
    EXPECT_EQ(img.GetPixelColor(1, 1, false), (RGBQUAD{1, 1, 9, 0}));
}

// The grey image's buffer needs 3 bytes, one per row. Column 3 is the last valid one, while 4 and
// -1 fall outside. A null buffer, a 4-bit image and an image with no pixels are all refused.
TEST(CImageIterator, ColumnOperationsRefuseWhatTheyCannotServe) {
    PxImage grey(4, 3, 8, PXIMAGE_FORMAT_BMP);
    PxImage packed(4, 3, 4, PXIMAGE_FORMAT_BMP);
    PxImage empty(PXIMAGE_FORMAT_BMP);
    std::vector<uint8_t> column(3);
    CImageIterator it(&grey);
    EXPECT_TRUE(it.GetColumn(column.data(), 3));
    EXPECT_FALSE(it.GetColumn(column.data(), 4));
    EXPECT_FALSE(it.GetColumn(column.data(), -1));
    EXPECT_FALSE(it.GetColumn(nullptr, 0));
    EXPECT_FALSE(it.SetColumn(nullptr, 0));
    EXPECT_FALSE(CImageIterator(&packed).GetColumn(column.data(), 0));
    EXPECT_FALSE(CImageIterator(&packed).SetColumn(column.data(), 0));
    EXPECT_FALSE(CImageIterator(&empty).GetColumn(column.data(), 0));
}

TEST(CImageIterator, RowsAreWrittenFromTheTopAndStayInside) {
    PxImage img(5, 3, 8, PXIMAGE_FORMAT_BMP);
    CImageIterator it(&img);
    // Upset moves to the top row, which is height 3 minus 1.
    it.Upset();
    EXPECT_EQ(it.GetY(), 2);
    const std::vector<uint8_t> row(64, 42);  // longer than a row: only one row is written
    // Only the row's width of 5 bytes is copied; the check on (0,1) shows the row below stays
    // untouched.
    ASSERT_TRUE(it.SetRow(row.data(), static_cast<int32_t>(row.size())));
    EXPECT_EQ(img.GetPixelIndex(4, 2), 42);
    EXPECT_EQ(img.GetPixelIndex(0, 1), 0);
    // y = 3 is one past the last row and -1 is before the first, so the iterator reports not OK
    // and SetRow refuses.
    it.SetY(3);
    EXPECT_FALSE(it.ItOK());
    EXPECT_FALSE(it.SetRow(row.data(), 5));
    it.SetY(-1);
    EXPECT_FALSE(it.SetRow(row.data(), 5));
}

}  // namespace
