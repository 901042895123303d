#!/usr/bin/env python3
"""Writes content/scenes/IntermissionN.scene.json for every line of content/video/Intermissions.json:
the film before a chapter, drawn live by the engine (IntermissionFilm): the chapter's new pieces
popping up in the middle of the screen, a ball per piece playing a note on the beat each time it
comes back to its piece, and the captions, fading in, in the display and text faces.

    python3 tools/make_intermissions.py            # every intermission in the list
    python3 tools/make_intermissions.py --check    # exit 1 when a written scene is out of date

A new chapter: add a line to the list (its number is the intermission's; the intermission sits in
the build list before the chapter's first level), its caption rows to the localization table
(all sixteen languages), and run the script.
"""
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
LIST = ROOT / "content/video/Intermissions.json"
SCENES = ROOT / "content/scenes"
LOC = "ui/Localization.asset.json"
DISPLAY_FONT = "fonts/RondoDisplay.ttf"
TEXT_COLOR = "#f4efe0"
PIECE_SPACING = 2.6
PIECE_SCALE = 1.3
# Captions on the 720 x 720 canvas: (y from the centre, size, height, display face, colour).
CAPTION_STYLES = [(250, 30, 48, True, "#ffd27a"), (180, 64, 90, True, TEXT_COLOR),
                  (-200, 24, 40, False, "#c9d3e2")]


def caption(id_, text, style):
    y, size, height, display, color = style
    ui = {"type": "UIText", "text": text, "fontSize": size, "alignment": "MiddleCenter",
          "color": color, "raycastTarget": False}
    if display:
        ui["font"] = DISPLAY_FONT
    localize = {"type": "LocalizeText", "localization": LOC}
    if display:
        localize["display"] = True
    return {"id": id_, "name": f"Caption {id_ - 50}",
            "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                            "pivot": [0.5, 0.5], "anchoredPosition": [0, y], "sizeDelta": [700, height]},
                           ui, localize]}


def scene(entry):
    pieces, colors, captions = entry["pieces"], entry["balls"], entry["captions"]
    if len(colors) != len(pieces):
        sys.exit(f"intermission {entry['number']}: {len(pieces)} pieces but {len(colors)} ball colours")
    if not 1 <= len(pieces) <= 4:
        sys.exit(f"intermission {entry['number']}: 1 to 4 pieces fit the screen, not {len(pieces)}")
    if len(captions) > len(CAPTION_STYLES):
        sys.exit(f"intermission {entry['number']}: at most {len(CAPTION_STYLES)} captions")
    objects = [
        {"id": 1, "name": "View", "position": [0, 0],
         "components": [{"type": "SceneCamera", "orthographicSize": 4.6}]},
        {"id": 3, "name": "Glow", "position": [0, -0.4], "scale": [12, 5.5],
         "components": [{"type": "SpriteRenderer", "sprite": "sprites/softGlow.sprite.json",
                         "color": entry["glow"], "material": "Additive", "sortingLayer": "Background"}]},
    ]
    first = -PIECE_SPACING * (len(pieces) - 1) / 2
    for i, sprite in enumerate(pieces):
        objects.append({"id": 10 + i, "name": f"Piece {i + 1}", "position": [first + PIECE_SPACING * i, -0.4],
                        "scale": [PIECE_SCALE, PIECE_SCALE],
                        "components": [{"type": "SpriteRenderer", "sprite": sprite, "sortingLayer": "Default"}]})
    for i, color in enumerate(colors):
        objects.append({"id": 30 + i, "name": f"Ball {i + 1}", "position": [first + PIECE_SPACING * i, -0.4],
                        "scale": [0.36, 0.36],
                        "components": [{"type": "SpriteRenderer", "sprite": "sprites/circle.sprite.json",
                                        "color": color, "sortingLayer": "Ball"}]})
    objects.append({"id": 50, "name": "Captions",
                    "components": [{"type": "Canvas", "referenceResolution": [720, 720],
                                    "screenMatchMode": "Expand", "sortingOrder": 5},
                                   {"type": "RectTransform"}],
                    "children": [caption(51 + k, text, CAPTION_STYLES[k]) for k, text in enumerate(captions)]})
    objects.append({"id": 2, "name": "Film",
                    "components": [{"type": "IntermissionFilm",
                                    "pieces": [{"ref": 10 + i} for i in range(len(pieces))],
                                    "balls": [{"ref": 30 + i} for i in range(len(colors))],
                                    "captions": [{"ref": 51 + k} for k in range(len(captions))],
                                    "chord": entry["chord"], "bpm": entry.get("bpm", 120)}]})
    return {"objects": objects}


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        sys.exit("usage: make_intermissions.py [--check]")
    stale = []
    for entry in json.loads(LIST.read_text(encoding="utf-8"))["intermissions"]:
        path = SCENES / f"Intermission{int(entry['number'])}.scene.json"
        text = json.dumps(scene(entry), indent=1, ensure_ascii=False) + "\n"
        if check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(path.name)
            continue
        path.write_text(text, encoding="utf-8")
        print(f"wrote {path.relative_to(ROOT)}")
    if stale:
        sys.exit("out of date (run python3 tools/make_intermissions.py): " + ", ".join(stale))


if __name__ == "__main__":
    main()
