#!/usr/bin/env bash
# Configures and builds with Ninja into build/ (or the folder in $VORN_BUILD_DIR): every target,
# or only those named in $VORN_BUILD_TARGETS. Extra arguments go to CMake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VORN_BUILD_DIR:-$root/build}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

# Ninja compiles a target's sources while the libraries it links are still being built, where
# Makefiles wait for them. CMake refuses to switch a configured folder to another generator; it
# asks for its cache and its own files to go, and only those go: fuzz finds and pictures stay.
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [ -n "$generator" ] && [ "$generator" != Ninja ]; then
  echo "$build was configured for $generator: configuring it afresh for Ninja"
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi

cmake -S "$root" -B "$build" -G Ninja -DVORN_WERROR=$werror "$@" >/dev/null
cmake --build "$build" -j "$(nproc)" ${VORN_BUILD_TARGETS:+--target $VORN_BUILD_TARGETS}
