#!/usr/bin/env python3
"""Writes the fixtures of the bitmap records, raster operations and pattern brushes.

Run from this folder: python3 make-bitmaps.py. Each file is a 40 x 40 picture (one logical unit a
pixel, the undrawn part magenta) with the setup of emf40 / wmf40 (a green brush selected); the
pixels the tests expect are worked out beside each file.
"""
import struct

from metafile_records import (
    wmf_record, colorref, brush, select, dib24, RED, GREEN, BLUE, WHITE, BLACK, YELLOW, emf_record, emf_rect,
    NULL_PEN, emf_select, emf_brush, emf40, wmf40, lineto, moveto, emf_file,
)

CYAN, MAGENTA = (0, 255, 255), (255, 0, 255)


def split(dib):
    """A DIB's 40-byte header (and its colours, if any) apart from its bits."""
    colours = struct.unpack_from("<I", dib, 32)[0]
    bits_per_pixel = struct.unpack_from("<H", dib, 14)[0]
    if bits_per_pixel <= 8 and colours == 0:
        colours = 1 << bits_per_pixel
    cut = 40 + 4 * colours
    return dib[:cut], dib[cut:]


def dib1(rows_top_down, palette=(BLACK, WHITE)):
    """A one-bit DIB from rows of 0/1 pixels, top row first, with a colour table."""
    height, width = len(rows_top_down), len(rows_top_down[0])
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, 0, 0, 0, 2, 0)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    bits = b""
    for row in reversed(rows_top_down):
        line = bytes(sum(bit << (7 - i) for i, bit in enumerate(row[at:at + 8])) for at in range(0, width, 8))
        bits += line + b"\0" * (-len(line) % 4)
    return header + table + bits


def emf_blit(kind, dest, rop, src, dib, src_size=None, mask=None):
    """BITBLT 76, STRETCHBLT 77, TRANSPARENTBLT 116 (src_size given) or MASKBLT 78 (mask: x, y, DIB)."""
    bmi, bits = split(dib)
    fixed = 100 + (8 if src_size else 0) + (28 if mask else 0)
    body = struct.pack("<4i4iIii6fIIIIII", 0, 0, 40, 40, *dest, rop, *src, 1, 0, 0, 1, 0, 0, 0, 0,
                       fixed, len(bmi), fixed + len(bmi), len(bits))
    if src_size:
        body += struct.pack("<ii", *src_size)
    tail = bmi + bits
    if mask:
        mask_bmi, mask_bits = split(mask[2])
        at = fixed + len(tail)
        body += struct.pack("<iiIIIII", mask[0], mask[1], 0, at, len(mask_bmi), at + len(mask_bmi), len(mask_bits))
        tail += mask_bmi + mask_bits
    return emf_record(kind, body + tail)


def stretchdibits(dest, size, src, src_size, dib, rop=0x00CC0020):
    bmi, bits = split(dib)
    return emf_record(81, struct.pack("<4i2i2i2iIIIIIIii", 0, 0, 40, 40, *dest, *src, *src_size, 80, len(bmi),
                                      80 + len(bmi), len(bits), 0, rop, *size) + bmi + bits)


FOUR = dib24([[RED, BLUE], [GREEN, YELLOW]])  # top row red, blue; bottom row green, yellow

# ---------------------------------------------------------------- ternary raster operations (EMF)
# The destination: magenta in columns 0-9 (undrawn), green in 10-29, black in 30-39; the brush (the
# pattern P) green. Each operation STRETCHBLTs a 4 x 1 source - yellow, blue, green, black - over a
# band of two rows, (0, 2k)-(40, 2k+2): each source pixel covers ten columns. Colour by colour the
# four columns then hold these (P, S, D) bits, the minterm m = P<<2 | S<<1 | D of the operation:
#   column 5:  S yellow, D magenta: red m3, green m6, blue m1
#   column 15: S blue, D green:     red m0, green m5, blue m2
#   column 25: S green, D green:    red m0, green m7, blue m0
#   column 35: S black, D black:    red m0, green m4, blue m0
# so every minterm of every operation shows. The results, worked out by hand from each operation's
# boolean formula, are in the test's table.
ROPS = [0x00000042, 0x001100A6, 0x00330008, 0x00440328, 0x00550009, 0x005A0049, 0x00660046, 0x008800C6,
        0x00BB0226, 0x00C000CA, 0x00CC0020, 0x00EE0086, 0x00F00021, 0x00FB0A09, 0x00FF0062, 0x00B8074A,
        0x00E20746, 0x00960169, 0x00AA0029]
source = dib24([[YELLOW, BLUE, GREEN, BLACK]])
table = [emf_select(NULL_PEN), emf_rect(43, 10, 0, 30, 40), emf_brush(3, BLACK), emf_select(3),
         emf_rect(43, 30, 0, 40, 40), emf_select(1)]
table += [emf_blit(77, (0, 2 * k, 40, 2), rop, (0, 0), source, src_size=(4, 1)) for k, rop in enumerate(ROPS)]
emf40("rop-table.emf", table)

# The sprite idiom over a blue strip (0,0)-(10,40) on magenta: a 2 x 1 mask (white where the picture
# is transparent, black where it is drawn) ANDed, then the 2 x 1 picture (black where transparent,
# red where drawn) XORed, both over (0,10)-(40,30). The left half keeps what was there: (5,20) blue,
# (15,20) magenta; the right half is red: (30,20).
sprite = [emf_select(NULL_PEN), emf_brush(3, BLUE), emf_select(3), emf_rect(43, 0, 0, 10, 40),
          emf_blit(77, (0, 10, 40, 20), 0x008800C6, (0, 0), dib24([[WHITE, BLACK]]), src_size=(2, 1)),
          emf_blit(77, (0, 10, 40, 20), 0x00660046, (0, 0), dib24([[BLACK, RED]]), src_size=(2, 1))]
emf40("sprite.emf", sprite)

# STRETCHDIBITS of FOUR over the whole picture from its right edge leftwards (x 40, width -40):
# mirrored, (10,10) blue, (30,10) red, (10,30) yellow, (30,30) green; from its bottom upwards
# (y 40, height -40): (10,10) green, (30,10) yellow, (10,30) red, (30,30) blue.
emf40("stretchdibits-mirror-x.emf", [stretchdibits((40, 0), (-40, 40), (0, 0), (2, 2), FOUR)])
emf40("stretchdibits-mirror-y.emf", [stretchdibits((0, 40), (40, -40), (0, 0), (2, 2), FOUR)])

# MASKBLT of a 4 x 2 red source at (10,10), its 4 x 2 mask's top row 1 1 0 0 and bottom row 0 0 1 1,
# foreground SRCCOPY, background DSTINVERT: (10,10) (11,10) (12,11) (13,11) red; (12,10) (13,10)
# (10,11) (11,11) magenta inverted, green; (14,10) untouched.
mask = dib1([[1, 1, 0, 0], [0, 0, 1, 1]])
emf40("maskblt.emf", [emf_blit(78, (10, 10, 4, 2), 0x55CC0020, (0, 0), dib24([[RED] * 4] * 2),
                               mask=(0, 0, mask))])

# PLGBLT of FOUR onto the diamond whose source corners land at (20,0) top-left, (40,20) top-right
# and (0,20) bottom-left: the source pixel (u, v) under a device pixel centre (x, y) solves
# (x, y) = (20, 0) + u (10, 10) + v (-10, 10). With the mask 1 0 / 0 1 only the red (0,0) and
# yellow (1,1) pixels are copied: (20,10) red (u 0.55, v 0.5); (30,20) blue's and (10,20) green's
# places stay magenta; (20,30) yellow (u 1.55, v 1.5); (2,2) lies outside (u -0.75).
bmi, bits = split(FOUR)
mask_bmi, mask_bits = split(dib1([[1, 0], [0, 1]]))
at = 140
plg = struct.pack("<4i6i4i6fIIIIIIiiIIIII", 0, 0, 40, 40, 20, 0, 40, 20, 0, 20, 0, 0, 2, 2, 1, 0, 0, 1, 0, 0, 0, 0,
                  at, len(bmi), at + len(bmi), len(bits), 0, 0, 0, at + len(bmi) + len(bits), len(mask_bmi),
                  at + len(bmi) + len(bits) + len(mask_bmi), len(mask_bits))
emf40("plgblt.emf", [emf_record(79, plg + bmi + bits + mask_bmi + mask_bits)])

# TRANSPARENTBLT of a 2 x 1 source (red, white) over (0,10)-(40,30) with white transparent:
# (10,20) red, (30,20) untouched.
emf40("transparentblt.emf", [emf_blit(116, (0, 10, 40, 20), 0x00FFFFFF, (0, 0), dib24([[RED, WHITE]]),
                                      src_size=(2, 1))])

# SETDIBITSTODEVICE of FOUR under a world transform scaled by 2: its corner (5,5) lands on device
# pixel (10,10), but the scan lines keep their own pixel size: (10,10) red, (11,10) blue,
# (10,11) green, (11,11) yellow, (12,10) untouched.
bmi, bits = split(FOUR)
emf40("setdibitstodevice.emf", [emf_record(35, struct.pack("<6f", 2, 0, 0, 2, 0, 0)),
                                emf_record(80, struct.pack("<4i2i2i2iIIIIIII", 0, 0, 40, 40, 5, 5, 0, 0, 2, 2, 76,
                                                           len(bmi), 76 + len(bmi), len(bits), 0, 0, 2)
                                           + bmi + bits)])

# ---------------------------------------------------------------- binary raster operations (EMF)
# A blue strip (0,0)-(20,40) on magenta; then for each mode k of (1, 2, 4, 6, 7, 9, 11, 13, 15, 16)
# SETROP2 and a green fill (no pen) of the band (0, 4k)-(40, 4k+4). The pen P is green; column 10
# has D blue, column 30 D magenta. Results (P, D per colour, worked by hand) are in the test.
ROP2 = [1, 2, 4, 6, 7, 9, 11, 13, 15, 16]
rop2 = [emf_select(NULL_PEN), emf_brush(3, BLUE), emf_select(3), emf_rect(43, 0, 0, 20, 40), emf_select(1)]
for k, mode in enumerate(ROP2):
    rop2 += [emf_record(20, struct.pack("<I", mode)), emf_rect(43, 0, 4 * k, 40, 4 * k + 4)]
emf40("setrop2.emf", rop2)
# A pen under R2_NOT: the black 3-unit line along row 20 inverts the magenta below it to green;
# (20,10) untouched.
emf40("setrop2-pen.emf", [emf_record(20, struct.pack("<I", 6)), moveto(0, 20), lineto(40, 20)])
# R2_XORPEN set inside a saved state is gone after the restore: the green fill is a plain copy,
# (20,20) green (XOR would give white).
emf40("setrop2-restored.emf", [emf_record(33, b""), emf_record(20, struct.pack("<I", 7)),
                               emf_record(34, struct.pack("<i", -1)), emf_select(NULL_PEN),
                               emf_rect(43, 0, 0, 40, 40)])

# ---------------------------------------------------------------- pattern brushes (EMF)
# FOUR as a DIB pattern brush filling the picture, tiled from (0,0): (10,10) red, (11,10) blue,
# (10,11) green, (11,11) yellow; with the brush origin at (1,0): (10,10) blue, (11,10) red.


def emf_pattern_brush(kind, index, dib):
    bmi, bits = split(dib)
    return emf_record(kind, struct.pack("<IIIIII", index, 0, 32, len(bmi), 32 + len(bmi), len(bits)) + bmi + bits)


fill = [emf_select(NULL_PEN), emf_rect(43, 0, 0, 40, 40)]
emf40("dibpatternbrush.emf", [emf_pattern_brush(94, 3, FOUR), emf_select(3)] + fill)
emf40("brushorigin.emf", [emf_record(13, struct.pack("<ii", 1, 0)), emf_pattern_brush(94, 3, FOUR), emf_select(3)]
      + fill)
# A monochrome 2 x 2 checker (top row 0 1, bottom row 1 0) in the text colour red (0 bits) and the
# background colour blue (1 bits): (10,10) red, (11,10) blue, (10,11) blue, (11,11) red.
checker = dib1([[0, 1], [1, 0]])
emf40("monobrush.emf", [emf_record(24, colorref(*RED)), emf_record(25, colorref(*BLUE)),
                        emf_pattern_brush(93, 3, checker), emf_select(3)] + fill)

# ---------------------------------------------------------------- WMF
# Each WMF file: wmf40's green brush (slot 0) and null pen (slot 1); the destination magenta.
#  - DIBSTRETCHBLT SRCINVERT of a 1 x 1 yellow DIB over (0,0)-(10,10): yellow ^ magenta, (5,5) cyan.
#  - STRETCHDIB SRCAND of it over (10,0)-(20,10): yellow & magenta, (15,5) red.
#  - DIBBITBLT NOTSRCCOPY of it at (20,0): (20,0) blue.
#  - the old BITBLT SRCINVERT of a 16 x 2 white monochrome bitmap at (0,20): white ^ magenta,
#    (5,20) green.
#  - PATBLT PATINVERT over (20,20) 10 x 10: green ^ magenta, (25,25) white.
yellow = dib24([[YELLOW]])
white_mono = struct.pack("<hhhhBB", 0, 16, 2, 2, 1, 1) + bytes((0xFF,) * 4)
wmf40("wmf-rops.wmf", [
    wmf_record(0x0B41, raw=struct.pack("<I8h", 0x00660046, 1, 1, 0, 0, 10, 10, 0, 0) + yellow),
    wmf_record(0x0F43, raw=struct.pack("<IH8h", 0x008800C6, 0, 1, 1, 0, 0, 10, 10, 0, 10) + yellow),
    wmf_record(0x0940, raw=struct.pack("<I6h", 0x00330008, 0, 0, 1, 1, 0, 20) + yellow),
    wmf_record(0x0922, raw=struct.pack("<I6h", 0x00660046, 0, 0, 2, 16, 20, 0) + white_mono),
    wmf_record(0x061D, raw=struct.pack("<Ihhhh", 0x005A0049, 10, 10, 20, 20)),
])
# STRETCHDIB of FOUR from the bottom edge upwards (y 40, height -40): (10,10) green, (30,30) blue.
wmf40("stretchdib-mirror.wmf", [wmf_record(0x0F43, raw=struct.pack("<IH8h", 0x00CC0020, 0, 2, 2, 0, 0, -40, 40, 40, 0)
                                           + FOUR)])
# DIBBITBLT of part of a 2 x 4 DIB whose rows are, top first, red, green, blue, yellow: source y 0
# and height 2 count from the bitmap's bottom row, so the part is its blue and yellow rows, at
# (10,10): (10,10) blue, (10,11) yellow (from the top they would be red and green).
tall = dib24([[RED, RED], [GREEN, GREEN], [BLUE, BLUE], [YELLOW, YELLOW]])
wmf40("dibbitblt-part.wmf", [wmf_record(0x0940, raw=struct.pack("<I6h", 0x00CC0020, 0, 0, 2, 2, 10, 10) + tall)])
# The old BITBLT of a 16 x 2 monochrome bitmap whose top row is 0xF0 0x0F (each byte's leftmost
# pixel in its highest bit) at (4,4): (5,4) white, (9,4) black, (13,4) black, (17,4) white.
mixed = struct.pack("<hhhhBB", 0, 16, 2, 2, 1, 1) + bytes((0xF0, 0x0F, 0, 0))
wmf40("bitblt-old-bits.wmf", [wmf_record(0x0922, raw=struct.pack("<I6h", 0x00CC0020, 0, 0, 2, 16, 4, 4) + mixed)])
# The same with a red text colour and a blue background: the 0 bits red, the 1 bits blue, so (5,4)
# blue and (9,4) red.
wmf40("bitblt-old-colours.wmf", [wmf_record(0x0209, raw=colorref(*RED)), wmf_record(0x0201, raw=colorref(*BLUE)),
                                 wmf_record(0x0922, raw=struct.pack("<I6h", 0x00CC0020, 0, 0, 2, 16, 4, 4) + mixed)])
# SETROP2 R2_XORPEN, then a green fill of (0,0)-(41,41): green ^ magenta, (20,20) white.
wmf40("setrop2.wmf", [wmf_record(0x0104, 7), wmf_record(0x041B, 41, 41, 0, 0)])
# Pattern brushes (slot 2), filling the picture: DIBCREATEPATTERNBRUSH of FOUR, tiled from (0,0)
# as in dibpatternbrush.emf; CREATEPATTERNBRUSH of the monochrome checker (rows 0x40 and 0x80,
# two bytes each) in the text colour red and the background colour blue, as in monobrush.emf.
wmf_fill = [select(2), wmf_record(0x041B, 41, 41, 0, 0)]
wmf40("dibcreatepatternbrush.wmf", [wmf_record(0x0142, 5, 0, raw=FOUR)] + wmf_fill)
old_checker = struct.pack("<hhhhBBI", 0, 2, 2, 2, 1, 1, 0) + b"\0" * 18 + bytes((0x40, 0, 0x80, 0))
wmf40("createpatternbrush.wmf", [wmf_record(0x0209, raw=colorref(*RED)), wmf_record(0x0201, raw=colorref(*BLUE)),
                                 wmf_record(0x01F9, raw=old_checker)] + wmf_fill)

# ---------------------------------------------------------------- DIB kinds and source rectangles
def dib_header(width, height, bits, compression=0, colours=0, size=40):
    return struct.pack("<IiiHHIIiiII", size, width, height, 1, bits, compression, 0, 0, 0, colours, 0)


def rows_bottom_up(rows_top_down, pack):
    """Rows of pixels, top row first, packed by pack(row) and padded to 4 bytes, bottom row first."""
    bits = b""
    for row in reversed(rows_top_down):
        line = pack(row)
        bits += line + b"\0" * (-len(line) % 4)
    return bits


def whole_picture(dib, size, src=(0, 0)):
    """STRETCHDIBITS of a width x height DIB over the whole picture."""
    return stretchdibits((0, 0), (40, 40), src, size, dib)


# BI_BITFIELDS, 16 bits 5-6-5 (masks F800, 07E0, 001F after the header): a 2 x 1 DIB of 0x8410 (red
# 16 of 31, green 32 of 63, blue 16 of 31, each widened by repeating its bits: 132, 130, 132, a mid
# grey) and 0xF800 (red): (10,20) 0x848284, (30,20) red. Read as 5-5-5 the grey would be (8, 0, 132).
mask565 = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
grey565 = dib_header(2, 1, 16, 3) + mask565 + struct.pack("<HHI", 0x8410, 0xF800, 0)
emf40("bitfields16.emf", [emf_record(81, struct.pack("<4i2i2i2iIIIIIIii", 0, 0, 40, 40, 0, 0, 0, 0, 2, 1, 80, 52, 132,
                                                     8, 0, 0x00CC0020, 40, 40) + grey565)])
# The same DIB packed in a WMF DIBSTRETCHBLT: its bits follow the 12 bytes of masks.
wmf40("bitfields16.wmf", [wmf_record(0x0B41, raw=struct.pack("<I8h", 0x00CC0020, 1, 2, 0, 0, 40, 40, 0, 0) + grey565)])
# BI_BITFIELDS, 32 bits with red in the lowest byte and blue in the third (masks FF, FF00, FF0000):
# the pixels 0x000000FF and 0x00FF0000 are red and blue: (10,20) red, (30,20) blue.
swapped = dib_header(2, 1, 32, 3) + struct.pack("<III", 0xFF, 0xFF00, 0xFF0000) + struct.pack("<II", 0xFF, 0xFF0000)
emf40("bitfields32.emf", [emf_record(81, struct.pack("<4i2i2i2iIIIIIIii", 0, 0, 40, 40, 0, 0, 0, 0, 2, 1, 80, 52, 132,
                                                     8, 0, 0x00CC0020, 40, 40) + swapped)])

# The 12-byte core header (16-bit width and height) and a colour table of three-byte entries: a
# 2 x 2 one-bit checker, top row 0 1, bottom row 1 0, index 0 red and 1 blue, over the whole
# picture: (10,10) red, (30,10) blue, (10,30) blue, (30,30) red. In the WMF its bits follow the six
# bytes of colours.
core = struct.pack("<IHHHH", 12, 2, 2, 1, 1) + bytes((0, 0, 255, 255, 0, 0)) \
    + rows_bottom_up([[0, 1], [1, 0]], lambda row: bytes((row[0] << 7 | row[1] << 6,)))
emf40("core-header.emf", [emf_record(81, struct.pack("<4i2i2i2iIIIIIIii", 0, 0, 40, 40, 0, 0, 0, 0, 2, 2, 80, 18, 98,
                                                     8, 0, 0x00CC0020, 40, 40) + core)])
wmf40("core-header.wmf", [wmf_record(0x0B41, raw=struct.pack("<I8h", 0x00CC0020, 2, 2, 0, 0, 40, 40, 0, 0) + core)])

# A negative source width or height runs left or up from the source corner and mirrors FOUR
# (top row red, blue; bottom row green, yellow): x 2, width -2 gives (10,10) blue, (30,10) red,
# (10,30) yellow, (30,30) green; y 2 (from the bottom), height -2 gives (10,10) green,
# (30,10) yellow, (10,30) red, (30,30) blue. A source of width -2 onto a destination of width -40
# from x 40 is mirrored twice, so upright: (10,10) red, (30,10) blue.
emf40("stretchdibits-source-mirror-x.emf", [stretchdibits((0, 0), (40, 40), (2, 0), (-2, 2), FOUR)])
emf40("stretchdibits-source-mirror-y.emf", [stretchdibits((0, 0), (40, 40), (0, 2), (2, -2), FOUR)])
emf40("stretchdibits-mirror-twice.emf", [stretchdibits((40, 0), (-40, 40), (2, 0), (-2, 2), FOUR)])
# The WMF's STRETCHDIB likewise: source x 2, width -2 (10,10) blue, (30,30) green.
wmf40("stretchdib-source-mirror.wmf", [wmf_record(0x0F43, raw=struct.pack("<IH8h", 0x00CC0020, 0, 2, -2, 0, 2, 40, 40, 0,
                                                                           0) + FOUR)])

# RLE4: a 4 x 2 DIB, index 0 black, 1 red, 2 blue, 3 green. Its bottom row is the run 04 12 (four
# pixels of the nibbles 1, 2 in turn: red, blue, red, blue), then end of line; its top row the
# literal run 00 04 31 20 (green, red, blue, black), then end of bitmap. Over the whole picture:
# (5,10) green, (15,10) red, (25,10) blue, (35,10) black, (5,30) red, (15,30) blue. Each byte's first
# pixel is its high nibble.
rle4 = dib_header(4, 2, 4, 2, 4) + b"".join(bytes((b, g, r, 0)) for r, g, b in (BLACK, RED, BLUE, GREEN)) \
    + bytes((4, 0x12, 0, 0, 0, 4, 0x31, 0x20, 0, 1))
emf40("rle4.emf", [whole_picture(rle4, (4, 2))])

# SETDIBITSTODEVICE of a top-down 2 x 4 DIB (rows, top first, red, green, blue, yellow) whose bits
# hold two scans from scan 0, which for a top-down bitmap are its top two rows (red, green). The
# source rectangle x 0, y 2 (from the whole bitmap's bottom), 2 x 1 is the row above the scans'
# lowest: green, at (10,10): (10,10) green, (11,10) green, (10,11) untouched. Counted from the
# bottom, the scans would be blue and yellow, and the rectangle not in them.
top_down = struct.pack("<IiiHHIIiiII", 40, 2, -4, 1, 24, 0, 0, 0, 0, 0, 0)
scans = b"".join(bytes((b, g, r)) * 2 + b"\0\0" for r, g, b in (RED, GREEN))
emf40("setdibitstodevice-topdown.emf", [emf_record(80, struct.pack("<4i2i2i2iIIIIIII", 0, 0, 40, 40, 10, 10, 0, 2, 2, 1,
                                                                   76, 40, 116, len(scans), 0, 0, 2) + top_down + scans)])
# SETDIBITSTODEVICE of the RLE4 DIB's two scans at (10,10): (10,10) green, (11,10) red,
# (10,11) red, (11,11) blue.
rle4_bmi, rle4_bits = rle4[:56], rle4[56:]
emf40("setdibitstodevice-rle4.emf", [emf_record(80, struct.pack("<4i2i2i2iIIIIIII", 0, 0, 40, 40, 10, 10, 0, 0, 4, 2,
                                                                76, 56, 132, len(rle4_bits), 0, 0, 2)
                                                 + rle4_bmi + rle4_bits)])
# The WMF SETDIBTODEV: FOUR's two scans at (5,5) under a window of 20 x 20 units (two pixels each):
# the scans keep the device's pixel size, so (10,10) red, (11,10) blue, (10,11) green,
# (11,11) yellow, (12,10) and (10,12) untouched.
wmf40("setdibtodev.wmf", [wmf_record(0x020C, 20, 20),
                          wmf_record(0x0D33, 0, 2, 0, 0, 0, 2, 2, 5, 5, raw=FOUR)])

# ---------------------------------------------------------------- stretch modes
# A 4 x 2 source whose columns are red, green, red, green shrunk onto 2 x 1 pixels: each pixel takes
# a 2 x 2 block of red and green. BLACKONWHITE ANDs them (black), WHITEONBLACK ORs them (yellow),
# COLORONCOLOR keeps the pixel under the centre (source column 1, row 1: green), HALFTONE averages
# them (0x808000); with no mode set the default is BLACKONWHITE. Band k is row 2k: (0,0) black,
# (0,2) black, (0,4) yellow, (0,6) green, (0,8) 0x808000; (1,2k) the same; (0,1) untouched.
columns = dib24([[RED, GREEN, RED, GREEN]] * 2)
modes = [emf_blit(77, (0, 0, 2, 1), 0x00CC0020, (0, 0), columns, src_size=(4, 2))]
for k, mode in enumerate((1, 2, 3, 4), start=1):
    modes += [emf_record(21, struct.pack("<I", mode)),
              emf_blit(77, (0, 2 * k, 2, 1), 0x00CC0020, (0, 0), columns, src_size=(4, 2))]
emf40("stretch-modes.emf", modes)
# The WMF's SETSTRETCHBLTMODE and DIBSTRETCHBLT likewise (WHITEONBLACK at row 0, HALFTONE at row 2).
wmf40("stretch-modes.wmf", [wmf_record(0x0107, 2),
                            wmf_record(0x0B41, raw=struct.pack("<I8h", 0x00CC0020, 2, 4, 0, 0, 1, 2, 0, 0) + columns),
                            wmf_record(0x0107, 4),
                            wmf_record(0x0B41, raw=struct.pack("<I8h", 0x00CC0020, 2, 4, 0, 0, 1, 2, 2, 0) + columns)])

# ---------------------------------------------------------------- hostile files (the benchmark's)
# 4096 x 4096 pictures of 400 records each drawing over the whole picture: SRCINVERT blits of a
# 2 x 2 bitmap, fills under R2_XORPEN, and fills with a 64 x 64 monochrome pattern brush. The
# drawing budget must end each within a fraction of a second.
big = (0, 0, 4096, 4096), (0, 0, 104038, 104038)
open("rop-blits-4096.emf", "wb").write(emf_file(
    [emf_blit(77, (0, 0, 4096, 4096), 0x00660046, (0, 0), FOUR, src_size=(2, 2))] * 400, *big))
open("rop2-fills-4096.emf", "wb").write(emf_file(
    [emf_brush(1, GREEN), emf_select(1), emf_select(NULL_PEN), emf_record(20, struct.pack("<I", 7))]
    + [emf_rect(43, 0, 0, 4096, 4096)] * 400, *big))
stripes = dib1([[(x // 4 + y // 4) % 2 for x in range(64)] for y in range(64)])
open("pattern-fills-4096.emf", "wb").write(emf_file(
    [emf_pattern_brush(93, 1, stripes), emf_select(1), emf_select(NULL_PEN)] + [emf_rect(43, 0, 0, 4096, 4096)] * 400,
    *big))

# ---------------------------------------------------------------- the right-to-left layout
# A 2 x 1 bitmap, red then blue, stretched over (0,0)-(20,40) under the mirrored layout: logical
# columns 0-19 are device columns 39-20. The bitmap is mirrored with the picture, (25,20) blue and
# (35,20) red, unless the layout keeps bitmaps the right way round (LAYOUT_BITMAPORIENTATIONPRESERVED,
# 8): (25,20) red, (35,20) blue. Columns 0-19 stay magenta either way.
RED_BLUE = dib24([[RED, BLUE]])
emf40("setlayout-rtl-bitmap.emf", [emf_record(115, struct.pack("<I", 1)),
                                   stretchdibits((0, 0), (20, 40), (0, 0), (2, 1), RED_BLUE)])
emf40("setlayout-rtl-bitmap-kept.emf", [emf_record(115, struct.pack("<I", 9)),
                                        stretchdibits((0, 0), (20, 40), (0, 0), (2, 1), RED_BLUE)])
# The same bitmap (32 bits, opaque) by ALPHABLEND at a constant alpha of 255, the layout keeping
# bitmaps round: (25,20) red, (35,20) blue.
red_blue32 = struct.pack("<IiiHHIIiiII", 40, 2, 1, 1, 32, 0, 0, 0, 0, 0, 0)
emf40("setlayout-rtl-alphablend-kept.emf", [
    emf_record(115, struct.pack("<I", 9)),
    emf_record(114, struct.pack("<4i4i", 0, 0, 40, 40, 0, 0, 20, 40) + bytes((0, 0, 255, 0))
               + struct.pack("<ii6fIIIIIIii", 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 108, 40, 148, 8, 2, 1)
               + red_blue32 + bytes((0, 0, 255, 255, 255, 0, 0, 255)))])

# ---------------------------------------------------------------- ALPHABLEND at a constant alpha
# The 2 x 1 red, blue bitmap blended at 128 of 255 over (0,0)-(20,40) under the mirrored layout:
# mirrored with the picture, blue over magenta in columns 20-29, (25,20) (127, 0, 255), red over it
# in 30-39, (35,20) (255, 0, 127).
def alphablend(alpha, *dest):
    return emf_record(114, struct.pack("<4i4i", 0, 0, 40, 40, *dest) + bytes((0, 0, alpha, 0))
                      + struct.pack("<ii6fIIIIIIii", 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 108, 40, 148, 8, 2, 1)
                      + red_blue32 + bytes((0, 0, 255, 255, 255, 0, 0, 255)))


emf40("alphablend-mirrored.emf", [emf_record(115, struct.pack("<I", 1)), alphablend(128, 0, 0, 20, 40)])
# The same over (0,0)-(40,40) with the clip cut to (0,0)-(30,40) by INTERSECTCLIPRECT: red over
# magenta at (10,20), blue over it at (25,20), and (35,20) left magenta.
emf40("alphablend-clipped.emf", [emf_rect(30, 0, 0, 30, 40), alphablend(128, 0, 0, 40, 40)])
