#include "browser/MainWindow.h"

#include <gtest/gtest.h>

#include "platform/Application.h"

TEST(MainWindow, DesignedFrame) {
    TMainWnd window(nullptr);
    EXPECT_EQ(window.ClientWidth(), 1002);
    EXPECT_EQ(window.ClientHeight(), 660);
    EXPECT_EQ(window.windowTitle(), "Orvelle 1.1");
    EXPECT_EQ(window.font().pixelSize(), 13);
}

TEST(MainWindow, ClosingTheMainFormEndsTheMessageLoop) {
    TMainWnd* window = nullptr;
    plat::Application()->CreateForm<TMainWnd>(window);
    ASSERT_EQ(plat::Application()->MainForm(), window);
    QMetaObject::invokeMethod(
        window, [window] { window->Close(); }, Qt::QueuedConnection);
    EXPECT_EQ(plat::Application()->Run(), 0);  // returns, and frees the windows
    EXPECT_EQ(plat::Application()->MainForm(), nullptr);
}
