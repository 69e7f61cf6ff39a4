"""The cathedral between the playfields: a line drawing in light grey with black details.

A central tent roof on its drum, eight onion domes on drums round it (each dome with a pattern
of its own), a gallery with an arcade in front, all on a ground line. Shapes are given in
continuous coordinates and sampled at pixel centres; the layout is symmetric about x = 94, so
the picture is symmetric but for the dome patterns. Pixels are 1.37 times as high as wide on the
screen, so round shapes are squashed by that much in y.
"""

import math

from canvas import Canvas, BLACK, DARK_GREY, LIGHT_GREY

WIDTH = 188
HEIGHT = 98
CX = 94.0
ASPECT = 480 / 350  # screen height of a pixel over its width
LINE = LIGHT_GREY
DARK = BLACK
PAPER = DARK_GREY

# The onion's outline, bottom to top: (half width as a share of the widest, height share).
ONION = [(0.62, 0.00), (0.86, 0.10), (1.00, 0.24), (0.98, 0.36), (0.84, 0.50), (0.60, 0.64),
         (0.36, 0.78), (0.16, 0.90), (0.00, 1.00)]


def onion_half_width(t):
    """Half width share at height share t (0 bottom, 1 tip), along the ONION outline."""
    for (w0, t0), (w1, t1) in zip(ONION, ONION[1:]):
        if t0 <= t <= t1:
            return w0 + (w1 - w0) * (t - t0) / (t1 - t0)
    return 0.0


def outline_of(canvas, inside, colour, box):
    """Marks the pixels of a filled region that touch its outside (4-neighbours)."""
    x0, y0, x1, y1 = box
    region = set()
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if inside(x + 0.5, y + 0.5):
                region.add((x, y))
    for (x, y) in region:
        if any((x + dx, y + dy) not in region for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
            canvas.set(x, y, colour)
    return region


def dome(canvas, cx, base, height, half, pattern, spire):
    """An onion dome standing on y = base, tip at base - height, with a cross on a spire."""
    def inside(px, py):
        t = (base - py) / height
        if not 0.0 <= t <= 1.0:
            return False
        return abs(px - cx) <= half * onion_half_width(t)

    def patterned(px, py):
        t = (base - py) / height
        # Across the dome from -1 at its left edge to 1 at its right, at this height.
        u = (px - cx) / max(half * onion_half_width(t), 0.5)
        return pattern(u, t)

    box = (int(cx - half) - 1, int(base - height) - 1, int(cx + half) + 1, int(base) + 1)
    canvas.fill_where(inside, LINE, box)
    canvas.fill_where(lambda px, py: inside(px, py) and patterned(px, py), DARK, box)
    outline_of(canvas, inside, LINE, box)
    tip = int(base - height)
    top = tip - spire
    xl = int(cx) - 1 if cx == int(cx) else int(cx)
    # A cross of two-pixel strokes reads as upright on the tall pixels.
    for x in range(xl, xl + (2 if cx == int(cx) else 1)):
        canvas.vline(x, top, tip, LINE)
    canvas.hline(xl - 2, xl + (3 if cx == int(cx) else 2), top + 2, LINE)


def stripes_twisted(u, t):
    return math.floor((u + 1.0) * 2.5 + t * 3.0) % 2 == 0


def stripes_twisted_back(u, t):
    return stripes_twisted(-u, t)


def zigzag(u, t):
    return math.floor(t * 6.0 + abs(math.sin(u * 4.7)) * 0.9) % 2 == 0


def checker(u, t):
    return (math.floor(u * 2.0 + 2.0) + math.floor(t * 5.0)) % 2 == 0


def ribs(u, t):
    return math.floor((u + 1.0) * 3.0) % 2 == 1


def drum(canvas, cx, top, bottom, half, windows):
    """A round drum: outline, cornice bands, arched windows."""
    x0 = round(cx - half)
    x1 = round(cx + half) - 1
    canvas.fill_rect(x0, top, x1, bottom, PAPER)
    canvas.vline(x0, top, bottom, LINE)
    canvas.vline(x1, top, bottom, LINE)
    canvas.hline(x0 - 1, x1 + 1, top, LINE)
    canvas.hline(x0, x1, top + 2, LINE)
    # The side away from the light in a dither of shadow.
    for y in range(top + 3, bottom + 1):
        if y % 2 == 0:
            canvas.set(x1 - 1, y, DARK)
    # Windows: black slits with a lit sill, evenly spread across the visible face.
    span = x1 - x0 - 1
    for i in range(windows):
        wx = x0 + 1 + round((i + 0.5) * span / windows) - 1
        wy = top + 5
        canvas.fill_rect(wx, wy + 1, wx + 1, wy + 6, DARK)
        canvas.hline(wx - 1, wx + 2, wy + 7, LINE)
    # A second cornice lower down, where the drum meets the church body.
    band = top + 15
    if band + 4 < bottom:
        canvas.hline(x0, x1, band, LINE)
        for x in range(x0 + 2, x1 - 1, 3):
            canvas.set(x, band + 2, DARK)


def kokoshniks(canvas, x0, x1, y, count, height):
    """A row of keel-arched gables, outlined in the line colour, with a dark eye in each."""
    width = (x1 - x0) / count
    for i in range(count):
        a = x0 + i * width
        b = a + width
        mid = (a + b) / 2

        def inside(px, py, a=a, b=b, mid=mid):
            if py > y or px < a or px > b:
                return False
            d = abs(px - mid) / (width / 2)
            return y - py <= height * (1.0 - d * d) ** 0.5 * (1.0 - 0.35 * d)

        box = (int(a) - 1, int(y - height) - 1, int(b) + 1, int(y) + 1)
        canvas.fill_where(inside, PAPER, box)
        outline_of(canvas, inside, LINE, box)
        if height >= 5 and width >= 6:
            canvas.fill_rect(round(mid) - 1, round(y - height / 2), round(mid), round(y - 1), DARK)


def tower(canvas, cx, dome_base, bottom, drum_half, dome_height, dome_half, pattern, windows,
          gables, spire):
    gable_height = 5 if gables else 0
    drum(canvas, cx, dome_base + gable_height, bottom, drum_half, windows)
    if gables:
        kokoshniks(canvas, cx - drum_half - 1, cx + drum_half + 1, dome_base + gable_height,
                   gables, gable_height + 1)
    dome(canvas, cx, dome_base, dome_height, dome_half, pattern, spire)


def tent(canvas):
    """The central tent roof with its drum, its gables, lantern and little dome."""
    top, base = 14, 44
    half = 11.5

    def inside(px, py):
        if not top <= py <= base:
            return False
        return abs(px - CX) <= 1.0 + half * (py - top) / (base - top)

    box = (int(CX - half) - 3, top - 1, int(CX + half) + 3, base + 1)
    canvas.fill_where(inside, PAPER, box)
    outline_of(canvas, inside, LINE, box)
    # Two edges of the eight-sided roof face the viewer; rows of dark tiles between them.
    for y in range(top + 3, base):
        w = 1.0 + half * (y + 0.5 - top) / (base - top)
        for s in (-1, 1):
            canvas.set(int(CX + s * w * 0.38 - (0.5 if s < 0 else 0)), y, LINE)
        if (y - top) % 4 == 1:
            for x in range(int(CX - w) + 2, int(CX + w) - 1):
                if (x + (y - top) // 4) % 3 == 0 and canvas.get(x, y) == PAPER:
                    canvas.set(x, y, DARK)
    # The drum under the roof, with two tiers of gables.
    drum(canvas, CX, base + 10, 84, 13, 4)
    kokoshniks(canvas, CX - 15, CX + 15, base + 10, 4, 6)
    kokoshniks(canvas, CX - 11, CX + 11, base + 5, 3, 5)
    # Lantern and dome on the tip.
    canvas.fill_rect(int(CX) - 3, 9, int(CX) + 2, top, PAPER)
    canvas.frame(int(CX) - 3, 9, int(CX) + 2, top, LINE)
    canvas.fill_rect(int(CX) - 1, 11, int(CX), 12, DARK)
    dome(canvas, CX, 9, 6, 5.0, ribs, 3)


def gallery(canvas):
    """The low gallery in front, with its arcade and the porch under the tent."""
    x0, x1 = 10, WIDTH - 11
    top = 78
    canvas.fill_rect(x0, top, x1, HEIGHT - 2, PAPER)
    canvas.frame(x0, top, x1, HEIGHT - 1, LINE)
    canvas.hline(x0 - 2, x1 + 2, top, LINE)
    canvas.hline(x0, x1, top + 2, LINE)
    # Arcade: round-headed openings in black, six on each side and the porch in the middle.
    openings = [(CX - 6, CX + 6, True)]
    for i in range(6):
        a = x0 + 4 + i * 10
        openings.append((a, a + 6, False))
        openings.append((x1 + 1 - (a - x0) - 6, x1 + 1 - (a - x0), False))
    for a, b, porch in openings:
        mid = (a + b) / 2
        r = (b - a) / 2
        roof = top + (4 if porch else 6)

        def opening(px, py, a=a, b=b, mid=mid, r=r, roof=roof):
            if px < a or px > b or py > HEIGHT - 3 or py < roof:
                return False
            spring = roof + r / ASPECT
            if py >= spring:
                return True
            return ((px - mid) / r) ** 2 + ((py - spring) * ASPECT / r) ** 2 <= 1.0

        canvas.fill_where(opening, DARK, (int(a) - 1, top + 3, int(b) + 1, HEIGHT - 2))
    # Steps up to the porch.
    for k in range(2):
        canvas.hline(int(CX - 8 - 3 * k), int(CX + 7 + 3 * k), HEIGHT - 4 + 2 * k, LINE)


def draw_cathedral():
    c = Canvas(WIDTH, HEIGHT, PAPER)
    tent(c)
    # Small towers between the tent and the big towers, behind them.
    tower(c, CX - 21, 50, 84, 6, 13, 8.0, checker, 1, 0, 4)
    tower(c, CX + 21, 50, 84, 6, 13, 8.0, zigzag, 1, 0, 4)
    # The big towers.
    tower(c, CX - 40, 40, 84, 9, 20, 11.5, stripes_twisted, 2, 2, 6)
    tower(c, CX + 40, 40, 84, 9, 20, 11.5, stripes_twisted_back, 2, 2, 6)
    # The outer towers.
    tower(c, CX - 72, 56, 84, 7, 15, 9.0, ribs, 1, 0, 4)
    tower(c, CX + 72, 56, 84, 7, 15, 9.0, zigzag, 1, 0, 4)
    gallery(c)
    c.hline(0, WIDTH - 1, HEIGHT - 1, LINE)
    return c
