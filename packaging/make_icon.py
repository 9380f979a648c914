"""Draws the desktop icon: a sealed letter on the composer's blue, 48 x 48
in the 16 display colours, as vrenmess.png and as the scalable vrenmess.svg
(the same pixels as squares, kept sharp at every size). Run from this
folder; both files are kept in the project next to this script."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "assets", "src"))
from canvas import (PALETTE, BLACK, BLUE, DARK_GREY, LIGHT_BLUE, LIGHT_GREY, LIGHT_RED, RED, WHITE,  # noqa: E402
                    YELLOW, Canvas, lit_ellipse)

SIZE = 48


def draw():
    c = Canvas(SIZE, SIZE, BLACK)
    c.fill(1, 1, SIZE - 2, SIZE - 2, BLUE)
    c.bevel(1, 1, SIZE - 2, SIZE - 2, LIGHT_BLUE, BLACK)
    # The letter, its flap drawn as two lines meeting below the middle.
    left, top, right, bottom = 7, 13, 40, 36
    c.fill(left + 1, top + 1, right + 1, bottom + 1, DARK_GREY)  # shadow
    c.fill(left, top, right, bottom, WHITE)
    c.outline(left, top, right, bottom, LIGHT_GREY)
    middle = (left + right) // 2
    c.line(left, top, middle, top + 13, LIGHT_GREY)
    c.line(right, top, middle + 1, top + 13, LIGHT_GREY)
    c.ellipse(middle, top + 14, 5, 5, lit_ellipse(middle, top + 14, 5, 5, [RED, LIGHT_RED, YELLOW]))
    return c


def save_svg(canvas, path):
    """One rectangle for each run of same-coloured pixels in a row."""
    rects = []
    for y in range(canvas.height):
        x = 0
        while x < canvas.width:
            colour = canvas.get(x, y)
            end = x
            while end < canvas.width and canvas.get(end, y) == colour:
                end += 1
            rects.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%06X"/>' % (x, y, end - x, PALETTE[colour]))
            x = end
    with open(path, "w") as out:
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
                  'shape-rendering="crispEdges">\n' % (canvas.width, canvas.height, canvas.width, canvas.height))
        out.write("\n".join(rects) + "\n</svg>\n")


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    icon = draw()
    icon.save_png(os.path.join(here, "vrenmess.png"))
    save_svg(icon, os.path.join(here, "vrenmess.svg"))
