#!/usr/bin/env bash
# CPU and memory of the SDL host while the program waits for a key on an unchanging screen (the
# title screen), for each way of drawing the window. Starts an Xvfb display when there is none.
#
#   bench/sdl_idle.sh [path/to/duvo] [seconds]
#
# RENDER_PATHS (default "auto software accelerated") chooses the DUVO_RENDER values to measure.
# When LTris is installed it is measured under the same display for comparison.
set -euo pipefail

duvo=${1:-build/duvo}
seconds=${2:-10}
paths=${RENDER_PATHS:-auto software accelerated}
tick=$(getconf CLK_TCK)

if [ ! -x "$duvo" ]; then
  echo "sdl_idle: $duvo is not an executable (build it first)" >&2
  exit 2
fi

xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

display_works() {
  [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1
}

if ! display_works; then
  for n in $(seq 99 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
      xvfb_pid=$!
      export DISPLAY=":$n"
      break
    fi
  done
  for _ in $(seq 50); do
    display_works && break
    sleep 0.1
  done
  if ! display_works; then
    echo "sdl_idle: cannot start Xvfb" >&2
    exit 2
  fi
fi

# utime + stime in clock ticks; the command name may hold spaces, so count after its ')'.
cpu_ticks() {
  sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'
}

rss_kb() {
  awk '/^VmRSS:/ {print $2}' "/proc/$1/status"
}

# measure NAME COMMAND...: runs the command, lets it settle for a second, then samples once a
# second and prints the CPU share of one core and the largest resident memory.
measure() {
  local name=$1
  shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 1
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "$name: the program ended before the measurement" >&2
    wait "$pid" || true
    return 1
  fi
  local start max_rss=0 rss
  start=$(cpu_ticks "$pid")
  for _ in $(seq "$seconds"); do
    sleep 1
    rss=$(rss_kb "$pid")
    if [ "$rss" -gt "$max_rss" ]; then max_rss=$rss; fi
  done
  local end
  end=$(cpu_ticks "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v n="$name" -v t=$((end - start)) -v hz="$tick" -v s="$seconds" -v r="$max_rss" \
    'BEGIN { printf "%-24s CPU %5.2f %% of one core   RSS %6.1f MB\n", n, 100 * t / hz / s, r / 1024 }'
}

echo "waiting for a key for $seconds s on $DISPLAY"
for path in $paths; do
  measure "duvo render=$path" env DUVO_RENDER="$path" SDL_AUDIODRIVER=dummy "$duvo"
done
if command -v ltris >/dev/null 2>&1; then
  measure "ltris" env SDL_AUDIODRIVER=dummy ltris
elif [ -x /usr/games/ltris ]; then
  measure "ltris" env SDL_AUDIODRIVER=dummy /usr/games/ltris
fi
