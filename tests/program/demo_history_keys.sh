#!/usr/bin/env bash
# Arrow keys and Enter alone against the demo catalogue, with a watch history
# already stored: the history from the sidebar, a title's details from its
# card, and Back to the history again.
#   demo_history_keys.sh ORVANTA DEMO_CATALOGUE DATA_DIR
source "$(dirname "$0")/session.sh"
session_begin
start_catalogue "$2" "$3"

# Three titles as the player stores them; site paths resolve against the catalogue.
record() {
    printf '{\\"vod_id\\":%s,\\"vod_name\\":\\"%s\\",\\"vod_pic\\":\\"/posters/%s.png\\",\\"vod_remarks\\":null,' "$1" "$2" "$1"
    printf '\\"time\\":1704038820000,\\"position\\":%s,\\"duration\\":600,\\"source_index\\":0,' "$3"
    printf '\\"episode_index\\":0,\\"episode_name\\":\\"第1集\\"}'
}
prefs=$SESSION_DIR/home/.local/share/Orvanta/Orvanta
mkdir -p "$prefs"
printf '{"orvanta.watch_history":"[%s,%s,%s]"}\n' "$(record 150 甲 300)" "$(record 12 乙 600)" "$(record 201 丙 0)" \
    >"$prefs/preferences.json"

start_orvanta "$1"

# A screen has replaced the one in FILE and stopped moving: it differs from
# FILE and two shots in a row are the same.
screen_settled_after() {
    local before=$1 now=$SESSION_DIR/now.png last=$SESSION_DIR/last.png changed
    [[ -f $now ]] && mv "$now" "$last"
    screenshot "$now" || return 1
    changed=$(compare -metric AE -fuzz 3% "$before" "$now" null: 2>&1 | cut -d' ' -f1)
    ((${changed%.*} > 100000)) || return 1
    [[ -f $last ]] && [[ $(compare -metric AE "$last" "$now" null: 2>&1 | cut -d' ' -f1) == 0 ]]
}
wait_for_screen_after() {
    rm -f "$SESSION_DIR/now.png" "$SESSION_DIR/last.png"
    poll "the next screen never settled" screen_settled_after "$1"
}
wait_for_request 'ac=videolist' '[?&]num=12(&| )' '[?&]t=4(&| )'
wait_for_pictures home
dismiss_update_dialog
cp "$SESSION_DIR/screen.png" "$SESSION_DIR/home.png"

# 首页, four sections and 搜索 come before 历史 in the sidebar.
press Down Down Down Down Down Down Down Return
wait_for_screen_after "$SESSION_DIR/home.png"
wait_for_pictures history
cp "$SESSION_DIR/screen.png" "$SESSION_DIR/history.png"

# The first arrow focuses the back tile; Right goes on to the first card.
press Right Right Return
wait_for_request 'ac=detail' '[?&]ids=150(&| )'
# The history shows pictures too: wait for the details to replace it.
wait_for_screen_after "$SESSION_DIR/history.png"
wait_for_pictures detail

press Escape
wait_for_screen_after "$SESSION_DIR/screen.png"
wait_for_pictures history-again
# The same cards again, the first one now focused.
changed=$(compare -metric AE -fuzz 3% "$SESSION_DIR/history.png" "$SESSION_DIR/screen.png" null: 2>&1 | cut -d' ' -f1)
((${changed%.*} < 250000)) || fail "Back did not return to the history ($changed pixels differ)"
# The stored history was read, not rewritten.
grep -q '\\"vod_id\\":150' "$prefs/preferences.json" || fail "the stored history changed"
pass
