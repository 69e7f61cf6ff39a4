#!/usr/bin/env bash
# A recording made in the window replays the same whichever of two builds made it or replays it:
# for each build, a run in the window under an Xvfb display of its own is recorded (DUVO_RECORD)
# while xdotool types at a player's pace: Enter on the title, a key for the greeting, a few pieces
# moved, turned and dropped by both players, F10, a key for the report on the missing table, both
# names, and Esc on the title. Then each recording is replayed headless by both builds
# (DUVO_REPLAY, DUVO_DUMP, DUVO_WAV), and the two replays of a recording must give the same dump,
# WAV, table, output and status, with the table the window itself saved; and each recording is
# replayed in the window by both builds (at 16 times its pace), which must end as the run did.
#
#   bench/window_recording_check.sh AFTER/duvo BEFORE/duvo [folder to keep everything in]
#
# Needs Xvfb and xdotool. Prints what it compared and ends with status 0 when all is the same,
# 1 when anything differs or a run went wrong. The folder (by default a new one under /tmp, taken
# away at the end) keeps the recordings, the window runs and the replays.
set -euo pipefail

if [ $# -lt 2 ] || [ ! -x "$1" ] || [ ! -x "$2" ]; then
  echo "usage: bench/window_recording_check.sh AFTER/duvo BEFORE/duvo [folder]" >&2
  exit 2
fi
declare -A builds=([after]=$(realpath "$1") [before]=$(realpath "$2"))
names=(after before)
keep=${3:-}
work=${keep:-$(mktemp -d)}
mkdir -p "$work"
work=$(realpath "$work")
# Each run its own settings (none) and its own high-score table, from nothing.
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"

xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ -z "$keep" ]; then rm -rf "$work"; fi
}
trap cleanup EXIT
# shellcheck source=bench/xvfb.sh
. "$(dirname "$0")/xvfb.sh"
start_xvfb window_recording_check 160

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# window_of PID: the program's window, once it is there; sets win.
window_of() {
  win=""
  for _ in $(seq 50); do
    win=$(xdotool search --pid "$1" --name DUVO 2>/dev/null | head -1 || true)
    if [ -n "$win" ]; then break; fi
    sleep 0.1
  done
  if [ -z "$win" ]; then return 1; fi
  # Without a window manager keys go to the window under the pointer.
  xdotool mousemove --window "$win" 100 100
}

# keys PAUSE KEY...: each key pressed and let go at a player's pace.
keys() {
  local pause=$1
  shift
  for key in "$@"; do
    xdotool key "$key"
    sleep "$pause"
  done
}

# table_text FILE: the fields of a high-score file, a line each (the file holds each character
# plus 7 and ends each field with a 7).
table_text() {
  python3 -c 'import sys; print("\n".join(bytes((b - 7) % 256 for b in f).decode("latin-1")
                     for f in open(sys.argv[1], "rb").read().split(b"\x07")))' "$1"
}

# One player's turn at a time: a piece slid, turned and dropped; then the other's.
play() {
  for _ in 1 2 3; do
    keys 0.15 h h j space
    keys 0.15 Home Up Up Prior Return
    sleep 0.4
  done
}

# finish PID SECONDS: waits for the program to end by itself; sets status.
finish() {
  status=""
  for _ in $(seq $(($2 * 10))); do
    if ! kill -0 "$1" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then
    kill "$1"
    status=timeout
  fi
  local code=0
  wait "$1" || code=$?
  status=${status:-$code}
}

# record NAME: a run of that build in the window, recorded into NAME/run.duvrec.
record() {
  local dir="$work/$1"
  rm -rf "$dir" && mkdir -p "$dir"
  (cd "$dir" && exec env DUVO_RECORD=run.duvrec "${builds[$1]}" >stdout 2>stderr) &
  local pid=$!
  if ! window_of "$pid"; then
    fail "$1: no window"
    return
  fi
  sleep 1.5
  keys 1 Return space  # the title, then the greeting
  play
  keys 1.5 F10 space   # the game over; the report that there was no table yet
  xdotool type --delay 150 Eins
  keys 1.5 Return Return  # the name, then the table
  xdotool type --delay 150 Zwei
  keys 1.5 Return Return
  keys 1 Escape        # the title: the program ends
  finish "$pid" 20
  echo "$status" >"$dir/status"
  if [ "$status" != 0 ]; then fail "$1: the window run ended with $status"; fi
  if [ ! -s "$dir/dhigh.duv" ]; then fail "$1: the window run saved no table"; fi
  local player fields
  fields=$(table_text "$dir/dhigh.duv" 2>/dev/null || true)
  for player in Eins Zwei; do
    if ! grep -qx "$player" <<<"$fields"; then
      fail "$1: the window run's table lacks $player"
    fi
  done
}

# replay RECORDING BUILD: headless, into replays/RECORDING-by-BUILD.
replay() {
  local out="$work/replays/$1-by-$2" code=0
  rm -rf "$out" && mkdir -p "$out/dump"
  (cd "$out" && env DUVO_BACKEND=headless DUVO_REPLAY="$work/$1/run.duvrec" DUVO_DUMP=dump \
    DUVO_WAV=sound.wav "${builds[$2]}" >stdout 2>stderr) || code=$?
  echo "$code" >"$out/status"
  if [ -e "$out/dhigh.duv" ]; then fail "$1 replayed by $2 wrote the real table"; fi
}

# window_replay RECORDING BUILD: in the window at 16 times the pace, to its end.
window_replay() {
  local dir="$work/window-replays/$1-by-$2"
  rm -rf "$dir" && mkdir -p "$dir"
  (cd "$dir" && exec env DUVO_REPLAY="$work/$1/run.duvrec" "${builds[$2]}" >stdout 2>stderr) &
  local pid=$!
  if ! window_of "$pid"; then
    fail "$1 replayed in the window by $2: no window"
    return
  fi
  keys 0.2 KP_Add KP_Add KP_Add KP_Add
  finish "$pid" 60
  if [ "$status" != "$(cat "$work/$1/status")" ]; then
    fail "$1 replayed in the window by $2 ended with $status"
  fi
  if ! cmp -s "$dir/stdout" "$work/$1/stdout"; then
    fail "$1 replayed in the window by $2 wrote another output than the run"
  fi
  if [ -e "$dir/dhigh.duv" ]; then fail "$1 replayed in the window by $2 wrote the real table"; fi
  echo "$1 replayed in the window by $2: ended with $status, the run's output"
}

for name in "${names[@]}"; do
  record "$name"
  echo "$name: recorded in the window, $(stat -c %s "$work/$name/run.duvrec") bytes, status" \
    "$(cat "$work/$name/status")"
done

for recording in "${names[@]}"; do
  for build in "${names[@]}"; do replay "$recording" "$build"; done
  a="$work/replays/$recording-by-after" b="$work/replays/$recording-by-before"
  if diff -r "$a" "$b" >/dev/null; then
    echo "$recording's recording replayed headless by after and by before: the same" \
      "($(cd "$a" && find . -type f | sort | tr '\n' ' '))"
  else
    fail "$recording's recording replays differently:"
    diff -r "$a" "$b" | head -20
  fi
  if [ "$(cat "$a/status")" != 0 ]; then fail "$recording's replay ended with $(cat "$a/status")"; fi
  if [ ! -s "$a/sound.wav" ] || [ ! -s "$a/dump/final.png" ]; then
    fail "$recording's replay left no sound or no final screen"
  fi
  if ! cmp -s "$a/dump/dhigh.duv" "$work/$recording/dhigh.duv"; then
    fail "$recording's replay saved another table than the window did"
  fi
  if ! cmp -s "$a/stdout" "$work/$recording/stdout"; then
    fail "$recording's replay wrote another output than the window run"
  fi
done

for recording in "${names[@]}"; do
  for build in "${names[@]}"; do window_replay "$recording" "$build"; done
done

if [ "$failed" = 0 ]; then echo "all the same"; fi
exit "$failed"
