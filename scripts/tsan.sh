#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer and runs them, then sorts the reports into those that
# touch the game's own code and those that stay inside system libraries (the GL driver, the
# synthesizer's OpenMP threads, ...). Not part of scripts/test.sh: the build is slow and the
# libraries' own reports are not ours to mend.
#   scripts/tsan.sh [ctest arguments...]     e.g. scripts/tsan.sh -R Analytics
# Exits non-zero when a report touches the game's code. Reports are kept in build/tsan/reports.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
build=build/tsan
JOBS="${ORBALO_JOBS:-$(nproc)}"
bash scripts/setup.sh packages >/dev/null
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBALO_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" -DCMAKE_C_FLAGS="-fsanitize=thread" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" -j "$JOBS"

reports="$build/reports"
rm -rf "$reports"
mkdir -p "$reports"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# Every report is written to a file of its own process; the tests pass or fail on their own.
export TSAN_OPTIONS="log_path=$ROOT/$reports/report exitcode=0 history_size=4 second_deadlock_stack=1"
ctest --test-dir "$build" -j "$JOBS" --output-on-failure "$@" || echo "== some tests failed (see above)"

# A report is the game's own when one of its stack frames lies in this source tree.
own=0 libraries=0
: >"$reports/own.txt"
: >"$reports/libraries.txt"
for file in "$reports"/report.*; do
  [ -e "$file" ] || continue
  while IFS= read -r -d '' report; do
    [ -n "${report//[[:space:]]/}" ] || continue
    title=$(printf '%s\n' "$report" | grep -m1 'WARNING: ThreadSanitizer' || true)
    [ -n "$title" ] || continue
    if printf '%s\n' "$report" | grep -E "^ +#[0-9]+ .* $ROOT/" | grep -vq "$ROOT/build/"; then
      own=$((own + 1))
      printf '%s\n%s\n\n' "== $file" "$report" >>"$reports/own.txt"
    else
      libraries=$((libraries + 1))
      lib=$(printf '%s\n' "$report" | grep -oE '\(lib[^ )/]+\.so[^ )]*' | sort | uniq -c | sort -rn | head -3 |
        awk '{printf "%s%s", sep, substr($2, 2); sep=", "}')
      printf '%s  [%s]  %s\n' "$title" "$lib" "$file" >>"$reports/libraries.txt"
    fi
  done < <(awk 'BEGIN { RS = "==================\n" } { printf "%s%c", $0, 0 }' "$file")
done
echo "== ThreadSanitizer: $own report(s) in the game's code, $libraries inside libraries only"
echo "   game's code: $reports/own.txt   libraries: $reports/libraries.txt"
[ "$own" -eq 0 ]
