#!/usr/bin/env bash
# Network play on loopback through nats-server, three measurements:
#
# keys   Key to screen on the guest: the guest's window under Xvfb (keys through XTest, the
#        window's drawing seen through XDamage, as bench/key_latency.sh does, with its
#        key_latency.c), player 2's piece moved left and right (Home and PgUp) in a match whose
#        owner is a headless program, against the same keys pressed in a window that plays alone.
#        Median and p99 of each, and the guest's over the local (aim: at most 10 ms more).
# bytes  Bytes a second each way in a fast match: a headless owner with two computers at strength
#        5, a headless guest; the server's monitoring endpoint (/connz) counts what each
#        connection sent and got over BYTES_SECONDS (default 60). Aim: under 2 KiB/s.
# late   A watcher who joins LATE_MINUTES (default 10) into such a match: the time from its start
#        until it has reached the screen that was live then (the owner dumps "mark" at that moment
#        and the watcher's script dumps "mark" at the same time of the match), and whether the two
#        are the same picture. Aim: within 1 s.
#
#   bench/net_latency.sh [path/to/duvo] [keys, default 200]
#
# PARTS (default "keys bytes late") chooses what to measure.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
duvo=$(realpath "${1:-build/duvo}")
keys=${2:-200}
parts=${PARTS:-keys bytes late}
bytes_seconds=${BYTES_SECONDS:-60}
late_minutes=${LATE_MINUTES:-10}
gaps=${KEY_LATENCY_GAPS:-150,400}
per_game=40
port=${NET_PORT:-16222}
# Player 2's field inside its border, in the game's 640 x 480 picture: player 1's moved by the
# 44 byte columns between the two fields.
field=418,55,156,352

[ -x "$duvo" ] || { echo "net_latency: $duvo is not built" >&2; exit 2; }
work=$(mktemp -d)
xvfb_pid=""
pids=()
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  net_cleanup
}
trap cleanup EXIT
# shellcheck source=bench/net_server.sh
. "$here/net_server.sh"
net_server one "$port"
room_number=0
# A new room for each match: "NET" and seven digits.
new_room() {
  room_number=$((room_number + 1))
  printf -v room 'NET%07d' "$room_number"
}

# --- keys ---
# window_game OUT ENV...: a window with the game running, player 2's keys probed per_game times.
window_game() {
  local out=$1 n=$2 dir win
  shift 2
  dir=$(mktemp -d "$work/window.XXXX")
  (cd "$dir" && HOME="$dir" exec env DUVO_RENDER=software "$@" "$duvo" >out.1 2>out.2) &
  local pid=$!
  pids+=("$pid")
  win=$(xdotool search --sync --onlyvisible --name DUVO 2>/dev/null | head -1)
  xdotool mousemove --window "$win" 100 100
  sleep 0.5
  if [ -z "${owner_dir:-}" ]; then
    xdotool key Return  # the title
    sleep 0.5
    xdotool key space   # the greeting
  fi
  sleep 1.5
  "$work/key_latency" -g "$gaps" -s -r "$field" "$win" "$n" Home Prior >>"$out.times" 2>>"$out.log"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# games OUT MATCH: keys in games of per_game each, each afresh; with MATCH=1 each is a new match
# whose owner, headless, starts the game itself.
games() {
  local out=$1 match=$2 left=$keys n owner_pid
  while [ "$left" -gt 0 ]; do
    n=$((left < per_game ? left : per_game))
    if [ "$match" = 1 ]; then
      new_room
      owner_dir="$work/owner-$room"
      net_play "$owner_dir" "wait 30\nkey Enter\nkey Space\nwait 12000\n" DUVO_HOST_MATCH=1 \
        DUVO_ROOM="$room" DUVO_NET="$one_owner" DUVO_SEED="$room_number"
      owner_pid=$play_pid
      pids+=("$owner_pid")
      net_room "$owner_dir" >/dev/null
      window_game "$out" "$n" DUVO_JOIN="$room" DUVO_NET="$one_guest"
      kill "$owner_pid" 2>/dev/null || true
      wait "$owner_pid" 2>/dev/null || true
    else
      owner_dir=""
      window_game "$out" "$n"
    fi
    left=$((left - n))
  done
}

# stats NAME OUT: the line of figures; sets median and p99.
stats() {
  local lost
  lost=$(sed -n 's/.* \([0-9]*\) lost.*/\1/p' "$2.log" | awk '{ s += $1 } END { print s + 0 }')
  read -r median p99 line < <(sort -n "$2.times" | awk -v n="$1" -v lost="$lost" '{ v[NR] = $1 }
    function rank(p) { i = int(NR * p + 0.999999); return v[i < 1 ? 1 : i] }
    END { printf "%s %s %-24s %5d %7.3f %7.3f %7.3f %7.3f %5d\n", rank(0.5), rank(0.99), n, NR,
          rank(0.5), rank(0.9), rank(0.99), v[NR], lost }')
  echo "$line"
}

measure_keys() {
  "$root/tools/install-deps" xvfb xdotool libx11-dev libxtst-dev libxdamage-dev >/dev/null
  cc -O2 -o "$work/key_latency" "$here/key_latency.c" $(pkg-config --cflags --libs x11 xtst xdamage)
  # shellcheck source=bench/xvfb.sh
  . "$here/xvfb.sh"
  start_xvfb net_latency 130
  export SDL_AUDIODRIVER=dummy
  unset SDL_VIDEODRIVER DUVO_BACKEND
  games "$work/local" 0
  games "$work/guest" 1
  echo "key to screen, player 2's piece (Home, PgUp), $keys keys each, gaps of $gaps ms"
  printf '%-24s %5s %7s %7s %7s %7s %5s\n' "ms" keys median p90 p99 max lost
  stats "window alone" "$work/local"
  local local_median=$median local_p99=$p99
  stats "guest of a match" "$work/guest"
  awk -v m="$median" -v p="$p99" -v lm="$local_median" -v lp="$local_p99" 'BEGIN {
    printf "the guest over the window alone: median +%.3f ms, p99 +%.3f ms (aim: at most +10)\n",
           m - lm, p - lp }'
}

# --- bytes ---
# connz: "USER IN_BYTES OUT_BYTES" for each connection that the server has.
connz() {
  curl -s "$one_monitor/connz?auth=1&limit=1024" |
    jq -r '.connections[] | "\(.authorized_user // "-") \(.in_bytes) \(.out_bytes)"'
}

measure_bytes() {
  new_room
  net_play "$work/bytes-owner" "wait $(((bytes_seconds + 10) * 100))\n" DUVO_HOST_MATCH=1 \
    DUVO_ROOM="$room" DUVO_NET="$one_owner" DUVO_COMPUTER=both DUVO_STRENGTH=5 DUVO_SEED=5
  local owner_pid=$play_pid
  pids+=("$owner_pid")
  net_room "$work/bytes-owner" >/dev/null
  net_play "$work/bytes-guest" "wait 10000000\n" DUVO_JOIN="$room" DUVO_NET="$one_guest"
  pids+=("$play_pid")
  sleep 5
  connz >"$work/connz.0"
  sleep "$bytes_seconds"
  connz >"$work/connz.1"
  wait "$owner_pid" 2>/dev/null || true
  echo "bytes a second in a match of two computers at strength 5, over $bytes_seconds s:"
  awk -v s="$bytes_seconds" 'NR == FNR { i0[$1] = $2; o0[$1] = $3; next }
    { i1[$1] = $2; o1[$1] = $3 }
    END {
      printf "  owner to server %8.1f B/s, server to guest %8.1f B/s (the owner'\''s stream)\n",
             (i1["owner"] - i0["owner"]) / s, (o1["guest"] - o0["guest"]) / s
      printf "  guest to server %8.1f B/s, server to owner %8.1f B/s (the guest'\''s input)\n",
             (i1["guest"] - i0["guest"]) / s, (o1["owner"] - o0["owner"]) / s }' \
    "$work/connz.0" "$work/connz.1"
}

# --- late ---
measure_late() {
  local at=$((late_minutes * 6000)) owner="$work/late-owner" watcher="$work/late-watcher"
  new_room
  net_play "$owner" "wait $at\ndump mark\nwait 1500\n" DUVO_HOST_MATCH=1 DUVO_ROOM="$room" \
    DUVO_NET="$one_owner" DUVO_COMPUTER=both DUVO_STRENGTH=5 DUVO_SEED=6
  local owner_pid=$play_pid
  pids+=("$owner_pid")
  net_room "$owner" >/dev/null
  while [ ! -f "$owner/dump/mark.png" ] && kill -0 "$owner_pid" 2>/dev/null; do sleep 0.01; done
  local t0 t1 stream
  stream=$(curl -s "$one_monitor/jsz?streams=1&accounts=1" |
    jq -r '[.account_details[]?.stream_detail[]? | "\(.state.messages) messages, \(.state.bytes) bytes"] | join("; ")')
  t0=$(date +%s.%N)
  net_play "$watcher" "wait $at\ndump mark\nwait 10000000\n" DUVO_WATCH="$room" \
    DUVO_NET="$one_watcher"
  local watcher_pid=$play_pid
  pids+=("$watcher_pid")
  while [ ! -f "$watcher/dump/mark.png" ] && kill -0 "$watcher_pid" 2>/dev/null; do sleep 0.005; done
  t1=$(date +%s.%N)
  wait "$owner_pid" "$watcher_pid" 2>/dev/null || true
  echo "a watcher joining $late_minutes minutes into a match of two computers (stream: $stream):"
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "  live %.3f s after its start (aim: within 1 s)\n", b - a }'
  if [ ! -f "$owner/dump/mark.png" ]; then
    # A match of two computers ends the program by itself once it is over.
    echo "  the owner's match was over before $late_minutes minutes (status $(cat "$owner/status")):" \
      "the watcher read all of it"
  elif net_same "$owner" "$watcher" mark; then echo "  its screen then: the owner's"; else
    echo "  its screen then DIFFERS from the owner's: $(head -c 300 "$watcher/out.2")"; fi
  if [ ! -f "$owner/dump/final.png" ]; then
    echo "  the owner ended by itself, with no final dump to compare (watcher: status" \
      "$(cat "$watcher/status"))"
  elif net_same "$owner" "$watcher" final; then echo "  its final dump: the owner's"; else
    echo "  its final dump DIFFERS from the owner's"; fi
}

for part in $parts; do
  case $part in
    keys) measure_keys ;;
    bytes) measure_bytes ;;
    late) measure_late ;;
    *) echo "net_latency: no part $part" >&2; exit 2 ;;
  esac
  echo
done
