#!/usr/bin/env bash
# Makes the image library's test fixtures with real tools: libjpeg-turbo-progs (cjpeg, djpeg,
# wrjpgcom), ImageMagick (/usr/bin/convert) and exiftool. Hostile variants that no tool writes are
# byte patches of those files (python3), each described where it is made.
# Run from anywhere: bash tests/data/image/make-fixtures.sh
set -euo pipefail
cd "$(dirname "$0")"
rm -f -- *.jpg *.ppm *.tsv
IM=/usr/bin/convert
GOEXIF=/usr/share/gocode/src/github.com/rwcarlsen/goexif/exif/samples

# The source picture: ImageMagick's built-in photo of a rose (70x46), and a 7x5 crop of it.
$IM rose: -strip rose.ppm
$IM rose: -crop 7x5+30+20 +repage -strip rose7x5.ppm

# JPEG variants, each decoded by the tests and compared with djpeg of the same file.
cjpeg -quality 85 rose.ppm > baseline.jpg
cjpeg -quality 85 rose7x5.ppm > odd7x5.jpg
cjpeg -quality 85 -progressive rose.ppm > progressive.jpg
cjpeg -quality 85 -arithmetic rose.ppm > arithmetic.jpg
cjpeg -quality 85 -restart 1 rose.ppm > restart.jpg
cjpeg -quality 85 -sample 1x1 rose.ppm > s444.jpg
cjpeg -quality 85 -grayscale rose.ppm > grey.jpg
$IM rose: -colorspace CMYK -quality 90 cmyk.jpg        # Adobe APP14, inverted CMYK
head -c $(( $(stat -c %s baseline.jpg) / 2 )) baseline.jpg > truncated.jpg
: > empty.jpg
printf 'This is not a picture at all, just some words.\n' > text.jpg

# Resolution: Exif in Motorola and Intel order, centimetres, a thumbnail directory at 72 dpi, and
# JFIF densities without Exif.
exiftool -q -o exif300_mm.jpg -IFD0:XResolution=300 -IFD0:YResolution=300 -IFD0:ResolutionUnit=inches baseline.jpg
exiftool -q -o exif300_ii.jpg -ExifByteOrder=II -IFD0:XResolution=300 -IFD0:YResolution=300 -IFD0:ResolutionUnit=inches baseline.jpg
exiftool -q -o exif118cm.jpg -IFD0:XResolution=118 -IFD0:YResolution=118 -IFD0:ResolutionUnit=cm baseline.jpg
$IM rose: -strip -resize 16x11 -quality 50 thumb.tmp.jpg
exiftool -q -o exif300_thumb72.jpg -IFD0:XResolution=300 -IFD0:YResolution=300 -IFD0:ResolutionUnit=inches \
    '-ThumbnailImage<=thumb.tmp.jpg' -IFD1:XResolution=72 -IFD1:YResolution=72 -IFD1:ResolutionUnit=inches baseline.jpg
rm thumb.tmp.jpg
$IM rose: -strip -density 118 -units PixelsPerCentimeter jfif118cm.jpg
$IM rose: -strip -density 72 -units PixelsPerInch jfif72.jpg
exiftool -q -o exif_usercomment.jpg '-UserComment=Pozdrowienia z wakacji' baseline.jpg
exiftool -q -o exif_orientation9.jpg -n -Orientation=9 baseline.jpg
# JFIF unit 0 (aspect ratio only) with densities 1 x 2: APP0 bytes 13..17 of baseline.jpg.
python3 - <<'PY'
d = bytearray(open('baseline.jpg', 'rb').read())
assert d[6:11] == b'JFIF\0'
d[13] = 0; d[14:16] = (1).to_bytes(2, 'big'); d[16:18] = (2).to_bytes(2, 'big')
open('jfif_aspect1x2.jpg', 'wb').write(d)
PY
# Exif over a 72-dpi JFIF header whose first directory claims 0xFFFF entries: the reader must refuse
# the block, and the decoder then takes the JFIF density.
exiftool -q -o exifbad.tmp.jpg -IFD0:XResolution=300 -IFD0:YResolution=300 -IFD0:ResolutionUnit=inches jfif72.jpg
python3 - <<'PY'
d = bytearray(open('exifbad.tmp.jpg', 'rb').read())
i = d.index(b'Exif\0\0') + 6
mm = d[i:i + 2] == b'MM'
ifd0 = int.from_bytes(d[i + 4:i + 8], 'big' if mm else 'little')
d[i + ifd0:i + ifd0 + 2] = b'\xff\xff'
open('exif_badcount.jpg', 'wb').write(d)
PY
rm exifbad.tmp.jpg
# A comment holding a letter, CR, LF, a second letter and the byte 7.
wrjpgcom -comment "$(printf 'A\r\nB\007')" baseline.jpg > comment.jpg

# What exiftool reads from the Exif block of every camera sample of goexif, for the Exif reader's
# cross-check. The samples end after their Exif section, so exiftool reads the block on its own.
: > goexif_expected.tsv
for f in "$GOEXIF"/*.jpg; do
    python3 - "$f" <<'PY'
import sys
d = open(sys.argv[1], 'rb').read()
i = 2
block = b''
while i + 4 <= len(d) and d[i] == 0xFF and d[i + 1] != 0xDA:
    n = (d[i + 2] << 8) | d[i + 3]
    if d[i + 1] == 0xE1 and d[i + 4:i + 10] == b'Exif\0\0':
        block = d[i + 10:i + 2 + n]
        break
    i += 2 + n
open('block.tmp.exif', 'wb').write(block)
PY
    printf '%s\t' "$(basename "$f")" >> goexif_expected.tsv
    exiftool -T -n -Make -Model -IFD0:XResolution -IFD0:YResolution -IFD0:ResolutionUnit -Orientation \
        -ExifByteOrder block.tmp.exif >> goexif_expected.tsv
done
rm block.tmp.exif
ls -l

# Hostile files (byte patches): the baseline and progressive frame headers claiming 65500 x 65500,
# and the progressive file with one of its scans repeated 600 more times.
python3 - <<'PY'
def patch_sof(src, dst):
    d = bytearray(open(src, 'rb').read())
    for marker in (b'\xff\xc0', b'\xff\xc2'):
        i = d.find(marker)
        if i >= 0:
            d[i + 5:i + 9] = (65500).to_bytes(2, 'big') * 2
    open(dst, 'wb').write(d)
patch_sof('baseline.jpg', 'huge_baseline.jpg')
patch_sof('progressive.jpg', 'huge_progressive.jpg')

d = open('progressive.jpg', 'rb').read()
starts = [i for i in range(len(d) - 1) if d[i:i + 2] == b'\xff\xda']
ends = starts[1:] + [len(d) - 2]
scans = [d[a:b] for a, b in zip(starts, ends)]
smallest = min(scans[1:], key=len)    # a later scan: header and entropy-coded data
open('many_scans.jpg', 'wb').write(d[:-2] + smallest * 600 + b'\xff\xd9')
PY
