#!/usr/bin/python3
"""Draws the light and colour dialogs' artwork beside this script: the reset picture of each
slider row and the preview frame's background with its two headings. Uses the shapes of
make_artwork.py; run from forms/ through make_artwork.sh.
"""
from make_artwork import ACCENT, INK, PAPER, TILE_BOTTOM, TILE_EDGE, TILE_TOP, Canvas, arc_arrow, arrow_head


def reset_picture():
    """25 x 25: a small tile with an arrow turning back to the start."""
    c = Canvas(25, 25)
    c.rect(0.5, 0.5, 24.5, 24.5, radius=5, fill=TILE_BOTTOM)
    c.rect(0.5, 0.5, 24.5, 12.5, radius=5, fill=TILE_TOP)
    c.rect(0.5, 0.5, 24.5, 24.5, radius=5, outline=TILE_EDGE, width=1)
    arc_arrow(c, 12.5, 13, 6.5, 320, 220, True, color=INK, head=ACCENT)
    c.save("IReset", background=PAPER)


def preview_background():
    """635 x 273: the headings over the two pictures (278 x 229 at 24, 42 and 333, 42), a thin
    frame round each and an arrow between them."""
    c = Canvas(635, 273)
    for left, heading in ((24, "oryginał"), (333, "po zmianach")):
        c.rect(left - 1, 41, left + 279, 272, outline=TILE_EDGE, width=1)
        c.ellipse(left, 20, left + 8, 28, fill=ACCENT if left > 24 else INK)
        c.text(left + 15, 24.5, heading, 13, color=INK, anchor="lm")
    c.line([(308, 156), (322, 156)], color=TILE_EDGE, width=3)
    arrow_head(c, 329, 156, 0, 8, ACCENT)
    c.save("PreviewBackground", background=PAPER)


def main():
    reset_picture()
    preview_background()


if __name__ == "__main__":
    main()
