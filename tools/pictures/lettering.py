"""Lettering rendered from freely licensed fonts and reduced to one colour without anti-aliasing.

The text is rendered large, its inked box is scaled to exactly the box that the picture gives
it, and every target pixel gets the share of ink that covers it. The reduction keeps a pixel when
enough of it is inked, and also keeps the thin strokes of the letters that fall between pixels:
a pixel that is inked more than both its neighbours across the stroke is a stroke's centre and
stays, so hairlines neither vanish nor double. The box's outer rows and columns keep their most
inked pixel, so the lettering fills its box exactly.
"""

import os

from PIL import Image, ImageDraw, ImageFont

# name: (file, Debian package, folders where the package puts it)
FONTS = {
    "lobster": ("lobster.otf", "fonts-lobster", ["/usr/share/fonts/opentype/lobster"]),
    "bonum-bold": ("qbkb.pfb", "tex-gyre", ["/usr/share/fonts/X11/Type1",
                                            "/usr/share/texmf/fonts/type1/public/tex-gyre"]),
}
OVERSAMPLE = 8
RENDER_SIZE = 32  # points at which the shapes are taken; the box decides the final size


def font_path(name):
    file, package, dirs = FONTS[name]
    for d in dirs:
        p = os.path.join(d, file)
        if os.path.exists(p):
            return p
    raise SystemExit(f"{file} not found: install the Debian package {package}")


def coverage(text, width, height, font_name):
    """Ink share 0.0 to 1.0 of each pixel of a width x height box that the text's ink fills."""
    font = ImageFont.truetype(font_path(font_name), RENDER_SIZE * OVERSAMPLE)
    left, top, right, bottom = font.getbbox(text)
    big = Image.new("L", (right - left + 8, bottom - top + 8), 0)
    ImageDraw.Draw(big).text((4 - left, 4 - top), text, font=font, fill=255)
    big = big.crop(big.getbbox())
    fine = big.resize((width * OVERSAMPLE, height * OVERSAMPLE), Image.BILINEAR)
    small = fine.resize((width, height), Image.BOX)
    data = list(small.getdata())
    return [[data[y * width + x] / 255.0 for x in range(width)] for y in range(height)]


def reduce(cover, solid=0.5, stroke=0.22):
    """One-colour mask from ink shares; see the module note for the rules."""
    h = len(cover)
    w = len(cover[0])

    def at(x, y):
        return cover[y][x] if 0 <= x < w and 0 <= y < h else 0.0

    mask = [[False] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            c = cover[y][x]
            if c >= solid:
                mask[y][x] = True
            elif c >= stroke:
                across_h = c > at(x - 1, y) and c >= at(x + 1, y)
                across_v = c > at(x, y - 1) and c >= at(x, y + 1)
                mask[y][x] = across_h or across_v
    for y in (0, h - 1):
        if not any(mask[y]):
            mask[y][max(range(w), key=lambda x: cover[y][x])] = True
    for x in (0, w - 1):
        if not any(mask[y][x] for y in range(h)):
            mask[max(range(h), key=lambda y: cover[y][x])][x] = True
    return mask


def without_specks(mask):
    """Drops the pixels that touch at most one other one side on: the noise that a font's
    serifs leave at small sizes."""
    h = len(mask)
    w = len(mask[0])
    out = [row[:] for row in mask]
    for y in range(h):
        for x in range(w):
            if mask[y][x]:
                sides = sum(1 for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                            if 0 <= x + dx < w and 0 <= y + dy < h and mask[y + dy][x + dx])
                if sides <= 1:
                    out[y][x] = False
    return out


def lettering(text, width, height, font_name="lobster", solid=0.5, stroke=0.22, specks=True):
    """stroke above 1 switches the hairline rule off; specks=False drops lone pixels."""
    mask = reduce(coverage(text, width, height, font_name), solid, stroke)
    return mask if specks else without_specks(mask)
