#!/usr/bin/env bash
# Sets up and builds everything, then runs the player.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
mkdir -p "$top/build/run"
cd "$top/build/run"
status=0
"$top/build/player/brimdisc" || status=$?
echo "brimdisc ended with exit code $status; its log is $top/build/run/log.txt"
exit "$status"
