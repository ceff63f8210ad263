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
    BLACK, BLUE, RED, colorref, emf40, emf_brush, emf_record, emf_select, font, select, wmf40, wmf_record,
)

FACE = "Liberation Sans"
OPAQUE, CLIPPED, NO_RECT, SMALL_CHARS = 0x2, 0x4, 0x100, 0x200


def emf_font(i, height, width=0):
    logfont = struct.pack("<I5i8B", i, height, width, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0)
    return emf_record(82, logfont + FACE.encode("utf-16-le").ljust(64, b"\0"))


def emrtext(x, y, count, string_at, options=0, rect=(0, 0, 0, 0), dx_at=0):
    return struct.pack("<iiIII4iI", x, y, count, string_at, options, *rect, dx_at)


def exttextout(x, y, text, options=0, rect=(0, 0, 0, 0), dx=None, wide=True):
    """EXTTEXTOUTW (or A): bounds, graphics mode, scales, an EMRTEXT at 36, the string at 76, the advances."""
    chars = text.encode("utf-16-le" if wide else "cp1250")
    chars += b"\0" * (-len(chars) % 4)
    dx_at = 76 + len(chars) if dx else 0
    body = (struct.pack("<4iIff", 0, 0, 40, 40, 1, 1, 1) + emrtext(x, y, len(text), 76, options, rect, dx_at)
            + chars + (struct.pack("<%di" % len(dx), *dx) if dx else b""))
    return emf_record(84 if wide else 83, body)


def text_setup(height, background_mode=1):
    """The font selected, black text, the background blue and transparent (1) or opaque (2)."""
    return [emf_font(3, height), emf_select(3), emf_record(24, colorref(*BLACK)),
            emf_record(25, colorref(*BLUE)), emf_record(18, struct.pack("<I", background_mode))]


def text40(name, height, records, background_mode=1, width=0):
    setup = text_setup(height, background_mode)
    setup[0] = emf_font(3, height, width)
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


def smalltextout(x, y, text, options, rect=None):
    wide = not options & SMALL_CHARS
    chars = text.encode("utf-16-le" if wide else "cp1250")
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
