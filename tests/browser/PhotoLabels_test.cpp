// The main window's label texts, in the Polish locale.
#include "browser/PhotoLabels.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

struct PolishLocale {
    PolishLocale() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }
    ~PolishLocale() { QLocale::setDefault(QLocale::c()); }
};

}  // namespace

TEST(PhotoLabels, CountAndTotalInThePolishLocale) {
    PolishLocale polish;
    EXPECT_EQ(CountLabelText(3, 1572864), "3 / 1,50 MB");
    EXPECT_EQ(CountLabelText(0, 0), "0 / 0,00 MB");
    // Far over 2 GiB: 64-bit sizes, and the locale's no-break space between thousands (Polish
    // groups from five digits on).
    EXPECT_EQ(CountLabelText(4000, int64_t(30720) * 1048576), "4000 / 30\u00a0720,00 MB");
    EXPECT_EQ(CountLabelText(400, int64_t(3072) * 1048576), "400 / 3072,00 MB");
}

TEST(PhotoLabels, FileSizeTruncatedAndListSizeRounded) {
    EXPECT_EQ(SizeLabelText(1537), "1KB");
    EXPECT_EQ(ListSizeText(1537), "2KB");
    EXPECT_EQ(ListSizeText(1500), "1KB");
}
