#!/usr/bin/env python3
"""Writes src/pc/video/cp437_data.cpp: the character each code page 437 code's glyph shows.

The codes 32 to 255 come from Python's cp437 codec; 1 to 31 and 127, which the codec reads as
control characters, are the pictures the PC draws for them. Standard library only; running it
twice gives identical output. tools/make_fonts.py picks its glyphs by the same characters.

Usage: tools/make_cp437.py [--root REPO] [--check]
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches

import generated  # noqa: E402

TOOL = "tools/make_cp437.py"
OUTPUT = "src/pc/video/cp437_data.cpp"

# What the PC draws for the control codes 1..31 and for 127.
PICTURES = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
HOUSE = "⌂"


def cp437_char(code):
    """The character that the PC's glyph for code shows."""
    if code == 0:
        return "\0"
    if 1 <= code <= 31:
        return PICTURES[code - 1]
    if code == 127:
        return HOUSE
    return bytes([code]).decode("cp437")


def cp437_data_cpp():
    lines = [
        generated.first_line(TOOL, "Python's cp437 codec"),
        "// The character each code's glyph shows: the codec for 32..255,",
        "// the PC's pictures for 1..31 and 127.",
        "// clang-format off",
        "",
        '#include "pc/video/cp437.h"',
        "",
        "const char32_t Cp437Characters[256] = {",
    ]
    for row in range(0, 256, 8):
        cells = ", ".join(f"0x{ord(cp437_char(c)):04X}" for c in range(row, row + 8))
        lines.append(f"    {cells},  // 0x{row:02X}")
    lines.append("};")
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    generated.check_argument(parser)
    args = parser.parse_args()
    generated.write_or_check(TOOL, args.root, {OUTPUT: cp437_data_cpp()}, args.check)


if __name__ == "__main__":
    main()
