#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence's SPDX line at the top of every source file of ours that lacks it (after a
# shebang). The test data keep their own licences (tests/data/README.md) and are left alone.
set -eu
cd "$(dirname "$0")/.."
git ls-files -- '*.cpp' '*.h' '*CMakeLists.txt' '*.cmake' '*.sh' .ci/run ':!tests/data/' |
while IFS= read -r file; do
    grep -q 'SPDX-License-Identifier:' "$file" && continue
    case "$file" in
    *.cpp | *.h) line='// SPDX-License-Identifier: GPL-3.0-or-later' ;;
    *) line='# SPDX-License-Identifier: GPL-3.0-or-later' ;;
    esac
    if head -n 1 "$file" | grep -q '^#!'; then
        { head -n 1 "$file"; echo "$line"; tail -n +2 "$file"; } >"$file.spdx"
    else
        { echo "$line"; cat "$file"; } >"$file.spdx"
    fi
    chmod --reference="$file" "$file.spdx"
    mv "$file.spdx" "$file"
done
