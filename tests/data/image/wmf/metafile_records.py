"""The record writers the metafile fixture scripts share: WMF and EMF records, objects, bitmaps and
regions, by the published record numbers and layouts."""
import struct


def wmf_record(function, *words, raw=b""):
    body = b"".join(struct.pack("<h" if w < 0 else "<H", w) for w in words) + raw
    if len(body) % 2:
        body += b"\0"
    return struct.pack("<IH", 3 + len(body) // 2, function) + body


def colorref(r, g, b):
    return struct.pack("<I", r | g << 8 | b << 16)


def wmf_file(records, box, upi=1440, objects=8, size_words=None, key=0x9AC6CDD7):
    body = b"".join(records) + wmf_record(0x0000)
    words = (18 + len(body)) // 2 if size_words is None else size_words
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, words, objects, 64, 0)
    place = struct.pack("<IHhhhhHI", key, 0, *box, upi, 0)
    checksum = 0
    for i in range(10):
        checksum ^= struct.unpack_from("<H", place, i * 2)[0]
    return place + struct.pack("<H", checksum) + header + body


def pen(style, width, rgb):
    return wmf_record(0x02FA, style, width, 0, raw=colorref(*rgb))


def brush(style, rgb, hatch=0):
    return wmf_record(0x02FC, style, raw=colorref(*rgb) + struct.pack("<H", hatch))


def select(i):
    return wmf_record(0x012D, i)


def box_words(left, top, right, bottom):
    return (bottom, right, top, left)


def font(height, escapement=0, face=b"DejaVu Sans"):
    logfont = struct.pack("<hhhhhBBBBBBBB", height, 0, escapement, escapement, 700, 0, 0, 0, 0, 0, 0, 0, 0)
    return wmf_record(0x02FB, raw=logfont + face.ljust(32, b"\0"))


def dib24(rows_top_down):
    """A 24-bit DIB (header + bottom-up rows) from rows of (r, g, b) pixels, top row first."""
    height, width = len(rows_top_down), len(rows_top_down[0])
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, 0, 0, 0, 0, 0)
    bits = b""
    for row in reversed(rows_top_down):
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        bits += line + b"\0" * (-len(line) % 4)
    return header + bits


RED, GREEN, BLUE, WHITE, BLACK, YELLOW = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (0, 0, 0), (255, 255, 0)


def emf_record(kind, payload):
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def emf_file(records, bounds, frame, handles=4, device=(1000, 1000), millimetres=(254, 254), palette=()):
    """An EMF of the records; its own palette (red, green, blue, flags entries) in the end record."""
    entries = b"".join(bytes(entry) for entry in palette)
    body = b"".join(records) + emf_record(14, struct.pack("<II", len(palette), 16) + entries
                                          + struct.pack("<I", 20 + len(entries)))
    size = 88 + len(body)
    header = struct.pack("<4i4iIIIIHHIII4i", *bounds, *frame, 0x464D4520, 0x10000, size,
                         len(records) + 2, handles, 0, 0, 0, 0, *device, *millimetres)
    return struct.pack("<II", 1, 88) + header + body


def emf_rect(kind, left, top, right, bottom):
    return emf_record(kind, struct.pack("<4i", left, top, right, bottom))


NULL_PEN, NULL_BRUSH = 0x80000008, 0x80000005


def emf_select(i):
    return emf_record(37, struct.pack("<I", i))


def emf_brush(i, rgb, style=0):
    return emf_record(39, struct.pack("<II4sI", i, style, colorref(*rgb), 0))


def emf_pen(i, width, rgb):
    return emf_record(38, struct.pack("<IIii4s", i, 0, width, 0, colorref(*rgb)))


def emf40(name, records):
    setup = [emf_brush(1, GREEN), emf_select(1), emf_pen(2, 3, BLACK), emf_select(2)]
    open(name, "wb").write(emf_file(setup + records, (0, 0, 40, 40), (0, 0, 1016, 1016), handles=8))


def points16(*xy):
    return struct.pack("<4iI", 0, 0, 40, 40, len(xy) // 2) + struct.pack("<%dh" % len(xy), *xy)


def moveto(x, y):
    return emf_record(27, struct.pack("<ii", x, y))


def lineto(x, y):
    return emf_record(54, struct.pack("<ii", x, y))


def rgndata(*rects):
    body = b"".join(struct.pack("<4i", *r) for r in rects)
    return struct.pack("<IIII4i", 32, 1, len(rects), len(body), 0, 0, 40, 40) + body


def dib32(width, height, bgra):
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 32, 0, 0, 0, 0, 0, 0)
    return header, bgra * (width * height)


def wmf40(name, records, objects=8):
    setup = [brush(0, GREEN), pen(5, 0, BLACK), select(0), select(1)]
    open(name, "wb").write(wmf_file(setup + records, (0, 0, 40, 40), upi=96, objects=objects))


def wmf_region(*spans):
    """A region object of scans (top, bottom, left, right), one span each."""
    scans = b"".join(struct.pack("<hhhhhh", 2, top, bottom, left, right, 2) for top, bottom, left, right in spans)
    return wmf_record(0x06FF, raw=struct.pack("<hhihhh4h", 0, 6, 0, 22 + len(scans), len(spans), 1, 0, 0, 40, 40)
                      + scans)
