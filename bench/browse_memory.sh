#!/usr/bin/env bash
# Memory of the real program while browsing the demo catalogue under Xvfb:
# the home section, then category pages shown one after another. Prints the
# resident size after each stage and GNU time's peak at the end.
# usage: bench/browse_memory.sh [build-dir] [pages]
set -euo pipefail
build=${1:-build/dev}
pages=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source bench/lib.sh
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
start_demo_catalogue "$build" "$work"
base=$DEMO_BASE

cat >"$work/drive.sh" <<DRIVE
set -u
ORVANTA_API_BASE=$base /usr/bin/time -v -o "$work/time.txt" "$build/src/orvanta" >"$work/program.out" 2>&1 &
timer=\$!
# The program is the timer's own child: never another one of the same name.
for _ in \$(seq 100); do pid=\$(pgrep -P \$timer -x orvanta) && break; sleep 0.1; done
rss() { awk '/VmRSS/ {print \$2}' /proc/\$pid/status; }
sleep 6
wid=\$(xdotool search --name '^Orvanta\$' | head -1)
xdotool windowfocus --sync "\$wid" 2>/dev/null
echo "home section shown: \$(rss) kB"
xdotool key Down
# Walk the four categories up and down the sidebar: each step shows a new
# page of 25 posters.
shown=0
direction=Down
step=0
while [ \$shown -lt $pages ]; do
    xdotool key \$direction Return
    sleep 1.5
    shown=\$((shown + 1)); step=\$((step + 1))
    if [ \$step -eq 3 ]; then step=0; [ \$direction = Down ] && direction=Up || direction=Down; fi
    if [ \$((shown % 10)) -eq 0 ]; then echo "after \$shown category pages: \$(rss) kB"; fi
done
kill \$pid
wait
DRIVE
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$work/drive.sh"
echo "peak: $(awk -F': ' '/Maximum resident/ {print $2}' "$work/time.txt") kB"
