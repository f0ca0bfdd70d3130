#!/usr/bin/env bash
# The search screen by keys against the demo catalogue: opened from the
# sidebar, a title's first half entered, a result's details opened, and back.
#   demo_search_keys.sh ORVANTA DEMO_CATALOGUE DATA_DIR
source "$(dirname "$0")/session.sh"
session_begin
start_catalogue "$2" "$3"
start_orvanta "$1"

# The first half of many demo titles, and how the request carries it.
QUERY=长夜
ENCODED='%E9%95%BF%E5%A4%9C'

wait_for_request 'ac=videolist' '[?&]num=12(&| )' '[?&]t=4(&| )'
wait_for_pictures home
dismiss_update_dialog

# 首页, 电影, 连续剧, 综艺, 动漫, then 搜索.
press Down Down Down Down Down Down Return

# xdotool types Chinese unreliably, so the text is pasted with Ctrl+V from a
# clipboard owner when Tk is at hand, else typed a character at a time and
# checked. The field takes the focus after the screen's first frame: retry.
entered() { request_logged 'ac=videolist' "[?&]wd=$ENCODED(&| )" '[?&]pg=1(&| )' '[?&]by=time(&| )'; }
if python3 -c 'import tkinter' 2>/dev/null; then
    python3 - "$QUERY" <<'PY' &
import sys, tkinter
root = tkinter.Tk()
root.withdraw()
root.clipboard_clear()
root.clipboard_append(sys.argv[1])
root.update()
root.after(60000, root.destroy)
root.mainloop()
PY
    CLIPBOARD_PID=$!
    trap 'kill $CLIPBOARD_PID 2>/dev/null; session_end' EXIT
    for attempt in 1 2 3 4 5; do
        sleep 1
        press ctrl+a ctrl+v
        for _ in $(seq 25); do entered && break 2; sleep 0.2; done
    done
else
    for attempt in 1 2 3 4 5; do
        sleep 1
        press ctrl+a BackSpace
        find_window
        xdotool type --delay 300 --window "$ORVANTA_WINDOW" "$QUERY"
        for _ in $(seq 25); do entered && break 2; sleep 0.2; done
    done
fi
wait_for_request 'ac=videolist' "[?&]wd=$ENCODED(&| )" '[?&]pg=1(&| )' '[?&]num=25(&| )' '[?&]by=time(&| )' \
    '![?&]t='
wait_for_pictures search

# Down leaves the field for the first result (no history yet); Enter opens it.
press Down Return
wait_for_request 'ac=detail' '[?&]ids=[0-9]+(&| )'
wait_for_pictures detail

# Back shows the results again; a second Back the browse screen.
press Escape
wait_for_pictures search-again
press Escape
sleep 1
kill -0 "$ORVANTA_PID" || fail "the program ended on Back"
wait_for_pictures back

# Opening a result stored the query.
PREFS=$SESSION_DIR/home/.local/share/Orvanta/Orvanta/preferences.json
stored() {
    tr -d ' \n' <"$PREFS" 2>/dev/null | grep -q -F "\"orvanta.search_history\":[\"$QUERY\"]"
}
poll "the query was not stored" stored
pass
