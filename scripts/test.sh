#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: the formatting of every tracked C++ file,
# the folder layers, then the tests once in the release build, once under AddressSanitizer and
# UndefinedBehaviorSanitizer. Both builds treat compiler warnings as errors (scripts/setup.sh).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
start=$(date +%s)
bash scripts/setup.sh packages
echo "== formatting (clang-format, .clang-format)"
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; then
  echo "== formatting differs from .clang-format: run clang-format -i on the files above" >&2
  exit 1
fi
echo "== folder layers (scripts/check_layers.py: includes and CMake DEPS against scripts/layers.txt)"
if ! python3 scripts/check_layers.py; then
  echo "== a folder includes one above it or folders include each other: see the faults above" >&2
  exit 1
fi
# The benchmarks are not needed to test (scripts/setup.sh release builds them).
ORBALO_BUILD_BENCH="${ORBALO_BUILD_BENCH:-OFF}" bash scripts/setup.sh release asan
JOBS="${ORBALO_JOBS:-$(nproc)}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
echo "== tests (release)"
ctest --test-dir build/release --output-on-failure -j "$JOBS"
echo "== tests (address and undefined-behaviour sanitizers)"
ctest --test-dir build/asan --output-on-failure -j "$JOBS"
echo "== all tests passed in $(( $(date +%s) - start )) s"
