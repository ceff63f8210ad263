#!/usr/bin/env bash
# Hand-made GIF files that no tool writes, each small for the picture it makes: LZW data that is sound
# but as compact as the format allows (runs of one colour that grow by a pixel with every code and are
# never cleared, then the longest run over and over). Written by python3.
# Run from anywhere: bash tests/data/image/gif/hostile/make-fixtures.sh
set -euo pipefail
cd "$(dirname "$0")"
rm -f -- *.gif
/usr/bin/python3 - <<'PY'
import struct

def runs(pixels, colour, code_size):
    """LZW data of `pixels` pixels of one colour: after the clear code the colour, then each new code
    (its run one pixel longer than the last) until the table is full, then the longest run repeated."""
    clear = 1 << code_size
    width = code_size + 1
    codes, widths = [clear, colour], [width, width]
    next_slot, length, left = clear + 2, 1, pixels - 1
    while left > 0:
        if next_slot < 4096:
            code, length = next_slot, length + 1
        else:
            code = 4095
        codes.append(code)
        widths.append(width)
        left -= length
        if next_slot < 4096:
            next_slot += 1
            if next_slot == 1 << width and width < 12:
                width += 1
    codes.append(clear + 1)
    widths.append(width)
    bits = count = 0
    packed = bytearray()
    for code, w in zip(codes, widths):
        bits |= code << count
        count += w
        while count >= 8:
            packed.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        packed.append(bits)
    out = bytearray([code_size])
    for i in range(0, len(packed), 255):
        block = packed[i:i + 255]
        out += bytes([len(block)]) + block
    return bytes(out + b'\0')

def image(left, top, width, height, table, data):
    """An image descriptor with a local table of two colours when one is given, then its data."""
    flags = 0x80 if table else 0
    return b',' + struct.pack('<HHHHB', left, top, width, height, flags) + table + data

def gif(name, width, height, global_table, images):
    flags = 0xF7 if global_table else 0           # a table of 256 entries
    head = b'GIF89a' + struct.pack('<HHBBB', width, height, flags, 0, 0) + global_table
    open(name, 'wb').write(head + b''.join(images) + b';')

GREYS = bytes(v for i in range(256) for v in (i, i, i))
RED_BLUE = bytes([255, 0, 0, 0, 0, 255])
# One 256-colour frame of 14000 x 14000 white pixels in 80 KB, and 16384 x 16384 in 109 KB.
for side in (14000, 16384):
    gif('runs_%d.gif' % side, side, side, GREYS, [image(0, 0, side, side, b'', runs(side * side, 255, 8))])
# No global table and two frames a row shorter than the screen: a true-colour picture of 8192 x 8192
# (the encoder's tiles, much enlarged), painted blue and then red, in 55 KB.
side = 8192
gif('truecolour_8192.gif', side, side, b'',
    [image(0, 0, side, side - 1, RED_BLUE, runs(side * (side - 1), 1, 2)),
     image(0, 1, side, side - 1, RED_BLUE, runs(side * (side - 1), 0, 2))])
PY
ls -l
