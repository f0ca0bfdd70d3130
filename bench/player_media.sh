#!/usr/bin/env bash
# A demo catalogue data folder whose every clip is one 36-second 1280x720
# H.264 MP4 (and its HLS cut), for the player benchmarks, with the posters
# of the tests' own demo content. Made once.
#   player_media.sh DEMO_CATALOGUE BUILD_DIR   (makes BUILD_DIR/bench-data)
set -euo pipefail
catalogue=$1 build=$2
data=$build/bench-data
clip=$data/clip720.mp4
[[ -f $data/media/.bench ]] && exit 0
[[ -d $build/demo-data/posters ]] ||
    "$(dirname "$0")/../tools/demo_catalogue/generate.sh" "$catalogue" "$build/demo-data"
rm -rf "$data"
mkdir -p "$data/media/hls"
cp -al "$build/demo-data/posters" "$data/posters"
ffmpeg -hide_banner -loglevel error -nostdin -y \
    -f lavfi -t 36 -i "testsrc2=size=1280x720:rate=30" -f lavfi -t 36 -i "sine=frequency=440" \
    -c:v libx264 -preset veryfast -crf 23 -pix_fmt yuv420p -g 60 -c:a aac -b:a 96k -shortest \
    -movflags +faststart "$clip"
for name in clip1 clip2 clip3 clip4 long; do
    ln -f "$clip" "$data/media/$name.mp4"
    mkdir -p "$data/media/hls/$name"
    ffmpeg -hide_banner -loglevel error -nostdin -y -i "$clip" -c copy -f hls -hls_time 2 -hls_list_size 0 \
        -hls_playlist_type vod -hls_segment_filename "$data/media/hls/$name/seg%03d.ts" \
        "$data/media/hls/$name/index.m3u8"
done
touch "$data/media/.bench"
