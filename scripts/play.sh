#!/usr/bin/env bash
# Sets up what playing needs and runs the game; arguments go to the game (see
# `scripts/play.sh --help`). Without a display the game runs headless.
#   ORBALO_JOBS=N   parallel build jobs (default: every core)
# Only the game is built (into build/release, shared with scripts/setup.sh and scripts/test.sh);
# the tests and benchmarks are left for scripts/test.sh.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

say() { echo "play.sh: $*" >&2; }

JOBS="${ORBALO_JOBS:-$(nproc)}"
if ! [[ "$JOBS" =~ ^[1-9][0-9]*$ ]]; then
    say "ORBALO_JOBS must be a whole number of at least 1 (it is \"$JOBS\")"
    exit 2
fi

say "checking the Debian packages (missing ones are installed)"
bash scripts/setup.sh packages

DIR=build/release
mkdir -p "$DIR"
LOG="$DIR/play-build.log"
if [[ ! -f "$DIR/build.ninja" ]]; then
    say "configuring $DIR"
    if ! cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >"$LOG" 2>&1; then
        tail -n 30 "$LOG" >&2
        say "configuring failed; the whole log is in $LOG"
        exit 1
    fi
fi

say "building the game with $JOBS jobs (the first build takes a few minutes)"
if [[ -t 1 ]]; then
    # On a terminal the build shows one progress line.
    cmake --build "$DIR" --target orbalo -j "$JOBS"
elif ! cmake --build "$DIR" --target orbalo -j "$JOBS" >"$LOG" 2>&1; then
    tail -n 30 "$LOG" >&2
    say "the build failed; the whole log is in $LOG"
    exit 1
fi

say "starting $DIR/orbalo $*"
exec "$DIR/orbalo" "$@"
