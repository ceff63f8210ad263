// The surface's flood fill: the pixels joined to a point, found a row run at a time on the picture
// itself, then painted with the brush through the clip (combined with what lies below by the
// raster operation).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/MetafileCanvasImpl.h"

namespace plat {

using metacanvas::ColourOf;
using metacanvas::PointOf;

namespace {

// A run of pixels of one row, both ends included.
struct Span {
    int y, left, right;
};

// Pixels painted at once: the spans are painted in bands of rows whose box is no larger.
constexpr int kBandPixels = 1 << 20;
// What a band's pixel costs against filling one: the band is cleared, masked, shaded and drawn.
constexpr double kBandCost = 4;

// What a pixel of a run costs against filling one: it is looked at three times (along the run,
// above and below it), each look about four times a pixel's fill (measured: a fill of a whole
// 4096 x 4096 picture takes about 0.2 s and most of the budget).
constexpr double kVisitCost = 12;
// Pixels whose marks are cleared for the cost of filling one.
constexpr double kPixelsClearedPerUnit = 16;
// What combining a band's pixel with what lies below by a raster operation costs beyond painting
// it (measured: a fill of a whole 4096 x 4096 picture by XOR takes about 0.2 s longer than a plain
// one).
constexpr double kCombinedCost = 12;

// The pixels joined to the seed (left, right, up and down) that `inside` accepts, as runs of rows.
// `pay` is charged with the pixels each run looks at; empty when it refuses.
template <class Inside>
std::vector<Span> FindSpans(int width, int height, QPoint seed, const Inside& inside,
                            const std::function<bool(double)>& pay) {
    std::vector<Span> spans;
    // Marking the pixels seen takes a bit for each of the picture's, cleared first.
    if (!inside(seed.x(), seed.y()) || !pay(double(width) * height / kPixelsClearedPerUnit)) return spans;
    std::vector<bool> seen(static_cast<size_t>(width) * static_cast<size_t>(height));
    const auto open = [&](int x, int y) { return !seen[static_cast<size_t>(y) * width + x] && inside(x, y); };
    std::vector<QPoint> seeds{seed};
    while (!seeds.empty()) {
        const int x = seeds.back().x(), y = seeds.back().y();
        seeds.pop_back();
        if (!open(x, y)) continue;
        int left = x, right = x;
        while (left > 0 && open(left - 1, y)) --left;
        while (right + 1 < width && open(right + 1, y)) ++right;
        const size_t row = static_cast<size_t>(y) * width;
        std::fill(seen.begin() + row + left, seen.begin() + row + right + 1, true);
        spans.push_back(Span{y, left, right});
        // Each run of open pixels above and below starts a fill of its own.
        for (const int next : {y - 1, y + 1}) {
            if (next < 0 || next >= height) continue;
            bool inRun = false;
            for (int i = left; i <= right; ++i) {
                const bool here = open(i, next);
                if (here && !inRun) seeds.emplace_back(i, next);
                inRun = here;
            }
        }
        if (!pay(kVisitCost * (right - left + 1))) return {};
    }
    return spans;
}

// Paints the spans with the painter's brush and background: a band of rows at a time, the brush
// laid over a mask of the spans. A band grows while its box stays small, so that spans running
// across the picture (a diagonal) paint little more than themselves. `pay` is charged with each
// band's pixels; `put` puts a band (the brush where the spans are, clear elsewhere) on the
// surface at its place.
void PaintSpans(QPainter& painter, std::vector<Span> spans, const std::function<bool(double)>& pay,
                const std::function<void(const QImage&, QPoint)>& put) {
    if (spans.empty() || painter.brush().style() == Qt::NoBrush) return;
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.y < b.y; });
    painter.save();
    painter.resetTransform();
    for (size_t first = 0, last = 0; first < spans.size(); first = last) {
        int left = spans[first].left, right = spans[first].right;
        for (last = first + 1; last < spans.size(); ++last) {
            const int l = std::min(left, spans[last].left), r = std::max(right, spans[last].right);
            if (int64_t{r - l + 1} * (spans[last].y - spans[first].y + 1) > kBandPixels) break;
            left = l, right = r;
        }
        const int top = spans[first].y;
        QImage band(right - left + 1, spans[last - 1].y - top + 1, QImage::Format_ARGB32_Premultiplied);
        if (band.isNull() || !pay(kBandCost * band.width() * band.height())) break;
        band.fill(Qt::transparent);
        for (size_t i = first; i < last; ++i) {
            QRgb* line = reinterpret_cast<QRgb*>(band.scanLine(spans[i].y - top));
            std::fill(line + spans[i].left - left, line + spans[i].right - left + 1, 0xFFFFFFFFu);
        }
        QPainter shade(&band);
        shade.setCompositionMode(QPainter::CompositionMode_SourceIn);
        shade.setBackgroundMode(painter.backgroundMode());
        shade.setBackground(painter.background());
        shade.setBrushOrigin(painter.brushOrigin() - QPointF(left, top));
        shade.fillRect(band.rect(), painter.brush());
        shade.end();
        put(band, QPoint(left, top));
    }
    painter.restore();
}

}  // namespace

void TMetafileCanvas::FloodFill(TMetaPoint at, uint32_t colour, bool surface) {
    if (D->PathOpen) return;
    const QPointF device = D->Painter.transform().map(PointOf(at));
    const int width = D->Surface.width(), height = D->Surface.height();
    if (!(device.x() >= 0 && device.x() < width && device.y() >= 0 && device.y() < height)) return;
    const QRgb target = ColourOf(colour).rgb() & 0xFFFFFF;
    const uchar* bits = D->Surface.constBits();
    const size_t stride = static_cast<size_t>(D->Surface.bytesPerLine());
    const auto inside = [&](int x, int y) {
        const QRgb pixel = reinterpret_cast<const QRgb*>(bits + y * stride)[x] & 0xFFFFFF;
        return (pixel == target) == surface;
    };
    const QPoint seed(static_cast<int>(device.x()), static_cast<int>(device.y()));
    const auto pay = [this](double units) { return D->Pay(units); };
    std::vector<Span> spans = FindSpans(width, height, seed, inside, pay);
    if (D->Now.rop2 != Impl::kCopyPen) {
        // Combined with what lies below by the raster operation, through the clip.
        const auto combine = [this](const QImage& band, QPoint place) {
            if (D->Pay(kCombinedCost * band.width() * band.height()))
                D->CombineCovered(band, place, band.height());
        };
        PaintSpans(D->Painter, std::move(spans), pay, combine);
        return;
    }
    if (D->Painter.brush().style() != Qt::SolidPattern) {
        const auto draw = [this](const QImage& band, QPoint place) {
            if (D->ClipTo(QRectF(QRect(place, band.size())))) D->Painter.drawImage(place, band);
        };
        PaintSpans(D->Painter, std::move(spans), pay, draw);
        return;
    }
    // A solid brush is written straight into the spans' pixels within the clip: the toolkit would
    // hand a tall, narrow band to its threads a few rows at a time.
    const QRgb solid = D->Painter.brush().color().rgb() | 0xFF000000u;
    for (const Span& span : spans) {
        if (!D->Pay(kBandCost * (span.right - span.left + 1))) return;
        auto* row = reinterpret_cast<QRgb*>(D->Surface.scanLine(span.y));
        if (!D->Now.clip) {
            std::fill(row + span.left, row + span.right + 1, solid);
            continue;
        }
        const TMetaBox box{span.left, span.y, span.right + 1, span.y + 1};
        for (const TMetaBox& part : D->Now.clip->Within(box).Boxes())
            std::fill(row + part.left, row + part.right, solid);
    }
}

}  // namespace plat
