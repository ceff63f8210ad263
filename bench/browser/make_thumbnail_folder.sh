#!/usr/bin/env bash
# Makes the thumbnail benchmark's folder once: 200 photos of 4000x3000 pixels (12 megapixels) with
# real-looking content (ImageMagick fractal plasma, detail and grain, as a camera's JPEG at quality
# 92), the first half with a 160x120 Exif thumbnail as cameras embed it, the second half without.
# Usage: make_thumbnail_folder.sh <folder>   (does nothing when the folder is already complete)
set -euo pipefail
out=${1:?folder}
count=200
if [[ -f "$out/.complete" ]]; then exit 0; fi
mkdir -p "$out"
make_one() {
    local i=$1 out=$2 count=$3
    local name
    name=$(printf 'IMG_%04d.JPG' "$i")
    # A 1000x750 fractal scene, enlarged, with fine grain on top so the file has a photo's detail.
    convert -seed "$i" -size 1000x750 plasma:fractal -blur 0x2 -resize 4000x3000\! \
        -attenuate 0.3 +noise Gaussian -quality 92 "$out/$name"
    if (( i < count / 2 )); then
        convert "$out/$name" -thumbnail 160x120\! -quality 80 "$out/.thumb_$i.jpg"
        exiftool -q -overwrite_original -Make=Orvelle -Model=Bench "-ThumbnailImage<=$out/.thumb_$i.jpg" "$out/$name"
        rm -f "$out/.thumb_$i.jpg"
    fi
}
export -f make_one
seq 0 $((count - 1)) | xargs -P "${JOBS:-3}" -I{} bash -c 'make_one "$@"' _ {} "$out" "$count"
touch "$out/.complete"
