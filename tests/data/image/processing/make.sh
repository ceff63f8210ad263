#!/bin/sh
# Makes the processing fixtures with ImageMagick 6 (/usr/bin/convert). Raw files: 8-bit channels, rows
# from the top, red-green-blue order (.rgb) or one grey byte per pixel (.gray).
set -e
cd "$(dirname "$0")"
IM=/usr/bin/convert
# 37 x 23: odd width, so 24-bit rows need padding, and no side a multiple of 4.
$IM rose: -crop 37x23+20+12 +repage -depth 8 rgb:rose37x23.rgb
src="-size 37x23 -depth 8 rgb:rose37x23.rgb"
$IM $src -rotate 90 -depth 8 rgb:rose_rotate_right.rgb
$IM $src -rotate -90 -depth 8 rgb:rose_rotate_left.rgb
$IM $src -flop -depth 8 rgb:rose_mirror.rgb
$IM $src -flip -depth 8 rgb:rose_flip.rgb
$IM $src -crop 20x9+5+7 +repage -depth 8 rgb:rose_crop_5_7_25_16.rgb
$IM $src -negate -depth 8 rgb:rose_negate.rgb
# Grey by the weights 306, 601, 117 (of 1024), truncated.
$IM $src -fx 'floor((r*255*306 + g*255*601 + b*255*117) / 1024) / 255' -colorspace gray -depth 8 \
    gray:rose_grey.gray
