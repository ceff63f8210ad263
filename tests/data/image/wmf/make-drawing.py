#!/usr/bin/env python3
"""Writes the fixtures of the drawing records: pies, arcs and their direction, wide pens, widened and
flattened paths, flood fills, and a POLYDRAW cut short.

Run from this folder: python3 make-drawing.py. Each file is a 40 x 40 picture, one logical unit a
pixel; the EMF ones start with a green brush and a black pen three units wide selected (emf40), the
WMF ones with a green brush and no pen (wmf40). The pixels the tests expect are worked out below
beside each file; "magenta" is the picture's undrawn background.
"""
import struct

from metafile_records import (
    wmf_record, pen, brush, select, box_words, RED, GREEN, BLUE, BLACK, emf_record, emf_rect, NULL_PEN,
    NULL_BRUSH, emf_select, emf_brush, colorref, emf40, points16, moveto, lineto, wmf40, emf_file, dib24,
)

# Pen styles and the end cap and join bits of extended pens.
INSIDE_FRAME, GEOMETRIC = 6, 0x10000
CAP_SQUARE, CAP_FLAT, JOIN_BEVEL, JOIN_MITER = 0x100, 0x200, 0x1000, 0x2000


def emf_pen_style(i, style, width, rgb):
    return emf_record(38, struct.pack("<IIii4s", i, style, width, 0, colorref(*rgb)))


def emf_ext_pen(i, style, width, rgb):
    """EXTCREATEPEN without a bitmap: a solid brush of the colour."""
    return emf_record(95, struct.pack("<5I3I4sII", i, 0, 0, 0, 0, style, width, 0, colorref(*rgb), 0, 0))


def emf_box_arc(kind, box, start, end):
    """ARC 45, CHORD 46, PIE 47, ARCTO 55: the box, then the start and end points."""
    return emf_record(kind, struct.pack("<8i", *box, *start, *end))


def arc_direction(clockwise):
    return emf_record(57, struct.pack("<I", 2 if clockwise else 1))


def angle_arc(centre, radius, start, sweep):
    return emf_record(41, struct.pack("<iiIff", *centre, radius, start, sweep))


def ext_flood_fill(x, y, rgb, surface):
    return emf_record(53, struct.pack("<ii4sI", x, y, colorref(*rgb), 1 if surface else 0))


def path(*records):
    """BEGINPATH, the records, ENDPATH."""
    return [emf_record(59, b"")] + list(records) + [emf_record(60, b"")]


FILL_PATH, STROKE_AND_FILL_PATH = (emf_record(k, struct.pack("<4i", 0, 0, 40, 40)) for k in (62, 63))
FLATTEN_PATH, WIDEN_PATH = emf_record(65, b""), emf_record(66, b"")
SAVE, RESTORE = emf_record(33, b""), emf_record(34, struct.pack("<i", -1))
BOX = (5, 5, 35, 35)  # centre (20, 20), radius 15
RIGHT, TOP = (35, 20), (20, 5)  # rays through them at 0 and 90 degrees (counter-clockwise, y downwards)

# ---- pies and the arc direction

# The upper right quarter from the ray at 0 degrees counter-clockwise to the one at 90: the wedge
# filled green, even beside the centre on its side of the chord ((23,14): 23 + 14 < 40); the radii
# drawn black 3 wide along row 20 ((27,20)) and column 20 ((20,12)); the lower left (12,28) untouched.
emf40("pie.emf", [emf_box_arc(47, BOX, RIGHT, TOP)])
# The same pie clockwise sweeps the other three quarters: (12,28) and (28,28) green, (28,12) not.
emf40("pie-clockwise.emf", [arc_direction(True), emf_box_arc(47, BOX, RIGHT, TOP)])
# The direction is saved and restored with the rest of the state: counter-clockwise again.
emf40("pie-direction-restored.emf", [SAVE, arc_direction(True), RESTORE, emf_box_arc(47, BOX, RIGHT, TOP)])
# The WMF pie (no pen): yEnd, xEnd, yStart, xStart, then the box; (23,14) green, (12,28) and (30,25) not.
wmf40("pie.wmf", [wmf_record(0x081A, 5, 20, 20, 35, *box_words(*BOX))])
# A clockwise chord from 0 to 90 degrees keeps the larger part: (12,28) green, (30,10) beyond its
# chord untouched.
emf40("chord-clockwise.emf", [emf_select(NULL_PEN), arc_direction(True), emf_box_arc(46, BOX, RIGHT, TOP)])

# ---- arcs that move the position

# From (5,38) a line to the arc's start (35,20) (its middle (20,29) black), the quarter arc to (20,5)
# ((31,9), 15.6 from the centre, black), then a line from there, the new position, to (2,5): (10,5)
# black. Nothing filled: (12,28) untouched.
emf40("arcto.emf", [moveto(5, 38), emf_box_arc(55, BOX, RIGHT, TOP), lineto(2, 5)])
# In a path the line and arc continue the figure from (20,20): closed and filled, a quarter pie
# ((26,14) green; (28,28) and (12,28) untouched).
emf40("arcto-path.emf", [emf_select(NULL_PEN)] + path(moveto(20, 20), emf_box_arc(55, BOX, RIGHT, TOP),
                                                    emf_record(61, b"")) + [FILL_PATH])
# From (2,20) a line to (30,20) on the circle of radius 10 round (20,20), the half circle over the
# top ((20,10) black, (20,30) not) to (10,20), then a line down to (10,38): (10,30) black.
emf40("anglearc.emf", [moveto(2, 20), angle_arc((20, 20), 10, 0, 180), lineto(10, 38)])
# A negative sweep goes clockwise, under the centre: (20,30) black, (20,10) not.
emf40("anglearc-negative.emf", [moveto(2, 20), angle_arc((20, 20), 10, 0, -180)])

# ---- wide pens

# A 10 wide inside-frame pen keeps the shape inside its box (5,5)-(35,35): the box shrinks by 5 and
# the pen covers 5 to 15 from its edge. Column 4 (row 4 for the round shapes) stays untouched, 6 is
# black, the middle green. A solid pen is centred on the box's edge: it covers column 4.
for name, record in (("rectangle", emf_rect(43, *BOX)), ("ellipse", emf_rect(42, *BOX)),
                     ("roundrect", emf_record(44, struct.pack("<6i", *BOX, 10, 10))),
                     ("chord", emf_box_arc(46, BOX, RIGHT, (5, 20)))):
    emf40("insideframe-%s.emf" % name, [emf_pen_style(3, INSIDE_FRAME, 10, BLACK), emf_select(3), record])
emf40("centred-rectangle.emf", [emf_pen_style(3, 0, 10, BLACK), emf_select(3), emf_rect(43, *BOX)])

# A line (10,20)-(30,20) 10 wide. Round caps (a plain pen's): half circles of radius 5 past the
# ends, so (33,20) black, (34,24) (5.7 from the end) untouched. Square caps: (34,24) black. Flat
# caps end at the end: (33,20) untouched, (29,20) black.
LINE = [moveto(10, 20), lineto(30, 20)]
emf40("cap-round.emf", [emf_pen_style(3, 0, 10, BLACK), emf_select(3)] + LINE)
emf40("cap-square.emf", [emf_ext_pen(3, GEOMETRIC | CAP_SQUARE, 10, BLACK), emf_select(3)] + LINE)
emf40("cap-flat.emf", [emf_ext_pen(3, GEOMETRIC | CAP_FLAT, 10, BLACK), emf_select(3)] + LINE)

# A polyline (5,38) (20,15) (35,38) 12 wide: each line leans 33.1 degrees from the upright, so its
# outer edge passes 6 / sin 33.1 = 11 above the corner. Mitred, the point reaches row 4; round, the
# join is a circle of radius 6 reaching row 9; bevelled, a flat top at 15 - 6 cos 33.1 = 10.0 ...
# 11.7 across column 20. Column 20: row 6 black only mitred; row 10 (centre 10.5) black when round
# or mitred, untouched when bevelled. A miter limit of 1 (the point is 1.8 widths across) bevels it.
JOIN = [emf_record(4, struct.pack("<4iI6i", 0, 0, 40, 40, 3, 5, 38, 20, 15, 35, 38))]
emf40("join-round.emf", [emf_pen_style(3, 0, 12, BLACK), emf_select(3)] + JOIN)
emf40("join-bevel.emf", [emf_ext_pen(3, GEOMETRIC | JOIN_BEVEL, 12, BLACK), emf_select(3)] + JOIN)
emf40("join-miter.emf", [emf_ext_pen(3, GEOMETRIC | JOIN_MITER, 12, BLACK), emf_select(3)] + JOIN)
emf40("join-miter-limited.emf", [emf_record(58, struct.pack("<I", 1)),
                                 emf_ext_pen(3, GEOMETRIC | JOIN_MITER, 12, BLACK), emf_select(3)] + JOIN)

# ---- widened and flattened paths

# The line (5,20)-(35,20) widened by a 10 wide pen and filled: rows 15 to 25, (20,17) green, (20,12)
# not. Two crossing lines widened: their crossing (20,20) is inside the outline, filled though the
# fill mode is alternate; (20,8) between the arms is not.
WIDE_PEN = [emf_pen_style(3, 0, 10, BLACK), emf_select(3)]
emf40("widenpath.emf", WIDE_PEN + path(moveto(5, 20), lineto(35, 20)) + [WIDEN_PATH, FILL_PATH])
emf40("widenpath-cross.emf", WIDE_PEN + path(moveto(5, 5), lineto(35, 35), moveto(5, 35), lineto(35, 5))
      + [WIDEN_PATH, FILL_PATH])
# A closed Bézier figure (5,35) (5,5) (35,5) (35,35) flattened keeps its shape and its closing line:
# stroked and filled, (20,20) green, (20,35) on the closing line black, (3,3) untouched.
emf40("flattenpath.emf", path(moveto(5, 35), emf_record(88, points16(5, 5, 35, 5, 35, 35)), emf_record(61, b""))
      + [FLATTEN_PATH, STROKE_AND_FILL_PATH])

# ---- POLYDRAW

# A move to (5,5), a line to (35,5), then a Bézier of only two points: not drawn. (20,5) black,
# (35,20) and (20,35) untouched.
emf40("polydraw-short-bezier.emf", [emf_record(92, points16(5, 5, 35, 5, 35, 35, 5, 35) + bytes((6, 2, 4, 4)))])

# ---- flood fills

# A black frame (10,10)-(30,30) 3 wide, nothing filled, then red from (20,20) up to the black: (20,20)
# red, (10,20) black, (5,5) outside untouched.
FRAME = [emf_select(NULL_BRUSH), emf_rect(43, 10, 10, 30, 30), emf_brush(3, RED), emf_select(3)]
emf40("extfloodfill-border.emf", FRAME + [ext_flood_fill(20, 20, BLACK, False)])
# Green (5,5)-(20,35) beside blue (20,5)-(35,35), no pen; red over the green from (10,20): (10,20)
# red, (25,20) blue, (2,2) untouched. From a blue point nothing: (25,20) stays blue.
HALVES = [emf_select(NULL_PEN), emf_rect(43, 5, 5, 20, 35), emf_brush(3, BLUE), emf_select(3),
          emf_rect(43, 20, 5, 35, 35), emf_brush(4, RED), emf_select(4)]
emf40("extfloodfill-surface.emf", HALVES + [ext_flood_fill(10, 20, GREEN, True)])
emf40("extfloodfill-surface-miss.emf", HALVES + [ext_flood_fill(25, 20, GREEN, True)])
# Only inside the clip (5,5)-(12,35): (8,20) red, (15,20) green.
emf40("extfloodfill-clip.emf", HALVES + [emf_rect(30, 5, 5, 12, 35), ext_flood_fill(10, 20, GREEN, True)])
# WMF: the same frame and fill (colour, y, x): (20,20) red, (10,20) black, (5,5) untouched.
wmf40("floodfill.wmf", [brush(1, BLACK), select(2), pen(0, 3, BLACK), select(3),
                        wmf_record(0x041B, *box_words(10, 10, 30, 30)), brush(0, RED), select(4),
                        wmf_record(0x0419, raw=colorref(*BLACK) + struct.pack("<hh", 20, 20))])
# WMF EXTFLOODFILL over the surface (mode, colour, y, x): the green square (10,10)-(30,30) red at
# (20,20); (5,5) untouched.
wmf40("extfloodfill.wmf", [wmf_record(0x041B, *box_words(10, 10, 30, 30)), brush(0, RED), select(2),
                           wmf_record(0x0548, 1, raw=colorref(*GREEN) + struct.pack("<hh", 20, 20))])

# ---- the compatible graphics mode: a WMF's arcs run counter-clockwise on the picture

# The window (0,40) extent (40,-40) turns y upwards: logical (x, y) lies at pixel (x, 40 - y). The
# box (5,5)-(35,35) is the same on the picture; the start (35,20) lies at the picture's right of
# the centre (20,20) and the end (20,35) above it. Counter-clockwise on the picture the arc is the
# upper right quarter: (30,9), on the circle at 45 degrees, black under the 3 wide pen; (30,30)
# and (9,9) untouched (counter-clockwise in logical units it would be the other three quarters).
Y_UP = [wmf_record(0x0103, 8), wmf_record(0x020B, 40, 0), wmf_record(0x020C, -40, 40)]
ARC_POINTS = (35, 20, 20, 35)  # yEnd, xEnd, yStart, xStart
wmf40("arc-y-up.wmf", Y_UP + [pen(0, 3, BLACK), select(2), wmf_record(0x0817, *ARC_POINTS, *box_words(*BOX))])
# The pie the same way, no pen: the upper right quarter green ((26,14)); (26,26) and (14,26) not.
wmf40("pie-y-up.wmf", Y_UP + [wmf_record(0x081A, *ARC_POINTS, *box_words(*BOX))])
# The chord: the part beyond the line (35,20)-(20,5) on the picture (x - y > 15): (29,11) green,
# the centre (20,20) untouched.
wmf40("chord-y-up.wmf", Y_UP + [wmf_record(0x0830, *ARC_POINTS, *box_words(*BOX))])

# ---- the arc direction of rectangles, ellipses and rounded rectangles in a path

# The square (5,5)-(35,35) and inside it a shape (12,12)-(28,28), filled by winding without a pen.
# Figures run counter-clockwise unless the arc direction says otherwise: run opposite ways the
# inner one is a hole ((20,20) untouched), the same way it is filled twice ((20,20) green); the
# ring (8,20) is green either way.
WINDING = emf_record(19, struct.pack("<I", 2))
INNER = (12, 12, 28, 28)
for name, outer_clockwise, inner_clockwise, inner in (
        ("ellipse-clockwise", False, True, emf_rect(42, *INNER)),
        ("ellipse-same-way", False, False, emf_rect(42, *INNER)),
        ("roundrect-anticlockwise", True, False, emf_record(44, struct.pack("<6i", *INNER, 6, 6))),
        ("rectangle-clockwise", False, True, emf_rect(43, *INNER))):
    emf40("path-winding-%s.emf" % name,
          [emf_select(NULL_PEN), WINDING] + path(arc_direction(outer_clockwise), emf_rect(43, *BOX),
                                                arc_direction(inner_clockwise), inner) + [FILL_PATH])

# ---- edges: a shape leaves out its box's right column and bottom row, a line its end point

# A one-pixel pen: the rectangle (10,10)-(20,20) covers columns and rows 10 to 19, its outline on
# 10 and 19 ((19,15), (15,19) black, (15,15) green), nothing on 20 ((20,15), (15,20) untouched).
# Without a pen (wmf40) its inside alone, 10 to 18: (18,18) green, (19,15) and (15,19) untouched.
ONE_PIXEL = [pen(0, 1, BLACK), select(2)]
wmf40("rectangle-edges.wmf", ONE_PIXEL + [wmf_record(0x041B, *box_words(10, 10, 20, 20))])
wmf40("rectangle-edges-nopen.wmf", [wmf_record(0x041B, *box_words(10, 10, 20, 20))])
# The edge is a pixel of the picture, not a logical unit: at two pixels a unit (window 20 x 20 over
# the box of 40) the rectangle (5,5)-(10,10) covers pixels 10 to 19, (19,15) black, (20,15) not.
emf40("rectangle-edges-scaled.emf", [emf_record(17, struct.pack("<I", 8)), emf_record(9, struct.pack("<ii", 20, 20)),
                                     emf_record(11, struct.pack("<ii", 40, 40)), emf_pen_style(3, 0, 0, BLACK),
                                     emf_select(3), emf_rect(43, 5, 5, 10, 10)])
# Without a pen the ellipse (10,10)-(30,30) fills the ellipse in pixels 10 to 29, one short of
# them inside: centre (19.5,19.5), radii 9.5. On row 18 (centre 18.5) it reaches x = 28.95:
# (28,18) green, (29,18) untouched (the whole box's ellipse would reach 29.89). The pie of its
# upper half likewise; the rounded rectangle's inside ends at column 28: (28,20) green, (29,20) not.
wmf40("ellipse-edges-nopen.wmf", [wmf_record(0x0418, *box_words(10, 10, 30, 30))])
wmf40("pie-edges-nopen.wmf", [wmf_record(0x081A, 20, 10, 20, 30, *box_words(10, 10, 30, 30))])
wmf40("roundrect-edges-nopen.wmf", [wmf_record(0x061C, 4, 4, *box_words(10, 10, 30, 30))])
# A line (5,5)-(15,5) stops short of its end: (14,5) black, (15,5) untouched. A polyline (5,10)
# (15,10) (15,20): its corner drawn by the second line ((15,10) black), its end not ((15,20)
# untouched, (15,19) black).
wmf40("lineto-end.wmf", ONE_PIXEL + [wmf_record(0x0214, 5, 5), wmf_record(0x0213, 5, 15),
                                     wmf_record(0x0325, 3, raw=struct.pack("<6h", 5, 10, 15, 10, 15, 20))])
emf40("lineto-end.emf", [emf_pen_style(3, 0, 0, BLACK), emf_select(3), moveto(5, 5), lineto(15, 5)])

# ---- pens

# A plain pen 3 wide with a dash style draws solid: the line (5,20)-(35,20) black at (20,20) and
# (22,20) (dashed, 12 on and 6 off from column 5, both would fall in the first gap).
wmf40("createpen-wide-dash.wmf", [pen(1, 3, BLACK), select(2), wmf_record(0x0214, 20, 5), wmf_record(0x0213, 20, 35)])
COSMETIC, USER_STYLE, ALTERNATE, CAP_FLAT_GEOMETRIC = 0, 7, 8, GEOMETRIC | CAP_FLAT
TRANSPARENT = emf_record(18, struct.pack("<I", 1))


def emf_ext_pen_with(i, style, width, rgb, brush_style=0, hatch=0, lengths=(), bitmap=b""):
    """EXTCREATEPEN with user style lengths and a brush; a pattern brush's DIB follows the lengths
    (its header of 40 bytes, then its bits; offsets from the record's start)."""
    fixed = 52 + 4 * len(lengths)
    header, bits = (bitmap[:40], bitmap[40:]) if bitmap else (b"", b"")
    offsets = (fixed, len(header), fixed + len(header), len(bits)) if bitmap else (0, 0, 0, 0)
    return emf_record(95, struct.pack("<5I3I4sII", i, *offsets, style, width, brush_style, colorref(*rgb), hatch,
                                      len(lengths)) + struct.pack("<%dI" % len(lengths), *lengths) + header + bits)


# A one-pixel user style of 3 on, 2 off (pixels), gaps left as they are: the line (5,20)-(35,20)
# black on 5-7 and 10-12, untouched on 8 and 9.
emf40("userstyle-cosmetic.emf", [TRANSPARENT, emf_ext_pen_with(3, COSMETIC | USER_STYLE, 1, BLACK, lengths=(3, 2)),
                                 emf_select(3), moveto(5, 20), lineto(35, 20)])
# A pen 4 wide with flat ends and a user style of 8 on, 8 off (logical units): from column 2 on
# 2-10, off 10-18, on 18-26: (6,20) and (22,20) black, (14,20) untouched.
emf40("userstyle-geometric.emf", [TRANSPARENT, emf_ext_pen_with(3, CAP_FLAT_GEOMETRIC | USER_STYLE, 4, BLACK,
                                                                lengths=(8, 8)),
                                  emf_select(3), moveto(2, 20), lineto(38, 20)])
# Every other pixel: (5,20) and (7,20) black, (6,20) untouched.
emf40("alternate.emf", [TRANSPARENT, emf_ext_pen_with(3, COSMETIC | ALTERNATE, 1, BLACK), emf_select(3),
                        moveto(5, 20), lineto(35, 20)])
# Strokes with a brush, a line (5,20)-(35,20) 10 wide with flat ends over rows 15 to 24: vertical
# hatch lines black (the gaps untouched), and a 2 x 2 pattern of red and blue columns.
emf40("extpen-hatched.emf", [TRANSPARENT, emf_ext_pen_with(3, CAP_FLAT_GEOMETRIC, 10, BLACK, brush_style=2, hatch=1),
                             emf_select(3), moveto(5, 20), lineto(35, 20)])
emf40("extpen-pattern.emf", [emf_ext_pen_with(3, CAP_FLAT_GEOMETRIC, 10, BLACK, brush_style=6,
                                              bitmap=dib24([[RED, BLUE], [RED, BLUE]])),
                             emf_select(3), moveto(5, 20), lineto(35, 20)])

# ---- states

# RESTOREDC 1 goes back to what the first save kept (the green brush), not one save back (blue):
# the rectangle (5,5)-(35,35) green at (20,20).
wmf40("restoredc-first.wmf", [wmf_record(0x001E), brush(0, RED), select(2), wmf_record(0x001E), brush(0, BLUE),
                              select(3), wmf_record(0x001E), wmf_record(0x0127, 1),
                              wmf_record(0x041B, *box_words(*BOX))])
# Right to left: x runs from the right edge, so the rectangle (0,0)-(10,40) covers columns 30 to
# 39: (35,5) filled, (5,5) untouched.
wmf40("setlayout-rtl.wmf", [wmf_record(0x0149, 1, 0), wmf_record(0x041B, *box_words(0, 0, 10, 40))])
emf40("setlayout-rtl.emf", [emf_record(115, struct.pack("<I", 1)), emf_select(NULL_PEN), emf_rect(43, 0, 0, 10, 40)])

# ---- what no other fixture holds

# A clockwise pie whose rays coincide is the whole ellipse: (12,28), (28,12), (12,12) green.
emf40("pie-clockwise-whole.emf", [emf_select(NULL_PEN), arc_direction(True), emf_box_arc(47, BOX, RIGHT, RIGHT)])
# A flood fill spreads every way: the green square (5,5)-(35,35) cut by a black bar (18,5)-(22,30)
# into two lobes joined below it, filled red from (10,10): up to (10,6), down and round under the
# bar and up the other lobe to (30,6).
emf40("extfloodfill-round.emf", [emf_select(NULL_PEN), emf_rect(43, *BOX), emf_brush(3, BLACK), emf_select(3),
                                 emf_rect(43, 18, 5, 22, 30), emf_brush(4, RED), emf_select(4),
                                 ext_flood_fill(10, 10, GREEN, True)])
# Under XOR (SETROP2 7) the red fill over the green square turns it yellow: (10,10) yellow.
emf40("extfloodfill-xor.emf", [emf_select(NULL_PEN), emf_rect(43, *BOX), emf_brush(3, RED), emf_select(3),
                               emf_record(20, struct.pack("<I", 7)), ext_flood_fill(10, 10, GREEN, True)])

# ---- costly files for the benchmark: 4096 x 4096 pictures

# 2000 flood fills over the whole picture, each turning its one colour into the other brush's.
MAGENTA = (255, 0, 255)
fills = [emf_brush(1, RED), emf_brush(2, GREEN), emf_select(1), ext_flood_fill(10, 10, MAGENTA, True)]
for i in range(1000):
    fills += [emf_select(2), ext_flood_fill(10, 10, RED, True), emf_select(1), ext_flood_fill(10, 10, GREEN, True)]
open("floodfills-4096.emf", "wb").write(emf_file(fills, (0, 0, 4096, 4096), (0, 0, 104038, 104038)))
# A zigzag of 4000 lines across the picture widened by a dotted pen 8 wide, filled, 5 times.
zigzag = [moveto(0, 0), emf_record(89, points16(*(v for i in range(1, 4001) for v in (4096 * (i % 2), i))))]
widen = [emf_pen_style(1, 2, 8, BLACK), emf_select(1)]
for i in range(5):
    widen += path(*zigzag) + [WIDEN_PATH, FILL_PATH]
open("widen-4096.emf", "wb").write(emf_file(widen, (0, 0, 4096, 4096), (0, 0, 104038, 104038)))
