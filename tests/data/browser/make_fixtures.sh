#!/usr/bin/env bash
# Makes the thumbnail loader's fixtures with ImageMagick and exiftool. The main pictures and their
# embedded Exif thumbnails have different colours, so a test sees which one a thumbnail came from.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# 600x400 blue photos with a red Exif thumbnail: fitting, letterboxed (4:3) and too small.
convert -size 160x107 xc:'#e02020' "$tmp/fit.jpg"
convert -size 160x120 xc:'#e02020' "$tmp/letterbox.jpg"
convert -size 48x32 xc:'#e02020' "$tmp/small.jpg"
for kind in fit letterbox small; do
    convert -size 600x400 xc:'#2040c0' -quality 90 "exif_$kind.jpg"
    exiftool -q -overwrite_original "-ThumbnailImage<=$tmp/$kind.jpg" "exif_$kind.jpg"
done
# No Exif at all: a green landscape, a tall one and a grey one (decoded as 8-bit grey).
convert -size 600x400 xc:'#20a040' -quality 90 plain.jpg
convert -size 200x300 xc:'#20a040' -quality 90 tall.jpg
convert -size 300x200 xc:'#808080' -colorspace Gray -quality 90 grey.jpg
# A file with a photo's extension that no decoder reads.
printf 'not a picture\n' > not_image.jpg

# Pictures for the rendered grid: ImageMagick's built-in photographs and drawings, and a fractal.
convert rose: -quality 85 grid_rose.jpg
convert wizard: -resize 50% -quality 85 grid_wizard.jpg
convert logo: -resize 50% -quality 85 grid_logo.jpg
convert granite: -quality 85 grid_granite.jpg
convert netscape: -quality 85 grid_netscape.jpg
convert -seed 7 -size 240x160 plasma:fractal -blur 0x1 -quality 85 grid_plasma.jpg

# Damaged files: a photo cut off after its headers (its Exif thumbnail is whole), one whose Exif
# thumbnail is not a picture, and one cut off in the middle of its picture data.
head -c 1200 exif_fit.jpg > cut_after_headers.jpg
python3 - <<'PY'
data = bytearray(open("exif_fit.jpg", "rb").read())
start = data.find(b"\xff\xd8", 2)  # the embedded thumbnail
data[start + 2:start + 202] = b"x" * 200
open("thumb_garbage.jpg", "wb").write(data)
PY
head -c 2200 plain.jpg > cut_in_picture.jpg

# The other accepted formats, read by the image library's own decoders: green 300x200 pictures.
convert -size 300x200 xc:'#20a040' -type Palette BMP3:palette.bmp
convert -size 300x200 xc:'#20a040' -type TrueColor photo.png
convert -size 300x200 xc:'#20a040' -type TrueColor -compress lzw photo.tif

# A 24-megapixel photo whose decoding takes long enough to be stopped part-way (a smooth gradient,
# so the file stays small).
convert -size 6000x4000 gradient:'#20a040-#2040c0' -depth 8 -type TrueColor -compress zip big_6000x4000.tif

# A landscape "holiday photo" for the main window's renders: sky, sun, hills, a house and a boat.
/usr/bin/convert -size 1200x800 gradient:'#3a78c8'-'#f2e6d0' \
  -fill '#fff3c4' -draw 'circle 880,250 880,300' \
  -fill '#6f8f5a' -draw 'path "M 0,520 C 200,400 380,430 560,500 C 720,560 900,420 1200,470 L 1200,800 L 0,800 Z"' \
  -fill '#3f6e35' -draw 'path "M 0,600 C 250,520 500,560 700,610 C 900,650 1050,560 1200,580 L 1200,800 L 0,800 Z"' \
  -fill '#1f5a8c' -draw 'rectangle 0,660 1200,800' \
  -fill '#2f72a8' -draw 'rectangle 0,660 1200,672' \
  -fill '#c0392b' -draw 'polygon 300,700 380,700 365,720 315,720' -fill '#f5f5f5' -draw 'polygon 338,640 338,698 372,698' \
  -fill '#e8d8b8' -draw 'polygon 760,585 800,560 840,585 840,615 760,615' -fill '#a33a2a' -draw 'polygon 752,588 800,552 848,588' \
  -blur 0x1.2 -attenuate 0.35 +noise Gaussian -quality 88 photo_landscape.jpg
