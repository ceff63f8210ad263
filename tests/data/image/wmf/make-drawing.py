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
    NULL_BRUSH, emf_select, emf_brush, colorref, emf40, points16, moveto, lineto, wmf40, emf_file,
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
