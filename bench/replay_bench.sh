#!/usr/bin/env bash
# Recordings and replays in figures:
#   - the size of a recording per minute of two players playing fast (keys taking turns between
#     the players, each piece turned, moved to a column that goes round the field and dropped):
#     under the headless host for PLAY_SECONDS virtual seconds of keys, 10 a second (several
#     games: the same keys go on through the name entry and the table into the next game), and
#     in the SDL window under Xvfb for WINDOW_SECONDS of real time, keys sent by xdotool at the
#     same rate. The minutes are the recording's own: from its first clock answer to its last.
#   - the CPU of the idle game in the window (a running game, nobody pressing keys) with and
#     without DUVO_RECORD, RUNS runs of IDLE_SECONDS each, taking turns: mean and spread.
#   - the speed of a headless replay of a whole two-player game, recorded from its start to the
#     high-score screen after both players are out: recorded time / wall time of the replay
#     (process start included), with and without DUVO_WAV and DUVO_DUMP, median of RUNS.
# It prints the figures and each target met or missed.
#
#   bench/replay_bench.sh [build dir, default build]
#
# Environment: RUNS (default 5), PLAY_SECONDS (180), WINDOW_SECONDS (60), IDLE_SECONDS (10).
# The window's figures need Xvfb and xdotool; without them they are left out.
# REPLAY_BENCH_KEEP=DIR keeps the recordings there; REPLAY_BENCH_STRICT=1 makes a missed target
# end the script with status 3.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

build=$(cd "${1:-build}" && pwd)
duvo=$build/duvo
runs=${RUNS:-5}
play_seconds=${PLAY_SECONDS:-180}
window_seconds=${WINDOW_SECONDS:-60}
idle_seconds=${IDLE_SECONDS:-10}
key_ms=100  # a key every 100 ms, the players taking turns: 10 keys a second in all
tick=$(getconf CLK_TCK)

# Targets.
size_target=8192    # bytes per minute of the window's recording
replay_target=1000  # times real time

[ -x "$duvo" ] || { echo "replay_bench: $duvo is not built" >&2; exit 2; }
window_tools=1
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "replay_bench: $tool is missing: the window is left out"; window_tools=0; }
done

work=$(mktemp -d)
xvfb_pid=""
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "${REPLAY_BENCH_KEEP:-}" ]; then
    mkdir -p "$REPLAY_BENCH_KEEP"
    cp "$work"/*.duvrec "$REPLAY_BENCH_KEEP"/ 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The keys of two players playing fast, one every step hundredths, as script commands ("key h",
# "wait 10", ...) for hundredths in all, after the title and the greeting.
play_script() {  # hundredths step
  awk -v hundredths="$1" -v step="$2" '
    # One piece: turned 0 to 2 times, moved to its column, dropped.
    function piece(n, turn, left, right, drop,    out, i, shift) {
      out = ""
      for (i = 0; i < n % 3; ++i) out = out turn " "
      shift = shifts[n % 9]
      for (i = 0; i < (shift < 0 ? -shift : shift); ++i) out = out (shift < 0 ? left : right) " "
      return out drop
    }
    function take(queue,    k) {
      k = queue
      sub(/ .*/, "", k)
      return k
    }
    BEGIN {
      split("-4 2 0 -2 4 -3 1 3 -1", s, " ")
      for (i = 1; i <= 9; ++i) shifts[i - 1] = s[i] + 0
      print "wait 20"; print "key Enter"; print "wait 20"; print "key Space"; print "wait 20"
      for (t = 0; t < hundredths; t += step) {
        if (q1 == "") q1 = piece(n1++, "j", "h", "k", "Space")
        if (q2 == "") q2 = piece(4 + n2++, "Up", "Home", "PgUp", "Enter")
        if (turn++ % 2 == 0) { k = take(q1); if (!sub(/^[^ ]* /, "", q1)) q1 = "" }
        else { k = take(q2); if (!sub(/^[^ ]* /, "", q2)) q2 = "" }
        print "key " k
        print "wait " step
      }
    }'
}

# The same keys by their X names, for xdotool.
x_keys() {
  awk '/^key / { k = $2; if (k == "Space") k = "space"; else if (k == "Enter") k = "Return";
                 else if (k == "PgUp") k = "Prior"; printf "%s ", k }'
}

# recorded_ms FILE: the run's time from the recording's first clock answer to its last.
recorded_ms() {
  zcat "$1" | awk '
    $1 == "clock" { if (seen) { d = $2; if (d < -4320000) d += 8640000; span += d } seen = 1 }
    END { print span * 10 }'
}

text_bytes() { zcat "$1" | wc -c; }
file_bytes() { stat -c %s "$1"; }
per_minute() { awk -v b="$1" -v ms="$2" 'BEGIN { printf "%.0f", (ms > 0 ? b * 60000 / ms : 0) }'; }
kib() { awk -v b="$1" 'BEGIN { printf "%.1f KiB", b / 1024 }'; }

ns_now() { date +%s%N; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# mean, sample standard deviation, lowest and highest of the numbers on stdin
spread() {
  awk '{ v[NR] = $1; s += $1 } END {
    m = s / NR; for (i = 1; i <= NR; ++i) q += (v[i] - m) ^ 2
    lo = hi = v[1]; for (i = 2; i <= NR; ++i) { if (v[i] < lo) lo = v[i]; if (v[i] > hi) hi = v[i] }
    printf "%.3f %.3f %.3f %.3f\n", m, (NR > 1 ? sqrt(q / (NR - 1)) : 0), lo, hi }'
}

headless() { env -u DISPLAY DUVO_BACKEND=headless "$@"; }

missed=0
verdicts=""
# target DESCRIPTION VALUE LIMIT at-most|at-least
target() {
  local verdict=met
  if ! awk -v v="${2:-0}" -v l="$3" -v k="$4" 'BEGIN { exit !((k == "at-most") ? v <= l : v >= l) }'; then
    verdict=MISSED
    missed=1
  fi
  verdicts+=$(printf '  %-52s %10s  %s' "$1" "$2" "$verdict")$'\n'
}

# ---- the size of a recording of fast play, headless ----

mkdir "$work/play"
play_script $((play_seconds * 100)) $((key_ms / 10)) >"$work/play/script"
echo quit >>"$work/play/script"
(cd "$work/play" && headless DUVO_SCRIPT=script DUVO_RECORD=../headless.duvrec "$duvo" >/dev/null) ||
  [ $? -eq 3 ] || { echo "replay_bench: the headless play failed" >&2; exit 1; }
headless_ms=$(recorded_ms "$work/headless.duvrec")
headless_bytes=$(file_bytes "$work/headless.duvrec")
headless_text=$(text_bytes "$work/headless.duvrec")
headless_keys=$(zcat "$work/headless.duvrec" | grep -c '^key ' || true)

# ---- a whole game, recorded, and its replays ----

# A first run with a dump every virtual second finds where the first game has ended (the
# screen turns to text); the recorded run plays up to there and quits.
mkdir "$work/game" "$work/game/dump"
play_script 60000 30 >"$work/game/keys"  # 3.3 keys a second: a longer game
awk '{ print } /^wait/ { t += $2; if (t % 100 == 0) print "dump at" t }' "$work/game/keys" \
  >"$work/game/calibrate"
(cd "$work/game" && headless DUVO_SCRIPT=calibrate DUVO_DUMP=dump "$duvo" >/dev/null) || [ $? -eq 3 ]
game_end=$(ls "$work/game/dump" | sed -n 's/^at\([0-9]*\)\.txt$/\1/p' | sort -n | head -1)
[ -n "$game_end" ] || { echo "replay_bench: the game did not end within its keys" >&2; exit 1; }
awk -v end="$game_end" '{ print } /^wait/ { t += $2; if (t >= end) exit }' "$work/game/keys" \
  >"$work/game/script"
echo quit >>"$work/game/script"
(cd "$work/game" && headless DUVO_SCRIPT=script DUVO_RECORD=../game.duvrec "$duvo" >/dev/null) ||
  [ $? -eq 3 ]
game_ms=$(recorded_ms "$work/game.duvrec")

# replay_ms NAME SETTINGS...: the median wall time of a replay in ms (three decimals).
replay_ms() {
  local name=$1 start end status
  shift
  mkdir -p "$work/replay-$name"
  for _ in $(seq "$runs"); do
    rm -rf "$work/replay-$name/out" "$work/replay-$name/out.wav"
    start=$(ns_now)
    status=0
    (cd "$work/replay-$name" && headless DUVO_REPLAY=../game.duvrec "$@" "$duvo" >/dev/null) ||
      status=$?
    end=$(ns_now)
    if [ "$status" -ne 3 ]; then
      echo "replay_bench: the replay ($name) ended with status $status" >&2
      exit 1
    fi
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", (b - a) / 1e6 }'
  done | median
}
replay_plain=$(replay_ms plain)
replay_wav=$(replay_ms wav DUVO_WAV=out.wav)
replay_both=$(replay_ms both DUVO_WAV=out.wav DUVO_DUMP=out)
times_real() { awk -v v="$game_ms" -v w="$1" 'BEGIN { printf "%.0f", (w > 0 ? v / w : 0) }'; }

# ---- the window ----

window_done=0
if [ "$window_tools" -eq 1 ]; then
  # shellcheck source=bench/xvfb.sh
  . "$here/xvfb.sh"
  start_xvfb replay_bench 90
  export SDL_AUDIODRIVER=dummy
  unset DUVO_BACKEND DUVO_RENDER

  cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

  # launch SETTINGS...: starts the window in a fresh folder, points at it, starts a game; sets pid.
  launch() {
    local dir win
    dir=$(mktemp -d "$work/window.XXXX")
    (cd "$dir" && HOME="$dir" exec env "$@" "$duvo" >/dev/null 2>&1) &
    pid=$!
    win=$(xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1)
    # Keys go where the pointer is: there is no window manager to give the window the focus.
    # (Not --sync: a pointer that is there already never moves, and xdotool waits 15 s for it.)
    xdotool mousemove --window "$win" 100 100
    sleep 0.5
    xdotool key Return  # the title
    sleep 0.7
    xdotool key space   # the greeting
    sleep 1.5
  }

  # SDL ends the program on SIGTERM as on a closed window: the recording gets its end.
  finish() {
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
  }

  # The idle game's CPU in % of one core, with and without a recording, taking turns.
  : >"$work/cpu-plain"
  : >"$work/cpu-record"
  for i in $(seq "$runs"); do
    for kind in plain record; do
      if [ "$kind" = record ]; then launch DUVO_RECORD="$work/idle-$i.duvrec"; else launch; fi
      start=$(cpu_ticks "$pid")
      sleep "$idle_seconds"
      end=$(cpu_ticks "$pid")
      finish
      awk -v t=$((end - start)) -v hz="$tick" -v s="$idle_seconds" \
        'BEGIN { printf "%.3f\n", 100 * t / hz / s }' >>"$work/cpu-$kind"
    done
  done
  read -r cpu_plain sd_plain lo_plain hi_plain < <(spread <"$work/cpu-plain")
  read -r cpu_record sd_record lo_record hi_record < <(spread <"$work/cpu-record")

  # Fast play in the window.
  # The keys of the play alone: launch has passed the title and the greeting.
  play_script $((window_seconds * 100)) $((key_ms / 10)) | tail -n +6 | x_keys >"$work/window-keys"
  launch DUVO_RECORD="$work/window.duvrec"
  keys_start=$(ns_now)
  # shellcheck disable=SC2046
  xdotool key --delay "$key_ms" $(cat "$work/window-keys")
  keys_s=$(awk -v a="$keys_start" -v b="$(ns_now)" 'BEGIN { printf "%.1f", (b - a) / 1e9 }')
  finish
  if zcat "$work/window.duvrec" 2>/dev/null | tail -n 1 | grep -q '^end '; then
    window_ms=$(recorded_ms "$work/window.duvrec")
    window_bytes=$(file_bytes "$work/window.duvrec")
    window_text=$(text_bytes "$work/window.duvrec")
    window_keys=$(zcat "$work/window.duvrec" | grep -c '^key ' || true)
    window_done=1
  else
    echo "replay_bench: the window's recording has no end" >&2
    missed=1
  fi
fi

# ---- the figures ----

echo
echo "size of a recording, two players playing fast ($((1000 / key_ms)) keys a second in all):"
printf '  %-34s %6.1f min  %8s bytes  %10s/min  (text %s/min)\n' "headless ($headless_keys key reads)" \
  "$(awk -v ms="$headless_ms" 'BEGIN { print ms / 60000 }')" "$headless_bytes" \
  "$(kib "$(per_minute "$headless_bytes" "$headless_ms")")" \
  "$(kib "$(per_minute "$headless_text" "$headless_ms")")"
if [ "$window_done" -eq 1 ]; then
  printf '  %-34s %6.1f min  %8s bytes  %10s/min  (text %s/min)\n' \
    "SDL window ($window_keys key reads, ${keys_s} s)" \
    "$(awk -v ms="$window_ms" 'BEGIN { print ms / 60000 }')" "$window_bytes" \
    "$(kib "$(per_minute "$window_bytes" "$window_ms")")" \
    "$(kib "$(per_minute "$window_text" "$window_ms")")"
  target "window's recording <= $((size_target / 1024)) KiB per minute (bytes)" \
    "$(per_minute "$window_bytes" "$window_ms")" "$size_target" at-most
fi

if [ "$window_tools" -eq 1 ]; then
  echo
  echo "CPU of the idle game in the window, % of one core, $runs runs of $idle_seconds s each:"
  printf '  %-20s mean %6.2f  sd %5.2f  (%.2f to %.2f)\n' "without a recording" \
    "$cpu_plain" "$sd_plain" "$lo_plain" "$hi_plain"
  printf '  %-20s mean %6.2f  sd %5.2f  (%.2f to %.2f)\n' "with DUVO_RECORD" \
    "$cpu_record" "$sd_record" "$lo_record" "$hi_record"
  cpu_difference=$(awk -v a="$cpu_record" -v b="$cpu_plain" 'BEGIN { printf "%.2f", a - b }')
  # No measurable cost: the difference of the means within the spread of the runs.
  # Two standard errors of the difference, and never less than one clock tick of a run.
  cpu_noise=$(awk -v a="$sd_plain" -v b="$sd_record" -v n="$runs" -v hz="$tick" \
    -v s="$idle_seconds" 'BEGIN { e = 2 * sqrt((a * a + b * b) / n); t = 100 / hz / s
                                 printf "%.2f", (e > t ? e : t) }')
  echo "  difference $cpu_difference points, noise $cpu_noise points"
  target "recording costs no measurable CPU (points, at most noise)" "$cpu_difference" \
    "$cpu_noise" at-most
fi

echo
printf 'headless replay of a whole two-player game (%.1f recorded s), median of %d:\n' \
  "$(awk -v ms="$game_ms" 'BEGIN { print ms / 1000 }')" "$runs"
printf '  %-30s %9.3f ms  = %6s times real time\n' "replay" "$replay_plain" \
  "$(times_real "$replay_plain")"
printf '  %-30s %9.3f ms  = %6s times real time\n' "replay with DUVO_WAV" "$replay_wav" \
  "$(times_real "$replay_wav")"
printf '  %-30s %9.3f ms  = %6s times real time\n' "replay with DUVO_WAV, DUVO_DUMP" \
  "$replay_both" "$(times_real "$replay_both")"
target "replay >= $replay_target times real time (slowest)" "$(times_real "$replay_both")" \
  "$replay_target" at-least

echo
echo "targets:"
printf '%s' "$verdicts"
if [ "$missed" -ne 0 ] && [ "${REPLAY_BENCH_STRICT:-0}" = 1 ]; then exit 3; fi
exit 0
