#!/usr/bin/env bash
# Start-up figures of the real program under Xvfb: time from process start to
# the first frame and how long libmpv took to load beside the toolkit; then
# the same with a stand-in library that loads at once, to show what loading
# libmpv costs the first frame.
# usage: bench/startup_time.sh [build/dev/src/orvanta] [runs]
set -euo pipefail
export QT_LOGGING_RULES=${QT_LOGGING_RULES:-orvanta.*.info=true}
program=${1:-build/dev/src/orvanta}
runs=${2:-5}
base=${ORVANTA_API_BASE:-http://127.0.0.1:9}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'void *mpv_create(void) { return 0; }\n' >"$work/stand_in.c"
cc -shared -fPIC -o "$work/libstand_in_engine.so" "$work/stand_in.c"

measure() {
    local label=$1 library=$2 out=$work/out
    for i in $(seq "$runs"); do
        LIBMPV_LIBRARY_PATH=$library ORVANTA_API_BASE=$base xvfb-run -a -s "-screen 0 1920x1080x24" \
            bash -c "'$program' >'$out' 2>&1 & pid=\$!; for _ in \$(seq 100); do grep -q 'First frame' '$out' && break; sleep 0.1; done; kill \$pid; wait \$pid 2>/dev/null || true"
        frame=$(sed -n 's/^First frame after \([0-9]*\) ms$/\1/p' "$out")
        mpv=$(sed -n 's/^libmpv loaded from .* in \([0-9]*\) ms$/\1/p' "$out")
        echo "$label run $i: first frame ${frame:-?} ms, library load ${mpv:-?} ms"
    done
}
measure "libmpv  " ""
measure "stand-in" "$work/libstand_in_engine.so"
