#!/usr/bin/env python3
"""Writes the small goal levels (scenes/Level2.scene.json, scenes/Level3.scene.json) from the
layouts below: a frame of plain blocks round a w x h floor, emitters, rotatable blocks and goals.
The managers, camera and floor follow the first level. Run it again after changing a layout:

    python3 content/levels/make_levels.py
"""
import copy
import json
import pathlib

CONTENT = pathlib.Path(__file__).resolve().parent.parent

LEVELS = {
    # One goal: three catches in a row climb the totem.
    "Level2": {
        "size": (4, 4),
        "emitters": [("Red Emitter", (1, 0.5), "NE", "Red")],
        "quarters": [((2.5, 2.5), "Left")],
        "halves": [],
        "goals": [("Goal Red", (3.5, 1), "Red")],
    },
    # Three goals: all of them lit at once. The second red stream is turned back by the quarter
    # block until it faces down.
    "Level3": {
        "size": (5, 5),
        "emitters": [("Red Emitter", (1, 0.5), "NE", "Red"), ("Orange Emitter", (4, 4.5), "SW", "Orange"),
                     ("Red Emitter Top", (1, 4.5), "SE", "Red")],
        "blocks": [(4.5, 0.5)],
        "quarters": [((2.5, 2.5), "Right")],
        "halves": [],
        "goals": [("Goal Red", (2, 1.5), "Red"), ("Goal Orange", (3, 3.5), "Orange"),
                  ("Goal Red Right", (3.5, 2), "Red")],
    },
}


def shared_objects(size):
    """Camera, managers and floor as in the first level, fitted to the frame."""
    first = json.loads((CONTENT / "scenes/Level1.scene.json").read_text())
    by_name = {o["name"]: o for o in first["objects"] if "name" in o}
    w, h = size
    camera = copy.deepcopy(by_name["Main Camera"])
    camera["position"] = [w / 2, h / 2 - 0.6, -10]
    camera["components"][0]["orthographicSize"] = h / 2 + 2.1
    floor = copy.deepcopy(by_name["Floor"])
    floor["position"] = [w / 2, h / 2]
    floor["components"][0]["size"] = [w, h]
    return [camera, copy.deepcopy(by_name["Managers"]), floor]


def walls(size):
    w, h = size
    cells = [(x, -1) for x in range(-1, w + 1)] + [(w, y) for y in range(0, h + 1)]
    cells += [(x, h) for x in range(w - 1, -2, -1)] + [(-1, y) for y in range(h - 1, -1, -1)]
    out = []
    for i, (x, y) in enumerate(cells):
        out.append({"prefab": "prefabs/Block.prefab.json", "id": 1100 + i, "name": f"Wall {x} {y}",
                    "position": [x + 0.5, y + 0.5], "override": {"ChordPlayer": {"sortId": i}}})
    return out


def level(layout):
    objects = shared_objects(layout["size"]) + walls(layout["size"])
    for i, p in enumerate(layout.get("blocks", [])):
        objects.append({"prefab": "prefabs/Block.prefab.json", "id": 1300 + i,
                        "name": f"Block {int(p[0])} {int(p[1])}", "position": list(p),
                        "override": {"ChordPlayer": {"sortId": 90 + i}}})
    for i, (p, face) in enumerate(layout["quarters"]):
        objects.append({"prefab": "prefabs/QuarterBlock.prefab.json", "id": 1400 + i,
                        "name": f"Turner {int(p[0])} {int(p[1])}", "position": list(p),
                        "override": {"QuarterBlock": {"faceDirection": face}, "ChordPlayer": {"sortId": i}}})
    for i, (p, face) in enumerate(layout["halves"]):
        objects.append({"prefab": "prefabs/HalfBlock.prefab.json", "id": 1500 + i,
                        "name": f"Half {int(p[0])} {int(p[1])}", "position": list(p),
                        "override": {"HalfBlock": {"faceOrientation": face}, "ChordPlayer": {"sortId": 4 + i}}})
    for i, (name, p, orientation, color) in enumerate(layout["emitters"]):
        objects.append({"prefab": "prefabs/Emitter.prefab.json", "id": 1600 + i, "name": name,
                        "position": list(p), "override": {"Emitter": {"orientation": orientation, "color": color}}})
    for i, (name, p, color) in enumerate(layout["goals"]):
        objects.append({"prefab": "prefabs/Goal.prefab.json", "id": 1700 + i, "name": name,
                        "position": list(p), "override": {"Goal": {"color": color}}})
    w, h = layout["size"]
    objects.append({"prefab": "prefabs/Totem.prefab.json", "id": 1800, "name": "Totem",
                    "position": [w / 2, 0], "override": {"Totem": {"origin": [w / 2, h / 2]}}})
    return {"objects": objects}


def main():
    for name, layout in LEVELS.items():
        (CONTENT / "scenes" / f"{name}.scene.json").write_text(json.dumps(level(layout), indent=1) + "\n")


if __name__ == "__main__":
    main()
