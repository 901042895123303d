#!/usr/bin/env python3
"""make_levels: turns the authored level form (content/levels/*.levels) into the level scenes
(content/scenes/<Level>.scene.json). See docs/levels.md for the form.

    python3 tools/make_levels.py            # write every level's scene
    python3 tools/make_levels.py --check    # exit 1 when a scene differs from its form
    python3 tools/make_levels.py --list     # chapter, level, size and pieces, one line each
    python3 tools/make_levels.py --codes    # every level's share code with its committed solution
    python3 tools/make_levels.py FILE...    # only these forms (default: content/levels/*.levels)

Errors name the file and the line ("content/levels/chapter1.levels:12: ...") and nothing is
written when any form has one.
"""
import argparse
import copy
import json
import os
import pathlib
import re
import shlex
import stat
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"

COLORS = ("Red", "Orange", "Black")
# A white character turns balls back without painting them.
CHARACTER_COLORS = ("White",) + COLORS
FACINGS = ("Up", "Right", "Down", "Left")
ORIENTATIONS = ("NE", "SE", "SW", "NW")

# Where each kind of piece may stand: a cell middle or an edge midpoint.
CELL_KINDS = ("block", "quarter", "half", "portal", "rail", "slider", "character", "spot")
EDGE_KINDS = ("emitter", "goal", "separator")

# First default note (ChordPlayer.sortId) of each kind; a kind starts after the one before it
# when that one has more pieces. Walls count from 0 round the frame.
NOTE_BASE = {"quarter": 0, "half": 4, "separator": 60, "portal": 70, "separator pass": 80, "slider": 80,
             "block": 90}
NOTE_ORDER = ("quarter", "half", "portal", "separator pass", "separator", "slider", "block")
CHORD_OF = {"quarter": "pieces", "half": "pieces", "portal": "pieces", "separator pass": "pieces",
            "separator": "walls", "slider": "walls", "block": "walls"}
ID_BASE = {"wall": 1100, "block": 1300, "quarter": 1400, "half": 1500, "emitter": 1600,
           "goal": 1700, "separator": 1900, "portal": 2000, "hint": 2100,
           "rail": 2200, "character": 2400, "spot": 2500}
PREFAB = {"block": "prefabs/Block.prefab.json", "quarter": "prefabs/QuarterBlock.prefab.json",
          "half": "prefabs/HalfBlock.prefab.json", "emitter": "prefabs/Emitter.prefab.json",
          "goal": "prefabs/Goal.prefab.json", "separator": "prefabs/Separator.prefab.json",
          "portal": "prefabs/Portal.prefab.json",
          "slider": "prefabs/Slider.prefab.json", "character": "prefabs/Character.prefab.json",
          "spot": "prefabs/Spot.prefab.json"}
# A spot lies a little behind what stands on it, so that presses find the character.
SPOT_DEPTH = 0.1

# What a form may hold: anything larger is a mistake (or hostile), refused with its line before
# it can cost time or memory.
MAX_FORM_BYTES = 1 << 20
MAX_LINE = 1000            # characters in one line
MAX_SIDE = 12              # cells a side
MAX_LEVELS = 99            # levels in one form
MAX_LEVEL_NUMBER = 999     # LevelN: N
MAX_NAME = 64              # characters in an object's name
TEMPO_RANGE = (40, 240)    # bpm: the timing geometry holds up to about 240


class FormError(Exception):
    pass


class Chapter:
    def __init__(self, path, line):
        self.path, self.line = path, line
        self.number = None
        self.title = ""
        self.tempo = 120
        self.tempo_line = line
        self.key = ""
        self.walls_chord = None   # None: the prefab's own chord
        self.pieces_chord = None
        self.floor = None         # None: the template's floor colour
        self.wall_color = None
        self.music = None
        self.ambience = None
        self.levels = []


class Level:
    def __init__(self, chapter, name, line):
        self.chapter, self.name, self.line = chapter, name, line
        self.about = ""
        self.rows = []            # (line number, text between the bars)
        self.legend = {}          # symbol -> Entry, in the order written
        self.wall_start = None    # (x, y) of the wall that takes the first note
        self.hint = None
        self.needs_all = True
        self.score = None         # the difficulty score the solver gives it, written down


class Entry:
    def __init__(self, symbol, kind, line):
        self.symbol, self.kind, self.line = symbol, kind, line
        self.args = {}
        self.name = None
        self.note = None
        self.places = []          # positions, bottom row first, left to right


def err(path, line, msg):
    raise FormError(f"{path}:{line}: {msg}")


def read_form(path, rel):
    """The form's text: a regular file (a FIFO or a device would block or never end) of at most
    MAX_FORM_BYTES, in UTF-8. Errors name the line of the first bad byte."""
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
    except OSError as e:
        err(rel, 1, f"cannot open the form: {e.strerror}")
    with os.fdopen(fd, "rb") as f:
        info = os.fstat(f.fileno())
        if not stat.S_ISREG(info.st_mode): err(rel, 1, "not a regular file")
        if info.st_size > MAX_FORM_BYTES: err(rel, 1, f"the form is larger than {MAX_FORM_BYTES} bytes")
        data = f.read(MAX_FORM_BYTES + 1)
    if len(data) > MAX_FORM_BYTES: err(rel, 1, f"the form is larger than {MAX_FORM_BYTES} bytes")
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError as e:
        err(rel, data[:e.start].count(b"\n") + 1, f"not UTF-8 (byte {data[e.start]:#04x})")


def whole(text, digits, lo, hi, path, line, usage):
    """A whole number of at most `digits` digits in lo..hi (ASCII digits only: '²' is no number)."""
    if not re.fullmatch(r"-?[0-9]{1,%d}" % digits, text) or not lo <= int(text) <= hi:
        err(path, line, f"{usage}: '{text[:12]}' is not a whole number from {lo} to {hi}")
    return int(text)


def parse(path):
    rel = pathlib.Path(path).resolve()
    try:
        rel = rel.relative_to(ROOT)
    except ValueError:
        pass
    text = read_form(path, rel)
    chapters = []
    chapter = level = None
    levels = 0
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.rstrip()
        if not line.strip():
            continue
        if len(line) > MAX_LINE: err(rel, number, f"a line of more than {MAX_LINE} characters")
        if line.startswith("|"):
            if level is None: err(rel, number, "a map row outside a level")
            if level.legend: err(rel, number, "a map row after the legend; the map comes first")
            if len(line) < 2 or not line.endswith("|"):
                err(rel, number, "a map row starts and ends with '|'")
            if len(line) - 2 > 2 * MAX_SIDE + 1 or len(level.rows) >= 2 * MAX_SIDE + 1:
                err(rel, number, f"{level.name}: a floor is at most {MAX_SIDE} x {MAX_SIDE} cells")
            level.rows.append((number, line[1:-1]))
            continue
        if line.lstrip().startswith("//"):
            continue
        if line.startswith("about ") and level is not None:
            level.about = line[6:].strip()
            continue
        try:
            words = shlex.split(line, comments=False)
        except ValueError as e:
            err(rel, number, f"cannot read the line: {e}")
        head, args = words[0], words[1:]
        if head == "chapter":
            if len(args) < 1: err(rel, number, "chapter NUMBER [\"TITLE\"]")
            chapter = Chapter(rel, number)
            chapter.number = whole(args[0], 3, 1, 999, rel, number, "chapter NUMBER")
            chapter.title = " ".join(args[1:])
            chapters.append(chapter)
            level = None
            continue
        if chapter is None: err(rel, number, f"'{head}' before the first 'chapter' line")
        if head == "level":
            if len(args) != 1 or not re.fullmatch(r"Level[1-9][0-9]{0,2}", args[0]):
                err(rel, number, f"level NAME, where NAME is 'Level' and a number from 1 to {MAX_LEVEL_NUMBER}")
            levels += 1
            if levels > MAX_LEVELS: err(rel, number, f"more than {MAX_LEVELS} levels in one form")
            level = Level(chapter, args[0], number)
            chapter.levels.append(level)
            continue
        if level is None:
            chapter_setting(chapter, head, args, rel, number)
        else:
            level_line(level, head, args, rel, number)
    for c in chapters:
        for lv in c.levels:
            place_pieces(lv)
    return chapters


def chapter_setting(chapter, head, args, path, line):
    if head == "tempo":
        lo, hi = TEMPO_RANGE
        if (len(args) != 1 or not re.fullmatch(r"[0-9]{1,3}(\.[0-9]{1,4})?", args[0])
                or not lo <= float(args[0]) <= hi):
            err(path, line, f"tempo BPM, from {lo} to {hi}")
        chapter.tempo = float(args[0])
        chapter.tempo_line = line
    elif head == "key":
        chapter.key = " ".join(args)
    elif head == "chords":
        pairs = keyword_pairs(args, ("walls", "pieces"), path, line)
        for k, v in pairs.items():
            chord = f"sounds/chords/{v}.chord.json"
            if not (CONTENT / chord).is_file(): err(path, line, f"no chord '{chord}'")
            setattr(chapter, f"{k}_chord", chord)
    elif head == "palette":
        pairs = keyword_pairs(args, ("floor", "walls"), path, line)
        for k, v in pairs.items():
            if not re.fullmatch(r"#[0-9a-fA-F]{6}", v): err(path, line, f"{k} colour '{v}' is not #rrggbb")
        chapter.floor = pairs.get("floor", chapter.floor)
        chapter.wall_color = pairs.get("walls", chapter.wall_color)
    elif head in ("music", "ambience"):
        if len(args) != 1: err(path, line, f"{head} \"PART\" (or Off)")
        if args[0] != "Off":
            part = f"music/{args[0]}.musicpart.json"
            if not (CONTENT / part).is_file(): err(path, line, f"no music part '{part}'")
            setattr(chapter, head, part)
    else:
        err(path, line, f"unknown chapter setting '{head}' (tempo, key, chords, palette, music, ambience)")


def keyword_pairs(args, allowed, path, line):
    if len(args) % 2: err(path, line, f"expected pairs of {' / '.join(allowed)} and a value")
    out = {}
    for k, v in zip(args[::2], args[1::2]):
        if k not in allowed: err(path, line, f"'{k}' is not one of {', '.join(allowed)}")
        out[k] = v
    return out


def level_line(level, head, args, path, line):
    if head == "about":
        level.about = " ".join(args)
        return
    if head == "walls":
        if len(args) != 3 or args[0] != "from": err(path, line, "walls from X Y")
        level.wall_start = tuple(whole(a, 3, -1, MAX_SIDE, path, line, "walls from X Y") for a in args[1:])
        return
    if head == "hint":
        if not 1 <= len(args) <= 2 or any(len(a) > MAX_NAME for a in args):
            err(path, line, "hint \"EMITTER STEP\" [\"PIECE STEP\"], ids of ui/Localization.asset.json")
        level.hint = args
        return
    if head == "score":
        if len(args) != 1 or not re.fullmatch(r"[0-9]{1,3}(\.[0-9])?", args[0]):
            err(path, line, "score N, a number with at most one decimal")
        level.score = float(args[0])
        return
    if head == "needs":
        if args not in (["all"], ["some"]): err(path, line, "needs all | some")
        level.needs_all = args == ["all"]
        return
    if len(head) != 1 or head in ".|":
        err(path, line, f"unknown level line '{head}' (about, walls, hint, needs, score, or a legend entry 'S kind ...')")
    if head in level.legend: err(path, line, f"symbol '{head}' is already in the legend (line {level.legend[head].line})")
    if not args: err(path, line, f"symbol '{head}' needs a kind")
    entry = Entry(head, args[0], line)
    rest = args[1:]
    # Keyword arguments anywhere after the kind: "name" TEXT, note N, on.
    plain = []
    i = 0
    while i < len(rest):
        if rest[i] == "name":
            if i + 1 >= len(rest): err(path, line, "name needs a text")
            if not 0 < len(rest[i + 1]) <= MAX_NAME: err(path, line, f"a name has 1 to {MAX_NAME} characters")
            entry.name = rest[i + 1]; i += 2
        elif rest[i] == "note":
            if i + 1 >= len(rest): err(path, line, "note N, a whole number")
            entry.note = whole(rest[i + 1], 3, 0, 999, path, line, "note N"); i += 2
        else:
            plain.append(rest[i]); i += 1
    kind = entry.kind

    def want(n, usage):
        if len(plain) != n: err(path, line, f"{kind}: {usage}")

    if kind == "block":
        want(0, "block")
    elif kind == "quarter":
        want(1, f"quarter FACING ({', '.join(FACINGS)})")
        if plain[0] not in FACINGS: err(path, line, f"quarter facing '{plain[0]}' is not one of {', '.join(FACINGS)}")
        entry.args["face"] = plain[0]
    elif kind in ("half", "portal"):
        usage = "half ORIENTATION" if kind == "half" else "portal ORIENTATION to SYMBOL"
        if kind == "portal":
            if len(plain) != 3 or plain[1] != "to": err(path, line, usage)
            entry.args["partner"] = plain[2]
            plain = plain[:1]
        want(1, usage)
        if plain[0] not in ORIENTATIONS: err(path, line, f"{kind} orientation '{plain[0]}' is not one of {', '.join(ORIENTATIONS)}")
        entry.args["face"] = plain[0]
    elif kind == "emitter":
        on = "on" in plain
        plain = [p for p in plain if p != "on"]
        want(2, "emitter COLOUR ORIENTATION [on]")
        color, orient = plain
        if color not in COLORS: err(path, line, f"colour '{color}' is not one of {', '.join(COLORS)}")
        if orient not in ORIENTATIONS: err(path, line, f"emitter orientation '{orient}' is not one of {', '.join(ORIENTATIONS)}")
        entry.args.update(color=color, orientation=orient, on=on)
    elif kind in ("goal", "separator"):
        want(1, f"{kind} COLOUR")
        if plain[0] not in COLORS: err(path, line, f"colour '{plain[0]}' is not one of {', '.join(COLORS)}")
        entry.args["color"] = plain[0]
    elif kind in ("rail", "spot"):
        want(0, kind)
    elif kind == "slider":
        # "spot": a free spot lies under the slider where it starts.
        entry.args["spot"] = plain[-1:] == ["spot"]
        if entry.args["spot"]:
            plain = plain[:-1]
        if len(plain) != 2 or plain[0] != "on": err(path, line, "slider on RAIL [spot]")
        entry.args["rail"] = plain[1]
    elif kind == "character":
        want(1, f"character COLOUR ({', '.join(CHARACTER_COLORS)})")
        if plain[0] not in CHARACTER_COLORS:
            err(path, line, f"character colour '{plain[0]}' is not one of {', '.join(CHARACTER_COLORS)}")
        entry.args["color"] = plain[0]
    else:
        err(path, line, f"unknown piece '{kind}' (block, quarter, half, portal, emitter, goal, separator, rail, "
            "slider, character, spot)")
    level.legend[head] = entry


def half(n):
    """n / 2, written as a whole number when it is one."""
    return n // 2 if n % 2 == 0 else n / 2


def place_pieces(level):
    path, chapter = level.chapter.path, level.chapter
    if not level.rows: err(path, level.line, f"{level.name} has no map")
    widths = {len(r) for _, r in level.rows}
    if len(widths) != 1:
        err(path, level.rows[0][0], f"{level.name}: map rows differ in width {sorted(widths)}")
    cols, rows = widths.pop(), len(level.rows)
    if cols % 2 == 0 or rows % 2 == 0 or cols < 3 or rows < 3:
        err(path, level.rows[0][0], f"{level.name}: a map of W x H cells is 2W+1 characters wide and 2H+1 rows high, "
            f"this one is {cols} x {rows}")
    level.size = ((cols - 1) // 2, (rows - 1) // 2)
    # Bottom row first, left to right: the order in which pieces of one symbol are numbered.
    for r in range(rows - 1, -1, -1):
        line, text = level.rows[r]
        y2 = rows - 1 - r
        for x2, ch in enumerate(text):
            if ch in " .":
                continue
            entry = level.legend.get(ch)
            if entry is None: err(path, line, f"'{ch}' in the map is not in the legend")
            cell = x2 % 2 == 1 and y2 % 2 == 1
            edge = (x2 % 2) != (y2 % 2)
            if entry.kind in CELL_KINDS and not cell:
                err(path, line, f"'{ch}' ({entry.kind}) stands on a cell: an odd column and an odd row of the map")
            if entry.kind in EDGE_KINDS and not edge:
                err(path, line, f"'{ch}' ({entry.kind}) stands on an edge: between two cells of a row or a column")
            entry.places.append((half(x2), half(y2)))
    for entry in level.legend.values():
        if not entry.places: err(path, entry.line, f"'{entry.symbol}' is in the legend but not in the map")
        if (entry.name is not None or entry.note is not None) and len(entry.places) > 1:
            err(path, entry.line, f"'{entry.symbol}' has a name or a note and stands {len(entry.places)} times in the map")
        if entry.kind == "portal":
            other = level.legend.get(entry.args["partner"])
            if other is None or other.kind != "portal" or other is entry:
                err(path, entry.line, f"portal '{entry.symbol}' names '{entry.args['partner']}', which is not another portal")
            if len(entry.places) != 1: err(path, entry.line, f"portal '{entry.symbol}' stands once in the map")
            if other.args["partner"] != entry.symbol:
                err(path, entry.line, f"portals '{entry.symbol}' and '{other.symbol}' do not name each other")
    place_rails(level)
    goals = sum(len(e.places) for e in level.legend.values() if e.kind == "goal")
    if goals > 3: err(path, level.line, f"{level.name} has {goals} goals; the totem shows three at most")
    if not any(e.kind == "emitter" for e in level.legend.values()): err(path, level.line, f"{level.name} has no emitter")


def place_rails(level):
    """Each rail symbol marks the cells of one straight rail; its sliders stand on it (an end
    included). The rail runs from its first to its last cell, all in one row or one column."""
    path = level.chapter.path
    sliders = {}
    for entry in level.legend.values():
        if entry.kind != "slider":
            continue
        rail = level.legend.get(entry.args["rail"])
        if rail is None or rail.kind != "rail":
            err(path, entry.line, f"slider '{entry.symbol}' is on '{entry.args['rail']}', which is not a rail")
        sliders.setdefault(rail.symbol, []).extend(entry.places)
    level.rails = []
    for entry in level.legend.values():
        if entry.kind != "rail":
            continue
        on = sliders.get(entry.symbol, [])
        if not on: err(path, entry.line, f"rail '{entry.symbol}' has no slider")
        if len(on) > 2: err(path, entry.line, f"rail '{entry.symbol}' has {len(on)} sliders; a rail takes one or two")
        cells = sorted(set(entry.places) | set(on))
        horizontal = len({y for _x, y in cells}) == 1
        if not horizontal and len({x for x, _y in cells}) != 1:
            err(path, entry.line, f"rail '{entry.symbol}' is not in one row or one column")
        axis = 0 if horizontal else 1
        cells.sort(key=lambda c: c[axis])
        for a, b in zip(cells, cells[1:]):
            if b[axis] - a[axis] != 1: err(path, entry.line, f"rail '{entry.symbol}' has a gap between {a} and {b}")
        if len(cells) < 2: err(path, entry.line, f"rail '{entry.symbol}' needs two cells at least")
        level.rails.append((entry, cells[0], cells[-1], horizontal, sorted(on, key=lambda c: c[axis])))


# ---- scene ---------------------------------------------------------------------------------

def template():
    return json.loads((CONTENT / "levels/Level.template.json").read_text())["objects"]


def shared_objects(level):
    """View, managers, floor and next-level arrow from the template, fitted to the frame."""
    by_name = {o["name"]: o for o in template()}
    w, h = level.size
    view = copy.deepcopy(by_name["View"])
    # The meta scene's totem stands at the bottom of the view and orders the goals round the
    # floor's centre, 0.6 above the view's (its originOffset in prefabs/Totem.prefab.json).
    view["position"] = [w / 2, h / 2 - 0.6]
    view["components"][0]["orthographicSize"] = h / 2 + 2.1
    floor = copy.deepcopy(by_name["Floor"])
    floor["position"] = [w / 2, h / 2]
    floor["components"][0]["size"] = [w, h]
    if level.chapter.floor: floor["components"][0]["color"] = level.chapter.floor
    arrow = copy.deepcopy(by_name["Next"])
    arrow["position"] = [w / 2 + 6, h / 2 - 0.6]
    managers = copy.deepcopy(by_name["Managers"])
    for c in managers["components"]:
        if "config" in c: c["config"] = rhythm_path(level.chapter)
    return [view, managers, floor, arrow]


def wall_cells(level):
    w, h = level.size
    cells = [(x, -1) for x in range(-1, w + 1)] + [(w, y) for y in range(0, h + 1)]
    cells += [(x, h) for x in range(w - 1, -2, -1)] + [(-1, y) for y in range(h - 1, -1, -1)]
    if level.wall_start is not None:
        if level.wall_start not in cells:
            err(level.chapter.path, level.line, f"walls from {level.wall_start}: no wall there")
        k = cells.index(level.wall_start)
        return cells, {c: (i - k) % len(cells) for i, c in enumerate(cells)}
    return cells, {c: i for i, c in enumerate(cells)}


def note_ranks(level, by_kind, walls):
    """The ChordPlayer.sortId of every piece, by (kind, symbol, position). Each chord counts on
    from the kind before it on that chord (the walls first on theirs)."""
    notes = {}
    end = {"walls": walls, "pieces": 0}
    for kind in NOTE_ORDER:
        chord = CHORD_OF[kind]
        base = max(NOTE_BASE[kind], end[chord])
        pieces = by_kind.get(kind[:-5] if kind.endswith(" pass") else kind, [])
        for i, (entry, p) in enumerate(pieces):
            given = entry.note if kind != "separator pass" else None
            notes[(kind, entry.symbol, p)] = given if given is not None else base + i
        end[chord] = base + len(pieces)
    return notes


def chord_override(level, kind):
    chapter = level.chapter
    chord = chapter.walls_chord if kind in ("wall", "block", "separator") else chapter.pieces_chord
    return {"chord": chord} if chord else {}


def look_override(level, kind):
    if kind in ("wall", "block") and level.chapter.wall_color:
        return {"SpriteRenderer": {"color": level.chapter.wall_color}}
    return {}


def build_scene(level):
    path = level.chapter.path
    objects = shared_objects(level)
    cells, wall_notes = wall_cells(level)
    for i, c in enumerate(cells):
        override = {"ChordPlayer": {"sortId": wall_notes[c], **chord_override(level, "wall")}}
        override.update(look_override(level, "wall"))
        objects.append({"prefab": PREFAB["block"], "id": ID_BASE["wall"] + i, "name": f"Wall {c[0]} {c[1]}",
                        "position": [c[0] + 0.5, c[1] + 0.5], "override": override})

    # Pieces by kind, each kind in legend order, a symbol's pieces bottom row first.
    by_kind = {}
    for entry in level.legend.values():
        for p in entry.places:
            by_kind.setdefault(entry.kind, []).append((entry, p))
    notes = note_ranks(level, by_kind, len(cells))
    # Notes are dealt out by rank among the players of one chord: a number given twice in one
    # chord would leave a piece silent.
    seen = {}
    for c in cells:
        seen[("walls", wall_notes[c])] = f"wall {c}"
    for kind in NOTE_ORDER:
        chord = CHORD_OF[kind]
        for entry, p in by_kind.get(kind[:-5] if kind.endswith(" pass") else kind, []):
            n = notes[(kind, entry.symbol, p)]
            what = f"'{entry.symbol}' at {p}"
            if (chord, n) in seen:
                err(path, entry.line, f"note {n} of the {chord} chord is given to {seen[(chord, n)]} and {what}")
            seen[(chord, n)] = what

    def name_of(entry, default):
        return entry.name if entry.name is not None else default

    def cell_name(prefix, p):
        return f"{prefix} {int(p[0])} {int(p[1])}"

    for i, (entry, p) in enumerate(by_kind.get("block", [])):
        override = {"ChordPlayer": {"sortId": notes[("block", entry.symbol, p)], **chord_override(level, "block")}}
        override.update(look_override(level, "block"))
        objects.append({"prefab": PREFAB["block"], "id": ID_BASE["block"] + i, "name": name_of(entry, cell_name("Block", p)),
                        "position": list(p), "override": override})
    for i, (entry, p) in enumerate(by_kind.get("quarter", [])):
        objects.append({"prefab": PREFAB["quarter"], "id": ID_BASE["quarter"] + i, "name": name_of(entry, cell_name("Turner", p)),
                        "position": list(p),
                        "override": {"QuarterBlock": {"faceDirection": entry.args["face"]},
                                     "ChordPlayer": {"sortId": notes[("quarter", entry.symbol, p)], **chord_override(level, "quarter")}}})
    for i, (entry, p) in enumerate(by_kind.get("half", [])):
        objects.append({"prefab": PREFAB["half"], "id": ID_BASE["half"] + i, "name": name_of(entry, cell_name("Half", p)),
                        "position": list(p),
                        "override": {"HalfBlock": {"faceOrientation": entry.args["face"]},
                                     "ChordPlayer": {"sortId": notes[("half", entry.symbol, p)], **chord_override(level, "half")}}})
    names = set()
    counts = {}
    for entry, p in by_kind.get("emitter", []):
        counts[entry.args["color"]] = counts.get(entry.args["color"], 0) + 1
    taken = {}
    for i, (entry, p) in enumerate(by_kind.get("emitter", [])):
        color = entry.args["color"]
        taken[color] = taken.get(color, 0) + 1
        default = f"{color} Emitter" + (f" {taken[color]}" if counts[color] > 1 else "")
        emitter = {"orientation": entry.args["orientation"], "color": color}
        if entry.args["on"]:
            emitter["emitting"] = True
        objects.append({"prefab": PREFAB["emitter"], "id": ID_BASE["emitter"] + i, "name": name_of(entry, default),
                        "position": list(p), "override": {"Emitter": emitter}})
    counts = {}
    for entry, p in by_kind.get("separator", []):
        counts[entry.args["color"]] = counts.get(entry.args["color"], 0) + 1
    taken = {}
    for i, (entry, p) in enumerate(by_kind.get("separator", [])):
        color = entry.args["color"]
        taken[color] = taken.get(color, 0) + 1
        default = f"{color} Fence" + (f" {taken[color]}" if counts[color] > 1 else "")
        horizontal = p[0] != int(p[0])
        override = {"Separator": {"horizontal": horizontal, "color": color},
                    "ChordPlayer": {"sortId": notes[("separator", entry.symbol, p)], **chord_override(level, "separator")},
                    "Pass:ChordPlayer": {"sortId": notes[("separator pass", entry.symbol, p)],
                                         **chord_override(level, "portal")}}
        objects.append({"prefab": PREFAB["separator"], "id": ID_BASE["separator"] + i, "name": name_of(entry, default),
                        "position": list(p), "override": override})
    portals = by_kind.get("portal", [])
    ids = {entry.symbol: ID_BASE["portal"] + i for i, (entry, _p) in enumerate(portals)}
    for i, (entry, p) in enumerate(portals):
        objects.append({"prefab": PREFAB["portal"], "id": ids[entry.symbol], "name": name_of(entry, f"Portal {entry.symbol}"),
                        "position": list(p),
                        "override": {"Portal": {"faceOrientation": entry.args["face"], "other": {"ref": ids[entry.args["partner"]]}},
                                     "ChordPlayer": {"sortId": notes[("portal", entry.symbol, p)], **chord_override(level, "portal")}}})
    counts = {}
    for entry, p in by_kind.get("goal", []):
        counts[entry.args["color"]] = counts.get(entry.args["color"], 0) + 1
    taken = {}
    for i, (entry, p) in enumerate(by_kind.get("goal", [])):
        color = entry.args["color"]
        taken[color] = taken.get(color, 0) + 1
        default = f"Goal {color}" + (f" {taken[color]}" if counts[color] > 1 else "")
        objects.append({"prefab": PREFAB["goal"], "id": ID_BASE["goal"] + i, "name": name_of(entry, default),
                        "position": list(p), "override": {"Goal": {"color": color}}})
    objects.extend(moving_pieces(level, notes, name_of))
    for o in objects:
        n = o.get("name")
        if n in names: err(path, level.line, f"{level.name}: two objects are named '{n}'; give one a name")
        names.add(n)
    if level.hint:
        emitters = [o["id"] for o in objects if o.get("prefab") == PREFAB["emitter"]]
        blocks = [o["id"] for o in objects if o.get("prefab") in (PREFAB["quarter"], PREFAB["half"], PREFAB["portal"])]
        movers = [o["id"] for o in objects if o.get("prefab") == PREFAB["character"]]
        movers += [c["id"] for o in objects for c in o.get("children", []) if c.get("prefab") == PREFAB["slider"]]
        if len(level.hint) > (2 if blocks or movers else 1):
            err(path, level.line, f"{level.name}: a hint has a step for the emitters and one for the pieces to turn "
                "or move (none here)")
        objects.append(hint_object(level, emitters, blocks, movers))
    return {"objects": objects}


def moving_pieces(level, notes, name_of):
    """Rails with their sliders, characters (each brings its home spot) and free spots."""
    out = []
    for i, (entry, end0, end1, horizontal, sliders) in enumerate(level.rails):
        rid = ID_BASE["rail"] + 10 * i
        mid = [(end0[0] + end1[0]) / 2, (end0[1] + end1[1]) / 2]
        local = lambda p: [p[0] - mid[0], p[1] - mid[1]]
        alignment = "Horizontal" if horizontal else "Vertical"

        def end(k, p):
            return {"id": rid + 2 + k, "name": f"End {k}", "position": local(p),
                    "components": [{"type": "FollowAligned", "follow": {"ref": rid}, "alignment": alignment},
                                   {"type": "SpriteRenderer", "sprite": "sprites/RailEnd.png",
                                    "sortingLayer": "Background", "order": 0}]}
        children = [{"id": rid + 1, "name": "Track",
                     "components": [{"type": "SpriteRenderer", "sprite": "sprites/Rail.png", "drawMode": "Tiled",
                                     "size": [1, 1], "sortingLayer": "Background", "order": 0},
                                    {"type": "AlignTiledSprite", "slider": {"ref": rid + 4}}]},
                    end(0, end0), end(1, end1)]
        slider_entries = [e for e in level.legend.values() if e.kind == "slider" and e.args["rail"] == entry.symbol]
        for k, p in enumerate(sliders):
            owner = next(e for e in slider_entries if p in e.places)
            chord = level.chapter.walls_chord
            children.append({"prefab": PREFAB["slider"], "id": rid + 4 + k,
                             "name": name_of(owner, f"Slider {int(p[0])} {int(p[1])}"), "position": local(p),
                             "override": {"FollowAligned": {"follow": {"ref": rid}, "alignment": alignment},
                                          "Slider": {"horizontal": horizontal},
                                          "ChordPlayer": {"sortId": notes[("slider", owner.symbol, p)],
                                                          **({"chord": chord} if chord else {})}}})
        out.append({"id": rid, "name": name_of(entry, f"Rail {entry.symbol}"), "position": mid,
                    "components": [{"type": "GridAligned", "snapMode": "Middle"}], "children": children})
    characters = [(e, p) for e in level.legend.values() if e.kind == "character" for p in e.places]
    counts = {}
    for e, _p in characters:
        counts[e.args["color"]] = counts.get(e.args["color"], 0) + 1
    taken = {}
    for i, (e, p) in enumerate(characters):
        color = e.args["color"]
        taken[color] = taken.get(color, 0) + 1
        default = f"{color} Character" + (f" {taken[color]}" if counts[color] > 1 else "")
        out.append({"prefab": PREFAB["character"], "id": ID_BASE["character"] + i, "name": name_of(e, default),
                    "position": list(p),
                    "override": {"Character": {"color": color},
                                 "ChordPlayer": {"sortId": e.note if e.note is not None else i}}})
    spots = [(e, p) for e in level.legend.values() if e.kind == "spot" for p in e.places]
    spots += [(Entry(e.symbol, "spot", e.line), p) for e in level.legend.values()
              if e.kind == "slider" and e.args["spot"] for p in e.places]
    for i, (e, p) in enumerate(spots):
        out.append({"prefab": PREFAB["spot"], "id": ID_BASE["spot"] + i,
                    "name": name_of(e, f"Spot {int(p[0])} {int(p[1])}"), "position": [p[0], p[1], SPOT_DEPTH]})
    return out


def hint_object(level, emitters, blocks, movers):
    """The hint's text, left of the frame, and the emitters, blocks and moving pieces it watches."""
    w, h = level.size
    steps = [s.replace("\\n", "\n") for s in level.hint]
    return {"id": ID_BASE["hint"], "name": "Hint", "position": [-3.2, h / 2],
            "components": [{"type": "TextMesh", "text": "", "characterSize": 0.3, "color": "#f4efe0",
                            "anchor": "MiddleCenter", "sortingLayer": "UI"},
                           {"type": "LevelHint", "steps": steps, "localization": "ui/Localization.asset.json",
                            "emitters": [{"ref": i} for i in emitters],
                            "blocks": [{"ref": i} for i in blocks]}
                           | ({"movers": [{"ref": i} for i in movers]} if movers else {})]}


# The rhythm every chapter's starts from (units per beat, beats per ball, a ball's life); the
# chapter's own sets the tempo.
BASE_RHYTHM = "levels/level1/Rhythm.rhythm.json"


def rhythm_path(chapter):
    """The chapter's rhythm asset, beside its form: levels/chapter1.rhythm.json."""
    return f"levels/chapter{chapter.number}.rhythm.json"


def rhythm_text(chapter):
    rhythm = json.loads((CONTENT / BASE_RHYTHM).read_text())
    rhythm["metronome"]["bpm"] = int(chapter.tempo) if chapter.tempo == int(chapter.tempo) else chapter.tempo
    return json.dumps(rhythm) + "\n"


def check_tempo(chapter):
    """The chapter's music must be made at its tempo, or its loops would run off the bar."""
    if not chapter.music: return
    bpm = json.loads((CONTENT / chapter.music).read_text()).get("bpm")
    if bpm != chapter.tempo:
        err(chapter.path, chapter.tempo_line,
            f"tempo {chapter.tempo:g}: the music {chapter.music} is made at "
            + (f"{bpm:g} bpm" if isinstance(bpm, (int, float)) else "no tempo (\"bpm\")")
            + "; bake it at the chapter's tempo (tools/recipes/music.json)")


def scene_text(level):
    return json.dumps(build_scene(level), indent=1) + "\n"


META = CONTENT / "scenes/Meta.scene.json"


def meta_with_music(chapters, text):
    """The meta scene's text with MusicManager's levelMusic and levelAmbience entries set to
    each level's chapter parts (entry 0, the title, and entries of levels not written here are
    kept). Only those two arrays change."""
    levels = {int(lv.name[5:]): c for c in chapters for lv in c.levels}
    for field, attr in (("levelMusic", "music"), ("levelAmbience", "ambience")):
        m = re.search(r'("' + field + r'":\s*)\[([^\]]*)\]', text)
        if m is None:
            raise FormError(f"{META.relative_to(ROOT)}: no MusicManager {field} to fill")
        entries = json.loads("[" + m.group(2) + "]")
        top = max(levels, default=0)
        while len(entries) <= top:
            entries.append(entries[-1] if entries else None)
        for n, c in levels.items():
            entries[n] = getattr(c, attr)
        indent = " " * (m.start(2) - text.rfind("\n", 0, m.start(2)) - 1)
        rows = [", ".join(json.dumps(e) for e in entries[i:i + 3]) for i in range(0, len(entries), 3)]
        text = text[:m.start(2)] + (",\n" + indent).join(rows) + text[m.end(2):]
    return text


# ---- share codes (docs/editor.md) -----------------------------------------------------------

CODE_KINDS = ("block", "quarter", "half", "portal", "emitter", "goal", "separator", "rail", "slider",
              "character", "spot")
CODE_COLORS = ("White",) + COLORS


class Bits:
    def __init__(self):
        self.bits = []

    def put(self, value, n):
        if not 0 <= value < (1 << n): raise FormError(f"{value} does not fit in {n} bits of a share code")
        self.bits += [(value >> i) & 1 for i in range(n - 1, -1, -1)]

    def bytes(self):
        bits = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))


def share_code(level, solve=None):
    """The level's share code, with `solve` (a list of scripted taps and drags) when given."""
    import base64, zlib
    pieces = []   # (entry, kind, half-unit position, extra)
    index = {}    # symbol -> index of its (first) piece
    for entry in level.legend.values():
        if entry.kind == "rail":
            rail = next(r for r in level.rails if r[0] is entry)
            index[entry.symbol] = len(pieces)
            pieces.append((entry, (int(rail[1][0] * 2), int(rail[1][1] * 2)), rail))
            continue
        index.setdefault(entry.symbol, len(pieces))
        for p in entry.places:
            pieces.append((entry, (int(p[0] * 2), int(p[1] * 2)), None))
    w, h = level.size
    b = Bits()
    b.put(level.chapter.number - 1, 4)
    b.put(w, 4)
    b.put(h, 4)
    b.put(1 if level.needs_all else 0, 1)
    b.put(0 if level.wall_start is None else 1, 1)
    if level.wall_start is not None:
        cells, _notes = wall_cells(level)
        b.put(cells.index(level.wall_start), 7)
    b.put(len(pieces), 6)
    for entry, (x2, y2), rail in pieces:
        kind, a = entry.kind, entry.args
        b.put(CODE_KINDS.index(kind), 4)
        b.put(x2, 5)
        b.put(y2, 5)
        if kind in ("emitter", "goal", "separator", "character"): b.put(CODE_COLORS.index(a["color"]), 2)
        if kind == "quarter": b.put(FACINGS.index(a["face"]), 2)
        if kind in ("half", "portal"): b.put(ORIENTATIONS.index(a["face"]), 2)
        if kind == "emitter":
            b.put(ORIENTATIONS.index(a["orientation"]), 2)
            b.put(1 if a["on"] else 0, 1)
        if kind == "portal": b.put(index[a["partner"]], 6)
        if kind == "rail":
            _e, end0, end1, horizontal, _s = rail
            b.put(1 if horizontal else 0, 1)
            b.put(int(abs((end1[0] - end0[0]) + (end1[1] - end0[1]))) + 1, 4)
        if kind == "slider":
            b.put(index[a["rail"]], 6)
            b.put(1 if a["spot"] else 0, 1)
    solve = solve or []
    b.put(len(solve), 7)

    def whole(v, scale, what):
        n = round(v * scale)
        if abs(n - v * scale) > 1e-6: raise FormError(f"{level.name}: the solve's {what} {v} is finer than a code keeps")
        return n
    for e in solve:
        drag = e["kind"] == "drag"
        if e["kind"] not in ("tap", "drag") or "screen" in e:
            raise FormError(f"{level.name}: a code keeps taps and drags on the board only")
        b.put(1 if drag else 0, 1)
        b.put(whole(e["time"], 100, "time"), 16)
        for v in e["world"]: b.put(whole(v, 10, "place") + 100, 9)
        if drag:
            for v in e["to"]: b.put(whole(v, 10, "place") + 100, 9)
            b.put(whole(e.get("duration", 0), 100, "duration"), 8)
    data = bytes([1]) + b.bytes()
    data += zlib.crc32(data).to_bytes(4, "big")
    return base64.urlsafe_b64encode(data).decode().rstrip("=")



def main(argv=None):
    ap = argparse.ArgumentParser(description="Writes the level scenes from content/levels/*.levels")
    ap.add_argument("forms", nargs="*", help="level forms (default: content/levels/*.levels)")
    ap.add_argument("--check", action="store_true", help="only compare; exit 1 when a scene is out of date")
    ap.add_argument("--list", action="store_true", help="print chapter, level, size and pieces")
    ap.add_argument("--codes", action="store_true",
                    help="print each level's share code, with its committed solution content/demos/<level>.input.json")
    ap.add_argument("--out", default=str(CONTENT / "scenes"), help="folder of the scenes (default content/scenes)")
    args = ap.parse_args(argv)
    forms = [pathlib.Path(f) for f in args.forms] or sorted((CONTENT / "levels").glob("*.levels"))
    try:
        chapters = [c for f in forms for c in parse(f)]
        seen = {}
        for c in chapters:
            for lv in c.levels:
                if lv.name in seen: err(c.path, lv.line, f"{lv.name} is also written at {seen[lv.name]}")
                seen[lv.name] = f"{c.path}:{lv.line}"
        for c in chapters: check_tempo(c)
        texts = {lv.name: scene_text(lv) for c in chapters for lv in c.levels}
        rhythms = {c.number: rhythm_text(c) for c in chapters}
    except FormError as e:
        print(f"make_levels: {e}", file=sys.stderr)
        return 2
    except OSError as e:
        print(f"make_levels: {e}", file=sys.stderr)
        return 2
    if args.codes:
        try:
            for c in chapters:
                for lv in c.levels:
                    demo = CONTENT / "demos" / f"{lv.name}.input.json"
                    solve = json.loads(demo.read_text()) if demo.is_file() else None
                    print(f"{lv.name}\t{share_code(lv, solve)}")
        except FormError as e:
            print(f"make_levels: {e}", file=sys.stderr)
            return 2
        return 0
    if args.list:
        for c in chapters:
            for lv in c.levels:
                kinds = {}
                for e in lv.legend.values():
                    kinds[e.kind] = kinds.get(e.kind, 0) + len(e.places)
                pieces = ", ".join(f"{n} {k}" for k, n in kinds.items())
                needs = "needs all" if lv.needs_all else "needs some"
                print(f"chapter {c.number}\t{lv.name}\t{lv.size[0]}x{lv.size[1]}\t{needs}\t{pieces}")
        return 0
    out = pathlib.Path(args.out)
    stale = []
    if not args.forms:
        try:
            meta = META.read_text()
            wanted = meta_with_music(chapters, meta)
        except (FormError, OSError, ValueError) as e:
            print(f"make_levels: {e}", file=sys.stderr)
            return 2
        if wanted != meta:
            if args.check:
                stale.append(f"{META} (levelMusic, levelAmbience)")
            else:
                META.write_text(wanted)
                print(f"make_levels: wrote the level music of {META}")
    targets = [(out / f"{name}.scene.json", text) for name, text in texts.items()]
    # Each chapter's rhythm beside its scenes: content/levels/ for content/scenes/.
    targets += [(out.parent / rhythm_path(c), rhythms[c.number]) for c in chapters]
    for target, text in targets:
        if target.is_file() and target.read_text() == text:
            continue
        if args.check:
            stale.append(str(target))
        else:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text(text)
            print(f"make_levels: wrote {target}")
    if stale:
        print("make_levels: out of date with their forms (run python3 tools/make_levels.py): " + ", ".join(stale),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
