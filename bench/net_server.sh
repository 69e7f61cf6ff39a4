# shellcheck shell=bash
# Sourced by the benchmarks of network play: nats-server from the committed configuration
# (net/duvo-nats.conf), each in a folder of its own under $work with fresh passwords, a store of
# its own and its monitoring endpoint, on ports that the caller chooses.
#
# net_server NAME PORT [EXTRA]: starts server NAME on client port PORT, WebSocket port PORT+1 and
# monitoring port PORT+2 (http://127.0.0.1:PORT+2/varz; a server of a cluster answers before its
# routes are up, which the caller waits for); EXTRA is more configuration (a cluster's
# block). Waits until it takes connections and sets, for NAME, the variables
#   NAME_pid, NAME_owner, NAME_guest, NAME_watcher (the DUVO_NET of each role), NAME_monitor.
# The caller's cleanup kills the servers: net_servers_stop.
# net_sample PID: "CPU_TICKS RSS_KIB" of a process from /proc.
# Wants $work (a temporary folder) and $root (the source tree).

net_server_pids=()

# A letter first: the server reads a variable's value as a value of its configuration, and one
# that begins with a digit is taken for a number, which fails.
net_password() { printf pw; head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n'; }

net_server() {
  local name=$1 port=$2 extra=${3:-} dir
  dir="$work/server-$name"
  mkdir -p "$dir/store"
  local owner guest watcher
  owner=$(net_password)
  guest=$(net_password)
  watcher=$(net_password)
  {
    echo "include \"$(realpath --relative-to="$dir" "$root/net/duvo-nats.conf")\""
    echo "port: $port"
    echo "http_port: $((port + 2))"
    echo "websocket { host: 127.0.0.1, port: $((port + 1)), no_tls: true }"
    echo "$extra"
  } >"$dir/server.conf"
  DUVO_NET_STORE="$dir/store" DUVO_NET_OWNER_PASSWORD=$owner DUVO_NET_GUEST_PASSWORD=$guest \
    DUVO_NET_WATCHER_PASSWORD=$watcher nats-server -c "$dir/server.conf" >"$dir/log" 2>&1 &
  local pid=$!
  net_server_pids+=("$pid")
  printf -v "${name}_pid" '%s' "$pid"
  printf -v "${name}_owner" '%s' "nats://owner:$owner@127.0.0.1:$port"
  printf -v "${name}_guest" '%s' "nats://guest:$guest@127.0.0.1:$port"
  printf -v "${name}_watcher" '%s' "nats://127.0.0.1:$port"
  printf -v "${name}_monitor" '%s' "http://127.0.0.1:$((port + 2))"
  local _
  for _ in $(seq 100); do
    if curl -sf "http://127.0.0.1:$((port + 2))/varz" >/dev/null 2>&1; then return 0; fi
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  echo "net: the server $name did not start:" >&2
  tail -20 "$dir/log" >&2
  exit 2
}

net_servers_stop() {
  local pid
  for pid in "${net_server_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${net_server_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  net_server_pids=()
}

net_sample() {
  local stat rss
  stat=$(cut -d' ' -f14,15 "/proc/$1/stat" 2>/dev/null) || { echo "0 0"; return; }
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null)
  echo "$(( ${stat% *} + ${stat#* } )) ${rss:-0}"
}

# net_play DIR SCRIPT ENV...: a headless program in DIR (made, with its script and dump folder),
# in the background; sets play_pid. Its output goes to DIR/out.1 and DIR/out.2, its status to
# DIR/status when it ends.
# Every program plays in a folder with the table's own default file: a folder without one stops
# the first game at the warning about it, which waits for a person's key.
net_table() {
  python3 -c '
import sys
entry = ["     00000", "000", "    Murvek Bitfabrik", "01", "01", "1990"]
field = lambda text: bytes((ord(c) + 7) % 256 for c in text) + bytes([7])
sys.stdout.buffer.write(b"".join(field(f) for _ in range(100) for f in entry))' >"$1/dhigh.duv"
}

net_play() {
  local dir=$1 script=$2
  shift 2
  mkdir -p "$dir/dump"
  net_table "$dir"
  printf '%b' "$script" >"$dir/script"
  (
    status=0
    cd "$dir" && env -u DISPLAY DUVO_BACKEND=headless DUVO_SCRIPT=script DUVO_DUMP=dump \
      DUVO_TIME=2024-03-05T10:00:00 "$@" "$duvo" >out.1 2>out.2 || status=$?
    echo "$status" >status
  ) &
  play_pid=$!
}

# net_room DIR: waits (up to 20 s) for the owner in DIR to say its room; prints the code.
net_room() {
  local _
  for _ in $(seq 2000); do
    if grep -q '^DUVO room ' "$1/out.2" 2>/dev/null; then
      sed -n 's/^DUVO room //p' "$1/out.2" | head -1 | tr -d -
      return 0
    fi
    sleep 0.01
  done
  echo "net: no room from $1:" >&2
  cat "$1/out.2" >&2
  return 1
}

# net_same OWNER_DIR FOLLOWER_DIR NAME: whether both dumps NAME are there and equal.
net_same() {
  [ -f "$1/dump/$3.png" ] && cmp -s "$1/dump/$3.png" "$2/dump/$3.png"
}

# At a benchmark's end: its programs and servers stopped, its folder $work cleared away (KEEP=1
# keeps it).
net_cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  net_servers_stop
  if [ -z "${KEEP:-}" ]; then rm -rf "$work"; else echo "kept $work"; fi
}
