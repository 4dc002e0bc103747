# Shared by the measuring scripts in bench/ (sourced, not run): a scratch folder, one Xvfb per
# measured program, frame_watch.py on it, keys to the game and a measured flight, and every
# process started ended on the way out.
# Needs $here (the bench folder) and $work_prefix (the scratch folder's name) set first, and
# for fly, the script's own mark and $seconds.

work=$(mktemp -d "/tmp/$work_prefix-XXXXXX")
ticks_per_second=$(getconf CLK_TCK)
started=()  # every process this script started, ended by id on the way out
# Run before each program started here: the kernel sends it SIGTERM when this script ends, even
# by a hard kill, which runs no trap. SIGTERM rather than SIGKILL lets Xvfb remove its lock file.
tied=(setpriv --pdeathsig TERM)

cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

now() { echo "$EPOCHREALTIME"; }
micros() { echo "${EPOCHREALTIME/./}"; }

# An Xvfb on the first free display; sets display and xvfb_pid.
start_x() {
  local file=$work/$1.display
  "${tied[@]}" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$file" >/dev/null 2>&1 &
  xvfb_pid=$!
  started+=("$xvfb_pid")
  for _ in $(seq 100); do
    [ -s "$file" ] && break
    sleep 0.1
  done
  [ -s "$file" ] || { echo "Xvfb did not start" >&2; exit 1; }
  display=:$(tr -d '\n' <"$file")
}

# Starts frame_watch.py on $display and waits until it listens; sets watch_pid.
start_watch() {
  "${tied[@]}" python3 "$here/frame_watch.py" watch "$display" "$work/$1.frames" >"$work/$1.watch" &
  watch_pid=$!
  started+=("$watch_pid")
  for _ in $(seq 100); do
    grep -q ready "$work/$1.watch" 2>/dev/null && return
    sleep 0.1
  done
  echo "frame_watch.py did not start" >&2
  exit 1
}

# Waits for the measured program (its process id given), then ends frame_watch.py and the Xvfb.
end_session() {
  wait "$1" || true
  kill "$watch_pid" 2>/dev/null || true
  wait "$watch_pid" || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
}

keys() { DISPLAY=$display xdotool windowfocus --sync "$window" "$@"; }

# The tank empties after 5 s of thrust, so the flight restarts every 4.5 s (Backspace to the
# title, a key to Ready, a key held to fly); the exhaust refills within a second of each. The
# flight is measured for $seconds; its arguments go before the span in each call of the
# script's own mark.
fly() {
  local restarted end
  keys keydown space
  restarted=$(micros)
  sleep 1
  mark "$@" flying start
  end=$(($(micros) + seconds * 1000000))
  while (($(micros) < end)); do
    sleep 0.1
    if (($(micros) - restarted >= 4500000)); then
      keys keyup space key BackSpace key space keydown space
      restarted=$(micros)
    fi
  done
  mark "$@" flying end
  keys keyup space
}
