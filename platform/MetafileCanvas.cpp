#include "platform/MetafileCanvas.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Memory.h"
#include "platform/MetafileCanvasImpl.h"

namespace plat {

using metacanvas::ColourOf;

namespace {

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

Qt::PenStyle QtPenStyle(TMetaPenStyle style) {
    switch (style) {
        case TMetaPenStyle::Dash:
            return Qt::DashLine;
        case TMetaPenStyle::Dot:
            return Qt::DotLine;
        case TMetaPenStyle::DashDot:
            return Qt::DashDotLine;
        case TMetaPenStyle::DashDotDot:
            return Qt::DashDotDotLine;
        case TMetaPenStyle::Null:
            return Qt::NoPen;
        case TMetaPenStyle::UserStyle:
        case TMetaPenStyle::Alternate:
            return Qt::CustomDashLine;
        default:
            return Qt::SolidLine;
    }
}

Qt::PenCapStyle QtCap(TMetaPenCap cap) {
    return cap == TMetaPenCap::Square ? Qt::SquareCap : cap == TMetaPenCap::Flat ? Qt::FlatCap : Qt::RoundCap;
}

Qt::PenJoinStyle QtJoin(TMetaPenJoin join) {
    // The toolkit's plain miter is cut short past the limit; its SVG one is bevelled there, and
    // measures the limit as metafiles do (the length across the point over the pen's width).
    return join == TMetaPenJoin::Bevel   ? Qt::BevelJoin
           : join == TMetaPenJoin::Miter ? Qt::SvgMiterJoin
                                         : Qt::RoundJoin;
}

Qt::BrushStyle QtHatch(int hatch) {
    static const Qt::BrushStyle kHatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                              Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    return hatch >= 0 && hatch < 6 ? kHatches[hatch] : Qt::SolidPattern;
}

// The most dash and gap lengths a user style may give.
constexpr size_t kMostDashes = 16;

// A custom dash pattern in the toolkit's units (the pen's width, a pixel for a one-pixel pen):
// the user style's lengths, or a pixel on and a pixel off. Each dash and gap is at least a pixel
// long, so that no line is cut into more pieces than it has pixels; an odd count runs twice, the
// second time with dashes and gaps swapped. Empty when the pen has no usable pattern.
QList<qreal> DashPattern(const TMetaPen& pen, double width, double scale) {
    const bool alternate = pen.style == TMetaPenStyle::Alternate;
    const std::vector<double> lengths = alternate ? std::vector<double>{1, 1} : pen.dashes;
    if (lengths.empty() || lengths.size() > kMostDashes) return {};
    // Lengths are in pixels for a one-pixel pen and in logical units for a wider one.
    const bool pixels = alternate || width == 0;
    const double unit = pixels ? 1 : width * scale;  // pixels a toolkit unit covers
    if (!(unit > 0) || !std::isfinite(unit)) return {};
    QList<qreal> pattern;
    double total = 0;
    for (double length : lengths) {
        const double device = std::isfinite(length) ? std::fabs(length) * (pixels ? 1 : scale) : 0;
        pattern.push_back(std::max(std::min(device, 1e9), 1.0) / unit);
        total += device;
    }
    if (total == 0) return {};
    if (pattern.size() % 2 != 0) pattern += pattern;
    return pattern;
}

}  // namespace

bool TMetafileCanvas::Impl::Pay(double units) {
    if (Spent >= Budget) return false;
    Spent += 1 + static_cast<uint64_t>(units >= 0 && units < 1e15 ? units : 1e15);
    return Spent <= Budget;
}

bool TMetafileCanvas::Impl::Charge(const QRectF& logicalBox) {
    const double margin = Painter.pen().widthF() * 2 + 2;
    const QRectF box = Painter.transform().mapRect(logicalBox).adjusted(-margin, -margin, margin, margin);
    const QRectF visible = box & QRectF(Surface.rect());
    return Pay(visible.isValid() ? visible.width() * visible.height() : 0) && ClipTo(box);
}

bool TMetafileCanvas::Impl::Charge(const QPainterPath& logical) {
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
    // A dashed pen wider than a pixel strokes each dash as a shape of its own (a thinner one is
    // drawn a pixel at a time).
    const bool wide =
        !Painter.pen().isCosmetic() && Painter.pen().widthF() * std::sqrt(std::fabs(t.determinant())) > 1;
    const double dashes = pen && wide ? kPieceCost * DashPieces(length) : 0;
    return Charge(logical.controlPointRect()) &&
           Pay(kLineCost * length + kCrossingCost * edgeRows * edgeRows / rows + dashes);
}

void TMetafileCanvas::Impl::Draw(const QPainterPath& path, bool open) {
    if (PathOpen) {
        AddToPath(Painter.transform().map(path), open);
        return;
    }
    if (!Charge(path)) return;
    if (Painter.brush().style() == Qt::TexturePattern) {
        if (!ChargeTiles(path)) return;
        Painter.setBrush(PatternBrush(Painter.transform().inverted()));
    }
    if (Now.rop2 == kCopyPen || Painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        Painter.drawPath(path);
    else
        DrawCombined(path);
}

void TMetafileCanvas::Impl::AddToPath(const QPainterPath& device, bool open) {
    if (!Pay(device.elementCount()) || Path.elementCount() + device.elementCount() > kLongestPath) return;
    const bool continues = open && FigureOpen && device.elementCount() > 0 &&
                           QLineF(Path.currentPosition(), device.elementAt(0)).length() < 1e-6;
    if (continues)
        Path.connectPath(device);
    else
        Path.addPath(device);
    FigureOpen = open;
}

QPainterPath TMetafileCanvas::Impl::TakePath() {
    QPainterPath logical = Painter.transform().inverted().map(Path);
    // A widened path is filled by winding whatever the fill mode.
    logical.setFillRule(Now.winding || Path.fillRule() == Qt::WindingFill ? Qt::WindingFill
                                                                          : Qt::OddEvenFill);
    Path = QPainterPath();
    PathOpen = FigureOpen = false;
    return logical;
}

TMetafileCanvas::TMetafileCanvas(int width, int height, uint32_t background, uint64_t workBudget)
    : D(std::make_unique<Impl>()) {
    if (width <= 0 || height <= 0 || width > (INT32_MAX / 4)) return;
    // The pixels lie in memory of the surface's own, so that the rows already read can be given
    // back while the picture made of them grows.
    D->MemoryBytes = size_t(width) * 4 * size_t(height);
    void* memory = ::mmap(nullptr, D->MemoryBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    D->Memory = static_cast<uchar*>(memory);
    AdviseHugePages(memory, D->MemoryBytes);
    D->Surface = QImage(D->Memory, width, height, width * 4, QImage::Format_RGB32);
    if (D->Surface.isNull()) return;
    D->Surface.fill(ColourOf(background));
    D->Budget = workBudget;
    D->Painter.begin(&D->Surface);
    // Edges are drawn whole, never blended: a blend with the magenta that marks the undrawn part
    // would leave a fringe that is neither the shape nor transparent.
    D->Painter.setRenderHint(QPainter::Antialiasing, false);
    D->Painter.setRenderHint(QPainter::TextAntialiasing, false);
    D->ApplyPen();
    D->Painter.setBrush(Qt::white);
    D->Painter.setBackgroundMode(Qt::OpaqueMode);
    D->Painter.setBackground(Qt::white);
}

TMetafileCanvas::~TMetafileCanvas() {
    // States a metafile saved and never restored end with the picture.
    for (; !D->Saved.empty(); D->Saved.pop_back()) D->Painter.restore();
    if (D->Memory == nullptr) return;
    D->Painter.end();
    D->Surface = QImage();
    ::munmap(D->Memory, D->MemoryBytes);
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
    // Whether a plain pen is wider than a pixel depends on the transform.
    D->ApplyPen();
}

void TMetafileCanvas::SetPen(const TMetaPen& pen) {
    D->Now.pen = pen;
    D->Now.penTile =
        pen.brush.style == TMetaBrushStyle::Pattern ? D->PatternTile(pen.brush.pattern.get()) : QImage();
    D->ApplyPen();
}

void TMetafileCanvas::Impl::ApplyPen() {
    const TMetaPen& pen = Now.pen;
    const double width = std::isfinite(pen.width) ? std::clamp(std::fabs(pen.width), 0.0, 1e6) : 0.0;
    const double scale = std::sqrt(std::fabs(Painter.transform().determinant()));
    const bool onePixel = width * scale <= 1;
    Qt::PenStyle style = QtPenStyle(pen.style);
    // A plain pen is dashed only as wide as a pixel; a wider one draws solid.
    if (!pen.extended && !onePixel && style != Qt::NoPen) style = Qt::SolidLine;
    QPen qpen(ColourOf(pen.colour), width, style);
    qpen.setCosmetic(width == 0);
    if (style == Qt::CustomDashLine) {
        const QList<qreal> pattern = DashPattern(pen, width, scale);
        if (pattern.isEmpty())
            qpen.setStyle(Qt::SolidLine);
        else
            qpen.setDashPattern(pattern);
    }
    if (pen.brush.style == TMetaBrushStyle::Hatched)
        qpen.setBrush(QBrush(ColourOf(pen.colour), QtHatch(pen.brush.hatch)));
    if (pen.brush.style == TMetaBrushStyle::Pattern && !Now.penTile.isNull())
        qpen.setBrush(QBrush(Now.penTile));
    // A one-pixel pen's lines stop short of their end points, so that the lines of a figure meet
    // without drawing a corner twice; a wider one is shaped as the pen asks.
    if (onePixel) {
        qpen.setCapStyle(Qt::FlatCap);
    } else {
        qpen.setCapStyle(QtCap(pen.cap));
        qpen.setJoinStyle(QtJoin(pen.join));
        qpen.setMiterLimit(Now.miterLimit);
    }
    Painter.setPen(qpen);
    // An inside-frame pen keeps shapes drawn from a box wholly inside it.
    Now.frameInset = pen.style == TMetaPenStyle::InsideFrame && width > 1 ? width / 2 : 0;
}

double TMetafileCanvas::Impl::DashPieces(double deviceLength) const {
    const QPen& pen = Painter.pen();
    if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen) return 0;
    // Each dash is at least a pen's width long, and as long as its pattern makes it on average.
    const double unit =
        pen.isCosmetic()
            ? 1
            : std::max(1.0, pen.widthF() * std::sqrt(std::fabs(Painter.transform().determinant())));
    const QList<qreal> pattern = pen.dashPattern();
    double period = 0;
    for (qreal length : pattern) period += length;
    const double perDash = pattern.size() >= 2 ? period * unit / double(pattern.size() / 2) : unit;
    return deviceLength / std::max(std::min(unit, perDash), 1e-9);
}

void TMetafileCanvas::SetMiterLimit(double limit) {
    if (!std::isfinite(limit) || limit < 1) return;
    D->Now.miterLimit = std::min(limit, 1e6);
    D->ApplyPen();
}

void TMetafileCanvas::SetBrush(const TMetaBrush& brush) {
    D->Now.pattern = QImage();
    switch (brush.style) {
        case TMetaBrushStyle::Null:
            D->Painter.setBrush(Qt::NoBrush);
            break;
        case TMetaBrushStyle::Hatched:
            D->Painter.setBrush(QBrush(ColourOf(brush.colour), QtHatch(brush.hatch)));
            break;
        case TMetaBrushStyle::Pattern:
            D->Now.pattern = D->PatternTile(brush.pattern.get());
            D->Painter.setBrush(D->Now.pattern.isNull() ? QBrush(Qt::NoBrush) : QBrush(D->Now.pattern));
            break;
        default:
            D->Painter.setBrush(ColourOf(brush.colour));
    }
}

void TMetafileCanvas::SetBackground(bool opaque, uint32_t colour) {
    D->Painter.setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    D->Painter.setBackground(ColourOf(colour));
}

void TMetafileCanvas::SetWindingFill(bool winding) { D->Now.winding = winding; }

void TMetafileCanvas::SetArcDirection(bool clockwise) { D->Now.clockwise = clockwise; }

void TMetafileCanvas::SetArcDirectionOnDevice(bool onDevice) { D->Now.arcsOnDevice = onDevice; }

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

void TMetafileCanvas::Impl::GiveBackRowsAbove(int y) {
    // Whole pages of rows already read go back to the system; read again they would be blank.
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t done = static_cast<size_t>(y) * static_cast<size_t>(Surface.bytesPerLine()) / page * page;
    if (Memory == nullptr || done <= GivenBack) return;
    ::madvise(Memory + GivenBack, done - GivenBack, MADV_DONTNEED);
    GivenBack = done;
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
        D->GiveBackRowsAbove(y);
    }
    const size_t bytes = static_cast<size_t>(width) * 3;
    if (D->Band.isNull())
        std::memset(bgr, 0, bytes);
    else
        std::memcpy(bgr, D->Band.constScanLine(y - D->BandTop), bytes);
}

}  // namespace plat
