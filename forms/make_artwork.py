#!/usr/bin/python3
"""Draws the main window's and the dialogs' artwork as PNG files beside this script.

Every picture is drawn at eight times its size and scaled down with a Lanczos filter, so lines
and curves come out smooth at the sizes the windows use. Run from forms/ through make_artwork.sh.
"""
import math
import os

from PIL import Image, ImageDraw, ImageFont
from PIL.PngImagePlugin import PngInfo

S = 8  # supersampling factor
HERE = os.path.dirname(os.path.abspath(__file__))
FONT_BOLD = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"
FONT = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"

INK = (39, 71, 110, 255)        # the glyphs: dark slate blue
ACCENT = (232, 121, 29, 255)    # orange, as the slider's thumb
RED = (214, 52, 52, 255)
GREEN = (52, 160, 88, 255)
BLUE = (52, 112, 214, 255)
WHITE = (255, 255, 255, 255)
PAPER = (242, 248, 255, 255)    # the windows' background 0xFFF8F2
NAVY = (22, 44, 78, 255)        # the left panel
NAVY_LIGHT = (38, 70, 116, 255)
TILE_EDGE = (196, 210, 228, 255)
TILE_TOP = (255, 255, 255, 255)
TILE_BOTTOM = (228, 237, 248, 255)
BAND = (226, 236, 248, 255)     # behind the tool buttons and the bottom bar


class Canvas:
    """A picture being drawn at S times its size, in pixel units of the final picture."""

    def __init__(self, w, h, background=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * S, h * S), background)
        self.d = ImageDraw.Draw(self.img)

    def p(self, *xy):
        return [v * S for v in xy]

    def line(self, points, color=INK, width=2.0):
        pts = [(x * S, y * S) for x, y in points]
        self.d.line(pts, fill=color, width=int(width * S), joint="curve")
        r = width * S / 2
        for x, y in (pts[0], pts[-1]):
            self.d.ellipse([x - r, y - r, x + r, y + r], fill=color)

    def poly(self, points, fill=INK, outline=None, width=1.0):
        pts = [(x * S, y * S) for x, y in points]
        self.d.polygon(pts, fill=fill)
        if outline:
            self.d.line(pts + [pts[0]], fill=outline, width=int(width * S), joint="curve")

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=1.0, radius=0.0):
        self.d.rounded_rectangle(self.p(x0, y0, x1, y1), radius=radius * S, fill=fill,
                                 outline=outline, width=int(width * S) if outline else 0)

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=None, width=1.0):
        self.d.ellipse(self.p(x0, y0, x1, y1), fill=fill, outline=outline,
                       width=int(width * S) if outline else 0)

    def arc(self, cx, cy, r, start, end, color=INK, width=2.0):
        self.d.arc(self.p(cx - r, cy - r, cx + r, cy + r), start, end, fill=color, width=int(width * S))

    def text(self, x, y, text, size, color=INK, bold=True, anchor="la"):
        font = ImageFont.truetype(FONT_BOLD if bold else FONT, int(size * S))
        self.d.text((x * S, y * S), text, font=font, fill=color, anchor=anchor)

    def gradient(self, x0, y0, x1, y1, top, bottom):
        for yy in range(int(y0 * S), int(y1 * S)):
            t = (yy - y0 * S) / max(1, (y1 - y0) * S - 1)
            c = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
            self.d.line([(x0 * S, yy), (x1 * S - 1, yy)], fill=c)

    def save(self, name, hot_spot=None, background=None):
        """Writes the picture; with a background it is laid on that colour and stored opaque, since
        the windows draw pictures without their transparency."""
        out = self.img.resize((self.w, self.h), Image.LANCZOS)
        if background:
            flat = Image.new("RGBA", out.size, background)
            flat.alpha_composite(out)
            out = flat.convert("RGB")
        info = PngInfo()
        if hot_spot:
            info.add_text("HotSpot", "%d,%d" % hot_spot)
        out.save(os.path.join(HERE, name + ".png"), optimize=True, pnginfo=info)


def arrow_head(c, x, y, angle, size, color=INK):
    """A filled arrow head with its tip at (x, y) pointing along angle (degrees, screen coordinates)."""
    a = math.radians(angle)
    back = (x - size * math.cos(a), y - size * math.sin(a))
    side = (math.cos(a + math.pi / 2) * size * 0.6, math.sin(a + math.pi / 2) * size * 0.6)
    c.poly([(x, y), (back[0] + side[0], back[1] + side[1]), (back[0] - side[0], back[1] - side[1])], fill=color)


def tile(c):
    """The tool buttons' common base: a soft white rounded square with a light edge."""
    c.rect(1, 1, c.w - 1, c.h - 1, radius=6, fill=TILE_BOTTOM)
    c.rect(1, 1, c.w - 1, c.h / 2, radius=6, fill=TILE_TOP)
    c.rect(1, 1, c.w - 1, c.h - 1, radius=6, outline=TILE_EDGE, width=1)


# ---- tool buttons, 35 x 35 ----

def tool(name, draw):
    c = Canvas(35, 35)
    tile(c)
    draw(c)
    c.save(name, background=BAND)


def hand(c):
    # An open hand: four fingers, the thumb and the palm.
    for i, (x, top) in enumerate([(11.5, 9.5), (15.5, 7.5), (19.5, 8.0), (23.5, 10.5)]):
        c.rect(x - 1.7, top, x + 1.7, 21, radius=1.7, fill=INK)
    c.poly([(8.2, 17.5), (10.5, 16.0), (13.0, 21.5), (11.0, 23.5)], fill=INK)
    c.rect(10, 17, 25.2, 27.5, radius=4.5, fill=INK)


def crop(c):
    c.line([(12, 6), (12, 23), (29, 23)], width=2.6)
    c.line([(6, 12), (23, 12), (23, 29)], width=2.6, color=ACCENT)


def gifts(c):
    # A mug with a photo on it.
    c.rect(7, 9, 23, 28, radius=2.5, fill=WHITE, outline=INK, width=2)
    c.arc(24, 18.5, 4.6, 270, 90, width=2.2)
    c.rect(10, 13, 20, 22, fill=ACCENT)
    c.poly([(10, 22), (14, 17), (17, 20), (18.5, 18.5), (20, 22)], fill=INK)
    c.line([(10, 31), (24, 31)], width=1.6, color=TILE_EDGE)


def arc_arrow(c, cx, cy, r, start, end, head_at_end, color=INK, head=ACCENT):
    """An arc drawn clockwise from start to end (degrees, screen coordinates) with an arrow head at
    one end, pointing along the arc."""
    c.arc(cx, cy, r, start, end, color=color, width=2.6)
    at = math.radians(end if head_at_end else start)
    x, y = cx + r * math.cos(at), cy + r * math.sin(at)
    direction = math.degrees(at) + (90 if head_at_end else -90)
    d = math.radians(direction)
    arrow_head(c, x + 3.5 * math.cos(d), y + 3.5 * math.sin(d), direction, 7, head)


def rotate(c, clockwise):
    c.rect(13.5, 15, 21.5, 23, outline=INK, width=1.8, radius=1)
    arc_arrow(c, 17.5, 19, 9.5, 165, 375, clockwise)


def mirror_vertical(c):
    # Left and right swap about a vertical axis.
    for y in range(6, 30, 4):
        c.line([(17.5, y), (17.5, y + 1.6)], width=1.4, color=INK)
    c.poly([(15, 9), (15, 26), (5, 26)], fill=INK)
    c.poly([(20, 9), (20, 26), (30, 26)], fill=None, outline=ACCENT, width=2)


def mirror_horizontal(c):
    # Top and bottom swap about a horizontal axis.
    for x in range(6, 30, 4):
        c.line([(x, 17.5), (x + 1.6, 17.5)], width=1.4, color=INK)
    c.poly([(9, 15), (26, 15), (26, 5)], fill=INK)
    c.poly([(9, 20), (26, 20), (26, 30)], fill=None, outline=ACCENT, width=2)


def gray(c):
    for i in range(5):
        v = 40 + i * 50
        c.rect(6 + i * 4.8, 8, 6 + (i + 1) * 4.8, 27, fill=(v, v, v, 255))
    c.rect(6, 8, 30, 27, outline=INK, width=1.6, radius=1.5)


def sepia(c):
    tones = [(92, 64, 38, 255), (140, 102, 62, 255), (188, 150, 102, 255), (224, 198, 150, 255), (246, 232, 200, 255)]
    for i, t in enumerate(tones):
        c.rect(6 + i * 4.8, 8, 6 + (i + 1) * 4.8, 27, fill=t)
    c.rect(6, 8, 30, 27, outline=INK, width=1.6, radius=1.5)


def red_eye(c):
    c.poly([(4.5, 17.5), (10, 11), (17.5, 8.8), (25, 11), (30.5, 17.5), (25, 24), (17.5, 26.2), (10, 24)],
           fill=WHITE, outline=INK, width=2)
    c.ellipse(12, 12, 23, 23, fill=RED)
    c.ellipse(15.3, 15.3, 19.7, 19.7, fill=(60, 10, 10, 255))
    c.ellipse(19, 13.5, 21, 15.5, fill=WHITE)


def blur(c):
    for r, a in [(11, 40), (9.5, 70), (8, 110), (6.5, 160), (5, 220)]:
        c.ellipse(17.5 - r, 17.5 - r, 17.5 + r, 17.5 + r, fill=(39, 71, 110, a))


def sharpen(c):
    c.poly([(17.5, 5), (29.5, 28), (5.5, 28)], fill=None, outline=INK, width=2.2)
    c.poly([(17.5, 12), (24.5, 25.5), (10.5, 25.5)], fill=ACCENT)


def light(c):
    c.ellipse(11.5, 11.5, 23.5, 23.5, fill=ACCENT)
    for k in range(8):
        a = math.radians(k * 45)
        c.line([(17.5 + 9 * math.cos(a), 17.5 + 9 * math.sin(a)),
                (17.5 + 13 * math.cos(a), 17.5 + 13 * math.sin(a))], width=2, color=INK)


def colors(c):
    layer = Canvas(35, 35)
    for (x, y), col in [((13.5, 13), RED), ((21.5, 13), GREEN), ((17.5, 20), BLUE)]:
        over = Canvas(35, 35)
        over.ellipse(x - 7.5, y - 7.5, x + 7.5, y + 7.5, fill=col[:3] + (200,))
        layer.img = Image.alpha_composite(layer.img, over.img)
    c.img = Image.alpha_composite(c.img, layer.img)
    c.d = ImageDraw.Draw(c.img)


def undo(c):
    # A hook arrow: back along the top, round on the right, ending at the bottom.
    c.arc(19, 19.5, 8.5, 270, 450, width=2.6)
    c.line([(19, 11), (13, 11)], width=2.6)
    c.line([(19, 28), (12, 28)], width=2.6)
    arrow_head(c, 6, 11, 180, 7.5, ACCENT)


def undo_all(c):
    undo(c)
    c.line([(4.5, 5.5), (4.5, 16.5)], width=2.2)


def save(c):
    c.rect(7, 7, 28, 28, radius=2.5, fill=INK)
    c.rect(11, 7, 24, 14, fill=WHITE)
    c.rect(20.5, 8.5, 22.5, 12.5, fill=INK)
    c.rect(10.5, 18, 24.5, 28, radius=1, fill=PAPER)
    c.line([(13, 21.5), (22, 21.5)], width=1.2, color=TILE_EDGE)
    c.line([(13, 24.5), (22, 24.5)], width=1.2, color=TILE_EDGE)


def help_button(c):
    c.ellipse(6.5, 6.5, 28.5, 28.5, fill=INK)
    c.text(17.5, 18, "?", 17, color=WHITE, anchor="mm")


# ---- the bottom bar, 24 x 24 without a tile ----

def small(name, draw, size=24, background=BAND):
    c = Canvas(size, size)
    draw(c)
    c.save(name, background=background)


def previous(c):
    c.ellipse(1.5, 1.5, 22.5, 22.5, fill=INK)
    c.poly([(8, 12), (15, 6.5), (15, 17.5)], fill=WHITE)


def next_photo(c):
    c.ellipse(1.5, 1.5, 22.5, 22.5, fill=INK)
    c.poly([(16, 12), (9, 6.5), (9, 17.5)], fill=WHITE)


def info(c):
    c.ellipse(1.5, 1.5, 22.5, 22.5, fill=ACCENT)
    c.ellipse(10.5, 5.2, 13.5, 8.2, fill=WHITE)
    c.rect(10.6, 10, 13.4, 18.5, radius=1, fill=WHITE)


def magnifier(c, mark=None):
    c.ellipse(2.5, 2.5, 15.5, 15.5, fill=WHITE, outline=INK, width=2.2)
    c.line([(14, 14), (21, 21)], width=3.2)
    if mark in ("+", "-"):
        c.line([(5.8, 9), (12.2, 9)], width=1.8, color=ACCENT)
    if mark == "+":
        c.line([(9, 5.8), (9, 12.2)], width=1.8, color=ACCENT)


def original_size(c):
    c.rect(1.5, 3.5, 22.5, 20.5, radius=2, outline=INK, width=1.8, fill=WHITE)
    c.text(12, 12.3, "1:1", 9.5, anchor="mm")


def fit(c):
    c.rect(1.5, 3.5, 22.5, 20.5, radius=2, outline=INK, width=1.8, fill=WHITE)
    for (x, y, a) in [(5, 7, 225), (19, 7, 315), (5, 17, 135), (19, 17, 45)]:
        arrow_head(c, x, y, a, 4.5, ACCENT)
    c.rect(8.5, 9, 15.5, 15, fill=INK)


# ---- left panel ----

def folder(c):
    c.poly([(3, 8), (3, 28), (30, 28), (30, 11), (15, 11), (12.5, 8)], fill=ACCENT)
    c.poly([(3, 13), (30, 13), (30, 28), (3, 28)], fill=(248, 160, 64, 255))
    c.rect(3, 8, 30, 28, radius=1.5, outline=(150, 72, 10, 255), width=1.2)


def check_all(c):
    c.rect(2, 2, 22, 22, radius=3, fill=WHITE, outline=(170, 190, 215, 255), width=1.5)
    c.line([(6.5, 12.5), (10.5, 16.5), (18, 7.5)], width=2.6, color=GREEN)


def uncheck_all(c):
    c.rect(2, 2, 22, 22, radius=3, fill=WHITE, outline=(170, 190, 215, 255), width=1.5)
    c.line([(7.5, 7.5), (16.5, 16.5)], width=2.4, color=RED)
    c.line([(16.5, 7.5), (7.5, 16.5)], width=2.4, color=RED)


def thumbs_view(c):
    for y in (3, 13):
        for x in (3, 13):
            c.rect(x, y, x + 8, y + 8, radius=1.5, fill=WHITE)


def list_view(c):
    for y in (5, 11, 17):
        c.rect(3, y, 5.5, y + 2.5, fill=WHITE)
        c.rect(8, y, 21, y + 2.5, fill=WHITE)


def send_button():
    c = Canvas(160, 44)
    c.rect(0.5, 0.5, 159.5, 43.5, radius=8, fill=ACCENT)
    c.rect(0.5, 0.5, 159.5, 22, radius=8, fill=(244, 145, 56, 255))
    c.rect(0.5, 14, 159.5, 22, fill=(244, 145, 56, 255))
    c.rect(0.5, 0.5, 159.5, 43.5, radius=8, outline=(168, 80, 8, 255), width=1.2)
    # An envelope.
    c.rect(14, 13, 40, 31, radius=1.5, fill=WHITE)
    c.line([(15, 14.5), (27, 23.5), (39, 14.5)], width=1.8, color=ACCENT)
    c.text(100, 22.5, "WYŚLIJ", 16, color=WHITE, anchor="mm")
    c.save("ISend", background=NAVY)


def accept_cadre():
    c = Canvas(18, 18)
    c.ellipse(0.5, 0.5, 17.5, 17.5, fill=GREEN)
    c.line([(5, 9.5), (8, 12.5), (13, 6)], width=2.2, color=WHITE)
    c.save("IAcceptCadre", background=PAPER)


def update_button():
    c = Canvas(24, 24)
    c.ellipse(1.5, 1.5, 22.5, 22.5, fill=GREEN)
    c.line([(12, 6), (12, 15)], width=2.4, color=WHITE)
    arrow_head(c, 12, 18.5, 90, 6, WHITE)
    c.save("IUpdate", background=NAVY_LIGHT)


# ---- dialog buttons, 96 x 30 ----

def dialog_button(name, label, glyph):
    c = Canvas(96, 30)
    c.rect(0.5, 0.5, 95.5, 29.5, radius=6, fill=TILE_BOTTOM)
    c.rect(0.5, 0.5, 95.5, 15, radius=6, fill=TILE_TOP)
    c.rect(0.5, 0.5, 95.5, 29.5, radius=6, outline=TILE_EDGE, width=1.2)
    glyph(c)
    c.text(56, 15.5, label, 12.5, anchor="mm")
    c.save(name, background=PAPER)


def ok_glyph(c):
    c.line([(14, 15.5), (19, 20.5), (27, 10)], width=2.8, color=GREEN)


def cancel_glyph(c):
    c.line([(15, 10), (24, 20)], width=2.6, color=RED)
    c.line([(24, 10), (15, 20)], width=2.6, color=RED)


# ---- backgrounds ----

def logo(c, x, y):
    # A stylised aperture beside the program's name.
    cx, cy, r = x + 18, y + 18, 17
    c.ellipse(cx - r, cy - r, cx + r, cy + r, fill=ACCENT)
    for k in range(6):
        a = math.radians(k * 60 + 15)
        b = math.radians(k * 60 + 75)
        c.poly([(cx, cy), (cx + r * 0.85 * math.cos(a), cy + r * 0.85 * math.sin(a)),
                (cx + r * 0.85 * math.cos(b), cy + r * 0.85 * math.sin(b))],
               fill=(255, 200, 140, 255) if k % 2 else (250, 170, 90, 255))
    c.ellipse(cx - 6, cy - 6, cx + 6, cy + 6, fill=NAVY)
    c.text(x + 46, y + 2, "Orvelle", 27, color=WHITE)
    c.text(x + 47, y + 33, "zdjęcia z Twojego komputera", 10.5, color=(170, 196, 230, 255), bold=False)


def top_left():
    # The gradient ends in the panel's own colour above the folder row, so the panels on it join
    # without a seam.
    c = Canvas(307, 190, NAVY)
    c.gradient(0, 0, 307, 104, NAVY_LIGHT, NAVY)
    logo(c, 30, 34)
    c.line([(31, 100), (276, 100)], width=1, color=(70, 104, 150, 255))
    c.save("ITopLeft", background=NAVY)


def left_bottom():
    c = Canvas(307, 108, NAVY)
    c.line([(31, 8.5), (276, 8.5)], width=1, color=(70, 104, 150, 255))
    c.save("ILeftBottom", background=NAVY)


def top_right():
    # The band behind the tool buttons; wide enough for the largest window.
    c = Canvas(1700, 96, BAND)
    c.rect(0, 0, 1700, 40, fill=NAVY_LIGHT)
    c.rect(0, 40, 1700, 43, fill=ACCENT)
    c.text(16, 20, "Edycja zdjęcia", 15, color=WHITE, anchor="lm")
    c.line([(0, 95.5), (1700, 95.5)], width=1, color=TILE_EDGE)
    c.save("ITopRight", background=BAND)


def bottom_right():
    c = Canvas(1700, 84, BAND)
    c.line([(0, 0.5), (1700, 0.5)], width=1, color=TILE_EDGE)
    c.save("IBottomRight", background=BAND)


def right_edge():
    c = Canvas(8, 1600, BAND)
    c.line([(0.5, 0), (0.5, 1600)], width=1, color=TILE_EDGE)
    c.save("IRightEdge", background=BAND)


def magnify_cursor():
    # 32 x 32, the hot spot at the lens's centre.
    c = Canvas(32, 32)
    c.line([(18, 18), (28.5, 28.5)], width=5.2, color=(0, 0, 0, 255))
    c.line([(18, 18), (28, 28)], width=3.4, color=(120, 80, 40, 255))
    c.ellipse(2.5, 2.5, 21.5, 21.5, fill=(255, 255, 255, 170), outline=(0, 0, 0, 255), width=2.4)
    c.ellipse(4, 4, 20, 20, outline=WHITE, width=0.9)
    c.line([(8.5, 12), (15.5, 12)], width=1.4, color=(0, 0, 0, 255))
    c.line([(12, 8.5), (12, 15.5)], width=1.4, color=(0, 0, 0, 255))
    c.save("C_MAGNIFY", hot_spot=(12, 12))


def main():
    tools = {
        "IDragHand": hand, "ICadre": crop, "IGifts": gifts,
        "ILeft": lambda c: rotate(c, False), "IRight": lambda c: rotate(c, True),
        "IMirrorVertical": mirror_vertical, "IMirrorHorizontal": mirror_horizontal,
        "IGray": gray, "IDuotone": sepia, "IRedEye": red_eye, "IBlur": blur, "ISharpen": sharpen,
        "ILight": light, "IColors": colors, "IUndo": undo, "IUndoTotal": undo_all,
        "ISave": save, "IHelp": help_button,
    }
    for name, draw in tools.items():
        tool(name, draw)
    for name, draw in {
        "IPrevious": previous, "INext": next_photo, "IPhotoInfo": info,
        "IZoomingGlass": magnifier, "IZoomIn": lambda c: magnifier(c, "+"),
        "IZoomOut": lambda c: magnifier(c, "-"), "IOriginalSize": original_size, "IFitToDesktop": fit,
    }.items():
        small(name, draw)
    for name, draw in {
        "ICheckAll": check_all, "IUncheckAll": uncheck_all, "IThumbs": thumbs_view, "IList": list_view,
    }.items():
        small(name, draw, background=NAVY)
    small("ISelectFolder", folder, 33, background=NAVY)
    send_button()
    accept_cadre()
    update_button()
    dialog_button("IOK", "OK", ok_glyph)
    dialog_button("ICancel", "Anuluj", cancel_glyph)
    top_left()
    left_bottom()
    top_right()
    bottom_right()
    right_edge()
    magnify_cursor()


if __name__ == "__main__":
    main()
