/*
 * Draws on a paint device through one QPainter in the manner of a Windows canvas: TCanvas keeps a
 * pen position, a brush and a font, plots lines and focus outlines one pixel at a time, and fills
 * rectangles with the brush colour. Text goes through toQFont, which turns a font height into a
 * pixel size, and LayoutText, which places each line by the DT_ flags; DrawText then paints the
 * lines it returns.
 */
#include "platform/Canvas.h"

#include <QFontMetrics>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

namespace plat {

namespace {

// The pixels of a line from a to b without b (integer Bresenham, the usual one-pixel-wide line).
std::vector<QPoint> LinePixels(TPoint a, TPoint b) {
    std::vector<QPoint> points;
    // From (0,0) to (3,1): error starts at 2 and the loop yields (0,0), (1,0), (2,1), stopping on
    // reaching b; a equal to b yields nothing.
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int error = dx + dy, x = a.x, y = a.y;
    while (x != b.x || y != b.y) {
        points.emplace_back(x, y);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
    return points;
}

// Every other pixel of the outline, starting at the top-left corner.
std::vector<QPoint> FocusPixels(const TRect& r) {
    std::vector<QPoint> points;
    if (r.ExclusiveWidth() <= 0 || r.ExclusiveHeight() <= 0) return points;
    for (int x = r.Left; x < r.Right; ++x) {
        for (int y : {r.Top, r.Bottom - 1}) {
            if ((x + y) % 2 == 0) points.emplace_back(x, y);
            // A one-row rectangle has its top and bottom on the same row: plotting that row twice
            // would undo its pixels under XOR drawing.
            if (r.ExclusiveHeight() == 1) break;
        }
    }
    // The sides skip the top and bottom rows, whose pixels the first loop has plotted.
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        for (int x : {r.Left, r.Right - 1}) {
            if ((x + y) % 2 == 0) points.emplace_back(x, y);
            if (r.ExclusiveWidth() == 1) break;
        }
    }
    return points;
}

// "&&" stands for "&"; a single "&" only marks the next character (not underlined here).
QString StripPrefix(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A trailing lone "&" is kept: "a&&b" shows "a&b" and "&File" shows "File".
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// The largest pixel size whose line fits the cell height (1 when none does). A line is a little
// taller than its pixel size, so the search runs down from the cell height and stops after a few
// sizes; each size measured loads a font, so every answer is kept.
int PixelSizeForCellHeight(const QString& family, int cellHeight) {
    static std::mutex lock;
    static std::map<std::pair<QString, int>, int> known;
    // The cache is shared by every caller, so the lookup and the insert hold one lock.
    const std::lock_guard<std::mutex> guard(lock);
    const auto found = known.find({family, cellHeight});
    if (found != known.end()) return found->second;
    int size = cellHeight;
    for (; size > 1; --size) {
        QFont font(family);
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= cellHeight) break;
    }
    known.emplace(std::pair{family, cellHeight}, size);
    return size;
}

}  // namespace

QFont toQFont(const TFont& font) {
    const QString family = QString::fromStdString(font.Name);
    QFont result(family);
    // A zero height means 11 pixels; a negative height is the pixel size itself (-13 gives 13), a
    // positive one a cell height searched for its pixel size.
    const int height = font.Height == 0 ? -11 : font.Height;
    result.setPixelSize(height < 0 ? -height : PixelSizeForCellHeight(family, height));
    if (font.Style & fsBold) result.setBold(true);
    if (font.Style & fsItalic) result.setItalic(true);
    if (font.Style & fsUnderline) result.setUnderline(true);
    if (font.Style & fsStrikeOut) result.setStrikeOut(true);
    return result;
}

std::vector<TextLine> LayoutText(const QString& text, const TRect& rect, unsigned format, const QFont& font) {
    const QFontMetrics metrics(font);
    const QString shown = (format & DT_NOPREFIX) ? text : StripPrefix(text);
    const QStringList lines =
        (format & DT_SINGLELINE) ? QStringList{QString(shown).replace(u'\n', u' ')} : shown.split(u'\n');
    int top = rect.Top;
    const int blockHeight = int(lines.size()) * metrics.height();
    // Only single-line text moves vertically; several lines always start at the top. A 15-pixel
    // line in a 20-pixel rect starts 2 pixels down (5 / 2).
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect.Top + (rect.ExclusiveHeight() - blockHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect.Bottom - blockHeight;
    }
    std::vector<TextLine> laidOut;
    for (const QString& line : lines) {
        TextLine out;
        out.Text = (format & DT_END_ELLIPSIS)
                       ? metrics.elidedText(line, Qt::ElideRight, rect.ExclusiveWidth())
                       : line;
        const int width = metrics.horizontalAdvance(out.Text);
        out.X = (format & DT_CENTER)  ? rect.Left + (rect.ExclusiveWidth() - width) / 2
                : (format & DT_RIGHT) ? rect.Right - width
                                      : rect.Left;
        // QPainter::drawText takes the baseline, so each line sits its font's ascent below the top
        // of its slot.
        out.BaselineY = top + metrics.ascent();
        top += metrics.height();
        laidOut.push_back(out);
    }
    return laidOut;
}

TCanvas::TCanvas(QPaintDevice* device) : FPainter(device), FClipRect{0, 0, device->width(), device->height()} {}

TCanvas::TCanvas(QPaintDevice* device, const TRect& clip) : FPainter(device), FClipRect(clip) {
    FPainter.setClipRect(clip.toQRect());
}

// The translation puts the logical point origin at device pixel (0, 0); the clip rectangle is kept
// in logical coordinates.
TCanvas::TCanvas(QPaintDevice* device, TPoint origin)
    : FPainter(device),
      FClipRect{origin.x, origin.y, origin.x + device->width(), origin.y + device->height()} {
    FPainter.translate(-origin.x, -origin.y);
}

void TCanvas::MoveTo(int x, int y) { FPenPos = {x, y}; }

void TCanvas::LineTo(int x, int y) {
    // The end pixel is left for the next LineTo to start from, so each joint of a polyline is
    // plotted once.
    Plot(LinePixels(FPenPos, {x, y}), Pen.Color);
    FPenPos = {x, y};
}

void TCanvas::FillRect(const TRect& rect) {
    if (rect.ExclusiveWidth() > 0 && rect.ExclusiveHeight() > 0)
        FPainter.fillRect(rect.toQRect(), fromTColor(Brush.Color));
}

void TCanvas::FrameRect(const TRect& rect) {
    // Each edge is one pixel wide inside the rectangle, in the brush colour, not the pen's.
    if (rect.ExclusiveWidth() <= 0 || rect.ExclusiveHeight() <= 0) return;
    const QColor color = fromTColor(Brush.Color);
    FPainter.fillRect(QRect(rect.Left, rect.Top, rect.ExclusiveWidth(), 1), color);
    FPainter.fillRect(QRect(rect.Left, rect.Bottom - 1, rect.ExclusiveWidth(), 1), color);
    FPainter.fillRect(QRect(rect.Left, rect.Top, 1, rect.ExclusiveHeight()), color);
    FPainter.fillRect(QRect(rect.Right - 1, rect.Top, 1, rect.ExclusiveHeight()), color);
}

void TCanvas::DrawFocusRect(const TRect& rect) {
    FPainter.save();
    // XOR with white inverts each pixel, so drawing the same rectangle again removes it.
    FPainter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    Plot(FocusPixels(rect), clWhite);
    FPainter.restore();
}

void TCanvas::Draw(int x, int y, const QImage& picture) { FPainter.drawImage(x, y, picture); }

void TCanvas::StretchDraw(const TRect& rect, const TBitmap& picture) {
    FPainter.save();
    FPainter.setRenderHint(QPainter::SmoothPixmapTransform);
    FPainter.drawImage(rect.toQRect(), picture.Image());
    FPainter.restore();
}

void TCanvas::DrawText(const std::string& text, const TRect& rect, unsigned format) {
    const QFont font = toQFont(Font);
    FPainter.save();
    // Intersecting keeps the text inside both the canvas's clip and rect; save and restore drop
    // this clip and the font afterwards.
    FPainter.setClipRect(rect.toQRect(), FPainter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    FPainter.setFont(font);
    FPainter.setPen(fromTColor(Font.Color));
    for (const TextLine& line : LayoutText(QString::fromStdString(text), rect, format, font))
        FPainter.drawText(line.X, line.BaselineY, line.Text);
    FPainter.restore();
}

void TCanvas::Plot(const std::vector<QPoint>& points, TColor color) {
    for (const QPoint& p : points) FPainter.fillRect(QRect(p, QSize(1, 1)), fromTColor(color));
}

}  // namespace plat
