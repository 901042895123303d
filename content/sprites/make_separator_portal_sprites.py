#!/usr/bin/env python3
"""Draws the separator and portal pictures as PNGs next to this script, in the style of the
other pieces (one cell, 100 px a unit, light from the top left, shadow to the bottom right).

A separator is a low fence on a grid edge in its colour: a bar with posts that a ball of its
colour hops over. A portal is a half block in violet; its doorway is a separate ring sprite in
the pair's colour that sits on the portal point and turns with the picture.

    python3 content/sprites/make_separator_portal_sprites.py
"""
from make_piece_sprites import (COLORS, FACE_EDGE, HALF, block_layers, disc, polygon, render,
                                shifted, write_png)


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def separator_layers(rgb, horizontal):
    def oriented(points):
        return points if horizontal else [(y, x) for x, y in points]

    dark = tuple(int(c * 0.5) for c in rgb)
    light = tuple(min(255, c + 70) for c in rgb)
    layers = [(polygon(oriented(shifted(rect(-0.47, -0.09, 0.47, 0.09), 0.03, -0.03))), (0, 0, 0), 0.35),
              (polygon(oriented(rect(-0.47, -0.09, 0.47, 0.09))), dark, 1.0),
              (polygon(oriented(rect(-0.45, -0.065, 0.45, 0.065))), rgb, 1.0),
              (polygon(oriented(rect(-0.43, 0.01, 0.43, 0.045))), light, 0.8)]
    for px in (-0.3, 0.0, 0.3):  # the posts
        cx, cy = (px, 0.0) if horizontal else (0.0, px)
        layers.append((disc(cx + 0.02, cy - 0.02, 0.09), (0, 0, 0), 0.3))
        layers.append((disc(cx, cy, 0.085), dark, 1.0))
        layers.append((disc(cx, cy, 0.06), light, 1.0))
    return layers


def portal_layers(direction):
    return block_layers(list(HALF[direction]), body=(170, 120, 255), rim=(235, 220, 255))


def main():
    for name, rgb in COLORS.items():
        for horizontal in (True, False):
            kind = "Horizontal" if horizontal else "Vertical"
            write_png(f"Separator{name.capitalize()}{kind}.png", render(separator_layers(rgb, horizontal)))
    for d in FACE_EDGE:
        write_png(f"Portal{d.capitalize()}.png", render(portal_layers(d)))


if __name__ == "__main__":
    main()
