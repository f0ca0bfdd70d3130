#!/usr/bin/env bash
# Arrow keys and Enter alone against the demo catalogue: a section chosen from
# the sidebar, a title's details opened from its grid, and back again.
#   demo_browse_keys.sh ORVANTA DEMO_CATALOGUE DATA_DIR
source "$(dirname "$0")/session.sh"
session_begin
start_catalogue "$2" "$3"
start_orvanta "$1"

# The home section is complete once its last row has been asked for.
wait_for_request 'ac=videolist' '[?&]num=12(&| )' '[?&]t=4(&| )'
wait_for_pictures home
dismiss_update_dialog

# First Down focuses 首页, the second 电影; Enter selects it.
press Down Down Return
wait_for_request 'ac=videolist' '[?&]t=1(&| )' '[?&]pg=1(&| )' '[?&]num=25(&| )' '[?&]pagesize=25(&| )' \
    '[?&]by=time(&| )' '![?&]level='
wait_for_pictures category

# Into the content, down to the first card of the grid, and open it.
press Right Down Return
wait_for_request 'ac=detail' '[?&]ids=[0-9]+(&| )'
wait_for_pictures detail

# Back closes the details; a second Back leaves the browse screen in place.
press Escape Escape
sleep 1
kill -0 "$ORVANTA_PID" || fail "the program ended on Back"
wait_for_pictures back
pass
