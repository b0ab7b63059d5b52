#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs the whole test suite.
#   scripts/test.sh [--sanitize | --thread-sanitize] [CMAKE_OPTION...]
# With --sanitize it does the same in build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer;
# with --thread-sanitize it builds the test programs in build-tsan/ with ThreadSanitizer and runs
# the tests of the threaded parts: the mixer, the movie streams and their clock, and the video
# clips. A sanitizer's report fails the run. Further arguments go to cmake's configure step (CI adds -DBRIMDISC_WERROR=ON).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

mode=${1:-}
case "$mode" in
--sanitize | --thread-sanitize) shift ;;
*) mode="" ;;
esac
selection=()
if [[ "$mode" == "--sanitize" ]]; then
  export BUILD_DIR=$top/build-asan
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  # The libraries' own leaks are left out, and why (tests/lsan_suppressions.txt).
  export LSAN_OPTIONS="suppressions=$top/tests/lsan_suppressions.txt:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  "$top/scripts/setup.sh" -DBRIMDISC_SANITIZE=ON -DBRIMDISC_BENCH=OFF "$@"
elif [[ "$mode" == "--thread-sanitize" ]]; then
  export BUILD_DIR=$top/build-tsan
  # The suppressions file says which reports are left out, and why.
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$top/tests/tsan_suppressions.txt"
  export BUILD_TARGETS="test_common test_platform"
  "$top/scripts/setup.sh" -DBRIMDISC_THREAD_SANITIZE=ON -DBRIMDISC_BENCH=OFF "$@"
  # The tests that count the process's threads are left out: the sanitizer starts a thread of its
  # own once the first one starts, which they would count as a decoder's.
  selection=(-R 'mixer|movie_stream|movie_clock|video_clips' -E 'video_clips_reopen|stopped_quicktime_clip|the_decoding_thread_sleeps_without_work')
else
  export BUILD_DIR=$top/build
  "$top/scripts/setup.sh" "$@"
fi
cd "$BUILD_DIR"
ctest --output-on-failure -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}" "${selection[@]}"
