"""A player's journey through the whole game, as one input script that waits for what the
screen shows (tests/e2e/journey.sh plays it headless, scripts/windowed-journey.sh with a real
mouse in a window), and the checks of its trace.

The plan is made from the content, whatever its length: the build list gives the levels,
intermissions and chapters, content/demos/<level>.input.json the taps that solve each level. Every
tap on a control aims at the rectangle the control traced ("control": NAME); nothing is at a
fixed coordinate. Along the way the pause menu is opened by its button and by Escape and closed
by Continue and by Escape, the sound is switched off and on, the colour-blind symbols on and off,
the language to German and back, the audio timing page opened, Quit answered No, the rating
answered, a level restarted, a solved level and a film played again from the level selection
(its pages turned both ways), the credits visited from the menu and left back to the level, and
every intermission and the credits are tapped through.
"""
import base64
import json
import pathlib

# Seconds a player gives the screen before the next tap, and the longest any state may hold.
LOOK = 0.4
STRANDED = 30.0
# After a level has slid in, its solution starts this much later (as the level tests shift it).
SETTLE = 0.25
# The board is solved: a bar of its music later the player goes on.
LISTEN = 2.0


def scene_names(content):
    return [pathlib.Path(p).name.split(".")[0] for p in json.loads((content / "build.json").read_text())["scenes"]]


def is_level(name):
    return name.startswith("Level") and name[5:].isdigit()


def is_intermission(name):
    return name.startswith("Intermission") and name[12:].isdigit()


def chapters(names):
    """Runs of levels in build order, each with the intermission just before it (or None)."""
    out, film, run = [], None, None
    for name in names[names.index("Title") + 1:]:
        if is_level(name):
            if run is None:
                run = {"levels": [], "film": film}
                out.append(run)
                film = None
            run["levels"].append(name)
            continue
        run = None
        if is_intermission(name):
            film = name
    return out


def resume_label(content, column):
    rows = json.loads((content / "ui/Localization.asset.json").read_text())["database"]
    return next(r[column] for r in rows if r["id"] == "Menu.Resume")


def has_control(content, scene, name):
    objects = json.loads((content / f"scenes/{scene}.scene.json").read_text())["objects"]
    return any(o.get("name") == name for o in objects) or any(
        c.get("name") == name for o in objects for c in o.get("children", []))


def has_language_page(content):
    return (content / "prefabs/Language.prefab.json").is_file()


def rating_scene(content):
    """The scene in which the menu asks for a rating: an intermission, or the level whose entry
    asks (None when it never asks)."""
    menu = json.loads((content / "prefabs/Menu.prefab.json").read_text())
    for c in menu.get("components", []):
        if c.get("type") != "RequestRating": continue
        if c.get("requestIntermission", -1) >= 0: return f"Intermission{c['requestIntermission']}"
        if c.get("requestLevel", -1) >= 0: return f"Level{c['requestLevel']}"
    return None


class Plan:
    def __init__(self, content):
        self.content = pathlib.Path(content)
        self.events = []   # the input script
        self.aims = []     # per event: the control it aims at, "" for a board tap, None for a key
        self.scenes = []   # the content scenes in the order they become active
        self.visits = []   # (level, solved on this visit)
        self.rated = False
        self.arrivals = []  # (scene, index of the first event in it)

    def add(self, event, aim):
        self.events.append(event)
        self.aims.append(aim)

    def tap(self, control, until=None, after=LOOK, wait=None):
        e = {"after": after, "kind": "tap", "control": control}
        if until: e["until"] = until
        if wait: e["wait"] = wait
        self.add(e, control)

    def key(self, until=None, after=LOOK):
        e = {"after": after, "kind": "key", "key": "escape"}
        if until: e["until"] = until
        self.add(e, None)

    def arrive(self, scene):
        self.scenes.append(scene)
        self.arrivals.append((scene, len(self.events)))
        return {"kind": "transition", "state": "Done", "target": scene}

    def solve(self, level, arrived, slide=0.0):
        """The committed solution, from the moment `arrived` was traced (plus `slide`, the time
        a slide-in would have taken where there was none)."""
        demo = json.loads((self.content / "demos" / f"{level}.input.json").read_text())
        last = None
        for i, d in enumerate(demo):
            e = {k: v for k, v in d.items() if k != "time"}
            if last is None:
                e["until"], e["after"] = arrived, round(slide + SETTLE + d["time"], 6)
            else:
                e["after"] = round(d["time"] - last, 6)
            last = d["time"]
            self.add(e, "")
        self.visits.append((level, True))
        return {"kind": "totem", "stage": 3}

    def open_menu(self, by_button, until):
        if by_button:
            self.tap("Pause Button", until=until, after=LISTEN if until.get("kind") == "totem" else LOOK)
        else:
            self.key(until=until, after=LISTEN if until.get("kind") == "totem" else LOOK)
        return {"kind": "menu", "state": "paused"}

    def film(self, scene, rating=None):
        """An intermission: a tap shows the prompt, a tap on it goes on. Where the rating is
        asked, "Not now" first."""
        arrived = self.arrive(scene)
        if scene == rating and not self.rated:
            self.tap("Later", until={"kind": "control", "name": "Later", "shown": True})
            arrived = {"kind": "rating", "event": "later"}
            self.rated = True
        self.tap("Background", until=arrived)
        self.tap("Background", until={"kind": "menu", "state": "continue"})


def plan(content):
    """The whole journey: title, every level and intermission, the credits, the title again."""
    p = Plan(content)
    global GERMAN_RESUME, ENGLISH_RESUME
    GERMAN_RESUME, ENGLISH_RESUME = resume_label(p.content, "de_DE"), resume_label(p.content, "en_US")
    names = scene_names(p.content)
    runs = chapters(names)
    levels = [l for r in runs for l in r["levels"]]
    rating = rating_scene(p.content)
    p.scenes.append("Title")
    play = {"kind": "control", "name": "Play", "shown": True}
    if has_control(p.content, "Title", "Audio Timing"):
        # The title's own options: the audio timing page and the language page, each left by Back.
        p.tap("Audio Timing", until=play)
        p.tap("Back", until={"kind": "calibration", "event": "click"}, after=1.0)
        play = {"kind": "control", "name": "Back", "shown": False}
    if has_control(p.content, "Title", "Language"):
        p.tap("Language", until=play)
        p.tap("Back", until={"kind": "languagePage", "event": "opened"})
        play = {"kind": "control", "name": "Back", "shown": False}
    p.tap("Play", until=play)
    first_of = {r["levels"][0]: r for r in runs}
    for n, level in enumerate(levels):
        run = next(r for r in runs if level in r["levels"])
        if level in first_of and first_of[level]["film"]:
            p.film(first_of[level]["film"], rating)
        arrived = p.arrive(level)
        if level == rating and not p.rated:
            p.tap("Later", until={"kind": "control", "name": "Later", "shown": True})
            arrived = {"kind": "rating", "event": "later"}
            p.rated = True
        chapter_end = level == run["levels"][-1] and len(run["levels"]) > 1
        if n == 0:
            # Opened by its button, closed by Continue; opened and closed by Escape.
            solved = p.solve(level, arrived)
            p.tap("Resume", until=p.open_menu(True, solved))
            p.key(until={"kind": "menu", "state": "closed"})
            p.key(until={"kind": "menu", "state": "paused"})
            p.tap("Next", until={"kind": "menu", "state": "closed"}, after=LOOK)
            continue
        if n == 1:
            # The sound off and on, the symbols on and off, then Continue.
            paused = p.open_menu(False, arrived)
            p.tap("Sound", until=paused)
            p.tap("Sound", until={"kind": "menu", "audio": False})
            p.tap("Symbols", until={"kind": "menu", "audio": True})
            p.tap("Symbols", until={"kind": "options", "colorBlind": True})
            closed = {"kind": "options", "colorBlind": False}
            if has_language_page(p.content):
                # German, seen on the menu's own Continue, and back to English.
                p.tap("Language", until=closed)
                p.tap("de_DE", until={"kind": "languagePage", "event": "opened"})
                p.tap("en_US", until={"kind": "control", "name": "Resume", "label": GERMAN_RESUME})
                p.tap("Back", until={"kind": "control", "name": "Resume", "label": ENGLISH_RESUME})
                closed = {"kind": "control", "name": "en_US", "shown": False}
            # Quit asks first; No stays.
            p.tap("Quit", until=closed)
            p.tap("No", until={"kind": "menu", "state": "quitConfirm"})
            p.tap("Resume", until={"kind": "menu", "state": "paused"})
            arrived = {"kind": "menu", "state": "closed"}
        elif n == 2:
            # Restart before solving: the level starts again where it is.
            p.tap("Reload", until=p.open_menu(False, arrived))
            p.scenes.append(level)
            p.visits.append((level, False))
            arrived = {"kind": "sceneEvent", "event": "sceneChanged", "scene": level}
            p.tap("Next", until=p.solve(level, arrived, slide=1.0), after=LISTEN)
            continue
        elif chapter_end and run is runs[0]:
            # The level selection: the chapter's first level again, solved again, then back.
            p.tap("Levels", until=p.open_menu(False, arrived))
            p.visits.append((level, False))
            p.tap("Back", until={"kind": "levelSelect", "chapter": 1})
            p.tap("Levels", until={"kind": "menu", "state": "paused"})
            p.tap(f"Level {levels[0][5:]}", until={"kind": "levelSelect", "chapter": 1})
            again = p.arrive(levels[0])
            p.tap("Levels", until=p.open_menu(True, p.solve(levels[0], again)))
            p.tap(f"Level {level[5:]}", until={"kind": "levelSelect", "chapter": 1})
            arrived = p.arrive(level)
        elif len(runs) > 1 and run is runs[1] and level == run["levels"][0]:
            # The audio timing page, from the pause menu's options.
            p.tap("Timing", until=p.open_menu(False, arrived))
            p.tap("Back", until={"kind": "calibration", "event": "click"}, after=1.0)
            p.tap("Resume", until={"kind": "control", "name": "Back", "shown": False})
            arrived = {"kind": "menu", "state": "closed"}
        elif len(runs) > 1 and run is runs[1] and level == run["levels"][1] and run["film"]:
            # The chapter's film seen again from the level selection, then back here.
            p.tap("Levels", until=p.open_menu(False, arrived))
            p.visits.append((level, False))
            # The pages turn both ways first.
            page = {"kind": "levelSelect", "chapter": 2}
            if len(runs) > 2:
                p.tap("Next Chapter", until=page)
                p.tap("Previous Chapter", until={"kind": "levelSelect", "chapter": 3})
            p.tap("Intermission", until=page)
            p.film(run["film"], rating)
            arrived = p.arrive(level)
        elif len(runs) > 2 and run is runs[2] and level == run["levels"][0]:
            # The credits from the pause menu: a detour, and back to this level.
            p.tap("Credits", until=p.open_menu(False, arrived))
            p.visits.append((level, False))
            p.tap("Background", until=p.arrive("Credits"))
            p.tap("Background", until={"kind": "menu", "state": "continue"})
            arrived = p.arrive(level)
        p.tap("Next", until=p.solve(level, arrived), after=LISTEN)
    # The credits after the last level, then the title.
    p.tap("Background", until=p.arrive("Credits"))
    p.tap("Background", until={"kind": "menu", "state": "continue"})
    p.scenes.append("Title")
    return p


def progress(path):
    """A save file of the shipped file manager: a 4-byte length, then the UTF-16BE text of the
    Base64 of the UTF-16BE JSON."""
    raw = pathlib.Path(path).read_bytes()[4:]
    return json.loads(base64.b64decode(raw.decode("utf-16-be")).decode("utf-16-be"))


# Lines that tell a state changed on the screen.
STATE_KINDS = {"scene", "sceneEvent", "menu", "transition", "totem", "control", "levelSelect",
               "options", "calibration", "rating", "languagePage", "solved", "solvedMoment"}


def check(p, rows, log, data=None, events=None, scenes=None):
    """The journey's trace against its plan: returns a list of faults (empty when it held).
    `events` / `scenes` cut the check to the first part of the plan."""
    faults = []
    events = len(p.events) if events is None else events
    want_scenes = p.scenes if scenes is None else scenes
    for line in log.splitlines():
        if "error" in line.lower() or "waited" in line:
            faults.append(f"log: {line}")
    active = [r["name"] for r in rows if r["kind"] == "scene" and r["event"] == "active"
              and r["name"] not in ("Start", "Meta")]
    if active != want_scenes:
        faults.append(f"scenes {active}, expected {want_scenes}")
    inputs = [r for r in rows if r["kind"] == "input" and r["event"] in ("down", "key")]
    if len(inputs) != events:
        faults.append(f"{len(inputs)} of {events} taps and keys delivered")
    controls = {}
    for r in rows:
        if r["kind"] == "control":
            controls[r["name"]] = r
        if r["kind"] != "input" or r["event"] != "down":
            continue
        k = inputs.index(r)
        aim = p.aims[k] if k < len(p.aims) else None
        if aim and r["hit"] != aim:
            faults.append(f"the tap aimed at {aim} hit '{r['hit']}' at {r['screen']} (t {r['time']:.2f})")
        if aim:
            x, y, w, h = controls[aim]["rect"]
            sx, sy = r["screen"]
            if not (x <= sx <= x + w and y <= sy <= y + h):
                faults.append(f"the tap on {aim} at {r['screen']} is outside its traced {controls[aim]['rect']}")
        if aim == "" and not r["hit"]:
            faults.append(f"the board tap at {r['world']} (t {r['time']:.2f}) hit nothing")
    # Never stranded: every tap or key is followed by a change on the screen within 30 s.
    # (The totem tells the DSP clock, which headless runs with unscaled time.)
    changes = [r.get("time", r.get("clock")) for r in rows if r["kind"] in STATE_KINDS]
    changes = [t for t in changes if isinstance(t, (int, float))]
    for r in inputs:
        later = [t for t in changes if t >= r["time"]]
        if not later or later[0] - r["time"] > STRANDED:
            faults.append(f"nothing changed within {STRANDED:g} s of the input at {r['time']:.2f}")
    return faults
