#!/usr/bin/env python3
"""Writes the fixtures of the clip and region records, by the published record numbers and layouts.

Run from this folder: python3 make-regions.py. Every file is a 40 x 40 picture, one logical unit a
pixel unless a mapping record says otherwise, with a green brush and a black pen selected (see
metafile_records.emf40 / wmf40); the pixels the tests expect are worked out beside each file.

python3 make-regions.py hostile NAME COUNT FILE writes one of the benchmark's costly files instead
(see hostile() below).
"""
import random
import struct
import sys

from metafile_records import (
    wmf_record, wmf_file, box_words, RED, emf_record, emf_file, emf_rect, NULL_PEN, emf_select, emf_brush,
    emf40, rgndata, wmf40, wmf_region, brush, select,
)

red_fill = [emf_brush(3, RED), emf_select(3), emf_select(NULL_PEN), emf_rect(43, 0, 0, 40, 40)]
wmf_fill = [wmf_record(0x041B, *box_words(0, 0, 41, 41))]


def clip_region(mode, *rects):
    region = rgndata(*rects)
    return emf_record(75, struct.pack("<II", len(region), mode) + region)


def world(m11, m12, m21, m22, dx, dy):
    return emf_record(35, struct.pack("<6f", m11, m12, m21, m22, dx, dy))


def fixtures():
    # The five ways a region combines with the clip: the clip first (0,0)-(20,40), the region
    # (10,0)-(30,40), then a red fill. Columns 5, 15, 25 and 35 stand for the four strips: red
    # where the combined clip lets the fill through.
    #   1 both: 15 only       2 either: 5, 15, 25     3 one of them: 5, 25
    #   4 the clip without the region: 5              5 the region alone: 15, 25
    for mode in range(1, 6):
        emf40("clip-mode-%d.emf" % mode, [emf_rect(30, 0, 0, 20, 40), clip_region(mode, (10, 0, 30, 40))] + red_fill)

    # The clip region is in device units whatever the mapping: with the window 20 x 20 over a
    # viewport 40 x 40 (two pixels a unit), the region (0,0)-(10,40) still clips to the left ten
    # columns: (5,5) red, (15,5) untouched (in logical units it would reach column 20).
    emf40("extselectcliprgn-mapped.emf", [emf_record(17, struct.pack("<I", 8)), emf_record(9, struct.pack("<ii", 20, 20)),
                                          emf_record(11, struct.pack("<ii", 40, 40)),
                                          clip_region(5, (0, 0, 10, 40))] + red_fill)
    # Under the right-to-left layout the device's clip region is mirrored with the picture: the
    # region (0,0)-(10,40) clips to the right ten columns, (35,20) red, (5,20) untouched.
    emf40("setlayout-rtl-clip.emf", [emf_record(115, struct.pack("<I", 1)), clip_region(5, (0, 0, 10, 40))] + red_fill)

    # A clip polygon whose right side lies near 2^31 units, four times wider by the world
    # transform: about 8.6e9 pixels, past what an int holds. Its left side is column 20, rows 5
    # to 35: (30,20) red, (10,20) and (30,2) untouched.
    far = 2147483600
    emf40("clip-far.emf", [world(4, 0, 0, 1, 0, 0), emf_record(59, b""),
                           emf_record(3, struct.pack("<4iI8i", 0, 0, 40, 40, 4, 5, 5, far, 5, far, 35, 5, 35)),
                           emf_record(60, b""), world(1, 0, 0, 1, 0, 0), emf_record(67, struct.pack("<I", 5))]
          + red_fill)

    # The clip moved: (0,0)-(10,40) offset by (20,0) units is (20,0)-(30,40): (25,5) red, (5,5)
    # untouched. Under a mapping of two pixels a unit (window 20 x 20 over a viewport 40 x 40)
    # the offset (10,0) units moves the clip 20 pixels: the same picture.
    emf40("offsetcliprgn.emf", [emf_rect(30, 0, 0, 10, 40), emf_record(26, struct.pack("<ii", 20, 0))] + red_fill)
    emf40("offsetcliprgn-mapped.emf", [emf_rect(30, 0, 0, 10, 40), emf_record(17, struct.pack("<I", 8)),
                                       emf_record(9, struct.pack("<ii", 20, 20)),
                                       emf_record(11, struct.pack("<ii", 40, 40)),
                                       emf_record(26, struct.pack("<ii", 10, 0)),
                                       emf_brush(3, RED), emf_select(3), emf_select(NULL_PEN),
                                       emf_rect(43, 0, 0, 20, 20)])
    # WMF OFFSETCLIPRGN takes y then x: the clip (0,0)-(10,40) moved by x 20, y 0; green fill.
    wmf40("offsetcliprgn.wmf", [wmf_record(0x0416, *box_words(0, 0, 10, 40)), wmf_record(0x0220, 0, 20)] + wmf_fill)

    # A second region selected as the clip replaces the first: (0,0)-(20,40) then (10,0)-(40,40):
    # (30,5) green, (5,5) untouched (an intersection would leave (30,5) untouched too).
    wmf40("selectclipregion-twice.wmf", [wmf_region((0, 40, 0, 20)), wmf_region((0, 40, 10, 40)),
                                         wmf_record(0x012C, 2), wmf_record(0x012C, 3)] + wmf_fill)

    # SETWINDOWEXT takes y then x: a window 20 wide and 10 high over the 40 x 40 box scales x by
    # 2 and y by 4, so the rectangle (0,0)-(5,5) covers columns 0-9 and rows 0-19: (8,15) green,
    # (15,8) untouched.
    wmf40("window-ext-wide.wmf", [wmf_record(0x0103, 8), wmf_record(0x020B, 0, 0), wmf_record(0x020C, 10, 20),
                                  wmf_record(0x041B, *box_words(0, 0, 5, 5))])

    # The meta region: the clip (0,0)-(20,40) made the meta region, then the region (10,0)-(40,40)
    # selected as the clip: drawing is cut to both, (15,5) red, (25,5) and (5,5) untouched. With
    # the clip reset after it, drawing is cut to the meta region alone: (5,5) red, (25,5) untouched.
    # Saved and restored: after a restore there is none, (25,5) red.
    meta = [emf_rect(30, 0, 0, 20, 40), emf_record(28, b"")]
    emf40("setmetargn.emf", meta + [clip_region(5, (10, 0, 40, 40))] + red_fill)
    emf40("setmetargn-reset.emf", meta + [emf_record(75, struct.pack("<II", 0, 5))] + red_fill)
    emf40("setmetargn-restored.emf", [emf_record(33, b"")] + meta + [emf_record(34, struct.pack("<i", -1))] + red_fill)

    # A rectangle clip (0,0)-(20,20) lets through columns and rows 0 to 19: (19,19) red, (20,10)
    # and (10,20) untouched.
    emf40("intersectcliprect-edges.emf", [emf_rect(30, 0, 0, 20, 20)] + red_fill)

    # A clip path of the square (5,5)-(35,35) and, the other way round, the square (12,12)-(28,28),
    # by winding: the inner square is a hole, (20,20) untouched, (8,20) red.
    squares = struct.pack("<4iII", 0, 0, 40, 40, 2, 8) + struct.pack("<2I", 4, 4) + struct.pack(
        "<16h", 5, 5, 35, 5, 35, 35, 5, 35, 12, 12, 12, 28, 28, 28, 28, 12)
    emf40("clip-path-winding.emf", [emf_record(19, struct.pack("<I", 2)), emf_record(59, b""), emf_record(91, squares),
                                    emf_record(60, b""), emf_record(67, struct.pack("<I", 5))] + red_fill)

    # Under a clip (0,0)-(20,40), a rectangle over the whole picture drawn with SETROP2 6 (the
    # destination inverted: magenta becomes green) and a PATBLT inverting with the green brush
    # (PATINVERT: magenta becomes white) change only the clip: (5,5) green or white, (30,5) untouched.
    emf40("rop2-clip.emf", [emf_rect(30, 0, 0, 20, 40), emf_record(20, struct.pack("<I", 6)), emf_select(NULL_PEN),
                            emf_rect(43, 0, 0, 40, 40)])
    wmf40("patblt-clip.wmf", [wmf_record(0x0416, *box_words(0, 0, 20, 40)),
                              wmf_record(0x061D, 0x0049, 0x005A, 40, 40, 0, 0)])

    # A placeable metafile whose header size counts the 22 bytes of the placeable header too (as
    # some writers do): read up to its end record, the rectangle (10,10)-(30,30) green.
    data = bytearray(wmf_file([brush(0, (0, 255, 0)), select(0), wmf_record(0x041B, *box_words(10, 10, 30, 30))],
                              (0, 0, 40, 40), upi=96))
    struct.pack_into("<I", data, 22 + 6, struct.unpack_from("<I", data, 22 + 6)[0] + 11)
    open("size-counts-placeable.wmf", "wb").write(data)


# ---- the benchmark's costly files: each ends with a fill of the whole picture under the clip ----

def emf_picture(records, side=2000):
    # 1000 device pixels over 254 mm: 100 pixels an inch... a frame of side pixels is
    # side x 25.4 hundredths of a millimetre.
    frame = side * 254 // 10
    fill = [emf_brush(1, RED), emf_select(1), emf_select(NULL_PEN), emf_rect(43, 0, 0, side, side)]
    return emf_file(records + fill, (0, 0, side, side), (0, 0, frame, frame), handles=4)


def wmf_picture(records, side=2000):
    fill = [brush(0, RED), select(1), wmf_record(0x041B, *box_words(0, 0, side + 1, side + 1))]
    return wmf_file(records + fill, (0, 0, side, side), upi=96, objects=4)


def boxes(count, largest, seed=7):
    rng = random.Random(seed)
    out = []
    for _ in range(count):
        x, y = rng.randrange(2000), rng.randrange(2000)
        out.append((x, y, x + 1 + rng.randrange(largest), y + 1 + rng.randrange(largest)))
    return out


def wmf_region_of(count, seed=11):
    """A region object of scans of 100 spans each, count spans in all; the scans overlap (the
    reader joins them)."""
    rng = random.Random(seed)
    scans = b""
    for _ in range(count // 100):
        top = rng.randrange(1900)
        edges = sorted(rng.sample(range(2000), 200))
        scans += struct.pack("<hhh", 200, top, top + 1 + rng.randrange(100))
        scans += struct.pack("<200h", *edges) + struct.pack("<h", 200)
    return wmf_record(0x06FF, raw=struct.pack("<hhiHhh4h", 0, 6, 0, (22 + len(scans)) & 0xFFFF, count // 100, 100,
                                              0, 0, 2000, 2000) + scans)


def hostile(name, count):
    if name == "stripes":  # full-height stripes, each cut away by EXCLUDECLIPRECT
        return emf_picture([emf_rect(29, 2000 * i // count, 0, 2000 * i // count + 2, 2000) for i in range(count)])
    if name == "stripes-pixels":  # the same, a SETPIXELV after each
        return emf_picture([r for i in range(count) for r in (
            emf_rect(29, 2000 * i // count, 0, 2000 * i // count + 1, 2000),
            emf_record(15, struct.pack("<ii4s", i, i, b"\0\0\xff\0")))])
    if name == "holes":  # one-pixel holes
        return emf_picture([emf_rect(29, x, y, x + 1, y + 1) for x, y, _, _ in boxes(count, 1)])
    if name == "xor":  # one rectangle XOR-ed into the clip again and again, moving
        return emf_picture([clip_region(3, (i % 1000, i % 997, 1000 + i % 1000, 1000 + i % 997)) for i in range(count)])
    if name == "overlapping":  # one EXTSELECTCLIPRGN of overlapping rectangles
        return emf_picture([clip_region(5, *boxes(count, 200))])
    if name in ("createregion-select", "createregion-object"):  # a WMF region object as the clip
        use = wmf_record(0x012C, 0) if name == "createregion-select" else select(0)
        return wmf_picture([wmf_region_of(count), use])
    if name == "path-triangles":  # a path of small triangles as the clip
        triangles = []
        for x, y, _, _ in boxes(count, 1):
            triangles += [x, y, x + 20, y, x, y + 20]
        polygons = struct.pack("<4iII", 0, 0, 2000, 2000, count, 3 * count) + struct.pack("<%dI" % count, *[3] * count)
        path = emf_record(91, polygons + struct.pack("<%dh" % len(triangles), *triangles))
        return emf_picture([emf_record(59, b""), path, emf_record(60, b""), emf_record(67, struct.pack("<I", 5))])
    if name == "declared-wmf":  # a header of count x count pixels and nothing drawn
        return wmf_file([], (0, 0, count, count), upi=96)
    if name == "declared-emf":
        frame = count * 254 // 10
        return emf_file([], (0, 0, count, count), (0, 0, frame, frame))
    raise SystemExit("unknown file " + name)


if len(sys.argv) == 5 and sys.argv[1] == "hostile":
    open(sys.argv[4], "wb").write(hostile(sys.argv[2], int(sys.argv[3])))
else:
    fixtures()
