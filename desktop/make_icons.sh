#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the programs' icon, the disc of the launcher's picture, at every size the hicolor theme
# gets, with ImageMagick. The results are committed as icons/NN.png and installed; run this only
# to change the icon.
set -euo pipefail
out=${1:-$(dirname "$0")/icons}
mkdir -p "$out"
# Drawn once large and scaled down, so the small sizes keep the shape's proportions.
big=$(mktemp --suffix=.png)
trap 'rm -f "$big"' EXIT
convert -size 512x512 xc:none \
  -fill '#0b1e3f' -draw 'roundrectangle 16,16 495,495 96,96' \
  -fill '#c9d6df' -draw 'circle 256,256 256,56' \
  -fill '#8aa7b8' -draw 'circle 256,256 256,132' \
  -fill '#e8eef2' -draw 'circle 256,256 256,190' \
  -fill '#1a4a63' -draw 'circle 256,256 256,226' \
  -fill none -stroke '#f2b33d' -strokewidth 28 -draw 'arc 96,96 416,416 195,265' \
  "PNG32:$big"
for size in 16 24 32 48 64 128 256; do
  convert "$big" -filter Lanczos -resize "${size}x${size}" -strip -define png:color-type=6 -depth 8 \
    "PNG32:$out/$size.png"
done
