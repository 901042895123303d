#!/usr/bin/env python3
"""Writes prefabs/Language.prefab.json: the language page, opened from the pause menu's option
row and from the title. It lists "Device language" and every language of the localization
table, each in its own name and script (Japanese, Chinese and Korean in fonts/RondoCJK.ttf,
whose characters content/fonts/make_cjk_subset.py takes from here too); a tap chooses it
(LanguagePage.Choose, stored in Settings.dat and shown at once), Back closes the page.

    python3 content/ui/make_language_page.py

The page lays itself out in a 720 x 720 square that fits any screen ("Expand"), two columns; on
a phone it takes the menu's compact layouts (make_menu.py): upright two columns of narrower
buttons, on its side four columns, every button at least 64 units high (44 points there).
"""
import json
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
CONTENT = HERE.parent
LOC = "ui/Localization.asset.json"
CJK = "fonts/RondoCJK.ttf"
PAGE_ID = 20  # the LanguagePage component's object

# (language, its own name, font or None): the table's columns, the device's choice first.
LANGUAGES = [
    ("", None, None),  # the device's language: a localized label
    ("en_US", "English (US)", None),
    ("en_GB", "English (UK)", None),
    ("fr_FR", "Français", None),
    ("fr_CA", "Français (Canada)", None),
    ("es_ES", "Español (España)", None),
    ("es_LA", "Español (Latinoamérica)", None),
    ("de_DE", "Deutsch", None),
    ("it_IT", "Italiano", None),
    ("nl_NL", "Nederlands", None),
    ("pt_PT", "Português", None),
    ("ru_RU", "Русский", None),
    ("tr_TR", "Türkçe", None),
    ("ja_JA", "日本語", CJK),
    ("zh_HS", "简体中文", CJK),
    ("zh_HT", "繁體中文", CJK),
    ("ko_KO", "한국어", CJK),
]
COLUMNS, BUTTON_W, BUTTON_H, STEP_X, STEP_Y, TOP = 2, 330, 50, 345, 58, 255
TEXT_COLOR = "#f4efe0"
# The compact layouts (as the menu's): (columns, button size, step, top row's y, heading's y, Back's y).
PORTRAIT, LANDSCAPE, MIN_POINTS_PER_UNIT = (440, 790), (1000, 500), 0.71
COMPACT = {"portrait": (2, (205, 64), (215, 70), 285, 355, -345),
           "landscape": (4, (230, 64), (240, 72), 150, 215, -205)}

_next_id = [100]


def new_id():
    _next_id[0] += 1
    return _next_id[0]


def rect(size, pos=(0, 0), anchor=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def label(text, size, font=None, localized=False):
    # Wrapped: a long name takes two lines on a narrow button.
    t = {"type": "UIText", "text": text, "fontSize": size, "alignment": "MiddleCenter",
         "color": TEXT_COLOR, "raycastTarget": False, "wrap": True}
    if font:
        t["font"] = font
    comps = [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, t]
    if localized:
        comps.append({"type": "LocalizeText", "localization": LOC})
    return {"id": new_id(), "name": "Label", "components": comps}


def button(name, pos, size, operation, arg, child):
    call = {"target": {"ref": PAGE_ID}, "operation": operation}
    if arg is not None:
        call["arg"] = arg
    return {"id": new_id(), "name": name,
            "components": [rect(size, pos), {"type": "Image", "sprite": "sprites/roundedSquare.sprite.json",
                                              "color": "#2f4a6e"},
                           {"type": "Button", "onClick": [call]}],
            "children": [child]}


def grid_place(i, columns, size, step, top):
    row, column = divmod(i, columns)
    return {"anchoredPosition": [(column - (columns - 1) / 2) * step[0], top - row * step[1]], "sizeDelta": list(size)}


def variant(obj, places):
    obj["components"].append(dict({"type": "LayoutVariant"}, **places))
    return obj


def prefab():
    buttons = []
    for i, (code, name, font) in enumerate(LANGUAGES):
        row, column = divmod(i, COLUMNS)
        x = (column - (COLUMNS - 1) / 2) * STEP_X
        child = label("Language.Device", 22, localized=True) if not code else label(name, 22, font)
        b = button(code or "Device", (x, TOP - row * STEP_Y), (BUTTON_W, BUTTON_H), "Choose", code, child)
        buttons.append(variant(b, {k: grid_place(i, c, size, step, top)
                                   for k, (c, size, step, top, _, _) in COMPACT.items()}))
    listing = {"id": new_id(), "name": "Languages", "components": [rect((720, 560))], "children": buttons}
    heading = {"id": new_id(), "name": "Heading",
               "components": [rect((680, 56), (0, 318)),
                              {"type": "UIText", "text": "Options.Language", "fontSize": 40, "alignment": "MiddleCenter",
                               "color": TEXT_COLOR, "raycastTarget": False},
                              {"type": "LocalizeText", "localization": LOC}]}
    variant(heading, {k: {"anchoredPosition": [0, v[4]]} for k, v in COMPACT.items()})
    back = button("Back", (0, -300), (300, 56), "Close", None, label("Menu.Back", 26, localized=True))
    variant(back, {k: {"anchoredPosition": [0, v[5]], "sizeDelta": [300, 64]} for k, v in COMPACT.items()})
    return {"id": 1, "name": "Language",
            "components": [{"type": "Canvas", "referenceResolution": [720, 720], "screenMatchMode": "Expand",
                            "sortingOrder": 50, "portraitResolution": list(PORTRAIT),
                            "landscapeResolution": list(LANDSCAPE), "minPointsPerUnit": MIN_POINTS_PER_UNIT}],
            "children": [
                {"id": PAGE_ID, "name": "Pad",
                 "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                {"type": "Image", "color": "#141a26"},
                                {"type": "LanguagePage", "list": {"ref": listing["id"]}, "closeObject": {"ref": 1}}],
                 "children": [heading, listing, back]}]}


def main():
    (CONTENT / "prefabs" / "Language.prefab.json").write_text(
        json.dumps(prefab(), indent=1, ensure_ascii=False) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
