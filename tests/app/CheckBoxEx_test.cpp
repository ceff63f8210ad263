/*
 * Checks TCheckBoxEx, a hand-drawn check box, by rendering it to an image and reading its pixels.
 * The tests cover the 13-pixel box with its grey frame and white inside, the blue mark in its two
 * styles, the caption cut with an ellipsis, and the greyed look when disabled. They also check
 * that clicks toggle the box and repaint it before OnClick runs. MakeCheckBox sets the bounds,
 * caption, mark style and check state in that order, and the tests render the control or send
 * mouse events straight to its widget.
 */
#include "app/CheckBoxEx.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>

#include "platform/Application.h"
#include "platform/ControlWidget.h"
#include "support/PaintCounter.h"
#include "support/Render.h"
#include "support/TextShade.h"

using testsupport::PixelAt;

namespace {

// Bounds are set first so that the caption and the mark are laid out in the 150 by 17 area. The
// box has no parent, so the unique_ptr owns it.
std::unique_ptr<TCheckBoxEx> MakeCheckBox(const std::string& caption, bool checked, int style) {
    auto box = std::make_unique<TCheckBoxEx>(nullptr);
    box->SetBounds(0, 0, 150, 17);
    box->SetCaption(caption);
    box->MarkStyle = std::uint8_t(style);
    box->SetChecked(checked);
    return box;
}

// Counts the pure blue pixels in the 13 by 13 box at the top left, where the mark is drawn. Zero
// means either no mark or a mark drawn in another colour.
int BlueInBox(const QImage& picture) {
    int count = 0;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) count += PixelAt(picture, x, y) == plat::clBlue;
    return count;
}

}  // namespace

TEST(CheckBoxEx, BoxFrameAndBackground) {
    const QImage picture = testsupport::Render(*MakeCheckBox("Zapamiętaj", false, 0));
    // Grey appears at both corners 0 and 12, so the frame spans 13 pixels.
    EXPECT_EQ(PixelAt(picture, 0, 0), 0x808080u);
    EXPECT_EQ(PixelAt(picture, 12, 12), 0x808080u);
    EXPECT_EQ(PixelAt(picture, 12, 0), 0x808080u);
    EXPECT_EQ(PixelAt(picture, 1, 1), plat::clWhite);
    EXPECT_EQ(PixelAt(picture, 11, 11), plat::clWhite);
    EXPECT_EQ(PixelAt(picture, 13, 5), plat::clBtnFace);  // right of the box, before the caption
    EXPECT_EQ(PixelAt(picture, 5, 14), plat::clBtnFace);
    // An unchecked box draws no mark.
    EXPECT_EQ(BlueInBox(picture), 0);
}

TEST(CheckBoxEx, CheckMarkAndCrossEndBeforeTheirLastPoints) {
    struct Case {
        int style;
        std::vector<QPoint> blue, notBlue;
    };
    const Case cases[] = {
        // strokes (3,6)-(6,11)-(11,2) and (3,5)-(6,10)-(11,1)
        {0, {{3, 6}, {3, 5}, {6, 11}, {6, 10}, {4, 8}}, {{2, 6}, {11, 1}, {3, 7}, {6, 12}}},
        // (2,2)-(11,10), (2,3)-(11,11), (2,10)-(11,1), (2,11)-(11,2)
        {1, {{2, 2}, {2, 3}, {2, 10}, {2, 11}, {10, 9}, {10, 2}}, {{11, 10}, {11, 11}, {1, 2}, {11, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const QImage picture = testsupport::Render(*MakeCheckBox("", true, c.style));
        // The notBlue points include each stroke's last point, such as (11,1) in the first style,
        // and neighbours just off the line such as (2,6) and (3,7). This catches a line drawn one
        // pixel too long or too thick.
        for (const QPoint& p : c.blue)
            EXPECT_EQ(PixelAt(picture, p.x(), p.y()), plat::clBlue) << p.x() << "," << p.y();
        for (const QPoint& p : c.notBlue)
            EXPECT_NE(PixelAt(picture, p.x(), p.y()), plat::clBlue) << p.x() << "," << p.y();
    }
}

TEST(CheckBoxEx, ClickRepaintsBeforeItsEventOnEveryChange) {
    auto box = MakeCheckBox("Zapamiętaj", true, 1);
    box->Show();
    QCoreApplication::processEvents();  // exposed, so that repaint paints at once
    PaintCounter counter;
    // The counter is installed after the first paint, so it counts only the paints caused by the
    // changes below.
    plat::WidgetOf(box.get())->installEventFilter(&counter);
    std::vector<int> paintsAtClick;
    // Records how many paints had happened when each OnClick ran, to show that the repaint comes
    // before the event.
    box->OnClick = [&](plat::TObject* sender) {
        EXPECT_EQ(sender, box.get());
        paintsAtClick.push_back(counter.Paints);
    };
    // A change made by code fires OnClick too, so this is the first of the two events recorded.
    box->SetChecked(false);  // by code
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(plat::WidgetOf(box.get()), &down);  // as the user
    QCoreApplication::sendEvent(plat::WidgetOf(box.get()), &up);
    box->SetChecked(true);   // no change, no event
    // Two events are expected: the change by code and the click, which went from unchecked to
    // checked. The last SetChecked found the box already checked and fired nothing.
    ASSERT_EQ(paintsAtClick.size(), 2u);
    EXPECT_GE(paintsAtClick[0], 1);
    // The click's repaint raised the count before its event ran.
    EXPECT_GT(paintsAtClick[1], paintsAtClick[0]);
    EXPECT_TRUE(box->Checked());
}

TEST(CheckBoxEx, LongCaptionEndsInAnEllipsis) {
    const std::string caption = "Zapamiętaj login i hasło do serwisu laboratorium";
    auto box = MakeCheckBox(caption, false, 0);
    // The caption's room is the width less one pixel, less the box and a 3-pixel gap. With width
    // 150 that is 149 - (BoxWidth + 3).
    const int room = box->Width() - 1 - (box->BoxWidth + 3);
    const QString cut = QFontMetrics(plat::toQFont(box->Font()))
                            .elidedText(QString::fromStdString(caption), Qt::ElideRight, room);
    ASSERT_TRUE(cut.endsWith(QChar(0x2026)));
    const QImage full = testsupport::Render(*box);
    box->SetCaption(cut.toStdString());
    // Setting the cut text itself gives the same picture, which shows the control cut the long
    // caption to exactly this text.
    EXPECT_EQ(testsupport::Render(*box), full);
    box->SetCaption(cut.chopped(1).toStdString());
    // Without the ellipsis the picture differs, so the ellipsis really is drawn.
    EXPECT_NE(testsupport::Render(*box), full);
}

TEST(CheckBoxEx, ClickAnywhereToggles) {
    auto box = MakeCheckBox("Zapamiętaj", false, 0);
    // The press lands at x 100, far to the right of the box, in the caption area.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 8), QPointF(100, 8), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(100, 8), QPointF(100, 8), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(plat::WidgetOf(box.get()), &press);
    QCoreApplication::sendEvent(plat::WidgetOf(box.get()), &release);
    EXPECT_TRUE(box->Checked());
}

TEST(CheckBoxEx, ADisabledBoxIsGreyedWithALighterMarkAndCaption) {
    auto box = MakeCheckBox("Zapamiętaj mój login i hasło", true, 0);
    // The area right of the box and its gap, where the caption is drawn.
    const QRect caption(16, 0, 134, 17);
    const QImage enabled = testsupport::Render(*box);
    box->SetEnabled(false);
    const QImage disabled = testsupport::Render(*box);
    EXPECT_GT(BlueInBox(enabled), 0);
    EXPECT_EQ(BlueInBox(disabled), 0);  // the mark is grey
    EXPECT_EQ(PixelAt(enabled, 2, 2), plat::clWhite);
    // A disabled box fills its inside with the button face colour instead of white.
    EXPECT_EQ(PixelAt(disabled, 2, 2), plat::clBtnFace);
    // Lower values are darker here. The enabled caption has a pixel below 60, and the disabled
    // caption's darkest pixel is more than 60 lighter than that.
    EXPECT_LT(testsupport::DarkestIn(enabled, caption), 60);
    EXPECT_GT(testsupport::DarkestIn(disabled, caption), testsupport::DarkestIn(enabled, caption) + 60);
}
