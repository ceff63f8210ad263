#!/usr/bin/env python3
"""Writes the metafile fixtures record by hand (no Debian tool writes WMF or EMF files).

Run from this folder: python3 make-wmf.py. The pixels the tests expect are worked out from the
coordinates below (see the comments beside each file).
"""
import struct

# ---------------------------------------------------------------- WMF

def wmf_record(function, *words, raw=b""):
    body = b"".join(struct.pack("<h" if w < 0 else "<H", w) for w in words) + raw
    if len(body) % 2:
        body += b"\0"
    return struct.pack("<IH", 3 + len(body) // 2, function) + body


def colorref(r, g, b):
    return struct.pack("<I", r | g << 8 | b << 16)


def wmf_file(records, box, upi=1440, objects=8, size_words=None, key=0x9AC6CDD7):
    body = b"".join(records) + wmf_record(0x0000)
    words = (18 + len(body)) // 2 if size_words is None else size_words
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, words, objects, 64, 0)
    place = struct.pack("<IHhhhhHI", key, 0, *box, upi, 0)
    checksum = 0
    for i in range(10):
        checksum ^= struct.unpack_from("<H", place, i * 2)[0]
    return place + struct.pack("<H", checksum) + header + body


def pen(style, width, rgb):
    return wmf_record(0x02FA, style, width, 0, raw=colorref(*rgb))


def brush(style, rgb, hatch=0):
    return wmf_record(0x02FC, style, raw=colorref(*rgb) + struct.pack("<H", hatch))


def select(i):
    return wmf_record(0x012D, i)


def box_words(left, top, right, bottom):
    return (bottom, right, top, left)


def font(height, escapement=0, face=b"DejaVu Sans"):
    logfont = struct.pack("<hhhhhBBBBBBBB", height, 0, escapement, escapement, 700, 0, 0, 0, 0, 0, 0, 0, 0)
    return wmf_record(0x02FB, raw=logfont + face.ljust(32, b"\0"))


def dib24(rows_top_down):
    """A 24-bit DIB (header + bottom-up rows) from rows of (r, g, b) pixels, top row first."""
    height, width = len(rows_top_down), len(rows_top_down[0])
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, 0, 0, 0, 0, 0)
    bits = b""
    for row in reversed(rows_top_down):
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        bits += line + b"\0" * (-len(line) % 4)
    return header + bits


RED, GREEN, BLUE, WHITE, BLACK, YELLOW = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (0, 0, 0), (255, 255, 0)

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

def emf_record(kind, payload):
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def emf_file(records, bounds, frame, handles=4):
    body = b"".join(records) + emf_record(14, struct.pack("<III", 0, 16, 20))
    size = 88 + len(body)
    header = struct.pack("<4i4iIIIIHHIII4i", *bounds, *frame, 0x464D4520, 0x10000, size,
                         len(records) + 2, handles, 0, 0, 0, 0, 1000, 1000, 254, 254)
    return struct.pack("<II", 1, 88) + header + body


def emf_rect(kind, left, top, right, bottom):
    return emf_record(kind, struct.pack("<4i", left, top, right, bottom))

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
    emf_record(87, struct.pack("<4iI6h", 45, 40, 55, 48, 3, 45, 40, 55, 40, 50, 48)),
    emf_record(82, struct.pack("<I5i8B", 4, -12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0)
               + "DejaVu Sans".encode("utf-16-le").ljust(64, b"\0")),
    emf_record(37, struct.pack("<I", 4)),
    emf_record(18, struct.pack("<I", 1)),
    emf_record(84, struct.pack("<4iIff", 0, 0, 0, 0, 1, 1, 1) + struct.pack("<iiIII4iI", 85, 35, 2, 76, 0, 0, 0, 0, 0, 0)
               + "Hi".encode("utf-16-le")),
]
open("shapes.emf", "wb").write(emf_file(emf, (0, 0, 100, 50), (0, 0, 2540, 1270), handles=5))

# Faults: bounds near the ends of the 32-bit range (their difference overflows 32 bits); a file of
# full-picture fills at 4096 x 4096 (the drawing budget ends them: the last, blue, one is not drawn).
open("huge-bounds.emf", "wb").write(emf_file(emf, (-2147483000, 0, 2147483000, 50), (0, 0, 2540, 1270)))
fills = [emf_record(39, struct.pack("<II4sI", 1, 0, colorref(*RED), 0)), emf_record(37, struct.pack("<I", 1)),
         emf_record(37, struct.pack("<I", 0x80000008))]
fills += [emf_rect(43, 0, 0, 4096, 4096)] * 40
fills += [emf_record(39, struct.pack("<II4sI", 2, 0, colorref(*BLUE), 0)), emf_record(37, struct.pack("<I", 2)),
          emf_rect(43, 0, 0, 10, 10)]
open("many-fills.emf", "wb").write(emf_file(fills, (0, 0, 4096, 4096), (0, 0, 104038, 104038)))
