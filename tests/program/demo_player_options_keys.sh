#!/usr/bin/env bash
# The player's options by keys alone, on the demo clip with two audio tracks
# and a subtitle track: with an intro of 5 s stored for the title and
# 自动连播 on, 继续观看 opens its first episode at 5 s; the options show the
# tracks, English audio is chosen (mpv's aid follows), speed 1.5x makes the
# stored position run half as fast again as the clock, and at the end of the
# clip the next episode starts after the countdown, in English again.
#   demo_player_options_keys.sh ORVANTA DEMO_CATALOGUE DATA_DIR
source "$(dirname "$0")/session.sh"
session_begin
start_catalogue "$2" "$3"

# 迷城探员 (141): every episode is the long clip; its second source the MP4.
prefs=$SESSION_DIR/home/.local/share/Orvanta/Orvanta
mkdir -p "$prefs"
record='{\"vod_id\":141,\"vod_name\":\"迷城探员\",\"vod_pic\":\"/posters/141.png\",\"vod_remarks\":null,'
record+='\"time\":1704038820000,\"position\":0,\"duration\":60,\"source_index\":1,\"episode_index\":0,'
record+='\"episode_name\":\"第01集\"}'
printf '{"orvanta.watch_history":"[%s]","orvanta.skip_141":"{\\"intro\\":5}","orvanta.auto_next":1}\n' \
    "$record" >"$prefs/preferences.json"

start_orvanta "$1"
wait_for_request 'ac=videolist' '[?&]num=12(&| )' '[?&]t=4(&| )'
wait_for_pictures home
dismiss_update_dialog

# The first Down focuses 首页; Right, Down: the featured block's first tile,
# then the 继续观看 card under it.
press Down Right Down Return
wait_for_console 'Skipping the intro to 5 s'
wait_for_console 'First video frame after'
wait_for_console 'Audio track 1'

# Nothing has the focus: the first Down gives it to the back tile, the next
# to 选项 at the right of 选集, and Enter shows the options.
press Down Down Return
# Down the right-hand chips: 0.75x, 1.25x, 2.0x (倍速 has three rows of
# two), then 英语 of the audio chips.
press Down Down Down Down Return
wait_for_console 'Audio track 2'
if [[ -n ${SCREENSHOT_DIR:-} ]]; then
    sleep 1
    mkdir -p "$SCREENSHOT_DIR"
    screenshot "$SCREENSHOT_DIR/player-options.png"
fi
# Up to 2.0x, Left to 1.5x.
press Up Left Return
wait_for_console 'Speed 1.5'

# The stored position (a mark every 5 s) against the clock over 16 s, from
# just after a mark.
stored_position() {
    sed -n 's/.*"orvanta\.progress_141_1_0":\([0-9]*\).*/\1/p' "$prefs/preferences.json"
}
position_stored() { [[ -n $(stored_position) ]]; }
poll "no position was stored" position_stored
start=$(stored_position) began=$SECONDS
until [[ $(stored_position) != "$start" ]]; do
    ((SECONDS - began < 10)) || fail "the stored position stayed at $start"
    sleep 0.1
done
start=$(stored_position) began=$SECONDS
sleep 16
end=$(stored_position)
# 16 s of the clock at 1.5x: 24 s of the clip, so four marks on; at 1.0x
# there would be three.
((end - start >= 20 && end - start <= 25)) ||
    fail "16 s of the clock moved the stored position from $start to $end"

# The clip's end: 即将播放下一集, then the second episode at its intro's end.
wait_for_console 'Next episode in 5 s'
if [[ -n ${SCREENSHOT_DIR:-} ]]; then
    sleep 1
    screenshot "$SCREENSHOT_DIR/player-next-episode.png"
fi
next_started() { (($(grep -c 'Skipping the intro to 5 s' "$ORVANTA_OUT") >= 2)); }
poll "the next episode did not start" next_started
(($(grep -c '检测到直链地址: .*/media/long.mp4' "$ORVANTA_OUT") >= 2)) || fail "the next episode is not the same source's"
# Its tracks come once it has loaded: the last note must be English again.
in_english_again() {
    awk '/Next episode in/ { next_started = 1 } next_started && /^Audio track/ { last = $0 }
         END { exit last != "Audio track 2" }' "$ORVANTA_OUT"
}
poll "the next episode is not in English" in_english_again
pass
