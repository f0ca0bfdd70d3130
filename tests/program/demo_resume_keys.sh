#!/usr/bin/env bash
# Watch progress by keys: play the featured title's episode for twelve
# seconds, leave, find its progress key and history record in the preferences
# file, then open it again, in the same run and in a new one, and see it
# resume past the 10-second mark.
#   demo_resume_keys.sh ORVANTA DEMO_CATALOGUE DATA_DIR
source "$(dirname "$0")/session.sh"
session_begin
start_catalogue "$2" "$3"
export SDL_AUDIODRIVER=dummy
start_orvanta "$1"
dismiss_update_dialog
prefs=$SESSION_DIR/home/.local/share/Orvanta/Orvanta/preferences.json

wait_for_request 'ac=videolist' '[?&]num=12(&| )' '[?&]t=4(&| )'
wait_for_pictures home
# The sidebar's first entry, then the featured block's play button: the
# title's details; the first tile there plays its first episode.
press Right Right Return
wait_for_request 'ac=detail' '[?&]ids=2(&| )'
wait_for_pictures detail
press Down Return
wait_for_console '检测到直链地址: '
wait_for_request 'GET /media/'
wait_for_pictures playing
sleep 13
press Escape
wait_for_pictures detail-after-play

# "progress_2_0_0" at a 5-second mark of at least 10, and the title first in
# the history, its record's members in their order.
stored_progress() {
    python3 - "$prefs" <<'PY'
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    prefs = json.load(f)
progress = prefs["orvanta.progress_2_0_0"]
assert isinstance(progress, int) and progress >= 10 and progress % 5 == 0, progress
history = json.loads(prefs["orvanta.watch_history"])
first = history[0]
assert list(first) == ["vod_id", "vod_name", "vod_pic", "vod_remarks", "time", "position",
                       "duration", "source_index", "episode_index", "episode_name"], list(first)
assert first["vod_id"] == 2 and first["source_index"] == 0 and first["episode_index"] == 0, first
assert first["position"] == progress and first["duration"] == 60, first
print(progress)
PY
}
poll "the preferences file holds no progress and history record" stored_progress
saved=$(stored_progress)

resumed_past_mark() {
    local at
    at=$(sed -n 's/^Resuming at \([0-9]*\) s$/\1/p' "$ORVANTA_OUT" | tail -n 1)
    [[ -n $at ]] && ((at >= 10))
}

# Back on the details the play button has the focus again.

press Return
wait_for_request 'GET /media/'
poll "the episode did not resume from the stored position ($saved s)" resumed_past_mark
sleep 2
press Left
wait_for_pictures resumed

# A new run reads the same file. The first is told to end while it plays,
# its sound through SDL's silent device (as where SDL's is the output that
# works, and SDL takes SIGTERM over unless told not to): it ends at once.
kill "$ORVANTA_PID"
for _ in $(seq 25); do
    kill -0 "$ORVANTA_PID" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$ORVANTA_PID" 2>/dev/null && fail "the program did not end within 5 s of TERM while it played"
stop_orvanta
: >"$ORVANTA_OUT"
start_orvanta "$1"
dismiss_update_dialog
wait_for_pictures home-again
press Right Right Return
wait_for_pictures detail-again
press Down Return
poll "a new run did not resume the episode" resumed_past_mark
pass
