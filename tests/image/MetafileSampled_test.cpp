// A metafile's picture of palette indices, and a true-colour one under a transform that flips an
// axis, are drawn by the surface's own loop, not the toolkit's slow lookup of each pixel or its
// stretching that reads past a flipped picture: they must come out as the toolkit's generic loop
// draws a picture of indices, pixel for pixel, however they are stretched, flipped, placed between
// pixels, clipped or blended.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <random>
#include <vector>

#include "platform/MetafileCanvas.h"

namespace {

constexpr int kSide = 100;
constexpr uint32_t kMagenta = 0xFF00FF;  // 0x00BBGGRR as the surface takes it: the same both ways
constexpr uint32_t kBlue = 0xC06030;     // 0x00BBGGRR

struct Drawing {
    QTransform transform;
    QRectF box;
    plat::TMetaPicture picture;
    std::vector<QRect> clip;  // device pixels; none: not clipped
    int alpha = 255;
    bool trueColour = false;  // the surface is given the picture's colours, not its indices
};

// A picture of up to 12 x 12 pixels, each its own index, over a box of up to 10 x 10 units under a
// transform that stretches it up to 8 times or shrinks it to a fifth, flipping an axis one time in
// three; one time in five the box, the scale and the place are whole or half numbers, whose pixel
// centres fall on the picture's pixel edges; one time in four clipped to a few rectangles, and one
// time in four blended with what lies below. One time in three the surface is given the picture in
// true colour, flipped.
Drawing RandomDrawing(std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0, 1);
    Drawing d;
    plat::TMetaPicture& p = d.picture;
    p.width = 1 + int(random() % 12);
    p.height = 1 + int(random() % 12);
    for (int i = 0; i < 256; ++i)
        p.palette.push_back(uint32_t(i) << 16 | uint32_t(255 - i) << 8 | uint32_t(i * 37 % 256));
    for (int i = 0; i < p.width * p.height; ++i) p.indices.push_back(uint8_t(i));
    const bool whole = random() % 5 == 0;
    const auto scale = [&] {
        const double s = (0.2 + unit(random) * 8) * (random() % 3 == 0 ? -1 : 1);
        return whole ? (std::round(s * 2) == 0 ? 0.5 : std::round(s * 2) / 2) : s;
    };
    d.trueColour = random() % 3 == 0;
    const double sy = scale(), sx = d.trueColour && sy > 0 ? -std::fabs(scale()) : scale();
    const double dx = whole ? 40 : 40 + unit(random) * 10, dy = whole ? 40 : 40 + unit(random) * 10;
    d.transform = QTransform(sx, 0, 0, sy, dx, dy);
    d.box =
        QRectF(unit(random) * 6 - 3, unit(random) * 6 - 3, 0.5 + unit(random) * 10, 0.5 + unit(random) * 10);
    if (whole) d.box = QRectF(std::round(d.box.x()), std::round(d.box.y()), std::round(d.box.width()) + 1, 4);
    if (random() % 4 == 0) d.alpha = 1 + int(random() % 254);
    if (random() % 4 == 0)
        for (int i = 0; i < 3; ++i)
            d.clip.emplace_back(int(random() % 90), int(random() % 90), 1 + int(random() % 40),
                                1 + int(random() % 40));
    return d;
}

// The drawing on the surface, as rows of 0xRRGGBB, over a blue the surface is filled with first.
std::vector<uint32_t> OnTheSurface(const Drawing& d) {
    plat::TMetafileCanvas canvas(kSide, kSide, kMagenta, uint64_t{1} << 30);
    plat::TMetaPen none;
    none.style = plat::TMetaPenStyle::Null;
    canvas.SetPen(none);
    plat::TMetaBrush blue;
    blue.colour = kBlue;
    canvas.SetBrush(blue);
    canvas.Rectangle({0, 0}, {kSide + 1, kSide + 1});
    if (!d.clip.empty()) {
        std::vector<plat::TMetaRect> rects;
        for (const QRect& r : d.clip)
            rects.push_back(
                {{double(r.left()), double(r.top())}, {double(r.right() + 1), double(r.bottom() + 1)}});
        canvas.ClipRegion(rects, plat::TClipMode::Copy);
    }
    const QTransform& t = d.transform;
    canvas.SetTransform(t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy());
    plat::TMetaPicture picture = d.picture;
    if (d.trueColour) {
        for (const uint8_t i : picture.indices) picture.argb.push_back(picture.palette[i]);
        picture.indices.clear();
        picture.palette.clear();
    }
    canvas.Pixels({d.box.left(), d.box.top()}, {d.box.right(), d.box.bottom()}, picture, d.alpha);
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> row(kSide * 3);
    for (int y = 0; y < kSide; ++y) {
        canvas.ReadRow(y, row.data());
        for (int x = 0; x < kSide; ++x)
            pixels.push_back(uint32_t(row[x * 3 + 2]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3]);
    }
    return pixels;
}

// The same drawing by the toolkit's painter.
std::vector<uint32_t> ByTheToolkit(const Drawing& d) {
    QImage indices(d.picture.width, d.picture.height, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (const uint32_t c : d.picture.palette) colours.push_back(0xFF000000u | c);
    indices.setColorTable(colours);
    for (int y = 0; y < d.picture.height; ++y)
        for (int x = 0; x < d.picture.width; ++x)
            indices.scanLine(y)[x] = d.picture.indices[size_t(y * d.picture.width + x)];
    QImage surface(kSide, kSide, QImage::Format_RGB32);
    surface.fill(QColor(0x30, 0x60, 0xC0));
    QPainter painter(&surface);
    if (!d.clip.empty()) {
        QRegion region;
        for (const QRect& r : d.clip) region += r;
        painter.setClipRegion(region);
    }
    painter.setTransform(d.transform);
    painter.setOpacity(d.alpha / 255.0);
    painter.drawImage(d.box, indices);
    painter.end();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) pixels.push_back(surface.pixel(x, y) & 0xFFFFFF);
    return pixels;
}

TEST(MetafileSampledPictures, AreDrawnAsTheToolkitDrawsAPictureOfIndices) {
    std::mt19937 random(48);
    for (int i = 0; i < 400; ++i) {
        const Drawing d = RandomDrawing(random);
        SCOPED_TRACE(testing::Message()
                     << "drawing " << i << ": " << d.picture.width << " x " << d.picture.height << " over "
                     << d.box.x() << ", " << d.box.y() << ", " << d.box.width() << " x " << d.box.height()
                     << " scaled " << d.transform.m11() << ", " << d.transform.m22() << ", clip rectangles "
                     << d.clip.size());
        const std::vector<uint32_t> ours = OnTheSurface(d), theirs = ByTheToolkit(d);
        int differ = 0;
        for (size_t p = 0; p < ours.size(); ++p) differ += ours[p] != theirs[p];
        ASSERT_EQ(differ, 0);
    }
}

}  // namespace
