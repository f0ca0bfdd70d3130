#!/usr/bin/env bash
# CPU the program takes while nothing happens: on the loaded browse screen,
# then on a category page with a card focused. Reads the process's user and
# system ticks from /proc/PID/stat over a quiet stretch for each; the goal is
# none at all.
# IDLE_SCREENSHOT_DIR=folder keeps a screenshot of each stretch.
# usage: bench/idle_cpu.sh [build-dir] [seconds]
set -euo pipefail
build=${1:-build/dev}
seconds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source bench/lib.sh

[[ -n ${BENCH_WORK:-} ]] || run_inside_display "$build" "$0" "$build" "$seconds"
work=$BENCH_WORK
mkdir -p "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
    XDG_CACHE_HOME=$work/home/.cache "$build/src/orvanta" >"$work/program.out" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
ticks_per_second=$(getconf CLK_TCK)

wait_for() {
    for _ in $(seq 300); do
        grep -q -- "$1" "$work/program.out" && return
        sleep 0.1
    done
    echo "never saw \"$1\"" >&2
    exit 1
}
# Fields 14 and 15 of /proc/PID/stat, counted after the command's closing
# parenthesis, whatever the command's name holds.
ticks() { sed 's/.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}'; }
quiet() {
    local label=$1 before after
    sleep 3 # pictures decoded, animations run out
    before=$(ticks)
    sleep "$seconds"
    after=$(ticks)
    if [[ -n ${IDLE_SCREENSHOT_DIR:-} ]]; then
        mkdir -p "$IDLE_SCREENSHOT_DIR"
        import -window root "$IDLE_SCREENSHOT_DIR/${label// /_}.png"
    fi
    awk -v l="$label" -v d=$((after - before)) -v s="$seconds" -v hz="$ticks_per_second" 'BEGIN {
        printf "idle CPU on %s: %d ticks in %d s = %.2f %% (goal 0)\n", l, d, s, 100 * d / hz / s }'
}
keys() {
    local window
    window=$(xdotool search --onlyvisible --pid "$pid" | head -n 1)
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers --delay 150 "$@"
}

wait_for 'rows shown'
wait_for 'Update available'
sleep 1
keys Escape
quiet "the loaded browse screen"
# The second Down reaches the first category; into its grid, a card focused.
keys Down Down Return
sleep 3
keys Right Down
quiet "a category page with a focused card"
