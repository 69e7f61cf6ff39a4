#!/bin/sh
# How much faster than real time the headless host runs a program that polls for keys:
# virtual seconds per wall second, on a wait of VIRTUAL seconds at the title screen.
# Usage: bench/headless_speed.sh [build/duvo] [VIRTUAL seconds, default 600]
set -e
bin=$(realpath "${1:-build/duvo}")
virtual=${2:-600}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'wait %d\nquit\n' $((virtual * 100)) >"$dir/script"
start=$(date +%s.%N)
(cd "$dir" && DUVO_BACKEND=headless DUVO_SCRIPT=script "$bin" >/dev/null) || [ $? -eq 3 ]
end=$(date +%s.%N)
awk -v v="$virtual" -v s="$start" -v e="$end" 'BEGIN {
  wall = e - s
  printf "headless: %d virtual s in %.3f wall s = %.0f times real time\n", v, wall, v / wall
}'
