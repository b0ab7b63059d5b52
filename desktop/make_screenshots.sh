#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the screenshots the metainfo shows from the demo disc: writes the disc, runs the player
# on it under a private Xvfb and presses its own screenshot key (F12) on the intro movie and on
# the main menu. The results are committed as screenshots/*.png; run this only to renew them.
#   desktop/make_screenshots.sh [BUILD_DIR]      (default: build/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$build/tools/demodisc/brimdisc-demodisc" "$work/disc" >/dev/null
export BRIMDISC_REGISTRY=$work/store.reg HOME=$work/home XDG_RUNTIME_DIR=$work SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"
"$build/tools/brimdisc-tool" setup "$work/disc" --resolution 640 >/dev/null

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
(cd "$work" && exec "$build/brimdisc/brimdisc") >/dev/null 2>&1 &
pids+=($!)
window=
for _ in $(seq 100); do
  window=$(xdotool search --name '^Brimdisc$' 2>/dev/null | head -n 1) && [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || { echo "make_screenshots: the player showed no window" >&2; exit 1; }
shots=$HOME/Pictures/Brimdisc
mkdir -p "$shots"
# One picture once it has appeared, named by what it shows.
pictures() { find "$shots" -name '*.png' 2>/dev/null | wc -l; }
take() {
  local count
  count=$(pictures)
  xdotool windowfocus "$window" key F12
  for _ in $(seq 50); do
    (($(pictures) > count)) && break
    sleep 0.1
  done
  cp "$(ls -t "$shots"/*.png | head -n 1)" "$top/desktop/screenshots/$1.png"
}
mkdir -p "$top/desktop/screenshots"
sleep 2
take intro
xdotool key Escape
sleep 2
take main-menu
