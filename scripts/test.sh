#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit and end-to-end (each end-to-end
# test starts its own Xvfb server, so no display is needed). Then builds the unit tests again
# with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ (or $VORN_ASAN_BUILD_DIR)
# and runs them, and fuzzes the files a modder edits (scripts/fuzz.sh). VORN_QUICK=1 skips
# those two slower passes on a developer's machine; CI always runs everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
(cd "${VORN_BUILD_DIR:-$root/build}" && ctest --output-on-failure -j "$(nproc)")

if [ "${CI:-}" != "true" ] && [ "${VORN_QUICK:-}" = "1" ]; then
  echo "VORN_QUICK=1: sanitizer pass and fuzzing skipped"
  exit 0
fi

# Any report fails its test: leaks included, and nothing carries on after undefined behaviour.
# The end-to-end tests ran above; here only the unit tests.
asan=${VORN_ASAN_BUILD_DIR:-$root/build-asan}
VORN_BUILD_DIR=$asan "$root/scripts/build.sh" -DVORN_SANITIZE=ON -DVORN_BENCH=OFF
(cd "$asan" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure -j "$(nproc)" -E '^e2e')

"$root/scripts/fuzz.sh"
