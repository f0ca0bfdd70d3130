#!/usr/bin/env bash
# The demo catalogue over HTTP: its address line, the headers a deployment
# sends, empty bodies for unknown actions, range requests on media, and a
# clean stop on SIGTERM.
#   demo_catalogue_http.sh DEMO_CATALOGUE
source "$(dirname "$0")/session.sh"
session_begin
data=$SESSION_DIR/data
mkdir -p "$data/posters" "$data/media/hls/clip1"
head -c 4096 /dev/urandom >"$data/media/clip1.mp4"
printf '#EXTM3U\n#EXT-X-ENDLIST\n' >"$data/media/hls/clip1/index.m3u8"
convert -size 30x42 xc:red "$data/posters/1.png"
start_catalogue "$1" "$data"

api=$DEMO_BASE/api.php/provide/vod
headers=$SESSION_DIR/headers body=$SESSION_DIR/body
get() { curl -s -o "$body" -D "$headers" -w '%{http_code}' "$@"; }

[[ $(get "$api?ac=list&at=json") == 200 ]] || fail "ac=list did not answer 200"
grep -qi '^content-type: text/html; charset=utf-8' "$headers" || fail "ac=list is not labelled text/html"
grep -q '^{"code":1,' "$body" || fail "ac=list body: $(head -c 200 "$body")"
grep -q '"class":\[' "$body" || fail "ac=list has no class"

[[ $(get "$api?ac=unknown&at=json") == 200 ]] || fail "an unknown action did not answer 200"
[[ ! -s $body ]] || fail "an unknown action answered a body"

[[ $(get "$api?ac=videolist&pg=abc&wd=%E5%A4%9C") == 200 ]] || fail "pg=abc did not answer 200"
grep -q '"page":1,' "$body" || fail "pg=abc was not page 1"

[[ $(get -r 0-99 "$DEMO_BASE/media/clip1.mp4") == 206 ]] || fail "a range request was not answered 206"
[[ $(stat -c %s "$body") == 100 ]] || fail "a range of 100 bytes gave $(stat -c %s "$body")"
grep -qi '^content-range: bytes 0-99/4096' "$headers" || fail "no content range"
[[ $(get "$DEMO_BASE/media/gone/clip1.mp4") == 404 ]] || fail "a clip that was never made did not answer 404"
[[ $(get "$DEMO_BASE/media/hls/clip1/index.m3u8") == 200 ]] || fail "the HLS list is not served"
grep -qi '^content-type: application/vnd.apple.mpegurl' "$headers" || fail "the HLS list has the wrong type"
[[ $(get "$DEMO_BASE/posters/1.png") == 200 ]] || fail "the poster is not served"
[[ $(get "$DEMO_BASE/posters/missing.png") == 404 ]] || fail "a missing poster did not answer 404"

request_logged '^GET /api.php/provide/vod\?ac=unknown&at=json 200$' || fail "the request log misses a request"

kill -TERM "$DEMO_PID"
end=$((SECONDS + DEADLINE))
while kill -0 "$DEMO_PID" 2>/dev/null; do
    ((SECONDS < end)) || fail "the server did not stop on SIGTERM"
    sleep 0.1
done
wait "$DEMO_PID"
status=$? DEMO_PID=""
[[ $status == 0 ]] || fail "the server stopped with status $status"
pass
