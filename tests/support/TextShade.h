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

// How far from grey the most colourful pixel of the picture is: 0 for a picture all in greys.
inline int MostColourful(const QImage& picture) {
    int most = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            most = std::max(
                most, std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}));
        }
    return most;
}

}  // namespace testsupport
