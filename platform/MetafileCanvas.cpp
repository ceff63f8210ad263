#include "platform/MetafileCanvas.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

namespace {

// Glyphs larger than this are drawn at this size: a font height from a file must not make one
// text record cost seconds.
constexpr double kLargestGlyph = 1000;
// Saved states kept; deeper saves only count, so a file of saves cannot grow memory without end.
constexpr size_t kDeepestSave = 256;
// What filling a shape costs beyond its pixels, against one pixel: the rasteriser keeps the edges
// that cross a row in order, so its work grows with the square of the edges crossing each row.
// With E the rows all edges span together, spread over the shape's R rows, that is about
// kCrossingCost x E x E / R (measured: a star of 1000 edges each crossing a 4096-row picture takes
// seconds, a 4000-point circle no more than its pixels).
constexpr double kCrossingCost = 2;
// What a pixel of outline costs against a pixel of fill (measured for one-pixel lines).
constexpr double kLineCost = 24;
// Elements a path may collect.
constexpr int kLongestPath = 1 << 20;
// What shading a pixel of a gradient triangle costs against painting one (its box is charged as
// painted as well).
constexpr double kShadedPixelCost = 8;
// How much more a transform may stretch text one way than the other.
constexpr double kWidestStretch = 100;

QColor ColourOf(uint32_t colour) { return QColor(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF); }

QPointF PointOf(TMetaPoint p) { return QPointF(p.x, p.y); }

QRectF BoxOf(TMetaPoint a, TMetaPoint b) { return QRectF(PointOf(a), PointOf(b)).normalized(); }

Qt::PenStyle QtPenStyle(TMetaPenStyle style) {
    switch (style) {
        case TMetaPenStyle::Dash: return Qt::DashLine;
        case TMetaPenStyle::Dot: return Qt::DotLine;
        case TMetaPenStyle::DashDot: return Qt::DashDotLine;
        case TMetaPenStyle::DashDotDot: return Qt::DashDotDotLine;
        case TMetaPenStyle::Null: return Qt::NoPen;
        default: return Qt::SolidLine;
    }
}

Qt::BrushStyle QtHatch(int hatch) {
    static const Qt::BrushStyle kHatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                              Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    return hatch >= 0 && hatch < 6 ? kHatches[hatch] : Qt::SolidPattern;
}

// Text can be drawn only where the font database exists: inside a GUI application.
bool FontsAvailable() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

struct TMetafileCanvas::Impl {
    struct State {
        uint32_t textColour = 0;
        uint32_t textAlign = 0;
        bool winding = false;
        double fontAngle = 0;  // degrees counter-clockwise, from the font's escapement
        bool clipped = false;
        QRegion clip;  // device pixels, when clipped
    };

    QImage Surface;
    QPainter Painter;
    State Now;
    std::vector<State> Saved;
    size_t SavesIgnored = 0;  // saves past the deepest level kept, undone first by restores
    uint64_t Budget = 0;
    uint64_t Spent = 0;
    bool PathOpen = false;
    bool FigureOpen = false;
    QPainterPath Path;  // device pixels
    QImage Band;        // rows from BandTop converted for reading
    int BandTop = 0;

    bool Pay(double units) {
        if (Spent >= Budget) return false;
        Spent += 1 + static_cast<uint64_t>(units >= 0 && units < 1e15 ? units : 1e15);
        return Spent <= Budget;
    }

    // Charges the pixels of the device box (with a margin for the pen); false when the budget is
    // spent, and nothing may be drawn.
    bool Charge(const QRectF& logicalBox) {
        const double margin = Painter.pen().widthF() * 2 + 2;
        const QRectF box = Painter.transform().mapRect(logicalBox).adjusted(-margin, -margin, margin, margin);
        const QRectF visible = box & QRectF(Surface.rect());
        return Pay(visible.isValid() ? visible.width() * visible.height() : 0);
    }

    // Charges a shape: its box's pixels, the length of its outline, and the crossings of its edges
    // on each row (a wide pen's outline is a second shape as complex as the first).
    bool Charge(const QPainterPath& logical) {
        const QTransform& t = Painter.transform();
        const double top = 0, bottom = Surface.height();
        double edgeRows = 0, length = 0;
        QPointF last;
        for (int i = 0; i < logical.elementCount(); ++i) {
            const QPainterPath::Element e = logical.elementAt(i);
            const QPointF p = t.map(QPointF(e.x, e.y));
            if (!e.isMoveTo()) {
                const double y0 = std::clamp(last.y(), top, bottom), y1 = std::clamp(p.y(), top, bottom);
                edgeRows += std::fabs(y1 - y0);
                length += std::min(QLineF(last, p).length(), 1e12);
            }
            last = p;
        }
        const bool pen = Painter.pen().style() != Qt::NoPen;
        if (!pen) length = 0;
        if (pen && !Painter.pen().isCosmetic()) edgeRows *= 2;
        const QRectF visible = t.mapRect(logical.controlPointRect()) & QRectF(Surface.rect());
        const double rows = visible.isValid() ? std::max(visible.height(), 1.0) : 1.0;
        return Charge(logical.controlPointRect()) &&
               Pay(kLineCost * length + kCrossingCost * edgeRows * edgeRows / rows);
    }

    // The device region a logical polygon covers under the current transform.
    QRegion DeviceRegion(const QPainterPath& logical) const {
        QRegion region;
        const QTransform& t = Painter.transform();
        // Points far outside the picture are cut to it first: whole pixels are counted in int.
        const QRectF near = QRectF(Surface.rect()).adjusted(-2, -2, 2, 2);
        for (QPolygonF polygon : logical.toFillPolygons(t)) {
            const QRectF extent = polygon.boundingRect();
            if (!near.contains(extent)) polygon = polygon.intersected(QPolygonF(near));
            const QRegion part(polygon.toPolygon(), logical.fillRule());
            region = logical.fillRule() == Qt::WindingFill ? region.united(part) : region.xored(part);
        }
        return region;
    }

    void Combine(const QRegion& shape, TClipMode mode) {
        const QRegion now = Now.clipped ? Now.clip : QRegion(Surface.rect());
        switch (mode) {
            case TClipMode::And:
                Now.clip = now.intersected(shape);
                break;
            case TClipMode::Or:
                Now.clip = now.united(shape);
                break;
            case TClipMode::Xor:
                Now.clip = now.xored(shape);
                break;
            case TClipMode::Diff:
                Now.clip = now.subtracted(shape);
                break;
            case TClipMode::Copy:
                Now.clip = shape;
                break;
        }
        Now.clipped = true;
        ApplyClip();
    }

    void ApplyClip() {
        const QTransform t = Painter.transform();
        Painter.resetTransform();
        if (Now.clipped)
            Painter.setClipRegion(Now.clip);
        else
            Painter.setClipping(false);
        Painter.setTransform(t);
    }

    // Draws a shape, or adds it to the open path; open shapes (lines and curves) that start where
    // the path's open figure ends continue that figure.
    void Draw(const QPainterPath& path, bool open = false) {
        if (PathOpen) {
            AddToPath(Painter.transform().map(path), open);
            return;
        }
        if (Charge(path)) Painter.drawPath(path);
    }

    void AddToPath(const QPainterPath& device, bool open) {
        if (!Pay(device.elementCount()) || Path.elementCount() + device.elementCount() > kLongestPath) return;
        const bool continues = open && FigureOpen && device.elementCount() > 0 &&
                               QLineF(Path.currentPosition(), device.elementAt(0)).length() < 1e-6;
        if (continues)
            Path.connectPath(device);
        else
            Path.addPath(device);
        FigureOpen = open;
    }

    // The path in the current logical units, used up.
    QPainterPath TakePath() {
        QPainterPath logical = Painter.transform().inverted().map(Path);
        logical.setFillRule(Now.winding ? Qt::WindingFill : Qt::OddEvenFill);
        Path = QPainterPath();
        PathOpen = FigureOpen = false;
        return logical;
    }
};

namespace {

// The union of rectangles as a path (overlaps filled once by the winding rule).
QPainterPath RegionPath(const std::vector<TMetaRect>& rects) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const TMetaRect& r : rects) path.addRect(BoxOf(r.a, r.b));
    return path;
}

// A rectangle in whole units; coordinates past 2^29 either way are cut there, so that no width or
// sum of them overflows.
QRect WholeRect(const TMetaRect& r) {
    const auto whole = [](double v) {
        return static_cast<int>(std::clamp(std::round(v), -536870912.0, 536870912.0));
    };
    const QRectF box = BoxOf(r.a, r.b);
    return QRect(QPoint(whole(box.left()), whole(box.top())),
                 QPoint(whole(box.right()) - 1, whole(box.bottom()) - 1));
}

// The union of rectangles [first, last) in whole units, joined in halves so that many rectangles
// cost n log n, not n squared.
QRegion RegionOf(const TMetaRect* first, const TMetaRect* last) {
    if (last - first == 1) return QRegion(WholeRect(*first));
    if (last == first) return QRegion();
    const TMetaRect* middle = first + (last - first) / 2;
    return RegionOf(first, middle).united(RegionOf(middle, last));
}

}  // namespace

TMetafileCanvas::TMetafileCanvas(int width, int height, uint32_t background, uint64_t workBudget)
    : D(std::make_unique<Impl>()) {
    if (width <= 0 || height <= 0) return;
    D->Surface = QImage(width, height, QImage::Format_RGB32);
    if (D->Surface.isNull()) return;
    D->Surface.fill(ColourOf(background));
    D->Budget = workBudget;
    D->Painter.begin(&D->Surface);
    // Edges are drawn whole, never blended: a blend with the magenta that marks the undrawn part
    // would leave a fringe that is neither the shape nor transparent.
    D->Painter.setRenderHint(QPainter::Antialiasing, false);
    D->Painter.setRenderHint(QPainter::TextAntialiasing, false);
    D->Painter.setPen(QPen(Qt::black, 0));
    D->Painter.setBrush(Qt::white);
    D->Painter.setBackgroundMode(Qt::OpaqueMode);
    D->Painter.setBackground(Qt::white);
}

TMetafileCanvas::~TMetafileCanvas() {
    // States a metafile saved and never restored end with the picture.
    for (; !D->Saved.empty(); D->Saved.pop_back()) D->Painter.restore();
}

bool TMetafileCanvas::IsValid() const { return D->Painter.isActive(); }

bool TMetafileCanvas::Exhausted() const { return D->Spent >= D->Budget; }

bool TMetafileCanvas::Charge(uint64_t units) { return D->Pay(double(units)); }

void TMetafileCanvas::SetTransform(double m11, double m12, double m21, double m22, double dx, double dy) {
    for (double v : {m11, m12, m21, m22, dx, dy})
        if (!std::isfinite(v) || std::fabs(v) > 1e9) return;
    const QTransform t(m11, m12, m21, m22, dx, dy);
    if (!t.isInvertible()) return;
    D->Painter.setTransform(t);
}

void TMetafileCanvas::SetPen(const TMetaPen& pen) {
    const double width = std::isfinite(pen.width) ? std::clamp(std::fabs(pen.width), 0.0, 1e6) : 0.0;
    QPen qpen(ColourOf(pen.colour), width, QtPenStyle(pen.style));
    qpen.setCosmetic(width == 0);
    D->Painter.setPen(qpen);
}

void TMetafileCanvas::SetBrush(const TMetaBrush& brush) {
    switch (brush.style) {
        case TMetaBrushStyle::Null: D->Painter.setBrush(Qt::NoBrush); break;
        case TMetaBrushStyle::Hatched: D->Painter.setBrush(QBrush(ColourOf(brush.colour), QtHatch(brush.hatch))); break;
        default: D->Painter.setBrush(ColourOf(brush.colour));
    }
}

void TMetafileCanvas::SetFont(const TMetaFont& font) {
    if (!FontsAvailable()) return;
    QFont qfont(QString::fromUtf8(font.face.c_str()));
    const double height = std::isfinite(font.height) ? std::fabs(font.height) : 16;
    qfont.setPixelSize(static_cast<int>(std::clamp(height, 1.0, kLargestGlyph)));
    qfont.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight == 0 ? 400 : font.weight, 100, 900)));
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setStrikeOut(font.strikeOut);
    qfont.setStyleStrategy(QFont::NoAntialias);
    D->Painter.setFont(qfont);
    // The escapement turns the text about its reference point.
    D->Now.fontAngle = std::isfinite(font.escapement) ? std::fmod(font.escapement, 3600) / 10 : 0;
}

void TMetafileCanvas::SetTextColour(uint32_t colour) { D->Now.textColour = colour; }

void TMetafileCanvas::SetBackground(bool opaque, uint32_t colour) {
    D->Painter.setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    D->Painter.setBackground(ColourOf(colour));
}

void TMetafileCanvas::SetWindingFill(bool winding) { D->Now.winding = winding; }

void TMetafileCanvas::SetTextAlign(uint32_t align) { D->Now.textAlign = align; }

void TMetafileCanvas::Polyline(const std::vector<TMetaPoint>& points) {
    if (points.size() < 2) return;
    QPainterPath path(PointOf(points[0]));
    for (size_t i = 1; i < points.size(); ++i) path.lineTo(PointOf(points[i]));
    D->Painter.save();
    D->Painter.setBrush(Qt::NoBrush);
    D->Draw(path, true);
    D->Painter.restore();
}

void TMetafileCanvas::Polygons(const std::vector<std::vector<TMetaPoint>>& polygons) {
    QPainterPath path;
    path.setFillRule(D->Now.winding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const auto& polygon : polygons) {
        if (polygon.size() < 2) continue;
        path.moveTo(PointOf(polygon[0]));
        for (size_t i = 1; i < polygon.size(); ++i) path.lineTo(PointOf(polygon[i]));
        path.closeSubpath();
    }
    D->Draw(path);
}

void TMetafileCanvas::Rectangle(TMetaPoint a, TMetaPoint b) {
    QPainterPath path;
    path.addRect(BoxOf(a, b));
    D->Draw(path);
}

void TMetafileCanvas::RoundRect(TMetaPoint a, TMetaPoint b, double cornerWidth, double cornerHeight) {
    QPainterPath path;
    path.addRoundedRect(BoxOf(a, b), std::fabs(cornerWidth) / 2, std::fabs(cornerHeight) / 2);
    D->Draw(path);
}

void TMetafileCanvas::Ellipse(TMetaPoint a, TMetaPoint b) {
    QPainterPath path;
    path.addEllipse(BoxOf(a, b));
    D->Draw(path);
}

void TMetafileCanvas::Arc(TArcKind kind, TMetaPoint a, TMetaPoint b, TMetaPoint start, TMetaPoint end) {
    const QRectF box = BoxOf(a, b);
    if (box.isEmpty()) return;
    const QPointF c = box.center();
    // Angles of the rays, measured counter-clockwise on the picture (y grows downwards).
    const auto angle = [&](TMetaPoint p) { return std::atan2(c.y() - p.y, p.x - c.x()) * 180 / M_PI; };
    const double from = angle(start);
    double sweep = angle(end) - from;
    if (sweep <= 0) sweep += 360;
    QPainterPath path;
    if (kind == TArcKind::Pie) path.moveTo(c);
    path.arcMoveTo(box, from);
    if (kind == TArcKind::Pie) path.lineTo(path.currentPosition());
    path.arcTo(box, from, sweep);
    if (kind != TArcKind::Arc) path.closeSubpath();
    D->Painter.save();
    if (kind == TArcKind::Arc) D->Painter.setBrush(Qt::NoBrush);
    D->Draw(path, kind == TArcKind::Arc);
    D->Painter.restore();
}

void TMetafileCanvas::Bezier(const std::vector<TMetaPoint>& points) {
    if (points.size() < 4) return;
    QPainterPath path(PointOf(points[0]));
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(PointOf(points[i]), PointOf(points[i + 1]), PointOf(points[i + 2]));
    D->Painter.save();
    D->Painter.setBrush(Qt::NoBrush);
    D->Draw(path, true);
    D->Painter.restore();
}

// Glyphs are drawn only at a size and shape a real device could ask for: a transform that makes
// them enormous, microscopic or stretched thousands of times one way is what hostile files use to
// break the font renderer, and nothing legible is lost by skipping it.
bool SaneGlyphs(const QTransform& t, double pixelSize) {
    // The largest and smallest stretch of the transform's linear part (its singular values).
    const double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
    const double sum = (a * a + b * b + c * c + d * d) / 2;
    const double det = std::fabs(a * d - b * c);
    const double spread = std::sqrt(std::max(0.0, sum * sum - det * det));
    const double largest = std::sqrt(sum + spread), smallest = det / std::max(largest, 1e-300);
    return std::isfinite(largest) && largest * pixelSize <= kLargestGlyph * 4 &&
           smallest * pixelSize >= 0.5 && largest <= smallest * kWidestStretch;
}

void TMetafileCanvas::Text(TMetaPoint at, const std::string& utf8) {
    if (!FontsAvailable() || utf8.empty() || D->PathOpen) return;
    QTransform placed = D->Painter.transform();
    placed.translate(at.x, at.y).rotate(-D->Now.fontAngle);
    if (!SaneGlyphs(placed, QFontInfo(D->Painter.font()).pixelSize())) return;
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QFontMetricsF metrics(D->Painter.font());
    const double width = metrics.horizontalAdvance(text);
    const uint32_t align = D->Now.textAlign;
    double left = 0;
    if ((align & kMetaAlignCentre) == kMetaAlignCentre) left = -width / 2;
    else if (align & kMetaAlignRight) left = -width;
    double top = 0;
    if ((align & kMetaAlignBaseline) == kMetaAlignBaseline) top = -metrics.ascent();
    else if (align & kMetaAlignBottom) top = -metrics.height();
    const QRectF cell(left, top, width, metrics.height());
    D->Painter.save();
    D->Painter.setTransform(placed);
    if (D->Charge(cell)) {
        if (D->Painter.backgroundMode() == Qt::OpaqueMode) D->Painter.fillRect(cell, D->Painter.background());
        D->Painter.setPen(ColourOf(D->Now.textColour));
        D->Painter.drawText(QPointF(left, top + metrics.ascent()), text);
    }
    D->Painter.restore();
}

void TMetafileCanvas::Pixels(TMetaPoint a, TMetaPoint b, int width, int height,
                             const std::vector<uint32_t>& argb, int constantAlpha, bool perPixelAlpha) {
    if (width <= 0 || height <= 0 || argb.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return;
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
    if (!QRectF(D->Surface.rect()).contains(p)) return;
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
        !D->Pay(double(box.width()) * box.height() + std::fabs(area) / 2 * kShadedPixelCost))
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

void TMetafileCanvas::FillRegion(const std::vector<TMetaRect>& rects) {
    if (rects.empty() || D->PathOpen) return;
    D->Painter.save();
    D->Painter.setPen(Qt::NoPen);
    D->Draw(RegionPath(rects));
    D->Painter.restore();
}

void TMetafileCanvas::FrameRegion(const std::vector<TMetaRect>& rects, double width, double height) {
    if (rects.empty() || D->PathOpen || !D->Pay(double(rects.size()) * 64)) return;
    const int w = static_cast<int>(std::clamp(std::fabs(width), 1.0, 1e6));
    const int h = static_cast<int>(std::clamp(std::fabs(height), 1.0, 1e6));
    // The band is what the region loses when it is shrunk by the frame's width and height.
    const QRegion region = RegionOf(rects.data(), rects.data() + rects.size());
    const QRegion inner = region & region.translated(w, 0) & region.translated(-w, 0) &
                          region.translated(0, h) & region.translated(0, -h);
    QPainterPath band;
    band.addRegion(region - inner);
    D->Painter.save();
    D->Painter.setPen(Qt::NoPen);
    D->Draw(band);
    D->Painter.restore();
}

void TMetafileCanvas::InvertRegion(const std::vector<TMetaRect>& rects) {
    if (rects.empty() || D->PathOpen) return;
    D->Painter.save();
    D->Painter.setPen(Qt::NoPen);
    D->Painter.setBrush(Qt::white);
    D->Painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    D->Draw(RegionPath(rects));
    D->Painter.restore();
}

void TMetafileCanvas::BeginPath() {
    D->Path = QPainterPath();
    D->PathOpen = true;
    D->FigureOpen = false;
}

void TMetafileCanvas::EndPath() { D->PathOpen = false; }

void TMetafileCanvas::AbortPath() {
    D->Path = QPainterPath();
    D->PathOpen = D->FigureOpen = false;
}

void TMetafileCanvas::CloseFigure() {
    if (!D->PathOpen || !D->FigureOpen) return;
    D->Path.closeSubpath();
    D->FigureOpen = false;
}

bool TMetafileCanvas::InPath() const { return D->PathOpen; }

void TMetafileCanvas::DrawPath(TPathUse use) {
    const QPainterPath path = D->TakePath();
    D->Painter.save();
    if (use == TPathUse::Fill) D->Painter.setPen(Qt::NoPen);
    if (use == TPathUse::Stroke) D->Painter.setBrush(Qt::NoBrush);
    D->Draw(path);
    D->Painter.restore();
}

void TMetafileCanvas::ClipPath(TClipMode mode) {
    const QPainterPath path = D->TakePath();
    if (!D->Charge(path)) return;
    D->Combine(D->DeviceRegion(path), mode);
}

void TMetafileCanvas::ClipRegion(const std::vector<TMetaRect>& rects, TClipMode mode) {
    if (!D->Pay(double(rects.size()) * 64)) return;
    D->Combine(D->DeviceRegion(RegionPath(rects)), mode);
}

void TMetafileCanvas::ResetClip() {
    D->Now.clipped = false;
    D->Now.clip = QRegion();
    D->ApplyClip();
}

void TMetafileCanvas::Save() {
    if (D->Saved.size() >= kDeepestSave) {
        ++D->SavesIgnored;
        return;
    }
    D->Painter.save();
    D->Saved.push_back(D->Now);
}

void TMetafileCanvas::Restore() {
    if (D->SavesIgnored > 0) {
        --D->SavesIgnored;
        return;
    }
    if (D->Saved.empty()) return;
    D->Painter.restore();
    D->Now = D->Saved.back();
    D->Saved.pop_back();
}

void TMetafileCanvas::ReadRow(int y, uint8_t* bgr) const {
    // Rows are converted by the toolkit (blue, green, red in memory order) a band at a time: many
    // times faster than a loop over the pixels, and as fast for a picture one pixel wide.
    const int width = D->Surface.width();
    if (y < D->BandTop || y >= D->BandTop + D->Band.height()) {
        const int rows = std::min(std::max(1, (1 << 16) / width), D->Surface.height() - y);
        const QImage band(D->Surface.constScanLine(y), width, rows, D->Surface.bytesPerLine(),
                          QImage::Format_RGB32);
        D->Band = band.convertToFormat(QImage::Format_BGR888);
        D->BandTop = y;
    }
    const size_t bytes = static_cast<size_t>(width) * 3;
    if (D->Band.isNull())
        std::memset(bgr, 0, bytes);
    else
        std::memcpy(bgr, D->Band.constScanLine(y - D->BandTop), bytes);
}

}  // namespace plat
