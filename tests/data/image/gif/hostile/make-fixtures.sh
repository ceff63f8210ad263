#!/usr/bin/env bash
# Hand-made GIF files that no tool writes, each small for the picture it makes: LZW data that is sound
# but as compact as the format allows (runs of one colour that grow by a pixel with every code and are
# never cleared, then the longest run over and over), and frames that ask for more work than their data
# (disposal to background over the whole screen, again and again). Written by python3.
# Run from anywhere: bash tests/data/image/gif/hostile/make-fixtures.sh
# With a folder, it makes only the screens too large to keep (15800 x 15800 pictures of 1 and 4 bits,
# 15600 x 15600 of 8 bits with a transparent index, 95-98 KB each, and a 16000 x 16000 interlaced frame
# with a transparent index that restores to previous, 104 KB) in that folder, for the benchmark.
set -euo pipefail
if [[ $# -eq 0 ]]; then
    cd "$(dirname "$0")"
    rm -f -- *.gif
fi
/usr/bin/python3 - "$@" <<'PY'
import struct, sys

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

def image(left, top, width, height, table, data, interlaced=False):
    """An image descriptor with a local table of two colours when one is given, then its data."""
    flags = (0x80 if table else 0) | (0x40 if interlaced else 0)
    return b',' + struct.pack('<HHHHB', left, top, width, height, flags) + table + data

def gif(name, width, height, global_table, images):
    # A global table of 2, 16 or 256 entries.
    flags = 0xF0 | (len(global_table) // 3).bit_length() - 2 if global_table else 0
    head = b'GIF89a' + struct.pack('<HHBBB', width, height, flags, 0, 0) + global_table
    open(name, 'wb').write(head + b''.join(images) + b';')

def control(disposal, transparent=None):
    """A graphic control block: the disposal method and, when given, the transparent index."""
    flags = disposal << 2 | (transparent is not None)
    return b'\x21\xf9\x04' + struct.pack('<BHB', flags, 0, transparent or 0) + b'\0'

def greys(n):
    return bytes(v for i in range(n) for v in [i * 255 // (n - 1)] * 3)

GREYS = greys(256)
if len(sys.argv) > 1:
    out = sys.argv[1]
    for name, side, colours, code_size, head in (('screen_1bit', 15800, 2, 2, b''),
                                                ('screen_4bit', 15800, 16, 4, b''),
                                                ('screen_8bit_transparent', 15600, 256, 8, control(0, 0))):
        data = runs(side * side, colours - 1, code_size)
        gif('%s/%s_%d.gif' % (out, name, side), side, side, greys(colours),
            [head + image(0, 0, side, side, b'', data)])
    side = 16000
    gif('%s/disposal3_interlaced_%d.gif' % (out, side), side, side, GREYS,
        [control(3, 0) + image(0, 0, side, side, b'', runs(side * side, 255, 8), interlaced=True)])
    sys.exit(0)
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
# 190 frames over a 4000 x 4000 screen in 4.4 KB, each the whole screen, a few pixels of data and
# disposal to background: composing the last frame paints the screen over 189 times.
side = 4000
gif('disposal_fills_4000.gif', side, side, GREYS,
    [control(2) + image(0, 0, side, side, b'', runs(4, 7, 8)) for _ in range(190)])
PY
ls -l
