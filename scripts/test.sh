#!/usr/bin/env bash
# Sets up, builds and runs every test (unit, QML and whole-program checks).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
"$here/setup.sh"
cd "$root"
cmake --build build/dev --parallel "$(nproc)"
# One virtual display for the whole run: the whole-program checks map real windows.
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build/dev --output-on-failure --timeout 600 "$@"
