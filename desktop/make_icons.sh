#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the programs' icon, the disc of the launcher's picture, at every size the hicolor theme
# gets, with ImageMagick, and as a scalable SVG of the same shapes. The results are committed as
# icons/NN.png and icons/scalable.svg and installed; run this only to change the icon.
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
# The same shapes as a scalable icon, for desktops that draw it at any size.
cat >"$out/scalable.svg" <<'SVG'
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">
  <rect x="16" y="16" width="479" height="479" rx="96" ry="96" fill="#0b1e3f"/>
  <circle cx="256" cy="256" r="200" fill="#c9d6df"/>
  <circle cx="256" cy="256" r="124" fill="#8aa7b8"/>
  <circle cx="256" cy="256" r="66" fill="#e8eef2"/>
  <circle cx="256" cy="256" r="30" fill="#1a4a63"/>
  <path d="M 101.45 214.59 A 160 160 0 0 1 242.05 96.61" fill="none" stroke="#f2b33d" stroke-width="28"/>
</svg>
SVG
for size in 16 24 32 48 64 128 256; do
  convert "$big" -filter Lanczos -resize "${size}x${size}" -strip -define png:color-type=6 -depth 8 \
    "PNG32:$out/$size.png"
done
