"""An indexed-colour canvas and the few drawing primitives the pictures are made of.

Pixels hold colour numbers 0 to 15 of the PC palette. Nothing here is anti-aliased: every
primitive decides each pixel wholly, so the pictures contain only the colours they name.
"""

BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHT_GREY = range(8)
DARK_GREY, LIGHT_BLUE, LIGHT_GREEN, LIGHT_CYAN, LIGHT_RED, LIGHT_MAGENTA, YELLOW, WHITE = range(8, 16)


class Canvas:
    def __init__(self, width, height, colour=0):
        self.width = width
        self.height = height
        self.pixels = [[colour] * width for _ in range(height)]

    def get(self, x, y):
        return self.pixels[y][x]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def hline(self, x0, x1, y, colour):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.set(x, y, colour)

    def vline(self, x, y0, y1, colour):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.set(x, y, colour)

    def fill_rect(self, x0, y0, x1, y1, colour):
        """Inclusive corners."""
        for y in range(y0, y1 + 1):
            self.hline(x0, x1, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        """A one-pixel rectangle with inclusive corners."""
        self.hline(x0, x1, y0, colour)
        self.hline(x0, x1, y1, colour)
        self.vline(x0, y0, y1, colour)
        self.vline(x1, y0, y1, colour)

    def line(self, x0, y0, x1, y1, colour):
        """Bresenham's line, both ends included."""
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx = 1 if x0 < x1 else -1
        sy = 1 if y0 < y1 else -1
        err = dx + dy
        while True:
            self.set(x0, y0, colour)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polyline(self, points, colour):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            self.line(x0, y0, x1, y1, colour)

    def fill_where(self, inside, colour, box=None):
        """Colours every pixel whose centre satisfies inside(x + 0.5, y + 0.5)."""
        x0, y0, x1, y1 = box if box else (0, 0, self.width - 1, self.height - 1)
        for y in range(max(0, y0), min(self.height - 1, y1) + 1):
            for x in range(max(0, x0), min(self.width - 1, x1) + 1):
                if inside(x + 0.5, y + 0.5):
                    self.pixels[y][x] = colour

    def fill_polygon(self, points, colour):
        """Even-odd fill of a polygon given by its corners, sampled at pixel centres."""
        def inside(px, py):
            result = False
            n = len(points)
            for i in range(n):
                xa, ya = points[i]
                xb, yb = points[(i + 1) % n]
                if (ya > py) != (yb > py):
                    xc = xa + (py - ya) * (xb - xa) / (yb - ya)
                    if px < xc:
                        result = not result
            return result

        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.fill_where(inside, colour, (int(min(xs)) - 1, int(min(ys)) - 1,
                                         int(max(xs)) + 1, int(max(ys)) + 1))

    def paste(self, other, x0, y0, transparent=None):
        for y in range(other.height):
            for x in range(other.width):
                c = other.pixels[y][x]
                if c != transparent:
                    self.set(x0 + x, y0 + y, c)

    def paste_mask(self, mask, x0, y0, colour):
        """mask: rows of booleans."""
        for y, row in enumerate(mask):
            for x, on in enumerate(row):
                if on:
                    self.set(x0 + x, y0 + y, colour)

    def crop(self, x0, y0, x1, y1):
        out = Canvas(x1 - x0 + 1, y1 - y0 + 1)
        for y in range(out.height):
            out.pixels[y] = self.pixels[y0 + y][x0:x1 + 1]
        return out

    def mirrored(self):
        """Left to right."""
        out = Canvas(self.width, self.height)
        out.pixels = [list(reversed(row)) for row in self.pixels]
        return out

    def colours(self):
        return {c for row in self.pixels for c in row}
