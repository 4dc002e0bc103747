#!/usr/bin/env bash
# Measures what the game's frames cost against draw_standin, a plain GLFW program that draws a
# flight frame's primitives with the same window, multisampling and 60 fps pacing. Each runs
# under its own Xvfb with Mesa's software renderer, one after the other; the game is measured
# while Ready (which reloads the level every frame) and while flying. Prints processor time,
# peak memory, start-up time and frame interval spread as tables. A measurement, not a test.
#
#   run:  VORN_BUILD_DIR=$PWD/build scripts/build.sh && bench/compare_render.sh [build dir] [seconds]
#         (build dir defaults to $VORN_BUILD_DIR or ./build; seconds per measured span to 20)
#
# Both programs are measured the same way, from outside. Frames: bench/frame_watch.py
# subscribes to X DAMAGE reports on the window; every software buffer swap is one report.
# Processor time per span: /proc/<pid>/stat (user + sys, all threads) read at its start and
# end. Peak memory, page faults and whole-run times: /usr/bin/time -v. Start-up: from launch
# to the window's creation and to its first frame, as frame_watch.py sees them.
# The machine's other load shows in every figure; processor time per frame is the steadiest.
set -euo pipefail
export LC_ALL=C  # a decimal point in $EPOCHREALTIME and awk

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-${VORN_BUILD_DIR:-$root/build}}" && pwd)
seconds=${2:-20}
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "seconds must be a whole number above 0" >&2; exit 2; }
for program in vornapp draw_standin; do
  [ -x "$build/bin/$program" ] || { echo "no $build/bin/$program: build first" >&2; exit 2; }
done

work_prefix=vorn-render
source "$here/xvfb_session.sh"

# Launches a program under /usr/bin/time on $display and waits for its window;
# sets time_pid, pid (the program itself) and window.
launch() {
  local name=$1 title=$2
  shift 2
  now >"$work/$name.launch"
  DISPLAY=$display "${tied[@]}" /usr/bin/time -v -o "$work/$name.time" "${tied[@]}" "$@" >"$work/$name.out" 2>&1 &
  time_pid=$!
  started+=("$time_pid")
  window=$(DISPLAY=$display timeout 60 xdotool search --sync --onlyvisible --name "^$title\$" | head -1)
  [ -n "$window" ] || { echo "no $title window" >&2; exit 1; }
  pid=$(pgrep -P "$time_pid")
  started+=("$pid")
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

# One line per mark: span name, start or end, realtime seconds, processor ticks so far.
mark() { echo "$1 $2 $(now) $(cpu_ticks)" >>"$work/marks"; }

measure_standin() {
  start_x standin
  start_watch standin
  # Its own time limit is only a backstop: Escape ends it, as it ends the game.
  launch standin VornStandin "$build/bin/draw_standin" $((seconds + 120))
  sleep 1
  mark standin start
  sleep "$seconds"
  mark standin end
  keys key Escape
  end_session "$time_pid"
}

measure_game() {
  start_x game
  start_watch game
  launch game VornApp "$build/bin/vornapp"
  sleep 2
  keys key space
  sleep 1
  mark ready start
  sleep "$seconds"
  mark ready end
  fly
  keys key Escape
  end_session "$time_pid"
}

# Prints one table row for a span: processor time and frame intervals inside it, and keeps
# the processor time per frame and per second in $work/costs for the verdict.
span_row() {
  local span=$1 program=$2
  local start end start_ticks end_ticks frames mean sd p1 p99 max
  read -r _ _ start start_ticks < <(grep "^$span start " "$work/marks")
  read -r _ _ end end_ticks < <(grep "^$span end " "$work/marks")
  read -r frames mean sd p1 p99 max < <(python3 "$here/frame_watch.py" summary "$work/$program.frames" "$start" "$end")
  awk -v name="$span" -v s="$start" -v e="$end" -v t0="$start_ticks" -v t1="$end_ticks" -v hz="$ticks_per_second" \
    -v f="$frames" -v mean="$mean" -v sd="$sd" -v p1="$p1" -v p99="$p99" -v max="$max" -v costs="$work/costs" 'BEGIN {
      wall = e - s; cpu = (t1 - t0) / hz
      printf "%-10s %6.1f %7.2f %6.0f%% %8.2f %7d %6.1f %7.2f %6.2f %6.2f %6.2f %7.2f\n",
        name, wall, cpu, 100 * cpu / wall, 1000 * cpu / f, f, f / wall, mean, sd, p1, p99, max
      printf "%s %.2f %.0f\n", name, 1000 * cpu / f, 100 * cpu / wall >>costs }'
}

time_field() { grep -F "$2" "$work/$1.time" | awk -F': ' '{ print $2 }'; }

run_row() {
  local program=$1
  awk -v name="$program" -v user="$(time_field "$program" 'User time')" -v sys="$(time_field "$program" 'System time')" \
    -v rss="$(time_field "$program" 'Maximum resident set size')" -v faults="$(time_field "$program" 'Minor')" \
    -v wall="$(time_field "$program" 'Elapsed (wall clock)')" -v t0="$(cat "$work/$program.launch")" \
    -v w="$(awk '$1 == "window" { print $2; exit }' "$work/$program.frames")" \
    -v f="$(awk '$1 == "frame" { print $2; exit }' "$work/$program.frames")" 'BEGIN {
      printf "%-10s %8.2f %8s %9.1f %13d %10.0f %13.0f\n",
        name, user + sys, wall, rss / 1024, faults, 1000 * (w - t0), 1000 * (f - t0) }'
}

verdict() {
  awk '{ cost[$1] = $2; share[$1] = $3 }
    END {
      split("ready flying", spans)
      for (i = 1; i <= 2; i++) {
        span = spans[i]
        printf "game %-7s %6.2f ms of processor a frame (%s%% of a core) against the stand-in'"'"'s %.2f ms (%s%%): %s\n",
          span, cost[span], share[span], cost["standin"], share["standin"],
          cost[span] <= cost["standin"] ? "no more" : sprintf("%.0f%% more", 100 * (cost[span] / cost["standin"] - 1))
      }
    }' "$work/costs"
}

measure_standin
measure_game

echo "Measured spans ($seconds s each; processor time over all threads; frame intervals in ms, from X DAMAGE):"
printf "%-10s %6s %7s %7s %8s %7s %6s %7s %6s %6s %6s %7s\n" span wall_s cpu_s cpu% cpu_ms/f frames fps mean sd p1 p99 max
span_row standin standin
span_row ready game
span_row flying game
echo
echo "Whole runs (/usr/bin/time -v; start-up from launch, as X sees it):"
printf "%-10s %8s %8s %9s %13s %10s %13s\n" program cpu_s wall peak_MiB minor_faults window_ms first_frame_ms
run_row standin
run_row game
echo
verdict
echo
echo "draw_standin says: $(tr '\n' ' ' <"$work/standin.out")"
