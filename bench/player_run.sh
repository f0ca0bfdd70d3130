#!/usr/bin/env bash
# One run of bench/player_speed.sh, under an X server of its own (xvfb-run).
#   player_run.sh orvanta ORVANTA DEMO_CATALOGUE DATA_DIR SECONDS
#   player_run.sh mpv URL SECONDS
#   player_run.sh idle ORVANTA DEMO_CATALOGUE DATA_DIR SECONDS notice|plain
# Prints one line of key=value figures:
#   load_ms    the program's own count from the choice (Orvanta: the player
#              screen opening on the tile; mpv: its loadfile command) to the
#              first frame of the file on screen
#   key_ms     from the Enter key sent to the window to that count's console
#              line, by the wall clock of this script
#   cpu, xcpu  clock ticks of the player and of the X server over SECONDS of
#              playback from the first frame
#   idle_kb    the player's resident memory just before the Enter key
#   peak_kb    the player's peak resident memory over those seconds
# idle: paused, the progress bar gone, with the catalogue's announcement
# scrolling (notice) or without one (plain):
#   cpu, xcpu  clock ticks over SECONDS; frames  window frames drawn in them
# BENCH_DEBUG=FILE keeps the console of the measured seconds (idle) in FILE.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/program/session.sh"
source "$here/player_common.sh"
session_begin

mode=$1
shift
x=$(xserver_pid) || fail "no Xvfb for $DISPLAY"

press_enter_at() { # sets $1 to the wall time of the press
    find_window
    # Keys alone, as from a remote: the pointer rests off both players.
    xdotool mousemove 1919 1079
    xdotool windowfocus --sync "$ORVANTA_WINDOW" || fail "could not focus the window"
    printf -v "$1" '%s' "$EPOCHREALTIME"
    xdotool key Return
}

measure_playback() { # pid seconds
    local pid=$1 seconds=$2 c0 x0
    reset_peak "$pid"
    c0=$(cpu_ticks "$pid") x0=$(cpu_ticks "$x")
    sleep "$seconds"
    echo "cpu=$(($(cpu_ticks "$pid") - c0)) xcpu=$(($(cpu_ticks "$x") - x0)) peak_kb=$(peak_kb "$pid")"
}

case $mode in
orvanta)
    program=$1 catalogue=$2 data=$3 seconds=$4
    start_catalogue "$catalogue" "$data"
    start_orvanta_stamped "$program"
    walk_to_mp4_episode
    idle_kb=$(rss_kb "$ORVANTA_PID")
    press_enter_at t0
    wait_for_console 'First video frame after '
    line=$(grep -a -m1 ' First video frame after ' "$ORVANTA_OUT")
    url=$(sed -n 's/^[0-9.]* 检测到直链地址: //p' "$ORVANTA_OUT" | tail -n 1)
    [[ $url == *.mp4 ]] || fail "expected an MP4 episode, got ${url:-nothing}"
    load=${line##*after } load=${load% ms}
    figures=$(measure_playback "$ORVANTA_PID" "$seconds")
    echo "load_ms=$load key_ms=$(ms_between "$t0" "${line%% *}") idle_kb=$idle_kb $figures url=$url"
    ;;
mpv)
    url=$1 seconds=$2
    # The same software renderer and the same picture size as the player's
    # video area (the window less its side panel); Enter loads the file.
    printf 'ENTER loadfile "%s"\n' "$url" >"$SESSION_DIR/input.conf"
    : >"$ORVANTA_OUT"
    mpv --no-config --idle=yes --force-window=yes --vo=gpu --gpu-sw --geometry=1080x720 \
        --input-conf="$SESSION_DIR/input.conf" --log-file="$SESSION_DIR/mpv.log" --msg-level=cplayer=v \
        > >(stamp_lines >"$ORVANTA_OUT") 2>&1 &
    ORVANTA_PID=$!
    find_window
    sleep 2 # past its idle window's first frames, as the program is
    idle_kb=$(rss_kb "$ORVANTA_PID")
    press_enter_at t0
    wait_for_console 'first video frame after restart shown'
    line=$(grep -a -m1 'first video frame after restart shown' "$ORVANTA_OUT")
    # mpv's own log times the command and the frame in seconds since its start.
    log_time() { grep -a -m1 "$1" "$SESSION_DIR/mpv.log" | sed 's/^\[ *\([0-9.]*\)\].*/\1/'; }
    poll "mpv logged no first frame" grep -q 'first video frame after restart shown' "$SESSION_DIR/mpv.log"
    load=$(awk -v a="$(log_time 'Run command: loadfile')" -v b="$(log_time 'first video frame after restart shown')" \
        'BEGIN { printf "%d", (b - a) * 1000 }')
    figures=$(measure_playback "$ORVANTA_PID" "$seconds")
    echo "load_ms=$load key_ms=$(ms_between "$t0" "${line%% *}") idle_kb=$idle_kb $figures url=$url"
    ;;
idle)
    program=$1 catalogue=$2 data=$3 seconds=$4 notice=$5
    start_catalogue "$catalogue" "$data"
    if [[ $notice == plain ]]; then
        : >"$SESSION_DIR/proxy.out"
        python3 "$here/without_notice.py" "$DEMO_BASE" >"$SESSION_DIR/proxy.out" &
        proxy=$!
        trap 'kill $proxy 2>/dev/null; session_end' EXIT
        poll "the proxy did not start" grep -q '^http://' "$SESSION_DIR/proxy.out"
        DEMO_BASE=$(head -n 1 "$SESSION_DIR/proxy.out")
    fi
    # One line per frame the window draws.
    QSG_RENDER_TIMING=1 start_orvanta_stamped "$program"
    walk_to_mp4_episode
    press Return
    wait_for_console 'First video frame after '
    sleep 2
    press XF86AudioPause # the bar is gone 3 s after the last key that reached it
    sleep 5
    c0=$(cpu_ticks "$ORVANTA_PID") x0=$(cpu_ticks "$x")
    from=$(wc -l <"$ORVANTA_OUT")
    sleep "$seconds"
    c1=$(cpu_ticks "$ORVANTA_PID") x1=$(cpu_ticks "$x")
    frames=$(tail -n +"$((from + 1))" "$ORVANTA_OUT" | grep -c 'syncAndRender: frame rendered' || true)
    echo "cpu=$((c1 - c0)) xcpu=$((x1 - x0)) frames=$frames"
    [[ -n ${BENCH_DEBUG:-} ]] && tail -n +"$((from + 1))" "$ORVANTA_OUT" >"$BENCH_DEBUG"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
