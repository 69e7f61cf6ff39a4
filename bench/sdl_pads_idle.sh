#!/usr/bin/env bash
# CPU and wake-ups of the SDL window in a running game with idle players, with two game pads
# plugged in and without, under an Xvfb display of its own (the real X11 video driver, SDL's dummy
# audio). The pads are SDL's virtual joysticks, which the window cannot wait on: it looks at them
# now and then, and that look is what this measures. Wake-ups are the main thread's voluntary
# context switches (/proc/PID/status) per second; CPU is the whole process's utime + stime.
#
#   bench/sdl_pads_idle.sh [path/to/duvo_pads_idle] [seconds]
#
# duvo_pads_idle (bench/sdl_pads_idle.cpp, built with DUVO_BENCH=ON) is the program with the pads
# attached in its own process. BEFORE=path/to/other/duvo_pads_idle measures that build too, in
# the same run, each measurement of it just before the same one of the first. PADS (default
# "0 2") are the numbers of pads measured. The game: Enter and one more key, then nobody presses
# anything for 1 s and then for the measured seconds (default 10).
set -euo pipefail

program=${1:-build/duvo_pads_idle}
seconds=${2:-10}
pad_counts=${PADS:-0 2}
tick=$(getconf CLK_TCK)

if [ ! -x "$program" ]; then
  echo "sdl_pads_idle: $program is not an executable (build it with DUVO_BENCH=ON)" >&2
  exit 2
fi

xvfb_pid=""
pid=""
scratch=$(mktemp -d)
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# shellcheck source=bench/xvfb.sh
. "$(dirname "$0")/xvfb.sh"
start_xvfb sdl_pads_idle 120

# utime + stime in clock ticks; the command name may hold spaces, so count after its ')'.
cpu_ticks() {
  sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'
}

wakes() {
  awk '/^voluntary_ctxt_switches:/ {print $2}' "/proc/$1/status"
}

# game NAME PROGRAM PADS: one measurement of a running game, from a high-score file of nothing.
game() {
  local name=$1 binary=$2 pads=$3 dir win title start_ticks start_wakes ticks woke
  dir=$(mktemp -d "$scratch/run.XXXX")
  # No settings file of the user's: every run starts from the same settings.
  (cd "$dir" && exec env XDG_CONFIG_HOME="$dir" SDL_AUDIODRIVER=dummy "$binary" "$pads" \
    >/dev/null 2>&1) &
  pid=$!
  sleep 1
  win=$(xdotool search --pid "$pid" --name DUVO | head -1 || true)
  if [ -z "$win" ]; then
    echo "sdl_pads_idle: $name shows no window" >&2
    exit 1
  fi
  # The title names the pads' places as they are taken: proof that the window found them.
  title=$(xdotool getwindowname "$win")
  if [ "$pads" -gt 0 ] && [[ $title != *"Bench pad $pads"* ]]; then
    echo "sdl_pads_idle: $name: the window did not take the pads (its title: $title)" >&2
    exit 1
  fi
  # Without a window manager keys go to the window under the pointer.
  xdotool mousemove --window "$win" 100 100
  xdotool key Return
  sleep 0.5
  xdotool key space
  sleep 1
  start_ticks=$(cpu_ticks "$pid")
  start_wakes=$(wakes "$pid")
  sleep "$seconds"
  ticks=$(($(cpu_ticks "$pid") - start_ticks))
  woke=$(($(wakes "$pid") - start_wakes))
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  awk -v n="$name" -v p="$pads" -v t="$ticks" -v hz="$tick" -v s="$seconds" -v w="$woke" \
    'BEGIN { printf "%-8s %d pads   CPU %5.2f %% of one core   wake-ups %6.1f /s\n", n, p, 100 * t / hz / s, w / s }'
}

program=$(realpath "$program")
before=""
if [ -n "${BEFORE:-}" ]; then before=$(realpath "$BEFORE"); fi
echo "a running game with idle players, $seconds s each, on $DISPLAY"
for pads in $pad_counts; do
  if [ -n "$before" ]; then game before "$before" "$pads"; fi
  game after "$program" "$pads"
done
