#!/usr/bin/env bash
# Makes the ICO, TGA, PCX and WBMP test fixtures: pictures written by ImageMagick (/usr/bin/convert)
# from its built-in rose (70x46), and hostile or rare variants as byte patches or hand-built files
# (python3), each described where it is made. The TGA reference pictures, the icons of gdk-pixbuf-tests
# and libsdl2-image-tests and SDL's PCX sample are read in place by the tests.
# Run from anywhere: bash tests/data/image/codecs/make-fixtures.sh
set -euo pipefail
cd "$(dirname "$0")"
rm -f -- *.pcx *.tga *.ico *.wbmp *.bmp *.png *.pbm
IM=/usr/bin/convert

# PCX: 3 planes of 8 bits (true colour), 4 planes (with alpha), 256 colours with the palette
# trailer, an odd width of 7. (ImageMagick writes black-and-white pictures with 8-bit planes, or with
# an all-black header map; the 1-bit file is built below from its PBM.)
$IM rose: rose24.pcx
$IM rose: -alpha set -channel A -fx 'i<35?0.25:1' +channel rose32.pcx
$IM rose: -colors 256 rose8.pcx
$IM rose: -colorspace gray -threshold 45% rose1.pbm   # source of rose1.pcx and its reference
$IM rose: -crop 7x5+30+20 +repage odd7x5.pcx

# TGA written by ImageMagick: colour-mapped, true colour, run-length coded.
$IM rose: -colors 256 -type palette rose8.tga
$IM rose: -compress rle rose_rle.tga

# WBMP: the rose in black and white, and a 200-pixel-wide checkerboard (width written 0x81 0x48).
$IM rose: -monochrome rose.wbmp
$IM -size 200x3 pattern:checkerboard -monochrome checker200.wbmp

# Icons: two sizes of 32-bit entries, a 16-colour palette icon, and a 256x256 picture (stored as PNG).
$IM rose: -define icon:auto-resize=16,32 two.ico
$IM rose: -colors 16 -resize 32x32! -type palette pal16.ico
$IM rose: -resize 256x256! -colors 4 png256.ico
$IM rose: -resize 32x32! rose32.png
$IM rose: -resize 256x256! -monochrome -type bilevel bmp3:rose256.bmp   # source of bitmap256.ico, removed

python3 - <<'PY'
import struct, zlib

def save(name, data):
    open(name, 'wb').write(data)

def le16(v): return struct.pack('<H', v)
def le32(v): return struct.pack('<I', v)

# ---- PCX ----
def pcx_header(bits, planes, width, height, bpl, colormap=b'\0' * 48, manufacturer=10, encoding=1,
               xmin=0, ymin=0, xmax=None, ymax=None):
    xmax = width - 1 + xmin if xmax is None else xmax
    ymax = height - 1 + ymin if ymax is None else ymax
    h = bytes([manufacturer, 5, encoding, bits]) + struct.pack('<6H', xmin, ymin, xmax, ymax, 72, 72)
    h += colormap + b'\0' + bytes([planes]) + le16(bpl) + le16(1)
    return h + b'\0' * (128 - len(h))

def pcx_rle(data):
    out = bytearray()
    for b in data:
        if b >= 0xC0: out += bytes([0xC1])
        out.append(b)
    return bytes(out)

# Eight colours in three planes of one bit, and sixteen in four: 8 pixels a row, index = x + 8*...
ega = bytes(sum(([r, g, b] for r, g, b in [(i * 16, 255 - i * 16, (i * 40) % 256) for i in range(16)]), []))
def planar(planes, width, height):
    rows = b''
    for y in range(height):
        idx = [(x + y) % (1 << planes) for x in range(width)]
        for p in range(planes):
            bits = 0
            for x in range(8): bits |= ((idx[x] >> p) & 1) << (7 - x) if x < width else 0
            rows += bytes([bits, 0])  # bytes per line 2
    return pcx_header(1, planes, width, height, 2, ega) + pcx_rle(rows)
save('planes3x1.pcx', planar(3, 8, 4))
save('planes4x1.pcx', planar(4, 8, 4))
save('planes2x1.pcx', planar(2, 8, 4))

# 1 bit in one plane, 70 pixels = 9 bytes per line (odd), header map black and white; PBM's 1 is black,
# PCX's index 1 white.
pbm = open('rose1.pbm', 'rb').read()
pbm_rows = pbm[pbm.index(b'\n', 3) + 1:]
save('rose1.pcx', pcx_header(1, 1, 70, 46, 9, bytes([0, 0, 0, 255, 255, 255]) + b'\0' * 42)
     + pcx_rle(bytes(b ^ 0xFF for b in pbm_rows)))

good = open('rose24.pcx', 'rb').read()
def patch(data, offset, value):
    return data[:offset] + value + data[offset + len(value):]
save('pcx_max_below_min.pcx', patch(good, 4, struct.pack('<2H', 100, 0)))          # xmin 100 > xmax 69
save('pcx_line_short.pcx', patch(good, 66, le16(60)))                              # 60 bytes per line < width 70
save('pcx_five_planes.pcx', patch(good, 65, bytes([5])))
save('pcx_sixteen_bits.pcx', patch(patch(good, 3, bytes([16])), 65, bytes([1])))
save('pcx_cut.pcx', good[:len(good) // 2])
# One 63-byte run more than the picture holds at its end.
save('pcx_run_past_end.pcx', pcx_header(8, 1, 4, 1, 4) + bytes([0xFF, 7]) + bytes([0x0C]) + b'\0' * 768)
# A count byte of 0 (0xC0) gives no byte: the row is 1, 2, 3, 4.
save('pcx_zero_count.pcx', pcx_header(8, 1, 4, 1, 4) + bytes([0xC0, 0x55, 1, 2, 3, 4, 0x0C]) + bytes(range(256)) * 3)
p8 = open('rose8.pcx', 'rb').read()
save('pcx_no_palette_marker.pcx', p8[:-769] + bytes([0x0B]) + p8[-768:])
# 65535 x 65535 at 8 bits, 3 planes, in 200 bytes: must be refused before the picture is made.
save('pcx_tiny_huge.pcx', pcx_header(8, 3, 65535, 65535, 65535) + b'\xff\x00' * 36)

# ---- TGA ----
def tga_header(image_type, width, height, depth, descriptor=0, map_type=0, map_first=0, map_len=0,
               map_bits=0, id_len=0):
    return bytes([id_len, map_type, image_type]) + struct.pack('<HHB', map_first, map_len, map_bits) + \
        struct.pack('<HHHHBB', 0, 0, width, height, depth, descriptor)

# A colour map of 16-bit entries starting at index 2, with an ID field; 4x2 pixels.
cmap16 = b''.join(le16(v) for v in (0x7C00, 0x03E0, 0x001F, 0x7FFF))
save('map16_first2.tga', tga_header(1, 4, 2, 8, map_type=1, map_first=2, map_len=4, map_bits=16, id_len=3)
     + b'abc' + cmap16 + bytes([2, 3, 4, 5, 5, 4, 3, 2]))
# A 4x2 true-colour run-length picture whose run of 6 red pixels crosses the first row's end.
save('rle_cross_row.tga', tga_header(10, 4, 2, 24) + bytes([0x85, 0, 0, 255]) + bytes([0x01, 255, 0, 0, 0, 255, 0]))
# A map on a true-colour picture, which the pixels must skip: 2x1 pixels after 3 map entries of 32 bits.
save('truecolour_with_map.tga', tga_header(2, 2, 1, 24, map_type=1, map_len=3, map_bits=32)
     + b'\x11' * 12 + bytes([1, 2, 3, 4, 5, 6]))
rose8 = open('rose8.tga', 'rb').read()
save('tga_type5.tga', patch(rose8, 2, bytes([5])))
save('tga_depth12.tga', patch(rose8, 16, bytes([12])))
save('tga_map_entry7.tga', patch(rose8, 7, bytes([7])))
save('tga_map_long.tga', patch(rose8, 5, le16(300)))
save('tga_cut.tga', rose8[:len(rose8) - 500])
# Run-length data that ends where the next packet header should be.
save('tga_rle_ends_at_header.tga', tga_header(10, 4, 2, 24) + bytes([0x83, 0, 0, 255]))
# 65535 x 65535 true colour, run-length coded, in 120 bytes.
save('tga_tiny_huge.tga', tga_header(10, 65535, 65535, 24) + bytes([0xFF, 1, 2, 3]) * 25)

# ---- WBMP ----
def varint(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.append(0x80 | (v & 0x7F)); v >>= 7
    return bytes(reversed(out))
save('wbmp_tiny_huge.wbmp', varint(0) + varint(0) + varint(46341) + varint(46341) + b'\xff' * 20)
save('wbmp_long_varint.wbmp', b'\x00\x00' + b'\x81' * 9 + b'\x01' + varint(4) + b'\0' * 4)
save('wbmp_type1.wbmp', varint(1) + varint(0) + varint(8) + varint(2) + b'\0\0')
save('wbmp_width0.wbmp', varint(0) + varint(0) + varint(0) + varint(2) + b'\0\0')
save('wbmp_cut.wbmp', varint(0) + varint(0) + varint(16) + varint(4) + b'\0' * 5)

# ---- ICO ----
def ico(entries):
    # entries: (width byte, height byte, data); offsets follow the directory.
    out = le16(0) + le16(1) + le16(len(entries))
    offset = 6 + 16 * len(entries)
    for w, h, data in entries:
        out += bytes([w, h, 0, 0]) + le16(1) + le16(32) + le32(len(data)) + le32(offset)
        offset += len(data)
    return out + b''.join(d for _, _, d in entries)

def bitmap_entry(width, height, bits, pixels, palette=b'', mask=None, info_size=40, colours_used=0):
    info = le32(info_size) + struct.pack('<iiHHIIiiII', width, height * 2, 1, bits, 0, 0, 0, 0, colours_used, 0)
    info += b'\0' * (info_size - 40)
    mask = b'\0' * (((width + 31) // 32 * 4) * height) if mask is None else mask
    return info + palette + pixels + mask

# 8-bit icon 4x2: indices 0,1,2,3 / 3,2,1,0 on a 4-entry palette; mask marks (0,0) and (1,1), whose
# colours differ.
pal = b''.join(bytes([b, g, r, 0]) for r, g, b in [(255, 0, 0), (0, 255, 0), (0, 0, 255), (9, 9, 9)])
pix8 = bytes([0, 1, 2, 3]) + bytes([3, 2, 1, 0])       # row 0 is the bottom row
mask_rows = bytes([0x40, 0, 0, 0]) + bytes([0x80, 0, 0, 0])   # bottom: x=1; top: x=0
# The pixels use only 0..3, so the highest unused index of the 256-entry palette is 255.
save('mask8.ico', ico([(4, 2, bitmap_entry(4, 2, 8, pix8, pal + b'\0' * 4 * 252, mask_rows))]))
# The same with a V4 (108-byte) bitmap header.
save('header108.ico', ico([(4, 2, bitmap_entry(4, 2, 8, pix8, pal + b'\0' * 4 * 252, mask_rows, info_size=108))]))
# A colours-used count of 2^32 - 1: the palette buffer must not follow it.
save('palette_count_huge.ico', ico([(4, 2, bitmap_entry(4, 2, 8, pix8, pal, mask_rows, colours_used=0xFFFFFFFF))]))
# Colours used 4 on an 8-bit entry: four palette entries, then the pixels.
save('palette_count4.ico', ico([(4, 2, bitmap_entry(4, 2, 8, pix8, pal, mask_rows, colours_used=4))]))
# A 16-bit entry: no icon depth.
save('bits16.ico', ico([(4, 2, bitmap_entry(4, 2, 16, b'\0' * 16))]))
# A PNG entry whose directory gives its real size 32x32, and one whose PNG bytes are broken.
png = open('rose32.png', 'rb').read()
save('png_sized.ico', ico([(32, 32, png)]))
broken = png[:40] + bytes(b ^ 0x5A for b in png[40:80]) + png[80:]
save('png_broken.ico', ico([(32, 32, broken)]))
# A 256x256 bitmap entry: both size bytes 0.
bmp = open('rose256.bmp', 'rb').read()
pixels = bmp[struct.unpack('<I', bmp[10:14])[0]:][:32 * 256]
save('bitmap256.ico', ico([(0, 0, bitmap_entry(256, 256, 1, pixels, bmp[54:62]))]))
good = open('two.ico', 'rb').read()
save('ico_reserved.ico', patch(good, 0, le16(1)))
save('ico_offset_past_end.ico', patch(good, 18, le32(0x7FFFFFF0)))
save('ico_cut.ico', good[:200])  # inside the first entry's pixels

PY
rm rose256.bmp
