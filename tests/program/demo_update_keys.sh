#!/usr/bin/env bash
# The demo catalogue announces 9.9.9: its dialog comes up over the browse
# screen after start-up, keeps the keys while it is up, and goes with
# "以后再说" chosen by keys; the browse screen then takes the keys again.
#   demo_update_keys.sh ORVANTA DEMO_CATALOGUE DATA_DIR
source "$(dirname "$0")/session.sh"
session_begin
start_catalogue "$2" "$3"
start_orvanta "$1"

wait_for_request 'ac=videolist' '[?&]num=12(&| )' '[?&]t=4(&| )'
wait_for_console 'Update available: 9.9.9'
wait_for_pictures update-dialog

# Arrows and Tab stay in the dialog: on the browse screen Down Down Return
# would open 电影. Left then reaches "以后再说", which Return chooses.
press Down Down Tab Tab Up
press Left Return
sleep 1
request_logged 'ac=videolist' '[?&]t=1(&| )' '[?&]num=25(&| )' && fail "keys reached the browse screen under the dialog"
kill -0 "$ORVANTA_PID" || fail "the program ended"

# The dialog has gone: the sidebar takes the keys again.
press Down Down Return
wait_for_request 'ac=videolist' '[?&]t=1(&| )' '[?&]num=25(&| )'
wait_for_pictures category
pass
