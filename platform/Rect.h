#pragma once
// The rectangle and point of the drawing calls: right and bottom are exclusive where the
// drawing rules say so (filling), as the program's arithmetic expects.
#include <QRect>

namespace plat {

struct TPoint {
    int x = 0;
    int y = 0;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    // The drawing rules' exclusive sizes, named so that nobody takes them for the inclusive
    // RectWidth and RectHeight that the program's fitting arithmetic works with.
    int ExclusiveWidth() const { return Right - Left; }
    int ExclusiveHeight() const { return Bottom - Top; }
    // The pixels covered when right and bottom are excluded.
    QRect toQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
};

}  // namespace plat
