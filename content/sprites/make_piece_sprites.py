#!/usr/bin/env python3
"""Draws the level pieces' direction and colour variants as PNGs next to this script.

Every picture is one grid cell (100 x 100 px, the PNG importer's 100 pixels per unit) centred on
the piece. The light comes from the top left in every variant, which is why each facing has its
own picture instead of one picture turned: a face towards the light is bright, one away from it
dark, and the shadow always falls to the bottom right.

    python3 content/sprites/make_piece_sprites.py
"""
import math
import pathlib
import struct
import zlib

SIZE = 100
SUB = 4  # supersamples per pixel side
OUT = pathlib.Path(__file__).resolve().parent

# Cell coordinates: -0.5..0.5, y up.
CORNERS = {"tl": (-0.5, 0.5), "tr": (0.5, 0.5), "br": (0.5, -0.5), "bl": (-0.5, -0.5)}
FACE_EDGE = {"up": ("tl", "tr"), "right": ("tr", "br"), "down": ("br", "bl"), "left": ("bl", "tl")}
# A half block is named by its dominant face; its second face follows clockwise.
HALF = {"up": ("up", "right"), "right": ("right", "down"), "down": ("down", "left"), "left": ("left", "up")}
DIAGONAL = {"up": (1, 1), "right": (1, -1), "down": (-1, -1), "left": (-1, 1)}
LIGHT = (-0.6, 0.8)  # towards the light
COLORS = {"red": (255, 70, 70), "orange": (255, 160, 40)}
# Goals and totem slices also come in black.
GOAL_COLORS = dict(COLORS, black=(70, 74, 90))


def inside(poly, x, y):
    """Point in a convex polygon given in either winding."""
    sign = 0
    for (ax, ay), (bx, by) in zip(poly, poly[1:] + poly[:1]):
        c = (bx - ax) * (y - ay) - (by - ay) * (x - ax)
        if c != 0:
            if sign and (c > 0) != (sign > 0):
                return False
            sign = c
    return True


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def polygon(points):
    return lambda x, y: inside(points, x, y)


def shade(rgb, facing):
    nx, ny = {"up": (0, 1), "right": (1, 0), "down": (0, -1), "left": (-1, 0)}[facing]
    k = 0.78 + 0.3 * (nx * LIGHT[0] + ny * LIGHT[1])
    return tuple(max(0, min(255, int(c * k))) for c in rgb)


def face_triangle(facing, inset=0.0):
    a, b = (CORNERS[c] for c in FACE_EDGE[facing])
    s = 1 - inset
    return [(a[0] * s, a[1] * s), (b[0] * s, b[1] * s), (0.0, 0.0)]


def face_bar(facing, depth=0.09):
    a, b = (CORNERS[c] for c in FACE_EDGE[facing])
    nx, ny = (a[0] + b[0], a[1] + b[1])  # outward normal, length 1
    return [a, b, (b[0] - nx * depth, b[1] - ny * depth), (a[0] - nx * depth, a[1] - ny * depth)]


def shifted(points, dx, dy):
    return [(x + dx, y + dy) for x, y in points]


def render(layers):
    """layers: (test, (r, g, b), alpha) drawn in order; returns RGBA rows."""
    rows = []
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUB):
                for sx in range(SUB):
                    x = (px + (sx + 0.5) / SUB) / SIZE - 0.5
                    y = 0.5 - (py + (sy + 0.5) / SUB) / SIZE
                    r = g = b = a = 0.0
                    for test, rgb, alpha in layers:
                        if test(x, y):
                            r = rgb[0] * alpha + r * (1 - alpha)
                            g = rgb[1] * alpha + g * (1 - alpha)
                            b = rgb[2] * alpha + b * (1 - alpha)
                            a = alpha + a * (1 - alpha)
                    acc[0] += r; acc[1] += g; acc[2] += b; acc[3] += a
            n = SUB * SUB
            alpha = acc[3] / n
            # Unpremultiply; transparent pixels keep the piece's colour so filtering never darkens.
            base = [c / n / alpha if alpha > 0 else 200 for c in acc[:3]]
            row += bytes([int(min(255, c)) for c in base] + [int(round(alpha * 255))])
        rows.append(bytes(row))
    return rows


def write_png(name, rows):
    raw = b"".join(b"\x00" + r for r in rows)
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    (OUT / name).write_bytes(png)


def block_layers(faces, body=(120, 200, 255), rim=(230, 250, 255)):
    layers = []
    for f in faces:  # shadow first, to the bottom right
        layers.append((polygon(shifted(face_triangle(f, 0.06), 0.04, -0.04)), (0, 0, 0), 0.35))
    for f in faces:
        layers.append((polygon(face_triangle(f, 0.06)), shade(body, f), 1.0))
    for f in faces:
        layers.append((polygon(face_bar(f)), shade(rim, f), 1.0))
    return layers


def emitter_layers(color, direction):
    dx, dy = DIAGONAL[direction]
    ux, uy = dx / math.sqrt(2), dy / math.sqrt(2)
    px, py = -uy, ux
    tip = (ux * 0.3, uy * 0.3)
    wing = lambda s: (-ux * 0.1 + px * 0.19 * s, -uy * 0.1 + py * 0.19 * s)
    notch = (ux * 0.02, uy * 0.02)
    dark = tuple(int(c * 0.55) for c in color)
    return [
        (disc(0.04, -0.04, 0.4), (0, 0, 0), 0.35),
        (disc(0, 0, 0.4), dark, 1.0),
        (disc(0, 0, 0.33), color, 1.0),
        (disc(-0.1, 0.1, 0.14), tuple(min(255, c + 60) for c in color), 0.45),
        (polygon([tip, wing(1), notch]), (255, 255, 255), 0.95),
        (polygon([tip, notch, wing(-1)]), (255, 255, 255), 0.95),
    ]


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def axis(test, horizontal):
    """A test drawn for a horizontal gate, turned onto a vertical edge (x and y swapped)."""
    return test if horizontal else (lambda x, y: test(y, x))


def goal_layers(color, horizontal, lit):
    """A gate across the cell's middle line: two posts and the bar between them. Dark, the bar is
    a dim groove; lit, it glows in its colour with a white core."""
    dim = tuple(int(c * 0.42) for c in color)
    bright = tuple(min(255, c + 40) for c in color)
    layers = []
    if lit:
        for r, a in ((0.2, 0.12), (0.15, 0.16), (0.11, 0.22)):
            layers.append((axis(rect(-0.44, -r, 0.44, r), horizontal), color, a))
    layers.append((axis(rect(-0.4, -0.075, 0.4, 0.045), horizontal), (0, 0, 0), 0.35))
    layers.append((axis(rect(-0.4, -0.06, 0.4, 0.06), horizontal), bright if lit else dim, 1.0))
    if lit:
        layers.append((axis(rect(-0.38, -0.018, 0.38, 0.028), horizontal), (255, 250, 235), 0.9))
    else:
        layers.append((axis(rect(-0.38, 0.02, 0.38, 0.05), horizontal), tuple(min(255, c + 30) for c in dim), 0.8))
    for end in (-0.42, 0.42):
        ex, ey = (end, 0) if horizontal else (0, end)
        layers.append((disc(ex + 0.025, ey - 0.025, 0.085), (0, 0, 0), 0.35))
        layers.append((disc(ex, ey, 0.085), (200, 210, 228), 1.0))
        layers.append((disc(ex - 0.025, ey + 0.025, 0.04), (250, 252, 255), 0.9))
        layers.append((disc(ex, ey, 0.04), color if lit else dim, 0.8))
    return layers


def totem_slice_layers(color):
    """One slice of the totem: a rounded slab in the goal's colour, lit from the top left."""
    dark = tuple(int(c * 0.6) for c in color)
    light = tuple(min(255, c + 70) for c in color)
    slab = lambda x0, y0, x1, y1, r: lambda x, y: (
        rect(x0 + r, y0, x1 - r, y1)(x, y) or rect(x0, y0 + r, x1, y1 - r)(x, y)
        or any(disc(cx, cy, r)(x, y) for cx in (x0 + r, x1 - r) for cy in (y0 + r, y1 - r)))
    return [
        (slab(-0.4, -0.19, 0.44, 0.13, 0.08), (0, 0, 0), 0.3),
        (slab(-0.44, -0.15, 0.4, 0.17, 0.08), dark, 1.0),
        (slab(-0.44, -0.09, 0.4, 0.17, 0.08), color, 1.0),
        (slab(-0.36, 0.07, 0.2, 0.13, 0.03), light, 0.8),
    ]


def totem_body_layers():
    """The column the slices sit on, and its foot."""
    stone, edge = (74, 92, 124), (120, 140, 176)
    return [
        (polygon([(-0.38, -0.5), (0.46, -0.5), (0.3, -0.34), (-0.22, -0.34)]), (0, 0, 0), 0.3),
        (polygon([(-0.42, -0.46), (0.42, -0.46), (0.28, -0.3), (-0.28, -0.3)]), stone, 1.0),
        (polygon([(-0.28, -0.3), (0.28, -0.3), (0.24, -0.34), (-0.24, -0.34)]), edge, 1.0),
        (rect(-0.12, -0.3, 0.12, 0.5), stone, 1.0),
        (rect(-0.12, -0.3, -0.06, 0.5), edge, 1.0),
    ]


def glow_layers():
    """A soft round halo, white in the middle (tinted and faded by the totem's animation)."""
    return [(disc(0, 0, r), (255, 236, 180), 0.16) for r in (0.5, 0.44, 0.38, 0.32, 0.26, 0.2, 0.14)]


def main():
    for name, rgb in GOAL_COLORS.items():
        for horizontal in (True, False):
            for lit in (True, False):
                picture = f"Goal{name.capitalize()}{'Horizontal' if horizontal else 'Vertical'}{'Lit' if lit else 'Dark'}.png"
                write_png(picture, render(goal_layers(rgb, horizontal, lit)))
        write_png(f"TotemSlice{name.capitalize()}.png", render(totem_slice_layers(rgb)))
    write_png("TotemBody.png", render(totem_body_layers()))
    write_png("TotemGlow.png", render(glow_layers()))

    for d in FACE_EDGE:
        write_png(f"QuarterBlock{d.capitalize()}.png", render(block_layers([d])))
        write_png(f"HalfBlock{d.capitalize()}.png", render(block_layers(list(HALF[d]))))
        for name, rgb in COLORS.items():
            write_png(f"Emitter{name.capitalize()}{d.capitalize()}.png", render(emitter_layers(rgb, d)))


if __name__ == "__main__":
    main()
