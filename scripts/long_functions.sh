#!/usr/bin/env bash
# Lists the functions of the game's own sources (not tests, benchmarks or fuzzers) longer than
# LIMIT lines (default 80), longest first: "lines file:first-line name". Functions should read
# straight down; one past about 80 lines is due a split into named steps.
# Usage: bash scripts/long_functions.sh [LIMIT]
set -euo pipefail
cd "$(dirname "$0")/.."
limit=${1:-80}
if ! command -v ctags >/dev/null || ! ctags --version 2>/dev/null | grep -q Universal; then
    echo "long_functions: needs Universal Ctags (apt-get install universal-ctags)" >&2
    exit 1
fi
folders="engine assets content startup analytics abtest delivery audio services catalog gameanalytics
         localsongs gameplay items device screens visuals app tools"
find $folders \( -name '*.cpp' -o -name '*.h' \) | grep -v '/tests\?/' |
    ctags --fields=+ne --kinds-c++=f -x --_xformat='%{end} %n %N %F' -L - 2>/dev/null |
    awk -v limit="$limit" '{ lines = $1 - $2 + 1; if (lines > limit) print lines, $4 ":" $2, $3 }' | sort -rn
