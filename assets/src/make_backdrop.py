"""Draws assets/backdrop.png, the composer's 640 x 350 backdrop, around the
places where the program prints and draws:

  message rows 4-14 and ruler row 15      x 32-599, y 42-209 (text cells)
  title and banner in the bitmap font     x 42-401 and 456-599, y 212-219
  faces (up to 96 x 100)                  at (100, 230) and (310, 230)
  names under the faces (bitmap font)     x 36-185 and 250-399, y 334-341
  key legend and status line, rows 19-23  x 456-615, y 252-321
  the dialog panel                        (49, 49)-(591, 101), over the messages

Those places stay black; the frame, the title band and the landscape go
around them. Run from the repository: python3 assets/src/make_backdrop.py
"""

import os
import random

from canvas import *

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def base_texture(x, y):
    """The panel surface: dark blue with a faint grain."""
    return BLACK if x % 4 == 0 and y % 4 == (x // 4) % 2 * 2 else BLUE


def well(c, x0, y0, x1, y1):
    """A black recess with a two-line frame: the dialog panel's blues."""
    c.fill(x0, y0, x1, y1, BLACK)
    c.bevel(x0, y0, x1, y1, BLACK, LIGHT_CYAN)
    c.bevel(x0 + 1, y0 + 1, x1 - 1, y1 - 1, LIGHT_BLUE, LIGHT_BLUE)


def plate(c, x0, y0, x1, y1):
    """A raised strip for text in the bitmap font."""
    c.fill(x0, y0, x1, y1, BLUE)
    c.bevel(x0, y0, x1, y1, LIGHT_BLUE, BLACK)


def screen_frame(c):
    c.pattern(0, 0, 639, 349, base_texture)
    c.bevel(0, 0, 639, 349, LIGHT_BLUE, BLACK)
    c.bevel(1, 1, 638, 348, LIGHT_CYAN, BLUE)


def sky(c, x0, y0, x1, y1, rng):
    """Night sky, from black at the top to blue at the horizon, with stars."""
    height = y1 - y0

    def sky_colour(x, y):
        t = (y - y0) / height
        if t < 0.4:
            return BLACK
        if t < 0.65:
            return BLUE if x % 4 == (y * 2) % 4 else BLACK
        return checker(BLUE, BLACK)(x, y)

    c.pattern(x0, y0, x1, y1, sky_colour)
    for _ in range(90):
        x, y = rng.randint(x0, x1), rng.randint(y0, y0 + height * 3 // 4)
        c.set(x, y, rng.choice([WHITE, LIGHT_GREY, LIGHT_GREY, LIGHT_BLUE, DARK_GREY, DARK_GREY]))


def ridge_heights(rng, x0, x1, low, high, spacing):
    """Peaks and valleys in turn at random places and heights, joined by
    straight slopes."""
    points, x, middle = [], x0 - rng.randint(0, spacing), (low + high) // 2
    while x <= x1 + spacing:
        peak = len(points) % 2 == 0
        points.append((x, rng.randint(middle, high) if peak else rng.randint(low, middle)))
        x += rng.randint(spacing // 3, spacing // 2)
    heights = {}
    for (xa, ha), (xb, hb) in zip(points, points[1:]):
        for x in range(xa, xb):
            heights[x] = ha + (hb - ha) * (x - xa) / (xb - xa)
    return {x: int(round(h)) for x, h in heights.items()}


def mountains(c, rng, x0, x1, bottom, clear_from, clear_to):
    """A far range in blue with snow on its peaks, lit from the moon on the
    right, and near hills in black; low between clear_from and clear_to,
    where the lettering stands."""
    far = ridge_heights(rng, x0 - 1, x1 + 1, 3, 21, 34)
    near = ridge_heights(rng, x0 - 1, x1 + 1, 1, 6, 26)
    for x in far:
        distance = max(clear_from - x, x - clear_to, 0)
        far[x] = min(far[x], 4 + distance // 3)
    for x in range(x0, x1 + 1):
        top = bottom - far[x]
        lit = far[x + 1] >= far[x] if x + 1 in far else False
        for y in range(top, bottom + 1):
            depth = y - top
            if far[x] >= 15 and depth < far[x] - 13:
                colour = WHITE if depth == 0 or lit else LIGHT_GREY
            elif depth == 0:
                colour = LIGHT_BLUE
            elif not lit and depth < 4:
                colour = checker(LIGHT_BLUE, BLUE)(x, y)
            else:
                colour = BLUE if (x + y) % 3 else DARK_GREY
            c.set(x, y, colour)
        for y in range(bottom - near[x], bottom + 1):
            c.set(x, y, BLACK)


def moon(c, cx, cy, r):
    c.ellipse(cx, cy, r, r, lambda x, y: YELLOW if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 < (r - 1.2) ** 2 else WHITE)
    c.ellipse(cx - 3, cy - 2, r - 1, r - 1, lambda x, y: BLACK if c.get(x, y) in (YELLOW, WHITE) else None)


def logo_colour(dx, dy):
    """Gold lettering with a glint along the top of each stroke."""
    return WHITE if dy % 3 == 0 and dy < 9 else YELLOW


def draw_logo(c, glyphs, x, y, text):
    """Gold letters standing out of the sky: a brown side, a black rim."""
    pixels = text_pixels(glyphs, text, 3, advance=7)
    for px, py in pixels:
        for d in range(-1, 4):
            for e in range(-1, 4):
                c.set(x + px + d, y + py + e, BLACK)
    for depth in (2, 1):
        for px, py in pixels:
            c.set(x + px + depth, y + py + depth, BROWN)
    for px, py in pixels:
        c.set(x + px, y + py, logo_colour(px, py))


def title_band(c, glyphs):
    x0, y0, x1, y1 = 16, 3, 623, 36
    well(c, x0, y0, x1, y1)
    logo, subtitle = "VREN", "MESSAGE COMPOSER"
    logo_width = text_width(logo, 3, advance=7)
    width = logo_width + 16 + text_width(subtitle, 2)
    left = (640 - width) // 2
    rng = random.Random(1989)
    sky(c, x0 + 2, y0 + 2, x1 - 2, y1 - 2, rng)
    mountains(c, rng, x0 + 2, x1 - 2, y1 - 2, left - 4, left + width + 4)
    moon(c, 566, 13, 6)
    draw_logo(c, glyphs, left, 8, logo)
    draw_text(c, glyphs, left + logo_width + 16, 15, subtitle,
              lambda dx, dy: WHITE if dy < 4 else LIGHT_CYAN, scale=2, outline=BLACK)


def diamond(c, cx, cy, colour):
    for dy in range(-3, 4):
        c.hline(cx - (3 - abs(dy)), cx + (3 - abs(dy)), cy + dy, colour)


def editing_area(c):
    """The black area of the message rows, the ruler, the title and the banner."""
    well(c, 16, 38, 623, 225)
    plate(c, 32, 210, 607, 222)
    c.fill(40, 211, 403, 220, BLACK)
    c.fill(454, 211, 601, 220, BLACK)
    for i, x in enumerate(range(414, 445, 10)):
        diamond(c, x, 215, LIGHT_CYAN if i == 1 or i == 2 else LIGHT_BLUE)


def player_card(c, glyphs, face_x, name_x, label):
    face_y, name_y = 230, 334
    well(c, face_x - 2, face_y - 2, face_x + 97, face_y + 101)
    well(c, name_x - 4, name_y - 2, face_x + 97, name_y + 9)
    label_x = name_x - 2 + (face_x - 2 - (name_x - 4) - text_width(label, 2)) // 2
    draw_text(c, glyphs, label_x, 268, label, LIGHT_CYAN, scale=2, shadow=BLACK)


def envelope(c, x, y):
    """A sealed letter flying from the writer's face to the addressee's."""
    width, height = 28, 18
    c.fill(x, y, x + width - 1, y + height - 1, WHITE)
    c.bevel(x, y, x + width - 1, y + height - 1, WHITE, LIGHT_GREY)
    middle = x + width // 2
    c.line(x, y, middle - 1, y + 10, LIGHT_GREY)
    c.line(x + width - 1, y, middle, y + 10, LIGHT_GREY)
    c.line(x, y + height - 1, middle - 4, y + 9, LIGHT_GREY)
    c.line(x + width - 1, y + height - 1, middle + 3, y + 9, LIGHT_GREY)
    c.ellipse(middle, y + 10, 3, 3, RED)
    c.set(middle - 1, y + 9, LIGHT_RED)
    for i, (length, colour) in enumerate([(8, LIGHT_BLUE), (12, LIGHT_CYAN), (8, LIGHT_BLUE)]):
        c.hline(x - 4 - length, x - 4, y + 4 + 5 * i, colour)


def key_panel(c, glyphs):
    x0, y0, x1, y1 = 448, 228, 623, 343
    well(c, x0, y0, x1, y1)
    label = "KEYS"
    left = (x0 + x1 + 1 - text_width(label)) // 2
    draw_text(c, glyphs, left, 238, label, LIGHT_BLUE)
    c.hline(x0 + 10, left - 6, 241, BLUE)
    c.hline(left + text_width(label) + 5, x1 - 10, 241, BLUE)


def main():
    glyphs = load_glyphs(os.path.join(ASSETS, "glyphs.txt"))
    c = Canvas(640, 350)
    screen_frame(c)
    title_band(c, glyphs)
    editing_area(c)
    player_card(c, glyphs, 100, 36, "FROM")
    player_card(c, glyphs, 310, 250, "TO")
    envelope(c, 220, 266)
    key_panel(c, glyphs)
    c.save_png(os.path.join(ASSETS, "backdrop.png"))


if __name__ == "__main__":
    main()
