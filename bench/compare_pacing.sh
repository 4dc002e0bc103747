#!/usr/bin/env bash
# Measures the game's processor time and frame pacing for several builds side by side, taking turns round by round so the machine's load hits each alike.
#
#   run:  bench/compare_pacing.sh [-s seconds] [-r rounds] NAME=BUILD_DIR [NAME=BUILD_DIR ...]
#   e.g.  git worktree add /tmp/before <commit> && VORN_BUILD_DIR=/tmp/before/build /tmp/before/scripts/build.sh
#         bench/compare_pacing.sh -s 20 -r 3 before=/tmp/before/build after=$PWD/build
#
# Each run starts the game under its own Xvfb (Mesa's software renderer), measures it while
# Ready and while flying (the flight restarts before the tank empties), and ends it with Escape.
# Frames are timed from outside through X DAMAGE (bench/frame_watch.py), processor time from
# /proc/<pid>/stat (user + sys, all threads). Prints one row per run and span, then per build
# and span the mean over the rounds. A measurement, not a test.
set -euo pipefail
export LC_ALL=C  # a decimal point in $EPOCHREALTIME and awk

here=$(cd "$(dirname "$0")" && pwd)
seconds=20
rounds=3
while getopts "s:r:" option; do
  case $option in
    s) seconds=$OPTARG ;;
    r) rounds=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[[ "$seconds" =~ ^[1-9][0-9]*$ && "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "seconds and rounds must be whole numbers above 0" >&2; exit 2; }
(($# > 0)) || { echo "usage: $0 [-s seconds] [-r rounds] NAME=BUILD_DIR ..." >&2; exit 2; }
names=()
programs=()
for build in "$@"; do
  name=${build%%=*}
  program=${build#*=}/bin/vornapp
  [[ "$build" == *=* && -n "$name" ]] || { echo "not NAME=BUILD_DIR: $build" >&2; exit 2; }
  [ -x "$program" ] || { echo "no $program: build first" >&2; exit 2; }
  names+=("$name")
  programs+=("$(cd "$(dirname "$program")" && pwd)/vornapp")
done

work_prefix=vorn-pacing
source "$here/xvfb_session.sh"

# Launches the game on $display and waits for its window; sets pid and window.
launch() {
  local run=$1 program=$2
  DISPLAY=$display "${tied[@]}" "$program" >"$work/$run.out" 2>&1 &
  pid=$!
  started+=("$pid")
  window=$(DISPLAY=$display timeout 60 xdotool search --sync --onlyvisible --name "^VornApp\$" | head -1)
  [ -n "$window" ] || { echo "no VornApp window" >&2; exit 1; }
}

# Processor ticks so far of the whole game and of its main thread, which paces the frames.
cpu_ticks() { awk '{ printf "%d ", $14 + $15 }' "/proc/$pid/stat" "/proc/$pid/task/$pid/stat"; }

# One line per mark: run, span, start or end, realtime seconds, processor ticks so far.
mark() { echo "$1 $2 $3 $(now) $(cpu_ticks)" >>"$work/marks"; }

measure() {
  local run=$1 program=$2
  start_x "$run"
  start_watch "$run"
  launch "$run" "$program"
  sleep 2
  keys key space
  sleep 1
  mark "$run" ready start
  sleep "$seconds"
  mark "$run" ready end
  fly "$run"
  keys key Escape
  end_session "$pid"
}

# Appends to rows: name, round, span, processor share of a core in % (whole game, main thread),
# processor ms a frame, frames, and the frame interval's mean, standard deviation, 99th
# percentile and largest, in ms.
span_row() {
  local run=$1 name=$2 round=$3 span=$4
  local start end start_ticks end_ticks start_main end_main frames mean sd p1 p99 max
  read -r _ _ _ start start_ticks start_main < <(grep "^$run $span start " "$work/marks")
  read -r _ _ _ end end_ticks end_main < <(grep "^$run $span end " "$work/marks")
  read -r frames mean sd p1 p99 max < <(python3 "$here/frame_watch.py" summary "$work/$run.frames" "$start" "$end")
  awk -v name="$name" -v round="$round" -v span="$span" -v s="$start" -v e="$end" -v t0="$start_ticks" \
    -v t1="$end_ticks" -v m0="$start_main" -v m1="$end_main" -v hz="$ticks_per_second" -v f="$frames" \
    -v mean="$mean" -v sd="$sd" -v p99="$p99" -v max="$max" 'BEGIN {
      cpu = (t1 - t0) / hz; wall = e - s
      printf "%s %s %s %.1f %.1f %.2f %d %.2f %.2f %.2f %.2f\n", name, round, span, 100 * cpu / wall,
        100 * (m1 - m0) / hz / wall, 1000 * cpu / f, f, mean, sd, p99, max }' >>"$work/rows"
}

echo "load before: $(uptime)"
for round in $(seq "$rounds"); do
  for i in "${!names[@]}"; do
    run=${names[$i]}.$round
    measure "$run" "${programs[$i]}"
    span_row "$run" "${names[$i]}" "$round" ready
    span_row "$run" "${names[$i]}" "$round" flying
  done
done
echo "load after:  $(uptime)"
echo
echo "Runs ($seconds s a span; cpu% and main% of one core, all threads and the main thread;"
echo "cpu_ms/f processor time a frame; frame intervals in ms, from X DAMAGE):"
header() {
  printf "%-12s %5s %-7s %6s %6s %8s %6s %7s %6s %6s %7s\n" build round span cpu% main% cpu_ms/f frames mean sd p99 max
}
row='%-12s %5s %-7s %6.1f %6.1f %8.2f %6d %7.2f %6.2f %6.2f %7.2f\n'
header
awk -v row="$row" '{ printf row, $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11 }' "$work/rows"
echo
echo "Mean over $rounds round(s):"
header
awk -v row="$row" '{ key = $1 " " $3; if (!(key in n)) order[++keys] = key
    n[key]++; for (c = 4; c <= 11; c++) sum[key, c] += $c }
  END { for (k = 1; k <= keys; k++) { key = order[k]; split(key, part, " ")
          for (c = 4; c <= 11; c++) mean[c] = sum[key, c] / n[key]
          printf row, part[1], "all", part[2], mean[4], mean[5], mean[6], mean[7], mean[8], mean[9],
            mean[10], mean[11] } }' "$work/rows"
