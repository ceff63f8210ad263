#pragma once
// The drawing surface a metafile is played onto: a true-colour picture with the pen, brush, font
// and clip state of a device context and a transform from the metafile's logical units to the
// picture's pixels. The metafile player (in the image library) reads the records; this surface
// only draws. It reads nothing from the screen (fonts and pixels are the picture's own), so it
// may be used on a worker thread.
//
// Every drawing call is charged with the work it does, in units of a pixel filled: the pixels it
// fills, strokes or writes, and what its outline, text or pixels cost beyond them. Once the budget
// is spent the surface draws nothing more, so a small hostile file cannot keep a worker busy for
// long.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

struct TMetaPoint {
    double x = 0;
    double y = 0;
};

// A rectangle by two opposite corners.
struct TMetaRect {
    TMetaPoint a;
    TMetaPoint b;
};

// How a new shape combines with the clip region, numbered as metafiles number them: keep the
// common part, add the shape, keep either but not both, take the shape away, or replace.
enum class TClipMode { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

// Pen styles as metafiles number them.
enum class TMetaPenStyle {
    Solid = 0,
    Dash = 1,
    Dot = 2,
    DashDot = 3,
    DashDotDot = 4,
    Null = 5,
    InsideFrame = 6,
    UserStyle = 7,  // dashes and gaps of the lengths the pen gives
    Alternate = 8   // every other pixel
};

// How a wide pen ends its lines and joins them; round unless the pen asks otherwise.
enum class TMetaPenCap { Round, Square, Flat };
enum class TMetaPenJoin { Round, Bevel, Miter };

// Brush styles: solid, hollow (nothing filled), hatched (hatch 0-5 as metafiles number them), or a
// pattern of pixels tiled from the brush origin.
enum class TMetaBrushStyle { Solid = 0, Null = 1, Hatched = 2, Pattern = 3 };

// A pattern brush's pixels, top-down rows: 0x00RRGGBB colours, or for a monochrome pattern 0 and 1,
// painted in the text colour (0) and the background colour (1) of the moment it fills.
struct TMetaPattern {
    int width = 0;
    int height = 0;
    bool monochrome = false;
    std::vector<uint32_t> pixels;
};

struct TMetaBrush {
    TMetaBrushStyle style = TMetaBrushStyle::Solid;
    uint32_t colour = 0xFFFFFF;
    int hatch = 0;
    std::shared_ptr<const TMetaPattern> pattern;  // the Pattern style's pixels, shared by copies
};

struct TMetaPen {
    TMetaPenStyle style = TMetaPenStyle::Solid;
    double width = 0;     // logical units; 0 is one pixel whatever the transform
    uint32_t colour = 0;  // 0x00BBGGRR
    TMetaPenCap cap = TMetaPenCap::Round;
    TMetaPenJoin join = TMetaPenJoin::Round;
    // An extended pen keeps its dash style however wide it is; a plain one wider than a pixel is
    // solid.
    bool extended = false;
    // The user style's dash and gap lengths, in turn: logical units for a pen with a width, pixels
    // for a one-pixel pen.
    std::vector<double> dashes;
    // A stroke painted with a hatched or (colour) pattern brush instead of the colour (Solid: the
    // colour).
    TMetaBrush brush;
};

// A picture handed to the surface, top-down rows: of 0xAARRGGBB values, or for a picture of a
// palette of 8-bit indices into 256 such values, a quarter of the memory of a large bitmap.
struct TMetaPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;

    bool Empty() const { return argb.empty() && indices.empty(); }
    // It holds all its width x height pixels.
    bool Whole() const {
        const size_t count = size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0);
        return indices.empty() ? argb.size() >= count : indices.size() >= count && palette.size() >= 256;
    }
    uint32_t At(size_t i) const { return indices.empty() ? argb[i] : palette[indices[i]]; }
};

// A bit-block transfer: the source picture (its alpha unused; empty for an operation that uses
// none, of at least one pixel each way) laid over the parallelogram whose corners at the source's
// top-left, top-right and bottom-left are given in logical units. Each device pixel it covers takes
// the source pixel under its centre and the brush's pixel, and combines them with its own by the
// ternary raster operation: bit (P << 2 | S << 1 | D) of rop is the result for pattern, source and
// destination bits P, S, D. Where a mask (one byte per source pixel) is given, its 0 pixels use
// maskedRop instead.
struct TMetaBlit {
    TMetaPoint topLeft, topRight, bottomLeft;
    TMetaPicture source;
    std::vector<uint8_t> mask;
    uint8_t rop = 0xCC;
    uint8_t maskedRop = 0xAA;
};

struct TMetaFont {
    double height = 16;       // logical units
    bool cellHeight = false;  // the height counts the whole cell (ascent and descent), not the em
    double width = 0;         // the average character width in logical units; 0 keeps the face's own
    double escapement = 0;    // tenths of a degree, counter-clockwise
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint8_t charset = 1;  // the character set its 8-bit text is written in, as LOGFONT numbers them
    std::string face;     // UTF-8
};

// A line of text as a record gives it: its characters (or the font's glyph indices) and, when the
// record places them itself, each one's advance to the next in logical units, along the baseline
// and (rises) upwards from it.
struct TMetaText {
    std::u32string chars;
    std::vector<double> advances;  // empty, or one for each character
    std::vector<double> rises;     // empty, or one for each character
    bool glyphIndices = false;
    // The compatible graphics mode: the text is upright and runs left to right on the picture
    // whatever way the transform turns or flips the axes, and only its height follows the
    // transform (its width too when the font gives one); its reference point and advances are
    // mapped as any point and distance.
    bool upright = false;
};

// The rectangle a text record may give: filled with the background colour first (opaque), and
// the text cut to it (clipped).
struct TMetaTextBox {
    bool opaque = false;
    bool clipped = false;
    TMetaRect rect;
};

// Text alignment bits as metafiles give them.
constexpr uint32_t kMetaAlignRight = 2;
constexpr uint32_t kMetaAlignCentre = 6;
constexpr uint32_t kMetaAlignBottom = 8;
constexpr uint32_t kMetaAlignBaseline = 24;

class TMetafileCanvas {
  public:
    // A width x height picture painted in one colour (0x00BBGGRR); IsValid is false when its memory
    // cannot be had or a side is not positive.
    TMetafileCanvas(int width, int height, uint32_t background, uint64_t workBudget);
    ~TMetafileCanvas();
    TMetafileCanvas(const TMetafileCanvas&) = delete;
    TMetafileCanvas& operator=(const TMetafileCanvas&) = delete;

    bool IsValid() const;
    // True once the drawing budget is spent: later calls draw nothing.
    bool Exhausted() const;
    // Charges work done outside the surface (reading records, making objects); false once the
    // budget is spent.
    bool Charge(uint64_t units);

    // Logical to pixel: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy. A transform that is not
    // finite or not invertible is ignored (the former one stays).
    void SetTransform(double m11, double m12, double m21, double m22, double dx, double dy);
    void SetPen(const TMetaPen& pen);
    // How long a mitred join may grow, as the length across its point over the pen's width (10
    // at first); longer ones are bevelled.
    void SetMiterLimit(double limit);
    void SetBrush(const TMetaBrush& brush);
    // Where pattern brushes start their tiles, in device pixels (0, 0 at first).
    void SetBrushOrigin(int x, int y);
    // How pens and fills combine with what lies below: the 16 binary operations as metafiles number
    // them, 1 black ... 13 the pen's colour (the default) ... 16 white; any other is ignored.
    void SetRop2(int mode);
    // How a blit that shrinks its bitmap combines the source pixels that fall on one device pixel:
    // 1 ANDs them (the default, BLACKONWHITE), 2 ORs them (WHITEONBLACK), 3 keeps the one under the
    // pixel's centre (COLORONCOLOR), 4 averages them (HALFTONE); any other mode is ignored. Part of
    // the saved state. A masked blit always keeps the pixel under the centre.
    void SetStretchMode(int mode);
    void SetFont(const TMetaFont& font);
    void SetTextColour(uint32_t colour);
    // Opaque: text cells and hatch gaps are painted in the background colour.
    void SetBackground(bool opaque, uint32_t colour);
    void SetWindingFill(bool winding);
    // Arcs, chords and pies go clockwise from their start ray to their end ray instead of
    // counter-clockwise; part of the saved state.
    void SetArcDirection(bool clockwise);
    // The compatible graphics mode: the arc direction holds on the picture, not in logical units,
    // so a transform that flips an axis does not turn arcs round.
    void SetArcDirectionOnDevice(bool onDevice);
    void SetTextAlign(uint32_t align);
    // Logical units added to every character's advance in the text drawn from now on, and to each
    // break character's (the space) on top in text whose record does not place its characters;
    // part of the saved state.
    void SetCharacterExtra(double extra);
    void SetBreakExtra(double extra);
    uint32_t TextAlign() const;
    // The selected font's character set.
    uint8_t FontCharset() const;
    uint32_t TextColour() const;

    void Polyline(const std::vector<TMetaPoint>& points);
    // Each polygon closed, filled with the brush (by the fill mode) and outlined with the pen.
    void Polygons(const std::vector<std::vector<TMetaPoint>>& polygons);
    void Rectangle(TMetaPoint a, TMetaPoint b);
    void RoundRect(TMetaPoint a, TMetaPoint b, double cornerWidth, double cornerHeight);
    void Ellipse(TMetaPoint a, TMetaPoint b);
    // The part of the ellipse in the box from the ray through start to the ray through end, in the
    // arc direction: an open arc, a chord (closed by a line) or a pie (closed through the centre).
    enum class TArcKind { Arc, Chord, Pie };
    void Arc(TArcKind kind, TMetaPoint a, TMetaPoint b, TMetaPoint start, TMetaPoint end);
    // A line from `from` to the start of the open arc Arc would draw, then the arc; returns the
    // arc's end.
    TMetaPoint ArcTo(TMetaPoint from, TMetaPoint a, TMetaPoint b, TMetaPoint start, TMetaPoint end);
    // A line from `from` to the circle's point at startDegrees, then the arc sweeping sweepDegrees
    // (counter-clockwise when positive, whatever the arc direction); returns the arc's end.
    TMetaPoint AngleArc(TMetaPoint from, TMetaPoint centre, double radius, double startDegrees,
                        double sweepDegrees);
    // Cubic Bézier segments: the first point, then three points per segment.
    void Bezier(const std::vector<TMetaPoint>& points);
    // Draws text by the text alignment from the reference point (inside a path, adds its glyphs'
    // outlines to the path); returns the point the next text would start from, the reference moved
    // along the baseline by the text's advance (back by it when aligned right, not at all centred).
    TMetaPoint Text(TMetaPoint at, const TMetaText& text, const TMetaTextBox& box = {});
    // Draws a picture stretched over the logical rectangle, blended with what lies below by the
    // constant alpha (255 opaque) and, when perPixelAlpha, by each pixel's alpha (its colours then
    // already multiplied by it; not for a picture of indices).
    void Pixels(TMetaPoint a, TMetaPoint b, TMetaPicture picture, int constantAlpha = 255,
                bool perPixelAlpha = false);
    void Blit(TMetaBlit blit);
    // The one device pixel under the logical point, in the colour (0x00BBGGRR).
    void SetPixel(TMetaPoint at, uint32_t colour);
    // A rectangle shaded from the first colour at its left (or top, when vertical) edge to the
    // second at the opposite one.
    void GradientRect(TMetaPoint a, TMetaPoint b, uint32_t first, uint32_t second, bool vertical);
    // A triangle whose colour is blended between the colours of its corners.
    void GradientTriangle(const TMetaPoint (&corners)[3], const uint32_t (&colours)[3]);

    // Fills with the brush the pixels joined to the one under the logical point: those not of the
    // colour up to a border of it, or (surface) those of the colour. Charged by the pixels visited.
    void FloodFill(TMetaPoint at, uint32_t colour, bool surface);

    // Regions (unions of logical rectangles): filled with the brush, framed with it (a band of
    // width x height logical units inside the edge), or with their pixels inverted.
    void FillRegion(const std::vector<TMetaRect>& rects);
    void FrameRegion(const std::vector<TMetaRect>& rects, double width, double height);
    void InvertRegion(const std::vector<TMetaRect>& rects);

    // Paths: between BeginPath and EndPath the shape calls (not text or pictures) add figures to
    // the path instead of drawing; FillPath, StrokePath, StrokeAndFillPath and ClipPath then use
    // it up. Lines and curves that start where the open figure ends continue it.
    void BeginPath();
    void EndPath();
    void AbortPath();
    void CloseFigure();
    bool InPath() const;
    enum class TPathUse { Fill, Stroke, StrokeAndFill };
    void DrawPath(TPathUse use);
    // The path replaced by the outline of its stroke with the current pen, or with its curves
    // replaced by line segments.
    void WidenPath();
    void FlattenPath();
    void ClipPath(TClipMode mode);

    // Combines the clip region with a region of logical rectangles (under the current transform).
    void ClipRegion(const std::vector<TMetaRect>& rects, TClipMode mode);
    // Moves the clip region by a logical offset.
    void OffsetClip(double dx, double dy);
    // Back to no clipping (but the meta region's).
    void ResetClip();
    // The meta region becomes the part of itself the clip lets through, and the clip is reset: a
    // later clip cannot draw outside it. Part of the saved state.
    void SetMetaRegion();
    // Saves and restores the whole drawing state (pen, brush and its origin, font, colours, raster
    // operation, transform, clip);
    // restoring with nothing saved changes nothing.
    void Save();
    void Restore();

    // The pixel row y (from the top) as blue, green, red bytes: 3 x width bytes. Rows are converted
    // in bands and read once, from the top down, after all drawing: the memory of the rows above a
    // new band is given back (so the surface and the picture made of it are never whole at once),
    // and such a row read again comes back black.
    void ReadRow(int y, uint8_t* bgr) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> D;
};

}  // namespace plat
