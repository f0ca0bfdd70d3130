# shellcheck shell=bash
# Helpers for the player benchmarks, sourced after tests/program/session.sh.
# Every run has an X server of its own, so its CPU time is the run's alone.

# Without a sound device mpv tries each audio output in turn, and SDL's spends
# about 100 ms before it gives up, on some starts of the program and every
# start of the standalone mpv: a start figure would measure that lottery.
# SDL's silent device gives both sides an audio output at once, as a
# machine with a sound card would.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# The CPU time (clock ticks, user + system) a process has used so far.
cpu_ticks() {
    local stat
    stat=$(<"/proc/$1/stat") || return 1
    stat=${stat##*) } # the command name may hold spaces
    read -r -a fields <<<"$stat"
    echo $((fields[11] + fields[12]))
}

# Peak resident memory (kB) since the last reset_peak.
peak_kb() {
    sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/$1/status"
}

rss_kb() {
    sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/$1/status"
}

# Starts the peak over from the present resident size.
reset_peak() {
    echo 5 >"/proc/$1/clear_refs"
}

# The X server this run draws on: the Xvfb started for $DISPLAY.
xserver_pid() {
    local dir cmd
    for dir in /proc/[0-9]*; do
        cmd=$(tr '\0' ' ' 2>/dev/null <"$dir/cmdline") || continue
        if [[ $cmd == Xvfb\ "$DISPLAY"\ * ]]; then
            echo "${dir#/proc/}"
            return
        fi
    done
    return 1
}

# Writes each line of standard input with the wall time it arrived at.
stamp_lines() {
    local line
    while IFS= read -r line; do
        printf '%s %s\n' "$EPOCHREALTIME" "$line"
    done
}

# Microseconds between two $EPOCHREALTIME values, as whole milliseconds.
ms_between() {
    local a=${1/./} b=${2/./}
    echo $(((10#$b - 10#$a) / 1000))
}

# Like start_orvanta, but each console line carries its arrival time.
# BENCH_CACHE: a cache folder kept between runs instead of a fresh one.
start_orvanta_stamped() {
    local binary=$1
    mkdir -p "$SESSION_DIR/home"
    : >"$ORVANTA_OUT"
    HOME=$SESSION_DIR/home XDG_CONFIG_HOME=$SESSION_DIR/home/.config XDG_DATA_HOME=$SESSION_DIR/home/.local/share \
        XDG_CACHE_HOME=${BENCH_CACHE:-$SESSION_DIR/home/.cache} ORVANTA_API_BASE=$DEMO_BASE \
        "$binary" > >(stamp_lines >"$ORVANTA_OUT") 2>&1 &
    ORVANTA_PID=$!
}

# From the browse screen to the details of the first title of 电影.
walk_to_detail() {
    dismiss_update_dialog
    wait_for_request 'ac=videolist' '[?&]num=12(&| )' '[?&]t=4(&| )'
    press Down Down Return
    wait_for_request 'ac=videolist' '[?&]t=1(&| )' '[?&]pg=1(&| )'
    press Right Down Return
    wait_for_request 'ac=detail' '[?&]ids=[0-9]+(&| )'
    sleep 1
}

# On to the first episode tile of that title's second source (MP4 in the
# demo catalogue), focused but not yet pressed.
walk_to_mp4_episode() {
    walk_to_detail
    # Play button, first episode, up to the sources, the second, its first episode.
    press Right Right Up Right Return Down
    sleep 1
}
