#!/usr/bin/env bash
# Writes the metafiles of make-uemf.c with libuemf and draws each with emf2svg and rsvg-convert, two
# programs independent of ours: NAME.emf beside NAME.png, the picture the tests hold our drawing
# against. Run from anywhere: bash make-uemf.sh (needs libuemf-dev, emf2svg, librsvg2-bin).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cc -Wall -Wextra -o "$work/make-uemf" "$here/make-uemf.c" -luemf
"$work/make-uemf" "$here"
for emf in "$here"/*.emf; do
  name="${emf%.emf}"
  emf2svg-conv -i "$emf" -o "$work/picture.svg"
  rsvg-convert "$work/picture.svg" -o "$name.png"
done
