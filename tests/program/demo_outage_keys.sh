#!/usr/bin/env bash
# The catalogue goes away mid-browse, keys only: a filter chosen then brings
# the error screen with its retry focused, and Enter on it, once the
# catalogue is back, asks the same section again and leaves the focus on the
# section's entry in the sidebar.
#   demo_outage_keys.sh ORVANTA DEMO_CATALOGUE DATA_DIR
source "$(dirname "$0")/session.sh"
session_begin
start_catalogue "$2" "$3"
port=${DEMO_BASE##*:}
start_orvanta "$1"

wait_for_request 'ac=videolist' '[?&]num=12(&| )' '[?&]t=4(&| )'
wait_for_pictures home
dismiss_update_dialog
press Down Down Return
wait_for_request 'ac=videolist' '[?&]t=1(&| )' '[?&]by=time(&| )'
wait_for_pictures category

stop_process "$DEMO_PID"
DEMO_PID=""
# Into the content, wherever Right lands (a card or a chip), up to the top
# filter row, down to the order row, and along it to its last chip, 按热度.
press Right Up Up Up Up Down Down Down Right Right Right Return
wait_for_console 'Home Page Fetch Content Error: '
sleep 1
screenshot "$SESSION_DIR/failed.png"
# Above the error screen's icon the content area is plain black; the filter
# bar and posters brought hundreds of colours there.
colours=$(convert "$SESSION_DIR/failed.png" -gravity northeast -crop 85%x25%+0+0 +repage -format '%k' info:)
((colours < 50)) || fail "the content is still on screen after the failure ($colours colours at the top)"
[[ -n ${SCREENSHOT_DIR:-} ]] && mkdir -p "$SCREENSHOT_DIR" && cp "$SESSION_DIR/failed.png" "$SCREENSHOT_DIR/outage.png"

"$2" --port "$port" --data "$3" --log "$DEMO_LOG" >"$SESSION_DIR/catalogue2.out" 2>&1 &
DEMO_PID=$!
poll "the catalogue did not come back" grep -q '^Demo catalogue listening on ' "$SESSION_DIR/catalogue2.out"
press Return
wait_for_request 'ac=videolist' '[?&]t=1(&| )' '[?&]pg=1(&| )' '[?&]by=hits(&| )'
wait_for_pictures retried
# The focus is on 电影: Down reaches 连续剧 and Enter opens it.
press Down Return
wait_for_request 'ac=videolist' '[?&]t=2(&| )' '[?&]pg=1(&| )'
pass
