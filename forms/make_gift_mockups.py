#!/usr/bin/python3
"""Draws the gift preview's seven mock-ups (640 x 480 PNG files beside this script): a bib, a
T-shirt, a tie, a pillow case, an apron, a teddy bear and a hare, each on a soft studio backdrop.

The photo is laid over each picture at the print place the preview uses (PLACES below, left, top,
right, bottom); every product is drawn so that its printable surface encloses that place with a
margin. Shapes are drawn at four times the size and scaled down with a Lanczos filter. Run from
forms/ through make_artwork.sh.
"""
import math
import os

from PIL import Image, ImageChops, ImageDraw, ImageFilter

S = 4
W, H = 640, 480
HERE = os.path.dirname(os.path.abspath(__file__))

PLACES = {
    "IDB_BIB": (157, 146, 483, 473),
    "IDB_TSHIRT": (194, 113, 447, 366),
    "IDB_TIE": (292, 212, 347, 267),
    "IDB_PILLOW": (142, 54, 518, 428),
    "IDB_APRON": (216, 28, 425, 237),
    "IDB_TEDDYBEAR": (242, 271, 399, 402),
    "IDB_HARE": (241, 291, 399, 422),
}


def sc(points):
    return [(x * S, y * S) for x, y in points]


def shade(rgb, f):
    """The colour lighter (f > 0) or darker (f < 0) by the fraction f."""
    if f >= 0:
        return tuple(int(c + (255 - c) * f) for c in rgb)
    return tuple(int(c * (1 + f)) for c in rgb)


class Shape:
    """A grey-level mask of one part of a product, at S times the picture's size."""

    def __init__(self):
        self.mask = Image.new("L", (W * S, H * S), 0)
        self.d = ImageDraw.Draw(self.mask)

    def ellipse(self, x0, y0, x1, y1, value=255):
        self.d.ellipse([x0 * S, y0 * S, x1 * S, y1 * S], fill=value)
        return self

    def rect(self, x0, y0, x1, y1, radius=0, value=255):
        self.d.rounded_rectangle([x0 * S, y0 * S, x1 * S, y1 * S], radius=radius * S, fill=value)
        return self

    def poly(self, points, value=255):
        self.d.polygon(sc(points), fill=value)
        return self

    def smooth_poly(self, points, value=255, steps=24):
        """A closed outline through the points, rounded by Chaikin's corner cutting."""
        pts = list(points)
        for _ in range(4):
            nxt = []
            for i in range(len(pts)):
                (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
                nxt += [(0.75 * x0 + 0.25 * x1, 0.75 * y0 + 0.25 * y1),
                        (0.25 * x0 + 0.75 * x1, 0.25 * y0 + 0.75 * y1)]
            pts = nxt
        return self.poly(pts, value)

    def cut(self, other):
        self.mask = ImageChops.subtract(self.mask, other.mask)
        self.d = ImageDraw.Draw(self.mask)
        return self

    def add(self, other):
        self.mask = ImageChops.lighter(self.mask, other.mask)
        self.d = ImageDraw.Draw(self.mask)
        return self

    def eroded(self, pixels):
        """The mask shrunk by about that many picture pixels (worked at a quarter of the drawing
        size, where a 3 x 3 minimum filter is one pixel, and enlarged again)."""
        small = self.mask.resize((W * S // 4, H * S // 4), Image.BILINEAR)
        for _ in range(max(1, round(pixels * S / 4))):
            small = small.filter(ImageFilter.MinFilter(3))
        return small.resize(self.mask.size, Image.BILINEAR)


class Picture:
    def __init__(self):
        self.img = Image.new("RGB", (W * S, H * S))
        top, bottom = (246, 248, 251), (222, 228, 236)
        d = ImageDraw.Draw(self.img)
        for y in range(H * S):
            t = y / (H * S - 1)
            d.line([(0, y), (W * S, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))
        self.d = ImageDraw.Draw(self.img)

    def floor_shadow(self, cx, cy, rx, ry, strength=70):
        m = Image.new("L", self.img.size, 0)
        ImageDraw.Draw(m).ellipse([(cx - rx) * S, (cy - ry) * S, (cx + rx) * S, (cy + ry) * S], fill=strength)
        m = m.filter(ImageFilter.GaussianBlur(14 * S))
        self.img.paste((70, 80, 95), (0, 0), m)

    def drop_shadow(self, shape, dx=6, dy=8, blur=9, strength=0.35):
        m = shape.mask.filter(ImageFilter.GaussianBlur(blur * S)).point(lambda v: int(v * strength))
        moved = Image.new("L", m.size, 0)
        moved.paste(m, (dx * S, dy * S))  # no wrapping round, unlike ImageChops.offset
        m = moved
        self.img.paste((60, 70, 85), (0, 0), m)

    def fill(self, shape, rgb, light=0.18, dark=-0.12, y0=0, y1=H, edge=-0.28, edge_width=1.6):
        """The shape in its colour, lit from above (a vertical gradient from y0 to y1), with a
        soft rim of a darker shade."""
        grad = Image.new("RGB", self.img.size)
        gd = ImageDraw.Draw(grad)
        top, bottom = shade(rgb, light), shade(rgb, dark)
        for y in range(H * S):
            t = min(1.0, max(0.0, (y / S - y0) / max(1, y1 - y0)))
            gd.line([(0, y), (W * S, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))
        rim = ImageChops.subtract(shape.mask, shape.eroded(edge_width))
        self.img.paste(grad, (0, 0), shape.mask)
        self.img.paste(shade(rgb, edge), (0, 0), rim)

    def soft_edge_shade(self, shape, rgb, width=18, strength=0.22):
        """Darkens the shape towards its border, for a padded, rounded look."""
        inner = shape.eroded(width / 3).filter(ImageFilter.GaussianBlur(width * S / 2))
        ring = ImageChops.subtract(shape.mask, inner).point(lambda v: int(v * strength))
        self.img.paste(shade(rgb, -0.45), (0, 0), ring)

    def stitch(self, points, closed=False, rgb=(255, 255, 255), width=1.4, dash=7, gap=5):
        """A dashed seam along a polyline, the dashes running on across its corners."""
        pts = list(points) + ([points[0]] if closed else [])
        walked = 0.0
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            length = math.hypot(x1 - x0, y1 - y0)
            if length == 0:
                continue
            pos = 0.0
            while pos < length:
                phase = (walked + pos) % (dash + gap)
                step = min(length - pos, (dash - phase) if phase < dash else (dash + gap - phase))
                if phase < dash:
                    a, b = pos / length, (pos + step) / length
                    self.d.line(sc([(x0 + (x1 - x0) * a, y0 + (y1 - y0) * a),
                                    (x0 + (x1 - x0) * b, y0 + (y1 - y0) * b)]), fill=rgb, width=int(width * S))
                pos += max(step, 1e-6)
            walked += length

    def line(self, points, rgb, width=2.0):
        self.d.line(sc(points), fill=rgb, width=int(width * S), joint="curve")

    def ellipse(self, x0, y0, x1, y1, rgb):
        self.d.ellipse([x0 * S, y0 * S, x1 * S, y1 * S], fill=rgb)

    def arc(self, x0, y0, x1, y1, start, end, rgb, width=2.0):
        self.d.arc([x0 * S, y0 * S, x1 * S, y1 * S], start, end, fill=rgb, width=int(width * S))

    def save(self, name):
        self.img.resize((W, H), Image.LANCZOS).save(os.path.join(HERE, name + ".png"), optimize=True)


def rounded_outline(x0, y0, x1, y1, r, steps=10):
    """The points of a rounded rectangle's outline, clockwise from the top-left corner."""
    pts = []
    for cx, cy, a0 in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        for i in range(steps + 1):
            a = math.radians(a0 + 90 * i / steps)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# ---- the products ----

def bib():
    p = Picture()
    colour = (150, 196, 232)
    body = Shape().rect(124, 96, 516, 478, radius=92)
    straps = Shape().smooth_poly([(170, 150), (196, 36), (262, 22), (292, 96), (348, 96), (378, 22),
                                  (444, 36), (470, 150)])
    body.add(straps)
    neck = Shape().ellipse(252, 30, 388, 132)
    body.cut(neck)
    p.floor_shadow(320, 472, 230, 14, 50)
    p.drop_shadow(body)
    p.fill(body, colour, y0=20, y1=480)
    p.soft_edge_shade(body, colour)
    # binding tape around the edge and the neck
    tape = ImageChops.subtract(body.mask, body.eroded(9))
    p.img.paste((246, 250, 255), (0, 0), tape)
    p.img.paste((112, 156, 200), (0, 0), ImageChops.subtract(body.eroded(9), body.eroded(10.5)))
    p.stitch(rounded_outline(140, 112, 500, 462, 78), closed=True, rgb=(96, 140, 186))
    # a press stud on each strap
    for x in (229, 411):
        p.ellipse(x - 9, 44, x + 9, 62, (236, 242, 250))
        p.ellipse(x - 5, 48, x + 5, 58, (176, 190, 208))
    p.save("IDB_BIB")


def tshirt():
    p = Picture()
    colour = (250, 250, 250)
    shirt = Shape().smooth_poly([
        (232, 44), (180, 60), (62, 120), (28, 206), (96, 238), (150, 196), (162, 200), (160, 452),
        (160, 462), (170, 462), (470, 462), (480, 462), (480, 452), (478, 200), (490, 196), (544, 238), (612, 206), (578, 120), (460, 60), (408, 44),
    ])
    neck = Shape().ellipse(252, 10, 388, 100)
    shirt.cut(neck)
    p.floor_shadow(320, 466, 200, 12, 45)
    p.drop_shadow(shirt, strength=0.3)
    p.fill(shirt, colour, light=0.0, dark=-0.07, y0=40, y1=470, edge=-0.22)
    p.soft_edge_shade(shirt, (236, 238, 242), width=24, strength=0.25)
    # the collar rib
    rib = Shape().ellipse(244, 2, 396, 108).cut(Shape().ellipse(256, 14, 384, 96))
    rib.mask = ImageChops.multiply(rib.mask, Shape().rect(0, 40, W, H).mask)
    p.img.paste((214, 218, 226), (0, 0), rib.mask)
    # seams of the sleeves and the hem
    p.stitch([(150, 196), (96, 238)], rgb=(200, 204, 212))
    p.stitch([(490, 196), (544, 238)], rgb=(200, 204, 212))
    p.stitch([(172, 444), (468, 444)], rgb=(200, 204, 212))
    p.line([(180, 62), (164, 200)], (226, 229, 235), 2)
    p.line([(460, 62), (476, 200)], (226, 229, 235), 2)
    p.save("IDB_TSHIRT")


def tie():
    p = Picture()
    # the shirt collar behind the knot
    shirt = Shape().rect(170, -40, 470, 520, radius=40)
    p.drop_shadow(shirt, strength=0.2)
    p.fill(shirt, (248, 249, 251), light=0.0, dark=-0.05, edge=-0.15)
    p.line([(320, 60), (320, 480)], (228, 231, 236), 2)
    collar_l = Shape().poly([(226, -4), (312, 72), (300, 104), (196, 40)])
    collar_r = Shape().poly([(414, -4), (328, 72), (340, 104), (444, 40)])
    for c in (collar_l, collar_r):
        p.drop_shadow(c, 2, 3, 4, 0.3)
        p.fill(c, (252, 252, 253), light=0.0, dark=-0.06, edge=-0.2)
    colour = (38, 62, 122)
    blade = Shape().smooth_poly([(296, 96), (344, 96), (392, 400), (320, 470), (248, 400)])
    knot = Shape().smooth_poly([(290, 40), (350, 40), (342, 104), (298, 104)])
    p.drop_shadow(blade, 4, 6, 6, 0.35)
    p.fill(blade, colour, light=0.16, dark=-0.1, y0=90, y1=470)
    # diagonal stripes, kept clear of the print place
    stripes = Image.new("L", p.img.size, 0)
    sd = ImageDraw.Draw(stripes)
    for k in range(-20, 40):
        y = k * 34
        sd.line([(200 * S, (y + 60) * S), (440 * S, (y - 60) * S)], fill=255, width=9 * S)
    stripes = ImageChops.multiply(stripes, blade.eroded(3))
    stripes = ImageChops.subtract(stripes, Shape().rect(280, 200, 359, 279, radius=6).mask)
    p.img.paste((168, 38, 48), (0, 0), stripes)
    p.fill(knot, shade(colour, -0.05), light=0.18, dark=-0.15, y0=40, y1=104)
    p.line([(300, 100), (340, 100)], shade(colour, -0.45), 2)
    p.save("IDB_TIE")


def pillow():
    p = Picture()
    colour = (242, 236, 226)
    pts = []
    corners = [(96, 14), (544, 14), (556, 454), (84, 454)]
    for i in range(4):
        (x0, y0), (x1, y1) = corners[i], corners[(i + 1) % 4]
        for k in range(16):
            t = k / 16
            sag = 16 * math.sin(math.pi * t)
            nx, ny = -(y1 - y0), x1 - x0
            n = math.hypot(nx, ny)
            pts.append((x0 + (x1 - x0) * t + nx / n * sag, y0 + (y1 - y0) * t + ny / n * sag))
    body = Shape().poly(pts)
    p.floor_shadow(320, 462, 250, 14, 55)
    p.drop_shadow(body, 6, 10, 12, 0.35)
    p.fill(body, colour, light=0.08, dark=-0.06, y0=14, y1=454)
    p.soft_edge_shade(body, colour, width=40, strength=0.35)
    # the piping around the edge
    ring = ImageChops.subtract(body.mask, body.eroded(4))
    p.img.paste((186, 170, 150), (0, 0), ring)
    # creases from the corners
    for (x0, y0), (x1, y1) in (((104, 24), (132, 48)), ((536, 24), (510, 46)),
                               ((546, 444), (522, 420)), ((94, 444), (120, 420))):
        p.line([(x0, y0), (x1, y1)], (214, 204, 188), 3)
    p.save("IDB_PILLOW")


def apron():
    p = Picture()
    colour = (232, 84, 62)
    top = Shape().rect(204, 8, 436, 262, radius=22)
    skirt = Shape().poly([(190, 254), (450, 254), (516, 300), (524, 468), (116, 468), (124, 300)])
    skirt.mask = ImageChops.multiply(skirt.mask, Shape().rect(100, 240, 540, 470, radius=26).mask)
    body = Shape().add(top).add(skirt)
    p.floor_shadow(320, 472, 220, 10, 45)
    # the neck strap, leaving the picture at the top
    p.line([(214, 18), (236, -4)], (250, 246, 240), 9)
    p.line([(426, 18), (404, -4)], (250, 246, 240), 9)
    p.drop_shadow(body)
    p.fill(body, colour, light=0.12, dark=-0.12, y0=10, y1=470)
    p.soft_edge_shade(body, colour, width=20, strength=0.25)
    # the waistband and its ties
    p.d.rounded_rectangle([186 * S, 246 * S, 454 * S, 270 * S], radius=4 * S, fill=(250, 246, 240))
    p.line([(186, 258), (120, 276), (70, 262)], (250, 246, 240), 9)
    p.line([(454, 258), (520, 276), (570, 262)], (250, 246, 240), 9)
    p.line([(186, 258), (150, 300), (126, 338)], (250, 246, 240), 8)
    p.line([(454, 258), (490, 300), (514, 338)], (250, 246, 240), 8)
    # the pocket and the seams
    p.d.rounded_rectangle([262 * S, 330 * S, 378 * S, 418 * S], radius=8 * S, fill=shade(colour, -0.06))
    p.stitch(rounded_outline(268, 336, 372, 412, 6), closed=True, rgb=(250, 226, 214))
    p.stitch([(268, 350), (372, 350)], rgb=(250, 226, 214))
    p.stitch([(132, 454), (508, 454)], rgb=(250, 226, 214))
    p.save("IDB_APRON")


def plush(name, colour, inner, head, ears, body_box, patch, muzzle_colour):
    """A seated plush toy with a white shirt patch on its belly (the print place)."""
    p = Picture()
    cx = 320
    bx0, by0, bx1, by1 = body_box
    body = Shape().ellipse(*body_box)
    legs = Shape().ellipse(bx0 + 6, by1 - 64, bx0 + 116, by1 + 6).ellipse(bx1 - 116, by1 - 64, bx1 - 6, by1 + 6)
    arms = Shape().ellipse(bx0 - 34, by0 + 40, bx0 + 50, by0 + 160).ellipse(bx1 - 50, by0 + 40, bx1 + 34, by0 + 160)
    hx0, hy0, hx1, hy1 = head
    head_shape = Shape().ellipse(*head)
    p.floor_shadow(cx, by1 + 2, (bx1 - bx0) / 2 + 30, 12, 60)
    whole = Shape().add(body).add(legs).add(arms).add(head_shape)
    ear_shapes = []
    for ear in ears:
        e = Shape()
        if len(ear) == 4:
            e.ellipse(*ear)
        else:
            e.smooth_poly(ear)
        ear_shapes.append(e)
        whole.add(e)
    p.drop_shadow(whole, 5, 8, 10, 0.3)
    for e in ear_shapes:
        p.fill(e, colour, y0=hy0 - 120, y1=hy1)
    for e, ear in zip(ear_shapes, ears):
        inner_ear = Image.new("L", p.img.size, 0)
        inner_ear.paste(e.eroded(10))
        p.img.paste(inner, (0, 0), ImageChops.multiply(inner_ear, Shape().rect(0, 0, W, hy0 + 40).mask))
    p.fill(arms, colour, y0=by0, y1=by1)
    p.fill(body, colour, y0=by0, y1=by1)
    p.soft_edge_shade(body, colour, width=30, strength=0.3)
    p.fill(legs, shade(colour, -0.04), y0=by1 - 60, y1=by1)
    for x in (bx0 + 61, bx1 - 61):
        p.ellipse(x - 30, by1 - 46, x + 30, by1 - 8, inner)
    # the shirt patch on the belly, where the photo is printed
    px0, py0, px1, py1 = patch
    shirt = Shape().rect(px0, py0, px1, py1, radius=14)
    p.drop_shadow(shirt, 2, 3, 4, 0.25)
    p.fill(shirt, (252, 252, 252), light=0.0, dark=-0.05, y0=py0, y1=py1, edge=-0.18)
    p.stitch(rounded_outline(px0 + 5, py0 + 5, px1 - 5, py1 - 5, 10), closed=True, rgb=(200, 204, 212))
    p.fill(head_shape, colour, y0=hy0, y1=hy1)
    p.soft_edge_shade(head_shape, colour, width=24, strength=0.25)
    # the face
    hcx, hcy = (hx0 + hx1) / 2, (hy0 + hy1) / 2
    p.ellipse(hcx - 44, hcy + 2, hcx + 44, hcy + 62, muzzle_colour)
    p.ellipse(hcx - 40, hcy - 30, hcx - 22, hcy - 10, (40, 28, 24))
    p.ellipse(hcx + 22, hcy - 30, hcx + 40, hcy - 10, (40, 28, 24))
    p.ellipse(hcx - 35, hcy - 26, hcx - 29, hcy - 20, (255, 255, 255))
    p.ellipse(hcx + 27, hcy - 26, hcx + 33, hcy - 20, (255, 255, 255))
    p.ellipse(hcx - 14, hcy + 10, hcx + 14, hcy + 28, (52, 34, 30))
    p.line([(hcx, hcy + 28), (hcx, hcy + 40)], (52, 34, 30), 2.5)
    p.arc(hcx - 18, hcy + 26, hcx, hcy + 48, 20, 160, (52, 34, 30), 2.5)
    p.arc(hcx, hcy + 26, hcx + 18, hcy + 48, 20, 160, (52, 34, 30), 2.5)
    p.save(name)


def teddy_bear():
    plush("IDB_TEDDYBEAR", (176, 122, 74), (226, 190, 150),
          head=(218, 40, 422, 238),
          ears=[(214, 30, 290, 106), (350, 30, 426, 106)],
          body_box=(178, 212, 462, 472), patch=(228, 258, 413, 415), muzzle_colour=(230, 200, 164))


def hare():
    plush("IDB_HARE", (214, 208, 200), (240, 196, 204),
          head=(236, 104, 404, 268),
          ears=[[(268, 128), (240, 40), (252, 2), (282, 10), (300, 120)],
                [(372, 128), (400, 40), (388, 2), (358, 10), (340, 120)]],
          body_box=(180, 240, 460, 476), patch=(228, 279, 412, 435), muzzle_colour=(246, 242, 236))


def main():
    bib()
    tshirt()
    tie()
    pillow()
    apron()
    teddy_bear()
    hare()


if __name__ == "__main__":
    main()
