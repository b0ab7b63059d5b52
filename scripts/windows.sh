#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows programs, cross-built here with mingw-w64 (64-bit):
#
#   scripts/windows.sh           # build into build-windows/ and pack
#                                #   build-windows/brimdisc-VERSION-win64.zip and, where NSIS
#                                #   is installed, build-windows/brimdisc-VERSION-win64-setup.exe
#   scripts/windows.sh --test    # the same, then the tests: the Windows test programs under Wine
#                                #   (ctest in build-windows/), and the whole programs under Wine
#                                #   from the Linux build's tests (ctest -L wine in build/)
#
# The libraries come from scripts/windows_deps.sh (built once, then reused). Extra arguments go to
# the Windows build's cmake configure step.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${WINDOWS_BUILD_DIR:-$top/build-windows}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
test=0
if [[ ${1:-} == --test ]]; then
  test=1
  shift
fi
packages=(wine wine64 nsis zip unzip groff-base imagemagick xvfb xauth xdotool)

say() { echo "windows: $*" >&2; }

install_packages() {
  local missing=() pkg
  for pkg in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  ((${#missing[@]})) || return 0
  if [[ $(id -u) -ne 0 ]]; then
    say "install these Debian packages as root and run this again: ${missing[*]}"
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
}

configure_and_build() {
  # A build configured over other libraries keeps their paths in its cache: it starts anew.
  if [[ -f $build/CMakeCache.txt ]] &&
    ! grep -qxF "CMAKE_PREFIX_PATH:UNINITIALIZED=$prefix" "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  fi
  cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release -DBRIMDISC_BENCH=OFF \
    -DBRIMDISC_TESTS=$([[ $test == 1 ]] && echo ON || echo OFF) "$@"
  cmake --build "$build" -j"$jobs"
}

pack() {
  local version name stage
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  name=brimdisc-$version-win64
  stage=$build/stage/$name
  rm -rf "$build/stage" "$build/$name.zip"
  cmake --install "$build" --prefix "$stage" --strip >/dev/null
  (cd "$build/stage" && zip -q -r -X "$build/$name.zip" "$name")
  say "packed $build/$name.zip"
  if command -v makensis >/dev/null; then
    makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$build/$name-setup.exe" \
      "$top/desktop/windows/brimdisc.nsi" >&2
    say "packed $build/$name-setup.exe"
  fi
}

# An X display of the run's own for the Windows tests that open windows (Wine draws them on X).
start_display() {
  local number
  for number in $(shuf -i 200-899 -n 20); do
    [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] && continue
    Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      [[ -e /tmp/.X11-unix/X$number ]] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if [[ -e /tmp/.X11-unix/X$number ]]; then
      export DISPLAY=:$number
      return 0
    fi
  done
  say "no X display could be started"
  exit 1
}

run_tests() {
  # Not local: the exit trap reads them after the function has returned.
  wine_env=$(mktemp -d)
  xvfb_pid=
  trap 'WINEPREFIX=$wine_env/prefix wineserver -k 2>/dev/null || true; [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$wine_env"' EXIT
  # One Wine prefix and one X display for the run; each whole-program test makes its own.
  export WINEPREFIX=$wine_env/prefix WINEDEBUG=-all
  start_display
  "$top/scripts/wine_run.sh" --prepare
  # What tests Linux alone, and the known faults on Windows, are left out (tests/windows_tests.cmake).
  (cd "$build" && ctest -j"$jobs" --output-on-failure -LE 'linux-only|windows-fault')
  # The whole programs under Wine, driven from the Linux build's tests.
  BUILD_TARGETS=test_wine "$top/scripts/setup.sh" >/dev/null
  (cd "${BUILD_DIR:-$top/build}" && BRIMDISC_WINDOWS_BUILD=$build ctest -L wine -j"$jobs" --output-on-failure)
}

install_packages
prefix=$("$top/scripts/windows_deps.sh")
configure_and_build "$@"
pack
if [[ $test == 1 ]]; then
  run_tests
fi
