#!/usr/bin/env bash
# The home section kept from the last run: a second start shows it before
# its first frame; with the catalogue gone it stays, with the notice and its
# retry tile in place of the error screen, and Enter on that tile, once the
# catalogue is back, brings the fresh home section.
#   demo_cached_home_keys.sh ORVANTA DEMO_CATALOGUE DATA_DIR
source "$(dirname "$0")/session.sh"
session_begin
start_catalogue "$2" "$3"
port=${DEMO_BASE##*:}
kept=$SESSION_DIR/home/.cache/Orvanta/Orvanta/home.json

start_orvanta "$1"
wait_for_request 'ac=videolist' '[?&]num=12(&| )' '[?&]t=4(&| )'
# The posters on screen are in the picture cache too, for the start offline.
wait_for_pictures home
poll "the home section was not kept" test -s "$kept"
stop_orvanta

# The second start, with the catalogue still there: the kept rows before the
# first frame, then the fresh ones.
: >"$ORVANTA_OUT"
start_orvanta "$1"
wait_for_console 'First frame after'
kept_first() {
    awk '/rows shown from the last run/ { kept = NR } /First frame after/ { frame = NR }
         END { exit !(kept && frame && kept < frame) }' "$ORVANTA_OUT"
}
kept_first || fail "the kept rows were not there for the first frame"
poll "the fresh rows did not replace the kept ones" grep -q -E '^Home Page: [0-9]+ rows shown$' "$ORVANTA_OUT"
stop_orvanta

# The catalogue gone: the kept home stays, under the notice.
stop_process "$DEMO_PID"
DEMO_PID=""
: >"$ORVANTA_OUT"
start_orvanta "$1"
wait_for_console 'Home Page Init Error: API Data Empty'
wait_for_pictures offline
# The notice's 立即重试 is the program's red; the top of an error screen or
# of the plain home has none.
red_at_top() {
    local red
    screenshot "$SESSION_DIR/notice.png" || return 1
    red=$(convert "$SESSION_DIR/notice.png" -gravity northeast -crop 85%x8%+0+0 +repage -fuzz 12% \
        -fill white -opaque '#F44336' -fill black +opaque white -format '%[fx:int(mean*w*h)]' info:)
    ((red > 300))
}
poll "no notice over the kept home" red_at_top
[[ -n ${SCREENSHOT_DIR:-} ]] && mkdir -p "$SCREENSHOT_DIR" && cp "$SESSION_DIR/notice.png" "$SCREENSHOT_DIR/notice.png"

"$2" --port "$port" --data "$3" --log "$DEMO_LOG" >"$SESSION_DIR/catalogue2.out" 2>&1 &
DEMO_PID=$!
poll "the catalogue did not come back" grep -q '^Demo catalogue listening on ' "$SESSION_DIR/catalogue2.out"
# 首页 in the sidebar, the featured block's play button, the notice's retry above it.
press Right Right Up Return
poll "the retry did not bring the fresh rows" grep -q -E '^Home Page: [0-9]+ rows shown$' "$ORVANTA_OUT"
wait_for_console 'Update available: 9.9.9'
pass
