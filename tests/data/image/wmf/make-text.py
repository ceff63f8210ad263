#!/usr/bin/env python3
"""Writes the text fixtures of the metafile player, record by hand, by the published layouts.

Run from this folder: python3 make-text.py. Each file is a 40 x 40 picture (one logical unit a
pixel) on the magenta that marks what nothing drew, with text in Liberation Sans (Debian's
fonts-liberation2). The tests check the pixels worked out beside each file from the face's design:
its cell is 1.117 em high (ascent 0.905, descent 0.212), "I" is 0.278 em wide with its stem from
0.09 to 0.19 em, "H" 0.722 em wide.
"""
import struct

from metafile_records import (
    BLACK, BLUE, RED, colorref, emf40, emf_brush, emf_record, emf_rect, emf_select, font, select, wmf40,
    wmf_record,
)

FACE = "Liberation Sans"
OPAQUE, CLIPPED, NO_RECT, SMALL_CHARS = 0x2, 0x4, 0x100, 0x200


def emf_font(i, height, width=0, underline=0, strike=0, charset=0):
    logfont = struct.pack("<I5i8B", i, height, width, 0, 0, 400, 0, underline, strike, charset, 0, 0, 0, 0)
    return emf_record(82, logfont + FACE.encode("utf-16-le").ljust(64, b"\0"))


def emrtext(x, y, count, string_at, options=0, rect=(0, 0, 0, 0), dx_at=0):
    return struct.pack("<iiIII4iI", x, y, count, string_at, options, *rect, dx_at)


def exttextout(x, y, text, options=0, rect=(0, 0, 0, 0), dx=None, wide=True, mode=1, encoded=None):
    """EXTTEXTOUTW (or A): bounds, graphics mode, scales, an EMRTEXT at 36, the string at 76, the advances.
    The string is the text's characters, or the units given already encoded."""
    chars = encoded if encoded is not None else text.encode("utf-16-le" if wide else "cp1250")
    chars += b"\0" * (-len(chars) % 4)
    dx_at = 76 + len(chars) if dx else 0
    body = (struct.pack("<4iIff", 0, 0, 40, 40, mode, 1, 1) + emrtext(x, y, len(text), 76, options, rect, dx_at)
            + chars + (struct.pack("<%di" % len(dx), *dx) if dx else b""))
    return emf_record(84 if wide else 83, body)


def text_setup(height, background_mode=1):
    """The font selected, black text, the background blue and transparent (1) or opaque (2)."""
    return [emf_font(3, height), emf_select(3), emf_record(24, colorref(*BLACK)),
            emf_record(25, colorref(*BLUE)), emf_record(18, struct.pack("<I", background_mode))]


def text40(name, height, records, background_mode=1, width=0, **font_flags):
    setup = text_setup(height, background_mode)
    setup[0] = emf_font(3, height, width, **font_flags)
    emf40(name, setup + records)


# Advances: "II" from (4, 5) at 20 px, each I placed 24 units on. The first stem lies in columns
# 6-7, the second in 30-31 (by its own advance it would lie in 11-13); nothing between.
text40("text-dx.emf", -20, [exttextout(4, 5, "II", dx=[24, 24])])
text40("text-dx-ansi.emf", -20, [exttextout(4, 5, "II", dx=[24, 24], wide=False)])
wmf40("text-dx.wmf", [font(-20, face=FACE.encode()), select(2), wmf_record(0x0102, 1),
                      wmf_record(0x0A32, 5, 4, 2, 0, raw=b"II" + struct.pack("<2h", 24, 24))])

# The cell: "H" from (5, 5), top aligned, on an opaque blue background. A height of 20 is the whole
# cell: rows 5-24. A height of -20 is the em: the cell is 22.3 rows, 5-27.
text40("text-cell-positive.emf", 20, [exttextout(5, 5, "H")], background_mode=2)
text40("text-cell-negative.emf", -20, [exttextout(5, 5, "H")], background_mode=2)

# The current position: aligned to update it (TA_UPDATECP), moved to (4, 5); two "I"s whose own
# reference (30, 30) is not used, each advancing 20: stems in columns 6-7 and 26-27, nothing at
# the bottom right.
text40("text-update-position.emf", -20, [emf_record(22, struct.pack("<I", 1)), emf_record(27, struct.pack("<ii", 4, 5)),
                                         exttextout(30, 30, "I", dx=[20]), exttextout(30, 30, "I", dx=[20])])

# The record's rectangle: filled blue without characters (2, 2)-(38, 12); or "HH" from (5, 5) cut
# to (0, 0)-(40, 12): ink only in rows 5-11.
text40("text-opaque-box.emf", -20, [exttextout(0, 0, "", OPAQUE, (2, 2, 38, 12))])
text40("text-clipped.emf", -20, [exttextout(5, 5, "HH", CLIPPED, (0, 0, 40, 12))])


def smalltextout(x, y, text, options, rect=None, encoded=None):
    wide = not options & SMALL_CHARS
    chars = encoded if encoded is not None else text.encode("utf-16-le" if wide else "cp1250")
    body = struct.pack("<iiIIIff", x, y, len(text), options, 1, 1, 1)
    body += struct.pack("<4i", *rect) if rect else b""
    return emf_record(108, body + chars + b"\0" * (-len(chars) % 4))


# SMALLTEXTOUT: 8-bit "HH" from (5, 5) without a rectangle; 16-bit "H" with the rectangle
# (0, 30)-(40, 40) filled blue.
text40("text-small.emf", -20, [smalltextout(5, 5, "HH", NO_RECT | SMALL_CHARS)])
text40("text-small-wide.emf", -12, [smalltextout(5, 5, "H", OPAQUE, (0, 30, 40, 40))])

# POLYTEXTOUTW: "H" 12 px from (2, 2) and from (22, 22); nothing in the other two quarters.
h = "H".encode("utf-16-le") + b"\0\0"
poly = struct.pack("<4iIffI", 0, 0, 40, 40, 1, 1, 1, 2)
poly += emrtext(2, 2, 1, 120) + emrtext(22, 22, 1, 124) + h + h
text40("text-polytextout.emf", -12, [emf_record(97, poly)])

# Text in a path: "H" 30 px from (5, 2) between BEGINPATH and ENDPATH, the path filled red: its
# stems red, no black (the text itself is not drawn).
text40("text-path.emf", -30, [emf_record(59, b""), exttextout(5, 2, "H"), emf_record(60, b""),
                              emf_brush(4, RED), emf_select(4), emf_record(62, struct.pack("<4i", 0, 0, 40, 40))])

# A given average width: "H" 10 px high from (2, 5) whose characters average 12 units across, about
# twice the face's own (0.5 to 0.6 em): its right stem (0.54 to 0.64 em on) lies in columns 12-17,
# where at its own width nothing would reach past column 8.
text40("text-width.emf", -10, [exttextout(2, 5, "H")], width=12)


# ---- the compatible graphics mode, spacing, glyph indices and charsets ----

ETO_GLYPH_INDEX, ETO_PDY = 0x10, 0x2000
TA_BASELINE = 24


def wmf_font(height, charset=0):
    logfont = struct.pack("<5h8B", height, 0, 0, 0, 400, 0, 0, 0, charset, 0, 0, 0, 0)
    return wmf_record(0x02FB, raw=logfont + FACE.encode().ljust(32, b"\0"))


def wmf_text40(name, height, records, charset=0):
    """The font in slot 2, black text on a transparent background."""
    wmf40(name, [wmf_font(height, charset), select(2), wmf_record(0x0102, 1)] + records)


def textout(x, y, chars):
    """TEXTOUT: the count, the string padded to an even length, y, x."""
    return wmf_record(0x0521, len(chars), raw=chars + b"\0" * (len(chars) % 2) + struct.pack("<hh", y, x))


def emf_mapping(window_ext, viewport_ext=(40, 40), window_org=(0, 0)):
    """The anisotropic map mode: the window (from its origin) onto the viewport's extent."""
    return [emf_record(17, struct.pack("<I", 8)), emf_record(10, struct.pack("<ii", *window_org)),
            emf_record(9, struct.pack("<ii", *window_ext)), emf_record(11, struct.pack("<ii", *viewport_ext))]


# Under a window whose y grows upwards (origin at the bottom left), "L" at (5, 20) on its baseline:
# the compatible mode draws it upright above device row 20 (its stem in rows 6-19), not upside down
# below it.
wmf_text40("text-upright-y-up.wmf", -20, [
    wmf_record(0x020B, 40, 0), wmf_record(0x020C, -40, 40), wmf_record(0x012E, TA_BASELINE), textout(5, 20, b"L")])
# Under a window whose x grows leftwards (origin at the right), "L" at (35, 5): upright and left to
# right from device column 5 (its stem in columns 6-8, its foot reaching column 16), nothing left of it.
wmf_text40("text-upright-x-left.wmf", -20, [
    wmf_record(0x020B, 0, 40), wmf_record(0x020C, 40, -40), textout(35, 5, b"L")])
# Under an x-only scale of a half, "H" 20 high at (10, 5): in the compatible mode (1) it keeps the
# face's width (its right stem in columns 15-17, from 0.54 to 0.64 em on from column 5); in the
# advanced mode (2) it follows the transform and is squeezed to half (right stem in columns 10-11).
text40("text-upright-x-scale.emf", -20, emf_mapping((80, 40)) + [exttextout(10, 5, "H", mode=1)])
text40("text-advanced-x-scale.emf", -20, emf_mapping((80, 40)) + [exttextout(10, 5, "H", mode=2)])
# Advances under a scale of two: "II" 10 units (20 px) high from (2, 3), each I placed 12 units
# (24 px) on: stems in columns 5-7 and 29-31 from device (4, 6), nothing between.
text40("text-dx-scaled.emf", -10, emf_mapping((20, 20)) + [exttextout(2, 3, "II", dx=[12, 12])])

# Underline and strike-out run across the whole string: "II" 20 px from (4, 5), each I placed 24 on
# (advances of 24, 24): the lines cross the gap between the stems (columns 10-26), below the
# baseline (row 23) and across the stems' middle.
text40("text-underline-dx.emf", -20, [exttextout(4, 5, "II", dx=[24, 24])], underline=1, strike=1)

# Advances as pairs (ETO_PDY): "II" from (4, 10), top aligned, each pair 24 along and 8 up: the
# second I stands 24 on and 8 higher (rows 5-20 instead of 13-28).
text40("text-pdy.emf", -20, [exttextout(4, 10, "II", ETO_PDY, dx=[24, 8, 24, 8])])

# A clip in force, (0, 0)-(40, 20), and "HH" from (5, 5) clipped to (0, 12)-(40, 40): ink only in
# rows 12-19, where both cut.
text40("text-clipped-in-clip.emf", -20, [emf_rect(30, 0, 0, 40, 20),
                                         exttextout(5, 5, "HH", CLIPPED, (0, 12, 40, 40))])

# Glyph indices (ETO_GLYPH_INDEX): glyph 43 of Liberation Sans is "H" (43 as a character is "+"):
# from (5, 5) at 20 px, the tops of both stems (rows 8-10, columns 5-9 and 15-18), where "+" has none.
text40("text-glyph-index.emf", -20, [exttextout(5, 5, "H", ETO_GLYPH_INDEX, encoded=struct.pack("<H", 43))])

# SETTEXTCHAREXTRA: 18 units on every character: the second of "II" from (4, 5) stands 5.6 + 18
# on, its stem in columns 29-31 instead of 11-13.
wmf_text40("text-char-extra.wmf", -20, [wmf_record(0x0108, 18), textout(4, 5, b"II")])
# SETTEXTJUSTIFICATION: 16 units on the one break character of "I I": the last I stands 27.1 on,
# its stem in columns 33-34 instead of 17-18.
wmf_text40("text-justification.wmf", -20, [wmf_record(0x020A, 1, 16), textout(4, 5, b"I I")])
text40("text-justification.emf", -20, [emf_record(120, struct.pack("<ii", 16, 1)), exttextout(4, 5, "I I")])

# 8-bit strings in the charset of the font: each file's bytes, drawn as its charset reads them, give
# the pixels of the same character written as UTF-16 (text-charset-<char>.emf), which another code
# page would read as another letter (or, for the double-byte charsets, as two). OEM fonts read code
# page 852, Mac fonts Mac Roman.
CHARSETS = [  # name, charset, bytes, the character they stand for
    ("ansi", 0, b"\xa5", "\u00a5"), ("default", 1, b"\xa5", "\u0104"), ("easteurope", 238, b"\xa3", "\u0141"),
    ("russian", 204, b"\xc6", "\u0416"), ("greek", 161, b"\xd3", "\u03a3"), ("turkish", 162, b"\xd0", "\u011e"),
    ("baltic", 186, b"\xd0", "\u0160"), ("vietnamese", 163, b"\xdd", "\u01af"), ("hebrew", 177, b"\xf9", "\u05e9"),
    ("arabic", 178, b"\xc7", "\u0627"), ("thai", 222, b"\xa1", "\u0e01"), ("symbol", 2, b"\xc6", "\u00c6"),
    ("shiftjis", 128, b"\x83\xb0", "\u03a3"), ("hangul", 129, b"\xa5\xd2", "\u03a3"), ("johab", 130, b"\xdb\x62", "\u03a3"),
    ("gb2312", 134, b"\xa6\xb2", "\u03a3"), ("big5", 136, b"\xa3\x55", "\u03a3"), ("oem", 255, b"\x9d", "\u0141"),
    ("mac", 77, b"\x80", "\u00c4"),
]
for name, charset, encoded, char in CHARSETS:
    text40("text-charset-%04x.emf" % ord(char), -20, [exttextout(5, 5, char)])
    text40("text-charset-%s.emf" % name, -20, [exttextout(5, 5, "?" * len(encoded), wide=False, encoded=encoded)],
           charset=charset)
# The other 8-bit records: TEXTOUT (WMF), SMALLTEXTOUT and POLYTEXTOUTA in a Russian font.
wmf_text40("text-charset-russian.wmf", -20, [textout(5, 5, b"\xc6")], charset=204)
text40("text-charset-russian-small.emf", -20, [smalltextout(5, 5, "?", NO_RECT | SMALL_CHARS, encoded=b"\xc6")], charset=204)
polya = struct.pack("<4iIffI", 0, 0, 40, 40, 1, 1, 1, 1) + emrtext(5, 5, 1, 80) + b"\xc6\0\0\0"
text40("text-charset-russian-poly.emf", -20, [emf_record(96, polya)], charset=204)

# A double-byte character takes the advances of both its bytes: from (2, 5) at 20 px, a kanji whose
# second byte is "I" (Shift-JIS 89 49), then "I", with advances of 20 and 6 for the kanji's bytes:
# the "I" stands 26 on, its stem in columns 30-31. Read byte by byte, or given one byte's advance,
# an "I" would stand 20 on (stem in columns 24-25). The same in a Hangul font (81 49) in a WMF.
DBCS_DX = [20, 6, 10]
text40("text-dbcs-dx.emf", -20, [exttextout(2, 5, "???", dx=DBCS_DX, wide=False, encoded=b"\x89II")], charset=128)
wmf_text40("text-dbcs-dx.wmf", -20, [wmf_record(0x0A32, 5, 2, 3, 0, raw=b"\x81II\0" + struct.pack("<3h", *DBCS_DX))],
           charset=129)
# With pairs of advances (ETO_PDY), both of its bytes' rises too: Big5 A4 49 then "I" from (2, 17),
# the kanji's pairs (20, 0) and (6, 12): the "I" stands 26 on and 12 higher (stem rows 8-23, not 20-35).
text40("text-dbcs-pdy.emf", -20, [exttextout(2, 17, "???", ETO_PDY, dx=[20, 0, 6, 12, 10, 0], wide=False,
                                             encoded=b"\xa4II")], charset=136)

# The budget: every character laid out is paid for before it is, on the picture or not, and every
# piece of a placed line drawn one by one on top. A POLYTEXTOUTW whose entries all share one string
# of 4000 characters: 200 entries far off the picture, or 100 placed on one point of it, spend the
# whole budget, and the file is refused; 10 entries off the picture leave it for the rectangle after
# them (green).
def shared_text(entries, placed, x):
    count = 4000
    string_at = 40 + 40 * entries
    dx_at = string_at + 2 * count if placed else 0
    body = struct.pack("<4iIffI", 0, 0, 40, 40, 1, 1, 1, entries)
    body += emrtext(x, 5, count, string_at, dx_at=dx_at) * entries + "AB".encode("utf-16-le") * (count // 2)
    body += struct.pack("<%di" % count, *[0] * count) if placed else b""
    return [emf_record(97, body), emf_rect(43, 0, 0, 40, 40)]


# The right-to-left layout keeps text readable: "L" 20 px at (5, 5), top aligned, mirrored to device
# column 35 with its alignment turned from left to right, so it ends there and starts at 23.9 (0.556
# em on): its stem upright in columns 25-27, rows 10-22, its foot to the right of it along rows
# 21-22; nothing right of column 29 above row 20 (where a mirrored glyph's stem would be) and
# nothing left of column 23. The same in the compatible mode (WMF) and the advanced one (EMF).
RTL = emf_record(115, struct.pack("<I", 1))
text40("text-rtl.emf", -20, [RTL, exttextout(5, 5, "L", mode=2)])
wmf_text40("text-rtl.wmf", -20, [wmf_record(0x0149, 1, 0), textout(5, 5, b"L")])
# Updating the current position under it: from (5, 5) two "I"s, each advancing 10. The first ends
# at device column 35 (stem in 27-28), the position moves on to logical 15, device 25, where the
# second ends (stem in 17-18); nothing left of column 15.
text40("text-rtl-update-position.emf", -20, [RTL, emf_record(22, struct.pack("<I", 1)), emf_record(27, struct.pack("<ii", 5, 5)),
                                             exttextout(30, 30, "I", dx=[10]), exttextout(30, 30, "I", dx=[10])])

text40("text-budget-shared.emf", -12, shared_text(200, False, -100000))
text40("text-budget-stacked.emf", -12, shared_text(100, True, 5))
text40("text-budget-few.emf", -12, shared_text(10, False, -100000))
