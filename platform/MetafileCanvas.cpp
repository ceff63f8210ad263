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
using metacanvas::VisibleArea;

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
// What stroking a dash of a wide pen costs against filling a pixel (measured: a 5 KB file of
// 1.25 million such dashes took 2.3 s), and the most one stroke may cut its line into (each
// outline takes about 700 bytes until the stroke is filled).
constexpr double kDashCost = 2048;
constexpr double kMostDashPieces = 1 << 17;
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

// The most the transform stretches a length, whichever way it runs (its larger singular value).
double LargestStretch(const QTransform& t) {
    const double half = (t.m11() * t.m11() + t.m12() * t.m12() + t.m21() * t.m21() + t.m22() * t.m22()) / 2;
    const double det = t.m11() * t.m22() - t.m12() * t.m21();
    return std::sqrt(half + std::sqrt(std::max(half * half - det * det, 0.0)));
}

// The length of the part of the segment from a to b inside the box.
double LengthWithin(QPointF a, QPointF b, const QRectF& box) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double from = 0, to = 1;
    // The segment's parameter range is cut by each of the box's four sides in turn.
    const auto cut = [&](double towards, double room) {
        if (towards == 0) return room >= 0;
        const double at = room / towards;
        if (towards < 0)
            from = std::max(from, at);
        else
            to = std::min(to, at);
        return from < to;
    };
    if (!cut(-dx, a.x() - box.left()) || !cut(dx, box.right() - a.x()) || !cut(-dy, a.y() - box.top()) ||
        !cut(dy, box.bottom() - a.y()))
        return 0;
    return (to - from) * std::hypot(dx, dy);
}

// The area between the segment from a to b and the box's left side, within the box: the integral
// over the segment's rows inside the box of its column there, held within the box, less the left
// side. The column is held at each end piece by piece: it is straight between the rows where the
// segment crosses the box's sides, so each piece is a trapezoid.
double AreaLeftOf(QPointF a, QPointF b, const QRectF& box) {
    if (a.y() > b.y()) std::swap(a, b);
    const double top = std::max(a.y(), box.top()), bottom = std::min(b.y(), box.bottom());
    if (!(bottom > top)) return 0;
    const double slope = (b.x() - a.x()) / (b.y() - a.y());
    const auto column = [&](double y) {
        return std::clamp(a.x() + (y - a.y()) * slope, box.left(), box.right());
    };
    double rows[4] = {top, bottom, top, top};
    if (slope != 0) {
        rows[2] = std::clamp(a.y() + (box.left() - a.x()) / slope, top, bottom);
        rows[3] = std::clamp(a.y() + (box.right() - a.x()) / slope, top, bottom);
    }
    std::sort(rows, rows + 4);
    double area = 0;
    for (int i = 0; i < 3; ++i)
        area += ((column(rows[i]) + column(rows[i + 1])) / 2 - box.left()) * (rows[i + 1] - rows[i]);
    return area;
}

// A shape's outline on the picture: the rows its edges cross, its length within lineBox, the
// corners where it turns or ends, and a bound on the pixels of fillBox it fills. Every pixel a
// shape fills has one of its edges (a figure closed by a line back to its start) to the right,
// so the areas between its edges and fillBox's left side add up to at least what it fills there.
// Curves count by their control points' lines, which the curve lies within.
struct Outline {
    double edgeRows = 0;
    double length = 0;
    double logicalLength = 0;  // of the parts within lineBox
    double corners = 0;
    double filled = 0;
};

Outline OutlineOf(const QPainterPath& logical, const QTransform& t, const QRectF& fillBox,
                  const QRectF& lineBox) {
    Outline outline;
    const double top = fillBox.top(), bottom = fillBox.bottom();
    const auto edge = [&](QPointF from, QPointF to) {
        outline.edgeRows += std::fabs(std::clamp(to.y(), top, bottom) - std::clamp(from.y(), top, bottom));
        outline.filled += AreaLeftOf(from, to, fillBox);
    };
    QPointF last, start, lastLogical;
    for (int i = 0; i < logical.elementCount(); ++i) {
        const QPainterPath::Element e = logical.elementAt(i);
        const QPointF p = t.map(QPointF(e.x, e.y));
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return Outline{1e15, 1e15, 1e15, 1e15, 1e15};
        if (e.isMoveTo()) {
            if (i > 0) outline.filled += AreaLeftOf(last, start, fillBox);
            start = p;
        } else {
            edge(last, p);
            const double within = LengthWithin(last, p, lineBox), whole = QLineF(last, p).length();
            outline.length += within;
            if (whole > 0)
                outline.logicalLength += within / whole * QLineF(lastLogical, QPointF(e.x, e.y)).length();
        }
        outline.corners += 1;
        last = p;
        lastLogical = QPointF(e.x, e.y);
    }
    if (logical.elementCount() > 0) outline.filled += AreaLeftOf(last, start, fillBox);
    return outline;
}

}  // namespace

bool TMetafileCanvas::Impl::Pay(double units) {
    if (Spent >= Budget) return false;
    Spent += 1 + static_cast<uint64_t>(units >= 0 && units < 1e15 ? units : 1e15);
    return Spent <= Budget;
}

bool TMetafileCanvas::Impl::Charge(const QRectF& logicalBox) {
    const QRectF device = Painter.transform().mapRect(logicalBox);
    const double margin = Painter.pen().widthF() * 2 + 2;
    return Pay(VisibleArea(device, Surface)) && ClipTo(device.adjusted(-margin, -margin, margin, margin));
}

bool TMetafileCanvas::Impl::Charge(const QPainterPath& logical, double& pixels) {
    const QTransform& t = Painter.transform();
    const QPen& pen = Painter.pen();
    const bool stroked = pen.style() != Qt::NoPen, filled = Painter.brush().style() != Qt::NoBrush;
    // A pen wider than a pixel on the picture (the way the transform stretches it most) strokes an
    // outline that is filled as a shape of its own, each dash of a dashed one apart; a thinner one
    // is drawn a pixel at a time.
    const double width = pen.isCosmetic() ? 1 : pen.widthF() * LargestStretch(t);
    const bool wide = stroked && width > 1;
    // How far the stroke may reach past the shape's points: half its width, or its mitred corners.
    const double reach =
        wide ? width / 2 * (pen.joinStyle() == Qt::SvgMiterJoin ? std::max(Now.miterLimit, 2.0) : 2) : 1;
    const QRectF device = t.mapRect(logical.controlPointRect());
    const QRectF picture(Surface.rect());
    const Outline outline =
        OutlineOf(logical, t, device & picture, picture.adjusted(-reach, -reach, reach, reach));
    const QRectF box = device.adjusted(-reach - 2, -reach - 2, reach + 2, reach + 2);
    const double length = stroked ? outline.length : 0;
    const double fill = filled ? outline.filled : 0;
    const double stroke = wide ? length * width + outline.corners * reach * width : 0;
    pixels = std::min(fill + stroke, VisibleArea(box, Surface));
    // The rasteriser keeps the edges crossing each row in order: a wide stroke's outline has two
    // for each of the shape's.
    const double rows = std::max((device & picture).height(), 1.0);
    const double fillRows = filled ? outline.edgeRows : 0, strokeRows = wide ? 2 * outline.edgeRows : 0;
    const double crossings = kCrossingCost * (fillRows * fillRows + strokeRows * strokeRows) / rows;
    const double dashes = wide ? DashPieces(outline.logicalLength) : 0;
    // The toolkit builds the outline of every dash before it fills them: a stroke of more dashes
    // than a sound drawing asks for would take its memory past what the picture itself takes.
    if (dashes > kMostDashPieces) {
        Spent = Budget;
        return false;
    }
    return Pay(pixels + kLineCost * length + crossings + kDashCost * dashes) && ClipTo(box);
}

void TMetafileCanvas::Impl::Draw(const QPainterPath& path, bool open) {
    if (PathOpen) {
        AddToPath(Painter.transform().map(path), open);
        return;
    }
    double pixels = 0;
    if (!Charge(path, pixels)) return;
    if (Painter.brush().style() == Qt::TexturePattern) {
        if (!Pay(pixels * kTiledPixelCost)) return;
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

double TMetafileCanvas::Impl::DashPieces(double length) const {
    const QPen& pen = Painter.pen();
    if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen) return 0;
    // Each dash is at least a pen's width long, and as long as its pattern makes it on average.
    const double unit = pen.isCosmetic() ? 1 : pen.widthF();
    const QList<qreal> pattern = pen.dashPattern();
    double period = 0;
    for (qreal piece : pattern) period += piece;
    const double perDash = pattern.size() >= 2 ? period * unit / double(pattern.size() / 2) : unit;
    return length / std::max(std::min(unit, perDash), 1e-9);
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
