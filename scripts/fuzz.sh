#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them.
#   scripts/fuzz.sh TARGET [SECONDS]     e.g. scripts/fuzz.sh content_parse 600
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
bash scripts/setup.sh >/dev/null
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBALO_FUZZ=ON \
  -DORBALO_BUILD_TESTS=OFF -DORBALO_BUILD_BENCH=OFF -DORBALO_BUILD_TOOLS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address"
cmake --build build/fuzz -j "${ORBALO_JOBS:-$(nproc)}" --target "fuzz_$1"
mkdir -p "fuzz-corpus/$1"
seeds=()
[ -d "fuzz/seeds/$1" ] && seeds=("fuzz/seeds/$1")
exec "build/fuzz/fuzz/fuzz_$1" -max_total_time="${2:-60}" "fuzz-corpus/$1" "${seeds[@]}"
