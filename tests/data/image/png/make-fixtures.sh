#!/usr/bin/env bash
# Makes the PNG codec's own fixtures; the PNG suite itself is read in place from libsixel-examples.
# Tools: ImageMagick (/usr/bin/convert) and Pillow (/usr/bin/python3, python3-pil).
# Run from anywhere: bash tests/data/image/png/make-fixtures.sh
set -euo pipefail
cd "$(dirname "$0")"
rm -f -- dpi72.png single_trns_half.png page_*.png
# huge_splt_claim.png is kept as found by the PNG fuzz target: a 9x9 palette file whose sPLT chunk
# claims 1946157059 bytes; libpng would allocate them whole before finding the file short.

# pHYs of 2835 pixels per metre (72 dpi); -strip would drop it.
/usr/bin/convert rose: -density 72 -units PixelsPerInch dpi72.png

# A 3x1 palette file (red, green, blue) whose tRNS holds one entry, half transparent: entry 0 must
# stay visible.
/usr/bin/python3 - <<'PY'
from PIL import Image
im = Image.new('P', (3, 1))
im.putpalette([255, 0, 0, 0, 255, 0, 0, 0, 255])
im.putdata([0, 1, 2])
im.save('single_trns_half.png', transparency=bytes([128]))
PY

# Pages that deflate to almost nothing, saved interlaced: an A4 page at 600 dpi (4960 x 7016) with a
# rule and a disc on it, 1-bit and 8-bit grey, and a 4000 x 3000 colour page with a red rule.
a4=(-size 4960x7016 xc:white -fill black -draw 'rectangle 300,400 4600,460' -draw 'circle 2480,3500 2480,3900')
/usr/bin/convert "${a4[@]}" -threshold 50% -interlace PNG -define png:bit-depth=1 -define png:color-type=0 \
    page_a4_1bit_interlaced.png
/usr/bin/convert "${a4[@]}" -interlace PNG -define png:bit-depth=8 -define png:color-type=0 \
    page_a4_grey_interlaced.png
/usr/bin/convert -size 4000x3000 xc:white -fill red -draw 'rectangle 300,400 3600,460' -interlace PNG \
    PNG24:page_4000x3000_rgb_interlaced.png
