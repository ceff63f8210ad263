#pragma once
// How dark the text of a rendered control is: the darkest grey level inside the rectangle where
// the control draws its text (0 black, 255 white). Enabled text keeps its font's colour; disabled
// text is drawn lighter.
#include <QImage>
#include <QRect>
#include <algorithm>

namespace testsupport {

inline int DarkestIn(const QImage& picture, const QRect& area) {
    int darkest = 255;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            darkest = std::min(darkest, qGray(picture.pixel(x, y)));
    return darkest;
}

}  // namespace testsupport
