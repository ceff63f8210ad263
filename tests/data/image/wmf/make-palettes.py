#!/usr/bin/env python3
"""Writes the fixtures of logical palettes and the colours that name their entries.

Run from this folder: python3 make-palettes.py. Each file is a 40 x 40 picture (one logical unit a
pixel, the undrawn part magenta) with the setup of emf40 / wmf40; the pixels the tests expect are
worked out beside each file. A palette entry is four bytes, red, green, blue and flags, and a
colour whose high byte is 1 (PALETTEINDEX) names the entry of its low word in the palette in force
when it draws: a palette selected, changed or restored after the pen, brush or colour was
selected recolours the drawing that follows.
"""
import struct

from metafile_records import (
    wmf_record, select, RED, GREEN, BLUE, BLACK, YELLOW, emf_record, emf_rect, NULL_PEN, emf_select,
    emf40, wmf40, emf_file, moveto, lineto, emf_brush,
)

WHITE = (255, 255, 255)
RESERVED = 1  # PC_RESERVED: an entry ANIMATEPALETTE may change


def entries(*colours, flags=0):
    return b"".join(bytes((r, g, b, flags)) for r, g, b in colours)


def index(i):
    return struct.pack("<I", 0x01000000 | i)


# ---------------------------------------------------------------- EMF
def emf_palette(slot, *colours):
    return emf_record(49, struct.pack("<IHH", slot, 0x0300, len(colours)) + entries(*colours))


def select_palette(slot):
    return emf_record(48, struct.pack("<I", slot))


REALIZE = emf_record(52, b"")


def emf_index_brush(slot, i):
    return emf_record(39, struct.pack("<II4sI", slot, 0, index(i), 0))


def fill(slot, left, right):
    """Selects the brush and fills (left, 0)-(right, 40) without a pen."""
    return [emf_select(slot), emf_select(NULL_PEN), emf_rect(43, left, 0, right, 40)]


RGB3 = emf_palette(3, RED, GREEN, BLUE)
# A brush of entry 2 of the palette red, green, blue fills the left half: (10,20) blue.
emf40("palette-brush.emf", [RGB3, select_palette(3), REALIZE, emf_index_brush(4, 2)] + fill(4, 0, 20))
# A 5-unit pen of entry 1 along row 20: (20,20) green.
emf40("palette-pen.emf", [RGB3, select_palette(3), emf_record(38, struct.pack("<IIii4s", 4, 0, 5, 0, index(1))),
                          emf_select(4), moveto(0, 20), lineto(40, 20)])
# The text colour entry 0 (red) and the background colour entry 1 (green), seen through a monochrome
# 2 x 2 checker brush (top row 0 1, bottom row 1 0; its 0 bits take the text colour, its 1 bits the
# background's) filling the picture: (10,10) red, (11,10) green.
checker = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 1, 0, 0, 0, 0, 2, 0) + entries(BLACK, WHITE) \
    + bytes((0x80, 0, 0, 0, 0x40, 0, 0, 0))
emf40("palette-text-background.emf", [RGB3, select_palette(3), emf_record(24, index(0)), emf_record(25, index(1)),
                                      emf_record(93, struct.pack("<IIIIII", 4, 0, 32, 48, 80, 8) + checker)]
      + fill(4, 0, 40))
# SETPALETTEENTRIES sets entry 2 to yellow before the brush is selected: (10,20) yellow.
emf40("palette-setentries.emf", [RGB3, select_palette(3),
                                 emf_record(50, struct.pack("<III", 3, 2, 1) + entries(YELLOW)),
                                 emf_index_brush(4, 2)] + fill(4, 0, 20))
# RESIZEPALETTE to two entries: entry 2 is past the end and entry 0 is used: (10,20) red.
emf40("palette-resize.emf", [RGB3, select_palette(3), emf_record(51, struct.pack("<II", 3, 2)),
                             emf_index_brush(4, 2)] + fill(4, 0, 20))
# DEFAULT_PALETTE selected again: entry 2 of the system's palette is dark green: (10,20) 0x008000.
emf40("palette-default.emf", [RGB3, select_palette(3), select_palette(0x8000000F), emf_index_brush(4, 2)]
      + fill(4, 0, 20))
# The metafile's own palette (yellow, blue in its end record) is selected before playing: a brush
# of entry 1 fills blue, (10,20); with no palette of its own, entry 1 of the system's is dark red.
open("palette-own.emf", "wb").write(emf_file(
    [emf_index_brush(4, 1)] + fill(4, 0, 20), (0, 0, 40, 40), (0, 0, 1016, 1016), handles=8,
    palette=[(255, 255, 0, 0), (0, 0, 255, 0)]))
# STRETCHDIBITS of a 2 x 1 one-bit DIB whose colour table (DIB_PAL_COLORS) is the 16-bit palette
# indices 2 and 0: its pixels 0, 1 are entries 2 and 0, blue and red: (10,20) blue, (30,20) red.
pal_dib = struct.pack("<IiiHHIIiiII", 40, 2, 1, 1, 1, 0, 0, 0, 0, 2, 0) + struct.pack("<HH", 2, 0)
pal_bits = bytes((0x40, 0, 0, 0))
emf40("palette-dib.emf", [RGB3, select_palette(3),
                          emf_record(81, struct.pack("<4i2i2i2iIIIIIIii", 0, 0, 40, 40, 0, 0, 0, 0, 2, 1, 80,
                                                     len(pal_dib), 80 + len(pal_dib), 4, 1, 0x00CC0020, 40, 40)
                                     + pal_dib + pal_bits)])

SAVE, RESTORE = emf_record(33, b""), emf_record(34, struct.pack("<i", -1))
BGR3 = emf_palette(5, BLUE, GREEN, RED)
# The palette is part of the saved state: palette 3 selected, saved, palette 5 (blue, green, red)
# selected, restored; a brush of entry 2 made after the restore fills from palette 3: (10,20) blue.
emf40("palette-restored.emf", [RGB3, select_palette(3), SAVE, BGR3, select_palette(5), RESTORE,
                               emf_index_brush(4, 2)] + fill(4, 0, 20))
# A brush of entry 2 selected while the default palette is in force, then palette 3 selected: the
# fill takes entry 2 of palette 3, (10,20) blue (not the default palette's dark green).
emf40("palette-selected-later.emf", [emf_index_brush(4, 2), emf_select(4), emf_select(NULL_PEN), RGB3,
                                     select_palette(3), emf_rect(43, 0, 0, 20, 40)])
# The same brush selected with palette 3 in force, then SETPALETTEENTRIES sets entry 2 to yellow:
# (10,20) yellow.
emf40("palette-changed-later.emf", [RGB3, select_palette(3), emf_index_brush(4, 2), emf_select(4),
                                    emf_select(NULL_PEN), emf_record(50, struct.pack("<III", 3, 2, 1) + entries(YELLOW)),
                                    emf_rect(43, 0, 0, 20, 40)])
# A 5-unit pen of entry 1 selected before palette 3 is: the line along row 20 is green.
emf40("palette-pen-later.emf", [emf_record(38, struct.pack("<IIii4s", 4, 0, 5, 0, index(1))), emf_select(4), RGB3,
                                select_palette(3), moveto(0, 20), lineto(40, 20)])
# The text colour entry 0 and the background colour entry 1 set before palette 3 is selected, seen
# through the checker brush: (10,10) red, (11,10) green (the default palette's black and dark red
# when resolved at once).
emf40("palette-text-background-later.emf", [emf_record(24, index(0)), emf_record(25, index(1)), RGB3,
                                            select_palette(3),
                                            emf_record(93, struct.pack("<IIIIII", 4, 0, 32, 48, 80, 8) + checker)]
      + fill(4, 0, 40))
# A brush of entry 2 selected with palette 3 in force, the state saved, entry 2 set to yellow, the
# state restored: the restored brush names entry 2 of the palette as it is now, (10,20) yellow.
emf40("palette-restore-recolours.emf", [RGB3, select_palette(3), emf_index_brush(4, 2), emf_select(4),
                                        emf_select(NULL_PEN), SAVE,
                                        emf_record(50, struct.pack("<III", 3, 2, 1) + entries(YELLOW)), RESTORE,
                                        emf_rect(43, 0, 0, 20, 40)])
# SETPIXELV of entry 2 at (10,20): blue.
emf40("palette-setpixel.emf", [RGB3, select_palette(3), emf_record(15, struct.pack("<ii4s", 10, 20, index(2)))])
# The left half filled green (0..18 by 0..38, no pen), a red brush selected, and EXTFLOODFILL over
# the surface of entry 1 (green) from (10,20): the green turns red, (10,20) red.
emf40("palette-floodfill.emf", [RGB3, select_palette(3)] + fill(1, 0, 20)
      + [emf_brush(4, RED), emf_select(4), emf_record(53, struct.pack("<ii4sI", 10, 20, index(1), 1))])

# A pattern brush (CREATEDIBPATTERNBRUSHPT) of the 2 x 1 DIB_PAL_COLORS DIB above, made and selected
# while the default palette is in force, then palette 3 selected: its pixels take entries 2 and 0
# of palette 3, so the fill alternates blue (even columns) and red: (10,20) blue, (11,20) red.
emf40("palette-pattern-later.emf", [emf_record(94, struct.pack("<IIIIII", 4, 1, 32, len(pal_dib), 32 + len(pal_dib),
                                                                len(pal_bits)) + pal_dib + pal_bits)]
      + [emf_select(4), emf_select(NULL_PEN), RGB3, select_palette(3), emf_rect(43, 0, 0, 20, 40)])
# A geometric pen 5 wide (EXTCREATEPEN) stroking with that pattern, selected before palette 3: the
# line along row 20 alternates blue and red, (10,20) blue, (11,20) red.
emf40("palette-pattern-pen-later.emf", [emf_record(95, struct.pack("<5I3I4sII", 4, 52, len(pal_dib), 52 + len(pal_dib),
                                                                   len(pal_bits), 0x10000, 5, 5, struct.pack("<I", 1), 0, 0)
                                                   + pal_dib + pal_bits),
                                        emf_select(4), RGB3, select_palette(3), moveto(0, 20), lineto(40, 20)])

# ---------------------------------------------------------------- WMF
# wmf40's objects take slots 0 (green brush) and 1 (null pen); a palette made next takes slot 2,
# a brush after it slot 3.


def wmf_palette(function, start, *colours, flags=0):
    return wmf_record(function, start, len(colours), raw=entries(*colours, flags=flags))


def wmf_index_brush(i):
    return wmf_record(0x02FC, 0, raw=index(i) + struct.pack("<H", 0))


WMF_RGB3 = [wmf_palette(0x00F7, 0x0300, RED, GREEN, BLUE), wmf_record(0x0234, 2), wmf_record(0x0035)]


def wmf_fill(left, right):
    return [select(3), wmf_record(0x041B, 40, right, 0, left)]


# A brush of entry 2 fills the left half: (10,20) blue.
wmf40("palette-brush.wmf", WMF_RGB3 + [wmf_index_brush(2)] + wmf_fill(0, 20))
# SETPALENTRIES (entry 1 yellow) changes the palette selected: (10,20) yellow.
wmf40("palette-setentries.wmf", WMF_RGB3 + [wmf_palette(0x0037, 1, YELLOW), wmf_index_brush(1)] + wmf_fill(0, 20))
# RESIZEPALETTE to one entry: entry 2 is past the end, entry 0 is used: (10,20) red.
wmf40("palette-resize.wmf", WMF_RGB3 + [wmf_record(0x0139, 1), wmf_index_brush(2)] + wmf_fill(0, 20))
# ANIMATEPALETTE changes only the entries reserved for it: of red (not reserved) and green
# (reserved), animated to blue and blue, entry 0 stays red and entry 1 becomes blue. Entry 0 fills
# the left half, entry 1 (slot 4) the right: (10,20) red, (30,20) blue.
wmf40("palette-animate.wmf", [wmf_record(0x00F7, 0x0300, 2, raw=entries(RED) + entries(GREEN, flags=RESERVED)),
                              wmf_record(0x0234, 2), wmf_palette(0x0436, 0, BLUE, BLUE), wmf_index_brush(0),
                              wmf_index_brush(1)] + wmf_fill(0, 20) + [select(4), wmf_record(0x041B, 40, 40, 0, 20)])
# The background colour entry 1 (green) behind a hatched brush of entry 0 (red): horizontal hatch
# lines every 8 pixels, the gaps in the background colour: (10,21) green.
wmf40("palette-background.wmf", WMF_RGB3 + [wmf_record(0x0201, raw=index(1)),
                                            wmf_record(0x02FC, 2, raw=index(0) + struct.pack("<H", 0))]
      + wmf_fill(0, 20))
# STRETCHDIB of the DIB_PAL_COLORS DIB above: its colour table is two 16-bit indices, so its bits
# follow four bytes of colours: (10,20) blue, (30,20) red.
wmf40("palette-dib.wmf", WMF_RGB3 + [wmf_record(0x0F43, raw=struct.pack("<IH8h", 0x00CC0020, 1, 1, 2, 0, 0, 40, 40, 0, 0)
                                                + pal_dib + pal_bits)])

# The palette is part of the saved state: palette 2 (red, green, blue) selected, saved, palette 3
# (blue, green, red) selected, restored; a brush of entry 2 (slot 4) fills from palette 2:
# (10,20) blue.
wmf40("palette-restored.wmf", WMF_RGB3 + [wmf_record(0x001E), wmf_palette(0x00F7, 0x0300, BLUE, GREEN, RED),
                                          wmf_record(0x0234, 3), wmf_record(0x0127, -1), wmf_index_brush(2), select(4),
                                          wmf_record(0x041B, 40, 20, 0, 0)])
# A brush of entry 0 selected with a palette of red (reserved) in force, then ANIMATEPALETTE makes
# entry 0 blue: (10,20) blue.
wmf40("palette-animate-later.wmf", [wmf_palette(0x00F7, 0x0300, RED, flags=RESERVED), wmf_record(0x0234, 2),
                                    wmf_index_brush(0), select(3), wmf_palette(0x0436, 0, BLUE),
                                    wmf_record(0x041B, 40, 20, 0, 0)])
# A brush of entry 2 selected, then RESIZEPALETTE to one entry: entry 2 is past the end, entry 0
# (red) is used: (10,20) red.
wmf40("palette-resize-later.wmf", WMF_RGB3 + [wmf_index_brush(2), select(3), wmf_record(0x0139, 1),
                                              wmf_record(0x041B, 40, 20, 0, 0)])
# DIBCREATEPATTERNBRUSH of the DIB_PAL_COLORS DIB (slot 2) selected, then a palette of red,
# green, blue made (slot 3) and selected: (10,20) blue, (11,20) red.
wmf40("palette-pattern-later.wmf", [wmf_record(0x0142, 5, 1, raw=pal_dib + pal_bits), select(2),
                                    wmf_palette(0x00F7, 0x0300, RED, GREEN, BLUE), wmf_record(0x0234, 3),
                                    wmf_record(0x041B, 40, 20, 0, 0)])
# SETPIXEL of entry 2 at (10,20): blue.
wmf40("palette-setpixel.wmf", WMF_RGB3 + [wmf_record(0x041F, raw=index(2) + struct.pack("<hh", 20, 10))])
# The right half filled green (20..38 by 0..38, no pen), a red brush (slot 3) selected, and
# FLOODFILL from (10,20) up to a border of entry 1 (green): the left stays red, the green border
# stops it, (10,20) red and (30,20) green.
wmf40("palette-floodfill.wmf", WMF_RGB3 + [wmf_record(0x041B, 40, 40, 0, 20),
                                           wmf_record(0x02FC, 0, raw=struct.pack("<4sH", bytes((255, 0, 0, 0)), 0)),
                                           select(3), wmf_record(0x0419, raw=index(1) + struct.pack("<hh", 20, 10))])

# ---------------------------------------------------------------- the drawing budget
# A blue fill of the left half, then 5000 RESIZEPALETTE records of 65535 entries each (40 KB of
# records that write 327 M entries, past the budget of a 40 x 40 picture), then a red fill of the
# right half: the resizes are charged for their entries, and the file is refused.
# The blue brush takes slot 2, the palette slot 3, the red brush slot 4.
wmf40("palette-resizes-budget.wmf", [wmf_record(0x02FC, 0, raw=struct.pack("<4sH", bytes((0, 0, 255, 0)), 0)),
                                     select(2), wmf_record(0x041B, 40, 20, 0, 0),
                                     wmf_palette(0x00F7, 0x0300, RED), wmf_record(0x0234, 3)]
      + [wmf_record(0x0139, 65535)] * 5000
      + [wmf_record(0x02FC, 0, raw=struct.pack("<4sH", bytes((255, 0, 0, 0)), 0)), select(4),
         wmf_record(0x041B, 40, 40, 0, 20)])
