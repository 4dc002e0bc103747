#!/usr/bin/env bash
# Configures and builds into build/ (or the folder in $VORN_BUILD_DIR): every target, or only
# those named in $VORN_BUILD_TARGETS. Extra arguments go to CMake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VORN_BUILD_DIR:-$root/build}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S "$root" -B "$build" -DVORN_WERROR=$werror "$@" >/dev/null
cmake --build "$build" -j "$(nproc)" ${VORN_BUILD_TARGETS:+--target $VORN_BUILD_TARGETS}
