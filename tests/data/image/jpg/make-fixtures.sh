#!/usr/bin/env bash
# JPEG files whose data ends early, is far too short for the picture they declare, or asks for more
# memory or scans than its size warrants: byte patches, cuts and repeated scans (python3) of real files
# written by cjpeg (libjpeg-turbo-progs) from ImageMagick's rose and from blank pictures.
# Run from anywhere: bash tests/data/image/jpg/make-fixtures.sh
set -euo pipefail
cd "$(dirname "$0")"
rm -f -- *.jpg
IM=/usr/bin/convert
$IM rose: -strip -crop 8x8+30+20 +repage tiny.tmp.ppm
$IM rose: -strip -resize 800% rose560.tmp.ppm          # 560 x 368: 23 rows of 16-pixel MCUs
cjpeg -quality 85 tiny.tmp.ppm > tiny.tmp.jpg
cjpeg -quality 85 -progressive tiny.tmp.ppm > tiny_progressive.tmp.jpg
cjpeg -quality 85 rose560.tmp.ppm > rose560.tmp.jpg
cjpeg -quality 85 -progressive rose560.tmp.ppm > rose560_progressive.tmp.jpg
cjpeg -quality 85 -arithmetic tiny.tmp.ppm > tiny_arithmetic.tmp.jpg
cjpeg -quality 85 -arithmetic -progressive tiny.tmp.ppm > tiny_arithmetic_progressive.tmp.jpg
cjpeg -quality 85 -arithmetic -progressive -sample 1x1 tiny.tmp.ppm > tiny_arithmetic_progressive444.tmp.jpg
# Blank grey pictures in two scans, a DC scan and one AC scan over every block.
printf '0: 0 0 0 0;\n0: 1 63 0 0;\n' > two_scans.tmp.txt
blank() { /usr/bin/python3 -c "import sys; sys.stdout.buffer.write(b'P5\\n$1 $1\\n255\\n' + b'\\x80' * $1 * $1)"; }
blank 8000 | cjpeg -grayscale -arithmetic -scans two_scans.tmp.txt > blank8000_arithmetic.tmp.jpg
blank 4000 | cjpeg -grayscale -scans two_scans.tmp.txt > blank4000.tmp.jpg
# A 9000 x 9000 progressive picture: rose stretched to 9000 x 1000 and stacked nine times.
$IM rose: -strip -resize 9000x1000! rose_band.tmp.ppm
/usr/bin/python3 - <<'PY_STACK' | cjpeg -quality 75 -progressive > rose9000_progressive.tmp.jpg
import sys
band = open('rose_band.tmp.ppm', 'rb').read().split(b'\n', 3)[3]
sys.stdout.buffer.write(b'P6\n9000 9000\n255\n' + band * 9)
PY_STACK
/usr/bin/python3 - <<'PY'
def read(name):
    return bytearray(open(name, 'rb').read())

def patch_size(src, dst, width, height):
    """The frame header of a real 8 x 8 file declares width x height; its data covers one MCU."""
    d = read(src)
    for marker in (b'\xff\xc0', b'\xff\xc2', b'\xff\xc9', b'\xff\xca'):
        i = d.find(marker)
        if i >= 0:
            d[i + 5:i + 9] = height.to_bytes(2, 'big') + width.to_bytes(2, 'big')
    open(dst, 'wb').write(d)

def scan_starts(d):
    """Where each scan's entropy-coded data begins (after its SOS segment)."""
    out, i = [], 2
    while True:
        i = d.find(b'\xff\xda', i)
        if i < 0:
            return out
        out.append(i + 2 + int.from_bytes(d[i + 2:i + 4], 'big'))
        i += 2

def cut(src, dst, fraction, scan=0, marker=b''):
    """Keeps the file up to `fraction` of the way through the data of scan `scan`, then `marker`."""
    d = read(src)
    starts = scan_starts(d)
    begin = starts[scan]
    end = d.rfind(b'\xff\xda', 0, starts[scan + 1]) if scan + 1 < len(starts) else len(d) - 2
    open(dst, 'wb').write(d[:begin + int((end - begin) * fraction)] + marker)

# A few hundred bytes declaring 65500 x 65500 (a thumbnail decodes it at 1/8) and 9000 x 9000.
patch_size('tiny.tmp.jpg', 'tiny_65500.jpg', 65500, 65500)
patch_size('tiny.tmp.jpg', 'tiny_9000.jpg', 9000, 9000)
patch_size('tiny_progressive.tmp.jpg', 'tiny_progressive_9000.jpg', 9000, 9000)
# A real photo cut 2 % into its data: almost nothing of it; with an end-of-image marker after the
# cut the data stops at the marker instead of at the end of the file.
cut('rose560.tmp.jpg', 'cut_early.jpg', 0.02)
cut('rose560.tmp.jpg', 'cut_early_marker.jpg', 0.02, marker=b'\xff\xd9')
cut('rose560_progressive.tmp.jpg', 'progressive_cut_early.jpg', 0.02)
# Cut with most of the picture there: the rows decoded so far stay, the rest is libjpeg's grey.
cut('rose560.tmp.jpg', 'cut_late.jpg', 0.6)
cut('rose560.tmp.jpg', 'cut_late_marker.jpg', 0.6, marker=b'\xff\xd9')
cut('rose560_progressive.tmp.jpg', 'progressive_cut_second_scan.jpg', 0.3, scan=1)

# A few hundred arithmetic-coded bytes declaring 9000 x 9000: arithmetic data may end at a marker,
# and the rest of each scan decodes as blank blocks.
patch_size('tiny_arithmetic.tmp.jpg', 'arithmetic_9000.jpg', 9000, 9000)
patch_size('tiny_arithmetic_progressive.tmp.jpg', 'arithmetic_progressive_9000.jpg', 9000, 9000)
patch_size('tiny_arithmetic_progressive444.tmp.jpg', 'arithmetic_progressive444_9000.jpg', 9000, 9000)

def repeat_last_scan(src, dst, times):
    """A DC scan, then the file's AC scan (its SOS segment and data) `times` times over."""
    d = read(src)
    last = d.rfind(b'\xff\xda')
    end = d.rfind(b'\xff\xd9')
    open(dst, 'wb').write(d[:last] + d[last:end] * times + d[end:])

repeat_last_scan('blank8000_arithmetic.tmp.jpg', 'repeated_scan_arithmetic_8000.jpg', 498)
repeat_last_scan('blank4000.tmp.jpg', 'repeated_scan_4000.jpg', 498)
# Cut after an eighth of its first scan: 60 KB for a picture whose coefficients take 243 MB.
cut('rose9000_progressive.tmp.jpg', 'progressive_cut_eighth_9000.jpg', 0.125)
PY
rm -f -- *.tmp.*
ls -l
