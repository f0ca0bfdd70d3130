#!/usr/bin/env bash
# Start-up figures of the real program under Xvfb: time from process start to
# the first frame, and how long libmpv took to load beside the toolkit.
# usage: bench/startup_time.sh [build/dev/src/orvanta] [runs]
set -euo pipefail
program=${1:-build/dev/src/orvanta}
runs=${2:-5}
base=${ORVANTA_API_BASE:-http://127.0.0.1:9}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for i in $(seq "$runs"); do
    ORVANTA_API_BASE=$base xvfb-run -a -s "-screen 0 1920x1080x24" \
        bash -c "'$program' >'$out' 2>&1 & pid=\$!; for _ in \$(seq 100); do grep -q 'First frame' '$out' && break; sleep 0.1; done; kill \$pid; wait \$pid 2>/dev/null || true"
    frame=$(sed -n 's/^First frame after \([0-9]*\) ms$/\1/p' "$out")
    mpv=$(sed -n 's/^libmpv loaded from .* in \([0-9]*\) ms$/\1/p' "$out")
    echo "run $i: first frame ${frame:-?} ms, libmpv load ${mpv:-?} ms"
done
