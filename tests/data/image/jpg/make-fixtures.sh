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
# A blank grey 2048 x 2048 picture whose last scan refines every coefficient of every block.
printf '0: 0 0 0 0;\n0: 1 63 0 1;\n0: 1 63 1 0;\n' > refine.tmp.txt
blank 2048 | cjpeg -grayscale -scans refine.tmp.txt > refine2048.tmp.jpg
# A blank colour 4800 x 4800 picture in three sequential scans of one component each.
printf '0: 0 63 0 0;\n1: 0 63 0 0;\n2: 0 63 0 0;\n' > separate.tmp.txt
/usr/bin/python3 -c "import sys; sys.stdout.buffer.write(b'P6\n4800 4800\n255\n' + b'\x80' * 4800 * 4800 * 3)" |
    cjpeg -sample 1x1 -scans separate.tmp.txt > separate4800.tmp.jpg
# A 9000 x 9000 progressive picture: rose stretched to 9000 x 1000 and stacked nine times.
$IM rose: -strip -resize 9000x1000! rose_band.tmp.ppm
/usr/bin/python3 - <<'PY_STACK' | cjpeg -quality 75 -progressive > rose9000_progressive.tmp.jpg
import sys
band = open('rose_band.tmp.ppm', 'rb').read().split(b'\n', 3)[3]
sys.stdout.buffer.write(b'P6\n9000 9000\n255\n' + band * 9)
PY_STACK
/usr/bin/python3 - <<'PY'
import struct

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
# The refining scan 241 times over: 12 KB whose scans pass over the picture's blocks 244 times, each
# refinement looking at every coefficient of every block.
repeat_last_scan('refine2048.tmp.jpg', 'refine_241_scans_2048.jpg', 241)

def exif_with_thumbnail(thumbnail):
    """An APP1 Exif segment (big-endian) whose second directory points at the JPEG thumbnail."""
    ifd0 = struct.pack('>H', 0) + struct.pack('>I', 8 + 2 + 4)
    ifd1_at = 8 + len(ifd0)
    entries = [(0x0201, 4, 1, 0), (0x0202, 4, 1, len(thumbnail))]
    ifd1 = struct.pack('>H', len(entries))
    data_at = ifd1_at + 2 + 12 * len(entries) + 4
    entries[0] = (0x0201, 4, 1, data_at)
    for tag, kind, count, value in entries:
        ifd1 += struct.pack('>HHII', tag, kind, count, value)
    tiff = b'MM\0\x2a' + struct.pack('>I', 8) + ifd0 + ifd1 + struct.pack('>I', 0) + thumbnail
    body = b'Exif\0\0' + tiff
    return b'\xff\xe1' + struct.pack('>H', len(body) + 2) + body

# The same file as its own Exif thumbnail: a thumbnail path that gave up on the thumbnail only to pay
# the same refinement again for the picture would pay twice.
refine = read('refine_241_scans_2048.jpg')
open('exif_thumbnail_refine_241_scans_2048.jpg', 'wb').write(refine[:2] + exif_with_thumbnail(refine) + refine[2:])

def separate_scans_cut(src, dst, fraction):
    """The first scan cut at `fraction` of its data, then the other scans' headers with no data."""
    d = read(src)
    starts = scan_starts(d)
    sos = [d.rfind(b'\xff\xda', 0, s) for s in starts]
    first_end = sos[1]
    kept = d[:starts[0] + int((first_end - starts[0]) * fraction)]
    open(dst, 'wb').write(kept + b''.join(d[sos[i]:starts[i]] for i in range(1, len(sos))) + b'\xff\xd9')

# A sequential colour picture coded one component per scan holds the coefficients of every block until
# the last scan: 4800 x 4800 asks for 138 MB of them, from 6 KB (a tenth of the first scan).
separate_scans_cut('separate4800.tmp.jpg', 'separate_scans_cut_4800.jpg', 0.1)
# Cut after an eighth of its first scan: 60 KB for a picture whose coefficients take 243 MB.
cut('rose9000_progressive.tmp.jpg', 'progressive_cut_eighth_9000.jpg', 0.125)
PY
rm -f -- *.tmp.*
ls -l
