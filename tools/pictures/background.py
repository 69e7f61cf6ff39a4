"""The game screen's background: frames, preview boxes, labels, the logo and the cathedral.

Every element sits at the place where the game's drawing meets it; the coordinates are screen
pixels, both corners inclusive.
"""

from canvas import (Canvas, BLACK, BLUE, DARK_GREY, GREEN, LIGHT_BLUE, LIGHT_CYAN,
                    LIGHT_GREEN)
import cathedral
from lettering import lettering

WIDTH = 640
HEIGHT = 350

PLAYFIELD_FRAMES = [(63, 38, 224, 299), (415, 38, 576, 299)]
PREVIEW_FRAMES = [(239, 64, 304, 117), (334, 64, 400, 117)]
# (text, box, underline from x0 to x1 at y)
LABELS = [("Player 1", (113, 23, 174, 34), (113, 175, 35)),
          ("Player 2", (465, 23, 528, 34), (465, 529, 35))]
LOGO_WORD = "DUVO"
LOGO_BOX = (289, 7, 356, 57)
LOGO_LINE = (283, 359, 32)
CATHEDRAL_AT = (226, 128)
AHEAD_BOX = (294, 254, 347, 264)

LABEL_FONT = "lobster"
LOGO_FONT = "bonum-bold"


def framed_box(canvas, box):
    x0, y0, x1, y1 = box
    canvas.frame(x0, y0, x1, y1, LIGHT_CYAN)
    canvas.fill_rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, BLACK)


def letters_into(canvas, text, box, colour, font):
    x0, y0, x1, y1 = box
    canvas.paste_mask(lettering(text, x1 - x0 + 1, y1 - y0 + 1, font), x0, y0, colour)


def logo(canvas):
    """The word above the dividing line and its mirror image below it."""
    x0, y0, x1, y1 = LOGO_BOX
    lx0, lx1, ly = LOGO_LINE
    upper = lettering(LOGO_WORD, x1 - x0 + 1, ly - y0, LOGO_FONT, solid=0.55, stroke=2.0,
                      specks=False)
    canvas.paste_mask(upper, x0, y0, BLUE)
    canvas.paste_mask(list(reversed(upper)), x0, ly + 1, BLUE)
    canvas.hline(lx0, lx1, ly, LIGHT_BLUE)


def draw_background():
    c = Canvas(WIDTH, HEIGHT, DARK_GREY)
    for box in PLAYFIELD_FRAMES + PREVIEW_FRAMES:
        framed_box(c, box)
    for text, box, (ux0, ux1, uy) in LABELS:
        letters_into(c, text, box, GREEN, LABEL_FONT)
        c.hline(ux0, ux1, uy, LIGHT_GREEN)
    logo(c)
    c.paste(cathedral.draw_cathedral(), *CATHEDRAL_AT)
    letters_into(c, "Ahead", AHEAD_BOX, GREEN, LABEL_FONT)
    return c
