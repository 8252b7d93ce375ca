#!/usr/bin/env bash
# Makes the game's Debian package, orbalo_<version>_amd64.deb, from a Release build: the game,
# the content tool, the built-in resources, a desktop entry, the icon, AppStream metadata and
# the manual pages (cmake/Packaging.cmake says what goes where).
#   scripts/package.sh [--build DIR] [--out DIR]
#     --build DIR   the Release build to package (default: build/release, configured and built
#                   here when needed; only the programs and the package's files are built)
#     --out DIR     where the package goes (default: the build folder)
#   ORBALO_JOBS=N   parallel build jobs (default: every core)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

say() { echo "package.sh: $*" >&2; }
usage() { sed -n '5,9s/^# \{0,1\}//p' "$0"; }

BUILD=build/release
OUT=""
while (($#)); do
    case "$1" in
        --build | --out)
            (($# >= 2)) || { say "$1 needs a folder"; exit 2; }
            if [[ "$1" == --build ]]; then BUILD="$2"; else OUT="$2"; fi
            shift 2 ;;
        --help | -h) usage; exit 0 ;;
        *) say "unknown option $1 (see --help)"; exit 2 ;;
    esac
done
OUT="${OUT:-$BUILD}"
JOBS="${ORBALO_JOBS:-$(nproc)}"

bash scripts/setup.sh packages
if [[ ! -f "$BUILD/CMakeCache.txt" ]]; then
    say "configuring $BUILD (Release)"
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
fi
type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
if [[ "$type" != Release ]]; then
    say "$BUILD is a ${type:-default} build; the package is made from a Release build"
    exit 2
fi
if [[ "$(sed -n 's/^ORBALO_BUILD_TOOLS:[A-Z]*=//p' "$BUILD/CMakeCache.txt")" == OFF ]]; then
    say "$BUILD builds without the programs (ORBALO_BUILD_TOOLS=OFF): nothing to package"
    exit 2
fi
cmake --build "$BUILD" --target orbalo orbalo-content orbalo_package_files -j "$JOBS"
mkdir -p "$OUT"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
package="$OUT/orbalo_${version}_$(dpkg --print-architecture).deb"
rm -f "$package"
cpack --config "$BUILD/CPackConfig.cmake" -B "$(cd "$OUT" && pwd)" >"$OUT/cpack.log" 2>&1 || {
    cat "$OUT/cpack.log" >&2
    say "cpack failed (the log above is in $OUT/cpack.log)"
    exit 1
}
[[ -f "$package" ]] || { say "cpack made no $package (see $OUT/cpack.log)"; exit 1; }
echo "$package"
