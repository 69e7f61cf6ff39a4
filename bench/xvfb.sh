# shellcheck shell=bash disable=SC2034  # xvfb_pid is for the sourcing script
# Sourced by the scripts that measure or check the window under a virtual X display of their own.
#
# start_xvfb NAME FIRST [SCREEN]: starts Xvfb on the first free display from :FIRST on (scripts
# that may run at once start from different numbers), exports DISPLAY, sets xvfb_pid for the
# caller's cleanup to kill, and waits until the display answers; when none does it says so as NAME
# and ends the script with status 2.
start_xvfb() {
  local name=$1 first=$2 screen=${3:-1280x800x24} n
  for n in $(seq "$first" $((first + 50))); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      Xvfb ":$n" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
      xvfb_pid=$!
      export DISPLAY=":$n"
      break
    fi
  done
  for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "$name: cannot start Xvfb" >&2
  exit 2
}
