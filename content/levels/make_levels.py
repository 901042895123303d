#!/usr/bin/env python3
"""Writes the small goal levels (scenes/Level2.scene.json to scenes/Level7.scene.json) from the
layouts below: a frame of plain blocks round a w x h floor, emitters, rotatable blocks, goals,
separators, portals, sliders on their rails, characters and free spots.
The view, managers, floor and next-level arrow follow the first level. Run it again after changing a layout:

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
    # A separator sorts the colours: red hops the red fence to its goal, orange is turned back
    # onto the same road and caught further on, once its emitter is on too.
    "Level4": {
        "size": (4, 4),
        "emitters": [("Red Emitter", (1, 0.5), "NE", "Red"), ("Orange Emitter", (3, 0.5), "NW", "Orange")],
        "quarters": [],
        "halves": [],
        "separators": [("Red Fence", (2, 1.5), False, "Red")],
        "goals": [("Goal Red", (3.5, 3), "Red"), ("Goal Orange", (2.5, 3), "Orange")],
    },
    # A pair of portals joins two rooms: only turned the right way does the first one send the
    # red stream through the wall into the room with the goal.
    "Level5": {
        "size": (5, 4),
        "emitters": [("Red Emitter", (1, 0.5), "NE", "Red")],
        "blocks": [(2.5, 0.5), (2.5, 1.5), (2.5, 2.5), (2.5, 3.5)],
        "quarters": [],
        "halves": [],
        "portals": [("Portal A", (1.5, 1.5), "SE", "Portal B"), ("Portal B", (3.5, 1.5), "NW", "Portal A")],
        "goals": [("Goal Red", (4.5, 2), "Red")],
    },
    # A slider on a vertical rail: swiped up, it stands in the red stream and turns it down
    # into the goal; left at the bottom, the stream runs round the room and never gets there.
    "Level6": {
        "size": (4, 4),
        "emitters": [("Red Emitter", (1, 0.5), "NE", "Red")],
        "quarters": [],
        "halves": [],
        "rails": [("Rail", (2.5, 0.5), (2.5, 2.5), [(2.5, 0.5)])],
        "goals": [("Goal Red", (3.5, 1), "Red")],
    },
    # A red character dragged onto the free spot in the orange stream turns the balls back
    # painted red, into the red goal; at home in its corner it meets nothing.
    "Level7": {
        "size": (4, 4),
        "emitters": [("Orange Emitter", (1, 0.5), "NE", "Orange")],
        "quarters": [],
        "halves": [],
        "characters": [("Red Dancer", (0.5, 3.5), "Red")],
        "spots": [(2.5, 2.5)],
        "goals": [("Goal Red", (3.5, 1), "Red")],
    },
}


def shared_objects(size):
    """View, managers, floor and next-level arrow as in the first level, fitted to the frame."""
    first = json.loads((CONTENT / "scenes/Level1.scene.json").read_text())
    by_name = {o["name"]: o for o in first["objects"] if "name" in o}
    w, h = size
    view = copy.deepcopy(by_name["View"])
    view["position"] = [w / 2, h / 2 - 0.6]
    view["components"][0]["orthographicSize"] = h / 2 + 2.1
    floor = copy.deepcopy(by_name["Floor"])
    floor["position"] = [w / 2, h / 2]
    floor["components"][0]["size"] = [w, h]
    arrow = copy.deepcopy(by_name["Next"])
    arrow["position"] = [w / 2 + 6, h / 2 - 0.6]
    return [view, copy.deepcopy(by_name["Managers"]), floor, arrow]


def walls(size):
    w, h = size
    cells = [(x, -1) for x in range(-1, w + 1)] + [(w, y) for y in range(0, h + 1)]
    cells += [(x, h) for x in range(w - 1, -2, -1)] + [(-1, y) for y in range(h - 1, -1, -1)]
    out = []
    for i, (x, y) in enumerate(cells):
        out.append({"prefab": "prefabs/Block.prefab.json", "id": 1100 + i, "name": f"Wall {x} {y}",
                    "position": [x + 0.5, y + 0.5], "override": {"ChordPlayer": {"sortId": i}}})
    return out


def rail_object(rid, index, name, end0, end1, sliders):
    """A rail between two end markers (cell middles on one row or column) with its sliders."""
    horizontal = end0[1] == end1[1]
    mid = [(end0[0] + end1[0]) / 2, (end0[1] + end1[1]) / 2]
    local = lambda p: [p[0] - mid[0], p[1] - mid[1]]
    alignment = "Horizontal" if horizontal else "Vertical"
    end = lambda k, p: {"id": rid + 2 + k, "name": f"End {k}", "position": local(p),
                        "components": [{"type": "FollowAligned", "follow": {"ref": rid}, "alignment": alignment},
                                       {"type": "SpriteRenderer", "sprite": "sprites/RailEnd.png",
                                        "sortingLayer": "Background", "order": 0}]}
    children = [{"id": rid + 1, "name": "Track",
                 "components": [{"type": "SpriteRenderer", "sprite": "sprites/Rail.png", "drawMode": "Tiled",
                                 "size": [1, 1], "sortingLayer": "Background", "order": 0},
                                {"type": "AlignTiledSprite", "slider": {"ref": rid + 4}}]},
                end(0, end0), end(1, end1)]
    for k, p in enumerate(sliders):
        children.append({"prefab": "prefabs/Slider.prefab.json", "id": rid + 4 + k,
                         "name": f"{name} Slider {k}" if len(sliders) > 1 else f"{name} Slider",
                         "position": local(p),
                         "override": {"FollowAligned": {"follow": {"ref": rid}, "alignment": alignment},
                                      "Slider": {"horizontal": horizontal},
                                      "ChordPlayer": {"sortId": 50 + 2 * index + k}}})
    return {"id": rid, "name": name, "position": mid,
            "components": [{"type": "GridAligned", "snapMode": "Middle"}], "children": children}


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
    for i, (name, p, horizontal, color) in enumerate(layout.get("separators", [])):
        objects.append({"prefab": "prefabs/Separator.prefab.json", "id": 1900 + i, "name": name,
                        "position": list(p),
                        "override": {"Separator": {"horizontal": horizontal, "color": color},
                                     "ChordPlayer": {"sortId": 60 + i}}})
    portals = layout.get("portals", [])
    ids = {name: 2000 + i for i, (name, *_rest) in enumerate(portals)}
    for i, (name, p, face, partner) in enumerate(portals):
        objects.append({"prefab": "prefabs/Portal.prefab.json", "id": ids[name], "name": name,
                        "position": list(p),
                        "override": {"Portal": {"faceOrientation": face, "other": {"ref": ids[partner]}},
                                     "ChordPlayer": {"sortId": 70 + i}}})
    for i, rail in enumerate(layout.get("rails", [])):
        objects.append(rail_object(2100 + 10 * i, i, *rail))
    for i, (name, p, color) in enumerate(layout.get("characters", [])):
        objects.append({"prefab": "prefabs/Character.prefab.json", "id": 2200 + i, "name": name,
                        "position": list(p),
                        "override": {"Character": {"color": color}, "ChordPlayer": {"sortId": 80 + i}}})
    for i, p in enumerate(layout.get("spots", [])):
        objects.append({"prefab": "prefabs/Spot.prefab.json", "id": 2300 + i,
                        "name": f"Spot {int(p[0])} {int(p[1])}", "position": [p[0], p[1], 0.1]})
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
