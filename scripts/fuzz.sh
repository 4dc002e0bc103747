#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 (the version of the libFuzzer runtime that
# install-deps.sh installs) into build-fuzz/ (or $VORN_FUZZ_BUILD_DIR) and runs them side by
# side, each for $VORN_FUZZ_SECONDS seconds (default 60), starting from its corpus kept in
# fuzz/corpus/<target> and the shipped JSON files. `fuzz.sh build` only builds them. Fails on
# any crash, sanitizer report, leak, uncaught exception, hang or memory blow-up; the input that
# caused it is kept in <build>/artifacts and the fuzzer's log in <build>/logs. New inputs go to
# <build>/corpus, so the source tree stays clean and a rerun starts where the last one ended.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VORN_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${VORN_FUZZ_SECONDS:-60}
targets=(json_tree_fuzz world_fuzz ship_fuzz engine_fuzz defaults_fuzz)

CC=clang-14 CXX=clang++-14 VORN_BUILD_DIR=$build VORN_BUILD_TARGETS=fuzz_targets "$root/scripts/build.sh" \
  -DVORN_FUZZ=ON -DVORN_TESTS=OFF -DVORN_BENCH=OFF
[ "${1:-}" = "build" ] && exit 0

seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds" "$build/artifacts" "$build/logs"
cp "$root"/assets/*.json "$seeds"/

export UBSAN_OPTIONS=print_stacktrace=1
echo "fuzzing ${targets[*]} side by side for ${seconds} s"
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target"
  "$build/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -dict="$root/fuzz/json.dict" -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
    "$build/corpus/$target" "$root/fuzz/corpus/$target" "$seeds" >"$build/logs/$target.log" 2>&1 &
  pids+=($!)
done

failed=()
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log=$build/logs/$target.log
  if ! wait "${pids[$i]}"; then
    echo "FAILED: $target (log: $log)"
    tail -n 60 "$log"
    failed+=("$target")
    continue
  fi
  # The last status line: executions so far, then the coverage reached.
  echo "  $target: $(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}"
  exit 1
fi
