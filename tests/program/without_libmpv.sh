#!/usr/bin/env bash
# The program without any loadable libmpv: the framed report, a non-zero
# status, and no window ever mapped.
set -u
program=$1 preload=$2
out=$(mktemp)
trap 'rm -f "$out"' EXIT
LD_PRELOAD="$preload" LIBMPV_LIBRARY_PATH=/nonexistent/libmpv.so QT_QPA_PLATFORM=offscreen \
    timeout 30 "$program" >"$out" 2>&1
status=$?
cat "$out"
fail() { echo "FAIL: $*"; exit 1; }
[ "$status" -ne 0 ] || fail "exit status was 0"
[ "$status" -ne 124 ] || fail "the program did not stop"
rule=$(printf '%.0s-' $(seq 80))
[ "$(grep -c -x -- "$rule" "$out")" -eq 2 ] || fail "the report is not framed by two rules of 80 dashes"
grep -q 'libmpv-2.dll' "$out" || fail "the report does not name libmpv-2.dll"
grep -q '/nonexistent/libmpv.so' "$out" || fail "the environment path was not tried"
grep -q 'Graphics API' "$out" && fail "a window was created"
echo "PASS"
