"""Draws the face portraits of the sample drive, 96 x 100 pixels each, into
assets/faces/: three players (MARGOT, DESMOND, VIKTOR) and the two stock
faces, NPY (a player without a name) and NPH (a named player without a
picture). The file name is the face code. Run from the repository:
python3 assets/src/make_faces.py
"""

import os

from canvas import *

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
WIDTH, HEIGHT = 96, 100
CX, HEAD_Y, HEAD_RX, HEAD_RY = 48, 44, 19, 25
EYE_Y = 45

# Skin: tones from shadow to light.
PALE = [LIGHT_RED, checker(LIGHT_RED, WHITE), checker(LIGHT_RED, WHITE), sprinkle(WHITE, LIGHT_RED)]
TAN = [checker(LIGHT_RED, BROWN), LIGHT_RED, checker(LIGHT_RED, YELLOW), checker(LIGHT_RED, YELLOW)]
BROWN_SKIN = [checker(BROWN, BLACK), BROWN, BROWN, checker(BROWN, LIGHT_RED)]


class Look:
    """What sets one portrait apart from another."""

    def __init__(self, **fields):
        self.__dict__.update(fields)


def glow(colours):
    """A backdrop that is lightest behind the head and darkens to the edges."""
    def colour_of(x, y):
        distance = (((x - CX) / 60.0) ** 2 + ((y - 40) / 70.0) ** 2) ** 0.5
        return ramp(colours, 1.0 - distance, x, y)
    return colour_of


def torso(c, look):
    c.ellipse(CX, 118, 47, 38, lit_ellipse(CX, 118, 47, 38, look.clothes))


def neck(c, look):
    skin = look.skin
    c.fill(CX - 8, 60, CX + 8, 86, lit_ellipse(CX, 70, 12, 30, skin))
    c.ellipse(CX, 84, 10, 4, lit_ellipse(CX, 84, 10, 4, skin))
    c.fill(CX - 8, 64, CX + 8, 69, lambda x, y: paint_at(skin[0], x, y))  # the chin's shadow


def head(c, look):
    skin = look.skin
    for side in (-1, 1):
        c.ellipse(CX + side * 19, 47, 4, 7, lambda x, y, s=side: paint_at(skin[1 if s < 0 else 0], x, y))
        c.vline(CX + side * 20, 44, 50, paint_at(skin[0], CX, 0) if not callable(skin[0]) else BROWN)
    c.ellipse(CX, HEAD_Y, HEAD_RX, HEAD_RY, lit_ellipse(CX, HEAD_Y, HEAD_RX, HEAD_RY, skin))


def eyes(c, look):
    for side in (-1, 1):
        x = CX + side * 8
        c.ellipse(x + 0.5, EYE_Y + 0.5, 4.5, 2.6, WHITE)
        c.fill(x - 1, EYE_Y - 1, x + 1, EYE_Y + 1, look.iris)
        c.set(x, EYE_Y, BLACK)
        c.set(x - 1, EYE_Y - 1, WHITE)
        c.hline(x - 3, x + 3, EYE_Y - 3, look.lashes)
        c.hline(x - 4, x + 3, EYE_Y - 6, look.brows)
        c.hline(x - 3 + (side > 0), x + 2 + (side > 0), EYE_Y - 7, look.brows)


def glasses(c, colour):
    for side in (-1, 1):
        x = CX + side * 8
        c.ellipse(x + 0.5, EYE_Y + 0.5, 7, 6, lambda px, py, x=x: colour if ((px + 0.5 - x - 0.5) / 7) ** 2 + ((py - EYE_Y) / 6) ** 2 > 0.6 else None)
    c.hline(CX - 2, CX + 2, EYE_Y - 2, colour)
    c.hline(CX - 19, CX - 15, EYE_Y - 2, colour)
    c.hline(CX + 15, CX + 19, EYE_Y - 2, colour)


def nose_and_mouth(c, look):
    shadow = look.nose
    c.vline(CX + 1, EYE_Y + 2, EYE_Y + 8, shadow)
    c.hline(CX - 2, CX + 2, EYE_Y + 9, shadow)
    c.set(CX - 3, EYE_Y + 8, shadow)
    mouth = EYE_Y + 14
    c.hline(CX - 5, CX + 5, mouth, look.lips)
    c.set(CX - 6, mouth - 1, look.lips)
    c.set(CX + 6, mouth - 1, look.lips)
    c.hline(CX - 3, CX + 3, mouth + 1, look.lower_lip)


def portrait(look):
    c = Canvas(WIDTH, HEIGHT)
    c.pattern(0, 0, WIDTH - 1, HEIGHT - 1, glow(look.backdrop))
    look.behind(c, look)
    torso(c, look)
    look.clothing(c, look)
    neck(c, look)
    head(c, look)
    eyes(c, look)
    nose_and_mouth(c, look)
    look.front(c, look)
    return c


def nothing(c, look):
    pass


# --- MARGOT: long copper hair, pale skin, freckles, magenta blouse, gold earrings ---

COPPER = [RED, checker(RED, BROWN), BROWN, checker(BROWN, LIGHT_RED)]


def margot_behind(c, look):
    hair = lit_ellipse(CX, 58, 34, 50, COPPER)
    c.ellipse(CX, 42, 27, 30, hair)
    wave = [(CX - 33, 96), (CX - 30, 90), (CX - 34, 84), (CX - 29, 70), (CX - 27, 44),
            (CX + 27, 44), (CX + 30, 70), (CX + 35, 84), (CX + 31, 90), (CX + 34, 96), (CX + 24, 98),
            (CX - 24, 98)]
    c.polygon(wave, hair)


def margot_clothing(c, look):
    c.polygon([(CX - 9, 82), (CX + 9, 82), (CX, 93)], lambda x, y: paint_at(look.skin[2], x, y))
    c.line(CX - 9, 82, CX, 93, MAGENTA)
    c.line(CX + 9, 82, CX, 93, MAGENTA)
    for x, y in [(CX - 3, 86), (CX + 3, 86), (CX, 88)]:
        c.set(x, y, WHITE)  # a string of pearls


def margot_front(c, look):
    fringe = lit_ellipse(CX, 28, 24, 18, COPPER)
    c.polygon([(CX - 21, 40), (CX - 20, 22), (CX - 8, 14), (CX + 8, 14), (CX + 20, 22), (CX + 21, 44),
               (CX + 14, 30), (CX + 4, 24), (CX - 10, 28), (CX - 17, 34)], fringe)
    for x0, y0, x1, y1 in [(CX - 14, 18, CX - 6, 27), (CX + 2, 16, CX + 14, 28), (CX - 24, 46, CX - 27, 70),
                           (CX + 23, 48, CX + 26, 72), (CX - 28, 74, CX - 31, 92), (CX + 27, 76, CX + 30, 94)]:
        c.line(x0, y0, x1, y1, RED)
    for x, y in [(CX - 12, EYE_Y + 6), (CX - 10, EYE_Y + 8), (CX - 14, EYE_Y + 8), (CX + 10, EYE_Y + 6),
                 (CX + 12, EYE_Y + 8), (CX + 8, EYE_Y + 8)]:
        c.set(x, y, LIGHT_RED)
    for side in (-1, 1):
        x = CX + side * 20
        c.fill(x - 1, 55, x + 1, 57, YELLOW)
        c.set(x, 58, BROWN)


MARGOT = Look(
    backdrop=[BLUE, CYAN, LIGHT_CYAN], skin=PALE, nose=LIGHT_RED,
    clothes=[MAGENTA, checker(MAGENTA, LIGHT_MAGENTA), LIGHT_MAGENTA],
    iris=GREEN, lashes=BLACK, brows=BROWN, lips=RED, lower_lip=LIGHT_RED,
    behind=margot_behind, clothing=margot_clothing, front=margot_front)


# --- DESMOND: brown skin, close-cropped black hair and a full beard, blue jacket, red tie ---

def desmond_clothing(c, look):
    c.polygon([(CX - 14, 82), (CX + 14, 82), (CX + 6, 100), (CX - 6, 100)], WHITE)
    c.polygon([(CX - 14, 82), (CX - 2, 92), (CX - 8, 100), (CX - 20, 88)], LIGHT_GREY)
    c.polygon([(CX + 14, 82), (CX + 2, 92), (CX + 8, 100), (CX + 20, 88)], LIGHT_GREY)
    c.polygon([(CX - 3, 90), (CX + 3, 90), (CX + 4, 100), (CX - 4, 100)], checker(RED, LIGHT_RED))
    c.fill(CX - 2, 88, CX + 2, 90, RED)


def beard(x, y):
    """A trimmed beard: sideburns along the jaw, a moustache, the chin."""
    rim = ((x + 0.5 - CX) / HEAD_RX) ** 2 + ((y + 0.5 - HEAD_Y) / HEAD_RY) ** 2
    moustache = EYE_Y + 11 <= y <= EYE_Y + 12 and abs(x - CX) <= 7
    chin = y >= EYE_Y + 16 or (y >= EYE_Y + 13 and abs(x - CX) > 6)
    jaw = y >= EYE_Y + 2 and rim > 0.72
    if not (moustache or chin or jaw):
        return None
    return DARK_GREY if (x * 3 + y * 5) % 11 == 0 else BLACK


def desmond_front(c, look):
    c.ellipse(CX, 26, 20, 11, lambda x, y: DARK_GREY if (x * 7 + y * 3) % 9 == 0 else BLACK)
    c.fill(CX - 19, 26, CX - 17, 40, BLACK)
    c.fill(CX + 17, 26, CX + 19, 40, BLACK)
    c.ellipse(CX, HEAD_Y, HEAD_RX, HEAD_RY, beard)


DESMOND = Look(
    backdrop=[DARK_GREY, LIGHT_GREY, WHITE], skin=BROWN_SKIN, nose=checker(BROWN, BLACK),
    clothes=[BLUE, checker(BLUE, LIGHT_BLUE), LIGHT_BLUE],
    iris=BROWN, lashes=BLACK, brows=BLACK, lips=RED, lower_lip=LIGHT_RED,
    behind=nothing, clothing=desmond_clothing, front=desmond_front)


# --- VIKTOR: spiky blond hair, round glasses, tan skin, green hoodie ---

BLOND = [BROWN, checker(BROWN, YELLOW), YELLOW, checker(YELLOW, WHITE)]


def viktor_clothing(c, look):
    for side in (-1, 1):
        c.line(CX + side * 6, 86, CX + side * 8, 97, WHITE)
        c.set(CX + side * 8, 98, LIGHT_GREY)
    c.ellipse(CX, 86, 14, 5, lambda x, y: GREEN if y > 85 else None)


def viktor_front(c, look):
    hair = lit_ellipse(CX, 24, 24, 14, BLOND)
    c.ellipse(CX, 26, 20, 10, hair)
    # tufts swept up and to the right, of uneven length
    for base_x, tip_x, tip_y in [(-20, -26, 14), (-14, -15, 4), (-7, -3, 3), (0, 9, 1), (7, 17, 6),
                                 (13, 26, 10), (19, 29, 20)]:
        c.polygon([(CX + base_x - 6, 30), (CX + tip_x, tip_y + 4), (CX + base_x + 6, 30)], hair)
    c.polygon([(CX - 20, 30), (CX - 2, 27), (CX - 10, 34), (CX - 18, 38)], hair)
    c.polygon([(CX + 4, 27), (CX + 20, 30), (CX + 19, 38), (CX + 12, 32)], hair)
    glasses(c, BLACK)


VIKTOR = Look(
    backdrop=[BLUE, LIGHT_BLUE], skin=TAN, nose=checker(LIGHT_RED, BROWN),
    clothes=[GREEN, checker(GREEN, LIGHT_GREEN), LIGHT_GREEN],
    iris=BLUE, lashes=BROWN, brows=BROWN, lips=RED, lower_lip=checker(LIGHT_RED, RED),
    behind=nothing, clothing=viktor_clothing, front=viktor_front)


# --- the stock faces: a grey silhouette without features ---

def silhouette():
    c = Canvas(WIDTH, HEIGHT)
    c.pattern(0, 0, WIDTH - 1, HEIGHT - 1, glow([BLACK, DARK_GREY]))
    tones = [DARK_GREY, checker(DARK_GREY, LIGHT_GREY), LIGHT_GREY]
    c.ellipse(CX, 118, 47, 38, lit_ellipse(CX, 118, 47, 38, tones))
    c.fill(CX - 8, 60, CX + 8, 86, lit_ellipse(CX, 70, 12, 30, tones))
    c.ellipse(CX, HEAD_Y, HEAD_RX, HEAD_RY, lit_ellipse(CX, HEAD_Y, HEAD_RX, HEAD_RY, tones))
    return c


def question_mark(c, glyphs):
    draw_text(c, glyphs, CX - 11, HEAD_Y - 19, "?", WHITE, scale=5, shadow=DARK_GREY)


def no_picture_caption(c, glyphs):
    text = "NO PICTURE"
    left = CX - text_width(text) // 2
    c.fill(left - 3, 87, left + text_width(text) + 2, 97, BLACK)
    draw_text(c, glyphs, left, 89, text, LIGHT_GREY)


def main():
    glyphs = load_glyphs(os.path.join(ASSETS, "glyphs.txt"))
    folder = os.path.join(ASSETS, "faces")
    os.makedirs(folder, exist_ok=True)
    for code, look in (("MARGOT", MARGOT), ("DESMOND", DESMOND), ("VIKTOR", VIKTOR)):
        portrait(look).save_png(os.path.join(folder, code + ".png"))
    nameless = silhouette()
    question_mark(nameless, glyphs)
    nameless.save_png(os.path.join(folder, "NPY.png"))
    unpictured = silhouette()
    no_picture_caption(unpictured, glyphs)
    unpictured.save_png(os.path.join(folder, "NPH.png"))


if __name__ == "__main__":
    main()
