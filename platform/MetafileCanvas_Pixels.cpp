// The surface's pictures, pixels and gradients, the raster operations that combine them with what
// lies below, and pattern brushes.
#include <QLinearGradient>
#include <algorithm>
#include <cmath>

#include "platform/MetafileCanvasImpl.h"

namespace plat {

using metacanvas::BoxOf;
using metacanvas::ColourOf;
using metacanvas::PointOf;
using metacanvas::VisibleArea;

namespace {

// What shading a pixel of a gradient triangle costs against painting one (its box is charged as
// painted as well).
constexpr double kShadedPixelCost = 8;
// What combining a pixel by a raster operation costs against painting one: the source found by
// the inverse transform, the brush, the clip and the boolean function.
constexpr double kCombinedPixelCost = 10;
// What the toolkit's drawing of a pixel of a turned picture of indices costs against painting one
// (it looks each up through the colour table: 0.5 to 0.8 s over 8192 x 8192).
constexpr double kLookedUpPixelCost = 10;
// Pixels of a band that a shape combined with what lies below (or a blit's brush and clip) is laid
// out in at a time, at most.
constexpr int kScratchPixels = 1 << 18;
// Pixels a shrunk picture of indices may have once its pixels are combined into colours.
constexpr uint64_t kLargestCombined = uint64_t{1} << 22;

constexpr uint8_t kSourceCopy = 0xCC;
// The stretch modes, as metafiles number them.
constexpr int kAndScans = 1, kOrScans = 2, kDeleteScans = 3, kHalftone = 4;

// The ternary raster operation: bit (P << 2 | S << 1 | D) of rop is the result for those bits of
// pattern, source and destination, on each of the 24 colour bits at once.
uint32_t Ternary(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t out = 0;
    for (int i = 0; i < 8; ++i)
        if (rop >> i & 1) out |= (i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d);
    return 0xFF000000u | (out & 0xFFFFFF);
}

// Whether the operation's result changes with the source (its bits for S = 1 differ from S = 0),
// or with the pattern.
bool UsesSource(uint8_t rop) { return ((rop >> 2 ^ rop) & 0x33) != 0; }
bool UsesPattern(uint8_t rop) { return ((rop >> 4 ^ rop) & 0x0F) != 0; }

// The binary operation of pen (or brush) and destination, 1 ... 16, as the ternary operation that
// ignores the source: the binary table is mode - 1, bit (P << 1 | D).
uint8_t TernaryOfBinary(int mode) {
    const int table = mode - 1;
    uint8_t rop = 0;
    for (int i = 0; i < 8; ++i)
        if (table >> ((i >> 1 & 2) | (i & 1)) & 1) rop |= uint8_t(1 << i);
    return rop;
}

// The device box a shape may touch (its pen's width around it), within the surface.
QRect DeviceBox(const QRectF& device, const QRect& surface, double margin) {
    const QRectF box = device.adjusted(-margin, -margin, margin, margin) & QRectF(surface);
    return box.isValid() ? box.toAlignedRect() & surface : QRect();
}

}  // namespace

void TMetafileCanvas::Pixels(TMetaPoint a, TMetaPoint b, TMetaPicture picture, int constantAlpha,
                             bool perPixelAlpha) {
    const bool indexed = !picture.indices.empty();
    if (picture.width <= 0 || picture.height <= 0 || !picture.Whole() || (indexed && perPixelAlpha)) return;
    if (constantAlpha <= 0) return;
    const QRectF box = BoxOf(a, b);
    if (!D->Charge(box)) return;
    // The pixels are made fit for the toolkit where they lie, and drawn from there: a large bitmap
    // is never copied once more (the toolkit draws a picture of indices as it is).
    std::vector<uint32_t>& colours = indexed ? picture.palette : picture.argb;
    for (uint32_t& pixel : colours) {
        const uint32_t alpha = perPixelAlpha ? pixel >> 24 : 0xFF;
        // A premultiplied colour never exceeds its alpha.
        pixel = alpha << 24 | std::min(pixel >> 16 & 0xFF, alpha) << 16 | std::min(pixel >> 8 & 0xFF, alpha) << 8 |
                std::min(pixel & 0xFF, alpha);
    }
    QImage image = indexed ? QImage(picture.indices.data(), picture.width, picture.height, picture.width,
                                    QImage::Format_Indexed8)
                           : QImage(reinterpret_cast<const uchar*>(picture.argb.data()), picture.width,
                                    picture.height, picture.width * 4,
                                    perPixelAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull()) return;
    // A picture of indices, or any under a transform that flips an axis, is sampled by the
    // surface's loop (see DrawSampled).
    const QTransform& t = D->Painter.transform();
    const bool flipped = t.m11() < 0 || t.m22() < 0;
    if ((indexed || flipped) && D->DrawSampled(box, picture, constantAlpha, perPixelAlpha)) return;
    // Turned, the toolkit looks each pixel of indices up through the colour table.
    if (indexed && !D->Pay(VisibleArea(t.mapRect(box), D->Surface) * kLookedUpPixelCost)) return;
    if (indexed) image.setColorTable(QList<QRgb>(picture.palette.begin(), picture.palette.begin() + 256));
    D->Painter.save();
    D->Painter.setOpacity(std::min(constantAlpha, 255) / 255.0);
    D->Painter.drawImage(box, image);
    D->Painter.restore();
}

void TMetafileCanvas::SetPixel(TMetaPoint at, uint32_t colour) {
    if (D->PathOpen || !D->Pay(1)) return;
    const QPointF p = D->Painter.transform().map(PointOf(at));
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return;
    if (!QRectF(D->Surface.rect()).contains(p) ||
        !D->ClipTo(QRectF(std::floor(p.x()), std::floor(p.y()), 1, 1)))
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

// ---- raster operations and pattern brushes ----

void TMetafileCanvas::SetBrushOrigin(int x, int y) { D->Now.brushOrigin = QPoint(x, y); }

void TMetafileCanvas::SetRop2(int mode) {
    if (mode >= 1 && mode <= 16) D->Now.rop2 = mode;
}

void TMetafileCanvas::SetStretchMode(int mode) {
    if (mode >= kAndScans && mode <= kHalftone) D->Now.stretchMode = mode;
}

namespace {

// The source pixels that fall on one device pixel, combined as a stretch mode says: all their bits
// ANDed or ORed, or their channels averaged.
struct Combined {
    int mode;
    uint32_t bits = 0;
    uint64_t sums[3] = {};
    uint32_t count = 0;

    explicit Combined(int m) : mode(m) { Clear(); }
    void Clear() {
        bits = mode == kAndScans ? 0xFFFFFFFFu : 0;
        sums[0] = sums[1] = sums[2] = 0;
        count = 0;
    }
    void Add(uint32_t pixel) {
        if (mode == kAndScans)
            bits &= pixel;
        else if (mode == kOrScans)
            bits |= pixel;
        for (int ch = 0; ch < 3; ++ch) sums[ch] += pixel >> (8 * ch) & 0xFF;
        ++count;
    }
    uint32_t Value() const {
        if (mode != kHalftone || count == 0) return 0xFF000000u | bits;
        uint32_t out = 0xFF000000u;
        for (int ch = 0; ch < 3; ++ch) out |= uint32_t((sums[ch] + count / 2) / count) << (8 * ch);
        return out;
    }
};

// The group of n a source line i of `count` falls in, when count lines shrink to n; and the line
// under the centre of group g.
int GroupOf(int i, int count, int n) { return int(int64_t{i} * n / count); }
int CentreOf(int g, int count, int n) { return int((2 * int64_t{g} + 1) * count / (2 * int64_t{n})); }

// A picture's pixels under the centres of columns x rows groups of its pixels (indices stay
// indices).
template <class Pixel>
std::vector<Pixel> Centres(const std::vector<Pixel>& pixels, int width, int height, int columns, int rows) {
    std::vector<Pixel> out(size_t(columns) * rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            out[size_t(y) * columns + x] =
                pixels[size_t(CentreOf(y, height, rows)) * width + size_t(CentreOf(x, width, columns))];
    return out;
}

// A picture's pixels combined in columns x rows groups by the stretch mode.
std::vector<uint32_t> CombineGroups(const TMetaPicture& picture, int columns, int rows, int mode) {
    std::vector<uint32_t> out(size_t(columns) * rows);
    std::vector<Combined> line(static_cast<size_t>(columns), Combined{mode});
    for (int y = 0; y < picture.height; ++y) {
        const size_t from = size_t(y) * picture.width;
        for (int x = 0; x < picture.width; ++x)
            line[size_t(GroupOf(x, picture.width, columns))].Add(picture.At(from + x));
        const int group = GroupOf(y, picture.height, rows);
        if (y + 1 < picture.height && GroupOf(y + 1, picture.height, rows) == group) continue;
        for (int x = 0; x < columns; ++x) {
            out[size_t(group) * columns + x] = line[size_t(x)].Value();
            line[size_t(x)].Clear();
        }
    }
    return out;
}

}  // namespace

void TMetafileCanvas::Impl::Shrink(TMetaBlit& blit, const QTransform& toDevice) {
    TMetaPicture& picture = blit.source;
    if (picture.Empty() || !blit.mask.empty()) return;
    // The device pixels the source's columns and rows span, at least one each way.
    const QPointF origin = toDevice.map(QPointF(0, 0));
    const auto span = [&](QPointF corner, int lines) {
        const double pixels = QLineF(origin, toDevice.map(corner)).length();
        return std::isfinite(pixels) ? int(std::clamp(std::round(pixels), 1.0, double(lines))) : lines;
    };
    const int columns = span(QPointF(picture.width, 0), picture.width);
    const int rows = span(QPointF(0, picture.height), picture.height);
    if ((columns == picture.width && rows == picture.height) || !Pay(double(picture.width) * picture.height))
        return;
    // The toolkit would keep the first pixel of each group where nothing combines them; the one
    // under the centre is kept, as the other blits take it. A picture of indices shrunk to more
    // pixels than kLargestCombined keeps it too: combined, its colours would take four times its
    // memory.
    const bool combine = Now.stretchMode != kDeleteScans &&
                         (picture.indices.empty() || uint64_t(columns) * rows <= kLargestCombined);
    if (combine) {
        picture.argb = CombineGroups(picture, columns, rows, Now.stretchMode);
        picture.indices.clear();
    } else if (picture.indices.empty()) {
        picture.argb = Centres(picture.argb, picture.width, picture.height, columns, rows);
    } else {
        picture.indices = Centres(picture.indices, picture.width, picture.height, columns, rows);
    }
    picture.width = columns;
    picture.height = rows;
}

QImage TMetafileCanvas::Impl::PatternTile(const TMetaPattern* pattern) {
    if (pattern == nullptr || pattern->width <= 0 || pattern->height <= 0 ||
        pattern->pixels.size() < size_t(pattern->width) * size_t(pattern->height) ||
        !Pay(double(pattern->width) * pattern->height))
        return QImage();
    QImage tile(pattern->width, pattern->height,
                pattern->monochrome ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (tile.isNull()) return tile;
    if (pattern->monochrome) tile.setColorTable({0, 0});
    for (int y = 0; y < tile.height(); ++y) {
        const uint32_t* from = pattern->pixels.data() + size_t(y) * pattern->width;
        uchar* row = tile.scanLine(y);
        for (int x = 0; x < tile.width(); ++x) {
            if (pattern->monochrome)
                row[x] = from[x] != 0;
            else
                reinterpret_cast<QRgb*>(row)[x] = 0xFF000000u | from[x];
        }
    }
    return tile;
}

QBrush TMetafileCanvas::Impl::PatternBrush(const QTransform& deviceToPainter) {
    QImage tile = Now.pattern;
    // A monochrome pattern takes the colours of the moment it fills.
    if (tile.format() == QImage::Format_Indexed8 && Pay(double(tile.width()) * tile.height()))
        tile.setColorTable({ColourOf(Now.textColour).rgb(), Painter.background().color().rgb()});
    QBrush brush(tile);
    brush.setTransform(QTransform::fromTranslate(Now.brushOrigin.x(), Now.brushOrigin.y()) * deviceToPainter);
    return brush;
}

QImage TMetafileCanvas::Impl::BrushPixels(const QRect& box) {
    QImage pixels(box.size(), QImage::Format_RGB32);
    if (pixels.isNull()) return pixels;
    pixels.fill(Painter.background().color());
    QPainter painter(&pixels);
    const QTransform shift = QTransform::fromTranslate(-box.left(), -box.top());
    if (Painter.brush().style() == Qt::TexturePattern)
        painter.fillRect(pixels.rect(), PatternBrush(shift));
    else {
        // Hatches line up with the device's pixels, as on the surface.
        painter.setBrushOrigin(-box.left(), -box.top());
        painter.fillRect(pixels.rect(), Painter.brush());
    }
    return pixels;
}

std::vector<uint8_t> TMetafileCanvas::Impl::ClipMask(const QRect& box) const {
    std::vector<uint8_t> mask;
    if (!Now.clip) return mask;
    mask.assign(size_t(box.width()) * box.height(), 0);
    const TMetaBox within{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    for (const TMetaBox& part : Now.clip->Within(within).Boxes())
        for (int y = part.top; y < part.bottom; ++y)
            std::fill_n(
                mask.begin() + ptrdiff_t(size_t(y - box.top()) * box.width() + (part.left - box.left())),
                part.right - part.left, uint8_t{1});
    return mask;
}

void TMetafileCanvas::Impl::DrawCombined(const QPainterPath& logical) {
    const QRect box = DeviceBox(Painter.transform().map(logical).controlPointRect(), Surface.rect(),
                                Painter.pen().widthF() * 2 + 2);
    if (box.isEmpty() || !Pay(double(box.width()) * box.height() * kCombinedPixelCost)) return;
    // The shape is drawn onto a clear scratch band as the surface would draw it; each pixel it
    // covers that the clip lets through is then combined with the surface's.
    const int bandRows = std::clamp(kScratchPixels / box.width(), 1, box.height());
    QImage scratch(box.width(), bandRows, QImage::Format_ARGB32_Premultiplied);
    if (scratch.isNull()) return;
    for (int top = box.top(); top <= box.bottom(); top += bandRows) {
        scratch.fill(Qt::transparent);
        QPainter painter(&scratch);
        painter.setTransform(Painter.transform() * QTransform::fromTranslate(-box.left(), -top));
        painter.setPen(Painter.pen());
        painter.setBrush(Painter.brush());
        painter.setBackground(Painter.background());
        painter.setBackgroundMode(Painter.backgroundMode());
        painter.drawPath(logical);
        painter.end();
        CombineCovered(scratch, QPoint(box.left(), top), std::min(bandRows, box.bottom() + 1 - top));
    }
}

void TMetafileCanvas::Impl::CombineCovered(const QImage& covered, QPoint at, int rows) {
    const uint8_t rop = TernaryOfBinary(Now.rop2);
    const int width = covered.width();
    const std::vector<uint8_t> clip = ClipMask(QRect(at.x(), at.y(), width, rows));
    for (int y = 0; y < rows; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(covered.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(Surface.scanLine(at.y() + y)) + at.x();
        const uint8_t* clipRow = clip.empty() ? nullptr : clip.data() + size_t(y) * width;
        for (int x = 0; x < width; ++x)
            if (qAlpha(from[x]) != 0 && (clipRow == nullptr || clipRow[x] != 0))
                to[x] = Ternary(rop, from[x], 0, to[x]);
    }
}

void TMetafileCanvas::Blit(TMetaBlit blit) {
    const TMetaPicture& picture = blit.source;
    if (D->PathOpen || picture.width <= 0 || picture.height <= 0) return;
    const size_t count = size_t(picture.width) * size_t(picture.height);
    const bool masked = !blit.mask.empty();
    if ((!picture.Empty() && !picture.Whole()) || (masked && blit.mask.size() < count)) return;
    const bool source = UsesSource(blit.rop) || (masked && UsesSource(blit.maskedRop));
    const bool pattern = UsesPattern(blit.rop) || (masked && UsesPattern(blit.maskedRop));
    // An operation on a source that is missing, or on a hollow brush, draws nothing.
    if ((source && picture.Empty()) || (pattern && D->Painter.brush().style() == Qt::NoBrush)) return;
    const TMetaPoint& o = blit.topLeft;
    const TMetaPoint& r = blit.topRight;
    const TMetaPoint& l = blit.bottomLeft;
    // The source's pixel grid onto device pixels: its column u along the top edge, its row v down
    // the left one.
    const auto grid = [&] {
        return QTransform((r.x - o.x) / picture.width, (r.y - o.y) / picture.width, (l.x - o.x) / picture.height,
                          (l.y - o.y) / picture.height, o.x, o.y) *
               D->Painter.transform();
    };
    if (source) D->Shrink(blit, grid());
    // A plain copy upright over a rectangle is the toolkit's.
    if (blit.rop == kSourceCopy && !masked && r.y == o.y && l.x == o.x && r.x > o.x && l.y > o.y) {
        Pixels(o, TMetaPoint{r.x, l.y}, std::move(blit.source));
        return;
    }
    // Each device pixel takes the source pixel under its centre.
    const QTransform toDevice = grid();
    if (!toDevice.isInvertible()) return;
    const QTransform toSource = toDevice.inverted();
    const QRect box =
        DeviceBox(toDevice.mapRect(QRectF(0, 0, picture.width, picture.height)), D->Surface.rect(), 0);
    if (box.isEmpty() || !D->Pay(double(box.width()) * box.height() * kCombinedPixelCost)) return;
    // The brush and the clip are laid out a band of rows at a time, never over the whole box.
    const int bandRows = std::clamp(kScratchPixels / box.width(), 1, box.height());
    for (int top = box.top(); top <= box.bottom(); top += bandRows) {
        const QRect band(box.left(), top, box.width(), std::min(bandRows, box.bottom() + 1 - top));
        const QImage brush = pattern ? D->BrushPixels(band) : QImage();
        if (pattern && brush.isNull()) return;
        const std::vector<uint8_t> clip = D->ClipMask(band);
        for (int y = band.top(); y <= band.bottom(); ++y) {
            auto* to = reinterpret_cast<QRgb*>(D->Surface.scanLine(y));
            const auto* brushRow =
                pattern ? reinterpret_cast<const QRgb*>(brush.constScanLine(y - band.top())) : nullptr;
            const uint8_t* clipRow = clip.empty() ? nullptr : clip.data() + size_t(y - band.top()) * band.width();
            QPointF at = toSource.map(QPointF(band.left() + 0.5, y + 0.5));
            for (int x = band.left(); x <= band.right(); ++x, at += QPointF(toSource.m11(), toSource.m12())) {
                // Written so that a coordinate that is not a number lies outside too.
                if (!(at.x() >= 0 && at.y() >= 0 && at.x() < picture.width && at.y() < picture.height)) continue;
                if (clipRow != nullptr && clipRow[x - band.left()] == 0) continue;
                const size_t index = size_t(at.y()) * picture.width + size_t(at.x());
                const uint8_t rop = masked && blit.mask[index] == 0 ? blit.maskedRop : blit.rop;
                to[x] = Ternary(rop, brushRow != nullptr ? brushRow[x - band.left()] : 0,
                                picture.Empty() ? 0 : picture.At(index), to[x]);
            }
        }
    }
}

}  // namespace plat
