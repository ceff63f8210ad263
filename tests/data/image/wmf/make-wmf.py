#!/usr/bin/env python3
"""Writes the metafile fixtures record by hand, by the published record numbers and layouts.

Run from this folder: python3 make-wmf.py. The pixels the tests expect are worked out from the
coordinates below (see the comments beside each file).

python3 make-wmf.py brushes COUNT FILE writes only a 100 x 100 metafile of COUNT brush records and
a table of 65,535 objects (the benchmark's file of objects that fill the table).
"""
import struct
import sys

from metafile_records import (
    wmf_record, colorref, wmf_file, pen, brush, select, box_words, font, dib24, RED, GREEN, BLUE, WHITE,
    BLACK, YELLOW, emf_record, emf_file, emf_rect, NULL_PEN, NULL_BRUSH, emf_select, emf_brush, emf_pen,
    emf40, points16, moveto, lineto, rgndata, dib32, wmf40, wmf_region,
)

if len(sys.argv) == 4 and sys.argv[1] == "brushes":
    one = brush(0, (0, 0, 255))
    open(sys.argv[3], "wb").write(wmf_file([one] * int(sys.argv[2]), (0, 0, 100, 100), upi=96, objects=65535))
    sys.exit(0)

# ---------------------------------------------------------------- WMF

# shapes.wmf: 1440 units per inch, box 1440 x 720 -> 96 x 48 pixels (one pixel = 15 units).
#  - red rectangle without outline: units (150, 150)-(750, 600) -> pixels (10, 10)-(50, 40)
#  - blue ellipse without outline: units (900, 90)-(1350, 630) -> pixels (60, 6)-(90, 42), centre (75, 24)
#  - black line, one pixel wide: units (0, 675)-(1440, 675) -> pixel row 45
shapes = [
    brush(0, RED), pen(5, 0, BLACK), select(0), select(1),
    wmf_record(0x041B, *box_words(150, 150, 750, 600)),
    brush(0, BLUE), select(2),
    wmf_record(0x0418, *box_words(900, 90, 1350, 630)),
    pen(0, 0, BLACK), select(3),
    wmf_record(0x0214, 675, 0), wmf_record(0x0213, 675, 1440),
]
open("shapes.wmf", "wb").write(wmf_file(shapes, (0, 0, 1440, 720)))

# polygon.wmf: 96 units per inch, box 0..40 x 0..40 -> 40 x 40 pixels. A green triangle
# (0,0) (40,0) (0,40) without outline; a yellow 2 x 2 bitmap (STRETCHDIB) stretched over
# (24, 24)-(40, 40); a selected object index past the table (ignored) before it.
triangle = struct.pack("<H", 3) + struct.pack("<6h", 0, 0, 40, 0, 0, 40)
picture = dib24([[YELLOW, YELLOW], [YELLOW, YELLOW]])
polygon = [
    brush(0, GREEN), pen(5, 0, BLACK), select(0), select(1), select(500),
    wmf_record(0x0324, raw=triangle),
    wmf_record(0x0F43, raw=struct.pack("<IH8h", 0x00CC0020, 0, 2, 2, 0, 0, 16, 16, 24, 24) + picture),
]
open("polygon.wmf", "wb").write(wmf_file(polygon, (0, 0, 40, 40), upi=96, objects=2))

# text.wmf: black text "Ab" 20 pixels high at (5, 5) on a 60 x 30 picture, transparent background.
text = [
    font(-20), select(0), wmf_record(0x0102, 1), wmf_record(0x0209, raw=colorref(*BLACK)),
    wmf_record(0x0521, 2, raw=b"Ab" + struct.pack("<hh", 5, 5)),
]
open("text.wmf", "wb").write(wmf_file(text, (0, 0, 60, 30), upi=96))

# Faults: a size in words whose byte count wraps 32 bits; a box whose right edge lies left of its left
# edge; a box of 32767 units at one unit per inch (3 million pixels a side).
open("wrapped-size.wmf", "wb").write(wmf_file(shapes, (0, 0, 1440, 720), size_words=0x80000000))
open("negative-box.wmf", "wb").write(wmf_file(shapes, (1440, 0, 0, 720)))
open("huge-box.wmf", "wb").write(wmf_file(shapes, (0, 0, 32767, 32767), upi=1))

# ---------------------------------------------------------------- EMF


# shapes.emf: bounds (0,0)-(100,50) -> 100 x 50 pixels; the reference device has 1000 pixels on
# 254 mm, so the frame (0,0)-(2540,1270) in 0.01 mm is the same 100 x 50 pixels.
#  - green rectangle without outline (10, 10)-(40, 40)
#  - world transform scaled by 2: rectangle (30, 5)-(40, 15) in blue -> pixels (60, 10)-(80, 30)
#  - identity again, red 16-bit polygon (45, 40) (55, 40) (50, 48) -> its inside at (50, 43)
#  - black text "Hi" (UTF-16) at (85, 35), 12 units high
emf = [
    emf_record(39, struct.pack("<II4sI", 1, 0, colorref(*GREEN), 0)),
    emf_record(37, struct.pack("<I", 1)),
    emf_record(37, struct.pack("<I", 0x80000008)),  # the stock null pen
    emf_rect(43, 10, 10, 40, 40),
    emf_record(39, struct.pack("<II4sI", 2, 0, colorref(*BLUE), 0)),
    emf_record(37, struct.pack("<I", 2)),
    emf_record(35, struct.pack("<6f", 2, 0, 0, 2, 0, 0)),
    emf_rect(43, 30, 5, 40, 15),
    emf_record(36, struct.pack("<6fI", 1, 0, 0, 1, 0, 0, 1)),
    emf_record(39, struct.pack("<II4sI", 3, 0, colorref(*RED), 0)),
    emf_record(37, struct.pack("<I", 3)),
    emf_record(86, struct.pack("<4iI6h", 45, 40, 55, 48, 3, 45, 40, 55, 40, 50, 48)),
    emf_record(82, struct.pack("<I5i8B", 4, -12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0)
               + "DejaVu Sans".encode("utf-16-le").ljust(64, b"\0")),
    emf_record(37, struct.pack("<I", 4)),
    emf_record(18, struct.pack("<I", 1)),
    emf_record(84, struct.pack("<4iIff", 0, 0, 0, 0, 1, 1, 1) + struct.pack("<iiIII4iI", 85, 35, 2, 76, 0, 0, 0, 0, 0, 0)
               + "Hi".encode("utf-16-le")),
]
open("shapes.emf", "wb").write(emf_file(emf, (0, 0, 100, 50), (0, 0, 2540, 1270), handles=5))

# Faults: bounds near the ends of the 32-bit range (their difference overflows 32 bits); a file of
# 40 full-picture fills at 4096 x 4096 (past the drawing budget: the file is refused).
open("huge-bounds.emf", "wb").write(emf_file(emf, (-2147483000, 0, 2147483000, 50), (0, 0, 2540, 1270)))
fills = [emf_record(39, struct.pack("<II4sI", 1, 0, colorref(*RED), 0)), emf_record(37, struct.pack("<I", 1)),
         emf_record(37, struct.pack("<I", 0x80000008))]
fills += [emf_rect(43, 0, 0, 4096, 4096)] * 40
fills += [emf_record(39, struct.pack("<II4sI", 2, 0, colorref(*BLUE), 0)), emf_record(37, struct.pack("<I", 2)),
          emf_rect(43, 0, 0, 10, 10)]
open("many-fills.emf", "wb").write(emf_file(fills, (0, 0, 4096, 4096), (0, 0, 104038, 104038)))

# ---------------------------------------------------------------- one record a file
# Each file below is a 40 x 40 picture (bounds 40 x 40 pixels; frame 1016 x 1016 hundredths of a
# millimetre on the 1000-pixel, 254-mm reference device: one logical unit is one pixel) with a
# green brush and a black pen three units wide selected, then the record it is named after. The
# tests check the pixels worked out beside each.


# The curve (5,35) (5,5) (35,5) (35,35) passes (20, 12.5) halfway; drawn as a polyline it would run
# along row 5.
emf40("polybezier16.emf", [emf_record(85, points16(5, 35, 5, 5, 35, 5, 35, 35))])
emf40("polybezierto16.emf", [moveto(5, 35), emf_record(88, points16(5, 5, 35, 5, 35, 35))])
# Filled triangle (0,0) (40,0) (0,40) without outline: (5,5) green, (30,30) untouched.
emf40("polygon16.emf", [emf_select(NULL_PEN), emf_record(86, points16(0, 0, 40, 0, 0, 40))])
# An open L (5,5) (35,5) (35,35): its lines black, its inside (25,15) not filled.
emf40("polyline16.emf", [emf_record(87, points16(5, 5, 35, 5, 35, 35))])
emf40("polylineto16.emf", [moveto(5, 5), emf_record(89, points16(35, 5, 35, 35))])
# Two lines, (5,5)-(35,5) and (5,35)-(35,35), not joined: (5,20) untouched.
emf40("polypolyline16.emf", [emf_record(90, struct.pack("<4iIIII", 0, 0, 40, 40, 2, 4, 2, 2)
                                         + struct.pack("<8h", 5, 5, 35, 5, 5, 35, 35, 35))])
# Two filled squares (5,5)-(15,15) and (25,25)-(35,35) without outline: (20,20) untouched.
emf40("polypolygon16.emf", [emf_select(NULL_PEN),
                            emf_record(91, struct.pack("<4iIIII", 0, 0, 40, 40, 2, 8, 4, 4)
                                       + struct.pack("<16h", 5, 5, 15, 5, 15, 15, 5, 15,
                                                     25, 25, 35, 25, 35, 35, 25, 35))])
# Move to (5,35), line to (5,5), line to (35,5) closing the figure: the closing diagonal passes (20,20).
emf40("polydraw16.emf", [emf_record(92, points16(5, 35, 5, 5, 35, 5) + bytes((6, 2, 3)) + b"\0")])

# Paths: the triangle (5,5) (35,5) (35,35), closed. Filled: (30,10) green, (10,30) untouched;
# stroked: the closing diagonal (20,20) black, (30,10) untouched; as the clip of a red fill of
# the whole picture: (30,10) red, (10,30) untouched.
triangle_path = [emf_record(59, b""), moveto(5, 5), lineto(35, 5), lineto(35, 35), emf_record(61, b""),
                 emf_record(60, b"")]
emf40("path-fill.emf", triangle_path + [emf_record(62, struct.pack("<4i", 0, 0, 40, 40))])
emf40("path-stroke.emf", triangle_path + [emf_record(64, struct.pack("<4i", 0, 0, 40, 40))])
emf40("path-strokefill.emf", triangle_path + [emf_record(63, struct.pack("<4i", 0, 0, 40, 40))])
emf40("path-clip.emf", triangle_path + [emf_record(67, struct.pack("<I", 5)), emf_brush(3, RED), emf_select(3),
                                        emf_select(NULL_PEN), emf_rect(43, 0, 0, 40, 40)])
# One red pixel at (7, 9).
emf40("setpixelv.emf", [emf_record(15, struct.pack("<ii4s", 7, 9, colorref(*RED)))])
# Red fill of everything but (10,10)-(30,30).
red_fill = [emf_brush(3, RED), emf_select(3), emf_select(NULL_PEN), emf_rect(43, 0, 0, 40, 40)]
emf40("excludecliprect.emf", [emf_rect(29, 10, 10, 30, 30)] + red_fill)


two_squares = rgndata((0, 0, 10, 10), (20, 20, 30, 30))
# Region (0,0)-(10,10) and (20,20)-(30,30): filled blue by its brush, painted green by the selected one,
# framed blue 2 units wide ((1,5) blue, (5,5) untouched), or red only where the clip region copied
# in (0,0)-(20,40) lets the red fill through.
emf40("fillrgn.emf", [emf_brush(3, BLUE), emf_record(71, struct.pack("<4iII", 0, 0, 40, 40, len(two_squares), 3)
                                                     + two_squares)])
emf40("paintrgn.emf", [emf_record(74, struct.pack("<4iI", 0, 0, 40, 40, len(two_squares)) + two_squares)])
emf40("framergn.emf", [emf_brush(3, BLUE), emf_record(72, struct.pack("<4iIIii", 0, 0, 40, 40, len(two_squares),
                                                                      3, 2, 2) + two_squares)])
left_half = rgndata((0, 0, 20, 40))
emf40("extselectcliprgn.emf", [emf_record(75, struct.pack("<II", len(left_half), 5) + left_half)] + red_fill)


# A 2 x 2 white 32-bit bitmap blended at 128 of 255 over (10,10)-(30,30): magenta below becomes
# (255, 128, 255) there.
bmi, bits = dib32(2, 2, bytes((255, 255, 255, 255)))
blend = struct.pack("<4iiiii", 10, 10, 30, 30, 10, 10, 20, 20) + bytes((0, 0, 128, 0)) + struct.pack("<ii6fIIIIIIii",
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 108, len(bmi), 108 + len(bmi), len(bits), 2, 2)
emf40("alphablend.emf", [emf_record(114, blend + bmi + bits)])
# Horizontal gradient over (0,0)-(40,40) from black at the left to red at the right: column 20 is
# half red; and a red-green-blue triangle (0,40) (40,40) (20,0): its centroid (20,27) an even mix.
vert = lambda x, y, r, g, b: struct.pack("<iiHHHH", x, y, r << 8, g << 8, b << 8, 0)
emf40("gradientfill-rect.emf", [emf_record(118, struct.pack("<4iIII", 0, 0, 40, 40, 2, 1, 0)
                                           + vert(0, 0, 0, 0, 0) + vert(40, 40, 255, 0, 0) + struct.pack("<II", 0, 1))])
emf40("gradientfill-triangle.emf", [emf_record(118, struct.pack("<4iIII", 0, 0, 40, 40, 3, 1, 2)
                                               + vert(0, 40, 255, 0, 0) + vert(40, 40, 0, 255, 0)
                                               + vert(20, 0, 0, 0, 255) + struct.pack("<III", 0, 1, 2))])
# The map modes: in 0.1 mm units (y up) with the viewport origin at (0,40), a filled rectangle
# from (0,0) to (53,53) covers the bottom-left 20 x 20 pixels of 3.937 pixels a millimetre.
emf40("mapmode-lometric.emf", [emf_record(17, struct.pack("<I", 2)), emf_record(12, struct.pack("<ii", 0, 40)),
                               emf_select(NULL_PEN), emf_rect(43, 0, 0, 51, 51)])

# A drawing record whose size claims more bytes than are left: the red rectangle before it is drawn,
# the blue one it describes is not (its own bytes are all there).
blue_rect = emf_rect(43, 20, 20, 40, 40)
blue_rect = blue_rect[:4] + struct.pack("<I", 4000) + blue_rect[8:]
emf40("record-past-end.emf", [emf_select(NULL_PEN), emf_brush(3, RED), emf_select(3), emf_rect(43, 0, 0, 20, 20),
                              emf_brush(4, BLUE), emf_select(4), blue_rect])

# ---------------------------------------------------------------- WMF, one record a file
# 40 x 40 pictures of 96 units per inch (one unit a pixel) with a green brush and no pen selected.


# SETPIXEL red at (7, 9): colour, y, x.
wmf40("setpixel.wmf", [wmf_record(0x041F, raw=colorref(*RED) + struct.pack("<hh", 9, 7))])
# PATBLT with the brush (PATCOPY) over (10,10) 20 x 10: rop, height, width, y, x.
wmf40("patblt.wmf", [wmf_record(0x061D, raw=struct.pack("<Ihhhh", 0x00F00021, 10, 20, 10, 10))])
# Everything but (10,10)-(30,30) filled.
wmf40("excludecliprect.wmf", [wmf_record(0x0415, *box_words(10, 10, 30, 30)),
                              wmf_record(0x041B, *box_words(0, 0, 41, 41))])


# Region (0,0)-(10,10) and (20,20)-(30,30) in slot 2, a blue brush in slot 3: filled blue, painted
# green, framed blue 2 units wide ((1,5) blue, (5,5) untouched), inverted (magenta becomes green),
# or as the clip of a full rectangle.
squares = wmf_region((0, 10, 0, 10), (20, 30, 20, 30))
wmf40("fillregion.wmf", [squares, brush(0, BLUE), wmf_record(0x0228, 2, 3)])
wmf40("paintregion.wmf", [squares, wmf_record(0x012B, 2)])
wmf40("frameregion.wmf", [squares, brush(0, BLUE), wmf_record(0x0429, 2, 3, 2, 2)])
wmf40("invertregion.wmf", [squares, wmf_record(0x012A, 2)])
wmf40("selectclipregion.wmf", [squares, wmf_record(0x012C, 2), wmf_record(0x041B, *box_words(0, 0, 41, 41))])
# Map modes and the window and viewport records:
#  - 0.1 mm units, y up, viewport origin at (0,40): a rectangle (0,0)-(53,53) is the bottom-left
#    20 x 20 pixels (96 pixels an inch: 53 units = 20.03 pixels).
#  - anisotropic with a window of 10 x 10 units from (100,100) over a viewport of 40 x 40: the
#    rectangle (100,100)-(105,105) is the top-left 20 x 20.
#  - the same window offset by (-5,-5) and its extent scaled by 1/2: (95,95)-(97.5,97.5) -> top-left
#    20 x 20 again, drawn as (95,95)-(98,98): 24 x 24.
wmf40("mapmode-lometric.wmf", [wmf_record(0x0103, 2), wmf_record(0x020D, 40, 0),
                               wmf_record(0x041B, *box_words(0, 53, 53, 0))])
wmf40("window-viewport.wmf", [wmf_record(0x0103, 8), wmf_record(0x020B, 100, 100), wmf_record(0x020C, 10, 10),
                              wmf_record(0x020D, 0, 0), wmf_record(0x020E, 40, 40),
                              wmf_record(0x041B, *box_words(100, 100, 105, 105))])
wmf40("window-offset-scale.wmf", [wmf_record(0x0103, 8), wmf_record(0x020B, 100, 100), wmf_record(0x020C, 10, 10),
                                  wmf_record(0x020E, 40, 40), wmf_record(0x020F, -5, -5),
                                  wmf_record(0x0410, 2, 1, 2, 1), wmf_record(0x041B, *box_words(95, 95, 98, 98))])
# The oldest BITBLT: a 16 x 2 monochrome bitmap, its top row black and its bottom row white,
# copied to (4,4) at its own size: (10,4) black, (10,5) white.
mono = struct.pack("<hhhhBB", 0, 16, 2, 2, 1, 1) + bytes((0, 0, 0xFF, 0xFF))
wmf40("bitblt-old.wmf", [wmf_record(0x0922, raw=struct.pack("<Ihhhhhh", 0x00CC0020, 0, 0, 2, 16, 4, 4) + mono)])
# DIBSTRETCHBLT of a 4 x 2 RLE8 bitmap (bottom row index 1 = red, top row index 2 = blue) over
# (0,0)-(40,40): the top half blue, the bottom half red.
rle = bytes((4, 1, 0, 0, 4, 2, 0, 1))
rle_dib = struct.pack("<IiiHHIIiiII", 40, 4, 2, 1, 8, 1, len(rle), 0, 0, 3, 0) + bytes(
    (0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0)) + rle
wmf40("dibstretchblt-rle8.wmf", [wmf_record(0x0B41, raw=struct.pack("<I8h", 0x00CC0020, 2, 4, 0, 0, 40, 40, 0, 0)
                                            + rle_dib)])
# A rectangle record whose size claims more words than are left: the red one before it is drawn,
# the blue one it describes is not.
past_end = wmf_record(0x041B, *box_words(20, 20, 40, 40))
past_end = struct.pack("<I", 4000) + past_end[4:]
wmf40("record-past-end.wmf", [brush(0, RED), select(2), wmf_record(0x041B, *box_words(0, 0, 20, 20)),
                              brush(0, BLUE), select(3), past_end])
# The lowest free slot: brushes in slots 2, 3, 4; slot 3 deleted; a red brush takes slot 3, and
# selecting slot 3 fills red.
wmf40("object-slots.wmf", [brush(0, BLUE), brush(0, BLUE), brush(0, BLUE), wmf_record(0x01F0, 3),
                           brush(0, RED), select(3), wmf_record(0x041B, *box_words(0, 0, 41, 41))])

# ---------------------------------------------------------------- hostile files
# Text under an absurd scale: a reference device of 1000 x 1,080,164,353 pixels on 339,548,672 x 254
# mm (frame scale about 1.3e6 x 9e-7), and a normal header with a world transform of (1e5, 1e-5).
# Neither may reach the font renderer; the rectangle drawn before the text still shows.
text_records = [
    emf_record(82, struct.pack("<I5i8B", 1, -12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0)
               + "DejaVu Sans".encode("utf-16-le").ljust(64, b"\0")),
    emf_select(1),
    emf_record(84, struct.pack("<4iIff", 0, 0, 0, 0, 1, 1, 1) + struct.pack("<iiIII4iI", 5, 5, 2, 76, 0, 0, 0, 0, 0, 0)
               + "Hi".encode("utf-16-le")),
]
open("absurd-device.emf", "wb").write(emf_file(text_records, (0, 0, 40, 40), (0, 0, 1016, 1016), handles=2,
                                               device=(1000, 1080164353), millimetres=(339548672, 254)))
open("text-transform.emf", "wb").write(emf_file(
    [emf_brush(2, RED), emf_select(2), emf_select(NULL_PEN), emf_rect(43, 0, 0, 10, 10),
     emf_record(35, struct.pack("<6f", 1e5, 0, 0, 1e-5, 0, 0))] + text_records,
    (0, 0, 40, 40), (0, 0, 1016, 1016), handles=3))

# A 4096 x 4096 placeable metafile (96 units an inch) of one polygon of 4000 points, a star whose
# every edge crosses the picture: about 16 KB that the rasteriser would spend seconds on.
import math
star_points = []
for i in range(4000):
    angle = 2 * math.pi * (i * 1999 % 4000) / 4000
    star_points += [int(2048 + 2040 * math.cos(angle)), int(2048 + 2040 * math.sin(angle))]
star = [brush(0, RED), select(0), wmf_record(0x0324, raw=struct.pack("<H", 4000) + struct.pack("<8000h", *star_points))]
open("star.wmf", "wb").write(wmf_file(star, (0, 0, 4096, 4096), upi=96, objects=1))

# A normal drawing of the same size for comparison: a 4096 x 4096 placeable metafile of 16 x 16
# cells, each a filled rectangle with an outlined ellipse inside, in colours that vary by cell.
normal = [pen(0, 8, BLACK), select(0)]
for row in range(16):
    for column in range(16):
        left, top = column * 256, row * 256
        normal += [brush(0, ((row * 16) % 256, (column * 16) % 256, 128)), select(1),
                   wmf_record(0x041B, *box_words(left + 8, top + 8, left + 248, top + 248)),
                   wmf_record(0x01F0, 1), brush(0, (255, 255, 0)), select(1),
                   wmf_record(0x0418, *box_words(left + 40, top + 40, left + 216, top + 216)), wmf_record(0x01F0, 1)]
open("drawing-4096.wmf", "wb").write(wmf_file(normal, (0, 0, 4096, 4096), upi=96, objects=2))

# Pictures past 4096 x 4096 in area or 32767 pixels on a side, read at their size within the
# memory cap: 40000 x 100 (48 units an inch, a red rectangle over its right end from 39000) and
# 8000 x 3000; 65534 x 65534 is past the cap.
wide = [brush(0, RED), select(0), pen(5, 0, BLACK), select(1), wmf_record(0x041B, *box_words(19500, 0, 20000, 50))]
open("wide.wmf", "wb").write(wmf_file(wide, (0, 0, 20000, 50), upi=48, objects=2))
open("large.wmf", "wb").write(wmf_file(wide, (0, 0, 8000, 3000), upi=96, objects=2))
open("past-memory-cap.wmf", "wb").write(wmf_file(wide, (0, 0, 32767, 32767), upi=48, objects=2))

# More of the same one-record files:
#  - STRETCHBLT of the oldest kind: the 16 x 2 monochrome bitmap over (0,0)-(40,40): the top half
#    black, the bottom half white.
#  - clip modes: clip to (0,0)-(10,40), add (30,0)-(40,40) to it, then a red fill: (5,5) and (35,5)
#    red, (20,5) untouched.
#  - the isotropic map mode: a window of 10 x 20 over a viewport of 40 x 40 keeps one scale, 2, so
#    the rectangle (0,0)-(10,10) is the top-left 20 x 20.
wmf40("stretchblt-old.wmf", [wmf_record(0x0B23, raw=struct.pack("<I8h", 0x00CC0020, 2, 16, 0, 0, 40, 40, 0, 0) + mono)])
right_strip = rgndata((30, 0, 40, 40))
emf40("clip-or.emf", [emf_rect(30, 0, 0, 10, 40), emf_record(75, struct.pack("<II", len(right_strip), 2) + right_strip)]
      + red_fill)
emf40("mapmode-isotropic.emf", [emf_record(17, struct.pack("<I", 7)), emf_record(9, struct.pack("<ii", 10, 20)),
                                emf_record(11, struct.pack("<ii", 40, 40)), emf_select(NULL_PEN),
                                emf_rect(43, 0, 0, 10, 10)])

# 100 x 40000 pixels (48 units an inch), a red rectangle over its bottom from row 39000: read back
# through many bands of rows.
tall = [brush(0, RED), select(0), pen(5, 0, BLACK), select(1), wmf_record(0x041B, *box_words(0, 19500, 50, 20000))]
open("tall.wmf", "wb").write(wmf_file(tall, (0, 0, 50, 20000), upi=48, objects=2))

# A region reaching two billion units either way, framed 2 units wide: only its top and bottom
# bands (rows 10-11 and 28-29) lie in the picture; painted, rows 10-29 are green.
far = rgndata((-2000000000, 10, 2000000000, 30))
emf40("paintrgn-far.emf", [emf_record(74, struct.pack("<4iI", 0, 0, 40, 40, len(far)) + far)])
emf40("framergn-far.emf", [emf_brush(3, BLUE), emf_record(72, struct.pack("<4iIIii", 0, 0, 40, 40, len(far), 3, 2, 2)
                                                          + far)])

# ALPHABLEND with the bitmap's own alpha (bit 24 of the blend): a 2 x 2 32-bit bitmap of blue at
# half cover, premultiplied (0, 0, 128, 128), at full constant alpha over (10,10)-(30,30): magenta
# below becomes (127, 0, 255).
bmi, bits = dib32(2, 2, bytes((128, 0, 0, 128)))
blend = struct.pack("<4iiiii", 10, 10, 30, 30, 10, 10, 20, 20) + bytes((0, 0, 255, 1)) + struct.pack("<ii6fIIIIIIii",
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 108, len(bmi), 108 + len(bmi), len(bits), 2, 2)
emf40("alphablend-perpixel.emf", [emf_record(114, blend + bmi + bits)])
