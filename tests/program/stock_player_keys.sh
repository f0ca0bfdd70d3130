#!/usr/bin/env bash
# The player against a plain deployment, by keys alone:
# - a stored position of 25 s in a stream that cannot seek: playback goes on
#   from the start and the 10-second mark is saved;
# - links whose query holds "|" play, asked for escaped;
# - in the episode list the arrows move between the episodes; in full
#   screen Enter pauses instead of restarting the episode chosen there, and
#   leaving full screen gives the list its focus back;
# - the announcement, answered late, scrolls (seen while paused);
# - a file that ends before its first frame shows an error.
#   stock_player_keys.sh ORVANTA
source "$(dirname "$0")/session.sh"
session_begin

media=$SESSION_DIR/media
mkdir -p "$media"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -t 30 -i testsrc=size=320x240:rate=25 \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 25 -movflags +faststart "$media/clip.mp4" ||
    fail "ffmpeg could not make the clip"
# Its index at the end, and too long for mpv to go back for its frames.
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -t 20 -i testsrc=size=640x360:rate=25 \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p "$media/tail.mp4" || fail "ffmpeg could not make the second clip"
out=$SESSION_DIR/catalogue.out
: >"$out"
python3 "$(dirname "$0")/stock_catalogue.py" "$media" "$DEMO_LOG" >"$out" 2>&1 &
DEMO_PID=$!
poll "the stock catalogue did not announce its address" grep -q '^Stock catalogue listening on ' "$out"
DEMO_BASE=$(sed -n '1s/^Stock catalogue listening on //p' "$out")

prefs=$SESSION_DIR/home/.local/share/Orvanta/Orvanta/preferences.json
mkdir -p "$(dirname "$prefs")"
echo '{"orvanta.progress_7_0_0": 25}' >"$prefs"

start_orvanta "$1"
wait_for_console ' rows shown'
# The featured title's details, then its first episode.
press Right Right Return
wait_for_request 'ac=detail' '[?&]ids=7(&| )'
sleep 1
press Down Return
wait_for_console "检测到直链地址: $DEMO_BASE/media/clip.mp4?sig=a|b&ep=1"
wait_for_request 'GET /media/clip\.mp4\?sig=a%7Cb&ep=1'
wait_for_console 'Resuming at 25 s'

saved_from_the_start() {
    python3 - "$prefs" <<'PY'
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    prefs = json.load(f)
assert prefs.get("orvanta.progress_7_0_0") == 10, prefs.get("orvanta.progress_7_0_0")
history = json.loads(prefs["orvanta.watch_history"])
assert history[0]["vod_id"] == 7 and history[0]["position"] in (10, 11), history[0]
PY
}
poll "the 10-second mark of the playback from the start was not saved" saved_from_the_start

# Into the panel: the back tile, the source chip, the first and second
# episode; the second plays.
frames() { grep -c '^First video frame after ' "$ORVANTA_OUT"; }
shown_before=$(frames)
press Down Down Down Down Return
wait_for_console "检测到直链地址: $DEMO_BASE/media/clip.mp4?sig=a|b&ep=2"
started=$(grep -c '^检测到直链地址: ' "$ORVANTA_OUT")
# Counted at each poll, not once when the poll starts.
second_shown() { (($(frames) > shown_before)); }
poll "the second episode never showed a picture" second_shown

press f
sleep 1
press Return
sleep 1
(($(grep -c '^检测到直链地址: ' "$ORVANTA_OUT") == started)) || fail "Enter in full screen started an episode again"

# Paused: the picture stands still while the announcement moves. Two
# screenshots a second apart, until a pair shows it (a busy machine may
# take a moment to draw the pause).
find_window
region_sum() { convert "$SESSION_DIR/$1.png" -crop "$2" +repage -format '%#' info:; }
paused_pair() {
    screenshot "$SESSION_DIR/paused-a.png" || return 1
    sleep 1
    screenshot "$SESSION_DIR/paused-b.png" || return 1
    local width height strip picture
    width=$(convert "$SESSION_DIR/paused-a.png" -format '%w' info:)
    height=$(convert "$SESSION_DIR/paused-a.png" -format '%h' info:)
    strip="${width}x30+0+5"
    picture="$((width / 2))x$((height / 3))+$((width / 4))+$((height / 3))"
    [[ $(region_sum paused-a "$picture") == $(region_sum paused-b "$picture") ]] || return 1
    [[ $(region_sum paused-a "$strip") != $(region_sum paused-b "$strip") ]]
}
poll "Enter in full screen did not pause while the announcement scrolls" paused_pair
[[ -n ${SCREENSHOT_DIR:-} ]] && mkdir -p "$SCREENSHOT_DIR" && cp "$SESSION_DIR/paused-a.png" "$SCREENSHOT_DIR/stock-full-screen-paused.png"

# Out of full screen the list has its focus again: Up, the first episode.
press f
sleep 1
press Up Return
poll "the episode list lost the focus after full screen" \
    test "$(grep -c '^检测到直链地址: ' "$ORVANTA_OUT")" -gt "$started"
tail -n 1 <(grep '^检测到直链地址: ' "$ORVANTA_OUT") | grep -q -F 'ep=1' || fail "Up did not reach the first episode"

# The third episode cannot be played: an error, not a black screen.
press Down Down Return
wait_for_console "检测到直链地址: $DEMO_BASE/media/tail.mp4"
wait_for_console '播放器报错: 无法播放此文件'
if [[ -n ${SCREENSHOT_DIR:-} ]]; then
    sleep 0.5
    screenshot "$SCREENSHOT_DIR/stock-unplayable-file.png"
fi
pass
