#!/usr/bin/python3
"""Draws the artwork of the ordering windows (send window, order frame, login and comment windows)
with the drawing helpers and colours of make_artwork.py. Run from forms/ through make_artwork.sh.
"""
from make_artwork import (ACCENT, BAND, GREEN, INK, NAVY, NAVY_LIGHT, PAPER, TILE_BOTTOM, TILE_EDGE,
                          WHITE, Canvas, arrow_head)

CARD_EDGE = (206, 218, 234, 255)
CARD_SHADOW = (224, 232, 243, 255)


def order_button(name, label, glyph, width=132, accent=False):
    """The send window's buttons at its bottom right: 132 x 36, the send button in the accent colour."""
    c = Canvas(width, 36)
    if accent:
        c.rect(0.5, 0.5, width - 0.5, 35.5, radius=7, fill=ACCENT)
        c.rect(0.5, 0.5, width - 0.5, 18, radius=7, fill=(244, 145, 56, 255))
        c.rect(0.5, 12, width - 0.5, 18, fill=(244, 145, 56, 255))
        c.rect(0.5, 0.5, width - 0.5, 35.5, radius=7, outline=(168, 80, 8, 255), width=1.2)
        ink = WHITE
    else:
        c.rect(0.5, 0.5, width - 0.5, 35.5, radius=7, fill=TILE_BOTTOM)
        c.rect(0.5, 0.5, width - 0.5, 18, radius=7, fill=WHITE)
        c.rect(0.5, 12, width - 0.5, 18, fill=WHITE)
        c.rect(0.5, 0.5, width - 0.5, 35.5, radius=7, outline=TILE_EDGE, width=1.2)
        ink = INK
    glyph(c, ink)
    c.text(38 + (width - 38) / 2, 18.5, label, 14, color=ink, anchor="mm")
    c.save(name, background=PAPER)


def back_glyph(c, ink):
    c.line([(26, 18), (14, 18)], width=2.6, color=ink)
    arrow_head(c, 10, 18, 180, 8, ink)


def comment_glyph(c, ink):
    c.rect(10, 9, 30, 23, radius=3, outline=ink, width=1.8)
    c.poly([(14, 22.5), (14, 28), (20, 22.5)], fill=ink)
    for y in (13.5, 17.5):
        c.line([(14, y), (26, y)], width=1.4, color=ink)


def send_glyph(c, ink):
    c.rect(9, 10, 31, 26, radius=1.5, fill=ink)
    c.line([(10, 11.5), (20, 19), (30, 11.5)], width=1.8, color=ACCENT)


def register_button():
    """The login window's link to the registration page, 116 x 30: a person with a plus."""
    c = Canvas(116, 30)
    c.rect(0.5, 0.5, 115.5, 29.5, radius=6, fill=TILE_BOTTOM)
    c.rect(0.5, 0.5, 115.5, 15, radius=6, fill=WHITE)
    c.rect(0.5, 0.5, 115.5, 29.5, radius=6, outline=TILE_EDGE, width=1.2)
    c.ellipse(12, 6, 19, 13, fill=INK)
    c.rect(9, 14, 22, 22, radius=4, fill=INK)
    c.line([(25, 8), (25, 15)], width=2.0, color=GREEN)
    c.line([(21.5, 11.5), (28.5, 11.5)], width=2.0, color=GREEN)
    c.text(72, 15.5, "Załóż konto", 12.5, anchor="mm")
    c.save("IRegister", background=PAPER)


def send_header():
    """The band across the top of the send window, behind the all-photos lists and the total; wide
    enough for the largest window."""
    w = 2000
    c = Canvas(w, 85, BAND)
    c.rect(0, 0, w, 42, fill=NAVY_LIGHT)
    c.gradient(0, 0, w, 42, NAVY_LIGHT, NAVY)
    c.rect(0, 42, w, 45, fill=ACCENT)
    c.line([(0, 84.5), (w, 84.5)], width=1, color=TILE_EDGE)
    c.save("ISendHeader", background=BAND)


def frame_card():
    """The order frame's background, 309 x 176: a white card with a soft edge on the window's paper."""
    c = Canvas(309, 176, PAPER)
    c.rect(2, 3, 308, 175, radius=8, fill=CARD_SHADOW)
    c.rect(0.5, 0.5, 306, 172, radius=8, fill=WHITE, outline=CARD_EDGE, width=1)
    # The preview's bed.
    c.rect(12, 9, 133, 168, radius=4, fill=(247, 247, 247, 255), outline=CARD_EDGE, width=1)
    c.save("IFrameCard", background=PAPER)


def main():
    order_button("IBack", "Wstecz", back_glyph)
    order_button("IComment", "Komentarz", comment_glyph)
    order_button("ISendOrder", "Wyślij", send_glyph, accent=True)
    register_button()
    send_header()
    frame_card()


if __name__ == "__main__":
    main()
