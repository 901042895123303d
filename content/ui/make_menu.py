#!/usr/bin/env python3
"""Writes the pause menu: prefabs/Menu.prefab.json (its canvas, pages and buttons),
ui/Menu.controller.json (its state machine) and the clips that show each page.

    python3 content/ui/make_menu.py

The canvas lays everything out in a 720 x 720 square that always fits the screen ("Expand"),
whatever its shape. Where that square would be drawn at fewer than MIN_POINTS_PER_UNIT points a
unit (a phone), the canvas takes a compact layout instead, PORTRAIT (a tall rectangle) or
LANDSCAPE (a wide, low one), and every element moves to its place there (a LayoutVariant, from
the `portrait` and `landscape` places given here): every button stays at least CONTROL_MIN
units high, which is 44 points at the smallest scale, and every text at least 17 units (12
points). A page is a panel with a heading and a column of buttons: to add a button
to the pause page, add a line to PAUSE_BUTTONS (a label id of ui/Localization.asset.json and
the Menu operation it calls, with its argument); to add a page, add it to PAGES with the state
that shows it (see the controller below) and the buttons that lead there.

At 1280 x 720 the pause page's buttons sit at screen x 640 and y 187, 263, 339, 415, 491, 567
(Continue, Sound, Restart, Levels, Credits, Quit): tests/e2e/pause_menu.sh and
scripts/menu-shots.sh tap them there, so move them together.
"""
import json
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
CONTENT = HERE.parent
LOC = "ui/Localization.asset.json"
MENU_ID = 1  # the Menu component's object (the prefab's root)
PAUSE_ID = 90  # the pause control, which a level's frame keeps its board clear of
PAUSE_SIZE = 100
PAUSE_COMPACT = 66

# (label id, Menu operation, argument or None)
PAUSE_BUTTONS = [
    ("Menu.Resume", "SetActive", False),
    ("Menu.SoundOn", "ToggleAudio", None),  # its label follows the sound (see SOUND_LABELS)
    ("Menu.Reload", "ReloadLevel", None),
    ("Menu.Levels", "SetLevelSelect", True),
    ("Menu.Credits", "GoToScene", "Credits"),
    ("Menu.Quit", "SetQuitConfirm", True),
]
QUIT_BUTTONS = [("Menu.Yes", "Quit", None), ("Menu.No", "SetQuitConfirm", False)]
# The row of small option buttons under the pause page's column: (name, label id, the
# component that does the work, its operation, whether it shows an on/off indicator). The row
# (OptionRow) centres the buttons on show: Vibration only where something can vibrate. At
# 1280 x 720 they sit at screen y 650; on a desktop Timing, Symbols and Language at x 508, 640
# and 772, on a phone Timing, Symbols, Vibration and Language at x 442, 574, 706 and 838.
OPTION_BUTTONS = [
    ("Timing", "Options.Timing", {"type": "OpenPage", "page": "prefabs/Calibration.prefab.json"}, "Open", False),
    ("Symbols", "Options.Symbols", {"type": "OptionSwitch", "option": "ColorBlind"}, "Toggle", True),
    ("Vibration", "Options.Vibration", {"type": "OptionSwitch", "option": "Haptics"}, "Toggle", True),
    ("Language", "Options.Language", {"type": "OpenPage", "page": "prefabs/Language.prefab.json"}, "Open", False),
]
OPTION_W, OPTION_H, OPTION_STEP = 122, 54, 132

# The player is asked (once) for a rating in the intermission after the first chapter: between
# levels, never over one being played.
RATING_INTERMISSION = 1

PANEL_COLOR = "#182234"  # opaque: nothing of the board shows through a page
BUTTON_COLOR = "#2f4a6e"
TEXT_COLOR = "#f4efe0"
BUTTON_W, BUTTON_H, BUTTON_STEP = 440, 62, 76

# The compact layouts: their reference rectangles and the scale below which the canvas takes them.
PORTRAIT, LANDSCAPE, MIN_POINTS_PER_UNIT = (440, 790), (1000, 500), 0.71
CONTROL_MIN = 64
C_BUTTON_W = 400

_next_id = [100]


def variant(obj, portrait=None, landscape=None):
    """Gives `obj` its places in the compact layouts ({"anchoredPosition": ..., "sizeDelta": ...})."""
    v = {"type": "LayoutVariant"}
    if portrait:
        v["portrait"] = portrait
    if landscape:
        v["landscape"] = landscape
    obj["components"].append(v)
    return obj


def place(pos=None, size=None, **more):
    p = dict(more)
    if pos is not None:
        p["anchoredPosition"] = list(pos)
    if size is not None:
        p["sizeDelta"] = list(size)
    return p


def new_id():
    _next_id[0] += 1
    return _next_id[0]


def rect(size, pos=(0, 0), anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=False):
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
         "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if stretch:
        r.update(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0], anchoredPosition=[0, 0])
    return r


# The type scale, in canvas units of the 720 x 720 layout: page titles in the display face, the
# rest in the text face (which the localization's font mapping gives every localized text).
TYPE_TITLE, TYPE_HEADING, TYPE_BUTTON, TYPE_BODY, TYPE_CAPTION = 40, 30, 28, 24, 20
DISPLAY_FONT = "fonts/RondoDisplay.ttf"


def text(name, id_, size, pos=(0, 0), box=(600, 60), active=True, localized=True, display=False):
    obj = {"id": new_id(), "name": name,
           "components": [rect(box, pos),
                          {"type": "UIText", "text": id_, "fontSize": size, "alignment": "MiddleCenter",
                           "color": TEXT_COLOR, "raycastTarget": False}]}
    if display:
        obj["components"][1]["font"] = DISPLAY_FONT
    if localized:
        obj["components"].append(dict({"type": "LocalizeText", "localization": LOC},
                                      **({"display": True} if display else {})))
    if not active:
        obj["active"] = False
    return obj


def call(operation, arg=None):
    c = {"target": {"ref": MENU_ID}, "operation": operation}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, label, operation, arg, pos, size=(BUTTON_W, BUTTON_H), children=None):
    kids = children if children is not None else [
        dict(text("Label", label, 28, box=size), components=[
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "UIText", "text": label, "fontSize": 28, "alignment": "MiddleCenter",
             "color": TEXT_COLOR, "raycastTarget": False},
            {"type": "LocalizeText", "localization": LOC}])]
    return {"id": new_id(), "name": name,
            "components": [rect(size, pos), {"type": "Image", "color": BUTTON_COLOR},
                           {"type": "Button", "onClick": [call(operation, arg)]}],
            "children": kids}


def column(buttons, top):
    return [button(label.split(".")[-1], label, op, arg, (0, top - i * BUTTON_STEP))
            for i, (label, op, arg) in enumerate(buttons)]


def sound_button(pos):
    """The sound switch: two labels, one shown per state of the sound."""
    on = text("On Label", "Menu.SoundOn", 28, box=(BUTTON_W, BUTTON_H))
    off = text("Off Label", "Menu.SoundOff", 28, box=(BUTTON_W, BUTTON_H), active=False)
    return button("Sound", None, "ToggleAudio", None, pos, children=[on, off])


def panel(name, heading, size, children):
    return {"id": new_id(), "name": name, "active": False,
            "components": [rect(size), {"type": "Image", "color": PANEL_COLOR}],
            "children": [text("Heading", heading, TYPE_TITLE, (0, size[1] / 2 - 42), (size[0] - 40, 50),
                              display=True)] + children}


def option_button(name, label, worker, operation, indicator, x, y):
    worker = dict(worker, id=new_id())
    kids = [{"id": new_id(), "name": "Label",
             "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                            {"type": "UIText", "text": label, "fontSize": 20, "alignment": "MiddleCenter",
                             "color": TEXT_COLOR, "raycastTarget": False},
                            {"type": "LocalizeText", "localization": LOC}]}]
    if indicator:
        image_id = new_id()
        kids.append({"id": new_id(), "name": "Indicator",
                     "components": [rect((60, 5), (0, 4), anchor=(0.5, 0), pivot=(0.5, 0)),
                                    {"type": "Image", "id": image_id, "color": "#4a5568", "raycastTarget": False}]})
        worker["indicator"] = {"ref": image_id}
    return {"id": new_id(), "name": name,
            "components": [rect((OPTION_W, OPTION_H), (x, y)), {"type": "Image", "color": BUTTON_COLOR}, worker,
                           {"type": "Button", "onClick": [{"target": {"ref": worker["id"]}, "operation": operation}]}],
            "children": kids}


def pause_panel():
    column_height = 110 + BUTTON_STEP * len(PAUSE_BUTTONS)
    # The option row adds to the bottom; the column keeps its place on screen.
    extra = 54 if OPTION_BUTTONS else 0
    height = column_height + extra
    offset = -(extra / 2 + 11) if extra else 0  # the panel's centre, moved down
    top = column_height / 2 - 110 - offset
    # Upright: one column of wide buttons over the options in rows of two. On its side: the
    # buttons in two columns of three, the options in one row under them.
    n = len(PAUSE_BUTTONS)
    p_height = 100 + BUTTON_STEP * n + 2 * (CONTROL_MIN + 10) + 10
    p_top = p_height / 2 - 100
    l_rows = (n + 1) // 2
    l_height = 100 + BUTTON_STEP * l_rows + CONTROL_MIN + 30
    l_top = l_height / 2 - 100
    kids = []
    for i, (label, op, arg) in enumerate(PAUSE_BUTTONS):
        pos = (0, top - i * BUTTON_STEP)
        b = sound_button(pos) if op == "ToggleAudio" else button(label.split(".")[-1], label, op, arg, pos)
        column, row = divmod(i, l_rows)
        variant(b, place((0, p_top - i * BUTTON_STEP), (C_BUTTON_W, CONTROL_MIN)),
                place(((column - 0.5) * (C_BUTTON_W + 20), l_top - row * BUTTON_STEP), (C_BUTTON_W, CONTROL_MIN)))
        kids.append(b)
    row_y = top - len(PAUSE_BUTTONS) * BUTTON_STEP - 7
    row = {"id": new_id(), "name": "Options",
           "components": [rect((OPTION_STEP * len(OPTION_BUTTONS), OPTION_H), (0, row_y)),
                          {"type": "OptionRow", "spacing": OPTION_STEP}],
           "children": [variant(option_button(name, label, worker, op, indicator, 0, 0),
                                place(size=(OPTION_W, CONTROL_MIN)), place(size=(OPTION_W, CONTROL_MIN)))
                        for name, label, worker, op, indicator in OPTION_BUTTONS]}
    # Two a row upright (OptionRow wraps to its width), all in one on its side.
    # The row's centre: upright, between its two rows, one button step under the last button.
    option_step = CONTROL_MIN + OPTION_STEP - OPTION_W
    variant(row, place((0, p_top - n * BUTTON_STEP - option_step / 2), (2 * OPTION_STEP, CONTROL_MIN)),
            place((0, l_top - l_rows * BUTTON_STEP), (OPTION_STEP * len(OPTION_BUTTONS), CONTROL_MIN)))
    kids.append(row)
    p = panel("Pause Panel", "Menu.Paused", (560, height), kids)
    p["components"][0]["anchoredPosition"] = [0, offset]
    p["children"][0]["components"][0]["anchoredPosition"] = [0, top + 68]  # the heading
    variant(p, place((0, 0), (C_BUTTON_W + 30, p_height)), place((0, 0), (2 * C_BUTTON_W + 60, l_height)))
    variant(p["children"][0], place((0, p_height / 2 - 42), (C_BUTTON_W, 50)),
            place((0, l_height / 2 - 42), (2 * C_BUTTON_W, 50)))
    return p


def level_panel():
    """One chapter a page: its title between two arrows that turn the page, its levels in rows,
    the film that opens it (seen again as a detour) and Back. LevelSelection fills it in and
    wires the arrows and the film."""
    container = variant({"id": new_id(), "name": "Levels", "components": [rect((640, 300), (0, 30))]},
                        place((0, 40), (C_BUTTON_W, 380)), place((0, 5), (900, 170)))
    template = button("Level Button", "Level.Number", "SetActive", False, (0, 0), size=(150, 62))
    template["active"] = False
    variant(template, place(size=(150, CONTROL_MIN)), place(size=(150, CONTROL_MIN)))
    # Its click comes from the level selection, which sets the label too.
    template["components"][2] = {"type": "Button"}
    template["children"][0]["components"] = template["children"][0]["components"][:2]
    title = text("Chapter", "Menu.Chapter", 32, (0, 222), (420, 56), localized=False)
    title_text = title["components"][1]
    title_text["id"] = new_id()
    variant(title, place((0, 280), (280, 56)), place((0, 125), (420, 56)))
    arrows = []
    for name, glyph, x in (("Previous Chapter", "<", -270), ("Next Chapter", ">", 270)):
        b = button(name, None, None, None, (x, 222), size=(80, 62), children=[
            text("Label", glyph, 34, box=(80, 62), localized=False)])
        b["components"][2] = {"type": "Button", "id": new_id()}
        side = 1 if x > 0 else -1
        variant(b, place((side * 170, 280), (CONTROL_MIN, CONTROL_MIN)), place((side * 280, 125), (80, CONTROL_MIN)))
        arrows.append(b)
    film = button("Intermission", "Menu.Intermission", None, None, (0, -200), size=(360, 62))
    film["components"][2] = {"type": "Button", "id": new_id()}
    variant(film, place((0, -225), (C_BUTTON_W, CONTROL_MIN)), place((-220, -180), (C_BUTTON_W, CONTROL_MIN)))
    back = button("Back", "Menu.Back", "SetLevelSelect", False, (0, -290))
    variant(back, place((0, -305), (C_BUTTON_W, CONTROL_MIN)), place((220, -180), (C_BUTTON_W, CONTROL_MIN)))
    p = panel("Level Select Panel", "Menu.LevelSelect", (680, 680), [title] + arrows + [container, film, template, back])
    variant(p, place((0, 0), (C_BUTTON_W + 30, 770)), place((0, 0), (960, 480)))
    variant(p["children"][0], place((0, 770 / 2 - 42), (C_BUTTON_W, 50)), place((0, 480 / 2 - 42), (900, 50)))
    p["components"].append({"type": "LevelSelection", "buttonTemplate": {"ref": template["id"]},
                            "container": {"ref": container["id"]}, "chapterTitle": {"ref": title_text["id"]},
                            "previousChapter": {"ref": arrows[0]["components"][2]["id"]},
                            "nextChapter": {"ref": arrows[1]["components"][2]["id"]},
                            "intermission": {"ref": film["components"][2]["id"]}, "localization": LOC,
                            "columns": 4, "spacing": [160, 76]})
    return p


def quit_panel():
    p = panel("Quit Panel", "Menu.QuitConfirm", (560, 320), column(QUIT_BUTTONS, 10))
    variant(p, place(size=(C_BUTTON_W + 30, 340)), place(size=(560, 340)))
    variant(p["children"][0], place((0, 340 / 2 - 42), (C_BUTTON_W, 50)), place((0, 340 / 2 - 42)))
    for i, b in enumerate(p["children"][1:]):
        variant(b, place((0, 10 - i * (CONTROL_MIN + 14)), (C_BUTTON_W - 20, CONTROL_MIN)),
                place((0, 10 - i * (CONTROL_MIN + 14)), (BUTTON_W, CONTROL_MIN)))
    return p


def rating_panel():
    """The rating request (RequestRating shows it once, in the intermission after the first
    chapter): a small card in the top left corner, over everything else of the menu, that takes
    no taps but on its two buttons, so a tap elsewhere still goes on to the next scene."""
    size = (330, 190)
    buttons = [button(label.split(".")[-1], label, op, None, (0, y), size=(300, 48))
               for (label, op), y in ((("Rating.Rate", "Rate"), -12), (("Rating.Later", "Later"), -68))]
    for b, y in zip(buttons, (-12, -90)):
        b["children"][0]["components"][1]["fontSize"] = 24
        compact = place((0, y), (300, CONTROL_MIN))
        variant(b, compact, compact)
    heading = text("Heading", "Rating.Question", TYPE_BODY, (0, 58), (310, 44))
    variant(heading, place((0, 72)), place((0, 72)))
    compact = place(size=(330, 230))
    return variant({"id": new_id(), "name": "Rating Panel", "active": False,
                    "components": [rect(size, (16, -16), anchor=(0, 1), pivot=(0, 1)),
                                   {"type": "Image", "color": PANEL_COLOR, "raycastTarget": False}],
                    "children": [heading] + buttons}, compact, compact)


def pause_control():
    bars = [variant({"id": new_id(), "name": f"Bar {i}",
                     "components": [rect((16, 50), (x, 0)), {"type": "Image", "color": TEXT_COLOR, "raycastTarget": False}]},
                    place((x * 0.7, 0), (11, 34)), place((x * 0.7, 0), (11, 34)))
            for i, x in enumerate((-14, 14))]
    # A thumb's 44 points on the narrowest phone (320 points across the 720-unit square); in the
    # compact layouts, drawn larger, a smaller square is as much.
    compact = place((-8, -8), (PAUSE_COMPACT, PAUSE_COMPACT))
    return variant({"id": PAUSE_ID, "name": "Pause Button", "active": False,
                    "components": [rect((PAUSE_SIZE, PAUSE_SIZE), (-12, -12), anchor=(1, 1), pivot=(1, 1)),
                                   {"type": "Image", "color": "#2f4a6ec0"},
                                   {"type": "Button", "onClick": [call("ActivateIfPossible")]}],
                    "children": bars}, compact, compact)


# Pages: the objects each state of the "Pages" layer shows (every other one is hidden).
PAGE_OBJECTS = ["Background", "Dim", "Pause Panel", "Level Select Panel", "Quit Panel", "Continue Prompt"]
PAGES = {
    "Closed": [],
    "Paused": ["Background", "Dim", "Pause Panel"],
    "Level Select": ["Background", "Dim", "Level Select Panel"],
    "Quit Confirm": ["Background", "Dim", "Quit Panel"],
    "Waiting": [],
    "Waiting Skippable": ["Background"],
    "Continue": ["Background", "Continue Prompt"],
}
# Any-state transitions of the "Pages" layer, first match wins: (state, [(parameter, mode)]).
PAGE_RULES = [
    ("Continue", [("Continue", "If")]),
    ("Waiting Skippable", [("Wait", "If"), ("Can Skip", "If")]),
    ("Waiting", [("Wait", "If"), ("Can Skip", "IfNot")]),
    ("Quit Confirm", [("Active", "If"), ("Quit Confirm", "If")]),
    ("Level Select", [("Active", "If"), ("Level Select", "If"), ("Quit Confirm", "IfNot")]),
    ("Paused", [("Active", "If"), ("Level Select", "IfNot"), ("Quit Confirm", "IfNot")]),
    ("Closed", [("Active", "IfNot"), ("Wait", "IfNot"), ("Continue", "IfNot")]),
]
PARAMETERS = [("Active", False), ("Disabled", False), ("Reload", False), ("Level Select", False),
              ("Wait", False), ("Continue", False), ("Audio", True), ("Quit Confirm", False),
              ("Can Skip", False), ("In Level", False)]


def clip(name, flags):
    path = f"ui/Menu {name}.clip.json"
    tracks = [{"path": p, "property": "active", "keys": [[0, v]]} for p, v in flags]
    (CONTENT / path).write_text(json.dumps({"type": "AnimationClip", "length": 0, "tracks": tracks}, indent=1) + "\n")
    return path


def state(name, flags):
    return {"name": name, "clip": clip(name, flags)}


def rule(to, conditions):
    return {"to": to, "canTransitionToSelf": False,
            "conditions": [{"parameter": p, "mode": m} for p, m in conditions]}


def controller():
    pages = [state(s, [(o, o in shown) for o in PAGE_OBJECTS]) for s, shown in PAGES.items()]
    sound_flags = lambda on: [("Pause Panel/Sound/On Label", on), ("Pause Panel/Sound/Off Label", not on)]
    return {"type": "AnimatorController",
            "parameters": [{"name": n, "kind": "Bool", "default": d} for n, d in PARAMETERS],
            "layers": [
                {"name": "Pages", "defaultState": "Closed", "states": pages,
                 "anyStateTransitions": [rule(s, c) for s, c in PAGE_RULES]},
                {"name": "Pause Control", "defaultState": "Pause Hidden",
                 "states": [state("Pause Hidden", [("Pause Button", False)]),
                            state("Pause Shown", [("Pause Button", True)])],
                 "anyStateTransitions": [rule("Pause Shown", [("In Level", "If"), ("Active", "IfNot")]),
                                         rule("Pause Hidden", [("Active", "If")]),
                                         rule("Pause Hidden", [("In Level", "IfNot")])]},
                {"name": "Sound", "defaultState": "Sound On",
                 "states": [state("Sound On", sound_flags(True)), state("Sound Off", sound_flags(False))],
                 "anyStateTransitions": [rule("Sound On", [("Audio", "If")]),
                                         rule("Sound Off", [("Audio", "IfNot")])]},
            ]}


def prefab():
    rating = rating_panel()
    background = {"id": new_id(), "name": "Background", "active": False,
                  "components": [rect((0, 0), stretch=True), {"type": "ClickThroughButton"},
                                 {"type": "Button", "onClick": [call("BackgroundClicked")]}]}
    dim = {"id": new_id(), "name": "Dim", "active": False,
           "components": [rect((0, 0), stretch=True), {"type": "Image", "color": "#05080cb0", "raycastTarget": False}]}
    prompt = text("Continue Prompt", "Continue.Prompt", TYPE_HEADING, (0, 40), (640, 60), active=False,
                  display=True)
    prompt["components"][0] = rect((640, 60), (0, 60), anchor=(0.5, 0), pivot=(0.5, 0))
    return {"id": MENU_ID, "name": "Menu",
            "components": [
                {"type": "Canvas", "sortingOrder": 10, "referenceResolution": [720, 720],
                 "screenMatchMode": "Expand", "portraitResolution": list(PORTRAIT),
                 "landscapeResolution": list(LANDSCAPE), "minPointsPerUnit": MIN_POINTS_PER_UNIT},
                {"type": "Animator", "controller": "ui/Menu.controller.json", "updateMode": "UnscaledTime"},
                {"type": "Menu", "mixer": "audio/Main.mixer.json", "onContinue": [call("ContinueToNextScene")]},
                {"type": "RequestRating", "requestLevel": -1, "requestIntermission": RATING_INTERMISSION,
                 "prompt": {"ref": rating["id"]}},
                {"type": "CornerControl", "control": {"ref": PAUSE_ID}}],
            "children": [background, dim, pause_control(), pause_panel(), level_panel(), quit_panel(),
                         prompt, rating]}


def main():
    (HERE / "Menu.controller.json").write_text(json.dumps(controller(), indent=1) + "\n")
    (CONTENT / "prefabs" / "Menu.prefab.json").write_text(json.dumps(prefab(), indent=1, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
