#!/usr/bin/env bash
# CPU, wake-ups and memory of the SDL host while the program waits for a key, for each way of
# drawing the window. Starts an Xvfb display when there is none.
#
#   bench/sdl_idle.sh [path/to/duvo] [seconds]
#
# BEFORE=path/to/other/duvo measures that build too, scene by scene in the same run, and prints
# both side by side (a build of the previous commit, say). Wake-ups are the main thread's
# voluntary context switches (/proc/PID/status) per second: each is a sleep the program woke from.
#
# Scenes, each measured for the given seconds (default 10):
#   help       the first help page ("/h"): a text screen with a blinking cursor, read with ReadKey
#   title      the title screen once its animation is over: a still picture, the program polling
#   animation  the title screen's animation: a piece drops every tick, with its click
#   game       a running game after Enter and one more key: pieces falling, no keys pressed
#   table      after F10, a key for the report on the missing file and player 1's name: the
#              high-score table waiting for Enter
#   keys       with PLAYED=1: a game with a person's keys (H and K, 12.5 a second, as fast as
#              the computer at strength 5), and
#   computer   a game with the computer at player 2's keys (strength 5; not for BEFORE's build)
# RENDER_PATHS (default "auto software accelerated") chooses the DUVO_RENDER values to measure.
# When LTris is installed it is measured under the same display for comparison.
set -euo pipefail

duvo=${1:-build/duvo}
seconds=${2:-10}
paths=${RENDER_PATHS:-auto software accelerated}
animation_seconds=14  # the title animation is over by then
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
  # shellcheck source=bench/xvfb.sh
  . "$(dirname "$0")/xvfb.sh"
  start_xvfb sdl_idle 99
fi

# utime + stime in clock ticks; the command name may hold spaces, so count after its ')'.
cpu_ticks() {
  sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'
}

rss_kb() {
  awk '/^VmRSS:/ {print $2}' "/proc/$1/status"
}

wakes() {
  awk '/^voluntary_ctxt_switches:/ {print $2}' "/proc/$1/status"
}

report() {  # name ticks seconds rss_kb wakes
  awk -v n="$1" -v t="$2" -v hz="$tick" -v s="$3" -v r="$4" -v w="$5" \
    'BEGIN { printf "%-40s CPU %5.2f %% of one core   wake-ups %6.1f /s   RSS %6.1f MB\n", n, 100 * t / hz / s, w / s, r / 1024 }'
}

# window PID SECONDS: samples once a second; sets ticks, woke and max_rss.
window() {
  local pid=$1 start rss start_wakes
  ticks=0
  max_rss=0
  start=$(cpu_ticks "$pid")
  start_wakes=$(wakes "$pid")
  for _ in $(seq "$2"); do
    sleep 1
    rss=$(rss_kb "$pid")
    if [ "$rss" -gt "$max_rss" ]; then max_rss=$rss; fi
  done
  ticks=$(($(cpu_ticks "$pid") - start))
  woke=$(($(wakes "$pid") - start_wakes))
}

# start COMMAND...: runs it in the background with its output thrown away; sets pid.
start() {
  "$@" >/dev/null 2>&1 &
  pid=$!
  sleep 1
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "sdl_idle: $* ended before the measurement" >&2
    wait "$pid" || true
    exit 1
  fi
}

stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# into_game: from the title into a running game (Enter, then a key for the greeting). Without a
# window manager keys go to the window under the pointer (windowfocus would make SDL drop them as
# sent to an unfocused window).
into_game() {
  win=$(xdotool search --pid "$pid" --name DUVO | head -1)
  xdotool mousemove --window "$win" 100 100
  xdotool key Return
  sleep 0.5
  xdotool key space
  sleep 1
}

# scenes BINARY NAME: every scene of one build under one way of drawing.
scenes() {
  local run=(env DUVO_RENDER="$path" SDL_AUDIODRIVER=dummy "$1") name="$2 render=$path"
  local dir
  dir=$(mktemp -d)
  cd "$dir"  # a high-score file of its own, from nothing

  start "${run[@]}" /h
  window "$pid" "$seconds"
  report "$name help" "$ticks" "$seconds" "$max_rss" "$woke"
  stop

  start "${run[@]}"
  if [ "$seconds" -lt "$animation_seconds" ]; then
    window "$pid" "$seconds"
    report "$name animation" "$ticks" "$seconds" "$max_rss" "$woke"
    sleep $((animation_seconds - seconds))
  else
    sleep "$animation_seconds"
  fi
  window "$pid" "$seconds"
  report "$name title" "$ticks" "$seconds" "$max_rss" "$woke"
  into_game
  window "$pid" "$seconds"
  report "$name game" "$ticks" "$seconds" "$max_rss" "$woke"
  xdotool key F10
  sleep 1
  xdotool key space  # the report on the high-score file not there yet
  sleep 1
  # Player 1's place (the pieces dropped earn a few points): a name, then the table waits for Enter.
  xdotool type a
  xdotool key Return
  sleep 2
  window "$pid" "$seconds"
  report "$name table" "$ticks" "$seconds" "$max_rss" "$woke"
  stop
  cd - >/dev/null
  rm -rf "$dir"
}

# game_with BINARY NAME SCENE [ENV...]: a running game started as in scenes, measured.
game_with() {
  local binary=$1 name=$2 scene=$3
  shift 3
  start env DUVO_RENDER="$path" SDL_AUDIODRIVER=dummy "$@" "$binary"
  into_game
  if [ "$scene" = keys ]; then
    # A person's keys at the computer's fastest pace: player 1's piece left and right, 12.5 a second.
    # shellcheck disable=SC2046  # one word per key
    xdotool key --delay 80 $(for _ in $(seq $((seconds * 7))); do printf 'h k '; done) &
    keys_pid=$!
  fi
  window "$pid" "$seconds"
  report "$name $scene" "$ticks" "$seconds" "$max_rss" "$woke"
  if [ "$scene" = keys ]; then kill "$keys_pid" 2>/dev/null || true; fi
  stop
}

# played BINARY NAME [computer]: a game that is played by a person's keys and, when asked (a build
# that has the computer), by the computer at player 2's keys at the same pace.
played() {
  local dir
  dir=$(mktemp -d)
  cd "$dir"
  game_with "$1" "$2 render=$path" keys
  if [ -n "${3:-}" ]; then
    game_with "$1" "$2 render=$path" computer DUVO_COMPUTER=2 DUVO_STRENGTH=5 DUVO_SEED=1
  fi
  cd - >/dev/null
  rm -rf "$dir"
}

duvo=$(realpath "$duvo")
before=""
if [ -n "${BEFORE:-}" ]; then before=$(realpath "$BEFORE"); fi
echo "waiting for a key, $seconds s per scene, on $DISPLAY"
for path in $paths; do
  if [ -n "$before" ]; then scenes "$before" "before"; fi
  scenes "$duvo" "duvo"
  if [ -n "${PLAYED:-}" ]; then
    if [ -n "$before" ]; then played "$before" "before"; fi
    played "$duvo" "duvo" computer
  fi
done

ltris_binary=$(command -v ltris || true)
if [ -z "$ltris_binary" ] && [ -x /usr/games/ltris ]; then ltris_binary=/usr/games/ltris; fi
if [ -n "$ltris_binary" ]; then
  start env SDL_AUDIODRIVER=dummy "$ltris_binary"
  window "$pid" "$seconds"
  report "ltris menu" "$ticks" "$seconds" "$max_rss" "$woke"
  stop
fi
