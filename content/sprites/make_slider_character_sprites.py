#!/usr/bin/env python3
"""Draws the slider, rail, character and spot pictures as PNGs next to this script, in the style
of the other pieces (one cell, 100 px a unit, light from the top left, shadow to the bottom right).

A slider is a teal sled with grooves across its travel and arrow heads at both ends of its axis;
its rail is a tiled track (two thin rails and a sleeper per unit, drawn along y) with a ring on
each end marker. A character is a round creature in its colour with two eyes; its shadow is a
separate soft disc that moves away when it is lifted. A spot is a faint ring on the floor; marked,
it fills in the colour of who would land there; a blocked spot shows a cross.

    python3 content/sprites/make_slider_character_sprites.py
"""
from make_piece_sprites import COLORS, disc, polygon, render, shifted, write_png

ALL_COLORS = dict(white=(232, 234, 240), black=(70, 74, 90), **COLORS)
TEAL = (70, 200, 175)
RAIL = (120, 136, 165)


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def rounded(x0, y0, x1, y1, r):
    inner = [rect(x0 + r, y0, x1 - r, y1), rect(x0, y0 + r, x1, y1 - r)]
    corners = [(x0 + r, y0 + r), (x1 - r, y0 + r), (x1 - r, y1 - r), (x0 + r, y1 - r)]
    return lambda x, y: (any(polygon(p)(x, y) for p in inner) or
                         any((x - cx) ** 2 + (y - cy) ** 2 <= r * r for cx, cy in corners))


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def slider_layers(horizontal):
    def o(points):
        return points if horizontal else [(y, x) for x, y in points]

    dark = tuple(int(c * 0.5) for c in TEAL)
    light = tuple(min(255, c + 60) for c in TEAL)
    w, h = (0.44, 0.36) if horizontal else (0.36, 0.44)
    layers = [(rounded(-w + 0.05, -h - 0.05, w + 0.05, h - 0.05, 0.1), (0, 0, 0), 0.35),
              (rounded(-w, -h, w, h, 0.1), dark, 1.0),
              (rounded(-w + 0.04, -h + 0.04, w - 0.04, h - 0.04, 0.08), TEAL, 1.0),
              (polygon(o(rect(-0.3, 0.2, 0.3, 0.27))), light, 0.7)]
    for gx in (-0.08, 0.0, 0.08):  # grooves across the travel
        layers.append((polygon(o(rect(gx - 0.015, -0.18, gx + 0.015, 0.18))), dark, 0.8))
    for s in (1, -1):  # arrow heads along the axis
        tip, back = 0.37 * s, 0.2 * s
        layers.append((polygon(o([(tip, 0.0), (back, 0.13), (back, -0.13)])), (250, 255, 250), 0.95))
    return layers


def rail_tile():
    """One unit of track along y, centred: two rails and a sleeper."""
    dark = tuple(int(c * 0.6) for c in RAIL)
    return [(polygon(rect(-0.26, -0.06, 0.26, 0.06)), dark, 0.9),
            (polygon(rect(-0.2, -0.5, -0.15, 0.5)), RAIL, 0.95),
            (polygon(rect(0.15, -0.5, 0.2, 0.5)), RAIL, 0.95)]


def rail_end():
    return [(ring(0, 0, 0.16, 0.24), RAIL, 0.95), (disc(0, 0, 0.16), (40, 48, 66), 0.9)]


def character_layers(rgb):
    dark = tuple(int(c * 0.55) for c in rgb)
    light = tuple(min(255, c + 50) for c in rgb)
    return [(disc(0, 0, 0.36), dark, 1.0),
            (disc(0, 0, 0.31), rgb, 1.0),
            (disc(-0.1, 0.12, 0.12), light, 0.5),
            (disc(-0.11, 0.04, 0.085), (255, 255, 255), 1.0),
            (disc(0.11, 0.04, 0.085), (255, 255, 255), 1.0),
            (disc(-0.09, 0.03, 0.04), (20, 22, 30), 1.0),
            (disc(0.13, 0.03, 0.04), (20, 22, 30), 1.0)]


def shadow():
    return [(disc(0, 0, 0.36), (0, 0, 0), 0.22), (disc(0, 0, 0.31), (0, 0, 0), 0.25)]


def spot(rgb=None):
    if rgb is None:
        return [(ring(0, 0, 0.3, 0.36), (170, 185, 210), 0.45)]
    return [(disc(0, 0, 0.36), rgb, 0.35), (ring(0, 0, 0.29, 0.38), rgb, 1.0)]


def spot_blocked():
    cross = lambda x, y: abs(x - y) < 0.05 or abs(x + y) < 0.05
    return [(ring(0, 0, 0.3, 0.36), (240, 90, 90), 0.8),
            (lambda x, y: cross(x, y) and x * x + y * y < 0.09, (240, 90, 90), 0.8)]


def main():
    write_png("SliderHorizontal.png", render(slider_layers(True)))
    write_png("SliderVertical.png", render(slider_layers(False)))
    write_png("Rail.png", render(rail_tile()))
    write_png("RailEnd.png", render(rail_end()))
    write_png("CharacterShadow.png", render(shadow()))
    write_png("Spot.png", render(spot()))
    write_png("SpotBlocked.png", render(spot_blocked()))
    for name, rgb in ALL_COLORS.items():
        write_png(f"Character{name.capitalize()}.png", render(character_layers(rgb)))
        write_png(f"Spot{name.capitalize()}.png", render(spot(rgb)))


if __name__ == "__main__":
    main()
