"""The 28 piece images: one solid shape per piece, lit from the top left.

The body colour fills the shape; its right and bottom edges carry two pixels of shade colour and,
inside them, two more of a checkerboard of both, so the piece reads as a raised tile. The outer
corner pixel of every convex corner is left black to round the tile off.
"""

import re

from canvas import (Canvas, BLUE, BROWN, CYAN, DARK_GREY, GREEN, LIGHT_BLUE, LIGHT_CYAN,
                    LIGHT_GREEN, LIGHT_GREY, LIGHT_MAGENTA, MAGENTA, YELLOW)

BLOCK_WIDTH = 16
BLOCK_HEIGHT = 13
IMAGE_WIDTH = 4 * BLOCK_WIDTH
IMAGE_HEIGHT = 4 * BLOCK_HEIGHT
SHADE = 2   # pixels of solid shade at the right and bottom edges
DITHER = 2  # pixels of checkerboard inside them

# (body, shade) by piece kind.
COLOURS = [
    (LIGHT_CYAN, CYAN),
    (LIGHT_MAGENTA, MAGENTA),
    (YELLOW, BROWN),
    (LIGHT_BLUE, BLUE),
    (CYAN, LIGHT_BLUE),
    (LIGHT_GREEN, GREEN),
    (LIGHT_GREY, DARK_GREY),
]

SQUARE_KIND = 1
# The square's centre mark: a checkerboard of shade colour, in pixels of the 32 x 26 square.
SQUARE_MARK = (12, 9, 19, 16)


def read_shapes(pieces_cpp):
    """The box rows of every kind and rotation, read from the game's own piece table."""
    with open(pieces_cpp, encoding="utf-8") as f:
        text = f.read()
    rows = re.findall(r'"([.#]{4})"', text)
    if len(rows) != 7 * 4 * 4:
        raise SystemExit(f"{pieces_cpp}: expected 112 box rows, found {len(rows)}")
    return [[rows[(k * 4 + r) * 4:(k * 4 + r) * 4 + 4] for r in range(4)] for k in range(7)]


def piece_image(box_rows, body, shade, square_mark=False):
    def filled(x, y):
        if not (0 <= x < IMAGE_WIDTH and 0 <= y < IMAGE_HEIGHT):
            return False
        return box_rows[y // BLOCK_HEIGHT][x // BLOCK_WIDTH] == "#"

    image = Canvas(IMAGE_WIDTH, IMAGE_HEIGHT)
    for y in range(IMAGE_HEIGHT):
        for x in range(IMAGE_WIDTH):
            if not filled(x, y):
                continue
            # How far the shape goes on to the right and downwards from this pixel.
            right = next((d for d in range(SHADE + DITHER) if not filled(x + d + 1, y)),
                         SHADE + DITHER)
            down = next((d for d in range(SHADE + DITHER) if not filled(x, y + d + 1)),
                        SHADE + DITHER)
            edge = min(right, down)
            if edge < SHADE:
                colour = shade
            elif edge < SHADE + DITHER:
                colour = shade if (x + y) % 2 else body
            else:
                colour = body
            if _convex_corner(filled, x, y):
                colour = 0
            image.set(x, y, colour)
    if square_mark:
        x0, y0, x1, y1 = SQUARE_MARK
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                image.set(x, y, shade if (x + y) % 2 else body)
    return image


def _convex_corner(filled, x, y):
    for dx in (-1, 1):
        for dy in (-1, 1):
            if not filled(x + dx, y) and not filled(x, y + dy):
                return True
    return False


def sprite_bank(shapes):
    """Canvases by kind, then rotation."""
    return [[piece_image(shapes[k][r], *COLOURS[k], square_mark=(k == SQUARE_KIND))
             for r in range(4)] for k in range(7)]
