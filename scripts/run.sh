#!/usr/bin/env bash
# Sets up, builds and runs Orvanta against the bundled demo catalogue.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "run.sh: no display: neither DISPLAY nor WAYLAND_DISPLAY is set, so Orvanta has nowhere to open its window." >&2
    echo "Run it from a desktop session, or on a headless machine under a virtual display:" >&2
    echo "    xvfb-run -a -s '-screen 0 1920x1080x24' $0" >&2
    exit 1
fi
"$here/setup.sh"
cd "$root"
# Only what the run needs; the tests build with scripts/test.sh.
cmake --build build/dev --parallel "$(nproc)" --target orvanta demo_catalogue

# The demo catalogue: content drawn once into demo-data/, then served on a
# free loopback port for as long as the program runs.
demo=build/dev/tools/demo_catalogue/demo_catalogue
tools/demo_catalogue/generate.sh "$demo" demo-data
out=build/dev/demo-catalogue.out
"$demo" --port 0 --data demo-data --log build/dev/demo-catalogue-requests.log >"$out" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null' EXIT
base=""
for _ in $(seq 100); do
    base=$(sed -n '1s/^Demo catalogue listening on //p' "$out")
    [[ -z $base ]] && kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [[ -z $base ]]; then
    echo "run.sh: the demo catalogue did not start:" >&2
    cat "$out" >&2
    exit 1
fi
echo "Demo catalogue on $base (requests logged in build/dev/demo-catalogue-requests.log)"
ORVANTA_API_BASE=$base build/dev/src/orvanta "$@"
