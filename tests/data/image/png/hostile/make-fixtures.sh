#!/usr/bin/env bash
# Hand-made PNG files, sound but as compact as deflate allows, whose pictures are Adam7-interlaced:
# a black 1-bit 65535 x 12000 page (96 KB) and an 8-bit grey 8500 x 8500 picture whose rows all use the
# Paeth filter (100 KB). Too large to keep: the benchmark makes them in its own folder.
# Run from anywhere: bash tests/data/image/png/hostile/make-fixtures.sh [folder]
set -euo pipefail
out=${1:-$(dirname "$0")}
/usr/bin/python3 - "$out" <<'PY'
import struct, sys, zlib

def chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))

# Adam7: the first column and row of each pass, and the steps between them.
PASSES = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]

def interlaced_png(name, width, height, bits, filter_type, fill):
    """Every pass's rows filled with `fill`, each with the filter byte `filter_type`, deflated at level 9."""
    z = zlib.compressobj(9)
    parts = []
    for x0, y0, dx, dy in PASSES:
        cols = (width - x0 + dx - 1) // dx if width > x0 else 0
        rows = (height - y0 + dy - 1) // dy if height > y0 else 0
        if cols == 0:
            continue
        row = bytes([filter_type]) + fill * ((cols * bits + 7) // 8)
        parts += [z.compress(row) for _ in range(rows)]
    data = b''.join(parts) + z.flush()
    head = struct.pack('>IIBBBBB', width, height, bits, 0, 0, 0, 1)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', head) + chunk(b'IDAT', data) + chunk(b'IEND', b'')
    open(name, 'wb').write(png)

out = sys.argv[1]
interlaced_png(out + '/interlaced_1bit_65535x12000.png', 65535, 12000, 1, 0, b'\x00')
interlaced_png(out + '/interlaced_paeth_8500.png', 8500, 8500, 8, 4, b'\x00')
PY
ls -l "$out"/interlaced_*.png
