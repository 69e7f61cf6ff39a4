#!/usr/bin/env bash
# DUVO side by side with LTris and with a bare SDL2 loop, all under one Xvfb display with SDL's
# dummy audio, one program at a time:
#   - CPU share (utime + stime from /proc/PID/stat), wake-ups per second (the main thread's
#     voluntary context switches from /proc/PID/status: each is a sleep it woke from) and largest
#     resident memory (VmRSS) during a running game with idle players: DUVO after Enter and one
#     key for the greeting, LTris in a classic game started through its menu, the bare loop
#     presenting every frame at 60 Hz; and DUVO's still screens, the title once its animation is
#     over and the high-score table waiting for a key after the game;
#   - the time from the start of each program until its window is mapped (median of a few starts);
#   - the headless host's speed on a whole scripted game (bench/game_speed.sh);
#   - the Google benchmarks of presentation and of the game's own work.
# It prints the figures, the ratios DUVO / LTris and DUVO / bare loop, and each target met or
# missed.
#
#   bench/side_by_side.sh [build dir, default build] [seconds per measurement, default 30]
#
# Needs Xvfb, xdotool, ImageMagick's import and convert, cc with the SDL2 and X11 development files,
# and ltris (without it the LTris column is left out). SIDE_BY_SIDE_SHOTS=DIR keeps a screenshot
# of each program at the start and at the end of its measurement. SIDE_BY_SIDE_STRICT=1 makes a
# missed target end the script with status 3.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
seconds=${2:-30}
duvo=$build/duvo
starts=5  # window-mapping runs per program
tick=$(getconf CLK_TCK)

# Targets.
cpu_target=1         # % of one core
rss_target=15        # MiB
map_target=50        # ms
headless_target=1000 # times real time
present_target=100   # µs per frame

for tool in Xvfb xdotool import convert cc pkg-config; do
  command -v "$tool" >/dev/null || { echo "side_by_side: $tool is missing" >&2; exit 2; }
done
[ -x "$duvo" ] || { echo "side_by_side: $duvo is not built" >&2; exit 2; }
ltris=$(command -v ltris || true)
[ -z "$ltris" ] && [ -x /usr/games/ltris ] && ltris=/usr/games/ltris
[ -z "$ltris" ] && echo "side_by_side: ltris is not installed (apt-get install ltris): left out"

work=$(mktemp -d)
xvfb_pid=""
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -o "$work/minimal_present" "$here/minimal_present.c" $(pkg-config --cflags --libs sdl2)
cc -O2 -o "$work/map_time" "$here/map_time.c" $(pkg-config --cflags --libs x11)

# shellcheck source=bench/xvfb.sh
. "$here/xvfb.sh"
start_xvfb side_by_side 90
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER DUVO_BACKEND DUVO_RENDER

# Every program runs in a folder of its own: DUVO's high-score file and LTris' settings start
# from nothing each time.
fresh() {
  local dir
  dir=$(mktemp -d "$work/run.XXXX")
  echo "$dir"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# map_ms NAME COMMAND...: median milliseconds from start to the mapped window.
map_ms() {
  local name=$1 dir
  shift
  for _ in $(seq "$starts"); do
    dir=$(fresh)
    (cd "$dir" && HOME="$dir" "$work/map_time" "$name" "$@")
  done | median
}

cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
wakes() { awk '/^voluntary_ctxt_switches:/ { print $2 }' "/proc/$1/status"; }

# launch DIR COMMAND...: starts the program in DIR (its HOME too) and waits for its window; sets
# pid and win.
launch() {
  local dir=$1
  shift
  (cd "$dir" && HOME="$dir" exec "$@" >/dev/null 2>&1) &
  pid=$!
  win=$(xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1)
  # Keys go where the pointer is (no window manager, so no focus to set; setting it by hand
  # makes SDL believe the window lost it).
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  sleep 0.5
}

shot() {  # name
  if [ -n "${SIDE_BY_SIDE_SHOTS:-}" ]; then
    mkdir -p "$SIDE_BY_SIDE_SHOTS"
    import -window root "$SIDE_BY_SIDE_SHOTS/$1.png"
  fi
}

# measure NAME: samples the running program for the given seconds; sets cpu (% of one core),
# woke (wake-ups per second) and rss (MiB).
measure() {
  local start end most=0 r start_wakes
  shot "$1-start"
  start=$(cpu_ticks "$pid")
  start_wakes=$(wakes "$pid")
  for _ in $(seq "$seconds"); do
    sleep 1
    r=$(rss_kb "$pid")
    [ "$r" -gt "$most" ] && most=$r
  done
  end=$(cpu_ticks "$pid")
  woke=$(awk -v w=$(($(wakes "$pid") - start_wakes)) -v s="$seconds" 'BEGIN { printf "%.1f", w / s }')
  shot "$1-end"
  cpu=$(awk -v t=$((end - start)) -v hz="$tick" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }')
  rss=$(awk -v r="$most" 'BEGIN { printf "%.1f", r / 1024 }')
}

finish() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

# DUVO's game screen has its grey border where the title and the texts have none.
duvo_in_game() {
  local colours
  colours=$(import -window "$win" png:- 2>/dev/null | convert png:- -format \
    "%[pixel:p{5,5}] %[pixel:p{5,$((HEIGHT - 10))}] %[pixel:p{$((WIDTH - 10)),$((HEIGHT / 2))}] %[pixel:p{$((WIDTH / 2)),$((HEIGHT - 10))}]" info:)
  [ "$(echo "$colours" | tr ' ' '\n' | sort -u)" = "srgb(85,85,85)" ]
}

echo "side by side on $DISPLAY (Xvfb 1280x800), SDL audio dummy, $seconds s per measurement"
echo

echo "window mapped from start, median of $starts starts ..."
map_duvo=$(map_ms DUVO "$duvo")
map_minimal=$(map_ms minimal_present "$work/minimal_present")
map_ltris=""
[ -n "$ltris" ] && map_ltris=$(map_ms LTris "$ltris")

echo "DUVO in a running game with idle players ..."
launch "$(fresh)" "$duvo"
xdotool key Return  # the title
sleep 0.7
xdotool key space   # the greeting
sleep 1.5
if ! duvo_in_game; then
  echo "side_by_side: DUVO did not reach its game" >&2
  exit 1
fi
measure duvo
if ! duvo_in_game; then
  echo "side_by_side: DUVO's game ended during the measurement; take fewer seconds" >&2
  exit 1
fi
cpu_duvo=$cpu
woke_duvo=$woke
rss_duvo=$rss

echo "DUVO's high-score table waiting for a key ..."
xdotool key F10
sleep 1
xdotool key space  # the report on the high-score file not there yet
sleep 1
# Player 1's place (the pieces dropped earn a few points): a name, then the table waits for Enter.
xdotool type a
xdotool key Return
sleep 2
measure duvo-table
cpu_table=$cpu
woke_table=$woke
finish

echo "DUVO's title once its animation is over ..."
launch "$(fresh)" "$duvo"
sleep 14
measure duvo-title
cpu_title=$cpu
woke_title=$woke
finish

cpu_ltris=""
woke_ltris=""
rss_ltris=""
if [ -n "$ltris" ]; then
  echo "LTris in a running classic game with an idle player ..."
  launch "$(fresh)" "$ltris"
  # From its main menu: New Game, down to "Game:", Demo turned to Classic, up to Start Game.
  for key in Down Return Down Down Down Down Down Right Up Up Up Up Return; do
    xdotool key "$key"
    sleep 0.25
  done
  sleep 1.5
  measure ltris
  cpu_ltris=$cpu
  woke_ltris=$woke
  rss_ltris=$rss
  finish
fi

echo "bare SDL2 loop presenting every frame ..."
launch "$(fresh)" "$work/minimal_present"
sleep 1
measure minimal
cpu_minimal=$cpu
woke_minimal=$woke
rss_minimal=$rss
finish

echo "headless host on a whole scripted game ..."
headless_line=$(sh "$here/game_speed.sh" "$duvo" 3)
headless=$(echo "$headless_line" | sed -n 's/.*= \([0-9]*\) times real time.*/\1/p')

bench_csv=""
if [ -x "$build/duvo_bench" ]; then
  echo "benchmarks ..."
  # One run per benchmark: the CSV output wants the same counters in every row.
  for name in PresentGraphicsFrame PresentTextFrame WindowFrameWhole/640 WindowFramePieceStep/640 \
    GamePassNothingDue PieceMoveByKey LineRemoval/1 LineRemoval/4; do
    bench_csv+=$("$build/duvo_bench" --benchmark_format=csv --benchmark_filter="^$name\$" \
      2>/dev/null | grep '^"' || true)$'\n'
  done
  bench_csv=${bench_csv%$'\n'}
fi

missed=0
# target DESCRIPTION VALUE LIMIT at-most|at-least
target() {
  local verdict=met
  if ! awk -v v="${2:-0}" -v l="$3" -v k="$4" 'BEGIN { exit !((k == "at-most") ? v <= l : v >= l) }'; then
    verdict=MISSED
    missed=1
  fi
  printf '  %-46s %8s  %s\n' "$1" "$2" "$verdict"
}
ratio() { [ -n "$2" ] && awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }' || echo "-"; }

echo
row() { printf '%-34s %12s %12s %12s %12s\n' "$@"; }
row "" "CPU % core" "wake-ups /s" "RSS MiB" "mapped ms"
row "DUVO, running game, idle players" "$cpu_duvo" "$woke_duvo" "$rss_duvo" "$map_duvo"
row "DUVO, title after its animation" "$cpu_title" "$woke_title"
row "DUVO, high-score table" "$cpu_table" "$woke_table"
[ -n "$ltris" ] && row "LTris, running game" "$cpu_ltris" "$woke_ltris" "$rss_ltris" "$map_ltris"
row "bare SDL2 loop, every frame" "$cpu_minimal" "$woke_minimal" "$rss_minimal" "$map_minimal"
[ -n "$ltris" ] && row "ratio DUVO / LTris" "$(ratio "$cpu_duvo" "$cpu_ltris")" \
  "$(ratio "$woke_duvo" "$woke_ltris")" "$(ratio "$rss_duvo" "$rss_ltris")" \
  "$(ratio "$map_duvo" "$map_ltris")"
row "ratio DUVO / bare loop" "$(ratio "$cpu_duvo" "$cpu_minimal")" \
  "$(ratio "$woke_duvo" "$woke_minimal")" "$(ratio "$rss_duvo" "$rss_minimal")" \
  "$(ratio "$map_duvo" "$map_minimal")"
echo
echo "$headless_line"
if [ -n "$bench_csv" ]; then
  echo
  echo "$bench_csv" | awk -F, 'NF > 4 { gsub(/"/, "", $1); printf "%-34s %10.2f %s\n", $1, $4, $5 }'
fi
present_us=$(echo "$bench_csv" | awk -F, '/"PresentGraphicsFrame"/ { printf "%.1f", $4 }')
window_us=$(echo "$bench_csv" | awk -F, '/"WindowFrameWhole\/640"/ { printf "%.1f", $4 }')

echo
echo "targets:"
target "CPU in a running game <= $cpu_target % of a core" "$cpu_duvo" "$cpu_target" at-most
target "resident memory <= $rss_target MiB" "$rss_duvo" "$rss_target" at-most
target "window mapped <= $map_target ms from start" "$map_duvo" "$map_target" at-most
target "headless >= $headless_target times real time" "$headless" "$headless_target" at-least
if [ -n "$present_us" ]; then
  target "presentation <= $present_target us per frame" "$present_us" "$present_target" at-most
  [ -n "$window_us" ] &&
    target "  and scaled into a 640x480 window" "$window_us" "$present_target" at-most
fi
if [ "$missed" -ne 0 ] && [ "${SIDE_BY_SIDE_STRICT:-0}" = 1 ]; then exit 3; fi
exit 0
