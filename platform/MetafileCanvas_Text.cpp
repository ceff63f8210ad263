// The surface's fonts and text.
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

#include "platform/MetafileCanvasImpl.h"

namespace plat {

using metacanvas::BoxOf;
using metacanvas::ColourOf;
using metacanvas::PointOf;

namespace {

// Glyphs are drawn at most this many pixels high: a font height from a file must not make one
// text record cost seconds.
constexpr double kLargestGlyph = 1000;
// How much more a transform may stretch text one way than the other.
constexpr double kWidestStretch = 100;
// The size a face's design is measured at: large enough that its metrics' rounding to whole
// pixels is lost.
constexpr int kDesignSize = 1000;
// What laying out one character on its own costs beyond its share of the cell's pixels.
constexpr double kCharacterCost = 256;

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

// A line of text laid out in the font's own pixels, its reference point at the origin: where each
// piece (the whole line, or each character when the record places them) starts on the baseline,
// and the cell the alignment puts around it.
struct TextLine {
    std::vector<QString> pieces;
    std::vector<double> starts;
    double advance = 0;
    QRectF cell;
};

TextLine LayOut(const TMetaText& text, const QFontMetricsF& metrics, double logicalPerPixel, double ascent,
                double descent, uint32_t align) {
    TextLine line;
    const bool placed = text.advances.size() == text.chars.size();
    double x = 0;
    for (size_t i = 0; placed && i < text.chars.size(); ++i) {
        line.pieces.push_back(QString::fromUcs4(&text.chars[i], 1));
        line.starts.push_back(x);
        x += std::isfinite(text.advances[i]) ? text.advances[i] / logicalPerPixel : 0;
    }
    if (!placed) {
        line.pieces.push_back(
            QString::fromUcs4(text.chars.data(), static_cast<qsizetype>(text.chars.size())));
        line.starts.push_back(0);
        x = metrics.horizontalAdvance(line.pieces.back());
    }
    line.advance = x;
    double left = 0;
    if ((align & kMetaAlignCentre) == kMetaAlignCentre)
        left = -x / 2;
    else if (align & kMetaAlignRight)
        left = -x;
    double top = 0;
    if ((align & kMetaAlignBaseline) == kMetaAlignBaseline)
        top = -ascent;
    else if (align & kMetaAlignBottom)
        top = -(ascent + descent);
    for (double& start : line.starts) start += left;
    line.cell = QRectF(std::min(left, left + x), top, std::fabs(x), ascent + descent);
    return line;
}

}  // namespace

void TMetafileCanvas::SetFont(const TMetaFont& font) {
    if (!FontsAvailable()) return;
    QFont qfont(QString::fromUtf8(font.face.c_str()));
    qfont.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight == 0 ? 400 : font.weight, 100, 900)));
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setStrikeOut(font.strikeOut);
    qfont.setStyleStrategy(QFont::NoAntialias);
    qfont.setPixelSize(kDesignSize);
    const QFontMetricsF design(qfont);
    const double ascent = design.ascent() / kDesignSize, descent = design.descent() / kDesignSize;
    const double height = std::isfinite(font.height) && font.height != 0 ? std::fabs(font.height) : 16;
    // A height that counts the cell holds the face's ascent and descent; the em is what is left
    // of it without the internal leading.
    const double em = font.cellHeight && ascent + descent > 0 ? height / (ascent + descent) : height;
    double stretch = 1;
    const double average = design.averageCharWidth() / kDesignSize * em;
    if (std::isfinite(font.width) && font.width > 0 && average > 0)
        stretch = std::clamp(font.width / average, 1 / kWidestStretch, kWidestStretch);
    D->Painter.setFont(qfont);
    D->Now.fontEm = em;
    D->Now.fontStretch = stretch;
    D->Now.fontAscent = ascent;
    D->Now.fontDescent = descent;
    // The escapement turns the text about its reference point.
    D->Now.fontAngle = std::isfinite(font.escapement) ? std::fmod(font.escapement, 3600) / 10 : 0;
}

void TMetafileCanvas::SetTextColour(uint32_t colour) { D->Now.textColour = colour; }

void TMetafileCanvas::SetTextAlign(uint32_t align) { D->Now.textAlign = align; }

uint32_t TMetafileCanvas::TextAlign() const { return D->Now.textAlign; }

uint32_t TMetafileCanvas::TextColour() const { return D->Now.textColour; }

TMetaPoint TMetafileCanvas::Text(TMetaPoint at, const TMetaText& text, const TMetaTextBox& box) {
    const QRectF rect = BoxOf(box.rect.a, box.rect.b);
    // The opaque box is painted even without characters: files fill rectangles that way.
    if (box.opaque && !D->PathOpen && D->Charge(rect)) D->Painter.fillRect(rect, D->Painter.background());
    if (!FontsAvailable() || text.chars.empty()) return at;
    // The glyphs are rendered at the size they take on the picture, in the font's own pixels, and
    // scaled from those to the logical units; the stretch of a given average width widens them.
    const QTransform logical = D->Painter.transform();
    QTransform placed = logical;
    placed.translate(at.x, at.y).rotate(-D->Now.fontAngle);
    const double scale = std::sqrt(std::fabs(placed.determinant()));
    const double pixels = std::clamp(std::round(D->Now.fontEm * scale), 1.0, kLargestGlyph);
    const double logicalPerPixel = D->Now.fontEm / pixels;
    placed.scale(logicalPerPixel * D->Now.fontStretch, logicalPerPixel);
    if (!SaneGlyphs(placed, pixels)) return at;
    QFont font = D->Painter.font();
    font.setPixelSize(static_cast<int>(pixels));
    const double ascent = D->Now.fontAscent * pixels, descent = D->Now.fontDescent * pixels;
    const TextLine line = LayOut(text, QFontMetricsF(font), logicalPerPixel * D->Now.fontStretch, ascent,
                                 descent, D->Now.textAlign);
    const double back = (D->Now.textAlign & kMetaAlignCentre) == kMetaAlignCentre ? 0
                        : (D->Now.textAlign & kMetaAlignRight)                    ? -line.advance
                                                                                  : line.advance;
    const QPointF next = logical.inverted().map(placed.map(QPointF(back, 0)));
    D->Painter.save();
    D->Painter.setTransform(placed);
    const double perCharacter = line.pieces.size() > 1 ? kCharacterCost * double(line.pieces.size()) : 0;
    // Charging the cell hands the painter the clip there; the record's rectangle cuts it further.
    if (D->Charge(line.cell) && D->Pay(perCharacter)) {
        if (box.clipped) {
            D->Painter.setTransform(logical);
            D->Painter.setClipRect(rect, D->Painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
            D->Painter.setTransform(placed);
        }
        if (D->PathOpen) {
            QPainterPath glyphs;
            for (size_t i = 0; i < line.pieces.size(); ++i)
                glyphs.addText(QPointF(line.starts[i], line.cell.top() + ascent), font, line.pieces[i]);
            D->AddToPath(placed.map(glyphs), false);
        } else {
            if (D->Painter.backgroundMode() == Qt::OpaqueMode)
                D->Painter.fillRect(line.cell, D->Painter.background());
            D->Painter.setFont(font);
            D->Painter.setPen(ColourOf(D->Now.textColour));
            for (size_t i = 0; i < line.pieces.size(); ++i)
                D->Painter.drawText(QPointF(line.starts[i], line.cell.top() + ascent), line.pieces[i]);
        }
    }
    D->Painter.restore();
    return TMetaPoint{next.x(), next.y()};
}

}  // namespace plat
