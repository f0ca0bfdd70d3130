#!/usr/bin/env bash
# The player on one long stream for a given time, beside a standalone mpv
# (--vo=gpu --gpu-sw) on the same stream, both in software under Xvfb: a
# line a minute of resident memory, CPU (player, and its X server), the
# stored progress (mpv: its position) and error lines; then, from minute 15
# (or the middle of a shorter run) to the end, whether memory grew by under
# 5 %, CPU stayed flat, the progress moved every minute and no error came.
# The tables go to BUILD_DIR/soak-KIND-orvanta.txt and -mpv.txt, and a plot
# of both to BUILD_DIR/soak-KIND.svg. Not part of the tests: an hour a side.
# usage: [SOAK_PARALLEL=1] bench/player_soak.sh [BUILD_DIR] [MINUTES] [mp4|hls]
set -euo pipefail
build=${1:-build/dev}
minutes=${2:-60}
kind=${3:-mp4}
here=$(cd "$(dirname "$0")" && pwd)
program=$build/src/orvanta
catalogue=$build/tools/demo_catalogue/demo_catalogue
data=$build/soak-data
"$here/soak_media.sh" "$catalogue" "$build" $((minutes + 5))

work=$(mktemp -d)
"$catalogue" --port 0 --data "$data" >"$work/catalogue.out" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do grep -q '^Demo catalogue listening on ' "$work/catalogue.out" && break; sleep 0.1; done
base=$(sed -n '1s/^Demo catalogue listening on //p' "$work/catalogue.out")
if [[ $kind == hls ]]; then url=$base/media/hls/long/index.m3u8; else url=$base/media/long.mp4; fi

out_orvanta=$build/soak-$kind-orvanta.txt out_mpv=$build/soak-$kind-mpv.txt
side_orvanta() {
    xvfb-run -a -s "-screen 0 1920x1080x24" "$here/player_run.sh" soak "$program" "$catalogue" "$data" "$minutes" "$kind"
}
side_mpv() { xvfb-run -a -s "-screen 0 1920x1080x24" "$here/player_run.sh" soak-mpv "$url" "$minutes"; }
if [[ ${SOAK_PARALLEL:-0} == 1 ]]; then
    # Both sides at once, each on its own X server: half the wall time, for a
    # machine with cores to spare (each side takes about one).
    echo "Orvanta and mpv side by side, $minutes minutes of $kind"
    side_orvanta >"$out_orvanta" &
    first=$!
    sleep 3 # xvfb-run -a picks its display by a race
    side_mpv >"$out_mpv"
    wait $first
    echo "Orvanta:"; cat "$out_orvanta"; echo "mpv:"; cat "$out_mpv"
else
    echo "Orvanta, $minutes minutes of $kind:"
    side_orvanta | tee "$out_orvanta"
    echo "mpv, $minutes minutes of $kind:"
    side_mpv | tee "$out_mpv"
fi

verdict() { # table side
    awk -v side="$2" -v total="$minutes" '
        /^[0-9]/ { m = $1; rss[m] = $2; cpu[m] = $3 + $4; pos[m] = $5; err += $6; last = m }
        END {
            from = total >= 30 ? 15 : int(total / 2)
            if (last < from + 1) { printf "%s: too short to judge (%d minutes)\n", side, last; exit }
            lo = hi = cpu[from + 1]; stuck = 0
            for (m = from + 1; m <= last; m++) {
                if (cpu[m] < lo) lo = cpu[m]
                if (cpu[m] > hi) hi = cpu[m]
                if (pos[m] <= pos[m - 1]) stuck++
            }
            growth = 100 * (rss[last] - rss[from]) / rss[from]
            printf "%s: minute %d to %d: memory %d -> %d MB (%+.1f%%, goal < 5%%), CPU per minute %.0f to %.0f%% of a core,", \
                side, from, last, rss[from], rss[last], growth, lo, hi
            printf " progress still in %d minutes, %d error lines\n", stuck, err
        }' "$1"
}
echo
verdict "$out_orvanta" Orvanta
verdict "$out_mpv" mpv
python3 "$here/soak_plot.py" "$out_orvanta" "$out_mpv" "$build/soak-$kind.svg" "$kind" && echo "plot: $build/soak-$kind.svg"
