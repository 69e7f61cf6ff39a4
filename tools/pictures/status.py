"""The status pictures: the game-over banner, the Yin-Yang counter stages, the leader marks."""

from canvas import (Canvas, BLACK, DARK_GREY, GREEN, LIGHT_CYAN, LIGHT_GREEN, WHITE)
from lettering import lettering

BANNER_WIDTH = 144
BANNER_HEIGHT = 26
BANNER_TEXT = "Game over"
BANNER_TEXT_BOX = (21, 5, 122, 20)  # inclusive, inside the banner
ORNAMENT = ["#######",
            "##...##",
            "#.#.#.#",
            "#..#..#",
            "#.#.#.#",
            "##...##",
            "#######"]
ORNAMENT_INSET = 2

COUNTER_WIDTH = 64
COUNTER_HEIGHT = 43
# Player 1's symbol spans x 1 to 61; player 2's stands one pixel further right.
SYMBOL_LEFT = 1.0
SYMBOL_WIDTH = 61.0
DOT_RADIUS = 0.14  # of the symbol's radius

LEADER_WIDTH = 16
LEADER_HEIGHT = 15


def game_over_banner():
    c = Canvas(BANNER_WIDTH, BANNER_HEIGHT, BLACK)
    c.frame(0, 0, BANNER_WIDTH - 1, BANNER_HEIGHT - 1, LIGHT_GREEN)
    size = len(ORNAMENT)
    far_x = BANNER_WIDTH - ORNAMENT_INSET - size
    far_y = BANNER_HEIGHT - ORNAMENT_INSET - size
    for ox in (ORNAMENT_INSET, far_x):
        for oy in (ORNAMENT_INSET, far_y):
            c.paste_mask([[ch == "#" for ch in row] for row in ORNAMENT], ox, oy, LIGHT_GREEN)
    x0, y0, x1, y1 = BANNER_TEXT_BOX
    c.paste_mask(lettering(BANNER_TEXT, x1 - x0 + 1, y1 - y0 + 1), x0, y0, GREEN)
    return c


def _yin_yang_regions(shift):
    """Sets of pixels: the dark half, the light half, and the two dots, for a symbol whose
    left edge is SYMBOL_LEFT + shift."""
    a = SYMBOL_WIDTH / 2
    b = COUNTER_HEIGHT / 2
    cx = SYMBOL_LEFT + shift + a
    cy = b
    dark, light, dark_dot, light_dot = set(), set(), set(), set()
    for y in range(COUNTER_HEIGHT):
        for x in range(COUNTER_WIDTH):
            u = (x + 0.5 - cx) / a
            v = (y + 0.5 - cy) / b
            if u * u + v * v > 1.0:
                continue
            upper = u * u + (v + 0.5) ** 2 <= 0.25
            lower = u * u + (v - 0.5) ** 2 <= 0.25
            is_dark = upper or (u < 0 and not lower)
            (dark if is_dark else light).add((x, y))
            r2 = DOT_RADIUS * DOT_RADIUS
            if u * u + (v + 0.5) ** 2 <= r2:
                light_dot.add((x, y))  # the light dot sits in the dark half's head
            if u * u + (v - 0.5) ** 2 <= r2:
                dark_dot.add((x, y))
    return dark, light, dark_dot, light_dot


def _border(region):
    return {(x, y) for (x, y) in region
            if any((x + dx, y + dy) not in region for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))}


def counter_stage(player, stage):
    c = Canvas(COUNTER_WIDTH, COUNTER_HEIGHT, DARK_GREY)
    c.vline(COUNTER_WIDTH - 1 if player == 1 else 0, 0, COUNTER_HEIGHT - 1, LIGHT_CYAN)
    dark, light, dark_dot, light_dot = _yin_yang_regions(0 if player == 1 else 1)
    whole = dark | light
    if stage >= 1:
        for (x, y) in dark:
            c.set(x, y, BLACK)
        for (x, y) in _border(dark):
            c.set(x, y, WHITE)
    if stage >= 2:
        rim = _border(whole)
        for (x, y) in light:
            c.set(x, y, BLACK if (x, y) in rim else WHITE)
    if stage >= 3:
        for (x, y) in light_dot:
            c.set(x, y, WHITE)
        for (x, y) in dark_dot:
            c.set(x, y, BLACK)
    return c


def counter_images():
    """Player 1's stages 0 to 3, then player 2's."""
    return [counter_stage(p, s) for p in (1, 2) for s in range(4)]


def _chevron(c, height, apex):
    """A left-pointing chevron drawn as a double line, centred on row 7."""
    half = height // 2
    for row in range(7 - half, 7 + half + 1):
        d = abs(row - 7)
        c.set(apex + d, row, LIGHT_GREEN)
        c.set(apex + d + 2, row, LIGHT_GREEN)


def leader_images():
    """Images 0 to 15 in the game's numbering."""
    marks = []
    diamond = Canvas(LEADER_WIDTH, LEADER_HEIGHT, DARK_GREY)
    for x, y in ((8, 6), (7, 7), (9, 7), (8, 8)):
        diamond.set(x, y, LIGHT_GREEN)
    marks.append(diamond)
    for height, apex in ((7, 5), (11, 4), (15, 5)):
        img = Canvas(LEADER_WIDTH, LEADER_HEIGHT, DARK_GREY)
        _chevron(img, height, apex)
        marks.append(img)
    marks[3].vline(0, 0, LEADER_HEIGHT - 1, LIGHT_CYAN)
    blanks = [Canvas(LEADER_WIDTH, LEADER_HEIGHT, DARK_GREY) for _ in range(4)]
    blanks[3].vline(0, 0, LEADER_HEIGHT - 1, LIGHT_CYAN)
    # Player 2's side is player 1's seen in a mirror about the middle of the screen.
    return (marks + [m.mirrored() for m in marks] + blanks + [b.mirrored() for b in blanks])
