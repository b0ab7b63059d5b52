#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under Wine with the DLLs it needs on its path: the emulator the Windows
# build gives ctest (CMAKE_CROSSCOMPILING_EMULATOR).
#   wine_run.sh --dlls=DIR:DIR... PROGRAM.exe [ARGUMENTS...]
#   wine_run.sh --prepare      # makes the Wine prefix ($WINEPREFIX, else ~/.wine) ready, once,
#                              # and keeps its server running until `wineserver -k`
# Wine's own messages are off unless WINEDEBUG says otherwise; the program's exit code is
# passed on.
set -euo pipefail
export WINEDEBUG=${WINEDEBUG:--all}
if [[ ${1:-} == --prepare ]]; then
  wineboot -i >/dev/null 2>&1
  # One server for the whole run, kept until `wineserver -k`: otherwise each program that starts
  # while the last one's server is shutting down may find no server and end before it runs.
  # wineboot's own server ends first (a running server takes no -p).
  wineserver -w
  wineserver -p
  # The prefix's own services start now, with nowhere to write: started by a test program,
  # they would hold its output open for as long as the server runs.
  wineboot >/dev/null 2>&1
  exit 0
fi
dlls=
if [[ ${1:-} == --dlls=* ]]; then
  dlls=${1#--dlls=}
  shift
fi
# Wine takes Linux paths on WINEPATH (as Z:\ paths), separated by ";".
export WINEPATH="${dlls//:/;}${WINEPATH:+;$WINEPATH}"
exec wine "$@"
