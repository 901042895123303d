#!/usr/bin/env python3
"""Writes the drawing of the difficulty curve (docs/difficulty.png) as ImageMagick draw
commands: one bar per level, in play order, as high as its score, coloured by chapter, with the
fewest actions written on it; the easy line (a chapter's first level scores at most this) and
the chapters' names below. Used by scripts/levels_sheet.sh:

    python3 scripts/lib/difficulty_chart.py TABLE.tsv OUT.mvg   # TABLE: solve_levels.py --table
"""
import csv
import sys

W, H = 1400, 560
LEFT, RIGHT, TOP, BOTTOM = 70, 20, 50, 90
EASY = 6
COLOURS = ["#6fa8dc", "#93c47d", "#b48ad6", "#e0b050", "#3fa7c9", "#c94f6a", "#9aa4ff"]


def main(table, out):
    rows = list(csv.DictReader(open(table), delimiter="\t"))
    scores = [float(r["score"]) for r in rows]
    top = max(5 * (int(max(scores) / 5) + 1), 10)
    step = (W - LEFT - RIGHT) / len(rows)
    y = lambda v: H - BOTTOM - (H - TOP - BOTTOM) * v / top
    cmds = ["fill '#f4efe0'", "font-size 20", f"text {LEFT},30 'Difficulty: every level\\'s score, in play order'"]
    cmds += ["font-size 12", "stroke '#2a3242'"]
    for v in range(0, top + 1, 5):
        cmds.append(f"line {LEFT},{y(v):.1f} {W - RIGHT},{y(v):.1f}")
    cmds += ["stroke none", "fill '#9fb1c9'"]
    for v in range(0, top + 1, 5):
        cmds.append(f"text {LEFT - 30},{y(v) + 4:.1f} '{v}'")
    chapters = {}
    for i, (r, s) in enumerate(zip(rows, scores)):
        c = int(r["chapter"])
        chapters.setdefault(c, []).append(i)
        x0, x1 = LEFT + i * step + 3, LEFT + (i + 1) * step - 3
        cmds.append(f"fill '{COLOURS[(c - 1) % len(COLOURS)]}'")
        cmds.append(f"rectangle {x0:.1f},{y(s):.1f} {x1:.1f},{y(0):.1f}")
        cmds.append("fill '#0b0f17'")
        cmds.append(f"text {x0 + 2:.1f},{y(0) - 4:.1f} '{r['actions']}'")
        cmds.append("fill '#f4efe0'")
        cmds.append(f"text {x0:.1f},{y(s) - 4:.1f} '{s:g}'")
    cmds += ["stroke '#f4efe0'", "stroke-dasharray 6 4", f"line {LEFT},{y(EASY):.1f} {W - RIGHT},{y(EASY):.1f}",
             "stroke none", "fill '#f4efe0'",
             f"text {W - RIGHT - 330},30 'dashed: easy, where every chapter opens ({EASY} or less)'"]
    for c, idx in chapters.items():
        x0 = LEFT + idx[0] * step
        x1 = LEFT + (idx[-1] + 1) * step
        first, last = rows[idx[0]]["level"], rows[idx[-1]]["level"]
        cmds.append(f"fill '{COLOURS[(c - 1) % len(COLOURS)]}'")
        cmds.append(f"text {x0 + 2:.1f},{H - BOTTOM + 22} 'chapter {c}'")
        cmds.append("fill '#9fb1c9'")
        cmds.append(f"text {x0 + 2:.1f},{H - BOTTOM + 40} '{first[5:]}-{last[5:]}'")
    cmds += ["fill '#9fb1c9'", f"text {LEFT},{H - 20} 'score = fewest actions + log2(configurations / solving ones) "
             "+ decoys; the number on each bar is its fewest actions'"]
    open(out, "w").write("\n".join(cmds) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:3])
