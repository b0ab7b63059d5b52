#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up and builds everything, writes the demo disc into build/demo/disc, sets it up in an
# option store of its own (build/demo/brimdisc.reg, so your own store is untouched) and runs the
# player on it in the disc's directory, where its log.txt goes.
#
# With a display ($DISPLAY or $WAYLAND_DISPLAY) the player's window opens. Without one the player
# runs under Xvfb, is walked through the main screens with xdotool, and a screenshot of each is
# saved; the script prints the folder. DEMO_HEADLESS=1 takes the headless walk on any machine.
#
# Settings, all optional: DEMO_RESOLUTION=640|1024, DEMO_LANGUAGE=english|german,
# DEMO_MOVIESIZE=1|2, DEMO_COLORDEPTH=16|24.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
demo=$build/demo
disc=$demo/disc
resolution=${DEMO_RESOLUTION:-640}
language=${DEMO_LANGUAGE:-english}
moviesize=${DEMO_MOVIESIZE:-1}
colordepth=${DEMO_COLORDEPTH:-16}

say() { echo "demo: $*"; }
stop() {
  echo "demo: $*" >&2
  exit 1
}

# Why the player ended at once, from its exit code and the end of its log.
why_it_ended() {
  local status=$1 log=$disc/log.txt
  if [[ $status == 1 ]] && tail -n 5 "$log" 2>/dev/null | grep -qi "another player"; then
    echo "another brimdisc is already running for this user; end it and run the demo again"
  elif [[ $status == 1 ]] && tail -n 3 "$log" 2>/dev/null | grep -q "LOG_FLOW: Trying"; then
    echo "no display could be used (no X or Wayland display, or none that takes the picture's size and depth)"
  elif [[ $status == 1 ]]; then
    echo "it did not start; the end of its log says why"
  else
    echo "it ended with exit code $status"
  fi
}

BUILD_DIR=$build "$top/scripts/setup.sh"

generator=$build/tools/demodisc/brimdisc-demodisc
tool=$build/tools/brimdisc-tool
player=$build/brimdisc/brimdisc
mkdir -p "$demo"
"$generator" "$disc"

export BRIMDISC_REGISTRY=$demo/brimdisc.reg
"$tool" setup "$disc" --language "$language" --resolution "$resolution" --moviesize "$moviesize" \
  --colordepth "$colordepth" >/dev/null
say "disc set up in $BRIMDISC_REGISTRY"

cd "$disc"
if [[ -z ${DEMO_HEADLESS:-} && ( -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ) ]]; then
  status=0
  started=$SECONDS
  "$player" || status=$?
  if ((status != 0 && SECONDS - started < 3)); then
    say "the player ended at once: $(why_it_ended "$status")"
  fi
  say "brimdisc ended with exit code $status; its log is $disc/log.txt"
  exit "$status"
fi

# The headless walk has a runtime directory of its own, so a player that this user already runs
# (which holds the single-instance lock in the session's runtime directory) does not stop it.
# With a display the session's own directory stays: its window system and sound server live there.
export XDG_RUNTIME_DIR=$demo/run
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Headless: a virtual display of the screen's size, the player on it, and a walk with clicks at
# the boxes that the disc's config.ini files give.
if [[ $resolution == 1024 ]]; then width=1024 height=768 res=res_1024x768; else width=640 height=480 res=res_640x480; fi
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null ||
  stop "the headless walk needs Xvfb, xdotool and ImageMagick's import (scripts/packages.txt lists them)"
# The screens' config.ini files, read as the player reads them (some live in archives).
declare -A configs
for screen in tm01 dsvel01 dsolb01 qi01 qi02 ms01 ex01 hc01; do
  configs[$screen]=$("$tool" cat "gfx/$screen/config.ini" --disc --resolution "$resolution" | tr -d '\r') ||
    stop "the disc has no gfx/$screen/config.ini"
done
# The value of a key of a screen's config.ini.
cfg() { awk -F'[ \t=]' -v key="$2" '$1 == key { sub(/^[^=]*=[ \t]*/, ""); print; exit }' <<<"${configs[$1]}"; }
shots=$demo/screenshots
rm -rf "$shots"
mkdir -p "$shots"

number=99
while [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]]; do number=$((number + 1)); done
Xvfb ":$number" -screen 0 "${width}x${height}x24" -nolisten tcp >"$demo/xvfb.log" 2>&1 &
xvfb_pid=$!
player_pid=
cleanup() {
  [[ -n $player_pid ]] && kill "$player_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=:$number
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null 2>&1 || stop "Xvfb did not start (see $demo/xvfb.log)"

"$player" >"$demo/player.out" 2>&1 &
player_pid=$!
for _ in $(seq 100); do
  xdotool search --name '^Brimdisc$' >/dev/null 2>&1 && break
  kill -0 "$player_pid" 2>/dev/null || break
  sleep 0.1
done
if ! kill -0 "$player_pid" 2>/dev/null; then
  status=0
  wait "$player_pid" || status=$?
  player_pid=
  echo "--- the end of $disc/log.txt:" >&2
  tail -n 15 "$disc/log.txt" >&2 2>/dev/null || true
  stop "the player ended at once with exit code $status before it showed a window: $(why_it_ended "$status")"
fi

count=0
blank=0
shot() {
  sleep "${2:-0.8}"
  count=$((count + 1))
  local file
  file=$shots/$(printf '%02d' "$count")_$1.png
  import -window root "$file" && say "screenshot $file"
  [[ $(convert "$file" -format '%k' info: 2>/dev/null) == 1 ]] && blank=$((blank + 1))
  return 0
}
# The middle of a box ("x0 y0 x1 y1") relative to a position ("x y"), shifted by an x offset.
middle_of() {
  awk -v p="$1" -v b="$2" -v dx="${3:-0}" 'BEGIN { split(p, q, " "); split(b, r, " ");
    printf "%d %d\n", q[1] + (r[1] + r[3]) / 2 + dx, q[2] + (r[2] + r[4]) / 2 }'
}
# The middle of a button's box on the screen; the offset is the main menu's scroll.
centre() {
  local pos box
  pos=$(cfg "$1" "$2_pos")
  box=$(cfg "$1" "$2_box")
  [[ -n $pos && -n $box ]] || stop "gfx/$1/config.ini has no $2_pos or $2_box"
  middle_of "$pos" "$box" "${3:-0}"
}
# Clicks, then moves the pointer to the middle of the screen, where the menu does not scroll.
click() { xdotool mousemove "$1" "$2" click 1 mousemove $((width / 2)) $((height / 2)); }
click_button() { click $(centre "$@"); }
alive() { kill -0 "$player_pid" 2>/dev/null || stop "the player ended during the walk (see $disc/log.txt); screenshots so far are in $shots"; }

# The build's fixed settings, as this build was configured with them.
setting() { sed -n "s/^$1:STRING=//p" "$build/CMakeCache.txt"; }
hidden_keys=$(setting BRIMDISC_HIDDEN_KEYS | tr 'A-Z' 'a-z')
first_key=${hidden_keys:0:1}
second_key=${hidden_keys:1:1}
answers=$(setting BRIMDISC_QUIZ_ANSWERS | tr ',' ' ')
super_width=$(cfg tm01 super_width)
middle=$(( -((super_width - width) / 2) ))
right_end=$((width - super_width))

shot intro 1.5
alive
click $((width / 2)) $((height / 2))
shot main_menu
click_button tm01 but_dsvel01 "$middle"
shot data_sheet_vel
click $(middle_of "$(cfg dsvel01 img_vel_pos)" "$(cfg dsvel01 img_body_box)")
shot data_sheet_vel_body
click_button dsvel01 but_movie1
shot character_movie 1.2
click $((width / 2)) $((height / 2))
click_button dsvel01 but_esc
alive
click_button tm01 but_dsolb01 "$middle"
shot data_sheet_olb
click_button dsolb01 but_esc
click_button tm01 but_qi01 "$middle"
shot quiz_intro
click_button qi02 but_quiz
shot quiz
question=1
letters=(a b c)
for answer in $answers; do
  letter=${letters[$answer]}
  click $(middle_of "$(cfg qi01 "but_answer_${question}a_pos")" "$(cfg qi01 "but_answer_${question}${letter}_box")")
  question=$((question + 1))
done
click_button qi01 but_submit
shot quiz_solved
click_button qi01 but_esc
alive
# Scroll the menu to its right end: the pointer rests on the right edge.
xdotool mousemove $((width - 1)) $((height / 2))
sleep 4
xdotool mousemove $((width / 2)) $((height / 2))
shot main_menu_right 0.5
click_button tm01 but_ms01 "$right_end"
shot masks
click_button ms01 but_mask3
shot masks_third
click_button ms01 but_esc
click_button tm01 but_ex01 "$right_end"
shot exit_screen
xdotool key "$first_key" "$second_key"
click $((width / 2)) $((height / 12))
shot hidden_screen
click_button hc01 but_esc

status=0
for _ in $(seq 50); do kill -0 "$player_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$player_pid" 2>/dev/null; then
  say "the player did not end from the hidden screen's button; ending it"
  kill "$player_pid"
  status=1
fi
wait "$player_pid" || status=$?
player_pid=
say "brimdisc ended with exit code $status; its log is $disc/log.txt"
say "$count screenshots are in $shots"
if ((blank > 0)); then
  say "$blank of them show a single colour: the player drew nothing there (see $disc/log.txt)"
  [[ $status == 0 ]] && status=1
fi
exit "$status"
