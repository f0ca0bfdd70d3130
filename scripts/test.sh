#!/usr/bin/env bash
# Sets up, builds and runs every test (unit, QML and whole-program checks),
# then builds again with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the unit tests there; any sanitizer report fails the run. Last, each
# fuzz target runs for 30 s from its seed corpus.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
"$here/setup.sh"
cd "$root"
cmake --build build/dev --parallel "$(nproc)"
# One virtual display for the whole run: the whole-program checks map real windows.
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build/dev --output-on-failure --timeout 600 "$@"

if [[ ! -f build/asan/build.ninja ]]; then
    cmake --preset asan
fi
cmake --build build/asan --parallel "$(nproc)"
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
FUZZ_SEED=1 "$here/fuzz.sh" 30
