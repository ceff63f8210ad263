/*
 * Pins down the pixel rules of TCanvas painting into a QImage, and of LayoutText and toQFont. Each
 * canvas lives in its own block, and the picture is checked only after that block ends, by
 * sampling or counting colours against a white background. Lines and fills leave out their far
 * edge, and a focus rectangle inverts a dotted outline.
 */
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "support/Render.h"

using plat::TCanvas;
using testsupport::PixelAt;

namespace {

QImage WhiteImage(int w = 20, int h = 20) {
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

int CountColour(const QImage& picture, plat::TColor colour) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) count += PixelAt(picture, x, y) == colour;
    return count;
}

}  // namespace

TEST(Canvas, LineToExcludesItsEndPointAndMovesThePen) {
    struct Case {
        plat::TPoint from, to;
        int pixels;
    };
    // Each count leaves the end point out: (2,5)-(10,5) covers x 2..9, eight pixels; (2,2)-(8,8)
    // gives six; (3,6)-(6,11) runs five rows, so five pixels.
    const Case cases[] = {{{2, 5}, {10, 5}, 8},
                          {{5, 2}, {5, 9}, 7},
                          {{2, 2}, {8, 8}, 6},
                          {{10, 3}, {2, 3}, 8},
                          {{3, 6}, {6, 11}, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y);
        QImage picture = WhiteImage();
        {
            TCanvas canvas(&picture);
            canvas.Pen.Color = plat::clBlue;
            canvas.MoveTo(c.from.x, c.from.y);
            canvas.LineTo(c.to.x, c.to.y);
        }
        EXPECT_EQ(PixelAt(picture, c.from.x, c.from.y), plat::clBlue);
        EXPECT_EQ(PixelAt(picture, c.to.x, c.to.y), plat::clWhite);
        EXPECT_EQ(CountColour(picture, plat::clBlue), c.pixels);
    }
}

TEST(Canvas, ConsecutiveLinesJoinAtThePenPosition) {
    QImage picture = WhiteImage();
    {
        TCanvas canvas(&picture);
        canvas.Pen.Color = plat::clBlack;
        canvas.MoveTo(1, 1);
        canvas.LineTo(5, 1);
        canvas.LineTo(5, 4);
    }
    EXPECT_EQ(PixelAt(picture, 5, 1), plat::clBlack);  // start of the second line
    EXPECT_EQ(PixelAt(picture, 5, 4), plat::clWhite);
    // The first line covers (1,1)..(4,1); the second starts at the pen's (5,1) and covers y 1..3,
    // so 4 + 3.
    EXPECT_EQ(CountColour(picture, plat::clBlack), 4 + 3);
}

TEST(Canvas, FillRectExcludesRightAndBottomFrameRectDrawsInside) {
    QImage picture = WhiteImage();
    {
        TCanvas canvas(&picture);
        canvas.Brush.Color = 0x0000FF;
        canvas.FillRect({2, 3, 6, 8});
        canvas.Brush.Color = plat::clNavy;
        canvas.FrameRect({10, 10, 15, 14});
    }
    // {2,3,6,8} covers x 2..5 and y 3..7, which is 4 by 5 pixels.
    EXPECT_EQ(CountColour(picture, 0x0000FF), 4 * 5);
    EXPECT_EQ(PixelAt(picture, 5, 7), 0x0000FFu);
    EXPECT_EQ(PixelAt(picture, 6, 7), plat::clWhite);
    EXPECT_EQ(PixelAt(picture, 5, 8), plat::clWhite);
    EXPECT_EQ(PixelAt(picture, 10, 10), plat::clNavy);
    EXPECT_EQ(PixelAt(picture, 14, 13), plat::clNavy);
    EXPECT_EQ(PixelAt(picture, 11, 11), plat::clWhite);
    // {10,10,15,14} outlines x 10..14 and y 10..13: top and bottom rows of five, plus the two side
    // pixels of each of the two rows between.
    EXPECT_EQ(CountColour(picture, plat::clNavy), 2 * 5 + 2 * 2);
}

TEST(Canvas, FocusRectInvertsEveryOtherOutlinePixelAndUndoesItself) {
    QImage picture = WhiteImage();
    picture.setPixel(4, 2, qRgb(0x12, 0x34, 0x56));
    const QImage before = picture;
    {
        TCanvas canvas(&picture);
        canvas.DrawFocusRect({2, 2, 12, 9});
    }
    EXPECT_EQ(PixelAt(picture, 2, 2), plat::clBlack);  // white inverted
    EXPECT_EQ(PixelAt(picture, 3, 2), plat::clWhite);  // the gap of the dotted line
    // Each channel inverts: 0x12,0x34,0x56 becomes 0xED,0xCB,0xA9.
    EXPECT_EQ(PixelAt(picture, 4, 2), plat::toTColor(QColor(0xED, 0xCB, 0xA9)));
    EXPECT_EQ(PixelAt(picture, 6, 5), plat::clWhite);  // inside untouched
    {
        TCanvas canvas(&picture);
        canvas.DrawFocusRect({2, 2, 12, 9});
    }
    // Inverting the same pixels again restores them, so the second call undoes the first.
    EXPECT_EQ(picture, before);
}

TEST(Canvas, TextLayoutFollowsTheFormatFlags) {
    const QFont font = plat::toQFont({"Arial", -13, plat::clBlack});
    const QFontMetrics metrics(font);
    const plat::TRect rect{10, 0, 110, 40};
    auto first = [&](const QString& text, unsigned format) {
        return plat::LayoutText(text, rect, format, font).front();
    };
    EXPECT_EQ(first("abc", plat::DT_VCENTER).BaselineY, metrics.ascent());  // needs DT_SINGLELINE
    // With DT_SINGLELINE the line is centred in the 40-pixel height: (40 - line height) / 2 plus
    // the ascent, since the top is 0.
    EXPECT_EQ(first("abc", plat::DT_VCENTER | plat::DT_SINGLELINE).BaselineY,
              (40 - metrics.height()) / 2 + metrics.ascent());
    EXPECT_EQ(first("abc", plat::DT_RIGHT).X, 110 - metrics.horizontalAdvance("abc"));
    EXPECT_EQ(first("a&&b&c", plat::DT_NOPREFIX).Text, "a&&b&c");
    // Without DT_NOPREFIX, && becomes one & and a lone & is dropped.
    EXPECT_EQ(first("a&&b&c", 0).Text, "a&bc");
    const QString longText = "Zaznacz wszystkie zdjęcia w katalogu";
    const QString cut = first(longText, plat::DT_END_ELLIPSIS).Text;
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(cut), rect.ExclusiveWidth());
    EXPECT_EQ(first("short", plat::DT_END_ELLIPSIS).Text, "short");
    EXPECT_EQ(plat::LayoutText("one\ntwo", rect, 0, font).size(), 2u);
}

// A positive height names the whole cell: the chosen pixel size has a line height of at most cell,
// and one pixel more exceeds it. A negative height is the pixel size itself, so -13 gives 13.
TEST(Canvas, PositiveFontHeightIsTheCellHeight) {
    for (int cell : {13, 14, 20}) {
        SCOPED_TRACE(cell);
        const QFont font = plat::toQFont({"Arial", cell, plat::clBlack});
        EXPECT_LE(QFontMetrics(font).height(), cell);
        QFont bigger = font;
        bigger.setPixelSize(font.pixelSize() + 1);
        EXPECT_GT(QFontMetrics(bigger).height(), cell);
    }
    EXPECT_EQ(plat::toQFont({"Arial", -13, 0}).pixelSize(), 13);
}

TEST(Canvas, TextIsClippedToItsRectangle) {
    QImage picture = WhiteImage(60, 30);
    {
        TCanvas canvas(&picture);
        canvas.DrawText("MMMMMMMMMM", {0, 0, 20, 30}, plat::DT_NOPREFIX);
    }
    // Every pixel right of x 20 stays white, and the final check shows that some text was drawn
    // inside.
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 60; ++x) ASSERT_EQ(PixelAt(picture, x, y), plat::clWhite) << x << "," << y;
    EXPECT_LT(CountColour(picture, plat::clWhite), 60 * 30);
}
