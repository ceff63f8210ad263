#!/usr/bin/env python3
"""Writes metafiles that weigh the drawing budget: sound charts that must be drawn whole, and files
whose drawing costs more than a fixed number of passes over their picture.

python3 make-budget.py NAME writes the file NAME to standard output (the tests make them this way,
each time they run; each function below says what its file holds):
  chart-30x60      an 8 KB EMF of 3000 x 2000: 30 line series of 60 points each, 3 pixels wide
  walks-200        a 246 KB EMF of 1200 x 800: 200 random walks of 300 points, one pixel wide
  stretch-rle8     a 9 KB EMF of 8192 x 8192: eight STRETCHDIBITS each enlarging a 2 x 2 RLE8
                   bitmap over the whole picture
  fills-20, fills-40, floodfills-copy, floodfills-xor, dashes-wide, dashes-thin, dashes-many,
  dashes-stretched, shared-string    files on either side of their budget
The series are random but the same every time (a seeded generator). Every picture is one logical
unit a pixel; the series are grey but the last, which is blue, ends on a flat line (the test checks a
pixel of it) and is drawn last.
"""
import random
import struct
import sys

from metafile_records import NULL_PEN, colorref, emf_file, emf_record, emf_rect

BLUE, GREY = (0, 0, 255), (128, 128, 128)
# The reference device of every file: 1000 pixels on 254 mm, so that a pixel is 25.4 hundredths of
# a millimetre of the frame.
UNIT = 25.4


def emf_of(records, width, height, handles):
    return emf_file(records, (0, 0, width, height), (0, 0, round(width * UNIT), round(height * UNIT)),
                    handles=handles)


def pen(i, width, rgb):
    return emf_record(38, struct.pack("<IIii4s", i, 0, width, 0, colorref(*rgb)))


def select(i):
    return emf_record(37, struct.pack("<I", i))


def polyline16(points):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    flat = [v for p in points for v in p]
    return emf_record(87, struct.pack("<4iI", min(xs), min(ys), max(xs), max(ys), len(points))
                      + struct.pack("<%dh" % len(flat), *flat))


def chart(series, width, height, pen_width, make_points):
    """A grey pen, a POLYLINE16 for each series but the last, then a blue pen and the last one."""
    rng = random.Random(48)
    records = [pen(1, pen_width, GREY), select(1)]
    records += [polyline16(make_points(rng, False)) for _ in range(series - 1)]
    records += [pen(2, pen_width, BLUE), select(2), polyline16(make_points(rng, True))]
    return emf_of(records, width, height, handles=3)


def chart_30x60():
    # Values anywhere on the picture from column 0 to 2950; the last series ends flat on row 1000
    # from column 2900 (the test reads (2925, 1000)).
    def points(rng, last):
        values = [(x * 50, rng.randrange(50, 1950)) for x in range(60)]
        if last:
            values[-2:] = [(2900, 1000), (2950, 1000)]
        return values
    return chart(30, 3000, 2000, 3, points)


def walks_200():
    # Each walk from a random row, four columns a step and up to 40 rows up or down; the last one
    # ends flat on row 400 from column 1100 (the test reads (1150, 400)).
    def points(rng, last):
        y, values = rng.randrange(800), []
        for x in range(300):
            y = min(max(y + rng.randrange(-40, 41), 0), 799)
            values.append((x * 4, y))
        if last:
            values[-2:] = [(1100, 400), (1196, 400)]
        return values
    return chart(200, 1200, 800, 1, points)


def stretch_rle8():
    # A 2 x 2 bitmap of 256 colours (red, green, blue, white) in RLE8: each row two runs of one
    # pixel, then the end of the bitmap; stretched over (0, 0)-(8192, 8192) by SRCCOPY.
    palette = [(0, 0, 255), (0, 255, 0), (255, 0, 0), (255, 255, 255)] + [(0, 0, 0)] * 252
    colours = b"".join(bytes((b, g, r, 0)) for b, g, r in palette)
    bits = bytes((1, 0, 1, 1, 0, 0, 1, 2, 1, 3, 0, 1))
    header = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 8, 1, len(bits), 0, 0, 256, 0) + colours
    # bounds, destination, source and its size, offsets and sizes of header and bits, colour use,
    # raster operation, destination size
    fields = struct.pack("<4iiiiiiiIIIIIIii", 0, 0, 8192, 8192, 0, 0, 0, 0, 2, 2, 80, len(header),
                         80 + len(header), len(bits), 0, 0xCC0020, 8192, 8192)
    record = emf_record(81, fields + header + bits)
    return emf_of([record] * 8, 8192, 8192, handles=1)


def fills(count):
    """COUNT red fills of a whole 4096 x 4096 picture without a pen, then a blue one of (0,0)-(10,10)."""
    records = [emf_record(39, struct.pack("<II4sI", 1, 0, colorref(255, 0, 0), 0)), select(1), select(NULL_PEN)]
    records += [emf_rect(43, 0, 0, 4096, 4096)] * count
    records += [emf_record(39, struct.pack("<II4sI", 2, 0, colorref(*BLUE), 0)), select(2), emf_rect(43, 0, 0, 10, 10)]
    return emf_of(records, 4096, 4096, handles=3)


def flood_fills(rop2):
    """On 512 x 512, a white brush under the binary raster operation ROP2, then 50 EXTFLOODFILLs
    from the middle up to a border of a colour the picture never has: each fills the whole of it."""
    records = [emf_record(39, struct.pack("<II4sI", 1, 0, colorref(255, 255, 255), 0)), select(1),
               emf_record(20, struct.pack("<I", rop2))]
    records += [emf_record(53, struct.pack("<ii4sI", 256, 256, colorref(1, 2, 3), 0))] * 50
    return emf_of(records, 512, 512, handles=2)


def dashes(scale, width, points=1250, height=50, tall=1):
    """On 4000 x HEIGHT, a world transform scaling by SCALE (and rows by TALL times that), a
    geometric dashed pen WIDTH units wide, and one POLYLINE16 of POINTS points back and forth along
    device row 24 from column 0 to 3996."""
    right, row = round(3996 / scale), round(24 / scale / tall)
    transform = emf_record(35, struct.pack("<6f", scale, 0, 0, scale * tall, 0, 0))
    pen = emf_record(95, struct.pack("<5I3I4sII", 1, 0, 0, 0, 0, 0x10000 | 1, width, 0, colorref(*BLUE), 0, 0))
    line = [(right if i % 2 else 0, row) for i in range(points)]
    return emf_of([transform, pen, select(1), polyline16(line)], 4000, height, handles=2)


def shared_string():
    """On 40 x 40, a POLYTEXTOUTW of 1100 entries that all point at one string of 4000 units whose
    first unit is a NUL: each entry holds 4000 units, though none is drawn."""
    entries, count = 1100, 4000
    string_at = 40 + 40 * entries
    body = struct.pack("<4iIffI", 0, 0, 40, 40, 1, 1, 1, entries)
    body += struct.pack("<iiIII4iI", 5, 5, count, string_at, 0, 0, 0, 0, 0, 0) * entries + b"\0\0" * count
    return emf_of([emf_record(97, body)], 40, 40, handles=1)


MADE = {
    "chart-30x60": chart_30x60, "walks-200": walks_200, "stretch-rle8": stretch_rle8,
    "fills-20": lambda: fills(20), "fills-40": lambda: fills(40),
    "floodfills-copy": lambda: flood_fills(13), "floodfills-xor": lambda: flood_fills(7),
    "dashes-wide": lambda: dashes(4, 1), "dashes-thin": lambda: dashes(0.25, 4),
    "dashes-many": lambda: dashes(4, 1, points=141, height=4000),
    "dashes-stretched": lambda: dashes(0.25, 4, points=141, height=400, tall=64),
    "shared-string": shared_string,
}

if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] not in MADE:
        sys.exit("usage: make-budget.py " + "|".join(MADE))
    sys.stdout.buffer.write(MADE[sys.argv[1]]())
