"""PNG previews of indexed canvases in the standard colours, for looking at the pictures."""

from PIL import Image

STANDARD = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
            (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
            (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]


def save_png(canvas, path, scale=1):
    """scale > 1 also stretches the height by 4:3 / (640:350) as a monitor of the time did."""
    im = Image.new("P", (canvas.width, canvas.height))
    im.putpalette([v for rgb in STANDARD for v in rgb])
    im.putdata([c for row in canvas.pixels for c in row])
    if scale > 1:
        im = im.resize((canvas.width * scale, round(canvas.height * scale * 480 / 350)),
                       Image.NEAREST)
    im.save(path)
