#!/usr/bin/env bash
# Keys alone from the browse screen to a playing episode: a section, a
# title's details, its play button, real video on screen, and back twice.
#   demo_play_keys.sh ORVANTA DEMO_CATALOGUE DATA_DIR
source "$(dirname "$0")/session.sh"
session_begin
start_catalogue "$2" "$3"
start_orvanta "$1"
dismiss_update_dialog

wait_for_request 'ac=videolist' '[?&]num=12(&| )' '[?&]t=4(&| )'
wait_for_pictures home

press Down Down Return
wait_for_request 'ac=videolist' '[?&]t=1(&| )' '[?&]pg=1(&| )'
wait_for_pictures category

press Right Down Return
wait_for_request 'ac=detail' '[?&]ids=[0-9]+(&| )'
wait_for_pictures detail

# The play button is the first tile of the details; Enter starts episode 1.
press Down Return
wait_for_console '检测到直链地址: '
# The clip's own frames: a black or still picture has too few colours.
wait_for_request 'GET /media/'
wait_for_pictures playing

press Escape
wait_for_pictures detail-again
press Escape
sleep 1
kill -0 "$ORVANTA_PID" || fail "the program ended on Back"
wait_for_pictures back
pass
