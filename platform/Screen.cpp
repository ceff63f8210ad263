#include "platform/Screen.h"

#include <QCursor>
#include <QGuiApplication>

namespace plat {

namespace {

TCursor gCursor = crDefault;

Qt::CursorShape ShapeOf(TCursor cursor) {
    switch (cursor) {
        case crHourGlass:
            return Qt::WaitCursor;
        case crHandPoint:
            return Qt::PointingHandCursor;
        default:
            return Qt::ArrowCursor;
    }
}

}  // namespace

TCursor ScreenCursor() { return gCursor; }

void SetScreenCursor(TCursor cursor) {
    if (cursor == gCursor) return;
    if (cursor == crDefault)
        QGuiApplication::restoreOverrideCursor();
    else if (gCursor == crDefault)
        QGuiApplication::setOverrideCursor(QCursor(ShapeOf(cursor)));
    else
        QGuiApplication::changeOverrideCursor(QCursor(ShapeOf(cursor)));
    gCursor = cursor;
}

}  // namespace plat
