#!/usr/bin/env python3
"""Encodes tools/info_lines.txt into the stored line table src/shell/info_lines_data.cpp.

Each character c at position p (from 1) of a line is stored as a number v with
(MULTIPLIER * p + v) // DIVISOR == c; the spare remainder varies so that equal characters do not
give equal numbers. Each line ends with the marker 32767. Running it twice gives the same file.

Usage: tools/encode_info_lines.py [--root REPO] [--check]
"""
import argparse
import pathlib
import re
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches

import generated  # noqa: E402

TOOL = "tools/encode_info_lines.py"
OUTPUT = "src/shell/info_lines_data.cpp"

MULTIPLIER = 7
DIVISOR = 3
END = 32767
CAPACITY = 86
TITLE_WIDTHS = {4: 24, 5: 30, 6: 36, 7: 36, 8: 30, 9: 24}


def to_cp437(text, where):
    try:
        return list(text.encode("cp437"))
    except UnicodeEncodeError as e:
        sys.exit(f"{where}: {e}")


def expand(text, where):
    """The line's bytes with the {..} codes of the text writer written out."""
    out = []
    pos = 0
    for m in re.finditer(r"\{([^}]*)\}", text):
        out += to_cp437(text[pos:m.start()], where)
        parts = m.group(1).split(" ")
        if parts == ["n"]:
            out += [10, 13]
        elif len(parts) == 2 and parts[0] in ("v", "h"):
            out += [92, ord(parts[0]), int(parts[1])]
        elif len(parts) == 3 and parts[0] == "w":
            out += [92, ord("w")] + to_cp437(parts[1], where) + [int(parts[2])]
        else:
            sys.exit(f"{where}: unknown code {{{m.group(1)}}}")
        pos = m.end()
    return out + to_cp437(text[pos:], where)


def read_lines(path):
    lines = {}
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not raw or raw.startswith("#"):
            continue
        index, _, text = raw.partition(": ")
        where = f"{path.name}:{number}"
        i = int(index)
        if i in TITLE_WIDTHS:
            width = TITLE_WIDTHS[i]
            if len(text) > width:
                sys.exit(f"{where}: title line wider than {width}")
            left = (width - len(text)) // 2
            text = " " * left + text + " " * (width - len(text) - left)
        lines[i] = expand(text, where)
        if len(lines[i]) > CAPACITY:
            sys.exit(f"{where}: {len(lines[i])} characters, at most {CAPACITY}")
    if sorted(lines) != list(range(31)):
        sys.exit(f"{path.name}: lines 0 to 30 are needed")
    return [lines[i] for i in range(31)]


def encode(lines):
    numbers = []
    for index, line in enumerate(lines):
        for p, c in enumerate(line, 1):
            spare = (p * 5 + index) % DIVISOR
            v = c * DIVISOR - MULTIPLIER * p + spare
            assert (MULTIPLIER * p + v) // DIVISOR == c
            numbers.append(v)
        numbers.append(END)
    return numbers


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=str(pathlib.Path(__file__).resolve().parent.parent))
    generated.check_argument(parser)
    args = parser.parse_args()
    root = pathlib.Path(args.root)
    numbers = encode(read_lines(root / "tools" / "info_lines.txt"))
    rows = [", ".join(str(n) for n in numbers[i:i + 14]) for i in range(0, len(numbers), 14)]
    body = ",\n    ".join(rows)
    text = f"""{generated.first_line(TOOL, "tools/info_lines.txt")}
// clang-format off
#include "shell/info_lines.h"

extern const int16_t InfoLineTable[] = {{
    {body}}};
extern const size_t InfoLineTableSize = sizeof InfoLineTable / sizeof InfoLineTable[0];
"""
    generated.write_or_check(TOOL, str(root), {OUTPUT: text}, args.check)


if __name__ == "__main__":
    main()
