#!/usr/bin/env bash
# One run of bench/player_speed.sh, under an X server of its own (xvfb-run).
#   player_run.sh orvanta ORVANTA DEMO_CATALOGUE DATA_DIR SECONDS
#   player_run.sh mpv URL SECONDS
#   player_run.sh bare BARE_PLAYER URL SECONDS
#   player_run.sh idle ORVANTA DEMO_CATALOGUE DATA_DIR SECONDS notice|plain
# Prints one line of key=value figures:
#   load_ms    the program's own count from the choice (Orvanta: the player
#              screen opening on the tile; mpv: its loadfile command; the
#              bare player: the Enter key) to the first frame of the file on
#              screen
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
#   player_run.sh soak ORVANTA DEMO_CATALOGUE DATA_DIR MINUTES mp4|hls
#   player_run.sh soak-mpv URL MINUTES
# soak: one line a minute of playback from the first frame:
#   minute rss_mb cpu_pct xcpu_pct position_s errors
# position_s is the stored progress of the episode (Orvanta) or mpv's
# time-pos; errors counts the error lines the player wrote in that minute.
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

# Measures playback and prints the run's line: $1 the player's own count,
# $2 the stamped console line that ended it; reads t0, idle_kb, seconds, url.
report_playback() {
    local figures
    figures=$(measure_playback "$ORVANTA_PID" "$seconds")
    echo "load_ms=$1 key_ms=$(ms_between "$t0" "${2%% *}") idle_kb=$idle_kb $figures url=$url"
}

# Per cent of a core from a number of clock ticks over SECONDS.
percent() { awk -v t="$1" -v h="$(getconf CLK_TCK)" -v s="$2" 'BEGIN { printf "%.1f", 100 * t / h / s }'; }

soak_minutes() { # pid minutes position-command error-command
    local pid=$1 minutes=$2 c0 x0 c1 x1 e0 e1 start
    echo "minute rss_mb cpu_pct xcpu_pct position_s errors"
    c0=$(cpu_ticks "$pid") x0=$(cpu_ticks "$x") e0=$($4)
    start=$SECONDS
    for minute in $(seq "$minutes"); do
        local wait=$((start + 60 * minute - SECONDS))
        ((wait > 0)) && sleep "$wait"
        kill -0 "$pid" 2>/dev/null || fail "the player ended in minute $minute"
        c1=$(cpu_ticks "$pid") x1=$(cpu_ticks "$x") e1=$($4)
        echo "$minute $(($(rss_kb "$pid") / 1024)) $(percent $((c1 - c0)) 60) $(percent $((x1 - x0)) 60)" \
            "$($3) $((e1 - e0))"
        c0=$c1 x0=$x1 e0=$e1
    done
}

case $mode in
soak)
    program=$1 catalogue=$2 data=$3 minutes=$4 kind=$5
    start_catalogue "$catalogue" "$data"
    start_orvanta_stamped "$program"
    if [[ $kind == hls ]]; then
        walk_to_detail
        # Play button, then the first episode of the first source (HLS).
        press Right Right
        sleep 1
    else
        walk_to_mp4_episode
    fi
    press Return
    wait_for_console 'First video frame after '
    url=$(sed -n 's/^[0-9.]* 检测到直链地址: //p' "$ORVANTA_OUT" | tail -n 1)
    echo "# $url"
    prefs=$SESSION_DIR/home/.local/share/Orvanta/Orvanta/preferences.json
    stored_position() {
        python3 - "$prefs" <<'PY' 2>/dev/null || echo 0
import json, sys
prefs = json.load(open(sys.argv[1], encoding="utf-8"))
print(max((v for k, v in prefs.items() if k.startswith("orvanta.progress_") and isinstance(v, int)), default=0))
PY
    }
    # The sound library's complaints about a machine without a sound card are not the player's.
    error_lines() { grep -a -i 'error' "$ORVANTA_OUT" | grep -a -c -v 'ALSA lib' || true; }
    soak_minutes "$ORVANTA_PID" "$minutes" stored_position error_lines
    ;;
soak-mpv)
    url=$1 minutes=$2
    : >"$ORVANTA_OUT"
    mpv --no-config --force-window=yes --vo=gpu --gpu-sw --geometry=1080x720 --audio-fallback-to-null=yes \
        --input-ipc-server="$SESSION_DIR/mpv.sock" --log-file="$SESSION_DIR/mpv.log" \
        "$url" > >(stamp_lines >"$ORVANTA_OUT") 2>&1 &
    ORVANTA_PID=$!
    poll "mpv logged no first frame" grep -qs 'first video frame after restart shown' "$SESSION_DIR/mpv.log"
    echo "# $url"
    time_pos() {
        python3 - "$SESSION_DIR/mpv.sock" <<'PY' 2>/dev/null || echo 0
import json, socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
s.sendall(b'{"command":["get_property","time-pos"]}\n')
for line in s.makefile():
    reply = json.loads(line)
    if "error" in reply:
        print(int(reply.get("data") or 0))
        break
PY
    }
    error_lines() { grep -a -c '\]\[e\]' "$SESSION_DIR/mpv.log" || true; }
    soak_minutes "$ORVANTA_PID" "$minutes" time_pos error_lines
    ;;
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
    report_playback "$load" "$line"
    ;;
mpv)
    url=$1 seconds=$2
    # The same software renderer and the same picture size as the player's
    # video area (the window less its side panel); Enter loads the file.
    printf 'ENTER loadfile "%s"\n' "$url" >"$SESSION_DIR/input.conf"
    : >"$ORVANTA_OUT"
    mpv --no-config --idle=yes --force-window=yes --vo=gpu --gpu-sw --geometry=1080x720 --audio-fallback-to-null=yes \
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
    poll "mpv logged no first frame" grep -qs 'first video frame after restart shown' "$SESSION_DIR/mpv.log"
    load=$(awk -v a="$(log_time 'Run command: loadfile')" -v b="$(log_time 'first video frame after restart shown')" \
        'BEGIN { printf "%d", (b - a) * 1000 }')
    report_playback "$load" "$line"
    ;;
bare)
    program=$1 url=$2 seconds=$3
    : >"$ORVANTA_OUT"
    "$program" "$url" > >(stamp_lines >"$ORVANTA_OUT") 2>&1 &
    ORVANTA_PID=$!
    find_window
    sleep 2 # past its first frames, as the others are
    idle_kb=$(rss_kb "$ORVANTA_PID")
    press_enter_at t0
    wait_for_console 'First video frame after '
    line=$(grep -a -m1 ' First video frame after ' "$ORVANTA_OUT")
    load=${line##*after } load=${load% ms}
    report_playback "$load" "$line"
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
