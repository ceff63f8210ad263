// The surface's clip and regions: the clip combined with shapes and regions, and regions filled,
// framed and inverted.
#include <algorithm>
#include <cmath>

#include "platform/MetafileCanvasImpl.h"

namespace plat {

using metacanvas::BoxOf;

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

// The device region a logical polygon covers under the current transform.
QRegion TMetafileCanvas::Impl::DeviceRegion(const QPainterPath& logical) const {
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

void TMetafileCanvas::Impl::Combine(const QRegion& shape, TClipMode mode) {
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

void TMetafileCanvas::Impl::ApplyClip() {
    const QTransform t = Painter.transform();
    Painter.resetTransform();
    if (Now.clipped)
        Painter.setClipRegion(Now.clip);
    else
        Painter.setClipping(false);
    Painter.setTransform(t);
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

}  // namespace plat
