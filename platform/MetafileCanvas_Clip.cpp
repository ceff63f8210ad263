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

// The smallest box of whole pixels holding a device box, cut to the picture before any
// coordinate becomes an integer.
TMetaBox PixelsUnder(const QRectF& box, const QImage& surface) {
    const auto cut = [](double v, int high) { return static_cast<int>(std::clamp(v, 0.0, double(high))); };
    if (!box.isValid()) return {};
    return {cut(std::floor(box.left()), surface.width()), cut(std::floor(box.top()), surface.height()),
            cut(std::ceil(box.right()), surface.width()), cut(std::ceil(box.bottom()), surface.height())};
}

// The pixels a logical rectangle covers under an axis-aligned transform: its edges rounded to
// whole pixels, each cut to the picture first.
TMetaBox WholePixels(const QRectF& device, const QImage& surface) {
    const auto whole = [](double v, int high) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0, double(high))));
    };
    return {whole(device.left(), surface.width()), whole(device.top(), surface.height()),
            whole(device.right(), surface.width()), whole(device.bottom(), surface.height())};
}

std::vector<TMetaPoint> PointsOf(const QPolygonF& polygon) {
    std::vector<TMetaPoint> points;
    points.reserve(static_cast<size_t>(polygon.size()));
    for (const QPointF& p : polygon) points.push_back({p.x(), p.y()});
    return points;
}

// The painter keeps a region clip as a span for every rectangle on every row of the region's
// height (reserved, though only the spans that are there are written): past this many the clip is
// not handed over and the call draws nothing.
constexpr double kLargestRegionClip = double(1 << 26);

}  // namespace

void TMetafileCanvas::Impl::Combine(const TMetaRegion& shape, TClipMode mode) {
    TMetaRegion combined =
        Now.own ? *Now.own : TMetaRegion(TMetaBox{0, 0, Surface.width(), Surface.height()});
    if (!Spend([&](uint64_t& allowance) { return combined.Combine(shape, mode, allowance); })) return;
    Now.own = std::make_shared<const TMetaRegion>(std::move(combined));
    Recut();
}

void TMetafileCanvas::Impl::Recut() {
    if (!Now.own || !Now.meta) {
        Now.clip = Now.own ? Now.own : Now.meta;
        return;
    }
    TMetaRegion cut = *Now.own;
    // Out of budget, nothing is drawn any more: the clip may stay as it was.
    if (Spend([&](uint64_t& allowance) { return cut.Combine(*Now.meta, TClipMode::And, allowance); }))
        Now.clip = std::make_shared<const TMetaRegion>(std::move(cut));
}

bool TMetafileCanvas::Impl::ClipTo(const QRectF& deviceBox) {
    if (!Now.clip) {
        Painter.setClipping(false);
        return true;
    }
    const TMetaRegion part = Now.clip->Within(PixelsUnder(deviceBox, Surface));
    if (part.IsEmpty()) return false;
    const TMetaBox bounds = part.Bounds();
    // The painter turns a region clip into spans by filling its rectangles as a shape, whose work
    // on each row grows with the square of the rectangles on it (measured).
    const std::vector<TMetaBox> boxes = part.Boxes();
    double work = 0;
    for (size_t first = 0, last; first < boxes.size(); first = last) {
        for (last = first; last < boxes.size() && boxes[last].top == boxes[first].top; ++last) {
        }
        work += double(boxes[first].bottom - boxes[first].top) * double(last - first) * double(last - first);
    }
    if (double(bounds.bottom - bounds.top) * double(boxes.size()) > kLargestRegionClip || !Pay(work))
        return false;
    const QTransform t = Painter.transform();
    Painter.resetTransform();
    if (part.IsBox()) {
        Painter.setClipRect(
            QRect(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top));
    } else {
        std::vector<QRect> rects;
        rects.reserve(boxes.size());
        for (const TMetaBox& b : boxes) rects.emplace_back(b.left, b.top, b.right - b.left, b.bottom - b.top);
        QRegion region;
        region.setRects(rects.data(), static_cast<int>(rects.size()));
        Painter.setClipRegion(region);
    }
    Painter.setTransform(t);
    return true;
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
    std::vector<std::vector<TMetaPoint>> polygons;
    for (const QPolygonF& polygon : path.toSubpathPolygons(D->Painter.transform()))
        polygons.push_back(PointsOf(polygon));
    const TMetaBox picture{0, 0, D->Surface.width(), D->Surface.height()};
    TMetaRegion shape;
    if (!D->Spend([&](uint64_t& allowance) {
            return TMetaRegion::Fill(polygons, path.fillRule() == Qt::WindingFill, picture, allowance, shape);
        }))
        return;
    D->Combine(shape, mode);
}

void TMetafileCanvas::ClipRegion(const std::vector<TMetaRect>& rects, TClipMode mode) {
    const QTransform& t = D->Painter.transform();
    TMetaRegion shape;
    bool made;
    if (t.m12() == 0 && t.m21() == 0) {
        std::vector<TMetaBox> boxes;
        boxes.reserve(rects.size());
        for (const TMetaRect& r : rects) boxes.push_back(WholePixels(t.mapRect(BoxOf(r.a, r.b)), D->Surface));
        made = D->Spend([&](uint64_t& allowance) { return TMetaRegion::Union(boxes, allowance, shape); });
    } else {
        // Turned or slanted, each rectangle is a polygon.
        std::vector<std::vector<TMetaPoint>> polygons;
        polygons.reserve(rects.size());
        for (const TMetaRect& r : rects) polygons.push_back(PointsOf(t.map(QPolygonF(BoxOf(r.a, r.b)))));
        const TMetaBox picture{0, 0, D->Surface.width(), D->Surface.height()};
        made = D->Spend([&](uint64_t& allowance) {
            return TMetaRegion::Fill(polygons, true, picture, allowance, shape);
        });
    }
    if (made) D->Combine(shape, mode);
}

void TMetafileCanvas::OffsetClip(double dx, double dy) {
    if (!D->Now.own || !D->Pay(double(D->Now.own->SpanCount() + D->Now.own->BandCount()))) return;
    const QTransform& t = D->Painter.transform();
    const auto whole = [](double v) { return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9))); };
    TMetaRegion moved = *D->Now.own;
    moved.Offset(whole(t.m11() * dx + t.m21() * dy), whole(t.m12() * dx + t.m22() * dy),
                 {0, 0, D->Surface.width(), D->Surface.height()});
    D->Now.own = std::make_shared<const TMetaRegion>(std::move(moved));
    D->Recut();
}

void TMetafileCanvas::ResetClip() {
    D->Now.own.reset();
    D->Recut();
}

void TMetafileCanvas::SetMetaRegion() {
    D->Now.meta = D->Now.clip;
    ResetClip();
}

}  // namespace plat
