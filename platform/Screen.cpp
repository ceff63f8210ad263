/*
 * Keeps the application's screen cursor in one global value and maps cursor numbers to Qt cursors.
 * Negative numbers go to Qt's standard shapes. Positive ones go to pictures that LoadNamedCursor
 * registers in a vector, at index number minus one. CursorOf decodes each picture on first use and
 * caches it in that vector. SetScreenCursor turns changes of the global value into a single Qt
 * override level.
 */
#include "platform/Screen.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <map>
#include <optional>
#include <vector>

#include "platform/Cursors.h"
#include "platform/Exception.h"
#include "platform/Resources.h"

namespace plat {

namespace {

TCursor gCursor = crDefault;

// A named cursor's picture is decoded when the cursor is first set, not when the program names it.
struct NamedCursor {
    std::string Name;
    std::optional<QCursor> Cursor;
};

QCursor DecodeCursor(const std::string& name) {
    const QImage picture(ResourceBitmapPath(name));
    const QStringList hotSpot = picture.text("HotSpot").split(',');
    // Without a two-part HotSpot text the hot spot is the corner (0,0); a part that is not a
    // number also becomes 0 through toInt.
    const int x = hotSpot.size() == 2 ? hotSpot[0].toInt() : 0;
    const int y = hotSpot.size() == 2 ? hotSpot[1].toInt() : 0;
    return QCursor(QPixmap::fromImage(picture), x, y);
}

std::vector<NamedCursor>& NamedCursors() {
    static std::vector<NamedCursor> cursors;
    return cursors;
}

Qt::CursorShape ShapeOf(TCursor cursor) {
    static const std::map<TCursor, Qt::CursorShape> shapes = {
        {crArrow, Qt::ArrowCursor},        {crCross, Qt::CrossCursor},          {crIBeam, Qt::IBeamCursor},
        {crSizeNESW, Qt::SizeBDiagCursor}, {crSizeNS, Qt::SizeVerCursor},       {crSizeNWSE, Qt::SizeFDiagCursor},
        {crSizeWE, Qt::SizeHorCursor},     {crHourGlass, Qt::WaitCursor},       {crNo, Qt::ForbiddenCursor},
        {crHandPoint, Qt::PointingHandCursor}, {crSizeAll, Qt::SizeAllCursor},
    };
    const auto found = shapes.find(cursor);
    // A negative number missing from the table shows the arrow.
    return found == shapes.end() ? Qt::ArrowCursor : found->second;
}

}  // namespace

QCursor CursorOf(TCursor cursor) {
    // crDefault (0) and numbers above the count of registered names fall back to a shape; number 3
    // reads the vector's third entry.
    if (cursor <= 0 || size_t(cursor) > NamedCursors().size()) return QCursor(ShapeOf(cursor));
    NamedCursor& named = NamedCursors()[size_t(cursor) - 1];
    if (!named.Cursor) named.Cursor = DecodeCursor(named.Name);
    return *named.Cursor;
}

TCursor LoadNamedCursor(const std::string& name) {
    std::vector<NamedCursor>& cursors = NamedCursors();
    for (size_t i = 0; i < cursors.size(); ++i)
        if (cursors[i].Name == name) return TCursor(i + 1);
    // Only the file's existence is checked here; the picture is decoded when the cursor is first
    // shown.
    if (!QFile::exists(ResourceBitmapPath(name))) throw Exception("Cursor " + name + " not found");
    cursors.push_back({name, std::nullopt});
    return TCursor(cursors.size());
}

TCursor ScreenCursor() { return gCursor; }

void SetScreenCursor(TCursor cursor) {
    if (cursor == gCursor) return;
    // Going to crDefault pops the override and leaving crDefault pushes one; otherwise the pushed
    // one is changed, so Qt never holds more than one level from here.
    if (cursor == crDefault)
        QGuiApplication::restoreOverrideCursor();
    else if (gCursor == crDefault)
        QGuiApplication::setOverrideCursor(CursorOf(cursor));
    else
        QGuiApplication::changeOverrideCursor(CursorOf(cursor));
    gCursor = cursor;
}

TRect WorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {0, 0, 0, 0};
    const QRect area = screen->availableGeometry();
    // Right and bottom are made exclusive: an area 1920 wide at x 0 gives Right 1920.
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

}  // namespace plat
