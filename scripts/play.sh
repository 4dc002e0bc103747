#!/usr/bin/env bash
# Installs what is missing, builds the game, and starts it. Only the game and its assets are
# built; the tests, benchmarks and stand-ins wait for test.sh, which shares the build folder
# and its settings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
VORN_BUILD_TARGETS=vornapp "$root/scripts/build.sh"
exec "${VORN_BUILD_DIR:-$root/build}/bin/vornapp"
