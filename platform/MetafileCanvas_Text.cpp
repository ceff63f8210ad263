// The surface's fonts and text.
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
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
// What laying out and shaping one character costs beyond its share of the cell's pixels; it is
// charged before the work, so that text off the picture or cut away costs its characters too.
constexpr double kCharacterCost = 512;
// What drawing one piece of a line placed piece by piece costs on top (measured: a call to the
// painter for each).
constexpr double kPieceCost = 4096;
// The character that a justification widens.
constexpr char32_t kBreakCharacter = U' ';

// Spacing a record adds, kept to what a page could hold.
double SaneExtra(double extra) { return std::isfinite(extra) ? std::clamp(extra, -1e6, 1e6) : 0.0; }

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

// The parts of the drawing state that lay a line of text out.
struct TextState {
    double fontEm, fontStretch, fontAngle;
    bool fontWidthGiven;
    uint32_t textAlign;
    double characterExtra, breakExtra;
};

// Where a line of text is drawn: the transform from the font's own pixels (x along the baseline,
// y downwards, the reference point at the origin) to the device, the font's size in those pixels,
// and how many logical units one of them stands for along the baseline and across it (what the
// record's advances are counted in).
struct Frame {
    QTransform placed;
    double pixels = 1;
    double logicalAlong = 1, logicalAcross = 1;
};

double PixelSize(double em) { return std::clamp(std::round(em), 1.0, kLargestGlyph); }

// The advanced graphics mode: the glyphs follow the transform wholly, turned, flipped or stretched.
Frame FollowingFrame(const QTransform& logical, TMetaPoint at, const TextState& now) {
    Frame frame;
    frame.placed = logical;
    frame.placed.translate(at.x, at.y).rotate(-now.fontAngle);
    frame.pixels = PixelSize(now.fontEm * std::sqrt(std::fabs(frame.placed.determinant())));
    frame.logicalAcross = now.fontEm / frame.pixels;
    frame.logicalAlong = frame.logicalAcross * now.fontStretch;
    frame.placed.scale(frame.logicalAlong, frame.logicalAcross);
    return frame;
}

// The compatible graphics mode: upright glyphs at the reference point's device pixel, as high as
// the transform makes the font's height, as wide as the face's design makes them unless the font
// gives its own width (which the transform then maps along x).
Frame UprightFrame(const QTransform& logical, TMetaPoint at, const TextState& now) {
    const double alongX = std::hypot(logical.m11(), logical.m12());
    const double alongY = std::hypot(logical.m21(), logical.m22());
    Frame frame;
    frame.pixels = PixelSize(now.fontEm * alongY);
    const double devicePerPixel = now.fontEm * alongY / frame.pixels;
    const double stretch = now.fontWidthGiven && alongY > 0 ? now.fontStretch * alongX / alongY : 1;
    const double widthPerPixel = devicePerPixel * std::clamp(stretch, 1 / kWidestStretch, kWidestStretch);
    const QPointF origin = logical.map(PointOf(at));
    frame.placed.translate(origin.x(), origin.y());
    frame.placed.rotate(-now.fontAngle).scale(widthPerPixel, devicePerPixel);
    frame.logicalAlong = alongX > 0 ? widthPerPixel / alongX : 1;
    frame.logicalAcross = alongY > 0 ? devicePerPixel / alongY : 1;
    return frame;
}

// A line of text laid out in the frame: its pieces (the whole line, or each character or glyph
// when it is placed piece by piece), where each starts on its baseline, the advance of the whole
// line along the baseline, and the cell the alignment puts around it.
struct TextLine {
    std::vector<QString> pieces;
    std::vector<quint32> glyphs;  // instead of pieces, for glyph indices
    std::vector<QPointF> starts;
    double left = 0, baseline = 0;  // where the reference point's baseline starts
    double advance = 0;
    double rise = 0;  // the frame's y at the end of the line
    QRectF cell;
};

// What a font shows for a character: a symbol font's private-use character where the face keeps
// its glyphs at the plain byte instead.
char32_t Shown(char32_t c, const QFontMetricsF& metrics) {
    return c >= 0xF020 && c <= 0xF0FF && !metrics.inFontUcs4(c) ? c - 0xF000 : c;
}

// Each piece's own advance in the frame, as the record gives it, or the font's with the spacing
// the text state adds.
std::vector<double> Advances(const TMetaText& text, const TextLine& line, const QFontMetricsF& metrics,
                             const QRawFont& raw, const Frame& frame, const TextState& now) {
    const size_t count = text.chars.size();
    std::vector<double> advances(count);
    const bool placed = text.advances.size() == count;
    QList<QPointF> glyphAdvances;
    if (!placed && text.glyphIndices)
        glyphAdvances = raw.advancesForGlyphIndexes(QList<quint32>(line.glyphs.begin(), line.glyphs.end()));
    for (size_t i = 0; i < count; ++i) {
        double logical = now.characterExtra;
        if (placed) {
            logical += std::isfinite(text.advances[i]) ? text.advances[i] : 0;
        } else {
            if (text.chars[i] == kBreakCharacter && !text.glyphIndices) logical += now.breakExtra;
            advances[i] = text.glyphIndices
                              ? (qsizetype(i) < glyphAdvances.size() ? glyphAdvances[qsizetype(i)].x() : 0)
                              : metrics.horizontalAdvance(line.pieces[i]);
        }
        advances[i] += logical / frame.logicalAlong;
    }
    return advances;
}

// Lays the line out from the reference point at the origin, then moves it by the alignment.
TextLine LayOut(const TMetaText& text, const QFontMetricsF& metrics, const QRawFont& raw, const Frame& frame,
                const TextState& now, double ascent, double descent) {
    TextLine line;
    const bool spaced = text.advances.size() == text.chars.size() || now.characterExtra != 0 ||
                        (now.breakExtra != 0 && text.chars.find(kBreakCharacter) != std::u32string::npos);
    if (text.glyphIndices) {
        line.glyphs.assign(text.chars.begin(), text.chars.end());
    } else if (spaced) {
        for (const char32_t c : text.chars) {
            const char32_t shown = Shown(c, metrics);
            line.pieces.push_back(QString::fromUcs4(&shown, 1));
        }
    } else {
        std::u32string shown = text.chars;
        for (char32_t& c : shown) c = Shown(c, metrics);
        line.pieces.push_back(QString::fromUcs4(shown.data(), static_cast<qsizetype>(shown.size())));
    }
    const bool oneByOne = text.glyphIndices || spaced;
    const bool rising = text.rises.size() == text.chars.size();
    QPointF pen;
    if (oneByOne) {
        const std::vector<double> advances = Advances(text, line, metrics, raw, frame, now);
        for (size_t i = 0; i < advances.size(); ++i) {
            line.starts.push_back(pen);
            const double rise = rising && std::isfinite(text.rises[i]) ? text.rises[i] : 0;
            pen += QPointF(advances[i], -rise / frame.logicalAcross);
        }
    } else {
        line.starts.push_back(pen);
        pen.setX(metrics.horizontalAdvance(line.pieces.back()));
    }
    line.advance = pen.x();
    line.rise = pen.y();
    double left = 0;
    if ((now.textAlign & kMetaAlignCentre) == kMetaAlignCentre)
        left = -line.advance / 2;
    else if (now.textAlign & kMetaAlignRight)
        left = -line.advance;
    double top = 0;
    if ((now.textAlign & kMetaAlignBaseline) == kMetaAlignBaseline)
        top = -ascent;
    else if (now.textAlign & kMetaAlignBottom)
        top = -(ascent + descent);
    double highest = 0, lowest = 0;
    for (QPointF& start : line.starts) {
        highest = std::min(highest, start.y());
        lowest = std::max(lowest, start.y());
        start += QPointF(left, top + ascent);
    }
    line.left = left;
    line.baseline = top + ascent;
    line.cell = QRectF(std::min(left, left + line.advance), top + highest, std::fabs(line.advance),
                       ascent + descent + lowest - highest);
    return line;
}

// The underline and the strike-out of a line: one band each across its whole advance, on the
// baseline of its reference point.
std::vector<QRectF> Decorations(const TextLine& line, const QFont& font, const QFontMetricsF& metrics) {
    std::vector<QRectF> bands;
    const double thickness = std::max(metrics.lineWidth(), 1.0);
    const auto band = [&](double centre) {
        bands.push_back(QRectF(std::min(line.left, line.left + line.advance), centre - thickness / 2,
                               std::fabs(line.advance), thickness));
    };
    if (font.underline()) band(line.baseline + metrics.underlinePos());
    if (font.strikeOut()) band(line.baseline - metrics.strikeOutPos());
    return bands;
}

// Only the pieces that may leave ink on the device are drawn one by one: a glyph lies within two
// ems of where it starts.
void KeepVisible(TextLine& line, const QTransform& placed, double pixels, const QRectF& device) {
    size_t kept = 0;
    for (size_t i = 0; i < line.starts.size(); ++i) {
        const QRectF reach(line.starts[i] - QPointF(2 * pixels, 2 * pixels), QSizeF(4 * pixels, 4 * pixels));
        if (!placed.mapRect(reach).intersects(device)) continue;
        line.starts[kept] = line.starts[i];
        if (line.glyphs.empty())
            line.pieces[kept] = line.pieces[i];
        else
            line.glyphs[kept] = line.glyphs[i];
        ++kept;
    }
    line.starts.resize(kept);
    line.pieces.resize(std::min(line.pieces.size(), kept));
    line.glyphs.resize(std::min(line.glyphs.size(), kept));
}

// The glyphs' outlines, the decorations included.
QPainterPath Outlines(const TextLine& line, const QFont& font, const QRawFont& raw,
                      const std::vector<QRectF>& decorations) {
    QPainterPath glyphs;
    for (size_t i = 0; i < line.starts.size(); ++i) {
        if (line.glyphs.empty())
            glyphs.addText(line.starts[i], font, line.pieces[i]);
        else
            glyphs.addPath(raw.pathForGlyph(line.glyphs[i]).translated(line.starts[i]));
    }
    for (const QRectF& band : decorations) glyphs.addRect(band);
    return glyphs;
}

void Paint(QPainter& painter, const TextLine& line, const QFont& font, const QRawFont& raw,
           const std::vector<QRectF>& decorations) {
    if (line.glyphs.empty()) {
        painter.setFont(font);
        for (size_t i = 0; i < line.starts.size(); ++i) painter.drawText(line.starts[i], line.pieces[i]);
    } else {
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(QList<quint32>(line.glyphs.begin(), line.glyphs.end()));
        run.setPositions(QList<QPointF>(line.starts.begin(), line.starts.end()));
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    for (const QRectF& band : decorations) painter.fillRect(band, painter.pen().color());
}

}  // namespace

void TMetafileCanvas::SetFont(const TMetaFont& font) {
    D->Now.fontCharset = font.charset;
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
    const bool widthGiven = std::isfinite(font.width) && font.width > 0 && average > 0;
    if (widthGiven) stretch = std::clamp(font.width / average, 1 / kWidestStretch, kWidestStretch);
    D->Painter.setFont(qfont);
    D->Now.fontEm = em;
    D->Now.fontStretch = stretch;
    D->Now.fontWidthGiven = widthGiven;
    D->Now.fontAscent = ascent;
    D->Now.fontDescent = descent;
    // The escapement turns the text about its reference point.
    D->Now.fontAngle = std::isfinite(font.escapement) ? std::fmod(font.escapement, 3600) / 10 : 0;
}

void TMetafileCanvas::SetTextColour(uint32_t colour) { D->Now.textColour = colour; }

void TMetafileCanvas::SetTextAlign(uint32_t align) { D->Now.textAlign = align; }

void TMetafileCanvas::SetCharacterExtra(double extra) { D->Now.characterExtra = SaneExtra(extra); }

void TMetafileCanvas::SetBreakExtra(double extra) { D->Now.breakExtra = SaneExtra(extra); }

uint32_t TMetafileCanvas::TextAlign() const { return D->Now.textAlign; }

uint32_t TMetafileCanvas::TextColour() const { return D->Now.textColour; }

uint8_t TMetafileCanvas::FontCharset() const { return D->Now.fontCharset; }

TMetaPoint TMetafileCanvas::Text(TMetaPoint at, const TMetaText& text, const TMetaTextBox& box) {
    const QRectF rect = BoxOf(box.rect.a, box.rect.b);
    // The opaque box is painted even without characters: files fill rectangles that way.
    if (box.opaque && !D->PathOpen && D->Charge(rect)) D->Painter.fillRect(rect, D->Painter.background());
    if (!FontsAvailable() || text.chars.empty() || !D->Pay(kCharacterCost * double(text.chars.size())))
        return at;
    // The glyphs are rendered at the size they take on the picture, in the font's own pixels, and
    // placed from those by the frame.
    const QTransform logical = D->Painter.transform();
    const TextState state{D->Now.fontEm,    D->Now.fontStretch,    D->Now.fontAngle, D->Now.fontWidthGiven,
                          D->Now.textAlign, D->Now.characterExtra, D->Now.breakExtra};
    const Frame frame = text.upright ? UprightFrame(logical, at, state) : FollowingFrame(logical, at, state);
    if (!SaneGlyphs(frame.placed, frame.pixels)) return at;
    QFont font = D->Painter.font();
    font.setPixelSize(static_cast<int>(frame.pixels));
    const QFontMetricsF metrics(font);
    const QRawFont raw = text.glyphIndices ? QRawFont::fromFont(font) : QRawFont();
    const double ascent = D->Now.fontAscent * frame.pixels, descent = D->Now.fontDescent * frame.pixels;
    TextLine line = LayOut(text, metrics, raw, frame, state, ascent, descent);
    const std::vector<QRectF> decorations = Decorations(line, font, metrics);
    // The glyphs are drawn plain: a line's decorations run across it whole, not piece by piece.
    font.setUnderline(false);
    font.setStrikeOut(false);
    const double back = (D->Now.textAlign & kMetaAlignCentre) == kMetaAlignCentre ? 0
                        : (D->Now.textAlign & kMetaAlignRight)                    ? -line.advance
                                                                                  : line.advance;
    const QPointF next = logical.inverted().map(frame.placed.map(QPointF(back, line.rise)));
    D->Painter.save();
    D->Painter.setTransform(frame.placed);
    // A line placed piece by piece draws, and pays for, only the pieces that may reach the picture.
    const bool pieces = line.starts.size() > 1;
    if (pieces && !D->PathOpen) KeepVisible(line, frame.placed, frame.pixels, QRectF(D->Surface.rect()));
    // Charging the cell hands the painter the clip there; the record's rectangle cuts it further.
    if (D->Charge(line.cell) && (!pieces || D->Pay(kPieceCost * double(line.starts.size())))) {
        if (box.clipped) {
            D->Painter.setTransform(logical);
            D->Painter.setClipRect(rect, D->Painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
            D->Painter.setTransform(frame.placed);
        }
        if (D->PathOpen) {
            D->AddToPath(frame.placed.map(Outlines(line, font, raw, decorations)), false);
        } else {
            if (D->Painter.backgroundMode() == Qt::OpaqueMode)
                D->Painter.fillRect(line.cell, D->Painter.background());
            D->Painter.setPen(ColourOf(D->Now.textColour));
            Paint(D->Painter, line, font, raw, decorations);
        }
    }
    D->Painter.restore();
    return TMetaPoint{next.x(), next.y()};
}

}  // namespace plat
