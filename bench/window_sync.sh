#!/usr/bin/env bash
# End-to-end sync of the window under Xvfb with SDL's disk audio driver: the bot plays a built-in
# song in the window while the device writes its sound to a file and the window logs each frame
# (ORBALO_FRAME_LOG); bench_window_sync then times every landing drawn, and every landing sound,
# against the note of the music it lands on. Xvfb has no real refresh: this checks the audio path
# and the frames' timestamps, not a display's latency.
#
#   bench/window_sync.sh [BUILD_DIR (build/release)] [SONG NUMBER (2)] [FRAMES (1800)]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
song=${2:-2}
frames=${3:-1800}
work=$(mktemp -d)
display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
asset=$(awk -F'\t' -v n="$song" '$1 == n { print $4 }' "$root/resources/tables/songlist.tsv")
DISPLAY=$display SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/written.raw" ORBALO_FRAME_LOG="$work/frames.log" \
    "$build/orbalo" --song "$song" --bot-plays --frames "$frames" >"$work/run.log" 2>&1
grep -h "ahead of the music" "$work/run.log" || true
"$build/bench/bench_window_sync" "$work/written.raw" "$work/frames.log" "$root/resources/content/$asset.mp3"
