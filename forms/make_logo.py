#!/usr/bin/python3
"""Draws the program's logo for the About box: two photo prints, the front one showing a sunny
landscape, on the About box's background colour (red 242, green 248, blue 255; pictures are drawn
opaque). 80 x 43 pixels, 24-bit PNG, anti-aliased by supersampling.
Run from forms/: /usr/bin/python3 make_logo.py  (writes LOGO.png)."""
import math
import struct
import zlib

WIDTH, HEIGHT, SAMPLES = 80, 43, 6
GROUND = (242 / 255, 248 / 255, 1.0)


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) / 255 for i in (0, 2, 4))


class Print:
    """A photo print: a white card with a picture inset, turned by angle degrees about its centre."""

    def __init__(self, cx, cy, w, h, angle, picture):
        self.cx, self.cy, self.w, self.h = cx, cy, w, h
        self.cos, self.sin = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        self.picture = picture

    def local(self, x, y):
        dx, dy = x - self.cx, y - self.cy
        return dx * self.cos + dy * self.sin + self.w / 2, -dx * self.sin + dy * self.cos + self.h / 2

    def outside_distance(self, x, y):
        u, v = self.local(x, y)
        ox = max(-u, u - self.w, 0)
        oy = max(-v, v - self.h, 0)
        return math.hypot(ox, oy)

    def layers(self, x, y):
        # Soft shadow below and right of the card.
        d = self.outside_distance(x - 0.8, y - 1.4)
        if d < 2.2:
            yield (0.10, 0.16, 0.30), 0.28 * (1 - d / 2.2)
        u, v = self.local(x, y)
        if 0 <= u <= self.w and 0 <= v <= self.h:
            edge = min(u, v, self.w - u, self.h - v)
            yield ((0.80, 0.84, 0.90) if edge < 0.45 else (1, 1, 1)), 1
            border = 2.6
            if border <= u <= self.w - border and border <= v <= self.h - border:
                yield self.picture((u - border) / (self.w - 2 * border), (v - border) / (self.h - 2 * border)), 1


def landscape(s, t):
    """A sky, a sun and two hills; s and t run from 0 to 1 across and down the picture."""
    if t > 0.62 + 0.13 * math.sin(s * 3.2 + 0.4):
        return hex_colour("2E8B47") if t > 0.80 - 0.10 * math.sin(s * 2.6 + 2.0) else hex_colour("5DBB63")
    if math.hypot((s - 0.72) * 1.45, t - 0.30) < 0.17:
        return hex_colour("FFC83D")
    top, bottom = hex_colour("3D8FE0"), hex_colour("BFE3FB")
    return tuple(a + (b - a) * t / 0.75 for a, b in zip(top, bottom))


def plain(colour):
    return lambda s, t: colour


back = Print(29.5, 22.5, 38, 29, -9, lambda s, t: tuple(c + (1 - c) * 0.25 for c in landscape(1 - s, t)))
front = Print(47.0, 21.0, 44, 33, 5, landscape)


def pixel(px, py):
    total = [0.0, 0.0, 0.0]
    for i in range(SAMPLES):
        for j in range(SAMPLES):
            x, y = px + (i + 0.5) / SAMPLES, py + (j + 0.5) / SAMPLES
            colour = GROUND
            for card in (back, front):
                for c, a in card.layers(x, y):  # each layer "over" what lies below
                    colour = tuple(ci * a + co * (1 - a) for ci, co in zip(c, colour))
            for k in range(3):
                total[k] += colour[k]
    n = SAMPLES * SAMPLES
    return tuple(round(min(1, c / n) * 255) for c in total[:3])


def png(rows):
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


with open("LOGO.png", "wb") as f:
    f.write(png([[pixel(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]))
