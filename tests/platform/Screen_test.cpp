#include "platform/Screen.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

TEST(Screen, CursorIsOneOverrideLevel) {
    using namespace plat;
    ASSERT_EQ(ScreenCursor(), crDefault);
    SetScreenCursor(crHourGlass);
    SetScreenCursor(crHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetScreenCursor(crHandPoint);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    SetScreenCursor(crDefault);  // one step back to no override, however often it was set
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ScreenCursor(), crDefault);
}
