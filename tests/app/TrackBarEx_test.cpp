/*
 * Builds TTrackBarEx controls, renders them and sends them Qt key, wheel and mouse events, then
 * checks thumb placement, tick columns, groove colours and the resulting positions. MakeTrackBar
 * builds each control from a Slider of size, range, position and tick frequency on the kBack
 * background, so pixel checks can tell drawing from background. Events reach the control's widget
 * through WidgetOf and QCoreApplication::sendEvent, and OnChange counts the changes the control
 * reports.
 */
#include "app/TrackBarEx.h"

#include <gtest/gtest.h>

#include "platform/ControlWidget.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/Application.h"
#include "support/Render.h"

using testsupport::PixelAt;

namespace {

constexpr plat::TColor kBack = 0xF7F7F7;

struct Slider {
    int W, H, Min, Max, Position, Frequency;
};

std::unique_ptr<TTrackBarEx> MakeTrackBar(const Slider& s) {
    auto bar = std::make_unique<TTrackBarEx>(nullptr);
    bar->SetBounds(0, 0, s.W, s.H);
    bar->BackColor = kBack;
    bar->SetMin(s.Min);
    bar->SetMax(s.Max);
    bar->SetPosition(s.Position);
    bar->SetFrequency(s.Frequency);
    return bar;
}

// x of every tick in the row where ticks stand and nothing else does.
std::vector<int> TickColumns(const QImage& picture) {
    std::vector<int> xs;
    // With H = 30 this is row 17, inside the tick rows 14..19 that TickRunsSixPixelsAboveTheThumb
    // expects and above the groove, which starts at H - 9.
    const int row = picture.height() - 13;
    for (int x = 0; x < picture.width(); ++x)
        if (PixelAt(picture, x, row) == 0xD9D9D9) xs.push_back(x);
    return xs;
}

bool ThumbDrawnAt(const QImage& picture, const QImage& thumb, int x) {
    // The thumb's bottom stands one pixel above the control's bottom edge: with H = 30 and an
    // 8-pixel thumb it fills rows 21..28.
    const int top = picture.height() - thumb.height() - 1;
    for (int y = 0; y < thumb.height(); ++y)
        for (int i = 0; i < thumb.width(); ++i)
            if (PixelAt(picture, x + i, top + y) != PixelAt(thumb, i, y)) {
                ADD_FAILURE() << "thumb pixel " << i << "," << y << std::hex << " "
                              << PixelAt(picture, x + i, top + y) << " vs " << PixelAt(thumb, i, y);
                return false;
            }
    return true;
}

void SendKey(plat::TControl& control, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(plat::WidgetOf(&control), &event);
}

}  // namespace

TEST(TrackBarEx, ThumbStandsWhereThePositionSays) {
    struct Case {
        Slider slider;
        int thumbX;
    };
    // The thumb's left edge travels 187 pixels from Min to Max. For -100..100 at 0 that is 187 *
    // 100 / 200 = 93.5, expected as 94; for 1..500 at 100 it is 187 * 99 / 499 = 37.08, expected
    // as 37.
    const Case cases[] = {
        {{200, 30, -100, 100, 0, 100}, 94},    {{200, 30, -100, 100, -100, 100}, 0},
        {{200, 30, -100, 100, 100, 100}, 187}, {{200, 30, 1, 500, 100, 100}, 37},
        {{200, 30, 5, 5, 5, 100}, 0},  // empty range: no division by zero, thumb at the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.slider.Min << ".." << c.slider.Max << " at " << c.slider.Position);
        auto bar = MakeTrackBar(c.slider);
        EXPECT_EQ(bar->ThumbX(), c.thumbX);
        EXPECT_TRUE(ThumbDrawnAt(testsupport::Render(*bar), bar->ThumbBitmap.Image(), c.thumbX));
    }
}

TEST(TrackBarEx, TicksStandAtMultiplesOfTheFrequency) {
    struct Case {
        Slider slider;
        std::vector<int> ticks;
    };
    // The expected columns match 200 * (tick - Min) / (Max - Min) rounded; for 1..500 the tick at
    // 100 gives 200 * 99 / 499 = 39.7, so 40. A frequency of 0 draws no ticks.
    const Case cases[] = {
        {{200, 30, -100, 100, 0, 100}, {100}},  // the second tick, x = 200, lies outside the control
        {{200, 30, 1, 500, 1, 100}, {40, 80, 120, 160}}, {{200, 30, 1, 500, 1, 0}, {}},
        {{200, 30, -255, 255, 0, 255}, {100}},           {{200, 30, 0, 100, 0, 25}, {50, 100, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.slider.Min << ".." << c.slider.Max << " F" << c.slider.Frequency);
        EXPECT_EQ(TickColumns(testsupport::Render(*MakeTrackBar(c.slider))), c.ticks);
    }
}

TEST(TrackBarEx, TickRunsSixPixelsAboveTheThumb) {
    const QImage picture = testsupport::Render(*MakeTrackBar({200, 30, -100, 100, -100, 100}));
    const int H = 30, thumbH = 8;
    for (int y = 0; y < H - 9; ++y) {  // below lies the groove
        SCOPED_TRACE(y);
        // With H = 30 and thumbH = 8 the tick fills rows 14..19 at column 100, the column of value
        // 0; at position -100 the thumb stands at the far left and does not cover it.
        const bool tick = y >= H - thumbH - 8 && y < H - thumbH - 2;
        EXPECT_EQ(PixelAt(picture, 100, y) == 0xD9D9D9, tick);
    }
}

TEST(TrackBarEx, GrooveColoursByRow) {
    const QImage picture = testsupport::Render(*MakeTrackBar({200, 30, -100, 100, 100, 100}));
    const int H = 30;
    struct Row {
        int y;
        plat::TColor colour;
    };
    // Position 100 puts the thumb at columns 187..199, clear of the sampled columns. From the
    // bottom come a background row, a dark line, a light line, another background row, the groove
    // fill over rows H - 9..H - 5, and background above.
    const Row rows[] = {{H - 1, kBack},    {H - 2, 0xA6A6A6}, {H - 3, 0xD9D9D9}, {H - 4, kBack},
                        {H - 5, 0xF4F4F4}, {H - 9, 0xF4F4F4}, {H - 10, kBack},   {0, kBack}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.y);
        for (int x : {10, 50, 150}) EXPECT_EQ(PixelAt(picture, x, r.y), r.colour) << "x " << x;
    }
    // The groove's lines end before x2 = W - 4 - 6, where the right cap takes over.
    EXPECT_EQ(PixelAt(picture, 7, H - 5), 0xD9D9D9u);   // left cap's inner shading
    EXPECT_EQ(PixelAt(picture, 6, H - 10), 0xA6A6A6u);  // left cap's end stop
}

TEST(TrackBarEx, KeysMoveTheWindowsWay) {
    auto bar = MakeTrackBar({200, 30, -100, 100, 0, 100});
    int changes = 0;
    bar->OnChange = [&](plat::TObject* sender) {
        EXPECT_EQ(sender, bar.get());
        ++changes;
    };
    struct Step {
        int key;
        int position;
    };
    // Up and Left lower the position by one and Down and Right raise it; Page Up and Page Down
    // move by two; End and Home jump to Max and Min.
    const Step steps[] = {{Qt::Key_Up, -1},   {Qt::Key_Left, -2},      {Qt::Key_Down, -1},
                          {Qt::Key_Right, 0}, {Qt::Key_PageUp, -2},    {Qt::Key_PageDown, 0},
                          {Qt::Key_End, 100}, {Qt::Key_PageDown, 100}, {Qt::Key_Home, -100}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        SendKey(*bar, s.key);
        EXPECT_EQ(bar->Position(), s.position);
    }
    EXPECT_EQ(changes, 8);  // Page Down at the end changes nothing
    bar->SetPosition(10);
    EXPECT_EQ(changes, 9);  // a change by code is reported too
}

TEST(TrackBarEx, WheelAwayFromTheUserDecreases) {
    auto bar = MakeTrackBar({200, 30, 0, 100, 50, 100});
    // A vertical angle delta of +120, one wheel notch, lowers the position by one step, from 50 to
    // 49.
    QWheelEvent wheel(QPointF(100, 15), QPointF(100, 15), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(plat::WidgetOf(bar.get()), &wheel);
    EXPECT_EQ(bar->Position(), 49);
}

TEST(TrackBarEx, ClickBesideTheThumbPagesAndDraggingFollowsTheMouse) {
    auto bar = MakeTrackBar({200, 30, -100, 100, 0, 100});
    auto mouse = [&](QEvent::Type type, int x) {
        QMouseEvent event(type, QPointF(x, 25), QPointF(x, 25), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(plat::WidgetOf(bar.get()), &event);
    };
    // y = 25 lies in the thumb's rows. A click right of the thumb at 94..106 raises the position
    // by two, as Page Down does; the click at 20, left of it, lowers it by two.
    mouse(QEvent::MouseButtonPress, 150);
    mouse(QEvent::MouseButtonRelease, 150);
    EXPECT_EQ(bar->Position(), 2);
    mouse(QEvent::MouseButtonPress, 20);
    mouse(QEvent::MouseButtonRelease, 20);
    EXPECT_EQ(bar->Position(), 0);
    mouse(QEvent::MouseButtonPress, 100);  // on the thumb (94..106), grabbed 6 pixels in
    // Dragging keeps the 6-pixel grab offset: the mouse at 193 puts the thumb's left edge at 187,
    // the far end, which is position 100.
    mouse(QEvent::MouseMove, 193);
    mouse(QEvent::MouseButtonRelease, 193);
    EXPECT_EQ(bar->Position(), 100);
    EXPECT_EQ(bar->ThumbX(), 187);
}
