#include "platform/Screen.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include "platform/Cursors.h"
#include "platform/Exception.h"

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

TEST(Screen, StandardShapesKeepTheirMeaning) {
    using namespace plat;
    const std::pair<TCursor, Qt::CursorShape> cases[] = {
        {crArrow, Qt::ArrowCursor},      {crCross, Qt::CrossCursor},          {crHourGlass, Qt::WaitCursor},
        {crHandPoint, Qt::PointingHandCursor}, {crSizeNS, Qt::SizeVerCursor}, {crSizeWE, Qt::SizeHorCursor},
        {crSizeNWSE, Qt::SizeFDiagCursor}, {crSizeNESW, Qt::SizeBDiagCursor}, {crSizeAll, Qt::SizeAllCursor},
    };
    for (const auto& [cursor, shape] : cases) {
        SCOPED_TRACE(cursor);
        EXPECT_EQ(CursorOf(cursor).shape(), shape);
    }
}

TEST(Screen, NamedCursorsComeFromTheirPicturesWithTheirHotSpots) {
    using namespace plat;
    const TCursor magnify = LoadNamedCursor("C_MAGNIFY");
    EXPECT_GT(magnify, 0);
    EXPECT_EQ(LoadNamedCursor("C_MAGNIFY"), magnify);  // one number per name
    const QCursor cursor = CursorOf(magnify);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(12, 12));  // the lens's centre
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
    SetScreenCursor(magnify);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(), QPoint(12, 12));
    SetScreenCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_THROW(LoadNamedCursor("C_NOSUCH"), Exception);
}

// A long action inside another (a zoom step inside opening a photo) shows the hourglass for its
// own part and leaves it up for the rest of the outer one, also when it ends by an exception; the
// arrow comes back only when the outer action ends.
TEST(Screen, ANestedHourglassLeavesTheOuterOneUp) {
    using namespace plat;
    const auto hourglassUp = [] {
        const QCursor* shown = QGuiApplication::overrideCursor();
        return ScreenCursor() == crHourGlass && shown && shown->shape() == Qt::WaitCursor;
    };
    const auto innerAction = [](bool fails) {
        const HourGlassCursor inner;
        if (fails) throw Exception("Nie można było załadować obrazu");
    };
    for (bool innerFails : {false, true}) {
        SCOPED_TRACE(innerFails);
        ASSERT_EQ(ScreenCursor(), crDefault);
        {
            const HourGlassCursor outer;
            try {
                innerAction(innerFails);
            } catch (const Exception&) {
            }
            EXPECT_TRUE(hourglassUp()) << "the arrow came back while the outer action runs";
        }
        EXPECT_EQ(ScreenCursor(), crDefault);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}
