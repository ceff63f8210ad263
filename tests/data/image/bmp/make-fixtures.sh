#!/bin/bash
# Makes the BMP fixtures: files written by ImageMagick 6 in every variant it writes, files rewritten
# from them where ImageMagick writes no such variant (each still read by ImageMagick, the peer of the
# table test), and hostile files. Run from this folder: bash make-fixtures.sh
set -euo pipefail
cd "$(dirname "$0")"
rm -f ./*.bmp ./*.dib ./*.bin ./*.png

# Sources: the built-in rose at an odd width (row padding), and a copy with a varying alpha.
convert rose: -resize 13x9! src.png
convert src.png -alpha set -channel A -fx '(i+j)/(w+h-2)' +channel srca.png

T="-type truecolor"
N="-compress none"
# Core (12-byte) headers.
convert src.png -monochrome $N BMP2:core_1.bmp
convert src.png -colors 16 -type palette $N BMP2:core_4.bmp
convert src.png -colors 200 -type palette $N BMP2:core_8.bmp
convert src.png $T BMP2:core_24.bmp
# 40-byte headers.
convert src.png -monochrome $N BMP3:info_1.bmp
convert src.png -colors 16 -type palette $N BMP3:info_4.bmp
convert src.png -colors 100 -type palette $N BMP3:info_8.bmp
convert src.png -colors 100 -type palette -compress RLE BMP3:info_rle8.bmp
convert src.png $T BMP3:info_24.bmp
convert srca.png -define bmp3:alpha=true BMP3:info_32a.bmp
convert src.png $T -density 72 -units PixelsPerInch BMP3:info_24_72dpi.bmp
convert src.png $T -density 118 -units PixelsPerCentimeter BMP3:info_24_300dpi.bmp
# 124-byte (V5) headers, bit-field masks for 16 and 32 bits.
convert src.png -colors 2 -type palette $N BMP:v5_1.bmp
convert src.png -colors 100 -type palette $N BMP:v5_8.bmp
convert src.png $T BMP:v5_24.bmp
convert src.png $T -define bmp:subtype=RGB565 BMP:v5_565.bmp
convert src.png $T -define bmp:subtype=RGB555 BMP:v5_555.bmp
convert srca.png -define bmp:subtype=ARGB4444 BMP:v5_4444.bmp
convert srca.png -define bmp:subtype=ARGB1555 BMP:v5_1555.bmp
convert srca.png BMP:v5_32a.bmp
convert src.png -type truecolormatte BMP:v5_32.bmp

python3 - <<'PY'
import random, struct

def load(name):
    return bytearray(open(name, 'rb').read())

def save(name, data):
    open(name, 'wb').write(bytes(data))

def u32(d, at, v): struct.pack_into('<I', d, at, v & 0xFFFFFFFF)
def i32(d, at, v): struct.pack_into('<i', d, at, v)
def u16(d, at, v): struct.pack_into('<H', d, at, v)

def file_header(total, offset):
    return b'BM' + struct.pack('<IHHI', total, 0, 0, offset)

def info_header(w, h, bits, compression, size_image, colours, size=40):
    return struct.pack('<IiiHHIIiiII', size, w, h, 1, bits, compression, size_image, 0, 0, colours, colours)

def rebuild(header, palette, pixels):
    offset = 14 + len(header) + len(palette)
    return file_header(offset + len(pixels), offset) + header + palette + pixels

def parts(d):
    """(header, palette, pixels) of a file whose palette ends at the pixel offset."""
    hs = struct.unpack_from('<I', d, 14)[0]
    off = struct.unpack_from('<I', d, 10)[0]
    return d[14:14 + hs], d[14 + hs:off], d[off:]

# ---- good files ImageMagick does not write ----

# V4 (108-byte) header: the V5 one without its last 16 bytes.
h, pal, px = parts(load('v5_32a.bmp'))
h = bytearray(h[:108]); u32(h, 0, 108)
save('v4_32a.bmp', rebuild(h, pal, px))

# 16-bit without masks (5-5-5 implied), and 5-6-5 with the masks after a 40-byte header.
_, _, px = parts(load('v5_555.bmp'))
save('info_16.bmp', rebuild(info_header(13, 9, 16, 0, len(px), 0), b'', px))
_, _, px = parts(load('v5_565.bmp'))
save('info_565.bmp', rebuild(info_header(13, 9, 16, 3, len(px), 0), struct.pack('<3I', 0xF800, 0x07E0, 0x001F), px))

# Top-down rows (negative height).
for src, dst in (('info_24.bmp', 'topdown_24.bmp'), ('info_8.bmp', 'topdown_8.bmp')):
    h, pal, px = parts(load(src))
    w, ht, bits = struct.unpack_from('<iiH', h, 4)[0], struct.unpack_from('<i', h, 8)[0], struct.unpack_from('<H', h, 14)[0]
    stride = (bits * w + 31) // 32 * 4
    rows = [px[i * stride:(i + 1) * stride] for i in range(ht)]
    h = bytearray(h); i32(h, 8, -ht)
    save(dst, rebuild(h, pal, b''.join(reversed(rows))))

# OS/2 2.x 64-byte header.
h, pal, px = parts(load('info_8.bmp'))
h = bytearray(h) + bytes(24); u32(h, 0, 64)
save('os2_8.bmp', rebuild(h, pal, px))

# Bare bitmaps (no file header): palette and pixels follow the information header.
for src in ('info_8', 'info_24', 'core_8'):
    save(src + '.dib', load(src + '.bmp')[14:])

# Header lies that cannot harm: an absurd image size and colour count, a missing last padding byte.
d = load('info_24.bmp'); u32(d, 34, 0x7FFFFFFF); save('lie_sizeimage.bmp', d)
d = load('info_8.bmp'); u32(d, 46, 0xFFFFFFFF); save('lie_colours.bmp', d)
save('nopad_24.bmp', load('info_24.bmp')[:-1])

# RLE4 (ImageMagick writes only RLE8): literal runs of 3 and 5 pixels (padded to even byte counts),
# repeat runs of alternating nibbles, end of line and end of bitmap codes.
h, pal, px = parts(load('info_4.bmp'))
stride = 8
def row_pixels(r):
    out = []
    for b in px[r * stride:r * stride + 7]:
        out += [b >> 4, b & 15]
    return out[:13]
def literal(p):
    packed = bytes((p[i] << 4) | (p[i + 1] if i + 1 < len(p) else 0) for i in range(0, len(p), 2))
    return bytes([0, len(p)]) + packed + (b'\0' if len(packed) % 2 else b'')
rle = b''
for r in range(9):
    p = row_pixels(r)
    rle += literal(p[0:3]) + literal(p[3:8])
    rle += bytes([2, (p[8] << 4) | p[9], 2, (p[10] << 4) | p[11], 1, p[12] << 4]) + b'\0\0'
rle += b'\0\1'
save('rle4.bmp', rebuild(info_header(13, 9, 4, 2, len(rle), 16), pal, rle))

# RLE8 with a delta and an early end: skipped pixels and unreached rows are index 0.
h, pal, px = parts(load('info_8.bmp'))
rle = b''
for r in range(5):
    row = px[r * 16:r * 16 + 13]
    rle += bytes([0, 13]) + row + b'\0' + b'\0\0'
rle += bytes([4, row[0], 0, 2, 3, 1, 2, row[1]]) + b'\0\1'
save('rle8_delta.bmp', rebuild(info_header(13, 9, 8, 1, len(rle), 256), pal, rle))

# ---- damaged and hostile files: each fails cleanly or gives the pixels it holds ----
good24 = load('info_24.bmp')
def patched(src, *edits):
    d = load(src)
    for fn, at, v in edits: fn(d, at, v)
    return d

save('empty.bmp', b'')
save('tiny.bmp', b'BM\0')
save('text.bmp', b'This is a text file, not a picture. It has a few lines.\nSecond line.\n')
save('cut_info.bmp', good24[:30])
save('width_negative.bmp', patched('info_24.bmp', (i32, 18, -13)))
save('width_zero.bmp', patched('info_24.bmp', (i32, 18, 0)))
save('height_zero.bmp', patched('info_24.bmp', (i32, 22, 0)))
save('height_min.bmp', patched('info_24.bmp', (i32, 22, -2**31)))
save('planes_2.bmp', patched('info_24.bmp', (u16, 26, 2)))
save('bits_2.bmp', patched('info_4.bmp', (u16, 28, 2)))
save('bits_0.bmp', patched('info_24.bmp', (u16, 28, 0)))
save('bits_64.bmp', patched('info_24.bmp', (u16, 28, 64)))
save('header_size_20.bmp', patched('info_24.bmp', (u32, 14, 20)))
save('header_size_huge.bmp', patched('info_24.bmp', (u32, 14, 0x10000)))
save('core_width_zero.bmp', patched('core_24.bmp', (u16, 18, 0)))
save('huge_dims.bmp', patched('info_24.bmp', (i32, 18, 100000), (i32, 22, 100000)))
save('over_cap_rle.bmp', rebuild(info_header(20000, 20000, 8, 1, 2, 2), bytes(8), b'\0\1'))
# About 1 KB of RLE8 (seven full rows of runs, then the end of the bitmap) declaring 16000 x 16000.
tiny_rle = (bytes([255, 7]) * 62 + bytes([0, 0])) * 7 + bytes([0, 1])
save('rle_tiny_huge.bmp', rebuild(info_header(16000, 16000, 8, 1, len(tiny_rle), 2), bytes(8), tiny_rle))
save('rle8_on_4bit.bmp', patched('info_4.bmp', (u32, 30, 1)))
save('rle4_on_8bit.bmp', patched('info_8.bmp', (u32, 30, 2)))
save('masks_nowhere.bmp', patched('v5_565.bmp', (u32, 14, 44)))
save('masks_on_24bit.bmp', patched('info_24.bmp', (u32, 30, 3)))
save('jpeg_in_bmp.bmp', patched('info_24.bmp', (u32, 30, 4)))
save('png_in_bmp.bmp', patched('info_8.bmp', (u32, 30, 5)))
h, pal, px = parts(load('info_1.bmp'))
h = bytearray(h) + bytes(24); u32(h, 0, 64); u32(h, 16, 3)
save('os2_huffman.bmp', rebuild(h, pal, px))
save('cut_pixels_24.bmp', good24[:len(good24) // 2])
save('cut_palette_8.bmp', load('info_8.bmp')[:300])
rle8 = load('info_rle8.bmp')
save('cut_rle8.bmp', rle8[:1078 + 40])
save('cut_pixels_565.bmp', load('v5_565.bmp')[:200])
save('offset_far.bmp', patched('info_24.bmp', (u32, 10, 0x7FFFFFF0)))
save('bare_cut.dib', load('info_8.bmp')[14:1000])
random.seed(5)
save('random.bin', bytes(random.randrange(256) for _ in range(3000)))
save('pdf.bin', b'%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n' * 4)
save('zip.bin', b'PK\x03\x04\x14\x00\x00\x00\x08\x00' + bytes(range(200)))
PY
rm -f src.png srca.png
