"""Writes vrenmess.ico, the Windows programs' icon, from the desktop icon that
../make_icon.py draws: the 48 x 48 picture as it is, at twice its size for
scaled desktops, and smaller for the title bar and the taskbar (each pixel
the average of the picture's pixels it covers), every size a 32-bit bitmap.
Run from this folder; the icon is kept in the project next to this script."""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from make_icon import draw  # noqa: E402
from canvas import PALETTE  # noqa: E402

SIZES = (16, 24, 32, 48, 96)


def rgb_of(canvas):
    return [[PALETTE[canvas.get(x, y)] for x in range(canvas.width)] for y in range(canvas.height)]


def resampled(rows, size):
    """Each new pixel the area-weighted average of the old pixels it covers."""
    old = len(rows)
    scale = old / size
    out = []
    for y in range(size):
        line = []
        for x in range(size):
            totals = [0.0, 0.0, 0.0]
            weight = 0.0
            y0, y1, x0, x1 = y * scale, (y + 1) * scale, x * scale, (x + 1) * scale
            for oy in range(int(y0), min(old, int(y1 + 0.999999))):
                wy = min(y1, oy + 1) - max(y0, oy)
                for ox in range(int(x0), min(old, int(x1 + 0.999999))):
                    w = wy * (min(x1, ox + 1) - max(x0, ox))
                    colour = rows[oy][ox]
                    for k, shift in enumerate((16, 8, 0)):
                        totals[k] += w * ((colour >> shift) & 0xFF)
                    weight += w
            r, g, b = (int(round(t / weight)) for t in totals)
            line.append(r << 16 | g << 8 | b)
        out.append(line)
    return out


def bitmap(rows):
    """A DIB as an icon holds it: the header (twice the height, for the mask),
    BGRA rows from the bottom, then the all-clear mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, c >> 16, 0xFF)
                      for row in reversed(rows) for c in row)
    mask_row = ((size + 31) // 32) * 4
    return header + pixels + bytes(mask_row * size)


def icon(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    data = b""
    for size, image in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
        data += image
    return out + data


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    rows = rgb_of(draw())
    images = [(size, bitmap(rows if size == len(rows) else resampled(rows, size))) for size in SIZES]
    with open(os.path.join(here, "vrenmess.ico"), "wb") as out:
        out.write(icon(images))
