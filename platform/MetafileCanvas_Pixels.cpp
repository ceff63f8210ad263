// The surface's pictures, pixels and gradients.
#include <QLinearGradient>
#include <algorithm>
#include <cmath>

#include "platform/MetafileCanvasImpl.h"

namespace plat {

using metacanvas::BoxOf;
using metacanvas::ColourOf;
using metacanvas::PointOf;

namespace {

// What shading a pixel of a gradient triangle costs against painting one (its box is charged as
// painted as well).
constexpr double kShadedPixelCost = 8;

}  // namespace

void TMetafileCanvas::Pixels(TMetaPoint a, TMetaPoint b, int width, int height,
                             const std::vector<uint32_t>& argb, int constantAlpha, bool perPixelAlpha) {
    if (width <= 0 || height <= 0 || argb.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return;
    if (constantAlpha <= 0) return;
    const QRectF box = BoxOf(a, b);
    if (!D->Charge(box)) return;
    QImage picture(width, height, perPixelAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (picture.isNull()) return;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const uint32_t* from = argb.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const uint32_t alpha = from[x] >> 24;
            // A premultiplied colour never exceeds its alpha.
            row[x] = perPixelAlpha
                         ? qRgba(std::min(qRed(from[x]), int(alpha)), std::min(qGreen(from[x]), int(alpha)),
                                 std::min(qBlue(from[x]), int(alpha)), int(alpha))
                         : from[x] | 0xFF000000u;
        }
    }
    D->Painter.save();
    D->Painter.setOpacity(std::min(constantAlpha, 255) / 255.0);
    D->Painter.drawImage(box, picture);
    D->Painter.restore();
}

void TMetafileCanvas::SetPixel(TMetaPoint at, uint32_t colour) {
    if (D->PathOpen || !D->Pay(1)) return;
    const QPointF p = D->Painter.transform().map(PointOf(at));
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return;
    if (!QRectF(D->Surface.rect()).contains(p) || !D->ClipTo(QRectF(std::floor(p.x()), std::floor(p.y()), 1, 1)))
        return;
    D->Painter.save();
    D->Painter.resetTransform();
    D->Painter.fillRect(QRect(int(std::floor(p.x())), int(std::floor(p.y())), 1, 1), ColourOf(colour));
    D->Painter.restore();
}

void TMetafileCanvas::GradientRect(TMetaPoint a, TMetaPoint b, uint32_t first, uint32_t second,
                                   bool vertical) {
    const QRectF box = BoxOf(a, b);
    if (D->PathOpen || box.isEmpty() || !D->Charge(box)) return;
    QLinearGradient shade(box.topLeft(), vertical ? box.bottomLeft() : box.topRight());
    // The shade runs from the first colour on the edge where a lies.
    const bool flipped = vertical ? a.y > b.y : a.x > b.x;
    shade.setColorAt(0, ColourOf(flipped ? second : first));
    shade.setColorAt(1, ColourOf(flipped ? first : second));
    D->Painter.fillRect(box, shade);
}

void TMetafileCanvas::GradientTriangle(const TMetaPoint (&corners)[3], const uint32_t (&colours)[3]) {
    if (D->PathOpen) return;
    QPointF p[3];
    for (int i = 0; i < 3; ++i) p[i] = D->Painter.transform().map(PointOf(corners[i]));
    const QRect box =
        (QPolygonF({p[0], p[1], p[2]}).boundingRect() & QRectF(D->Surface.rect())).toAlignedRect();
    const double area =
        (p[1].x() - p[0].x()) * (p[2].y() - p[0].y()) - (p[2].x() - p[0].x()) * (p[1].y() - p[0].y());
    if (box.isEmpty() || !std::isfinite(area) || std::fabs(area) < 1e-9 ||
        !D->Pay(double(box.width()) * box.height() + std::fabs(area) / 2 * kShadedPixelCost) ||
        !D->ClipTo(QRectF(box)))
        return;
    // Each pixel centre inside the triangle gets the corners' colours weighted by its barycentric
    // coordinates, w[i] = c[i] + k[i] x along a row; pixels outside stay clear, and only the span
    // of a row inside all three edges is visited. The box is shaded a band of rows at a time, so
    // that a triangle over a large picture never doubles its memory.
    double k[3];
    for (int i = 0; i < 3; ++i) k[i] = -(p[(i + 2) % 3].y() - p[(i + 1) % 3].y()) / area;
    const auto weights = [&](double py, double(&c)[3]) {
        for (int i = 0; i < 3; ++i) {
            const QPointF& u = p[(i + 1) % 3];
            const QPointF& v = p[(i + 2) % 3];
            c[i] = ((v.x() - u.x()) * (py - u.y()) + (v.y() - u.y()) * u.x()) / area;
        }
    };
    constexpr int kBandRows = 64;
    QImage shade(box.width(), std::min(box.height(), kBandRows), QImage::Format_ARGB32_Premultiplied);
    if (shade.isNull()) return;
    D->Painter.save();
    D->Painter.resetTransform();
    for (int bandTop = box.top(); bandTop <= box.bottom(); bandTop += kBandRows) {
        shade.fill(Qt::transparent);
        for (int y = 0; y < shade.height() && bandTop + y <= box.bottom(); ++y) {
            double c[3];
            weights(bandTop + y + 0.5, c);
            // The span where every weight is at least 0, in pixel centres.
            double from = box.left(), to = box.right();
            for (int i = 0; i < 3; ++i) {
                if (k[i] > 0)
                    from = std::max(from, std::ceil(-c[i] / k[i] - 0.5));
                else if (k[i] < 0)
                    to = std::min(to, std::floor(-c[i] / k[i] - 0.5));
                else if (c[i] < 0)
                    to = from - 1;
            }
            if (from > to) continue;
            // Along the span each channel changes by the same step from pixel to pixel: its ends
            // (held within 0-255) and the steps between them in 16.16 fixed point.
            const int first = int(from), count = int(to) - first + 1;
            int32_t value[3], step[3];
            for (int ch = 0; ch < 3; ++ch) {
                double atFrom = 0, atTo = 0;
                for (int i = 0; i < 3; ++i) {
                    const double colour = colours[i] >> (8 * ch) & 0xFF;
                    atFrom += (c[i] + k[i] * (from + 0.5)) * colour;
                    atTo += (c[i] + k[i] * (to + 0.5)) * colour;
                }
                value[ch] = int32_t(std::clamp(atFrom, 0.0, 255.0) * 65536 + 32768);
                const int32_t last = int32_t(std::clamp(atTo, 0.0, 255.0) * 65536 + 32768);
                step[ch] = count > 1 ? (last - value[ch]) / (count - 1) : 0;
            }
            QRgb* out = reinterpret_cast<QRgb*>(shade.scanLine(y)) + (first - box.left());
            for (int n = 0; n < count; ++n, value[0] += step[0], value[1] += step[1], value[2] += step[2])
                out[n] = qRgb(value[0] >> 16, value[1] >> 16, value[2] >> 16);
        }
        D->Painter.drawImage(QPoint(box.left(), bandTop), shade,
                             QRect(0, 0, box.width(), std::min(kBandRows, box.bottom() + 1 - bandTop)));
    }
    D->Painter.restore();
}

}  // namespace plat
