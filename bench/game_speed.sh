#!/bin/sh
# How much faster than real time the headless host plays a whole scripted two-player game. Both
# players let their pieces fall and move and turn them, until both are out and the banners stand.
# A first run with a dump after every step finds where the game ends (the screen turns to text
# for the high scores); the timed runs play the script up to there and quit. The virtual length
# of a run is read from the WAV it writes.
# Usage: bench/game_speed.sh [build/duvo] [runs, default 5]
set -e
bin=$(realpath "${1:-build/duvo}")
runs=${2:-5}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
{
  printf 'wait 20\nkey Enter\nkey x\n'
  i=0
  while [ $i -lt 60 ]; do
    printf 'key h\nkey h\nkey h\nkey h\nkey Home\nkey Home\nkey Home\nwait 300\n'
    printf 'key j\nkey Up\nwait 300\n'
    printf 'key k\nkey k\nkey k\nkey k\nkey PgUp\nkey PgUp\nkey PgUp\nkey PgUp\nwait 300\n'
    printf 'key j\nkey k\nkey Up\nkey Home\nwait 300\n'
    i=$((i + 1))
  done
} >play
awk '{ print } /^wait/ { print "dump step" ++n }' play >calibrate
mkdir dump
DUVO_BACKEND=headless DUVO_SCRIPT=calibrate DUVO_DUMP=dump "$bin" >/dev/null || [ $? -eq 3 ]
end=1
while [ ! -f "dump/step$end.txt" ]; do
  end=$((end + 1))
  [ -f "dump/step$end.png" ] || { echo "the game did not end within the script"; exit 1; }
done
awk -v end="$end" '{ print } /^wait/ && ++n == end { exit }' play >script
echo quit >>script
DUVO_BACKEND=headless DUVO_SCRIPT=script DUVO_WAV=out.wav "$bin" >/dev/null || [ $? -eq 3 ]
bytes=$(($(stat -c %s out.wav) - 44))
start=$(date +%s.%N)
i=0
while [ $i -lt "$runs" ]; do
  DUVO_BACKEND=headless DUVO_SCRIPT=script "$bin" >/dev/null || [ $? -eq 3 ]
  i=$((i + 1))
done
finish=$(date +%s.%N)
awk -v b="$bytes" -v n="$runs" -v s="$start" -v e="$finish" 'BEGIN {
  virtual = b / 2 / 44100
  wall = (e - s) / n
  printf "whole game: %.1f virtual s in %.4f wall s = %.0f times real time\n", virtual, wall, virtual / wall
}'
