#!/usr/bin/env python3
"""Draws the Calc extension's toolbar icons: one small (16 x 16) and one large (26 x 26) PNG per
toolbar command, from simple shapes in a 16-unit square, smoothed by 4 x 4 samples a pixel.
A command without a drawing of its own gets the generic sheet icon, so every button has one.

usage: make-icons.py OUTPUT_FOLDER
Writes OUTPUT_FOLDER/NAME_16.png and NAME_26.png for every NAME of ICONS.
"""
import math
import os
import struct
import sys
import zlib

BLUE = (52, 101, 164)
GREEN = (78, 154, 6)
ORANGE = (245, 121, 0)
GREY = (85, 87, 83)
WHITE = (255, 255, 255)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def polygon(*points):
    def inside(x, y):
        hit, j = False, len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def line(x0, y0, x1, y1, width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2
    return inside


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def arc(cx, cy, r0, r1, start, end):
    """A ring from angle start to end (degrees, counter-clockwise from three o'clock)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return r0 <= d <= r1 and (start <= a <= end if start <= end else a >= start or a <= end)
    return inside


# Each icon: shapes painted in order, each (test, colour).
ICONS = {
    # Bars of a chart on a base line.
    "stats": [(rect(2, 9, 4.5, 13.5), BLUE), (rect(6.75, 4, 9.25, 13.5), BLUE),
              (rect(11.5, 7, 14, 13.5), BLUE), (rect(1, 13.5, 15, 15), GREY)],
    # Lines from long to short beside a downward arrow.
    "sort": [(rect(1, 2, 9, 3.5), GREY), (rect(1, 6, 7.5, 7.5), GREY), (rect(1, 10, 6, 11.5), GREY),
             (rect(1, 14, 4.5, 15), GREY), (rect(11.25, 1.5, 12.75, 10), GREEN),
             (polygon((8.5, 9.5), (15.5, 9.5), (12, 14.5)), GREEN)],
    # A luggage tag with its hole.
    "tag": [(polygon((1.5, 5), (10, 5), (14.5, 8), (10, 11), (1.5, 11)), ORANGE), (disc(10.5, 8, 1.2), WHITE)],
    # A small tag and a magnifier over it.
    "findtag": [(polygon((1, 1.5), (6.5, 1.5), (9, 3.75), (6.5, 6), (1, 6)), ORANGE),
                (arc(7.5, 8.5, 3.2, 4.7, 0, 360), GREY), (disc(7.5, 8.5, 3.2), (233, 185, 110)),
                (line(10.5, 11.5, 14.5, 15, 2.2), GREY)],
    # A turning arrow: the last command again.
    "repeat": [(arc(8, 8.5, 4, 6, 120, 60), GREEN), (polygon((9.5, 0.5), (15, 3.5), (10, 7.5)), GREEN)],
    # A sheet of cells: any other command.
    "sheet": [(rect(2, 1.5, 14, 14.5), GREY), (rect(3, 2.5, 13, 13.5), WHITE),
              (rect(3, 5.5, 13, 6.25), GREY), (rect(3, 9.5, 13, 10.25), GREY), (rect(7.6, 2.5, 8.4, 13.5), GREY)],
}

# The toolbar's commands (the command of a tally.dat toolbar entry) and their drawings.
COMMANDS = {"Stats": "stats", "Sort": "sort", "TagCells": "tag", "FindNextTag": "findtag", "...": "repeat"}


def icon_of(command):
    return COMMANDS.get(command, "sheet")


def render(shapes, size):
    samples, scale = 4, 16.0 / size
    pixels = bytearray()
    for py in range(size):
        pixels.append(0)  # PNG filter "none" for the row
        for px in range(size):
            r = g = b = a = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * scale
                    y = (py + (sy + 0.5) / samples) * scale
                    colour = None
                    for test, c in shapes:
                        if test(x, y):
                            colour = c
                    if colour:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            if a:
                pixels += bytes((r // a, g // a, b // a, 255 * a // (samples * samples)))
            else:
                pixels += bytes(4)
    return pixels


def png(size, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(pixels), 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, shapes in ICONS.items():
        for size in (16, 26):
            with open(os.path.join(folder, f"{name}_{size}.png"), "wb") as f:
                f.write(png(size, render(shapes, size)))


if __name__ == "__main__":
    main()
