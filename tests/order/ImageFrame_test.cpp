#include "order/ImageFrame.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <string>

#include "order/Pricelist.h"
#include "support/OrderRecord.h"

namespace {

// The user's locale for the test's life: the amounts are shown in it.
class PolishLocale {
  public:
    PolishLocale() : FSaved(QLocale()) { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }
    ~PolishLocale() { QLocale::setDefault(FSaved); }

  private:
    QLocale FSaved;
};

// The global price list holding the rows while this object lives.
class PricesForTest {
  public:
    explicit PricesForTest(const std::string& rows) : FSaved(PriceList().Items) {
        const std::string text = "<pricelist><formats>" + rows + "</formats></pricelist>";
        EXPECT_TRUE(PriceList().LoadFromXml(text.c_str(), text.size() + 1));
    }
    ~PricesForTest() { PriceList().Items = FSaved; }

  private:
    std::vector<CPriceList::CItem> FSaved;
};

TEST(ImageFrame, PricesAreTheRoundedListPriceTimesTheCopiesInPolish) {
    const PolishLocale polish;
    const PricesForTest prices(R"(<format id="1015" price="2.49"/><format id="Cup" price="25"/>)"
                               R"(<format id="1318" price="0.33335"/>)");
    struct Case {
        PhotoInfo info;
        TMoney price;
        const char* shown;
    };
    const Case cases[] = {{Info(1, 1, 0, 0, 3), 74700, "7,47"},
                          {Info(1, 1, 0, 0, 0), 0, "0,00"},
                          {Info(7, 1, 0, 0, 100), 25000000, "2500,00"},
                          {Info(2, 1, 0, 0, 1), 3334, "0,33"},  // four decimals of the list price are kept
                          {Info(2, 1, 0, 0, 3), 10002, "1,00"},
                          {Info(5, 1, 0, 0, 2), 0, "0,00"}};  // not in the list
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(GetFramePrice(&c.info), c.price);
        EXPECT_EQ(FormatMoney(c.price), c.shown);
    }
    EXPECT_EQ(GetFramePrice(nullptr), 0);
}

TEST(ImageFrame, TwoDecimalsRoundHalfAwayFromZero) {
    const PolishLocale polish;
    struct Case {
        TMoney amount;
        const char* shown;
    };
    const Case cases[] = {{49, "0,00"},   {50, "0,01"},   {150, "0,02"},  {250, "0,03"}, {-50, "-0,01"},
                          {-49, "0,00"},  {74700, "7,47"}, {824700, "82,47"},
                          {123456789, "12\u00a0345,68"}};  // Polish groups from five digits up
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(FormatMoney(c.amount), c.shown);
    }
}

// A photo made by ImageMagick: a portrait 600 x 900 of saturated blue.
std::string PortraitPhoto(const QTemporaryDir& folder) {
    const std::string path = folder.path().toStdString() + "/portret.jpg";
    const std::string command = "/usr/bin/convert -size 600x900 xc:'#2040C0' -quality 95 '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << "ImageMagick is missing: run scripts/install-deps.sh";
    return path;
}

RGBQUAD At(const PxImage& image, int32_t x, int32_t yFromTop) {
    return image.GetPixelColor(x, image.GetHeight() - 1 - yFromTop, false);
}

TEST(ImageFrame, TheFrameKeepsAReducedCopyOfThePhoto) {
    QTemporaryDir folder;
    const std::unique_ptr<PxImage> photo = LoadPreviewPhoto(PortraitPhoto(folder));
    ASSERT_TRUE(photo);
    EXPECT_LE(photo->GetWidth(), 4 * PreviewWidth + 1);
    EXPECT_LE(photo->GetHeight(), 4 * PreviewHeight + 1);
    EXPECT_NEAR(double(photo->GetWidth()) / photo->GetHeight(), 600.0 / 900.0, 0.01);
    EXPECT_FALSE(LoadPreviewPhoto(folder.path().toStdString() + "/brak.jpg"));
}

TEST(ImageFrame, FitInShowsThePhotoInsideTheWhiteAreaFillInLightensOutsideIt) {
    QTemporaryDir folder;
    const std::unique_ptr<PxImage> photo = LoadPreviewPhoto(PortraitPhoto(folder));
    ASSERT_TRUE(photo);
    const RGBQUAD background{0xEE, 0xEE, 0xEE, 0}, white{0xFF, 0xFF, 0xFF, 0};

    // 10x15 fit-in: a 100 : 150 white area centred in the box, the 2 : 3 photo filling it.
    const std::unique_ptr<PxImage> fit = PaintOrderPreview(*photo, Info(1, 1, 0, 1, 1), PreviewWidth, PreviewHeight);
    ASSERT_TRUE(fit);
    EXPECT_EQ(At(*fit, 0, 0), background);
    EXPECT_EQ(At(*fit, PreviewWidth - 1, PreviewHeight / 2), background);
    const RGBQUAD middle = At(*fit, PreviewWidth / 2, PreviewHeight / 2);
    EXPECT_GT(middle.rgbBlue, 150);
    EXPECT_LT(middle.rgbRed, 80);

    // A 13x18 print of the same photo in fit-in: the 2 : 3 photo leaves white bands in the 13 : 18 area.
    const std::unique_ptr<PxImage> wider = PaintOrderPreview(*photo, Info(2, 1, 0, 1, 1), PreviewWidth, PreviewHeight);
    ASSERT_TRUE(wider);
    int whiteRows = 0;
    for (int32_t y = 0; y < PreviewHeight; ++y) whiteRows += At(*wider, PreviewWidth / 2, y) == white;
    EXPECT_GT(whiteRows, 0);

    // 13x18 fill-in: the photo fills the box; rows outside the 13 : 18 area are lighter than inside.
    const std::unique_ptr<PxImage> fill = PaintOrderPreview(*photo, Info(2, 1, 0, 0, 1), PreviewWidth, PreviewHeight);
    ASSERT_TRUE(fill);
    const RGBQUAD inside = At(*fill, PreviewWidth / 2, PreviewHeight / 2);
    const RGBQUAD outside = At(*fill, PreviewWidth / 2, 2);
    EXPECT_GT(outside.rgbRed, inside.rgbRed + 40);
    EXPECT_NE(At(*fill, PreviewWidth / 2, 2), background);

    // Grey: the preview is grey and the photo keeps its colour.
    const std::unique_ptr<PxImage> grey = PaintOrderPreview(*photo, Info(1, 1, 1, 0, 1), PreviewWidth, PreviewHeight);
    ASSERT_TRUE(grey);
    const RGBQUAD g = At(*grey, PreviewWidth / 2, PreviewHeight / 2);
    EXPECT_EQ(g.rgbRed, g.rgbBlue);
    EXPECT_EQ(g.rgbRed, g.rgbGreen);
    EXPECT_GT(photo->GetPixelColor(10, 10).rgbBlue, 150);
}

// Extreme shapes give empty or inverted areas; every rectangle is clamped and nothing is touched outside.
TEST(ImageFrame, ExtremePhotoShapesGiveAPreviewAndNoFault) {
    const std::pair<uint32_t, uint32_t> shapes[] = {{1, 1}, {10000, 10}, {10, 10000}, {2, 1}, {1, 3000}};
    for (const auto& [w, h] : shapes) {
        PxImage photo(w, h, 24, 0);
        ASSERT_TRUE(photo.IsValid());
        for (const uint8_t crop : {0, 1, 2})
            for (const ProductCode code : {1, 6, 16, 35}) {
                SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " crop " + std::to_string(crop));
                const std::unique_ptr<PxImage> preview = PaintOrderPreview(photo, Info(code, 1, 0, crop, 1), PreviewWidth, PreviewHeight);
                ASSERT_TRUE(preview);
                EXPECT_EQ(preview->GetWidth(), PreviewWidth);
                EXPECT_EQ(preview->GetHeight(), PreviewHeight);
            }
    }
}

}  // namespace
