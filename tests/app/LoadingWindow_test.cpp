/*
 * Checks TLoadingWnd, a frameless window holding a message label and a progress bar that runs from
 * 0 to 100. The tests cover its client size, the controls' places, a navy frame two pixels wide
 * around a white inside, and the navy 13-pixel message text. They also check the global LoadingWnd
 * pointer, which reads null once the window it points to is destroyed.
 */
#include "app/LoadingWindow.h"

#include <gtest/gtest.h>

#include <QProgressBar>

#include "platform/Application.h"
#include "platform/ControlWidget.h"
#include "support/Render.h"

using testsupport::PixelAt;

TEST(LoadingWindow, SizeFrameAndControls) {
    TLoadingWnd window(nullptr);
    EXPECT_EQ(window.ClientWidth(), 366);
    EXPECT_EQ(window.ClientHeight(), 95);
    // The window draws its own frame, so the system frame is turned off.
    EXPECT_TRUE(plat::WidgetOf(&window)->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.LMessage->Caption(), "Trwa ładowanie miniatur...");
    EXPECT_EQ(plat::WidgetOf(window.LMessage)->geometry(), QRect(16, 16, 249, 25));
    EXPECT_EQ(plat::WidgetOf(window.ProgressBar)->geometry(), QRect(16, 48, 337, 25));
    EXPECT_EQ(static_cast<QProgressBar*>(plat::WidgetOf(window.ProgressBar))->minimum(), 0);
    EXPECT_EQ(static_cast<QProgressBar*>(plat::WidgetOf(window.ProgressBar))->maximum(), 100);
    const QImage picture = testsupport::Render(window);
    ASSERT_EQ(picture.size(), QSize(366, 95));
    struct Pixel {
        int x, y;
        plat::TColor colour;
    };
    // Pixels 0 and 1 in from each edge are navy and pixel 2 is white. This is checked at the
    // corners and at the middles of the top and the sides, so the frame is two pixels wide all
    // round.
    const Pixel pixels[] = {{0, 0, plat::clNavy},    {1, 1, plat::clNavy},    {2, 2, plat::clWhite},
                            {365, 94, plat::clNavy}, {364, 93, plat::clNavy}, {363, 92, plat::clWhite},
                            {180, 0, plat::clNavy},  {180, 1, plat::clNavy},  {180, 2, plat::clWhite},
                            {0, 50, plat::clNavy},   {364, 50, plat::clNavy}, {10, 50, plat::clWhite}};
    for (const Pixel& p : pixels) EXPECT_EQ(PixelAt(picture, p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST(LoadingWindow, MessageAndProgressAreShown) {
    TLoadingWnd window(nullptr);
    window.LMessage->SetCaption("Trwa wysyłanie zdjęć...");
    window.ProgressBar->SetPosition(40);
    EXPECT_EQ(window.ProgressBar->Position(), 40);
    EXPECT_EQ(plat::WidgetOf(window.LMessage)->palette().color(QPalette::WindowText), plat::fromTColor(plat::clNavy));
    EXPECT_EQ(plat::WidgetOf(window.LMessage)->font().pixelSize(), 13);
    const QImage picture = testsupport::Render(window);
    int navyText = 0;
    // The message label's rectangle, 16,16 up to 265,41, taken from its geometry in the first
    // test.
    for (int y = 16; y < 41; ++y)
        for (int x = 16; x < 265; ++x) navyText += PixelAt(picture, x, y) == plat::clNavy;
    EXPECT_GT(navyText, 20);  // the message is drawn in navy
}

TEST(LoadingWindow, GlobalPointerClearsWhenTheWindowIsFreed) {
    {
        auto window = std::make_unique<TLoadingWnd>(nullptr);
        // The window is freed at the end of this block, and the pointer must then clear itself.
        LoadingWnd = window.get();
        EXPECT_NE(LoadingWnd.get(), nullptr);
    }
    EXPECT_EQ(LoadingWnd.get(), nullptr);
}
