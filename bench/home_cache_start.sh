#!/usr/bin/env bash
# Process start -> first frame, for a start without the home section the
# last run kept and for one with it (home.json in the cache folder), both
# from the same home otherwise (Qt's compiled QML and the picture cache are
# there, as on any later start, and one shader cache of the GL driver that
# every run keeps adding to, as a machine's does), runs of the two
# alternating under one Xvfb with software GL, against the
# demo catalogue with every reply held back DEMO_DELAY_MS (300 ms unless
# set). A start with the cache must show the kept rows in its first frame:
# its "rows shown from the last run" note comes before "First frame after".
# Prints both medians and the ratio, run by run, against its goal. Beside
# them, Qt's own qml runtime shows bench/bare_window.qml and
# bench/bare_home.qml, the same window with what that first frame shows
# drawn by plain items: their ratio is what the content itself costs the
# toolkit and the software renderer, the floor under the program's.
# usage: bench/home_cache_start.sh [build-dir] [runs-per-side]
set -euo pipefail
build=${1:-build/dev}
runs=${2:-15}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export DEMO_DELAY_MS=${DEMO_DELAY_MS:-300}
source bench/lib.sh

[[ -n ${BENCH_WORK:-} ]] || run_inside_display "$build" "$0" "$build" "$runs"
work=$BENCH_WORK
program=$build/src/orvanta
# Not in each run's home, copied afresh: what a start with the kept home
# compiles once would be compiled by every run.
export MESA_SHADER_CACHE_DIR=$work/mesa-cache

# One run with HOME=$1: prints the milliseconds from exec to the first
# frame, and whether kept rows were shown before it (yes/no).
run_once() {
    local home=$1 out=$work/run.out
    run_until "$out" "First frame after" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" "$program"
    awk '
        $2 == "start" { start = $3 }
        /rows shown from the last run/ { kept = 1 }
        /First frame after/ && !done { printf "%.0f %s\n", ($1 - start) * 1000, kept ? "yes" : "no"; done = 1 }
        END { if (!done) print "NA no" }' "$out"
}

qml=${QML_RUNTIME:-/usr/lib/qt6/bin/qml}
# One run of the qml runtime on $1: prints the milliseconds to its first frame.
run_bare() {
    local out=$work/bare.out
    run_until "$out" "First frame" "$qml" "$1"
    awk '$2 == "start" { start = $3 } /First frame/ && !done { printf "%.0f\n", ($1 - start) * 1000; done = 1 }
         END { if (!done) print "NA" }' "$out"
}

# The kept home: one full start that has shown its rows and written them.
kept=$work/kept
mkdir -p "$kept"
(HOME=$kept XDG_CONFIG_HOME=$kept/.config XDG_DATA_HOME=$kept/.local/share XDG_CACHE_HOME=$kept/.cache \
    exec "$program" >"$work/first.out" 2>&1) &
first=$!
snapshot=$kept/.cache/Orvanta/Orvanta/home.json
for _ in $(seq 300); do
    grep -q "rows shown$" "$work/first.out" 2>/dev/null && [[ -s $snapshot ]] && break
    sleep 0.1
done
sleep 2
stop "$first"
wait "$first" 2>/dev/null || true
[[ -s $snapshot ]] || { echo "the first start kept no home section" >&2; exit 1; }
cp -a "$kept" "$work/kept.orig"

: >"$work/fresh.txt"
: >"$work/cached.txt"
# A warm-up of each fills the file cache.
cp -a "$work/kept.orig" "$work/fresh"
rm "$work/fresh/.cache/Orvanta/Orvanta/home.json"
run_once "$work/fresh" >/dev/null
run_once "$kept" >/dev/null
run_bare bench/bare_window.qml >/dev/null
run_bare bench/bare_home.qml >/dev/null
: >"$work/bare.txt"
for i in $(seq "$runs"); do
    rm -rf "$work/fresh" "$kept"
    cp -a "$work/kept.orig" "$kept"
    cp -a "$work/kept.orig" "$work/fresh"
    rm "$work/fresh/.cache/Orvanta/Orvanta/home.json"
    fresh=$(run_once "$work/fresh")
    cached=$(run_once "$kept")
    echo "run $i: without the kept home ${fresh% *} ms, with it ${cached% *} ms (rows in the first frame: ${cached#* })"
    echo "$fresh" >>"$work/fresh.txt"
    echo "$cached" >>"$work/cached.txt"
    bare=$(run_bare bench/bare_window.qml)
    content=$(run_bare bench/bare_home.qml)
    echo "       bare window ${bare} ms, the same with the home's content ${content} ms"
    echo "$content $bare" >>"$work/bare.txt"
done
if grep -q ' no$' "$work/cached.txt"; then
    echo "a start with the kept home drew its first frame without the rows" >&2
    exit 1
fi
fresh=$(grep -v NA "$work/fresh.txt" | cut -d' ' -f1 | median)
cached=$(grep -v NA "$work/cached.txt" | cut -d' ' -f1 | median)
ratio=$(paste -d' ' "$work/cached.txt" "$work/fresh.txt" | awk '$1 != "NA" && $3 != "NA" { print $1 / $3 }' | median)
echo "median first frame: without the kept home ${fresh} ms, with it ${cached} ms (round trip ${DEMO_DELAY_MS} ms)"
floor=$(awk '$1 != "NA" && $2 != "NA" { print $1 / $2 }' "$work/bare.txt" | median)
printf 'bare window with the content against the bare window (median of %s runs): %.2f\n' "$runs" "$floor"
printf 'first frame with the kept home against one without (median of %s runs): %.2f (goal <= 1.10)\n' "$runs" "$ratio"
