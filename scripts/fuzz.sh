#!/usr/bin/env bash
# Builds the libFuzzer targets (build/fuzz, clang) and runs each one for the
# given number of seconds (default 30), starting from a copy of its seed
# corpus in fuzz/corpus/<target>/ so the tree's corpus never grows. Any crash,
# sanitizer report, leak or hang fails the run; the input that did it is kept
# in build/fuzz/artifacts/<target>/.
#
#   scripts/fuzz.sh [seconds] [target ...]
#
# FUZZ_SEED fixes libFuzzer's seed (the test run uses 1 so CI sees the same
# inputs each time); unset or 0 takes a fresh one for exploring.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
seconds=${1:-30}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(fuzz_reply fuzz_playlist fuzz_preferences fuzz_api)

cd "$root"
if [[ ! -f build/fuzz/build.ninja ]]; then
    cmake --preset fuzz
fi
cmake --build build/fuzz --parallel "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Narrow entries for what Qt and system libraries keep for the whole process.
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=()
for target in "${targets[@]}"; do
    corpus="$scratch/$target"
    artifacts="$root/build/fuzz/artifacts/$target"
    mkdir -p "$corpus" "$artifacts"
    cp fuzz/corpus/"$target"/* "$corpus"/
    echo "== $target: $seconds s"
    # stdout is closed: the program's console lines would flood the log.
    if ! "build/fuzz/fuzz/$target" "$corpus" \
        -max_total_time="$seconds" -seed="${FUZZ_SEED:-0}" -rss_limit_mb=2048 -timeout=60 \
        -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$artifacts/"; then
        echo "== $target FAILED; the input is in $artifacts/"
        echo "   reproduce: build/fuzz/fuzz/$target $artifacts/<file>"
        failed+=("$target")
    fi
done

passed=$((${#targets[@]} - ${#failed[@]}))
if ((${#failed[@]})); then
    echo "fuzz: ${#failed[@]} of ${#targets[@]} targets failed: ${failed[*]}"
    echo "fuzz: $passed passed, ${#failed[@]} failed"
    exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran $seconds s without a finding"
echo "fuzz: $passed passed, 0 failed"
