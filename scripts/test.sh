#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. With --sanitize it does the same in
# build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer; a report fails the run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

if [[ "${1:-}" == "--sanitize" ]]; then
  export BUILD_DIR=$top/build-asan
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  "$top/scripts/setup.sh" -DBRIMDISC_SANITIZE=ON -DBRIMDISC_BENCH=OFF
else
  export BUILD_DIR=$top/build
  "$top/scripts/setup.sh"
fi
cd "$BUILD_DIR"
ctest --output-on-failure -j"$(nproc)"
