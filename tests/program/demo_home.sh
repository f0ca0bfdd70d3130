#!/usr/bin/env bash
# The program against the demo catalogue: start-up lines, the home screen's
# requests, and posters on screen.
#   demo_home.sh ORVANTA DEMO_CATALOGUE DATA_DIR
source "$(dirname "$0")/session.sh"
session_begin
start_catalogue "$2" "$3"
start_orvanta "$1"

wait_for_console 'Graphics API: OpenGL'
wait_for_console 'Requesting API: config'
wait_for_console 'Requesting API: list'
wait_for_request 'ac=config(&| )'
wait_for_request 'ac=list(&| )'
# The featured title, the row of everything, then one row per section.
wait_for_request 'ac=videolist' '[?&]level=9(&| )' '[?&]num=1(&| )'
wait_for_request 'ac=videolist' '[?&]num=12(&| )' '![?&]t='
for section in 1 2 3 4; do
    wait_for_request 'ac=videolist' '[?&]num=12(&| )' "[?&]t=$section(&| )"
done
wait_for_request '^GET /posters/.* 200$'
wait_for_pictures home
dismiss_update_dialog
pass
