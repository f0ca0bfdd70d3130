#!/usr/bin/env bash
# Sets up, builds and runs Orvanta against the bundled demo catalogue.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
"$here/setup.sh"
cd "$root"
cmake --build build/dev --parallel "$(nproc)"
exec build/dev/src/orvanta "$@"
