#!/usr/bin/env bash
# One server, many matches: MATCHES (default 100) headless matches at once on one nats-server,
# each an owner with two computers playing (strength 5) and a guest following it, for SECONDS of
# play (default 60). Prints the server's CPU (percent of one core, over the whole run and at its
# busiest second) and memory (largest resident size), the machine's load from the programs
# themselves, and whether every guest's final dump equals its owner's.
#
#   bench/net_many.sh [path/to/duvo] [matches] [seconds]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
duvo=$(realpath "${1:-build/duvo}")
matches=${2:-100}
seconds=${3:-60}
port=${NET_PORT:-14222}
tick=$(getconf CLK_TCK)

[ -x "$duvo" ] || { echo "net_many: $duvo is not built" >&2; exit 2; }
work=$(mktemp -d)
pids=()
trap net_cleanup EXIT
# shellcheck source=bench/net_server.sh
. "$here/net_server.sh"

net_server one "$port"
# Codes of our own: "BENCH" and five digits.
code() { printf 'BENCH%05d' "$1"; }

echo "$matches matches of two computers (strength 5) for $seconds s on one nats-server"
read -r cpu0 _ < <(net_sample "$one_pid")
start=$(date +%s.%N)
for i in $(seq "$matches"); do
  net_play "$work/owner$i" "wait $((seconds * 100))\n" DUVO_HOST_MATCH=1 DUVO_ROOM="$(code "$i")" \
    DUVO_NET="$one_owner" DUVO_COMPUTER=both DUVO_STRENGTH=5 DUVO_SEED="$i"
  pids+=("$play_pid")
done
for i in $(seq "$matches"); do
  net_room "$work/owner$i" >/dev/null
  net_play "$work/guest$i" "wait 10000000\n" DUVO_JOIN="$(code "$i")" DUVO_NET="$one_guest"
  pids+=("$play_pid")
done
ready=$(date +%s.%N)

# Once a second until every program has ended: the server's CPU ticks and resident size.
peak_rss=0
peak_cpu=0
last=$cpu0
samples=0
while :; do
  running=0
  for p in "${pids[@]}"; do if kill -0 "$p" 2>/dev/null; then running=$((running + 1)); fi; done
  [ "$running" -eq 0 ] && break
  sleep 1
  read -r cpu rss < <(net_sample "$one_pid")
  [ "$rss" -gt "$peak_rss" ] && peak_rss=$rss
  [ $((cpu - last)) -gt "$peak_cpu" ] && peak_cpu=$((cpu - last))
  last=$cpu
  samples=$((samples + 1))
  if [ "$samples" -gt $((seconds + 300)) ]; then echo "net_many: still running" >&2; break; fi
done
end=$(date +%s.%N)
read -r cpu1 _ < <(net_sample "$one_pid")

equal=0
owners_ok=0
guests_ok=0
for i in $(seq "$matches"); do
  [ "$(cat "$work/owner$i/status" 2>/dev/null)" = 3 ] && owners_ok=$((owners_ok + 1))
  [ "$(cat "$work/guest$i/status" 2>/dev/null)" = 3 ] && guests_ok=$((guests_ok + 1))
  if net_same "$work/owner$i" "$work/guest$i" final; then
    equal=$((equal + 1))
  else
    echo "  match $i: the guest's final dump differs (guest: $(head -c 300 "$work/guest$i/out.2"))"
  fi
done

awk -v c0="$cpu0" -v c1="$cpu1" -v t="$tick" -v s="$start" -v r="$ready" -v e="$end" \
  -v pc="$peak_cpu" -v rss="$peak_rss" -v n="$matches" 'BEGIN {
  printf "  all started in %.1f s, ran %.1f s\n", r - s, e - s
  printf "  nats-server CPU: %.1f %% of a core on average, %.0f %% at its busiest second\n",
         100 * (c1 - c0) / t / (e - s), 100 * pc / t
  printf "  nats-server memory: %.1f MiB resident at most\n", rss / 1024 }'
echo "  owners ended by their scripts (status 3): $owners_ok of $matches"
echo "  guests ended with the match (status 3): $guests_ok of $matches"
echo "  guests' final dumps equal to their owners': $equal of $matches"
[ "$equal" -eq "$matches" ]
