#!/usr/bin/env bash
# Makes the TIFF codec's fixtures with real tools: ImageMagick (/usr/bin/convert), libtiff-tools
# (tiffcp, tiffset) and Pillow (/usr/bin/python3). Each TIFF that the tests compare has a reference
# picture <name>.ref.png made by ImageMagick from the same file (-auto-orient turns it upright;
# -strip leaves out the dates, so that the references come out the same on every run).
# The golang.org/x/image TIFF files are read in place with their own reference PNGs.
# Run from anywhere: bash tests/data/image/tif/make-fixtures.sh
set -euo pipefail
cd "$(dirname "$0")"
rm -f -- *.tif *.png
IM=/usr/bin/convert

# The source pictures: ImageMagick's rose (70x46) as uncompressed RGB, grey, palette and bilevel.
$IM rose: -strip -compress none rose.tif
$IM rose: -strip -colorspace gray -depth 8 -compress none grey.tif
$IM rose: -strip -colors 16 -type palette -compress none palette.tif
$IM rose: -strip -colorspace gray -monochrome -depth 1 -define tiff:photometric=min-is-black bilevel_minisblack.tif
$IM rose: -strip -colorspace gray -depth 4 grey4.tif
$IM rose: -strip -colorspace gray -depth 3 grey3.tif
$IM rose: -strip -colorspace gray -depth 4 -alpha on -channel A -fx 'i/w' +channel grey4_alpha.tif
$IM rose: -strip -colorspace gray -alpha on -channel A -fx 'j/h' +channel grey_alpha.tif
$IM rose: -strip -colorspace CMYK cmyk.tif
$IM rose: -strip -colorspace Lab lab.tif
$IM rose: -strip -density 118 -units PixelsPerCentimeter res118cm.tif

# Compressions and tiles of the same pictures.
tiffcp -c lzw rose.tif rose_lzw.tif
tiffcp -c zip rose.tif rose_zip.tif
tiffcp -c packbits rose.tif rose_packbits.tif
tiffcp -c zstd -r 46 rose.tif rose_zstd.tif             # one strip of all the rows
tiffcp -c lzma -r 46 grey.tif grey_lzma.tif
# 8-bit RGB with alpha apart from the colours (as ImageMagick writes it), and the same bytes said to
# be premultiplied.
$IM rose: -strip -alpha set -channel A -fx '(i+j)%256/255' +channel -depth 8 -compress none rose_alpha.tif
cp rose_alpha.tif rose_alpha_premultiplied.tif && tiffset -s 338 1 1 rose_alpha_premultiplied.tif
tiffcp -c jpeg:90 -r 16 rose.tif rose_jpeg.tif      # YCbCr JPEG
tiffcp -c jpeg:90 -t -w 32 -l 32 rose.tif rose_jpeg_tiles.tif
# Uncompressed tiles of a size that is not a multiple of 1024 bytes fail in libtiff 4.5.0 without
# a memory-mapped file (its own tiffinfo says "Invalid tile byte count"): 32x32x3 is 3072.
tiffcp -t -w 32 -l 32 rose.tif rose_tiles.tif
tiffcp -c lzw -t -w 16 -l 16 grey.tif grey_tiles.tif
tiffcp -c g4 bilevel_minisblack.tif bilevel_g4.tif
tiffcp -r 10 grey.tif grey_strips10.tif
cp grey.tif grey_norps.tif && tiffset -u RowsPerStrip grey_norps.tif
tiffcp rose.tif grey.tif two_pages.tif

# Orientations 1-8 on an RGB file (libtiff's RGBA reader) and a grey file (strips).
for o in 1 2 3 4 5 6 7 8; do
    cp rose.tif rose_orient$o.tif && tiffset -s Orientation $o rose_orient$o.tif
    cp grey.tif grey_orient$o.tif && tiffset -s Orientation $o grey_orient$o.tif
done

# A tall RGB picture in 5-row strips, so libtiff's RGBA reader takes it in several bands, in the
# orientations that flip it upside down, left to right, both, or turn it.
for o in 1 3 4 6; do
    $IM rose: -resize 24x150! -depth 8 -type TrueColor -define tiff:rows-per-strip=5 tall_orient$o.tif
    tiffset -s Orientation $o tall_orient$o.tif
    $IM tall_orient$o.tif -auto-orient -strip tall_orient$o.ref.png
done

# 16-bit grey whose brightest sample is 0x0FFF: the decoder stretches it by 4 bits.
/usr/bin/python3 - <<'PY'
from PIL import Image
im = Image.new('I;16', (8, 4))
im.putdata([(x * 512 + y * 64) & 0x0FFF if (x, y) != (7, 3) else 0x0FFF for y in range(4) for x in range(8)])
im.save('grey16_dark.tif')
PY

# Strips cut off: the offsets of strips 3 and later point past the end of the file.
/usr/bin/python3 - <<'PY'
import struct
d = bytearray(open('grey_strips10.tif', 'rb').read())
order = '<' if d[:2] == b'II' else '>'
ifd = struct.unpack(order + 'I', d[4:8])[0]
n = struct.unpack(order + 'H', d[ifd:ifd + 2])[0]
for i in range(n):
    e = ifd + 2 + 12 * i
    tag, typ, count, value = struct.unpack(order + 'HHII', d[e:e + 12])
    if tag == 273:  # StripOffsets, LONG
        for k in range(3, count):
            struct.pack_into(order + 'I', d, value + 4 * k, len(d) + 100000)
open('grey_cut.tif', 'wb').write(d)
PY

# Reference pictures.
for f in rose grey palette bilevel_minisblack grey4 grey3 grey4_alpha grey_alpha cmyk rose_jpeg; do
    $IM $f.tif -auto-orient -strip $f.ref.png
done
$IM lab.tif -colorspace sRGB -strip lab.ref.png
for o in 1 2 3 4 5 6 7 8; do
    $IM rose_orient$o.tif -auto-orient -strip rose_orient$o.ref.png
    $IM grey_orient$o.tif -auto-orient -strip grey_orient$o.ref.png
done
