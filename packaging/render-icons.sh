#!/usr/bin/env bash
# Renders the hand-drawn icon icons/quillow.svg into the PNG sizes of the hicolor theme
# (icons/hicolor/<size>x<size>/quillow.png). Run again after changing the SVG; the PNGs are kept in
# the repository so that building the package needs no renderer.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$here/icons/hicolor/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$here/icons/quillow.svg" -o "$here/icons/hicolor/${size}x${size}/quillow.png"
done
