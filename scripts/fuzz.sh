#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them.
#   scripts/fuzz.sh TARGET [SECONDS] [LIBFUZZER FLAGS...]   e.g. scripts/fuzz.sh content_parse 600
# Inputs go up to 64 KB from the start (ORBALO_FUZZ_MAX_LEN to change it; no slow growth of the
# length limit): content files and tables of that size reach the readers' multi-chunk and many-row
# paths. ORBALO_FUZZ_BUILD picks the build folder. The run ends with its execution count
# (-print_final_stats); a finding is written as crash-* or leak-* in the current folder.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
target="$1"
seconds="${2:-60}"
shift $(($# > 1 ? 2 : 1))
build="${ORBALO_FUZZ_BUILD:-build/fuzz}"
bash scripts/setup.sh packages >/dev/null
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBALO_FUZZ=ON \
  -DORBALO_BUILD_TESTS=OFF -DORBALO_BUILD_BENCH=OFF -DORBALO_BUILD_TOOLS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address" >/dev/null
cmake --build "$build" -j "${ORBALO_JOBS:-4}" --target "fuzz_$target"
mkdir -p "fuzz-corpus/$target"
seeds=()
[ -d "fuzz/seeds/$target" ] && seeds=("fuzz/seeds/$target")
exec "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="${ORBALO_FUZZ_MAX_LEN:-65536}" \
  -len_control=0 -print_final_stats=1 "$@" \
  "fuzz-corpus/$target" "${seeds[@]}"
