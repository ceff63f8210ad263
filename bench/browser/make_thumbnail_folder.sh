#!/usr/bin/env bash
# Makes the thumbnail benchmark's folder once: 200 photos of 4000x3000 pixels (12 megapixels) with
# real-looking content (ImageMagick fractal plasma, detail and grain, as a camera's JPEG at quality
# 92), the first half with a 160x120 Exif thumbnail as cameras embed it, the second half without.
# Each half has SCENES different scenes (default 10, a few minutes on a quiet machine); its other
# photos are copies of them in turn (files of their own, which cost the same to decode).
# With a size (640x480), 100 photos of that size made the same way, none with an Exif thumbnail.
# Usage: make_thumbnail_folder.sh <folder> [size]   (does nothing when the folder is already complete)
set -euo pipefail
out=${1:?folder}
size=${2:-4000x3000}
count=200
exif=$((count / 2))
if [[ $# -ge 2 ]]; then count=100; exif=0; fi
scenes=${SCENES:-10}
if [[ -f "$out/.complete" ]]; then exit 0; fi
mkdir -p "$out"
name_of() { printf 'IMG_%04d.JPG' "$1"; }
make_one() {
    local i=$1 out=$2 size=$3 exif=$4
    local name part
    name=$(printf 'IMG_%04d.JPG' "$i")
    [[ -f "$out/$name" ]] && return 0  # made by an interrupted run, which writes under another name
    part="$out/.part_$name"
    # A fractal scene of a quarter of the size, enlarged, with fine grain on top so the file has a
    # photo's detail.
    convert -seed "$i" -size "$((${size%x*} / 4))x$((${size#*x} / 4))" plasma:fractal -blur 0x2 \
        -resize "$size"\! -attenuate 0.3 +noise Gaussian -quality 92 "jpg:$part"
    if (( i < exif )); then
        convert "$part" -thumbnail 160x120\! -quality 80 "$out/.thumb_$i.jpg"
        exiftool -q -overwrite_original -Make=Orvelle -Model=Bench "-ThumbnailImage<=$out/.thumb_$i.jpg" "$part"
        rm -f "$out/.thumb_$i.jpg"
    fi
    mv "$part" "$out/$name"
}
export -f make_one
# Scenes of their own for the photos with Exif thumbnails and for those without.
half=$((exif > 0 ? exif : count))
for ((start = 0; start < count; start += half)); do seq "$start" $((start + scenes - 1)); done |
    xargs -P "${JOBS:-3}" -I{} bash -c 'make_one "$@"' _ {} "$out" "$size" "$exif"
for ((i = 0; i < count; ++i)); do
    start=$((i / half * half))
    scene=$((start + (i - start) % scenes))
    [[ $i == "$scene" || -f "$out/$(name_of "$i")" ]] || cp "$out/$(name_of "$scene")" "$out/$(name_of "$i")"
done
touch "$out/.complete"
