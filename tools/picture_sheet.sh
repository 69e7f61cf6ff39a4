#!/bin/sh
# Builds tools/picture_sheet.cpp (the CMake target picture_sheet) in a build of the game and
# writes the picture sheets.
# Usage: tools/picture_sheet.sh [BUILD_DIR] [OUT_DIR]   (defaults: build, sheets)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-sheets}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target picture_sheet
mkdir -p "$out"
"$build/picture_sheet" "$out"
echo "sheets written to $out"
