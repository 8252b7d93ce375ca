#!/usr/bin/env bash
# Sets everything up and runs the game. Without a display it runs headless.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
bash scripts/setup.sh release
exec ./build/release/orbalo "$@"
