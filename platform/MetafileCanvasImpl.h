#pragma once
// The metafile surface's own state, shared by the files that draw its families of calls (shapes
// and paths, the clip and regions, pixels and gradients, text). Only the surface's files include
// this header.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/MetaRegion.h"
#include "platform/MetafileCanvas.h"

namespace plat {

namespace metacanvas {

inline QColor ColourOf(uint32_t colour) {
    return QColor(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF);
}

inline QPointF PointOf(TMetaPoint p) { return QPointF(p.x, p.y); }

inline QRectF BoxOf(TMetaPoint a, TMetaPoint b) { return QRectF(PointOf(a), PointOf(b)).normalized(); }

// The pixels of the picture a device box covers.
inline double VisibleArea(const QRectF& device, const QImage& surface) {
    const QRectF visible = device & QRectF(surface.rect());
    return visible.isValid() ? visible.width() * visible.height() : 0;
}

}  // namespace metacanvas

struct TMetafileCanvas::Impl {
    struct State {
        uint32_t textColour = 0;
        uint32_t textAlign = 0;
        bool winding = false;
        bool clockwise = false;     // the arc direction
        bool arcsOnDevice = false;  // the arc direction holds on the picture (the compatible mode)
        TMetaPen pen;               // as selected; the painter's pen is made of it for the transform
        QImage penTile;             // the selected pen's pattern brush as a tile (in colour)
        double frameInset = 0;   // logical units shapes drawn from a box shrink by for the pen
        double miterLimit = 10;
        double fontAngle = 0;                        // degrees counter-clockwise, from the font's escapement
        double fontEm = 16;                          // the font's em in logical units
        double fontStretch = 1;                      // the font's width against the face's own
        bool fontWidthGiven = false;                 // the stretch comes from a width the font gives
        double fontAscent = 0.8, fontDescent = 0.2;  // in ems, from the face's design
        uint8_t fontCharset = 1;
        double characterExtra = 0, breakExtra = 0;  // logical units, see SetCharacterExtra
        // Device pixels; none when not clipped. Drawing is cut to `clip`: the clip region the clip
        // records make (`own`) within the meta region.
        std::shared_ptr<const TMetaRegion> clip, own, meta;
        int rop2 = kCopyPen;
        int stretchMode = 1;  // BLACKONWHITE: see SetStretchMode
        QPoint brushOrigin;  // device pixels
        QImage pattern;      // a pattern brush's tile; a monochrome one indexed 0 text, 1 background colour
    };
    static constexpr int kCopyPen = 13;

    uchar* Memory = nullptr;  // the surface's pixels
    size_t MemoryBytes = 0;
    size_t GivenBack = 0;  // bytes of rows read and given back
    QImage Surface;
    QPainter Painter;
    State Now;
    std::vector<State> Saved;
    size_t SavesIgnored = 0;  // saves past the deepest level kept, undone first by restores
    uint64_t Budget = 0;
    uint64_t Spent = 0;
    bool PathOpen = false;
    bool FigureOpen = false;
    QPainterPath Path;  // device pixels
    QImage Band;        // rows from BandTop converted for reading
    int BandTop = 0;
    // Rows read are given back: reading goes from the top down, once.
    void GiveBackRowsAbove(int y);

    bool Pay(double units);
    // Charges the pixels of the picture a logical box covers; false when the budget is spent, and
    // nothing may be drawn.
    bool Charge(const QRectF& logicalBox);
    // Charges a shape by what it draws with the current pen and brush: the pixels it fills and
    // strokes (at most its box's), the length of its outline on the picture, and the crossings of
    // its edges on each row (a wide pen's outline is a second shape as complex as the first).
    // `pixels` is what it fills and strokes.
    bool Charge(const QPainterPath& logical, double& pixels);
    // Draws a shape, or adds it to the open path; open shapes (lines and curves) that start where
    // the path's open figure ends continue that figure.
    void Draw(const QPainterPath& path, bool open = false);
    // Draws lines and curves with the pen alone, or adds them to the open path.
    void DrawOpen(const QPainterPath& path);
    // The box a closed shape drawn from a box lies in: shrunk for an inside-frame pen, and drawn
    // upright without its right and bottom edges.
    QRectF ShapeBox(TMetaPoint a, TMetaPoint b) const;
    // A closed figure the toolkit made clockwise, run in the arc direction.
    QPainterPath Figure(const QPainterPath& clockwise) const;
    // Whether arcs run clockwise in logical units.
    bool ArcsClockwise() const;
    void AddToPath(const QPainterPath& device, bool open);
    // The path in the current logical units, used up.
    QPainterPath TakePath();

    // The clip is our own region; the painter is given only the part a drawing call may touch,
    // just before it draws. False when the clip leaves nothing of the device box to draw in.
    bool ClipTo(const QRectF& deviceBox);
    // What a unit of a region operation's work (a span or an edge read or written) costs against
    // a pixel filled (measured).
    static constexpr uint64_t kRegionWorkCost = 8;
    // The most work one region operation may do, which bounds its memory too.
    static constexpr uint64_t kLargestRegionWork = uint64_t{1} << 22;
    // Runs a region operation with what is left of the budget as its allowance and pays what it
    // used; false (and the budget spent) when the allowance ran out.
    template <class Operation>
    bool Spend(Operation operation) {
        if (Spent >= Budget) return false;
        uint64_t allowance = std::min((Budget - Spent) / kRegionWorkCost, kLargestRegionWork);
        const uint64_t before = allowance;
        if (!operation(allowance)) {
            Spent = Budget;
            return false;
        }
        return Pay(double(before - allowance) * kRegionWorkCost);
    }
    void Combine(const TMetaRegion& shape, TClipMode mode);
    // The clip drawing is cut to, made again of the clip region and the meta region.
    void Recut();
    // The painter's pen made of the selected one for the current transform: a plain pen wider
    // than a pixel draws solid, and a one-pixel pen's lines stop short of their end points.
    void ApplyPen();
    // The pieces a dashed pen cuts a length into (0 for a solid pen): a length in logical units for
    // a pen with a width, whose pattern counts in its logical width whatever the transform does to
    // it, in pixels for a one-pixel pen.
    double DashPieces(double length) const;
    // What stroking or widening one piece (a dash, a figure's element) costs against filling a
    // pixel (unmeasured; kept high).
    static constexpr double kPieceCost = 256;
    // What filling a pixel with a pattern brush's tiles costs beyond a plain fill (measured: about
    // three times as long).
    static constexpr double kTiledPixelCost = 2;

    // A pattern brush's pixels as a tile (null when it has none, or the budget is spent).
    QImage PatternTile(const TMetaPattern* pattern);
    // The pattern brush's tile as a brush whose tiles start at the brush origin, for a painter whose
    // device pixels map to its own coordinates by deviceToPainter.
    QBrush PatternBrush(const QTransform& deviceToPainter);
    // Draws a shape combined with what lies below by the binary raster operation.
    void DrawCombined(const QPainterPath& logical);
    // Combines each pixel of the picture `covered` marks (alpha not 0) with the surface's at `at`
    // by the binary raster operation, where the clip lets it through; `rows` of it are used.
    void CombineCovered(const QImage& covered, QPoint at, int rows);
    // The brush laid over a box of device pixels (hatch gaps in the background colour).
    QImage BrushPixels(const QRect& box);
    // One byte per pixel of a box of device pixels, 1 where the clip lets drawing through; empty
    // when nothing is clipped.
    std::vector<uint8_t> ClipMask(const QRect& box) const;
    // Draws a picture made fit for the toolkit (premultiplied, a palette's entries opaque) over a
    // logical box as the toolkit's generic loop would, blended by the constant alpha (255 opaque)
    // and its own, where the transform keeps it upright; false, drawing nothing, otherwise.
    bool DrawSampled(const QRectF& box, const TMetaPicture& picture, int constantAlpha, bool perPixelAlpha);
    // A blit's bitmap shrunk to the device pixels it covers along each axis that it shrinks on, its
    // pixels combined by the stretch mode.
    void Shrink(TMetaBlit& blit, const QTransform& toDevice);
};

}  // namespace plat
