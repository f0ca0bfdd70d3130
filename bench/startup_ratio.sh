#!/usr/bin/env bash
# Process start -> first frame of the program's browse screen, against Qt's
# own qml runtime showing a bare 1280x720 window with two lines of CJK text
# (bench/bare_window.qml), under one Xvfb with software GL, runs of the two
# alternating. Both sides are timed the same way: the launching shell notes
# the time just before exec, and each output line is stamped as it arrives
# through a pipe; the program's "First frame after" line and the bare
# window's "First frame" line end a run. The program talks to the demo
# catalogue on loopback.
# A second yardstick is the same bare window with the libmpv the program
# loads already in it (LD_PRELOAD): the program may show no window before
# libmpv is in, so what is ours is the difference to that. A third is
# bench/bare_window_dlopen, the same window from a program that loads that
# libmpv at run time before building it, as the program must.
# With STARTUP_AGAINST=path/to/another/orvanta the yardstick is that build
# instead, to tell what one change bought.
# usage: bench/startup_ratio.sh [build-dir] [runs-per-side]
set -euo pipefail
build=${1:-build/dev}
runs=${2:-15}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source bench/lib.sh
qml=${QML_RUNTIME:-/usr/lib/qt6/bin/qml}

[[ -n ${BENCH_WORK:-} ]] || run_inside_display "$build" "$0" "$build" "$runs"
work=$BENCH_WORK
program=$build/src/orvanta
mkdir -p "$work/home"


# One run: prints the milliseconds from exec to the line matching $1.
run_once() {
    local pattern=$1 out=$work/run.out
    shift
    : >"$out"
    (
        printf 'start %s %s\n' "$EPOCHREALTIME" "$BASHPID"
        exec "$@" 2>&1
    ) | stamp >"$out" &
    local pipeline=$!
    for _ in $(seq 400); do
        grep -q -- "$pattern" "$out" && break
        sleep 0.05
    done
    local pid
    pid=$(awk '$2 == "start" {print $4; exit}' "$out")
    # CPU time so far, all threads, in ticks: on a busy machine the wall
    # time follows it.
    local cpu
    cpu=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | awk '{print $12 + $13}') || cpu=NA
    stop "$pid"
    wait "$pipeline" 2>/dev/null || true
    awk -v pattern="$pattern" -v cpu="$cpu" -v hz="$(getconf CLK_TCK)" '
        $2 == "start" { start = $3 }
        index($0, pattern) && !done { printf "%.0f", ($1 - start) * 1000; done = 1 }
        END { if (!done) printf "NA"; if (cpu == "NA") print " NA"; else printf " %.0f\n", cpu * 1000 / hz }' "$out"
    sed -n 's/.*libmpv loaded from .* in \([0-9]*\) ms$/\1/p' "$out" >>"$work/mpv.txt"
}

yardstick() {
    if [[ -n ${STARTUP_AGAINST:-} ]]; then
        HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
            XDG_CACHE_HOME=$work/home/.cache run_once "First frame after" "$STARTUP_AGAINST"
    else
        run_once "First frame" "$qml" bench/bare_window.qml
    fi
}


: >"$work/bare.txt"
: >"$work/loaded.txt"
: >"$work/program.txt"
: >"$work/dlopen.txt"
: >"$work/mpv.txt"
# One warm-up run of each fills the file cache; the program's says which
# libmpv it loads.
yardstick >/dev/null
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
    XDG_CACHE_HOME=$work/home/.cache run_once "First frame after" "$program" >/dev/null
libmpv=$(sed -n 's/.*libmpv loaded from \(.*\) in [0-9]* ms$/\1/p' "$work/run.out" | head -n 1)
# A bare name is looked up by the loader, as LD_PRELOAD does too.
[[ -n $libmpv ]] || { echo "the program named no libmpv it loaded" >&2; exit 1; }
with_libmpv() {
    LD_PRELOAD=$libmpv run_once "First frame" "$qml" bench/bare_window.qml
}
dlopen_first() {
    run_once "First frame" "$build/bench/bare_window_dlopen" bench/bare_window.qml "$libmpv"
}
with_libmpv >/dev/null
dlopen_first >/dev/null
: >"$work/mpv.txt"
for i in $(seq "$runs"); do
    bare=$(yardstick)
    loaded=$(with_libmpv)
    dlopened=$(dlopen_first)
    # Every run is a first start: no home section kept from the run before.
    rm -f "$work/home/.cache/Orvanta/Orvanta/home.json"
    ours=$(HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
        XDG_CACHE_HOME=$work/home/.cache run_once "First frame after" "$program")
    echo "run $i: bare window ${bare% *} ms (CPU ${bare#* } ms), with libmpv ${loaded% *} ms" \
        "(CPU ${loaded#* } ms), libmpv loaded first ${dlopened% *} ms, program ${ours% *} ms (CPU ${ours#* } ms)"
    echo "$bare" >>"$work/bare.txt"
    echo "$loaded" >>"$work/loaded.txt"
    echo "$dlopened" >>"$work/dlopen.txt"
    echo "$ours" >>"$work/program.txt"
done
bare=$(grep -v NA "$work/bare.txt" | cut -d' ' -f1 | median)
ours=$(grep -v NA "$work/program.txt" | cut -d' ' -f1 | median)
loaded=$(grep -v NA "$work/loaded.txt" | cut -d' ' -f1 | median)
dlopened=$(grep -v NA "$work/dlopen.txt" | cut -d' ' -f1 | median)
bare_cpu=$(grep -v NA "$work/bare.txt" | cut -d' ' -f2 | median)
loaded_cpu=$(grep -v NA "$work/loaded.txt" | cut -d' ' -f2 | median)
ours_cpu=$(grep -v NA "$work/program.txt" | cut -d' ' -f2 | median)
mpv=$(median <"$work/mpv.txt")
echo "median first frame: bare window ${bare} ms (CPU ${bare_cpu} ms), with libmpv ${loaded} ms (CPU ${loaded_cpu} ms)," \
    "libmpv loaded first ${dlopened} ms, program ${ours} ms (CPU ${ours_cpu} ms; libmpv load ${mpv} ms)"
# The ratios run by run, so that the machine's drift during the runs cancels.
ratio() {
    paste -d' ' "$work/program.txt" "$1" | awk '$1 != "NA" && $3 != "NA" { print $1 / $3 }' | median
}
printf 'start-up ratio against the bare window (median of %s runs): %.2f\n' "$runs" "$(ratio "$work/bare.txt")"
printf 'start-up ratio against the bare window with libmpv loaded (median of %s runs): %.2f (goal <= 1.10)\n' \
    "$runs" "$(ratio "$work/loaded.txt")"
printf 'start-up ratio against the bare window that loads libmpv first (median of %s runs): %.2f\n' \
    "$runs" "$(ratio "$work/dlopen.txt")"
