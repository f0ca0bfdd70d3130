#!/usr/bin/env bash
# The settings page by keys alone: with the address of one demo catalogue
# stored, 设置 is chosen, a second catalogue's address typed, tried and kept;
# the home section reloads from the second, and the next start asks only it.
#   demo_settings_keys.sh ORVANTA DEMO_CATALOGUE DATA_DIR
source "$(dirname "$0")/session.sh"
session_begin
start_catalogue "$2" "$3"
first=$DEMO_BASE
second_log=$SESSION_DIR/second.log
"$2" --port 0 --data "$3" --log "$second_log" --name "第二演示站" >"$SESSION_DIR/second.out" 2>&1 &
SECOND_PID=$!
trap 'status=$?; kill $SECOND_PID 2>/dev/null; (exit $status); session_end' EXIT
poll "the second catalogue did not announce its address" grep -q '^Demo catalogue listening on ' "$SESSION_DIR/second.out"
second=$(sed -n '1s/^Demo catalogue listening on //p' "$SESSION_DIR/second.out")

prefs=$SESSION_DIR/home/.local/share/Orvanta/Orvanta
mkdir -p "$prefs"
printf '{"orvanta.api_base":"%s/"}\n' "$first" >"$prefs/preferences.json"
# The stored address, not the environment's: that one would win.
DEMO_BASE=""
start_orvanta "$1"
DEMO_BASE=$first
wait_for_request 'ac=videolist' '[?&]num=12(&| )' '[?&]t=4(&| )'
wait_for_pictures home
dismiss_update_dialog

# Nothing has the focus: the first Down gives it to 首页, seven more reach
# 设置 (after the four sections, 搜索 and 历史); Right enters the field.
press Down Down Down Down Down Down Down Down Return
press Right
press ctrl+a BackSpace
xdotool type --delay 40 "$second/"
press Down Return
poll "the second catalogue was not asked for its configuration" grep -q 'ac=config' "$second_log"
if [[ -n ${SCREENSHOT_DIR:-} ]]; then
    sleep 1
    mkdir -p "$SCREENSHOT_DIR"
    screenshot "$SCREENSHOT_DIR/settings.png"
fi
grep -q 'ac=videolist' "$second_log" && fail "a connection test loaded the home section"
press Right Return
wait_for_console "Catalogue address changed to $second"
poll "the home section did not reload from the second catalogue" \
    grep -q -E 'ac=videolist.*[?&]t=4(&| )' "$second_log"
poll "the stored address is not the second one" grep -q -F "\"orvanta.api_base\":\"$second\"" "$prefs/preferences.json"
stop_orvanta

# The next start asks the second catalogue alone.
: >"$DEMO_LOG"
: >"$second_log"
: >"$ORVANTA_OUT"
DEMO_BASE=""
start_orvanta "$1"
poll "the next start did not ask the second catalogue" grep -q 'ac=videolist' "$second_log"
wait_for_console 'rows shown'
[[ -s $DEMO_LOG ]] && fail "the next start still asked the first catalogue"
pass
