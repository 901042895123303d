#!/usr/bin/env python3
"""Draws the window icon (Icon.png, 64 x 64) next to this script: a ball on its diagonal
bouncing off a block, on the game's dark blue.

    python3 content/sprites/make_icon.py
"""
import math
import pathlib
import struct
import zlib

SIZE = 64
SUB = 4
OUT = pathlib.Path(__file__).resolve().parent / "Icon.png"


def rounded_square(x, y, r=0.18):
    """Inside the -1..1 square with rounded corners."""
    dx, dy = max(abs(x) - (1 - r), 0), max(abs(y) - (1 - r), 0)
    return dx * dx + dy * dy <= r * r


def colour(x, y):
    """RGBA at a point of the -1..1 square, y up."""
    if not rounded_square(x, y):
        return (0, 0, 0, 0)
    c = (20, 26, 38)
    # the ball's path: in from the bottom left, off the block's face, out to the bottom right
    for (ax, ay), (bx, by) in (((-0.8, -0.8), (0.1, 0.1)), ((0.1, 0.1), (0.8, -0.6))):
        t = max(0, min(1, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
        d = math.hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay)))
        if d < 0.07:
            c = (255, 160, 40)
    if -0.25 < x < 0.45 and 0.2 < y < 0.75:  # the block
        c = (244, 239, 224)
    if math.hypot(x - 0.1, y - 0.1) < 0.2:  # the ball at the bounce
        c = (255, 70, 70)
    return c + (255,)


def main():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            acc = [0, 0, 0, 0]
            for sy in range(SUB):
                for sx in range(SUB):
                    x = ((px + (sx + 0.5) / SUB) / SIZE) * 2 - 1
                    y = 1 - ((py + (sy + 0.5) / SUB) / SIZE) * 2
                    r, g, b, a = colour(x, y)
                    acc = [acc[0] + r * a, acc[1] + g * a, acc[2] + b * a, acc[3] + a]
            n = SUB * SUB
            a = acc[3] / n
            row += bytes([round(acc[i] / acc[3]) if acc[3] else 0 for i in range(3)] + [round(a)])
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    OUT.write_bytes(png)


if __name__ == "__main__":
    main()
