# Helpers for the whole-program checks, sourced by each check script.
#
#   source session.sh
#   session_begin                        # a scratch folder, cleaned up on exit
#   start_catalogue DEMO_CATALOGUE DATA  # sets DEMO_BASE; requests go to $DEMO_LOG
#   start_orvanta ORVANTA                # with its own home folder and console file
#   wait_for_console 'Graphics API: OpenGL'
#   wait_for_request 'ac=videolist' '[?&]t=2(&| )' '![?&]year='
#   dismiss_update_dialog                # Escape on the announced version's dialog
#   press Down Down Return               # keys to the program's window
#   wait_for_pictures home               # posters are on screen
#   pass
#
# Every wait polls until its condition holds or a generous deadline passes;
# the deadline only stops a hung run, it measures nothing.

set -u

DEADLINE=${DEADLINE:-45}
# The checks wait on the program's notes too (first frame, rows shown,
# resuming, an announced update).
export QT_LOGGING_RULES=${QT_LOGGING_RULES:-orvanta.*.info=true}

session_begin() {
    SESSION_DIR=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-check.XXXXXX")
    DEMO_LOG=$SESSION_DIR/requests.log
    ORVANTA_OUT=$SESSION_DIR/console.log
    DEMO_PID="" ORVANTA_PID=""
    trap session_end EXIT
}

# Asks a process to end and waits for it; one that has not ended after ten
# seconds (a server still draining a player's connection) is killed.
stop_process() {
    local pid=$1 i
    kill "$pid" 2>/dev/null || return 0
    for i in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    kill -0 "$pid" 2>/dev/null && echo "note: process $pid did not end within 10 s of TERM; killed"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

# Ends the program, so that a check can start it again on the same home.
stop_orvanta() {
    [[ -n $ORVANTA_PID ]] && stop_process "$ORVANTA_PID"
    ORVANTA_PID="" ORVANTA_WINDOW=""
}

session_end() {
    local status=$?
    [[ -n $ORVANTA_PID ]] && stop_process "$ORVANTA_PID"
    [[ -n $DEMO_PID ]] && stop_process "$DEMO_PID"
    if ((status != 0)) && [[ -n ${KEEP_SESSION:-} ]]; then
        echo "Session kept in $SESSION_DIR"
    else
        rm -rf "$SESSION_DIR"
    fi
    exit "$status"
}

fail() {
    echo "FAIL: $*"
    if [[ -s $ORVANTA_OUT ]]; then
        echo "--- program console (last 40 lines)"
        tail -n 40 "$ORVANTA_OUT"
    fi
    if [[ -s $DEMO_LOG ]]; then
        echo "--- catalogue requests (last 40)"
        tail -n 40 "$DEMO_LOG"
    fi
    exit 1
}

pass() {
    echo "PASS"
    exit 0
}

# Polls a command until it succeeds; fails with the message at the deadline.
poll() {
    local message=$1
    shift
    local end=$((SECONDS + DEADLINE))
    until "$@"; do
        ((SECONDS < end)) || fail "$message (waited ${DEADLINE}s)"
        if [[ -n $ORVANTA_PID ]] && ! kill -0 "$ORVANTA_PID" 2>/dev/null; then
            wait "$ORVANTA_PID"
            local status=$?
            ORVANTA_PID=""
            fail "$message: the program ended with status $status"
        fi
        sleep 0.2
    done
}

start_catalogue() {
    local binary=$1 data=$2 out=$SESSION_DIR/catalogue.out
    "$binary" --port 0 --data "$data" --log "$DEMO_LOG" >"$out" 2>&1 &
    DEMO_PID=$!
    poll "the demo catalogue did not announce its address" grep -q '^Demo catalogue listening on ' "$out"
    DEMO_BASE=$(sed -n '1s/^Demo catalogue listening on //p' "$out")
    [[ $DEMO_BASE == http://127.0.0.1:* ]] || fail "unexpected first line: $(head -n 1 "$out")"
}

start_orvanta() {
    local binary=$1
    [[ -n ${DISPLAY:-} ]] || fail "no X display: run the checks under xvfb-run, as scripts/test.sh does"
    # A home of its own, so the checks never read or write a user's preferences.
    mkdir -p "$SESSION_DIR/home"
    HOME=$SESSION_DIR/home XDG_CONFIG_HOME=$SESSION_DIR/home/.config XDG_DATA_HOME=$SESSION_DIR/home/.local/share \
        XDG_CACHE_HOME=$SESSION_DIR/home/.cache ORVANTA_API_BASE=$DEMO_BASE \
        "$binary" >"$ORVANTA_OUT" 2>&1 &
    ORVANTA_PID=$!
}

wait_for_console() {
    poll "console line \"$1\" never came" grep -q -F -- "$1" "$ORVANTA_OUT"
}

# True when one logged request matches every extended regular expression
# given, and none of those written with a leading "!".
request_logged() {
    local lines pattern
    lines=$(cat "$DEMO_LOG" 2>/dev/null) || return 1
    for pattern in "$@"; do
        if [[ $pattern == '!'* ]]; then
            lines=$(grep -v -E -- "${pattern:1}" <<<"$lines") || return 1
        else
            lines=$(grep -E -- "$pattern" <<<"$lines") || return 1
        fi
    done
}

wait_for_request() {
    poll "no request matched: $*" request_logged "$@"
}

# Sets ORVANTA_WINDOW to the program's mapped window.
find_window() {
    [[ -n ${ORVANTA_WINDOW:-} ]] && return
    poll "the program's window never appeared" xdotool search --onlyvisible --pid "$ORVANTA_PID" >/dev/null
    ORVANTA_WINDOW=$(xdotool search --onlyvisible --pid "$ORVANTA_PID" | head -n 1)
}

# Keys go through the X server's input path, as a keyboard's would.
press() {
    find_window
    xdotool windowfocus --sync "$ORVANTA_WINDOW" || fail "could not focus the window"
    xdotool key --clearmodifiers --delay 150 "$@"
}

screenshot() {
    find_window
    import -window "$ORVANTA_WINDOW" "$1" 2>/dev/null
}

# Pictures (posters, video) bring thousands of distinct colours; text, icons,
# a spinner and flat panels a few hundred. The left part is left out so the
# sidebar alone never counts.
screen_shows_pictures() {
    local shot=$SESSION_DIR/screen.png colours
    screenshot "$shot" || return 1
    colours=$(convert "$shot" -gravity east -crop 85%x100%+0+0 +repage -format '%k' info: 2>/dev/null) || return 1
    ((colours >= 4000))
}

# Waits until the window shows pictures; SCREENSHOT_DIR keeps the shot as NAME.png.
wait_for_pictures() {
    find_window
    poll "the window never showed pictures" screen_shows_pictures
    if [[ -n ${SCREENSHOT_DIR:-} ]]; then
        mkdir -p "$SCREENSHOT_DIR"
        cp "$SESSION_DIR/screen.png" "$SCREENSHOT_DIR/${1:-screen}.png"
    fi
}

# The demo catalogue announces a newer version: its dialog comes up over the
# browse screen once start-up is done, and keys reach only it until it goes.
dismiss_update_dialog() {
    wait_for_console 'Update available: 9.9.9'
    press Escape
}
