#!/usr/bin/env bash
# Two servers, one match: two nats-server processes joined by routes into one cluster (the
# committed configuration with a cluster block of the script's own), the owner on one, its guest
# and a watcher on the other. The owner's two computers play (strength 5) for SECONDS (default
# 30); the match plays when the guest's and the watcher's final dumps equal the owner's. Also
# prints on which server the room's stream was placed and the time from the owner's start to
# the guest's first screen.
#
#   bench/net_cluster.sh [path/to/duvo] [seconds]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
duvo=$(realpath "${1:-build/duvo}")
seconds=${2:-30}
a_port=${NET_PORT:-15222}
b_port=$((a_port + 10))

[ -x "$duvo" ] || { echo "net_cluster: $duvo is not built" >&2; exit 2; }
work=$(mktemp -d)
pids=()
trap net_cleanup EXIT
# shellcheck source=bench/net_server.sh
. "$here/net_server.sh"

# cluster NAME PORT OTHER_PORT: the block that makes the server NAME one of two.
cluster() {
  printf 'server_name: %s\ncluster { name: duvo, listen: "127.0.0.1:%d", routes: ["nats-route://127.0.0.1:%d"] }\n' \
    "$1" "$(($2 + 3))" "$(($3 + 3))"
}
net_server a "$a_port" "$(cluster a "$a_port" "$b_port")"
net_server b "$b_port" "$(cluster b "$b_port" "$a_port")"
# Both passwords files are the servers' own: the guest's and the watcher's users are b's.
for _ in $(seq 100); do
  routes=$(curl -s "$a_monitor/routez" | jq '.num_routes')
  meta=$(curl -s "$b_monitor/jsz" | jq -r '.meta_cluster.leader // empty')
  [ "$routes" -ge 1 ] && [ -n "$meta" ] && break
  sleep 0.2
done
echo "cluster of a (:$a_port) and b (:$b_port): $routes route(s), JetStream's leader $meta"

room=C1V5TER001
net_play "$work/owner" "wait $((seconds * 100))\n" DUVO_HOST_MATCH=1 DUVO_ROOM=$room \
  DUVO_NET="$a_owner" DUVO_COMPUTER=both DUVO_STRENGTH=5 DUVO_SEED=11
pids+=("$play_pid")
t0=$(date +%s.%N)
net_room "$work/owner" >/dev/null
net_play "$work/guest" "wait 50\ndump early\nwait 10000000\n" DUVO_JOIN=$room DUVO_NET="$b_guest"
guest_pid=$play_pid
pids+=("$play_pid")
net_play "$work/watcher" "wait 10000000\n" DUVO_WATCH=$room DUVO_NET="$b_watcher"
pids+=("$play_pid")
while [ ! -f "$work/guest/dump/early.png" ] && kill -0 "$guest_pid" 2>/dev/null; do sleep 0.01; done
t1=$(date +%s.%N)
placed=$(curl -s "$a_monitor/jsz?streams=1&accounts=1" | jq -r '[.account_details[]?.stream_detail[]?.name] | join(" ")')
for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done

awk -v a="$t0" -v b="$t1" 'BEGIN { printf "  the guest on b showed its first screen %.2f s after the room opened on a\n", b - a }'
echo "  the room's stream on a: ${placed:-none (it is on b)}"
played=1
for who in guest watcher; do
  status=$(cat "$work/$who/status")
  if net_same "$work/owner" "$work/$who" final; then
    echo "  $who on b: status $status, final dump equal to the owner's"
  else
    echo "  $who on b: status $status, final dump DIFFERS: $(head -c 300 "$work/$who/out.2")"
    played=0
  fi
done
echo "  owner on a: status $(cat "$work/owner/status")"
[ "$played" = 1 ]
