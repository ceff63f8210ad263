#!/usr/bin/env bash
# Makes the PNG codec's own fixtures; the PNG suite itself is read in place from libsixel-examples.
# Tools: ImageMagick (/usr/bin/convert) and Pillow (/usr/bin/python3, python3-pil).
# Run from anywhere: bash tests/data/image/png/make-fixtures.sh
set -euo pipefail
cd "$(dirname "$0")"
rm -f -- *.png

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
