#!/usr/bin/env bash
# Draws the demo catalogue's posters and encodes its clips into DATA_DIR,
# skipping whatever is already there and up to date.
#   generate.sh DEMO_CATALOGUE_BINARY DATA_DIR
# The titles come from the server itself (--poster-list), so posters always
# match what it serves. Extra arguments (e.g. --date 2025-06-15) go to it.
set -euo pipefail
export LC_ALL=C.UTF-8 # character slicing below must count characters, not bytes

if (($# < 2)); then
    echo "usage: $0 DEMO_CATALOGUE_BINARY DATA_DIR [--date YYYY-MM-DD]" >&2
    exit 2
fi
server=$1 data=$2
shift 2
for tool in convert ffmpeg; do
    command -v "$tool" >/dev/null || { echo "generate.sh: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
mkdir -p "$data"
scratch=() # half-made folders, removed if the script is interrupted
trap 'rm -rf "${scratch[@]}"' EXIT

# Bump when the drawing or encoding below changes, so old output is redone.
readonly poster_style=2 media_style=3

font_for() { # ImageMagick font name, or the file fontconfig finds
    if convert -list font | grep -q "Font: $1\$"; then
        echo "$1"
    else
        fc-match -f '%{file}' "$2"
    fi
}

draw_posters() {
    local list stamp out
    list=$("$server" --poster-list "$@")
    stamp=$( { echo "$poster_style"; echo "$list"; } | sha256sum | cut -d' ' -f1)
    if [[ -f "$data/posters/.stamp" && $(<"$data/posters/.stamp") == "$stamp" ]]; then
        return
    fi
    local bold regular
    bold=$(font_for Noto-Sans-CJK-SC-Bold 'Noto Sans CJK SC:bold')
    regular=$(font_for Noto-Sans-CJK-SC 'Noto Sans CJK SC')
    out=$(mktemp -d "$data/posters.XXXXXX")
    scratch+=("$out")

    # One ImageMagick process per core, each drawing a share of the posters,
    # so the CJK font is loaded a few times rather than once per poster.
    local jobs n=0 i
    jobs=$(nproc)
    ((jobs <= 8)) || jobs=8
    local -a args_0=() args_1=() args_2=() args_3=() args_4=() args_5=() args_6=() args_7=()
    while IFS=$'\t' read -r file top bottom title caption; do
        local size=40 chars
        title=${title// /\\n} # a season goes on its own line
        chars=${#title}
        ((chars <= 5)) || size=34
        ((chars <= 7)) || size=30
        local -n args="args_$((n % jobs))"
        args+=(\( -size 300x420 "gradient:$top-$bottom"
            -font "$bold" -gravity north -pointsize 200 -fill 'rgba(255,255,255,0.10)' -annotate +0+20 "${title:0:1}"
            -fill '#e50914' -draw 'rectangle 0,412 300,420'
            -gravity center -fill white -pointsize "$size" -annotate +0-10 "$title"
            -font "$regular" -pointsize 17 -fill 'rgba(255,255,255,0.8)' -annotate +0+48 "$caption"
            -write "$out/$file" +delete \))
        unset -n args
        n=$((n + 1))
    done <<<"$list"
    local pids=()
    for ((i = 0; i < jobs; i++)); do
        local -n args="args_$i"
        if ((${#args[@]})); then
            convert -size 1x1 xc:none "${args[@]}" null: &
            pids+=($!)
        fi
        unset -n args
    done
    local failed=0
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    if ((failed)); then
        rm -rf "$out"
        echo "generate.sh: drawing the posters failed" >&2
        exit 1
    fi
    echo "$stamp" >"$out/.stamp"
    rm -rf "$data/posters"
    mv "$out" "$data/posters"
    chmod 755 "$data/posters"
    echo "Demo content: drew $n posters"
}

encode_media() {
    if [[ -f "$data/media/.stamp" && $(<"$data/media/.stamp") == "$media_style" ]]; then
        return
    fi
    local out
    out=$(mktemp -d "$data/media.XXXXXX")
    scratch+=("$out")
    # name, seconds, tone (Hz), lavfi video source and its own options. The
    # long clip is there so that resume and the 10-second skips have room;
    # it also carries a second audio track and a subtitle track, for the
    # player's track choices (its HLS cut has the audio only).
    local clips=(
        "clip1 6 330 smptehdbars"
        "clip2 8 440 testsrc"
        "clip3 8 550 mandelbrot"
        "clip4 8 660 life mold=10:ratio=0.1:death_color=#C83232:life_color=#00ff00"
        "long 60 220 testsrc2"
    )
    local pids=() clip
    for clip in "${clips[@]}"; do
        read -r name seconds tone source options <<<"$clip"
        (
            local extra=() shortest=(-shortest)
            if [[ $name == long ]]; then
                # Every input is as long as the clip; -shortest would end it
                # at the last subtitle cue's start.
                shortest=()
                local cue
                for ((cue = 0; cue < seconds; cue += 5)); do
                    printf '%d\n00:%02d:%02d,000 --> 00:%02d:%02d,000\n演示字幕 第 %d 秒\n\n' $((cue / 5 + 1)) \
                        $((cue / 60)) $((cue % 60)) $(((cue + 5) / 60)) $(((cue + 5) % 60)) "$cue"
                done >"$out/long.srt"
                extra=(-f lavfi -t "$seconds" -i "sine=frequency=$((tone * 3 / 2))" -i "$out/long.srt"
                    -map 0:v -map 1:a -map 2:a -map 3:s -c:s mov_text
                    -metadata:s:a:0 language=chi -metadata:s:a:1 language=eng -metadata:s:s:0 language=chi)
            fi
            ffmpeg -hide_banner -loglevel error -nostdin -y \
                -f lavfi -t "$seconds" -i "$source=size=320x180:rate=25${options:+:$options}" \
                -f lavfi -t "$seconds" -i "sine=frequency=$tone" "${extra[@]}" \
                -c:v libx264 -preset veryfast -crf 30 -pix_fmt yuv420p -g 50 -keyint_min 50 -sc_threshold 0 \
                -c:a aac -b:a 48k "${shortest[@]}" -movflags +faststart "$out/$name.mp4"
            rm -f "$out/long.srt"
            mkdir -p "$out/hls/$name"
            ffmpeg -hide_banner -loglevel error -nostdin -y -i "$out/$name.mp4" -map 0:v -map 0:a:0 -c copy \
                -f hls -hls_time 2 -hls_list_size 0 -hls_playlist_type vod \
                -hls_segment_filename "$out/hls/$name/seg%03d.ts" "$out/hls/$name/index.m3u8"
        ) &
        pids+=($!)
    done
    local failed=0 pid
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    if ((failed)); then
        rm -rf "$out"
        echo "generate.sh: encoding the clips failed" >&2
        exit 1
    fi
    echo "$media_style" >"$out/.stamp"
    rm -rf "$data/media"
    mv "$out" "$data/media"
    chmod 755 "$data/media"
    echo "Demo content: encoded ${#clips[@]} clips as MP4 and HLS"
}

draw_posters "$@"
encode_media
