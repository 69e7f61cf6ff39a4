#!/usr/bin/env python3
"""Builds the code page 437 fonts from Debian's console-data fonts.

Writes src/pc/video/fonts_data.cpp (Font8x16 and Font8x14, indexed by code page 437 code),
choosing each glyph by the character tools/make_cp437.py gives the code. Standard library
only; running it twice gives identical output.

Usage: tools/make_fonts.py [--fonts DIR] [--root REPO] [--check]
"""

import argparse
import gzip
import os
import struct
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches

import generated  # noqa: E402
from make_cp437 import cp437_char  # noqa: E402

TOOL = "tools/make_fonts.py"
OUTPUT = "src/pc/video/fonts_data.cpp"

FONT_8X16 = "default8x16.psf.gz"
FONT_8X14 = "cp865-8x14.psf.gz"
FONT_8X14_EXTRA = "cp850-8x14.psf.gz"

def fail(message):
    sys.exit("make_fonts.py: " + message)


def read_psf1(path):
    """Returns (charsize, glyphs, unicode) where unicode lists the characters of each glyph,
    or is None when the font has no Unicode table."""
    try:
        with gzip.open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        fail(f"{path} not found (Debian's console-data package has it)")
    if len(data) < 4 or data[0] != 0x36 or data[1] != 0x04:
        fail(f"{path}: not a PSF1 font")
    mode, charsize = data[2], data[3]
    count = 512 if mode & 0x01 else 256
    end = 4 + count * charsize
    if len(data) < end:
        fail(f"{path}: truncated glyph data")
    glyphs = [data[4 + i * charsize : 4 + (i + 1) * charsize] for i in range(count)]
    unicode = None
    if mode & 0x02:
        table = data[end:]
        if len(table) % 2:
            fail(f"{path}: odd-length Unicode table")
        values = struct.unpack(f"<{len(table) // 2}H", table)
        unicode = []
        current = []
        in_sequence = False  # after 0xFFFE come multi-character sequences, which we ignore
        for value in values:
            if value == 0xFFFF:
                unicode.append(current)
                current = []
                in_sequence = False
            elif value == 0xFFFE:
                in_sequence = True
            elif not in_sequence:
                current.append(chr(value))
        if len(unicode) != count:
            fail(f"{path}: Unicode table lists {len(unicode)} glyphs, expected {count}")
    return charsize, glyphs, unicode


def build_8x16(path):
    charsize, glyphs, unicode = read_psf1(path)
    if charsize != 16 or unicode is None:
        fail(f"{path}: expected an 8x16 font with a Unicode table")
    where = {}
    for index, chars in enumerate(unicode):
        for ch in chars:
            where.setdefault(ch, index)
    font = []
    for code in range(256):
        if code == 0:
            font.append(glyphs[0])  # the NUL cell keeps its own (blank) glyph
            continue
        ch = cp437_char(code)
        if ch in unicode[code]:
            font.append(glyphs[code])
        elif ch in where:
            font.append(glyphs[where[ch]])
        else:
            fail(f"{path}: no glyph for code {code} (U+{ord(ch):04X})")
    return font


def build_8x14(path, extra_path):
    charsize, glyphs, _ = read_psf1(path)
    extra_size, extra_glyphs, _ = read_psf1(extra_path)
    if charsize != 14 or extra_size != 14:
        fail("expected 8x14 fonts")
    main_index = {bytes([i]).decode("cp865"): i for i in range(128, 256)}
    extra_index = {bytes([i]).decode("cp850"): i for i in range(128, 256)}
    font = []
    for code in range(256):
        if code < 32 or code == 127:
            font.append(glyphs[code])  # same pictures in every PC code page
            continue
        ch = cp437_char(code)
        if code < 127:
            font.append(glyphs[code])
        elif ch in main_index:
            font.append(glyphs[main_index[ch]])
        elif ch in extra_index:
            font.append(extra_glyphs[extra_index[ch]])
        else:
            fail(f"no 8x14 glyph for code {code} (U+{ord(ch):04X})")
    return font


def code_comment(code):
    ch = cp437_char(code)
    if code == 0:
        return "0x00"
    if ch == " ":
        return f"0x{code:02X} space"
    if ch == "\u00a0":
        return f"0x{code:02X} no-break space"
    if ch == "\\":
        return f"0x{code:02X} backslash"
    return f"0x{code:02X} {ch}"


def emit_font(name, height, font):
    lines = [f"const uint8_t {name}[256][{height}] = {{"]
    for code, glyph in enumerate(font):
        row = ", ".join(f"0x{b:02X}" for b in glyph)
        lines.append(f"    {{{row}}},  // {code_comment(code)}")
    lines.append("};")
    return "\n".join(lines)


def fonts_cpp(font16, font14):
    header = f"""\
{generated.first_line(TOOL, "Debian's console-data fonts")}
// {FONT_8X16} (8x16) and {FONT_8X14} with {FONT_8X14_EXTRA} (8x14),
// rearranged into code page 437 order.
// The font data is covered by the GNU General Public License version 2
// (see /usr/share/doc/console-data/copyright).
// clang-format off

#include "pc/video/fonts.h"

"""
    return header + emit_font("Font8x16", 16, font16) + "\n\n" + emit_font(
        "Font8x14", 14, font14
    ) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts", default="/usr/share/consolefonts")
    parser.add_argument("--root", default=os.path.dirname(here))
    generated.check_argument(parser)
    args = parser.parse_args()

    font16 = build_8x16(os.path.join(args.fonts, FONT_8X16))
    font14 = build_8x14(
        os.path.join(args.fonts, FONT_8X14), os.path.join(args.fonts, FONT_8X14_EXTRA)
    )
    generated.write_or_check(TOOL, args.root, {OUTPUT: fonts_cpp(font16, font14)}, args.check)


if __name__ == "__main__":
    main()
