// The surface's shapes, curves and paths.
#include <algorithm>
#include <cmath>

#include "platform/MetafileCanvasImpl.h"

namespace plat {

using metacanvas::BoxOf;
using metacanvas::PointOf;

namespace {

// Paths that widening would grow past this many pieces are dropped instead: the outline of each
// piece is a dozen elements or more (a round join is a circle).
constexpr double kLargestWidening = 1 << 17;
// Curves a path may hold to be flattened: the toolkit cuts each into as many as 512 lines. A path
// with more keeps its curves, which draw the same.
constexpr int kMostCurvesFlattened = 2048;

// The angle (degrees, counter-clockwise on the picture) at which the toolkit's arcs meet the ray
// from the ellipse's centre through p: its arcs take the angle of the circle the ellipse is
// stretched from, not the ray's own angle.
double RayAngle(const QRectF& box, TMetaPoint p) {
    const QPointF c = box.center();
    return std::atan2((c.y() - p.y) / box.height(), (p.x - c.x()) / box.width()) * 180 / M_PI;
}

// The sweep from one angle to another in the arc direction; equal angles sweep the whole ellipse.
double Sweep(double from, double to, bool clockwise) {
    const double sweep = std::fmod(to - from, 360.0);
    if (clockwise) return sweep >= 0 ? sweep - 360 : sweep;
    return sweep <= 0 ? sweep + 360 : sweep;
}

QPointF EllipsePoint(const QRectF& box, double degrees) {
    const double radians = std::fmod(degrees, 360.0) * M_PI / 180;
    return box.center() + QPointF(std::cos(radians) * box.width() / 2, -std::sin(radians) * box.height() / 2);
}

// Adds the arc to the path, joined to its current point by a line. A sweep past a whole turn goes
// round once and then on to its end, which is where the arc ends.
void AddArc(QPainterPath& path, const QRectF& box, double from, double sweep) {
    if (!std::isfinite(from) || !std::isfinite(sweep)) return;
    if (std::fabs(sweep) > 360) {
        path.arcTo(box, from, std::copysign(360.0, sweep));
        sweep = std::fmod(sweep, 360.0);
    }
    path.arcTo(box, from, sweep);
}

// A line from `from` to the arc's start, then the arc.
QPainterPath OpenArc(TMetaPoint from, const QRectF& box, double begin, double sweep) {
    QPainterPath path(PointOf(from));
    path.lineTo(EllipsePoint(box, begin));
    if (!box.isEmpty()) AddArc(path, box, begin, sweep);
    return path;
}

}  // namespace

void TMetafileCanvas::Impl::DrawOpen(const QPainterPath& path) {
    Painter.save();
    Painter.setBrush(Qt::NoBrush);
    Draw(path, true);
    Painter.restore();
}

QRectF TMetafileCanvas::Impl::ShapeBox(TMetaPoint a, TMetaPoint b) const {
    const QRectF box = BoxOf(a, b);
    const double inset = std::min({Now.frameInset, box.width() / 2, box.height() / 2});
    const QRectF inside = box.adjusted(inset, inset, -inset, -inset);
    // Drawn upright, a shape leaves out the right column and the bottom row of its box's whole
    // pixels: its outline runs through the centres of the last ones it covers, and without an
    // outline its inside stops a pixel short of them. In a path the box is the figure itself.
    const QTransform& t = Painter.transform();
    if (PathOpen || t.m12() != 0 || t.m21() != 0 || inside.isEmpty()) return inside;
    const QRectF device = t.mapRect(inside);
    const auto whole = [](double v) { return std::floor(std::clamp(v, -1e12, 1e12) + 0.5); };
    const double centre = Painter.pen().style() == Qt::NoPen ? 0 : 0.5;
    const QPointF topLeft(whole(device.left()) + centre, whole(device.top()) + centre);
    const QPointF bottomRight(whole(device.right()) - 1 + centre, whole(device.bottom()) - 1 + centre);
    return t.inverted().mapRect(QRectF(topLeft, bottomRight).normalized());
}

QPainterPath TMetafileCanvas::Impl::Figure(const QPainterPath& clockwise) const {
    return Now.clockwise ? clockwise : clockwise.toReversed();
}

bool TMetafileCanvas::Impl::ArcsClockwise() const {
    return Now.clockwise != (Now.arcsOnDevice && Painter.transform().determinant() < 0);
}

void TMetafileCanvas::Polyline(const std::vector<TMetaPoint>& points) {
    if (points.size() < 2) return;
    QPainterPath path(PointOf(points[0]));
    for (size_t i = 1; i < points.size(); ++i) path.lineTo(PointOf(points[i]));
    D->DrawOpen(path);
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

// The toolkit's rectangles and ellipses run clockwise; Figure turns them the arc direction's way.
void TMetafileCanvas::Rectangle(TMetaPoint a, TMetaPoint b) {
    QPainterPath path;
    path.addRect(D->ShapeBox(a, b));
    D->Draw(D->Figure(path));
}

void TMetafileCanvas::RoundRect(TMetaPoint a, TMetaPoint b, double cornerWidth, double cornerHeight) {
    QPainterPath path;
    path.addRoundedRect(D->ShapeBox(a, b), std::fabs(cornerWidth) / 2, std::fabs(cornerHeight) / 2);
    D->Draw(D->Figure(path));
}

void TMetafileCanvas::Ellipse(TMetaPoint a, TMetaPoint b) {
    QPainterPath path;
    path.addEllipse(D->ShapeBox(a, b));
    D->Draw(D->Figure(path));
}

void TMetafileCanvas::Arc(TArcKind kind, TMetaPoint a, TMetaPoint b, TMetaPoint start, TMetaPoint end) {
    const QRectF box = kind == TArcKind::Arc ? BoxOf(a, b) : D->ShapeBox(a, b);
    if (box.isEmpty()) return;
    const double from = RayAngle(box, start);
    QPainterPath path;
    if (kind == TArcKind::Pie)
        path.moveTo(box.center());
    else
        path.arcMoveTo(box, from);
    AddArc(path, box, from, Sweep(from, RayAngle(box, end), D->ArcsClockwise()));
    if (kind == TArcKind::Arc) {
        D->DrawOpen(path);
        return;
    }
    path.closeSubpath();
    D->Draw(path);
}

TMetaPoint TMetafileCanvas::ArcTo(TMetaPoint from, TMetaPoint a, TMetaPoint b, TMetaPoint start,
                                  TMetaPoint end) {
    const QRectF box = BoxOf(a, b);
    if (box.isEmpty()) return from;
    const double begin = RayAngle(box, start);
    const double sweep = Sweep(begin, RayAngle(box, end), D->ArcsClockwise());
    D->DrawOpen(OpenArc(from, box, begin, sweep));
    const QPointF last = EllipsePoint(box, begin + sweep);
    return TMetaPoint{last.x(), last.y()};
}

TMetaPoint TMetafileCanvas::AngleArc(TMetaPoint from, TMetaPoint centre, double radius, double startDegrees,
                                     double sweepDegrees) {
    const double r = std::fabs(radius);
    const QRectF box(centre.x - r, centre.y - r, 2 * r, 2 * r);
    if (!box.isValid() || !std::isfinite(startDegrees) || !std::isfinite(sweepDegrees)) return from;
    D->DrawOpen(OpenArc(from, box, startDegrees, sweepDegrees));
    const QPointF last = EllipsePoint(box, startDegrees + sweepDegrees);
    return TMetaPoint{last.x(), last.y()};
}

void TMetafileCanvas::Bezier(const std::vector<TMetaPoint>& points) {
    if (points.size() < 4) return;
    QPainterPath path(PointOf(points[0]));
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(PointOf(points[i]), PointOf(points[i + 1]), PointOf(points[i + 2]));
    D->DrawOpen(path);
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

void TMetafileCanvas::WidenPath() {
    if (D->PathOpen || D->Path.isEmpty()) return;
    const QPen pen = D->Painter.pen();
    const QTransform& t = D->Painter.transform();
    // A pen with a width strokes the path in logical units; each dash of a dashed pen is a figure
    // of its own.
    const QPainterPath stroked = pen.isCosmetic() ? D->Path : t.inverted().map(D->Path);
    const double pieces = D->Path.elementCount() + D->DashPieces(stroked.length());
    QPainterPath widened;
    widened.setFillRule(Qt::WindingFill);
    if (pieces < kLargestWidening && D->Pay(Impl::kPieceCost * pieces) && pen.style() != Qt::NoPen) {
        QPainterPathStroker stroker(pen);
        // A one-pixel pen is one pixel wide whatever the transform.
        if (pen.isCosmetic()) {
            stroker.setWidth(1);
            widened.addPath(stroker.createStroke(stroked));
        } else {
            widened.addPath(t.map(stroker.createStroke(stroked)));
        }
    }
    // The outline of a stroke overlaps itself where the stroke turns: it is filled by winding,
    // whatever the fill mode (TakePath keeps the rule).
    D->Path = widened;
    D->FigureOpen = false;
}

void TMetafileCanvas::FlattenPath() {
    if (D->PathOpen || D->Path.isEmpty() || !D->Pay(D->Path.elementCount())) return;
    int curves = 0;
    for (int i = 0; i < D->Path.elementCount(); ++i) curves += D->Path.elementAt(i).isCurveTo();
    if (curves > kMostCurvesFlattened) return;
    QPainterPath flat;
    flat.setFillRule(D->Path.fillRule());
    for (const QPolygonF& figure : D->Path.toSubpathPolygons()) {
        flat.addPolygon(figure);
        // A closed figure ends where it began.
        if (figure.size() > 2 && figure.first() == figure.last()) flat.closeSubpath();
    }
    D->Path = D->Pay(flat.elementCount()) ? flat : QPainterPath();
    D->FigureOpen = false;
}

void TMetafileCanvas::DrawPath(TPathUse use) {
    const QPainterPath path = D->TakePath();
    D->Painter.save();
    if (use == TPathUse::Fill) D->Painter.setPen(Qt::NoPen);
    if (use == TPathUse::Stroke) D->Painter.setBrush(Qt::NoBrush);
    D->Draw(path);
    D->Painter.restore();
}

}  // namespace plat
