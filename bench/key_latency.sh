#!/usr/bin/env bash
# Key to screen: how long from a key sent to the window until its pixels show the answer, for a
# bare Xlib window that repaints on every KeyPress (the floor) and for DUVO in a running game with
# idle players, player 1's piece moved left and right in turn (H and K). Starts an Xvfb display of
# its own; keys go in through XTest, and the X server reports each drawing into the window at once
# (XDamage), so the measurement's own floor is the round trip of the bare window, well under a
# millisecond. See bench/key_latency.c.
#
#   bench/key_latency.sh [path/to/duvo] [keys per measurement, default 200]
#
# BEFORE=path/to/other/duvo measures that build too, in the same run (a build of an earlier
# commit, say). RENDER_PATHS (default "software accelerated") chooses the DUVO_RENDER values.
# KEY_LATENCY_GAPS (default 150,400) is the range of the random gap in milliseconds between keys,
# so that keys fall anywhere in the game's clock tick.
#
# The piece also falls by itself. Only a change in player 1's field that moves something sideways
# counts as the answer to a key; a fall or a new piece that comes first is passed over (counted
# under "passed") and the wait goes on, and a key whose move came in one frame with a fall is
# counted as lost. An idle game ends after a minute or so, so the keys are sent in games of 40,
# each started afresh.
#
# Prints median, p90, p99 and largest time of each, the keys lost and the changes passed over,
# and under "held" the keys over 2 ms that came within a display refresh (17 ms) after the
# window's last drawing and were answered a refresh after it or later, the mark of a frame held
# back until that refresh; then the criterion:
# DUVO's median within 1.25 times the bare window's, its p99 within the bare window's plus 2 ms.
# KEY_LATENCY_STRICT=1 ends the script with status 3 when a build misses it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
duvo=$(realpath "${1:-build/duvo}")
keys=${2:-200}
paths=${RENDER_PATHS:-software accelerated}
gaps=${KEY_LATENCY_GAPS:-150,400}
per_game=40
# Player 1's field inside its border, in the game's 640 x 480 picture.
field=66,55,156,352

"$here/../tools/install-deps" xvfb xdotool libx11-dev libxtst-dev libxdamage-dev >/dev/null
[ -x "$duvo" ] || { echo "key_latency: $duvo is not built" >&2; exit 2; }
before=""
if [ -n "${BEFORE:-}" ]; then before=$(realpath "$BEFORE"); fi

work=$(mktemp -d)
xvfb_pid=""
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -o "$work/key_latency" "$here/key_latency.c" $(pkg-config --cflags --libs x11 xtst xdamage)
cc -O2 -o "$work/bare_x11_window" "$here/bare_x11_window.c" $(pkg-config --cflags --libs x11)

# shellcheck source=bench/xvfb.sh
. "$here/xvfb.sh"
start_xvfb key_latency 110
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER DUVO_BACKEND

# launch NAME COMMAND...: starts it in a folder of its own (a high-score file from nothing) and
# waits for its window named NAME; sets pid and win.
launch() {
  local name=$1 dir
  shift
  dir=$(mktemp -d "$work/run.XXXX")
  (cd "$dir" && HOME="$dir" exec "$@" >/dev/null 2>&1) &
  pid=$!
  win=$(xdotool search --sync --onlyvisible --name "$name" 2>/dev/null | head -1)
  # Keys go where the pointer is (no window manager, so no focus to set).
  xdotool mousemove --window "$win" 100 100
  sleep 0.5
}

finish() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

# probe OUT COUNT [OPTIONS...]: COUNT keys to the window, H and K in turn; the times go to
# OUT.times, the tallies of what was lost or passed over to OUT.log.
probe() {
  local out=$1 count=$2
  shift 2
  "$work/key_latency" -g "$gaps" "$@" "$win" "$count" h k >>"$out.times" 2>>"$out.log"
}

bare() {
  launch bare_x11_window "$work/bare_x11_window"
  probe "$work/bare" "$keys"
  finish
}

# game OUT BINARY: the keys in games of per_game each, started afresh.
game() {
  local out=$1 binary=$2 left=$keys n
  while [ "$left" -gt 0 ]; do
    n=$((left < per_game ? left : per_game))
    launch DUVO env DUVO_RENDER="$path" "$binary"
    xdotool key Return  # the title
    sleep 0.5
    xdotool key space   # the greeting
    sleep 1.5
    probe "$out" "$n" -s -r "$field"
    finish
    left=$((left - n))
  done
}

# stats NAME OUT: the line of figures; sets median and p99. "held" counts the keys over 2 ms
# that came less than a refresh (17 ms) after the window's last drawing and were answered no
# sooner than a refresh after it: a frame held back until the display's next refresh shows there.
stats() {
  local lost over
  lost=$(sed -n 's/.* \([0-9]*\) lost.*/\1/p' "$2.log" | awk '{ s += $1 } END { print s + 0 }')
  over=$(sed -n 's/.* \([0-9]*\) other changes.*/\1/p' "$2.log" | awk '{ s += $1 } END { print s + 0 }')
  read -r median p99 line < <(sort -n "$2.times" |
    awk -v n="$1" -v lost="$lost" -v over="$over" '{ v[NR] = $1; if ($1 > 2 && $2 < 17 && $1 + $2 >= 16) ++held }
    function rank(p) { i = int(NR * p + 0.999999); return v[i < 1 ? 1 : i] }
    END { printf "%s %s %-30s %5d %7.3f %7.3f %7.3f %7.3f %5d %6d %5d\n", rank(0.5), rank(0.99), n,
          NR, rank(0.5), rank(0.9), rank(0.99), v[NR], lost, over, held }')
  echo "$line"
}

echo "key to screen on $DISPLAY (Xvfb 1280x800), XDamage, $keys keys each, gaps of $gaps ms"
bare
names=()
for path in $paths; do
  if [ -n "$before" ]; then
    game "$work/before-$path" "$before"
    names+=("before-$path")
  fi
  game "$work/duvo-$path" "$duvo"
  names+=("duvo-$path")
done

echo
printf '%-30s %5s %7s %7s %7s %7s %5s %6s %5s\n' "ms from key to screen" keys median p90 p99 max lost passed held
stats "bare X11 window" "$work/bare"
bare_median=$median
bare_p99=$p99
for name in "${names[@]}"; do stats "${name/-/ render=}" "$work/$name"; done

echo
echo "criterion: median <= 1.25 x the bare window's ($bare_median), p99 <= its p99 + 2 ($bare_p99):"
missed=0
for name in "${names[@]}"; do
  stats "" "$work/$name" >/dev/null
  verdict=$(awk -v m="$median" -v p="$p99" -v bm="$bare_median" -v bp="$bare_p99" 'BEGIN {
    printf "median %s, p99 %s", (m <= 1.25 * bm) ? "met" : "MISSED", (p <= bp + 2) ? "met" : "MISSED" }')
  printf '  %-32s %s\n' "${name/-/ render=}" "$verdict"
  case $verdict in *MISSED*) missed=1 ;; esac
done
if [ "$missed" -ne 0 ] && [ "${KEY_LATENCY_STRICT:-0}" = 1 ]; then exit 3; fi
exit 0
