#!/usr/bin/env bash
# The player at rest: paused, the progress bar gone, once without an
# announcement (the catalogue's is left out on the way) and once with the
# announcement scrolling. CPU of the program and of its X server, and the
# frames its window drew (Qt's own QSG_RENDER_TIMING lines), over SECONDS;
# runs alternate between the two and medians are printed.
# usage: bench/player_idle.sh [BUILD_DIR] [RUNS] [SECONDS]
set -euo pipefail
build=${1:-build/dev}
runs=${2:-3}
seconds=${3:-20}
here=$(cd "$(dirname "$0")" && pwd)
data=$build/bench-data
"$here/player_media.sh" "$build/tools/demo_catalogue/demo_catalogue" "$build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() { # plain|notice
    local out
    out=$(xvfb-run -a -s "-screen 0 1920x1080x24" "$here/player_run.sh" idle "$build/src/orvanta" \
        "$build/tools/demo_catalogue/demo_catalogue" "$data" "$seconds" "$1") || true
    out=$(grep '^cpu=' <<<"$out") || { echo "$1: the run failed" >&2; return 1; }
    printf '%-7s %s\n' "$1" "$out"
    echo "$out" >>"$work/$1"
}
for i in $(seq "$runs"); do
    if ((i % 2)); then run plain || true; run notice || true; else run notice || true; run plain || true; fi
done

median() { # case key
    sed -n "s/.*\\b$2=\\([0-9]*\\).*/\\1/p" "$work/$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ticks=$(getconf CLK_TCK)
percent() { awk -v t="$1" -v h="$ticks" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / h / s }'; }
echo
echo "medians of $runs runs, $seconds s each, paused with the bar hidden:"
for c in plain notice; do
    label=$([[ $c == plain ]] && echo "no announcement" || echo "announcement scrolling")
    printf '%-24s CPU %s%% of a core, X server %s%%, %s frames (%s per second)\n' "$label" \
        "$(percent "$(median $c cpu)")" "$(percent "$(median $c xcpu)")" "$(median $c frames)" \
        "$(awk -v f="$(median $c frames)" -v s="$seconds" 'BEGIN { printf "%.1f", f / s }')"
done
