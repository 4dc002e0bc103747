#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit and end-to-end (each end-to-end
# test starts its own Xvfb server, so no display is needed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "${VORN_BUILD_DIR:-$root/build}"
ctest --output-on-failure -j "$(nproc)"
