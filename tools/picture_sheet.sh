#!/bin/sh
# Builds tools/picture_sheet.cpp against a build of the game and writes the picture sheets.
# Usage: tools/picture_sheet.sh [BUILD_DIR] [OUT_DIR]   (defaults: build, sheets)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-sheets}
mkdir -p "$out"
g++ -std=c++20 -O1 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror -I"$root/src" \
  "$root/tools/picture_sheet.cpp" -o "$build/picture_sheet" \
  "$build/libduvo_headless.a" "$build/libduvo_core.a" $(pkg-config --libs libpng)
"$build/picture_sheet" "$out"
echo "sheets written to $out"
