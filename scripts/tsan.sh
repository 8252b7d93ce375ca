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

# A report is the game's own when, in one of its stacks (an access, the access it races with, a
# use after free), the first frame past ThreadSanitizer's own wrappers lies in this source tree;
# otherwise the racing code is a library's (the GL driver, the synthesizer's OpenMP threads, the
# test servers' HTTP library), whatever game code called into it further down.
python3 - "$reports" "$ROOT" <<'PY'
import glob, os, re, sys
folder, root = sys.argv[1], sys.argv[2]
frame = re.compile(r"^\s+#\d+ (.*) \((\S+?)\+0x[0-9a-f]+\)$")
access = re.compile(r"^\s+(Previous )?(atomic )?(read|write|Read|Write|Atomic read|Atomic write)\b")
own, libraries, crashes = [], [], []
for path in sorted(glob.glob(os.path.join(folder, "report.*"))):
    text = open(path, errors="replace").read()
    # A process the sanitizer ended (a SEGV, say) exits as the options say, so its test may
    # pass: it is reported here instead.
    if "ERROR: ThreadSanitizer" in text:
        crashes.append(path)
    for report in text.split("==================\n"):
        if "WARNING: ThreadSanitizer" not in report:
            continue
        mine, libs, expect = False, set(), False
        for line in report.splitlines():
            match = frame.match(line)
            if not match:
                # Only the stacks of the accesses themselves count (not where memory, a mutex
                # or a thread was made).
                expect = bool(access.match(line))
                continue
            where, module = match.groups()
            source = where.rsplit(" ", 1)[-1]
            # ThreadSanitizer's wrappers, and library templates inlined into their caller.
            if not expect or "tsan_interceptors" in where or module.startswith("libtsan"):
                continue
            if source.startswith("/usr/include/") and ".so" not in module:
                continue
            expect = False
            if (source.startswith("../../") and not source.startswith("../../../")) or source.startswith(root + "/"):
                mine = True
            else:
                libs.add(module)
        title = next(l for l in report.splitlines() if "WARNING: ThreadSanitizer" in l).strip()
        (own if mine else libraries).append((title, sorted(libs), path))
with open(os.path.join(folder, "own.txt"), "w") as out:
    for title, libs, path in own:
        out.write(f"{title}  {path}\n")
with open(os.path.join(folder, "libraries.txt"), "w") as out:
    for title, libs, path in libraries:
        out.write(f"{title}  [{', '.join(libs)}]  {path}\n")
print(f"== ThreadSanitizer: {len(own)} report(s) in the game's code, {len(libraries)} inside libraries only")
print(f"   game's code: {folder}/own.txt   libraries: {folder}/libraries.txt")
for path in crashes:
    print(f"== a process was ended by the sanitizer: {path}")
sys.exit(1 if own or crashes else 0)
PY
