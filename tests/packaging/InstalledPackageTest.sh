#!/usr/bin/env bash
# Packages this build (scripts/package.sh, no second build), unpacks the package into a
# temporary root and plays a whole built-in song headless from that root's game with a fresh
# data folder: its resources must come from that root, and never from this source tree, even
# when the root's are missing. The package passes the desktop entry, AppStream and lintian
# checks (warnings are listed, errors fail), and the manual pages name every option and command.
#   InstalledPackageTest.sh BUILD_DIR
set -euo pipefail
BUILD="$(cd "$1" && pwd)"
SOURCE="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failed=0
fail() {
    echo "FAILED: $*" >&2
    failed=1
}

package=$(bash "$SOURCE/scripts/package.sh" --build "$BUILD" --out "$WORK/out" 2>"$WORK/package.err" | tail -n 1) || {
    cat "$WORK/package.err" >&2
    fail "scripts/package.sh failed"
    exit 1
}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
[[ "$(basename "$package")" == "orbalo_${version}_amd64.deb" ]] || fail "the package is called $package"
[[ "$(dpkg-deb -f "$package" Version)" == "$version" ]] || fail "the package's version is not $version"
grep -q "fluid-soundfont-gm" <<<"$(dpkg-deb -f "$package" Depends)" || fail "the package does not depend on the General MIDI bank"
root="$WORK/root"
dpkg-deb -x "$package" "$root"
[[ "$("$root/usr/games/orbalo" --version)" == "orbalo $version" ]] || fail "orbalo --version does not say $version"

# A whole song, the bot steering, from the unpacked game with a fresh data folder.
mkdir "$WORK/data"
SDL_AUDIODRIVER=dummy "$root/usr/games/orbalo" --headless --song 1 --data-dir "$WORK/data" \
    --report "$WORK/run.json" >"$WORK/run.log" 2>&1 || fail "the song run exited with $?"
grep -qF "[info] Built-in resources from $root/usr/share/orbalo" "$WORK/run.log" ||
    fail "the run does not say that its resources come from $root/usr/share/orbalo"
grep -q '"completed": true' "$WORK/run.json" 2>/dev/null || fail "the song was not played to its end"
if grep -F "$SOURCE/resources" "$WORK/run.log" >&2; then fail "the run read the source tree's resources"; fi
# Offline, the start-up says once per table that it falls back on its own copy; nothing else warns.
if grep -E '\[(warning|error)\]' "$WORK/run.log" | grep -vE '\[warning\] (Load Error - |Using cached config - )' >&2; then
    fail "the run logged warnings or errors"
fi

# Without its resources the unpacked game says where they should be, not the source tree.
mv "$root/usr/share/orbalo" "$root/usr/share/orbalo.away"
SDL_AUDIODRIVER=dummy "$root/usr/games/orbalo" --headless --frames 1 --data-dir "$WORK/data" >"$WORK/bare.log" 2>&1 || true
grep -qF "[error] Built-in resources not found in $root/usr/share/orbalo" "$WORK/bare.log" ||
    fail "without its resources the game does not say that they are missing from $root/usr/share/orbalo"
if grep -F "$SOURCE/resources" "$WORK/bare.log" >&2; then fail "without its resources the game read the source tree's"; fi
mv "$root/usr/share/orbalo.away" "$root/usr/share/orbalo"

desktop-file-validate "$root/usr/share/applications/org.orbalo.Orbalo.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.orbalo.Orbalo.metainfo.xml" >"$WORK/appstream.log" 2>&1 || {
    cat "$WORK/appstream.log" >&2
    fail "appstreamcli validate"
}
lintian --fail-on error "$package" >"$WORK/lintian.log" 2>/dev/null || fail "lintian reports errors"
cat "$WORK/lintian.log"

# The manual pages keep up with the programs: every option of the game, every command of the tool.
page6=$(zcat "$root/usr/share/man/man6/orbalo.6.gz")
for option in $("$root/usr/games/orbalo" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "${option//-/\\-}" <<<"$page6" || fail "the manual page orbalo(6) does not describe $option"
done
page1=$(zcat "$root/usr/share/man/man1/orbalo-content.1.gz")
for command in $("$root/usr/bin/orbalo-content" 2>&1 | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p'); do
    grep -qF -- "${command//-/\\-}" <<<"$page1" || fail "the manual page orbalo-content(1) does not describe $command"
done
exit "$failed"
