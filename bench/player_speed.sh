#!/usr/bin/env bash
# The player beside a standalone mpv (--vo=gpu --gpu-sw, its own defaults),
# both rendering in software under Xvfb, on the same 720p MP4 served over
# loopback by the demo catalogue. Runs go in pairs, the order swapped every
# pair, and the medians are compared:
#   start  Orvanta: Enter on an episode tile -> its first frame on screen
#          (the program's "First video frame after N ms", from the player
#          screen opening); mpv: its loadfile command -> "first video frame
#          after restart shown" in mpv's own log. Also both from the Enter key
#          sent by this script, by the wall clock (key_ms).
#   CPU    the player plus its X server over SECONDS of playback.
#   memory the player's peak resident size over those seconds.
#   paused the program paused, its bar gone, the announcement scrolling:
#          CPU of the program and its X server over SECONDS (as many runs as
#          pairs; bench/player_idle.sh has the case without announcement).
# Both sides keep their caches between runs, as on a second start: mpv its
# user's (Mesa's shader cache), the program one under BUILD_DIR/bench-cache
# (Mesa's and Qt's shader caches, and its own).
# Last, the four figures against their goals.
# BENCH_BARE=1 adds a third side to every pair, bench/bare_player: a plain
# Qt Quick window with libmpv drawing under its scene as the program's does,
# and nothing else, the floor of this stack; its ratios to mpv and the
# program's to it come last.
# BENCH_CORES=N runs all of it (both players, their X servers, the server)
# on N cores, as on a machine that has N: mpv and Mesa size their thread
# pools by the cores they may use.
# usage: bench/player_speed.sh [BUILD_DIR] [PAIRS] [SECONDS]
set -euo pipefail
if [[ -n ${BENCH_CORES:-} && -z ${BENCH_PINNED:-} ]]; then
    exec env BENCH_PINNED=1 taskset -c "0-$((BENCH_CORES - 1))" "$0" "$@"
fi
build=${1:-build/dev}
pairs=${2:-5}
seconds=${3:-30}
here=$(cd "$(dirname "$0")" && pwd)
program=$build/src/orvanta
catalogue=$build/tools/demo_catalogue/demo_catalogue
data=$build/bench-data
"$here/player_media.sh" "$catalogue" "$build"

export BENCH_CACHE=$(cd "$build" && pwd)/bench-cache
mkdir -p "$BENCH_CACHE"
work=$(mktemp -d)
"$catalogue" --port 0 --data "$data" >"$work/catalogue.out" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do grep -q '^Demo catalogue listening on ' "$work/catalogue.out" && break; sleep 0.1; done
url=$(sed -n '1s/^Demo catalogue listening on //p' "$work/catalogue.out")/media/long.mp4

run() { # side
    local out
    if [[ $1 == orvanta ]]; then
        out=$(xvfb-run -a -s "-screen 0 1920x1080x24" "$here/player_run.sh" orvanta "$program" "$catalogue" "$data" "$seconds") || true
    elif [[ $1 == bare ]]; then
        out=$(xvfb-run -a -s "-screen 0 1920x1080x24" "$here/player_run.sh" bare "$build/bench/bare_player" "$url" "$seconds") || true
    else
        out=$(xvfb-run -a -s "-screen 0 1920x1080x24" "$here/player_run.sh" mpv "$url" "$seconds") || true
    fi
    out=$(grep '^load_ms=' <<<"$out") || { echo "$1: the run failed" >&2; return 1; }
    printf '%-8s %s\n' "$1" "$out"
    echo "$out" >>"$work/$1"
}

paused() {
    local out
    out=$(xvfb-run -a -s "-screen 0 1920x1080x24" "$here/player_run.sh" idle "$program" "$catalogue" "$data" "$seconds" notice) || true
    out=$(grep '^cpu=' <<<"$out") || { echo "paused: the run failed" >&2; return 1; }
    printf '%-8s %s\n' paused "$out"
    echo "$out" >>"$work/paused"
}

for pair in $(seq "$pairs"); do
    if ((pair % 2)); then run orvanta || true; run mpv || true; else run mpv || true; run orvanta || true; fi
    [[ -z ${BENCH_BARE:-} ]] || run bare || true
    paused || true
done

median() { # side key
    sed -n "s/.*\\b$2=\\([0-9]*\\).*/\\1/p" "$work/$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
total_cpu() { # side: median of player + X server ticks
    awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] } print f["cpu"] + f["xcpu"] }' "$work/$1" |
        sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ticks=$(getconf CLK_TCK)
echo
echo "medians of $pairs pairs, $seconds s of playback each:"
sides=(orvanta mpv)
[[ -z ${BENCH_BARE:-} ]] || sides+=(bare)
for side in "${sides[@]}"; do
    printf '%-8s start %s ms (key %s ms), CPU %s%% of a core (X server %s%%), peak %s MiB (idle before %s MiB)\n' "$side" \
        "$(median $side load_ms)" "$(median $side key_ms)" \
        "$(awk -v t="$(total_cpu $side)" -v h="$ticks" -v s="$seconds" 'BEGIN { printf "%.0f", 100 * t / h / s }')" \
        "$(awk -v t="$(median $side xcpu)" -v h="$ticks" -v s="$seconds" 'BEGIN { printf "%.0f", 100 * t / h / s }')" \
        "$(($(median $side peak_kb) / 1024))" "$(($(median $side idle_kb) / 1024))"
done
paused_cpu=$(awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] } print f["cpu"] + f["xcpu"] }' "$work/paused" |
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
printf '%-8s CPU %s%% of a core with its X server, %s frames a second\n' paused \
    "$(awk -v t="$paused_cpu" -v h="$ticks" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / h / s }')" \
    "$(awk -v f="$(median paused frames)" -v s="$seconds" 'BEGIN { printf "%.1f", f / s }')"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
echo "ratios Orvanta/mpv: start $(ratio "$(median orvanta load_ms)" "$(median mpv load_ms)")" \
    "(key $(ratio "$(median orvanta key_ms)" "$(median mpv key_ms)")), CPU $(ratio "$(total_cpu orvanta)" "$(total_cpu mpv)")," \
    "memory $(ratio "$(median orvanta peak_kb)" "$(median mpv peak_kb)")"
goal() { # name figure limit unit
    awk -v n="$1" -v f="$2" -v l="$3" -v u="$4" 'BEGIN { printf "%-7s %6.2f%s  goal <= %s%s  %s\n", n, f, u, l, u, (f <= l ? "met" : "missed") }'
}
echo
echo "against the goals:"
goal start "$(awk -v a="$(median orvanta load_ms)" -v b="$(median mpv load_ms)" 'BEGIN { print a / b }')" 1.0 x
goal CPU "$(awk -v a="$(total_cpu orvanta)" -v b="$(total_cpu mpv)" 'BEGIN { print a / b }')" 1.1 x
goal memory "$(awk -v a="$(median orvanta peak_kb)" -v b="$(median mpv peak_kb)" 'BEGIN { print a / b }')" 1.5 x
goal paused "$(awk -v t="$paused_cpu" -v h="$ticks" -v s="$seconds" 'BEGIN { print 100 * t / h / s }')" 10 %
if [[ -n ${BENCH_BARE:-} ]]; then
    echo
    echo "the floor of the stack: bare player/mpv: start $(ratio "$(median bare load_ms)" "$(median mpv load_ms)")" \
        "(key $(ratio "$(median bare key_ms)" "$(median mpv key_ms)")), CPU $(ratio "$(total_cpu bare)" "$(total_cpu mpv)")," \
        "memory $(ratio "$(median bare peak_kb)" "$(median mpv peak_kb)")"
    echo "Orvanta/bare player: start $(ratio "$(median orvanta load_ms)" "$(median bare load_ms)")" \
        "(key $(ratio "$(median orvanta key_ms)" "$(median bare key_ms)")), CPU $(ratio "$(total_cpu orvanta)" "$(total_cpu bare)")," \
        "memory $(ratio "$(median orvanta peak_kb)" "$(median bare peak_kb)")"
fi
