#!/usr/bin/env bash
# Small TIFF files whose pictures cost far more to make than their bytes: each under 100 KB, each
# declaring a page whose decoding, alpha plane, colour conversion or upright turn would take seconds
# or hundreds of megabytes if it were not weighed first. Written by python3 (directories and G4 or
# deflate strips), tiffcp (LZW) and cjpeg (a progressive JPEG of 99 scans).
# Run from anywhere: bash tests/data/image/tif/costly/make-fixtures.sh
set -euo pipefail
cd "$(dirname "$0")"
rm -f -- *.tif
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
WORK="$work" /usr/bin/python3 - <<'PY'
import os, struct, zlib

def directory(entries):
    """The entry count, the 12-byte entries sorted by tag (a single SHORT sits in the value's first
    half) and the zero offset that ends the chain of directories."""
    out = struct.pack('<H', len(entries))
    for tag, kind, count, value in sorted(entries):
        if kind == 3 and count == 1:
            out += struct.pack('<HHIHH', tag, kind, count, value, 0)
        else:
            out += struct.pack('<HHII', tag, kind, count, value)
    return out + struct.pack('<I', 0)

def tiff(name, width, height, bits, samples, photometric, compression, strip, extra=(), strips=1):
    """strips strips of height / strips rows that all hold the given bytes (stored once, right after
    the header); the arrays, then the directory, follow them."""
    strip += b'\0' * (len(strip) & 1)
    arrays = 8 + len(strip)
    tail = b''
    def array(kind, values):
        nonlocal tail
        if kind == 3 and len(values) == 2:
            return values[0] | values[1] << 16  # two SHORTs fit in the entry itself
        if len(values) == 1:
            return values[0]
        offset = arrays + len(tail)
        tail += struct.pack('<' + ('H' if kind == 3 else 'I') * len(values), *values)
        return offset
    entries = [
        (256, 4, 1, width), (257, 4, 1, height),
        (258, 3, samples, array(3, [bits] * samples)),
        (259, 3, 1, compression), (262, 3, 1, photometric),
        (273, 4, strips, array(4, [8] * strips)),
        (277, 3, 1, samples), (278, 4, 1, height // strips),
        (279, 4, strips, array(4, [len(strip)] * strips)),
    ] + list(extra)
    if samples in (2, 4):
        entries.append((338, 3, 1, 2))  # ExtraSamples: unassociated alpha
    body = struct.pack('<2sHI', b'II', 42, arrays + len(tail)) + strip + tail
    open(name, 'wb').write(body + directory(entries))

def blank_g4(rows, size=0):
    """A white page as compact as G4 gets: one bit (vertical mode 0) a row, then the end of
    facsimile block (two EOL codes); then zero bytes up to size, which the strip counts as its own."""
    bits = '1' * rows + '000000000001' * 2
    bits += '0' * (-len(bits) % 8)
    page = int(bits, 2).to_bytes(len(bits) // 8, 'big')
    return page + bytes(max(0, size - len(page)))

def deflated(row, rows):
    z = zlib.compressobj(9)
    return b''.join(z.compress(row) for _ in range(rows)) + z.flush()

G4, DEFLATE, JPEG = 4, 8, 7
MINISWHITE, MINISBLACK, CIELAB = 0, 1, 8
ORIENTATION = 274
# A blank fax page of 65535 x 32000 with a second 1-bit sample, alpha: a byte a pixel of alpha plane.
# Its strip is as long as its 1-bit samples need at a bit for 65536 of them.
tiff('g4_alpha_65535x32000.tif', 65535, 32000, 1, 2, MINISWHITE, G4, blank_g4(32000, 8200))
# The same page, white, to be turned a quarter clockwise (orientation 6).
tiff('g4_orient6_65535x32000.tif', 65535, 32000, 1, 1, MINISWHITE, G4, blank_g4(32000),
     extra=[(ORIENTATION, 3, 1, 6)])
# A blank 9400 x 9400 page of 1-bit samples, 3, 4 or 16 a pixel: read as colours (with four, the
# fourth is alpha). Its strip is as long as the 24-bit picture needs at a byte for 65536 of the
# picture's bytes.
tiff('g4_3samples_9400.tif', 9400, 9400, 1, 3, MINISBLACK, G4, blank_g4(9400, 4200))
tiff('g4_4samples_9400.tif', 9400, 9400, 1, 4, MINISBLACK, G4, blank_g4(9400, 4200))
tiff('g4_16samples_9400.tif', 9400, 9400, 1, 16, MINISBLACK, G4, blank_g4(9400, 4200))
# The blank 65535 x 32000 fax page alone, upright.
tiff('g4_blank_65535x32000.tif', 65535, 32000, 1, 1, MINISWHITE, G4, blank_g4(32000))
# 4600 x 4600 CIELab, deflated: two colours whose Lab values fall on the same slot of a colour cache
# hashed by Knuth's multiplier, alternating pixel by pixel.
pair = bytes([0x28, 0x00, 0x40, 0x31, 0x97, 0x40])
tiff('lab_alternating_4600.tif', 4600, 4600, 8, 3, CIELAB, DEFLATE, deflated(pair * 2300, 4600))
# 1-bit grey with alpha, 65535 x 8000 in one white deflated strip, for tiffcp to pack as LZW below.
work = os.environ['WORK']
tiff(work + '/grey1_alpha.deflate', 65535, 8000, 1, 2, MINISWHITE, DEFLATE,
     deflated(b'\0' * ((65535 * 2 + 7) // 8), 8000))
# A 2048 x 2048 grey picture of soft noise for the progressive JPEG below.
import random
random.seed(39)
pgm = bytearray(b'P5\n2048 2048\n255\n')
for y in range(2048):
    pgm += bytes(128 + ((x * 7 + y * 13) % 17) + random.randrange(4) for x in range(2048))
open(work + '/noise.pgm', 'wb').write(pgm)
# 99 scans, just under libtiff's own limit of 100: the DC in two, each AC coefficient on its own,
# then the first 34 of those refined.
scans = ['0: 0 0 0 1;', '0: 0 0 1 0;'] + ['0: %d %d 0 1;' % (k, k) for k in range(1, 64)]
scans += ['0: %d %d 1 0;' % (k, k) for k in range(1, 35)]
open(work + '/scans.txt', 'w').write('\n'.join(scans) + '\n')
PY
tiffcp -c lzw -r 8000 "$work/grey1_alpha.deflate" lzw_alpha_65535x8000.tif
cjpeg -grayscale -quality 67 -scans "$work/scans.txt" "$work/noise.pgm" > "$work/strip.jpg"
# 24 strips of 2048 x 2048 that all point at that one JPEG.
WORK="$work" /usr/bin/python3 - <<'PY'
import os, struct
jpeg = open(os.environ['WORK'] + '/strip.jpg', 'rb').read()
strips, side = 24, 2048
jpeg += b'\0' * (len(jpeg) & 1)
arrays = 8 + len(jpeg)
ifd = arrays + 8 * strips
entries = [(256, 4, 1, side), (257, 4, 1, side * strips), (258, 3, 1, 8), (259, 3, 1, 7), (262, 3, 1, 1),
           (273, 4, strips, arrays), (277, 3, 1, 1), (278, 4, 1, side), (279, 4, strips, arrays + 4 * strips)]
out = struct.pack('<2sHI', b'II', 42, ifd) + jpeg
out += struct.pack('<%dI' % strips, *([8] * strips)) + struct.pack('<%dI' % strips, *([len(jpeg)] * strips))
out += struct.pack('<H', len(entries))
for tag, kind, count, value in entries:
    out += struct.pack('<HHIHH', tag, kind, count, value, 0) if kind == 3 and count == 1 else \
        struct.pack('<HHII', tag, kind, count, value)
open('jpeg_shared_strips_99scans.tif', 'wb').write(out + struct.pack('<I', 0))
PY
ls -l
