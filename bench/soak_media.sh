#!/usr/bin/env bash
# A demo catalogue data folder whose every clip is one long 854x480 H.264 MP4
# (65 minutes by default) and its HLS cut, for bench/player_soak.sh, with the
# posters of the tests' own demo content. One minute is encoded and repeated
# without encoding again, so making it takes about a minute. Made once.
#   soak_media.sh DEMO_CATALOGUE BUILD_DIR [MINUTES]   (makes BUILD_DIR/soak-data)
set -euo pipefail
catalogue=$1 build=$2 minutes=${3:-65}
data=$build/soak-data
[[ -f $data/media/.soak-$minutes ]] && exit 0
[[ -d $build/demo-data/posters ]] ||
    "$(dirname "$0")/../tools/demo_catalogue/generate.sh" "$catalogue" "$build/demo-data"
rm -rf "$data"
mkdir -p "$data/media/hls"
cp -al "$build/demo-data/posters" "$data/posters"
minute=$data/minute.mp4 long=$data/long480.mp4
ffmpeg -hide_banner -loglevel error -nostdin -y \
    -f lavfi -t 60 -i "testsrc2=size=854x480:rate=30" -f lavfi -t 60 -i "sine=frequency=440" \
    -c:v libx264 -preset veryfast -crf 23 -pix_fmt yuv420p -g 60 -c:a aac -b:a 96k -shortest "$minute"
ffmpeg -hide_banner -loglevel error -nostdin -y -stream_loop $((minutes - 1)) -i "$minute" -c copy \
    -movflags +faststart "$long"
rm -f "$minute"
for name in clip1 clip2 clip3 clip4 long; do
    ln -f "$long" "$data/media/$name.mp4"
done
# One cut for every name: the segments are the same bytes.
mkdir -p "$data/media/hls/long"
ffmpeg -hide_banner -loglevel error -nostdin -y -i "$long" -c copy -f hls -hls_time 4 -hls_list_size 0 \
    -hls_playlist_type vod -hls_segment_filename "$data/media/hls/long/seg%04d.ts" "$data/media/hls/long/index.m3u8"
for name in clip1 clip2 clip3 clip4; do
    cp -al "$data/media/hls/long" "$data/media/hls/$name"
done
touch "$data/media/.soak-$minutes"
