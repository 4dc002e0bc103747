#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit and end-to-end (each end-to-end
# test starts its own Xvfb server, so no display is needed). Then runs the unit tests again, and
# replays the fuzz corpus, built with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (or $VORN_ASAN_BUILD_DIR), while the fuzz targets run side by side (scripts/fuzz.sh).
# VORN_QUICK=1 skips those two slower passes on a developer's machine; CI always runs everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

full=true
[ "${CI:-}" != "true" ] && [ "${VORN_QUICK:-}" = "1" ] && full=false
asan=${VORN_ASAN_BUILD_DIR:-$root/build-asan}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# The sanitizer and fuzz builds take the cores that the tests below leave idle; at the lowest
# priority, so the end-to-end tests' games and X servers keep theirs.
if $full; then
  (VORN_BUILD_DIR=$asan nice -n 19 "$root/scripts/build.sh" -DVORN_SANITIZE=ON -DVORN_BENCH=OFF &&
    nice -n 19 "$root/scripts/fuzz.sh" build) >"$logs/builds" 2>&1 &
  builds=$!
fi

tests=0
(cd "${VORN_BUILD_DIR:-$root/build}" && ctest --output-on-failure -j "$(nproc)") || tests=$?

if ! $full; then
  echo "VORN_QUICK=1: sanitizer pass and fuzzing skipped"
  exit $tests
fi

built=0
wait $builds || built=$?
cat "$logs/builds"
[ $tests -eq 0 ] && [ $built -eq 0 ] || exit 1

# The fuzzers take five cores for their whole time; the sanitizer tests share the rest. Any
# report fails its test: leaks included, and nothing carries on after undefined behaviour. The
# end-to-end tests ran above; here only the unit tests and the corpus.
"$root/scripts/fuzz.sh" >"$logs/fuzzing" 2>&1 &
fuzzing=$!
sanitized=0
(cd "$asan" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure -j "$(( $(nproc) > 5 ? $(nproc) - 5 : 1 ))" -E '^e2e') || sanitized=$?
fuzzed=0
wait $fuzzing || fuzzed=$?
cat "$logs/fuzzing"
[ $sanitized -eq 0 ] && [ $fuzzed -eq 0 ]
