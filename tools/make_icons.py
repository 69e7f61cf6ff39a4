#!/usr/bin/python3
"""Makes the desktop icons from the game's own piece images.

Reads the piece images as the program holds them (src/graphics/sprite_bank_data.cpp, made by
tools/pictures/make_pictures.py), lays five of them into a small wall of 5 x 4 blocks, shows it
as the monitor did (pixels 48/35 times as tall as wide, the 640 x 350 screen filling 4:3) and
writes it at every icon size of the hicolor theme: data/icons/hicolor/NxN/apps/duvo.png, on a
transparent ground. Needs Pillow (python3-pil). Running it again gives the same pixels.

Usage: tools/make_icons.py [--root REPO] [--check] [--sheet FILE]
  --check  compare the pixels of the committed icons with what the tool makes instead of
           writing them; exit 1 naming each icon that differs
  --sheet  also write every size side by side on a light and a dark ground into FILE
"""

import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "pictures"))

from PIL import Image  # noqa: E402

import planar  # noqa: E402  (tools/pictures/planar.py: the planar format)
from preview import STANDARD  # noqa: E402  (the standard colours)

TOOL = "tools/make_icons.py"
SPRITES = "src/graphics/sprite_bank_data.cpp"
SIZES = [16, 22, 24, 32, 48, 64, 128, 256]

KINDS, ROTATIONS = 7, 4
IMAGE_WIDTH, IMAGE_HEIGHT = 64, 52  # a piece image: its 4 x 4 box of blocks
BLOCK_WIDTH, BLOCK_HEIGHT = 16, 13

# The wall, in blocks: (kind, rotation, column, row) of each piece image's box. The five pieces
# fill the 5 x 4 blocks exactly, each in its own colour: square, J, Z, L and bar.
WALL_COLUMNS, WALL_ROWS = 5, 4
WALL = [(1, 0, 0, 0), (6, 1, 2, -1), (3, 0, 2, 1), (5, 3, 0, 1), (2, 0, 1, 2)]

# The screen's 350 lines filled the height that 480 square pixels would have.
ASPECT = 480 / 350
# Drawn this many times over with sharp pixels before the smooth reduction to each size, so that
# the reduction averages whole screen pixels.
MAGNIFY = 8


def read_sprite_bank(root):
    """The 28 images as rows of colour numbers, by kind then rotation."""
    with open(os.path.join(root, SPRITES), encoding="utf-8") as f:
        text = f.read()
    table = text[text.index("= {") + 3:text.rindex("};")]
    data = bytes(int(h, 16) for h in re.findall(r"0x([0-9A-Fa-f]{2})", table))
    image_bytes = IMAGE_WIDTH // 8 * IMAGE_HEIGHT * 4
    if len(data) != KINDS * ROTATIONS * image_bytes:
        raise SystemExit(f"{TOOL}: {SPRITES} holds {len(data)} bytes, expected "
                         f"{KINDS * ROTATIONS * image_bytes}")
    plane = image_bytes // 4
    images = []
    for i in range(KINDS * ROTATIONS):
        chunk = data[i * image_bytes:(i + 1) * image_bytes]
        planes = [chunk[k * plane:(k + 1) * plane] for k in range(4)]
        images.append(planar.from_planes(planes, IMAGE_WIDTH // 8, IMAGE_HEIGHT))
    return [images[k * ROTATIONS:(k + 1) * ROTATIONS] for k in range(KINDS)]


def build_wall(bank):
    """Colour numbers of the wall, None where it is transparent."""
    width, height = WALL_COLUMNS * BLOCK_WIDTH, WALL_ROWS * BLOCK_HEIGHT
    wall = [[None] * width for _ in range(height)]
    for kind, rotation, column, row in WALL:
        image = bank[kind][rotation]
        for y in range(IMAGE_HEIGHT):
            for x in range(IMAGE_WIDTH):
                colour = image[y][x]
                if colour == 0:
                    continue
                wx, wy = x + column * BLOCK_WIDTH, y + row * BLOCK_HEIGHT
                if not (0 <= wx < width and 0 <= wy < height) or wall[wy][wx] is not None:
                    raise SystemExit(f"{TOOL}: the pieces of the wall overlap or stick out; "
                                     "the piece images have changed shape")
                wall[wy][wx] = colour
    for row in range(WALL_ROWS):
        for column in range(WALL_COLUMNS):
            if wall[row * BLOCK_HEIGHT + BLOCK_HEIGHT // 2][column * BLOCK_WIDTH + 8] is None:
                raise SystemExit(f"{TOOL}: the wall has a hole; the piece images have changed")
    return wall


def wall_image(wall):
    """The wall as an RGBA picture at the monitor's aspect, magnified with sharp pixels."""
    height, width = len(wall), len(wall[0])
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    image.putdata([(0, 0, 0, 0) if c is None else STANDARD[c] + (255,)
                   for row in wall for c in row])
    return image.resize((width * MAGNIFY, round(height * MAGNIFY * ASPECT)), Image.NEAREST)


def icon(picture, size):
    """The picture reduced to fit a size x size square with a small margin, centred."""
    room = size - 2 * (size // 32)
    scale = min(room / picture.width, room / picture.height)
    width, height = round(picture.width * scale), round(picture.height * scale)
    reduced = picture.resize((width, height), Image.LANCZOS)
    out = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    out.paste(reduced, ((size - width) // 2, (size - height) // 2))
    return out


def icon_path(size):
    return f"data/icons/hicolor/{size}x{size}/apps/duvo.png"


def same_pixels(path, image):
    try:
        with Image.open(path) as old:
            return old.mode == image.mode and old.size == image.size and \
                old.tobytes() == image.tobytes()
    except FileNotFoundError:
        return False


def write_sheet(icons, path):
    width = sum(SIZES) + 8 * (len(SIZES) + 1)
    sheet = Image.new("RGBA", (width, 2 * (max(SIZES) + 16)), (0, 0, 0, 0))
    for band, ground in enumerate([(230, 230, 230, 255), (40, 40, 40, 255)]):
        top = band * (max(SIZES) + 16)
        sheet.paste(ground, (0, top, width, top + max(SIZES) + 16))
        x = 8
        for size in SIZES:
            sheet.alpha_composite(icons[size], (x, top + 8))
            x += size + 8
    sheet.save(path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--check", action="store_true",
                        help="compare with the committed icons instead of writing them; "
                             "exit 1 naming each icon that differs")
    parser.add_argument("--sheet")
    args = parser.parse_args()
    picture = wall_image(build_wall(read_sprite_bank(args.root)))
    icons = {size: icon(picture, size) for size in SIZES}
    differ = []
    for size, image in icons.items():
        path = os.path.join(args.root, icon_path(size))
        if same_pixels(path, image):
            continue
        if args.check:
            differ.append(icon_path(size))
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            image.save(path)
    if args.sheet:
        write_sheet(icons, args.sheet)
    for name in differ:
        print(f"{TOOL} --check: {name} differs from what the tool makes; run {TOOL}",
              file=sys.stderr)
    if differ:
        sys.exit(1)


if __name__ == "__main__":
    main()
