#!/usr/bin/env bash
# Makes the thumbnail benchmark's folder once: 200 photos of 4000x3000 pixels (12 megapixels) with
# real-looking content (ImageMagick fractal plasma, detail and grain, as a camera's JPEG at quality
# 92), the first half with a 160x120 Exif thumbnail as cameras embed it, the second half without.
# Each half has SCENES different scenes (default 10, a few minutes on a quiet machine); its other
# photos are copies of them in turn (files of their own, which cost the same to decode).
# Usage: make_thumbnail_folder.sh <folder>   (does nothing when the folder is already complete)
set -euo pipefail
out=${1:?folder}
count=200
scenes=${SCENES:-10}
if [[ -f "$out/.complete" ]]; then exit 0; fi
mkdir -p "$out"
name_of() { printf 'IMG_%04d.JPG' "$1"; }
make_one() {
    local i=$1 out=$2 count=$3
    local name part
    name=$(printf 'IMG_%04d.JPG' "$i")
    [[ -f "$out/$name" ]] && return 0  # made by an interrupted run, which writes under another name
    part="$out/.part_$name"
    # A 1000x750 fractal scene, enlarged, with fine grain on top so the file has a photo's detail.
    convert -seed "$i" -size 1000x750 plasma:fractal -blur 0x2 -resize 4000x3000\! \
        -attenuate 0.3 +noise Gaussian -quality 92 "jpg:$part"
    if (( i < count / 2 )); then
        convert "$part" -thumbnail 160x120\! -quality 80 "$out/.thumb_$i.jpg"
        exiftool -q -overwrite_original -Make=Orvelle -Model=Bench "-ThumbnailImage<=$out/.thumb_$i.jpg" "$part"
        rm -f "$out/.thumb_$i.jpg"
    fi
    mv "$part" "$out/$name"
}
export -f make_one
half=$((count / 2))
for start in 0 "$half"; do seq "$start" $((start + scenes - 1)); done |
    xargs -P "${JOBS:-3}" -I{} bash -c 'make_one "$@"' _ {} "$out" "$count"
for ((i = 0; i < count; ++i)); do
    start=$((i / half * half))
    scene=$((start + (i - start) % scenes))
    [[ $i == "$scene" || -f "$out/$(name_of "$i")" ]] || cp "$out/$(name_of "$scene")" "$out/$(name_of "$i")"
done
touch "$out/.complete"
