#!/usr/bin/env bash
# Installs the Debian packages the project needs (only the missing ones), then configures and
# builds. Safe to run again.
#   scripts/setup.sh [release|asan|packages]...     (default: release; packages: install only)
# ORBALO_BUILD_BENCH=OFF leaves the benchmarks out of the release build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

mapfile -t wanted < <(grep -vE '^\s*(#|$)' scripts/packages.txt)
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

JOBS="${ORBALO_JOBS:-$(nproc)}"
build() {
  local kind="$1" dir="build/$1"; shift
  case "$kind" in
    packages) return ;;
    release) cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
              -DORBALO_BUILD_BENCH="${ORBALO_BUILD_BENCH:-ON}" ;;
    asan) cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORBALO_SANITIZE=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
            -DORBALO_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" ;;
    *) echo "unknown build kind: $kind" >&2; exit 2 ;;
  esac
  cmake --build "$dir" -j "$JOBS"
}
kinds=("$@")
((${#kinds[@]})) || kinds=(release)
for k in "${kinds[@]}"; do build "$k"; done
