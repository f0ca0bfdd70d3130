# shellcheck shell=bash
# Helpers shared by the start-up, home-row, idle and memory benchmarks.

# The program's notes (first frame, libmpv's load, rows shown) are what is timed.
export QT_LOGGING_RULES=${QT_LOGGING_RULES:-orvanta.*.info=true}

# Draws the demo content if needed and starts the demo catalogue in the
# background; sets DEMO_BASE to its address. $1 build folder, $2 scratch folder.
# DEMO_DELAY_MS holds every reply back that long (a round trip).
start_demo_catalogue() {
    local demo=$1/tools/demo_catalogue/demo_catalogue
    tools/demo_catalogue/generate.sh "$demo" demo-data >/dev/null
    "$demo" --port 0 --data demo-data ${DEMO_DELAY_MS:+--delay-ms "$DEMO_DELAY_MS"} >"$2/server.out" 2>&1 &
    for _ in $(seq 100); do grep -q listening "$2/server.out" && break; sleep 0.1; done
    DEMO_BASE=$(sed -n '1s/^Demo catalogue listening on //p' "$2/server.out")
}

# Runs the calling script again under an Xvfb of its own with software GL,
# the demo catalogue started (ORVANTA_API_BASE) and a scratch folder in
# BENCH_WORK, then ends; the second run finds BENCH_WORK set and goes on.
#   [[ -n ${BENCH_WORK:-} ]] || run_inside_display "$build" "$0" "$@"
run_inside_display() {
    local build=$1 work
    shift
    work=$(mktemp -d)
    # shellcheck disable=SC2064 # the folder is fixed now, the jobs at exit
    trap "kill \$(jobs -p) 2>/dev/null; rm -rf '$work'" EXIT
    start_demo_catalogue "$build" "$work"
    BENCH_WORK=$work ORVANTA_API_BASE=$DEMO_BASE LIBGL_ALWAYS_SOFTWARE=1 \
        xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
    exit
}

# Ends one run's program; one that has not gone within 5 s is killed.
stop() {
    [[ -n $1 ]] || return 0
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
}

# Prefixes each line read with the time it arrived.
stamp() {
    local line
    while IFS= read -r line; do
        printf '%s %s\n' "$EPOCHREALTIME" "$line"
    done
}

# Runs a command (env assignments may lead) with its output stamped into OUT
# after a line "start TIME PID", until a line matching PATTERN comes (at most
# 20 s), then ends it.
#   run_until OUT PATTERN COMMAND...
run_until() {
    local out=$1 pattern=$2
    shift 2
    : >"$out"
    (
        printf 'start %s %s\n' "$EPOCHREALTIME" "$BASHPID"
        exec env "$@" 2>&1
    ) | stamp >"$out" &
    local pipeline=$!
    for _ in $(seq 400); do
        grep -q -- "$pattern" "$out" && break
        sleep 0.05
    done
    stop "$(awk '$2 == "start" {print $4; exit}' "$out")"
    wait "$pipeline" 2>/dev/null || true
}

median() { sort -n | awk '{v[NR] = $1} END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
