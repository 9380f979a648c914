"""Draws the desktop icon, vrenmess.png: a sealed letter on the composer's
blue, 48 x 48 in the 16 display colours. Run from this folder; the PNG is
kept in the project next to this script."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "assets", "src"))
from canvas import (BLACK, BLUE, DARK_GREY, LIGHT_BLUE, LIGHT_GREY, LIGHT_RED, RED, WHITE,  # noqa: E402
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


if __name__ == "__main__":
    draw().save_png(os.path.join(os.path.dirname(os.path.abspath(__file__)), "vrenmess.png"))
