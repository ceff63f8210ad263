// Drawing records: lines, shapes, arcs, curves, pixels, gradients, pens, and paths.
#include "image/MetafilePlayers.h"

namespace metafile {

namespace {

// The flood fill modes: up to a border of the colour (0), or over the pixels of the colour.
constexpr uint32_t kFloodFillSurface = 1;
// The arc directions: counter-clockwise (1, the default) or clockwise.
constexpr uint32_t kClockwise = 2;
// Brush styles an extended pen may stroke with, and its user style with the lengths it may give.
constexpr uint32_t kNullBrush = 1, kHatchedBrush = 2, kPatternBrush = 3, kDibPatternBrush = 5,
                   kDibPatternBrushPt = 6;
constexpr uint32_t kUserStyle = 7;

}  // namespace

// ---- WMF ----

void WmfPlayer::PolyPolygon() {
    const size_t polygons = R.U16(0);
    if (!R.Has(2, polygons * 2)) return;
    std::vector<std::vector<TMetaPoint>> all;
    size_t at = 2 + polygons * 2;
    for (size_t i = 0; i < polygons; ++i) {
        const size_t count = R.U16(2 + i * 2);
        if (!R.Has(at, count * 4)) return;
        all.push_back(Points(at, count));
        at += count * 4;
    }
    Canvas.Polygons(all);
}

bool WmfPlayer::PlayDrawing(uint16_t function) {
    switch (function) {
        case 0x0214:
            Position = At(0);
            break;
        case 0x0213:
            LineTo(At(0));
            break;
        case 0x0325:
            Canvas.Polyline(Points(2, R.U16(0)));
            break;
        case 0x0324:
            Canvas.Polygons({Points(2, R.U16(0))});
            break;
        case 0x0538:
            PolyPolygon();
            break;
        case 0x041B: {
            const plat::TMetaRect box = BoxAt(0);
            Canvas.Rectangle(box.a, box.b);
            break;
        }
        case 0x061C: {
            const plat::TMetaRect box = BoxAt(4);
            Canvas.RoundRect(box.a, box.b, R.I16(2), R.I16(0));
            break;
        }
        case 0x0418: {
            const plat::TMetaRect box = BoxAt(0);
            Canvas.Ellipse(box.a, box.b);
            break;
        }
        case 0x0817:
        case 0x081A:
        case 0x0830: {
            const plat::TMetaRect box = BoxAt(8);
            const auto kind = function == 0x0817   ? plat::TMetafileCanvas::TArcKind::Arc
                              : function == 0x081A ? plat::TMetafileCanvas::TArcKind::Pie
                                                   : plat::TMetafileCanvas::TArcKind::Chord;
            Canvas.Arc(kind, box.a, box.b, At(4), At(0));
            break;
        }
        case 0x041F:  // colour, y, x
            Canvas.SetPixel(At(4), ResolveColour(R.U32(0)));
            break;
        case 0x0106:
            Canvas.SetWindingFill(R.U16(0) == 2);
            break;
        case 0x0419:  // colour, y, x: up to a border of the colour
            Canvas.FloodFill(At(4), ResolveColour(R.U32(0)), false);
            break;
        case 0x0548:  // mode, colour, y, x
            Canvas.FloodFill(At(6), ResolveColour(R.U32(2)), R.U16(0) == kFloodFillSurface);
            break;
        default:
            return false;
    }
    return true;
}

// ---- EMF ----

// POLYBEZIER 2, POLYGON 3, POLYLINE 4, POLYBEZIERTO 5, POLYLINETO 6 (and their 16-bit forms):
// bounds, the count at 24, then the points.
void EmfPlayer::Poly(uint32_t kind, bool small) {
    std::vector<TMetaPoint> points = Points(28, R.U32(24), small);
    if (points.empty()) return;
    if (kind == 5 || kind == 6) points.insert(points.begin(), Position);
    switch (kind) {
        case 3:
            Canvas.Polygons({points});
            break;
        case 2:
        case 5:
            Canvas.Bezier(points);
            break;
        default:
            Canvas.Polyline(points);
    }
    if (kind == 5 || kind == 6) Position = points.back();
}

// POLYPOLYLINE and POLYPOLYGON: bounds, the number of figures at 24, the total of points at 28,
// the figures' point counts, then all the points.
void EmfPlayer::PolyPoly(bool polygon, bool small) {
    const size_t polys = R.U32(24);
    if (!R.Has(32, polys * 4)) return;
    size_t at = 32 + polys * 4;
    std::vector<std::vector<TMetaPoint>> all;
    for (size_t i = 0; i < polys; ++i) {
        const size_t count = R.U32(32 + i * 4);
        std::vector<TMetaPoint> points = Points(at, count, small);
        if (points.size() != count) return;
        at += count * (small ? 4 : 8);
        if (polygon)
            all.push_back(std::move(points));
        else
            Canvas.Polyline(points);
    }
    if (polygon) Canvas.Polygons(all);
}

// POLYDRAW: bounds, the count, the points, then a type byte for each: move to (6), line to (2),
// Bézier to (4, three points), each of the last two with 1 added when it closes the figure.
void EmfPlayer::PolyDraw(bool small) {
    const size_t count = R.U32(24);
    const std::vector<TMetaPoint> points = Points(28, count, small);
    const size_t typesAt = 28 + count * (small ? 4 : 8);
    if (points.size() != count || !R.Has(typesAt, count)) return;
    TMetaPoint figureStart = Position;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t type = R.U8(typesAt + i);
        size_t last = i;
        if ((type & 6) == 6) {
            Position = figureStart = points[i];
            continue;
        }
        if ((type & 6) == 2) {
            LineTo(points[i]);
        } else if ((type & 6) == 4 && i + 2 < count) {
            last = i + 2;
            Canvas.Bezier({Position, points[i], points[i + 1], points[i + 2]});
            Position = points[last];
            i = last;
        }
        if ((R.U8(typesAt + last) & 1) != 0) {
            if (Canvas.InPath())
                Canvas.CloseFigure();
            else
                LineTo(figureStart);
            Position = figureStart;
        }
    }
}

// GRADIENTFILL: bounds, the number of vertices, of shapes, the mode (0 horizontal rectangles, 1
// vertical ones, 2 triangles), the vertices (x, y and 16-bit red, green, blue, alpha), then the
// shapes as vertex indices (two for a rectangle, three for a triangle).
void EmfPlayer::GradientFill() {
    const size_t vertices = R.U32(24), shapes = R.U32(28);
    const uint32_t mode = R.U32(32);
    const size_t corners = mode == 2 ? 3 : 2;
    const size_t shapesAt = 36 + vertices * 16;
    if (mode > 2 || !R.Has(36, vertices * 16) || !R.Has(shapesAt, shapes * corners * 4)) return;
    const auto point = [&](size_t v) { return At(36 + v * 16); };
    const auto colour = [&](size_t v) {
        const size_t at = 36 + v * 16 + 8;
        return uint32_t{R.U8(at + 1)} | uint32_t{R.U8(at + 3)} << 8 | uint32_t{R.U8(at + 5)} << 16;
    };
    for (size_t i = 0; i < shapes && !Canvas.Exhausted(); ++i) {
        uint32_t index[3] = {};
        for (size_t c = 0; c < corners; ++c) index[c] = R.U32(shapesAt + (i * corners + c) * 4);
        if (index[0] >= vertices || index[1] >= vertices || (mode == 2 && index[2] >= vertices)) continue;
        if (mode == 2) {
            const TMetaPoint p[3] = {point(index[0]), point(index[1]), point(index[2])};
            const uint32_t c[3] = {colour(index[0]), colour(index[1]), colour(index[2])};
            Canvas.GradientTriangle(p, c);
        } else {
            Canvas.GradientRect(point(index[0]), point(index[1]), colour(index[0]), colour(index[1]),
                                mode == 1);
        }
    }
}

// CREATEPEN: the object's index, the style, the width (a point's x), the colour. EXTCREATEPEN:
// the index, the offsets and sizes of a pattern brush's bitmap header and bits, the style, the
// width, the brush's style, colour and hatch, then the count of user style lengths and the lengths.
void EmfPlayer::CreatePen(bool extended) {
    MetaObject object;
    object.kind = MetaObject::Pen;
    if (extended) {
        const uint32_t style = R.U32(28), brushStyle = R.U32(36);
        const bool geometric = (style & 0x00010000) != 0;
        object.pen = MakePen(brushStyle == kNullBrush ? 5 : style, geometric ? R.U32(32) : 0, R.U32(40));
        object.pen.extended = true;
        const size_t lengths = R.U32(48);
        if ((style & 0xF) == kUserStyle && R.Has(52, lengths * 4))
            for (size_t i = 0; i < lengths; ++i) object.pen.dashes.push_back(R.U32(52 + i * 4));
        if (brushStyle == kHatchedBrush) {
            object.pen.brush.style = plat::TMetaBrushStyle::Hatched;
            object.pen.brush.hatch = static_cast<int>(R.U32(44));
        } else if (brushStyle == kPatternBrush || brushStyle == kDibPatternBrush ||
                   brushStyle == kDibPatternBrushPt) {
            // A DIB pattern's colour field says how its colour table is given (RGB or palette indexes).
            const uint32_t colourUse = brushStyle == kPatternBrush ? 0 : R.U32(40);
            const MetaObject brush =
                DibPatternBrush(*this, R.Sub(R.U32(12), R.U32(16)), R.Sub(R.U32(20), R.U32(24)), colourUse);
            if (brush.kind == MetaObject::Brush) {
                object.pen.brush = brush.brush;
                object.paletteDib = brush.paletteDib;
            }
        }
    } else {
        object.pen = MakePen(R.U32(12), R.I32(16), R.U32(24));
    }
    Objects.Put(R.U32(8), object);
}

bool EmfPlayer::PlayDrawing(uint32_t type) {
    switch (type) {
        case 38:
            CreatePen(false);
            break;
        case 95:
            CreatePen(true);
            break;
        case 27:
            Position = At(8);
            break;
        case 54:
            LineTo(At(8));
            break;
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            Poly(type, false);
            break;
        case 85:
        case 86:
        case 87:
        case 88:
        case 89:
            Poly(type - 83, true);
            break;
        case 7:
            PolyPoly(false, false);
            break;
        case 8:
            PolyPoly(true, false);
            break;
        case 90:
            PolyPoly(false, true);
            break;
        case 91:
            PolyPoly(true, true);
            break;
        case 56:
            PolyDraw(false);
            break;
        case 92:
            PolyDraw(true);
            break;
        case 15:
            Canvas.SetPixel(At(8), ResolveColour(R.U32(16)));
            break;
        case 43:
            Canvas.Rectangle(At(8), At(16));
            break;
        case 42:
            Canvas.Ellipse(At(8), At(16));
            break;
        case 44:
            Canvas.RoundRect(At(8), At(16), R.I32(24), R.I32(28));
            break;
        case 45:
            Canvas.Arc(plat::TMetafileCanvas::TArcKind::Arc, At(8), At(16), At(24), At(32));
            break;
        case 55:
            Position = Canvas.ArcTo(Position, At(8), At(16), At(24), At(32));
            break;
        case 41:  // centre, radius, start and sweep angles
            Position = Canvas.AngleArc(Position, At(8), R.U32(16), R.F32(20), R.F32(24));
            break;
        case 57:
            Canvas.SetArcDirection(R.U32(8) == kClockwise);
            break;
        case 58:
            Canvas.SetMiterLimit(R.U32(8));
            break;
        case 53:  // point, colour, mode
            Canvas.FloodFill(At(8), ResolveColour(R.U32(16)), R.U32(20) == kFloodFillSurface);
            break;
        case 46:
            Canvas.Arc(plat::TMetafileCanvas::TArcKind::Chord, At(8), At(16), At(24), At(32));
            break;
        case 47:
            Canvas.Arc(plat::TMetafileCanvas::TArcKind::Pie, At(8), At(16), At(24), At(32));
            break;
        case 19:
            Canvas.SetWindingFill(R.U32(8) == 2);
            break;
        case 118:
            GradientFill();
            break;
        default:
            return false;
    }
    return true;
}

// The path records; false for any other record.
bool EmfPlayer::PlayPath(uint32_t type) {
    using Use = plat::TMetafileCanvas::TPathUse;
    switch (type) {
        case 59:
            Canvas.BeginPath();
            break;
        case 60:
            Canvas.EndPath();
            break;
        case 61:
            Canvas.CloseFigure();
            break;
        case 62:
            Canvas.DrawPath(Use::Fill);
            break;
        case 63:
            Canvas.DrawPath(Use::StrokeAndFill);
            break;
        case 64:
            Canvas.DrawPath(Use::Stroke);
            break;
        case 67:
            Canvas.ClipPath(static_cast<plat::TClipMode>(std::clamp<uint32_t>(R.U32(8), 1, 5)));
            break;
        case 68:
            Canvas.AbortPath();
            break;
        case 65:
            Canvas.FlattenPath();
            break;
        case 66:
            Canvas.WidenPath();
            break;
        default:
            return false;
    }
    return true;
}

}  // namespace metafile
