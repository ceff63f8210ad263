#include "platform/MetafileCanvas.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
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
    };

    QImage Surface;
    QPainter Painter;
    State Now;
    std::vector<State> Saved;
    size_t SavesIgnored = 0;  // saves past the deepest level kept, undone first by restores
    uint64_t Budget = 0;
    uint64_t Spent = 0;

    // Charges the pixels of the device box (with a margin for the pen); false when the budget is
    // spent, and nothing may be drawn.
    bool Charge(const QRectF& logicalBox) {
        if (Spent >= Budget) return false;
        const double margin = Painter.pen().widthF() * 2 + 2;
        const QRectF box = Painter.transform().mapRect(logicalBox).adjusted(-margin, -margin, margin, margin);
        const QRectF visible = box & QRectF(Surface.rect());
        const double area = visible.isValid() ? visible.width() * visible.height() : 0;
        Spent += 1 + static_cast<uint64_t>(std::min(area, 1e15));
        return Spent <= Budget;
    }

    void Draw(const QPainterPath& path) {
        if (Charge(path.controlPointRect())) Painter.drawPath(path);
    }
};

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
    D->Draw(path);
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
    D->Draw(path);
    D->Painter.restore();
}

void TMetafileCanvas::Bezier(const std::vector<TMetaPoint>& points) {
    if (points.size() < 4) return;
    QPainterPath path(PointOf(points[0]));
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(PointOf(points[i]), PointOf(points[i + 1]), PointOf(points[i + 2]));
    D->Painter.save();
    D->Painter.setBrush(Qt::NoBrush);
    D->Draw(path);
    D->Painter.restore();
}

void TMetafileCanvas::Text(TMetaPoint at, const std::string& utf8) {
    if (!FontsAvailable() || utf8.empty()) return;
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
    D->Painter.translate(PointOf(at));
    D->Painter.rotate(-D->Now.fontAngle);
    if (D->Charge(cell)) {
        if (D->Painter.backgroundMode() == Qt::OpaqueMode) D->Painter.fillRect(cell, D->Painter.background());
        D->Painter.setPen(ColourOf(D->Now.textColour));
        D->Painter.drawText(QPointF(left, top + metrics.ascent()), text);
    }
    D->Painter.restore();
}

void TMetafileCanvas::Pixels(TMetaPoint a, TMetaPoint b, int width, int height, const std::vector<uint32_t>& argb) {
    if (width <= 0 || height <= 0 || argb.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return;
    const QRectF box = BoxOf(a, b);
    if (!D->Charge(box)) return;
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull()) return;
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(y), argb.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 4);
    D->Painter.drawImage(box, picture);
}

void TMetafileCanvas::IntersectClip(TMetaPoint a, TMetaPoint b) {
    D->Painter.setClipRect(BoxOf(a, b), D->Painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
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
    const auto* row = reinterpret_cast<const QRgb*>(D->Surface.constScanLine(y));
    for (int x = 0; x < D->Surface.width(); ++x, bgr += 3) {
        bgr[0] = static_cast<uint8_t>(qBlue(row[x]));
        bgr[1] = static_cast<uint8_t>(qGreen(row[x]));
        bgr[2] = static_cast<uint8_t>(qRed(row[x]));
    }
}

}  // namespace plat
