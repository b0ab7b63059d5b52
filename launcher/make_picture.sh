#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the launcher's picture (280 x 120, 24-bit) with ImageMagick. The result is committed as
# launcher_picture.png and built into the program; run this only to change the picture.
set -euo pipefail
out=${1:-$(dirname "$0")/launcher_picture.png}
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
convert -size 280x120 gradient:'#0b1e3f'-'#1f6f8b' \
  -fill '#c9d6df' -draw 'circle 60,60 60,12' \
  -fill '#8aa7b8' -draw 'circle 60,60 60,30' \
  -fill '#e8eef2' -draw 'circle 60,60 60,44' \
  -fill '#1a4a63' -draw 'circle 60,60 60,53' \
  -fill none -stroke '#f2b33d' -strokewidth 3 -draw 'arc 22,22 98,98 195,265' \
  -stroke none -fill '#f2f2f2' -font "$font" -pointsize 26 -annotate +118+58 'Brimdisc' \
  -fill '#f2b33d' -pointsize 11 -annotate +120+80 'the interactive disc' \
  -define png:color-type=2 -depth 8 "PNG24:$out"
