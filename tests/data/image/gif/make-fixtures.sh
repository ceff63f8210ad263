#!/usr/bin/env bash
# Makes the GIF codec's test fixtures with ImageMagick (/usr/bin/convert); the tests compare our
# reading of each file with ImageMagick's own. Run from anywhere: bash tests/data/image/gif/make-fixtures.sh
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert
$IM rose: -interlace GIF rose_interlaced.gif            # 70x46, 256 colours, interlaced
$IM rose: -colors 16 rose16.gif                         # a 16-colour table: read at 4 bpp
$IM -size 40x30 pattern:checkerboard -monochrome check1.gif  # two colours: 1 bpp
