#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every line of C++ changed since the format base is formatted as .clang-format says;
# prints what clang-format would change and fails if anything. Lines untouched since the base are
# left as they are, so old code is reformatted only when someone works on it.
#   scripts/check_format.sh [BASE]      # BASE: a commit; default the one in .ci/format-base
# The base is a commit of main. It moves forward only in a commit of its own, when the lines
# before it no longer matter: after the whole tree has been run through clang-format (then the
# base is that commit), or when the check has become slow because the base lies far back (then
# the base is a commit whose tree passes the check from the base before it). CI runs this check
# on a clean clone of main, so the base must be on main's history, never a branch's commit.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
base=${1:-$(tr -d '[:space:]' < .ci/format-base)}
if ! git rev-parse --quiet --verify "$base^{commit}" > /dev/null; then
  echo "check_format: the base $base is no commit of this clone (see .ci/format-base)" >&2
  exit 2
fi
# Moved files count as moved (-M), not as new lines. Test data from other projects keeps its own form.
changes=$(git diff -U0 --no-color -M "$base" -- '*.cpp' '*.h' ':!tests/data' ':!tests/fuzz/corpus' | clang-format-diff -p1)
if [[ -n "$changes" ]]; then
  echo "$changes"
  echo "check_format: lines changed since $base are not formatted; fix them with" >&2
  echo "  git diff -U0 --no-color $base -- '*.cpp' '*.h' | clang-format-diff -p1 -i" >&2
  exit 1
fi
echo "check_format: every line changed since $base is formatted"
