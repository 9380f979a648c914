"""A 16-colour drawing surface for the sample drive's pictures, written out
as palette PNGs whose palette index is the colour index (standard library
only: zlib for the PNG)."""

import struct
import zlib

PALETTE = [
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
]

BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHT_GREY = range(8)
DARK_GREY, LIGHT_BLUE, LIGHT_GREEN, LIGHT_CYAN, LIGHT_RED, LIGHT_MAGENTA, YELLOW, WHITE = range(8, 16)


class Canvas:
    def __init__(self, width, height, colour=BLACK):
        self.width = width
        self.height = height
        self.pixels = bytearray([colour]) * (width * height)

    def set(self, x, y, colour):
        """Sets one pixel to a colour or colour_of(x, y); outside the canvas, nothing."""
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = colour(x, y) if callable(colour) else colour

    def get(self, x, y):
        return self.pixels[y * self.width + x]

    def fill(self, x0, y0, x1, y1, colour):
        """Fills the rectangle with corners (x0, y0) and (x1, y1), both inside,
        with a colour or colour_of(x, y)."""
        if callable(colour):
            return self.pattern(x0, y0, x1, y1, colour)
        for y in range(max(y0, 0), min(y1, self.height - 1) + 1):
            for x in range(max(x0, 0), min(x1, self.width - 1) + 1):
                self.pixels[y * self.width + x] = colour

    def pattern(self, x0, y0, x1, y1, colour_of):
        """Fills a rectangle with colour_of(x, y)."""
        for y in range(max(y0, 0), min(y1, self.height - 1) + 1):
            for x in range(max(x0, 0), min(x1, self.width - 1) + 1):
                colour = colour_of(x, y)
                if colour is not None:
                    self.pixels[y * self.width + x] = colour

    def hline(self, x0, x1, y, colour):
        self.fill(x0, y, x1, y, colour)

    def vline(self, x, y0, y1, colour):
        self.fill(x, y0, x, y1, colour)

    def outline(self, x0, y0, x1, y1, colour):
        self.hline(x0, x1, y0, colour)
        self.hline(x0, x1, y1, colour)
        self.vline(x0, y0, y1, colour)
        self.vline(x1, y0, y1, colour)

    def bevel(self, x0, y0, x1, y1, light, dark):
        """An outline lit from the top left: light top and left, dark bottom and right."""
        self.hline(x0, x1, y0, light)
        self.vline(x0, y0, y1, light)
        self.hline(x0 + 1, x1, y1, dark)
        self.vline(x1, y0 + 1, y1, dark)

    def ellipse(self, cx, cy, rx, ry, colour_of):
        """Fills the ellipse of centre (cx, cy) and radii rx, ry with colour_of(x, y)
        (a colour number is taken as a plain colour)."""
        paint = colour_of if callable(colour_of) else (lambda x, y: colour_of)
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0:
                    colour = paint(x, y)
                    if colour is not None:
                        self.set(x, y, colour)

    def polygon(self, points, colour_of):
        """Fills a polygon (even-odd rule, pixel centres)."""
        paint = colour_of if callable(colour_of) else (lambda x, y: colour_of)
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            yc = y + 0.5
            crossings = []
            for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
                if (ya <= yc) != (yb <= yc):
                    crossings.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            crossings.sort()
            for xl, xr in zip(crossings[::2], crossings[1::2]):
                for x in range(int(round(xl)), int(round(xr))):
                    colour = paint(x, y)
                    if colour is not None:
                        self.set(x, y, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.set(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def blit(self, other, x0, y0, transparent=None):
        for y in range(other.height):
            for x in range(other.width):
                colour = other.get(x, y)
                if colour != transparent:
                    self.set(x0 + x, y0 + y, colour)

    def save_png(self, path):
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 3, 0, 0, 0)
        palette = b"".join(struct.pack(">I", c)[1:] for c in PALETTE)
        rows = b"".join(b"\0" + bytes(self.pixels[y * self.width:(y + 1) * self.width])
                        for y in range(self.height))
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", palette) +
                      chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


BAYER_4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def ramp(colours, t, x, y):
    """The colour at t (0 to 1) of a ramp through `colours`, ordered-dithered
    between neighbouring colours."""
    t = min(max(t, 0.0), 1.0) * (len(colours) - 1)
    step = min(int(t), len(colours) - 2)
    return colours[step + 1] if (t - step) * 16 > BAYER_4[y % 4][x % 4] + 0.5 else colours[step]


def paint_at(colour, x, y):
    """A colour number as it is, or colour_of(x, y)."""
    return colour(x, y) if callable(colour) else colour


def lit_ellipse(cx, cy, rx, ry, tones, light_x=-0.35, light_y=-0.25):
    """colour_of for a rounded body lit from the upper left. tones run from
    the shadow side to the lit front; each is a colour or colour_of."""
    def colour_of(x, y):
        u, v = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
        depth = max(0.0, 1.0 - u * u - v * v) ** 0.5
        brightness = light_x * u + light_y * v + 0.7 * depth  # about -0.4 to 0.85
        band = int((brightness + 0.05) / 0.8 * len(tones))
        return paint_at(tones[min(max(band, 0), len(tones) - 1)], x, y)
    return colour_of


def checker(a, b):
    """A colour_of that dithers two colours in a checkerboard."""
    return lambda x, y: a if (x + y) % 2 == 0 else b


def sprinkle(a, b):
    """A colour_of of mostly a, with every fourth pixel b."""
    return lambda x, y: b if x % 2 == 0 and (y + x // 2) % 2 == 0 else a


def load_glyphs(sheet_path):
    """The glyph sheet's glyphs as {character: rows of colour numbers}."""
    glyphs, current, ink = {}, None, 15
    for raw in open(sheet_path, encoding="ascii"):
        line = raw.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("ink "):
            ink = int(line[4:])
        elif line.startswith("glyph "):
            name = line[6:].strip()
            current = glyphs.setdefault(" " if name == "space" else name, [])
        elif line.startswith("slot "):
            current = []
        else:
            current.append([0 if c == "." else ink if c == "#" else int(c, 16) for c in line])
    return glyphs


def text_pixels(glyphs, text, scale=1, advance=6):
    """The pixels of the strokes of text (glyph backgrounds left out), scaled."""
    pixels = set()
    for i, character in enumerate(text):
        for gy, row in enumerate(glyphs.get(character, [])):
            for gx, value in enumerate(row):
                if value:
                    for dy in range(scale):
                        for dx in range(scale):
                            pixels.add(((i * advance + gx) * scale + dx, gy * scale + dy))
    return pixels


def draw_text(canvas, glyphs, x, y, text, colour, scale=1, shadow=None, outline=None, advance=6):
    """Draws the strokes of text at (x, y). colour is a number or colour_of(dx, dy)
    of the offset inside the text; shadow adds a copy one pixel down and right,
    outline a ring one pixel wide around the strokes."""
    pixels = text_pixels(glyphs, text, scale, advance)
    paint = colour if callable(colour) else (lambda dx, dy: colour)
    if outline is not None:
        for px, py in pixels:
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    canvas.set(x + px + dx, y + py + dy, outline)
    if shadow is not None:
        for px, py in pixels:
            canvas.set(x + px + 1, y + py + 1, shadow)
    for px, py in pixels:
        canvas.set(x + px, y + py, paint(px, py))


def text_width(text, scale=1, advance=6):
    return (len(text) * advance - 1) * scale
