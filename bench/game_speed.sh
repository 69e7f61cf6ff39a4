#!/bin/sh
# How much faster than real time the headless host plays a whole scripted two-player game: both
# players move and turn their pieces for a few minutes, then drop until they are out, and the
# banners come in. The virtual length of the run is read from the WAV it writes.
# Usage: bench/game_speed.sh [build/duvo] [runs, default 5]
set -e
bin=$(realpath "${1:-build/duvo}")
runs=${2:-5}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
{
  printf 'wait 20\nkey Enter\nkey x\n'
  i=0
  while [ $i -lt 200 ]; do
    printf 'key h\nwait 20\nkey PgUp\nwait 20\nkey j\nwait 20\nkey Home\nwait 20\n'
    printf 'key k\nwait 20\nkey Up\nwait 20\nkey k\nwait 20\nkey Home\nwait 20\n'
    i=$((i + 1))
  done
  i=0
  while [ $i -lt 60 ]; do
    printf 'key Space\nwait 4\nkey Enter\nwait 4\n'
    i=$((i + 1))
  done
  printf 'wait 500\nquit\n'
} >"$dir/script"
cd "$dir"
DUVO_BACKEND=headless DUVO_SCRIPT=script DUVO_WAV=out.wav "$bin" >/dev/null || [ $? -eq 3 ]
bytes=$(($(stat -c %s out.wav) - 44))
start=$(date +%s.%N)
i=0
while [ $i -lt "$runs" ]; do
  DUVO_BACKEND=headless DUVO_SCRIPT=script "$bin" >/dev/null || [ $? -eq 3 ]
  i=$((i + 1))
done
end=$(date +%s.%N)
awk -v b="$bytes" -v n="$runs" -v s="$start" -v e="$end" 'BEGIN {
  virtual = b / 2 / 44100
  wall = (e - s) / n
  printf "whole game: %.1f virtual s in %.4f wall s = %.0f times real time\n", virtual, wall, virtual / wall
}'
