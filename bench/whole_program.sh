#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole program as people run it: the real brimdisc on the demo disc under Xvfb, at 640x480
# and at 1024x768, side by side with ffplay on the same movie in the same run, once on every
# core and once pinned to two (taskset). Run by hand after a build; not part of the test suite.
#
#   bench/whole_program.sh            # BUILD_DIR=... for another build directory
#
# For each setting it prints, with its target and "ok" or "MISSED":
# - start to the first non-black frame on the screen (median of three starts), against ffplay
#   starting on the intro movie: at most 1.0 x ffplay;
# - CPU % of one core (all threads, from /proc/PID/task/*/schedstat) during the full-screen intro movie
#   (at most 0.9 x ffplay on the same file and at most 10 %), on the main menu with its movies
#   and the pointer still (at most 10 %), and on a still data sheet (at most 1 %);
# - wake-ups per second on the still data sheet (voluntary and involuntary context switches of
#   every thread, from /proc/PID/task/*/status): at most 5 beside the frame pacing, that is the
#   other threads' and what the main thread does beyond one wake-up a frame at 60 Hz; the main
#   thread's own figure is printed on its own line;
# - the still screen at its limit, on the still data sheet and on the exit screen with the
#   pointer still: at most 0.1 % of a core and 2 wake-ups a second across all threads (the
#   frame loop sleeps until an input comes); and the time from a mouse move onto a button of the
#   still data sheet to the next picture on the screen (median of five), at most one frame
#   (16.7 ms at 60 Hz) over what a loop that draws every frame needs, which is never less than 0;
# - peak RSS (VmHWM) after every screen, and after the walk against 1.2 x ffplay's peak RSS on
#   the intro + the bytes of the surfaces the player then holds (as bench_screens counts them).
#
# Then, on desktops of 1920x1080 and 3840x2160, for both picture sizes and with the renderer each
# program chooses, then with each renderer forced (SDL_RENDER_DRIVER) for both: the CPU % of the
# full-screen intro movie against ffplay -fs on the same movie with the same renderer (at most
# 0.9 x), and the frames presented per second (changes of the screen where the movie's frame
# number and progress bar are) against the movie's rate (at least 0.95 x), so that dropped or
# late frames show as MISSED; ffplay's own figure is printed beside it.
# LARGE_ONLY=1 runs only these; LARGE_DESKTOPS=0 leaves them out.
#
# With WINDOWS_BUILD naming the Windows build (scripts/windows.sh builds build-windows/), the
# Windows player under Wine beside the Linux player in the same run, for information (no
# target): at both picture sizes, the CPU % of the full-screen intro movie of each, the Windows
# player's against the Linux player's, and the share of wineserver meanwhile, the start to the
# first frame and the renderer of each (a run that shows no intro says so beside its figure). The Windows player gets a Wine prefix of the run's own, with the disc
# and the options in the registry's 32-bit view. WINE_ONLY=1 runs only these.
#
# Both programs get the same SDL drivers and hints: SDL_AUDIODRIVER (dummy by default), and
# SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION when they are set; unset, each program
# picks its renderer itself. (SDL's software renderer still shows its frames through an OpenGL
# texture unless SDL_FRAMEBUFFER_ACCELERATION=0.)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
player=$build/brimdisc/brimdisc
tool=$build/tools/brimdisc-tool
generator=$build/tools/demodisc/brimdisc-demodisc
probe=$build/bench/whole_program_probe
screens_bench=$build/bench/bench_screens
for program in "$player" "$tool" "$generator" "$probe" "$screens_bench"; do
  [[ -x $program ]] || { echo "whole_program: $program is missing; build first (scripts/setup.sh)" >&2; exit 1; }
done
for program in Xvfb xdotool ffplay ffprobe taskset; do
  command -v "$program" >/dev/null || { echo "whole_program: $program is missing (scripts/packages.txt lists it)" >&2; exit 1; }
done

windows_player=
if [[ -n ${WINDOWS_BUILD:-} ]]; then
  windows_player=$(cd "$WINDOWS_BUILD" && pwd)/brimdisc/brimdisc.exe
  [[ -f $windows_player ]] || { echo "whole_program: $windows_player is missing (scripts/windows.sh)" >&2; exit 1; }
  for program in wine wineboot wineserver; do
    command -v "$program" >/dev/null || { echo "whole_program: $program is missing (scripts/packages.txt lists it)" >&2; exit 1; }
  done
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/brimdisc-whole-program-XXXXXX")
disc=$work/disc
xvfb_pid=
running=()
cleanup() {
  for pid in "${running[@]}"; do kill "$pid" 2>/dev/null || true; done
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  [[ -d $work/wine ]] && WINEPREFIX=$work/wine/prefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$generator" "$disc" >/dev/null
export BRIMDISC_REGISTRY=$work/brimdisc.reg
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
measure_seconds=${MEASURE_SECONDS:-6}

# One result line: what, the target's text, the figure, the limit, and whether it was met.
report() {
  local what=$1 target=$2 value=$3 op=$4 limit=$5 verdict
  verdict=$(awk -v v="$value" -v l="$limit" -v op="$op" 'BEGIN {
    if (v < 0) { print "MISSED"; exit }
    print ((op == "<=" && v <= l) || (op == ">=" && v >= l)) ? "ok" : "MISSED" }')
  printf '%-48s %-30s %9s %s %-8s %s\n' "$what" "$target" "$value" "$op" "$limit" "$verdict"
}
info() { printf '%-48s %-30s %9s\n' "$1" "" "$2"; }

# Every thread of the process as "id nanoseconds-on-a-core context-switches" (schedstat, status).
threads() {
  local t
  for t in /proc/"$1"/task/*; do
    awk -v id="${t##*/}" 'FNR == 1 && FILENAME ~ /schedstat$/ { ns = $1 }
      /^(non)?voluntary_ctxt_switches/ { s += $2 } END { print id, ns + 0, s + 0 }' "$t/schedstat" "$t/status" 2>/dev/null
  done
}
# Over the next seconds: CPU % of a core (all threads), and the wake-ups per second of the
# threads other than the main thread and of the main thread, as "cpu others main". Threads
# that start meanwhile count from zero; one that ends takes its share with it.
sample() {
  local pid=$1 seconds=$2
  threads "$pid" >"$work/before"
  sleep "$seconds"
  threads "$pid" >"$work/after"
  awk -v main="$pid" -v t="$seconds" 'NR == FNR { ns[$1] = $2; sw[$1] = $3; next }
    { c += $2 - ns[$1]; if ($1 == main) m += $3 - sw[$1]; else o += $3 - sw[$1] }
    END { printf "%.2f %.1f %.1f\n", 100 * c / 1e9 / t, o / t, m / t }' "$work/before" "$work/after"
}
peak_mb() { awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
median() { tr ' ' '\n' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

start_xvfb() {
  local width=$1 height=$2 number=99
  while [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]]; do number=$((number + 1)); done
  mkdir -p "$work/fb"
  Xvfb ":$number" -screen 0 "${width}x${height}x24" -br -nolisten tcp -fbdir "$work/fb" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:$number
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "whole_program: Xvfb did not start" >&2; exit 1; }
}
stop_xvfb() { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=; }
end() { kill "$1" 2>/dev/null || true; for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done; kill -9 "$1" 2>/dev/null || true; }

# Starts a program through the probe, in the directory given and on the cores given (if any);
# sets started_pid and started_seconds.
launch() {
  local dir=$1 cores=$2
  shift 2
  xdotool mousemove 0 0
  rm -f "$work/probe.out"
  local pin=()
  [[ -n $cores ]] && pin=(taskset -c "$cores")
  (cd "$dir" && exec "${pin[@]}" "$probe" "$work/fb/Xvfb_screen0" 10000 "$@") >"$work/probe.out" &
  for _ in $(seq 1200); do
    [[ -f $work/probe.out && $(wc -l <"$work/probe.out") -ge 1 ]] && break
    sleep 0.01
  done
  read -r started_pid started_seconds <"$work/probe.out"
  running+=("$started_pid")
}

# The value of a key of a screen's config.ini, as the player reads it.
cfg() { "$tool" cat "gfx/$1/config.ini" --disc --resolution "$resolution" | tr -d '\r' |
  awk -F'[ \t=]' -v key="$2" '$1 == key { sub(/^[^=]*=[ \t]*/, ""); print; exit }'; }
# The middle of a button's box on the screen; the offset is the main menu's scroll.
centre() {
  awk -v p="$(cfg "$1" "$2_pos")" -v b="$(cfg "$1" "$2_box")" -v dx="${3:-0}" 'BEGIN {
    split(p, q, " "); split(b, r, " "); printf "%d %d\n", q[1] + (r[1] + r[3]) / 2 + dx, q[2] + (r[2] + r[4]) / 2 }'
}
rest() { xdotool mousemove $((width / 2)) $((height / 2)); }
# Milliseconds from a move of the still pointer onto a button of the screen to the next picture
# on the screen: the median of five, each from the resting place after the screen came to rest.
hover_ms() {
  local target times=() seconds
  target=$(centre "$1" "$2")
  for _ in 1 2 3 4 5; do
    rest
    sleep 0.5
    # shellcheck disable=SC2086
    seconds=$("$probe" --change "$work/fb/Xvfb_screen0" 1000 xdotool mousemove $target | awk '{ print $2 }')
    times+=("$(awk -v s="$seconds" 'BEGIN { printf "%.1f", s < 0 ? 9999 : 1000 * s }')")
  done
  rest
  sleep 0.5
  echo "${times[*]}" | median
}
click() { xdotool mousemove "$1" "$2" click 1; rest; }
click_button() { click $(centre "$@"); }

run_setting() {
  local cores=$1 label
  label="${width}x${height}${cores:+, cores $cores}"
  echo
  echo "== $label =="
  local intro=$disc/movies/res_large/mov_intro.avi
  local ffplay_cmd=(ffplay -fs -loglevel quiet -nostats "$intro")
  local player_cmd=("$player")

  # ffplay: three starts; the last one stays for the CPU and the peak memory of the movie.
  local times=() ff_cpu ff_peak
  for i in 1 2 3; do
    launch "$work" "$cores" "${ffplay_cmd[@]}"
    times+=("$started_seconds")
    if ((i < 3)); then end "$started_pid"; sleep 0.3; fi
  done
  local ff_start
  ff_start=$(echo "${times[*]}" | median)
  sleep 0.5
  read -r ff_cpu _ _ < <(sample "$started_pid" 3)
  ff_peak=$(peak_mb "$started_pid")
  end "$started_pid"

  # The player: two starts to the first frame, then the third walks the disc.
  times=()
  for i in 1 2 3; do
    launch "$disc" "$cores" "${player_cmd[@]}"
    times+=("$started_seconds")
    if ((i < 3)); then end "$started_pid"; sleep 0.3; fi
  done
  local pid=$started_pid player_start cpu others main
  player_start=$(echo "${times[*]}" | median)
  report "start to first frame (s)" "<= 1.0 x ffplay ($ff_start s)" "$player_start" "<=" "$ff_start"

  sleep 0.5
  read -r cpu _ _ < <(sample "$pid" 3)
  report "CPU % full-screen intro movie" "<= 0.9 x ffplay ($ff_cpu %)" "$cpu" "<=" \
    "$(awk -v f="$ff_cpu" 'BEGIN { printf "%.2f", 0.9 * f }')"
  report "CPU % full-screen intro movie" "<= 10 % of a core" "$cpu" "<=" 10
  info "peak RSS after the intro (MB)" "$(peak_mb "$pid")"

  sleep 1.5 # the intro ends; the main menu
  rest
  sleep 1
  read -r cpu _ _ < <(sample "$pid" "$measure_seconds")
  report "CPU % main menu with its movies" "<= 10 % of a core" "$cpu" "<=" 10
  info "peak RSS after the main menu (MB)" "$(peak_mb "$pid")"

  local super_width middle right_end
  super_width=$(cfg tm01 super_width)
  middle=$((-((super_width - width) / 2)))
  right_end=$((width - super_width))
  click_button tm01 but_dsvel01 "$middle"
  sleep 2
  read -r cpu others main < <(sample "$pid" "$measure_seconds")
  report "CPU % still data sheet" "<= 1 % of a core" "$cpu" "<=" 1
  # The main thread wakes once a frame for the pacing (Xvfb gives no refresh rate: 60 Hz).
  report "wake-ups/s still data sheet, beside pacing" "<= 5" \
    "$(awk -v o="$others" -v m="$main" 'BEGIN { e = m - 60; printf "%.1f", o + (e > 0 ? e : 0) }')" "<=" 5
  info "wake-ups/s of the main thread (frame pacing)" "$main"
  report "CPU % still data sheet, at its limit" "<= 0.1 % of a core" "$cpu" "<=" 0.1
  report "wake-ups/s still data sheet, all threads" "<= 2" "$(awk -v o="$others" -v m="$main" 'BEGIN { printf "%.1f", o + m }')" "<=" 2
  report "move to new picture, still data sheet (ms)" "<= 1 frame (16.7 ms)" "$(hover_ms dsvel01 but_movie1)" "<=" 16.7
  info "peak RSS after the data sheet (MB)" "$(peak_mb "$pid")"

  click_button dsvel01 but_movie1
  sleep 4
  info "peak RSS after the character movie (MB)" "$(peak_mb "$pid")"
  click_button dsvel01 but_esc
  sleep 1
  click_button tm01 but_dsolb01 "$middle"
  sleep 1.5
  info "peak RSS after the second data sheet (MB)" "$(peak_mb "$pid")"
  click_button dsolb01 but_esc
  sleep 1
  click_button tm01 but_qi01 "$middle"
  sleep 1.5
  click_button qi02 but_quiz
  sleep 1.5
  info "peak RSS after the quiz (MB)" "$(peak_mb "$pid")"
  click_button qi01 but_esc
  sleep 1
  xdotool mousemove $((width - 1)) $((height / 2)) # scroll to the menu's right end
  sleep 4
  rest
  click_button tm01 but_ms01 "$right_end"
  sleep 1.5
  click_button ms01 but_mask3
  sleep 1
  info "peak RSS after the masks (MB)" "$(peak_mb "$pid")"
  click_button ms01 but_esc
  sleep 1
  click_button tm01 but_ex01 "$right_end"
  sleep 1.5
  # Off its buttons: over one, the hand cycles its cells and every frame is drawn.
  xdotool mousemove $((width / 2)) $((height - 12))
  sleep 0.5
  read -r cpu others main < <(sample "$pid" "$measure_seconds")
  report "CPU % exit screen, pointer still" "<= 0.1 % of a core" "$cpu" "<=" 0.1
  report "wake-ups/s exit screen, all threads" "<= 2" "$(awk -v o="$others" -v m="$main" 'BEGIN { printf "%.1f", o + m }')" "<=" 2
  local peak surfaces
  peak=$(peak_mb "$pid")
  info "peak RSS after the exit screen (MB)" "$peak"
  end "$pid"
  surfaces=$(cd "$work" && "$screens_bench" --visit-every-screen "$disc" "$resolution" |
    awk '{ printf "%.1f", $2 / 1e6 }')
  report "peak RSS after every screen (MB)" "<= 1.2 x ffplay ($ff_peak) + $surfaces" "$peak" "<=" \
    "$(awk -v f="$ff_peak" -v s="$surfaces" 'BEGIN { printf "%.1f", 1.2 * f + s }')"
}

# Over the next seconds, as "cpu frames-per-second": the CPU % of the process and the frames
# presented on the screen meanwhile.
cpu_and_frames() {
  local pid=$1 seconds=$2 cpu fps
  "$probe" --frames "$work/fb/Xvfb_screen0" "$seconds" >"$work/fps" &
  local counter=$!
  read -r cpu _ _ < <(sample "$pid" "$seconds")
  wait "$counter" || true
  fps=$(cat "$work/fps")
  echo "$cpu ${fps:--1}"
}

# The intro movie on a large desktop, the player beside ffplay, with the renderer given (empty:
# each program's own choice).
large_setting() {
  local renderer=$1 label intro=$disc/movies/res_large/mov_intro.avi rate
  label="${width}x${height}, ${resolution} picture, renderer ${renderer:-chosen}"
  rate=$(ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of csv=p=0 "$intro" |
    awk -F/ '{ printf "%.2f", $1 / ($2 ? $2 : 1) }')
  local with=(env)
  [[ -n $renderer ]] && with=(env "SDL_RENDER_DRIVER=$renderer")
  echo
  echo "== $label =="
  launch "$work" "" "${with[@]}" ffplay -fs -loop 0 -loglevel quiet -nostats "$intro"
  sleep 0.5
  local ff_cpu ff_fps cpu fps
  read -r ff_cpu ff_fps < <(cpu_and_frames "$started_pid" 2)
  end "$started_pid"
  sleep 0.3
  launch "$disc" "" "${with[@]}" "$player"
  sleep 0.5 # the start picture, then the intro
  read -r cpu fps < <(cpu_and_frames "$started_pid" 2)
  end "$started_pid"
  # ffplay's CPU is a reference only while it presents the movie.
  if awk -v f="$ff_fps" -v r="$rate" 'BEGIN { exit !(f >= 0.95 * r) }'; then
    report "CPU % intro movie" "<= 0.9 x ffplay ($ff_cpu %)" "$cpu" "<=" \
      "$(awk -v f="$ff_cpu" 'BEGIN { printf "%.2f", 0.9 * f }')"
  else
    report "CPU % intro movie" "ffplay presented $ff_fps frames/s" "$cpu" "<=" "-1"
  fi
  report "frames/s presented, intro movie" ">= 0.95 x its rate ($rate)" "$fps" ">=" \
    "$(awk -v r="$rate" 'BEGIN { printf "%.2f", 0.95 * r }')"
  info "frames/s presented by ffplay" "$ff_fps"
}

# The Windows player's prefix: wineboot once, its user folders kept in the run's directory, the
# DLLs on WINEPATH as scripts/wine_run.sh puts them (the libraries' prefix the build was
# configured with, the compiler's run time).
prepare_wine() {
  mkdir -p "$work/wine/home"
  export WINEPREFIX=$work/wine/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  HOME=$work/wine/home DISPLAY= wineboot -i >/dev/null 2>&1
  wineserver -w
  local prefixes runtime dirs
  prefixes=$(sed -n 's/^CMAKE_PREFIX_PATH:[A-Z]*=//p' "$WINDOWS_BUILD/CMakeCache.txt" 2>/dev/null || true)
  runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll 2>/dev/null || echo .)")
  dirs="${prefixes//;//bin;}/bin;$runtime;/usr/x86_64-w64-mingw32/lib"
  export WINEPATH=$dirs
}
# A Linux path as the Windows player names it.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
wine_setup() {
  local name value
  for name in data_lang_none:lang_none data_lang_specific:lang_english data_movie:movies; do
    value="$(windows_path "$disc/${name#*:}")\\"
    wine reg add 'HKLM\Software\Keltavar\Brimdisc' /v "${name%%:*}" /t REG_SZ /d "$value" /f /reg:32 >/dev/null
  done
  for value in "option_resolution:$resolution" option_colordepth:24 option_moviesize:2; do
    wine reg add 'HKLM\Software\Keltavar\Brimdisc' /v "${value%%:*}" /t REG_SZ /d "${value#*:}" /f /reg:32 >/dev/null
  done
}
# The CPU % of one core of the prefix's wineserver (every thread), over the next seconds.
wineserver_cpu() {
  local p server=
  for p in /proc/[0-9]*; do
    [[ $(cat "$p/comm" 2>/dev/null) == wineserver* ]] || continue
    tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && server=${p#/proc/}
  done
  if [[ -z $server ]]; then echo -1; return; fi
  sample "$server" "$1" | awk '{ print $1 }'
}

# The intro movie of the Linux player, then of the Windows player under Wine, on the same disc
# with the same options.
wine_setting() {
  echo
  echo "== ${width}x${height}, the Windows player under Wine beside the Linux player =="
  local linux_start linux_cpu windows_start windows_cpu server_cpu linux_renderer windows_renderer
  rm -f "$disc/log.txt"
  launch "$disc" "" "$player"
  linux_start=$started_seconds
  sleep 0.5
  read -r linux_cpu _ _ < <(sample "$started_pid" 3)
  end "$started_pid"
  grep -q "Screen: /screen_it01" "$disc/log.txt" || linux_cpu="$linux_cpu (no intro: $disc/log.txt)"
  linux_renderer=$(sed -n 's/.*LOG_FLOW: Renderer: //p' "$disc/log.txt" | head -1)
  sleep 0.3
  wine_setup
  # The first start in a prefix sets up what Wine keeps for the next ones (fonts, the desktop
  # process): not counted.
  # It reads the registry, not the store file the Linux player is given.
  local windows_cmd=(env -u BRIMDISC_REGISTRY wine "$windows_player")
  launch "$disc" "" "${windows_cmd[@]}"
  end "$started_pid"
  sleep 0.3
  rm -f "$disc/log.txt"
  launch "$disc" "" "${windows_cmd[@]}"
  windows_start=$started_seconds
  sleep 0.5
  wineserver_cpu 3 >"$work/server_cpu" &
  local server_sampler=$!
  read -r windows_cpu _ _ < <(sample "$started_pid" 3)
  wait "$server_sampler" || true
  server_cpu=$(cat "$work/server_cpu")
  end "$started_pid"
  # Nothing of the prefix outlives the X server it was started on.
  wineserver -k 2>/dev/null || true
  grep -q "Screen: /screen_it01" "$disc/log.txt" || windows_cpu="$windows_cpu (no intro: $disc/log.txt)"
  windows_renderer=$(sed -n 's/.*LOG_FLOW: Renderer: //p' "$disc/log.txt" | tr -d '\r' | head -1)
  info "start to first frame, Linux player (s)" "$linux_start"
  info "start to first frame, Windows player (s)" "$windows_start"
  info "CPU % intro movie, Linux player" "$linux_cpu"
  info "CPU % intro movie, Windows player under Wine" "$windows_cpu"
  info "CPU % of wineserver meanwhile" "$server_cpu"
  info "renderer, Linux player" "$linux_renderer"
  info "renderer, Windows player" "$windows_renderer"
  info "Windows player / Linux player, CPU" "$(awk -v w="$windows_cpu" -v l="$linux_cpu" 'BEGIN {
    if (l > 0) printf "%.2f x", w / l; else print "-" }')"
}

echo "whole_program: $(nproc) cores; SDL_AUDIODRIVER=$SDL_AUDIODRIVER;" \
  "SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-unset}; SDL_FRAMEBUFFER_ACCELERATION=${SDL_FRAMEBUFFER_ACCELERATION:-unset}"
if [[ -n $windows_player ]]; then
  prepare_wine
  for resolution in 640 1024; do
    if [[ $resolution == 1024 ]]; then width=1024 height=768; else width=640 height=480; fi
    "$tool" setup "$disc" --language english --resolution "$resolution" --moviesize 2 --colordepth 24 >/dev/null
    start_xvfb "$width" "$height"
    wine_setting
    stop_xvfb
  done
fi
[[ ${WINE_ONLY:-0} == 1 ]] && exit 0
if [[ ${LARGE_ONLY:-0} != 1 ]]; then
  for resolution in 640 1024; do
    if [[ $resolution == 1024 ]]; then width=1024 height=768; else width=640 height=480; fi
    "$tool" setup "$disc" --language english --resolution "$resolution" --moviesize 2 --colordepth 24 >/dev/null
    start_xvfb "$width" "$height"
    run_setting ""
    run_setting "0,1"
    stop_xvfb
  done
fi
if [[ ${LARGE_DESKTOPS:-1} != 0 ]]; then
  for desktop in 1920x1080 3840x2160; do
    width=${desktop%x*} height=${desktop#*x}
    start_xvfb "$width" "$height"
    for resolution in 640 1024; do
      "$tool" setup "$disc" --language english --resolution "$resolution" --moviesize 2 --colordepth 24 >/dev/null
      for renderer in "" software opengl; do large_setting "$renderer"; done
    done
    stop_xvfb
  done
fi
