#!/bin/sh
# What switching between the build kinds costs: `make build`, `make test`, `make build`, then
# `make test` again, from empty build folders, with the time of each step and the number of
# objects it compiled. Each configuration has a folder of its own, so the later steps should
# compile nothing. The time of `make test` includes running the tests.
# Usage: bench/build_switch.sh [SCRATCH]   (default: a new folder under /tmp)
set -e
cd "$(dirname "$0")/.."
scratch=${1:-$(mktemp -d)}
build="$scratch/build"
rm -rf "$build" "$build-test"
step() {
  start=$(date +%s.%N)
  objects=$(make "$1" BUILD="$build" 2>&1 | grep -c "Building C") || true
  end=$(date +%s.%N)
  printf '%-12s %6.1f s  %4d objects compiled\n' "make $1" "$(awk "BEGIN { print $end - $start }")" "$objects"
}
step build
step test
step build
step test
rm -rf "$build" "$build-test"
