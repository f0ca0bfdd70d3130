#!/usr/bin/env bash
# Sets up, builds and runs every test (unit, QML and whole-program checks),
# then builds again with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the unit tests there; any sanitizer report fails the run. Last, each
# fuzz target runs for 30 s from its seed corpus.
#
# The sanitizer and fuzz builds run at the lowest priority beside the tests
# before them, which spend most of their time waiting on windows, players
# and servers: they take the processor those leave idle, and give it back
# the moment a test wants it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
"$here/setup.sh"
cd "$root"
cmake --build build/dev --parallel "$(nproc)"

# Builds in the background at the lowest priority, in a process group of its
# own (ended with the run), its output in build/<name>.log.
builds=()
trap 'for pid in "${builds[@]}"; do kill -- "-$pid" 2>/dev/null || true; done' EXIT
background_build() {
    local name=$1
    shift
    setsid nice -n 19 "$@" >"build/$name.log" 2>&1 &
    builds+=("$!")
}
# Waits for the build of pid $1, named $2; a failed one shows its log.
finish_build() {
    wait "$1" || { echo "== the $2 build failed:"; cat "build/$2.log"; exit 1; }
}

if [[ ! -f build/asan/build.ninja ]]; then
    cmake --preset asan
fi
background_build asan-build cmake --build build/asan --parallel "$(nproc)"
sanitizer_build=$!

# One virtual display for the whole run: the whole-program checks map real windows.
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build/dev --output-on-failure --timeout 600 "$@"

finish_build "$sanitizer_build" asan-build
if [[ ! -f build/fuzz/build.ninja ]]; then
    cmake --preset fuzz
fi
background_build fuzz-build cmake --build build/fuzz --parallel "$(nproc)" \
    --target fuzz_reply fuzz_playlist fuzz_preferences fuzz_api
fuzz_build=$!

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Leaks inside system libraries we do not build (fonts, GL drivers) are not ours.
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build/asan -L unit -E '^tst_media_engine$' --output-on-failure --timeout 900 "$@"
# The video test loads GL drivers and codecs that are unloaded again before
# exit, so their allocations have no name to suppress: memory errors still
# fail it, leak reports do not.
ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build/asan -R '^tst_media_engine$' --output-on-failure --timeout 900 "$@"

# Short fuzz runs: a regression in decoding or in the store shows here.
finish_build "$fuzz_build" fuzz-build
FUZZ_SEED=1 "$here/fuzz.sh" 30
