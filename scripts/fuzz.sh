#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer programs with clang (ASan and UBSan on) in build-fuzz/ and runs each of
# them, or the ones named, for the given number of seconds:
#
#     scripts/fuzz.sh 600            # every fuzz_* program, ten minutes each
#     scripts/fuzz.sh 600 pack bmp   # only fuzz_pack and fuzz_bmp
#
# New inputs collect in build-fuzz/corpus/<name>/ beside the seeds of tests/fuzz/corpus/<name>/;
# crashes, leaks and time-outs go to build-fuzz/findings/<name>/. Copy a finding into the seed
# corpus once it is fixed, so every build replays it. FUZZ_JOBS runs that many workers per target;
# FUZZ_TIMEOUT (seconds, default 30) is how long one input may take before it counts as a hang,
# generous because a busy machine stalls the sanitizer builds.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=$top/build-fuzz
jobs=${FUZZ_JOBS:-1}
timeout=${FUZZ_TIMEOUT:-30}

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DBRIMDISC_FUZZ=ON -DBRIMDISC_SANITIZE=ON -DBRIMDISC_BENCH=OFF \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null

names=("$@")
if [[ ${#names[@]} -eq 0 ]]; then
  for src in "$top"/tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    names+=("${name#fuzz_}")
  done
fi
targets=()
for name in "${names[@]}"; do targets+=("fuzz_$name"); done
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for name in "${names[@]}"; do
  program=$(find "$build" -name "fuzz_$name" -type f -perm -u+x | head -n 1)
  corpus=$build/corpus/$name
  findings=$build/findings/$name
  mkdir -p "$corpus" "$findings" "$top/tests/fuzz/corpus/$name"
  echo "== fuzz_$name for ${seconds}s"
  parallel=()
  if [[ $jobs -gt 1 ]]; then parallel=(-jobs="$jobs" -workers="$jobs"); fi
  # Parallel jobs write their fuzz-N.log files into the working directory.
  if ! (cd "$findings" && "$program" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
      -print_final_stats=1 "${parallel[@]}" -artifact_prefix="$findings/" \
      "$corpus" "$top/tests/fuzz/corpus/$name"); then
    echo "fuzz_$name: findings in $findings" >&2
    status=1
  fi
done
exit $status
