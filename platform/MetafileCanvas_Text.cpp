// The surface's fonts and text.
#include <QCoreApplication>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

#include "platform/MetafileCanvasImpl.h"

namespace plat {

using metacanvas::ColourOf;
using metacanvas::PointOf;

namespace {

// Glyphs larger than this are drawn at this size: a font height from a file must not make one
// text record cost seconds.
constexpr double kLargestGlyph = 1000;
// How much more a transform may stretch text one way than the other.
constexpr double kWidestStretch = 100;

// Text can be drawn only where the font database exists: inside a GUI application.
bool FontsAvailable() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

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

}  // namespace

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

void TMetafileCanvas::SetTextAlign(uint32_t align) { D->Now.textAlign = align; }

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
    if ((align & kMetaAlignCentre) == kMetaAlignCentre)
        left = -width / 2;
    else if (align & kMetaAlignRight)
        left = -width;
    double top = 0;
    if ((align & kMetaAlignBaseline) == kMetaAlignBaseline)
        top = -metrics.ascent();
    else if (align & kMetaAlignBottom)
        top = -metrics.height();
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

}  // namespace plat
