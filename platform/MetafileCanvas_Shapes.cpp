// The surface's shapes, curves and paths.
#include <algorithm>
#include <cmath>

#include "platform/MetafileCanvasImpl.h"

namespace plat {

using metacanvas::BoxOf;
using metacanvas::PointOf;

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

}  // namespace plat
