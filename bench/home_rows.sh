#!/usr/bin/env bash
# The home section against a catalogue that holds every reply a set round
# trip: process start, the first request, the last request and "Home Page:
# <n> rows shown", each output line stamped as it arrives. The goal is for
# the last request to leave at the ideal of one round trip per request that
# must wait for another (config and list go together) plus 40 ms of the
# program's own work. Also prints when the rows showed, and the largest wait
# between a reply's arrival and the next request (the gap less the round
# trip).
# usage: bench/home_rows.sh [build-dir] [runs] [round trips in ms...]
set -euo pipefail
build=${1:-build/dev}
runs=${2:-5}
shift $(($# < 2 ? $# : 2))
rtts=("$@")
((${#rtts[@]})) || rtts=(0 50 200)
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source bench/lib.sh

if [[ -z ${HOME_ROWS_INNER:-} ]]; then
    tools/demo_catalogue/generate.sh "$build/tools/demo_catalogue/demo_catalogue" demo-data >/dev/null
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    HOME_ROWS_INNER=$work LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build" "$runs" "${rtts[@]}"
    exit
fi

work=$HOME_ROWS_INNER
demo=$build/tools/demo_catalogue/demo_catalogue
program=$build/src/orvanta
mkdir -p "$work/home"
trap 'kill $(jobs -p) 2>/dev/null' EXIT



for rtt in "${rtts[@]}"; do
    "$demo" --port 0 --data demo-data --delay-ms "$rtt" >"$work/server.out" 2>&1 &
    server=$!
    for _ in $(seq 100); do grep -q listening "$work/server.out" && break; sleep 0.1; done
    base=$(sed -n '1s/^Demo catalogue listening on //p' "$work/server.out")
    : >"$work/totals.txt"
    : >"$work/lasts.txt"
    : >"$work/gaps.txt"
    : >"$work/starts.txt"
    for i in $(seq "$runs"); do
        out=$work/run.out
        # Each run loads the home section from the catalogue: none kept.
        rm -f "$work/home/.cache/Orvanta/Orvanta/home.json"
        run_until "$out" 'rows shown$' HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
            XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" ORVANTA_API_BASE="$base" \
            "$program"
        # The requests one after another: config and list leave together,
        # every later one waits for the one before, so the last one leaves
        # (requests - 2) round trips after the first at best.
        read -r last total hops gap first each < <(awk -v rtt="$rtt" '
            $2 == "start" { start = $3 }
            /Requesting API: / && !shown {
                t[++n] = $1
                if (!first) first = $1
            }
            /rows shown/ && !shown { shown = $1 }
            END {
                worst = 0
                each = ""
                for (k = 3; k <= n; k++) {
                    g = (t[k] - t[k - 1]) * 1000 - rtt
                    if (g > worst) worst = g
                    each = each sprintf("%s%.0f", k > 3 ? "," : "", g)
                }
                printf "%.0f %.0f %d %.0f %.0f %s\n", (t[n] - first) * 1000, (shown - first) * 1000, n - 2, worst,
                    (first - start) * 1000, each
            }' "$out")
        echo "rtt $rtt ms run $i: last request ${last} ms and rows shown ${total} ms after the first request," \
            "$hops round trips, waits after replies ${each} ms, first request ${first} ms after start"
        echo "$last" >>"$work/lasts.txt"
        echo "$total" >>"$work/totals.txt"
        echo "$gap" >>"$work/gaps.txt"
        echo "$hops" >"$work/hops.txt"
    done
    kill "$server"
    wait "$server" 2>/dev/null || true
    last=$(median <"$work/lasts.txt")
    total=$(median <"$work/totals.txt")
    gap=$(median <"$work/gaps.txt")
    hops=$(cat "$work/hops.txt")
    goal=$((hops * rtt + 40))
    awk -v l="$last" -v t="$total" -v g="$goal" -v r="$rtt" -v w="$gap" -v n="$hops" 'BEGIN {
        printf "home rows at rtt %d ms: last request leaves at median %.0f ms, goal %d ms ((%d round trips) x rtt + 40), ratio %.2f, %s; rows shown at %.0f ms; largest wait after a reply %.0f ms\n",
            r, l, g, n, l / g, (l <= g ? "met" : "NOT met"), t, w }'
done
