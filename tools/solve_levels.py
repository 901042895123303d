#!/usr/bin/env python3
"""solve_levels: a level designer's aid. Traces every emitter's stream through a level of the
authored form (content/levels/*.levels) on the half-unit grid, tries every facing of the
rotatable pieces and every spot of the characters, and reports the fewest actions that light
every goal at once, whether each of them is needed, and how far each stream travels. With
--demo it writes that solution as a scripted input (the pieces' taps and drags first, 0.5 s
apart, then the emitters), the form of content/demos/<scene>.input.json.

    python3 tools/solve_levels.py Level9                 # report
    python3 tools/solve_levels.py Level9 --paths         # and every stream's path
    python3 tools/solve_levels.py Level9 --demo content/demos/Level9.input.json
    python3 tools/solve_levels.py Level9 --check content/demos/Level9.input.json
                                                          # exit 1 unless these actions solve it
    python3 tools/solve_levels.py --table                # the difficulty of every level
    python3 tools/solve_levels.py --curve                # and exit 1 when the curve is broken
    python3 tools/solve_levels.py --form F.levels --table # levels of another form

The difficulty of a level (docs/levels.md, "Difficulty"): the fewest actions (emitter switches
included), the configurations of its movable pieces, how many of them solve it, the decoys (movable
pieces the fewest solution leaves alone), and the score actions + log2(configurations / solving)
+ decoys. A form error, or a level whose search would trace more than SEARCH_BUDGET streams, is
one line naming the form's line, exit code 2.

It follows the rules of the pieces as the game plays them: blocks and faces reflect, a ball
entering a rotatable piece towards a face comes back, portals hand the ball to their partner's
portal point, separators let their colour over and reflect the rest, characters reflect and
paint, sliders reflect and go to the far end of their rail when tapped, goals catch their
colour. It does not model timing (a tap during a ball's bounce, the turning sweep, a sliding
slider) or sliders that start between their rail's ends; a portal exit that would leave the grid (the partners' open corners
disagree) counts as unknown, since the game's ball then leaves the grid too. The game is the
judge: tests/e2e/levels_solved.sh plays every committed solution.
"""
import argparse
import itertools
import json
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_levels as ml  # noqa: E402

QUARTER_TURN = ["Up", "Right", "Down", "Left"]
HALF_FACES = {"NE": {"Up", "Right"}, "SE": {"Down", "Right"}, "SW": {"Down", "Left"}, "NW": {"Up", "Left"}}
HALF_TURN = {"NE": "SW", "SW": "NE", "SE": "NW", "NW": "SE"}
DIAGONAL = {"NE": (1, 1), "SE": (1, -1), "SW": (-1, -1), "NW": (-1, 1)}
LIFE = 16.0  # units of travel a ball lives (lifeTimeInBeats at one unit a beat)
UNKNOWN = "unknown"
# Streams one search may trace: a level whose search needs more is refused (a hostile form
# must not hang the tool; the hardest shipped level needs a few thousand).
SEARCH_BUDGET = 50_000


def doubled(p):
    """A position on the doubled grid: cells are (odd, odd), edges (even, odd) or (odd, even)."""
    return (int(round(p[0] * 2)), int(round(p[1] * 2)))


class Board:
    def __init__(self, level):
        self.level = level
        self.w, self.h = level.size
        self.cells, self.edges, self.emitters, self.actors = {}, {}, [], []
        spots = [doubled(p) for e in level.legend.values() if e.kind == "spot" for p in e.places]
        # A slider may start on a free spot ("slider on R spot").
        spots += [doubled(p) for e in level.legend.values()
                  if e.kind == "slider" and e.args.get("spot") for p in e.places]
        rails = {entry.symbol: (doubled(end0), doubled(end1)) for entry, end0, end1, _h, _s in level.rails}
        for e in level.legend.values():
            for p in e.places:
                d = doubled(p)
                if e.kind in ("spot", "rail"):
                    continue
                if e.kind == "slider":
                    # A tap sends it to the far end of its rail.
                    far = [end for end in rails[e.args["rail"]] if end != d]
                    if len(far) != 1: raise ValueError(f"{level.name}: slider '{e.symbol}' does not start at a rail's end")
                    self.actors.append((e, p, [d] + far))
                elif e.kind == "character":
                    self.actors.append((e, p, [d] + spots))
                elif e.kind in ml.CELL_KINDS:
                    self.cells[d] = e
                    if e.kind != "block":
                        self.actors.append((e, p, None))
                elif e.kind == "emitter":
                    self.emitters.append((e, p))
                else:
                    self.edges[d] = e

    def choices(self):
        """How many distinct states each actor has: 4 facings, 2 facings, or home and spots."""
        return [len(states) if states else 4 if e.kind == "quarter" else 2 for e, p, states in self.actors]

    def state(self, actions):
        """Facing of every rotatable piece (by cell), and the cell of every character and slider
        after `actions` (per actor: turns, the spot it is dragged to, or the rail end)."""
        facing, dancers = {}, {}
        characters = []
        for (e, p, states), n in zip(self.actors, actions):
            if states:
                if e.kind == "character":
                    characters.append((e, states, n))
                else:
                    dancers[states[n]] = e
                continue
            f = e.args["face"]
            for _ in range(n):
                f = QUARTER_TURN[(QUARTER_TURN.index(f) + 1) % 4] if e.kind == "quarter" else HALF_TURN[f]
            facing[doubled(p)] = f
        # A spot under a slider takes nobody: a character dropped there goes home (the slider
        # is moved first, as the solutions play it).
        for e, states, n in characters:
            dancers[states[n] if states[n] not in dancers else states[0]] = e
        return facing, dancers

    def trace(self, emitter, facing, dancers):
        """The goal the emitter's stream reaches (None, or UNKNOWN), how far it travels, its path."""
        e, p = emitter
        color = e.args["color"]
        d = list(DIAGONAL[e.args["orientation"]])
        P = list(doubled(p))
        life = total = 0.0
        path = [tuple(P)]
        self._steps = getattr(self, "_steps", 0) + 1
        if self._steps > getattr(self, "_budget", SEARCH_BUDGET):
            raise SearchTooLarge(f"more than {self._budget} streams to trace; make the level smaller")
        landed = False
        for step in range(400):
            # A fence holds the ball it turns back for the whole bounce and lets it go on the
            # edge beyond: an edge piece there never takes charge of it (the game's ball goes by).
            if step and not landed:
                edge = self.edges.get(tuple(P))
                if edge is not None and edge.kind == "goal" and edge.args["color"] == color:
                    return edge, total, path
                if edge is not None and edge.kind == "separator" and edge.args["color"] != color:
                    d[1 if P[0] % 2 else 0] *= -1
                    landed = True
                    P = [P[0] + d[0], P[1] + d[1]]
                    path.append(tuple(P))
                    life += 0.5; total += 0.5
                    if life > LIFE: return None, total, path
                    continue
            landed = False
            vertical = P[0] % 2 == 0
            if vertical:
                C = (P[0] + d[0], P[1]); side = "Left" if d[0] > 0 else "Right"; along = "Up" if d[1] > 0 else "Down"
            else:
                C = (P[0], P[1] + d[1]); side = "Down" if d[1] > 0 else "Up"; along = "Right" if d[0] > 0 else "Left"
            cx, cy = (C[0] - 1) // 2, (C[1] - 1) // 2
            if C in dancers:  # characters paint, sliders do not; both reflect like a block
                if dancers[C].kind == "character" and dancers[C].args["color"] != "White":
                    color = dancers[C].args["color"]
                d[0 if vertical else 1] *= -1
                continue
            piece = self.cells.get(C)
            kind = "block" if (cx < 0 or cy < 0 or cx >= self.w or cy >= self.h) else piece.kind if piece else None
            if kind == "block":
                d[0 if side in ("Left", "Right") else 1] *= -1
                continue
            if kind in ("quarter", "half", "portal"):
                faces = {facing[C]} if kind == "quarter" else HALF_FACES[facing[C]]
                if side in faces:
                    d[0 if side in ("Left", "Right") else 1] *= -1
                    continue
                if along in faces:
                    d = [-d[0], -d[1]]
                    life += 0.5; total += 0.5
                    if life > LIFE: return None, total, path
                    continue
                if kind == "portal":
                    other = self.level.legend[piece.args["partner"]]
                    Q = doubled(other.places[0])
                    corner = DIAGONAL[HALF_TURN[facing[Q]]]  # the partner's open corner
                    sx, sy = corner[0] + d[0], corner[1] + d[1]
                    if (sx == 0) == (sy == 0): return UNKNOWN, total, path
                    P = [Q[0] + sx // 2, Q[1] + sy // 2]
                    life = 0.25; total += 0.25  # a new ball, from the partner's portal point
                    path.append(tuple(P))
                    continue
            P = [P[0] + d[0], P[1] + d[1]]
            path.append(tuple(P))
            life += 0.5; total += 0.5
            if life > LIFE: return None, total, path
        return None, total, path

    def solves(self, actions, emitters=None):
        """True, False, or UNKNOWN: whether every goal catches a stream with these actions."""
        facing, dancers = self.state(actions)
        goals = {e.symbol for e in self.edges.values() if e.kind == "goal"}
        hit = set()
        for em in self.emitters:
            if emitters is not None and em[0].symbol not in emitters: continue
            goal, _, _ = self.trace(em, facing, dancers)
            if goal == UNKNOWN: return UNKNOWN
            if goal is not None: hit.add(goal.symbol)
        return goals <= hit

    def cost(self, actions):
        """Taps, swipes and drags of these actions (a character's spot index is one drag)."""
        return sum(min(n, 1) if states and e.kind == "character" else n
                   for (e, p, states), n in zip(self.actors, actions))

    def search(self, budget=SEARCH_BUDGET):
        """Every configuration that solves the level, found without trying them one by one: the
        characters and sliders are placed in every way, and a rotatable piece is branched on only
        when a stream reaches it (the others leave every stream as it is). Returns the solving
        configurations as (actions with None for pieces no stream meets, how many full
        configurations each stands for). Raises SearchTooLarge past `budget` traced steps."""
        choices = self.choices()
        movers = [i for i, (e, p, states) in enumerate(self.actors) if states]
        turners = {doubled(p): i for i, (e, p, states) in enumerate(self.actors) if not states}
        goals = {e.symbol for e in self.edges.values() if e.kind == "goal"}
        self._steps, self._budget = 0, budget
        found = []

        def explore(k, actions, hit):
            if k == len(self.emitters):
                if goals <= hit:
                    weight = 1
                    for i, n in enumerate(actions):
                        if n is None: weight *= choices[i]
                    found.append((tuple(actions), weight))
                return
            facing = _Facing(self, actions, turners)
            try:
                goal, _, _ = self.trace(self.emitters[k], facing, dancers)
            except _Unset as unset:
                for n in range(choices[unset.actor]):
                    actions[unset.actor] = n
                    explore(k, actions, hit)
                actions[unset.actor] = None
                return
            if goal == UNKNOWN: return  # the game's ball would leave the grid
            explore(k + 1, actions, hit | {goal.symbol} if goal is not None else hit)

        for placed in itertools.product(*(range(choices[i]) for i in movers)):
            actions = [None] * len(self.actors)
            for i, n in zip(movers, placed): actions[i] = n
            _facing, dancers = self.state([n or 0 for n in actions])
            explore(0, actions, frozenset())
        return found

    def solutions(self):
        """Every set of actions that solves the level, fewest first (pieces no stream meets
        left alone)."""
        full = [tuple(n or 0 for n in a) for a, _w in self.search()]
        return sorted(set(full), key=lambda a: (self.cost(a), a))

    def difficulty(self):
        """The difficulty measure (see docs/levels.md): fewest actions (emitters included),
        configurations of the movable pieces, the share of them that solve the level, decoys
        (movable pieces the fewest solution leaves alone) and the score made of them."""
        found = self.search()
        if not found: return None
        configurations = 1
        for n in self.choices(): configurations *= n
        solving = sum(w for _a, w in found)
        best = min((tuple(n or 0 for n in a) for a, _w in found), key=lambda a: (self.cost(a), a))
        actions = self.cost(best) + len(self.emitters)
        decoys = sum(1 for n in best if n == 0)
        share = solving / configurations
        score = round(actions + math.log2(1 / share) + decoys, 1)
        return Difficulty(actions, configurations, solving, share, decoys, score, best)


class Difficulty:
    def __init__(self, actions, configurations, solving, share, decoys, score, best):
        self.actions, self.configurations, self.solving = actions, configurations, solving
        self.share, self.decoys, self.score, self.best = share, decoys, score, best


class SearchTooLarge(Exception):
    pass


class _Unset(Exception):
    """A stream reached a rotatable piece whose facing the search has not chosen yet."""

    def __init__(self, actor):
        self.actor = actor


class _Facing:
    """The facings of a partial configuration: reading one not chosen yet stops the trace."""

    def __init__(self, board, actions, turners):
        self.board, self.actions, self.turners = board, actions, turners

    def __getitem__(self, cell):
        i = self.turners[cell]
        n = self.actions[i]
        if n is None: raise _Unset(i)
        e, p, _states = self.board.actors[i]
        f = e.args["face"]
        for _ in range(n):
            f = QUARTER_TURN[(QUARTER_TURN.index(f) + 1) % 4] if e.kind == "quarter" else HALF_TURN[f]
        return f


def demo(board, actions):
    """The scripted input of a solution: the pieces first, 0.5 s apart, then every emitter."""
    t, out = 0.3, []
    for (e, p, states), n in zip(board.actors, actions):
        if states and e.kind == "slider":
            for _ in range(n):
                out.append({"time": round(t, 2), "kind": "tap", "world": list(p)})
                t += 0.5
            continue
        if states:
            if n:
                to = states[n]
                out.append({"time": round(t, 2), "kind": "drag", "world": list(p), "to": [to[0] / 2, to[1] / 2],
                            "duration": 0.4})
                t += 0.8
            continue
        for _ in range(n):
            out.append({"time": round(t, 2), "kind": "tap", "world": list(p)})
            t += 0.5
    for e, p in board.emitters:
        out.append({"time": round(t, 2), "kind": "tap", "world": list(p)})
        t += 0.3
    return out


def actions_of(board, taps):
    """The actions and the emitters left on after a scripted input: taps at a piece's middle
    turn it, a drag from a character ends on a spot, a tap on an emitter toggles it."""
    def at(q, p): return abs(q[0] - p[0]) < 0.3 and abs(q[1] - p[1]) < 0.3
    actions = [0] * len(board.actors)
    on = set()
    for t in taps:
        for i, (e, p, states) in enumerate(board.actors):
            if not at(t["world"], p): continue
            if states and e.kind == "slider":
                actions[i] = 1 - actions[i]  # a tap or a swipe: to the other end
            elif states and t["kind"] == "drag":
                to = doubled(t["to"])
                actions[i] = min(range(len(states)), key=lambda k: abs(states[k][0] - to[0]) + abs(states[k][1] - to[1]))
            elif not states and t["kind"] == "tap":
                actions[i] = (actions[i] + 1) % board.choices()[i]
        for e, p in board.emitters:
            if t["kind"] == "tap" and at(t["world"], p): on ^= {e.symbol}
    return actions, on


def levels_of(forms):
    for form in forms:
        for chapter in ml.parse(form):
            yield from chapter.levels


def find_level(name, forms):
    for level in levels_of(forms):
        if level.name == name: return level
    raise ValueError(f"no level {name} in {', '.join(str(f) for f in forms)}")


def board_of(level):
    """The level's board; a search too large is the level line's error."""
    try:
        return Board(level)
    except ValueError as e:
        raise ml.FormError(f"{level.chapter.path}:{level.line}: {e}")


def difficulty_of(level):
    board = board_of(level)
    try:
        return board, board.difficulty()
    except SearchTooLarge as e:
        raise ml.FormError(f"{level.chapter.path}:{level.line}: {level.name}: {e}")


TABLE_HEAD = "chapter\tlevel\tactions\tconfigurations\tsolving\tshare\tdecoys\tscore\tstored"


def table_row(level, d):
    stored = "-" if level.score is None else f"{level.score:g}"
    if d is None: return f"{level.chapter.number}\t{level.name}\t-\t-\t0\t0\t-\tunsolvable\t{stored}"
    return (f"{level.chapter.number}\t{level.name}\t{d.actions}\t{d.configurations}\t{d.solving}\t"
            f"{100 * d.share:.3g}%\t{d.decoys}\t{d.score:g}\t{stored}")


# The curve every chapter keeps (docs/levels.md, "Difficulty").
EASY = 6.0          # the first level of a chapter scores at most this
BREATHER = 3.0      # one level a chapter may score this much below the level before it
HARD_ACTIONS = 8    # the final chapter's last two levels need this many actions at least
HARD_SHARE = 0.01   # and are solved by at most this share of configurations
HARD_LEVELS = 2


def curve_faults(chapters):
    """Every break of the curve, as 'path:line: text', for chapters in play order, each with its
    levels' (level, difficulty)."""
    faults = []
    for number, (chapter, rows) in enumerate(chapters):
        drops = 0
        for k, (level, d) in enumerate(rows):
            where = f"{chapter.path}:{level.line}: {level.name}"
            if d is None:
                faults.append(f"{where}: no set of actions solves it"); continue
            if level.score is None:
                faults.append(f"{where}: no stored score (the solver gives {d.score:g})")
            elif level.score != d.score:
                faults.append(f"{where}: stored score {level.score:g}, the solver gives {d.score:g}")
            if k == 0 and d.score > EASY:
                faults.append(f"{where}: the first level of chapter {chapter.number} scores {d.score:g}, above {EASY:g}")
            before = rows[k - 1][1] if k else None
            if before is not None and d.score < before.score:
                drops += 1
                if drops > 1 or before.score - d.score > BREATHER:
                    faults.append(f"{where}: scores {d.score:g} after {before.score:g}; a chapter rises, with one "
                                  f"breather of at most {BREATHER:g}")
        last = [d for _lv, d in rows if d is not None]
        if last and rows[-1][1] is not None and rows[-1][1].score < max(d.score for d in last):
            faults.append(f"{chapter.path}:{rows[-1][0].line}: {rows[-1][0].name}: the last level of chapter "
                          f"{chapter.number} is not its hardest")
    if chapters:
        chapter, rows = chapters[-1]
        for level, d in rows[-HARD_LEVELS:]:
            if d is None: continue
            if d.actions < HARD_ACTIONS or d.share > HARD_SHARE:
                faults.append(f"{chapter.path}:{level.line}: {level.name}: a last level of the final chapter needs "
                              f"{d.actions} actions and is solved by {100 * d.share:.3g}% of configurations "
                              f"(wanted: {HARD_ACTIONS} or more, {100 * HARD_SHARE:g}% or less)")
    return faults


def main(argv=None):
    ap = argparse.ArgumentParser(description="Finds the fewest actions that solve a level of the authored form")
    ap.add_argument("level", nargs="?", help="the level's scene name, e.g. Level9")
    ap.add_argument("--form", action="append", help="level forms to read (default: content/levels/*.levels)")
    ap.add_argument("--demo", help="write the solution as a scripted input to this file")
    ap.add_argument("--paths", action="store_true", help="print every stream's path")
    ap.add_argument("--check", help="exit 1 unless the actions of this scripted input solve the level")
    ap.add_argument("--table", action="store_true", help="print the difficulty of every level")
    ap.add_argument("--curve", action="store_true",
                    help="print the difficulty of every level; exit 1 when the curve is broken or a stored score is off")
    args = ap.parse_args(argv)
    forms = [pathlib.Path(f) for f in args.form] if args.form else sorted((ml.CONTENT / "levels").glob("*.levels"))
    try:
        if args.table or args.curve:
            return report(forms, args.curve)
        if not args.level:
            ap.error("name a level, or give --table or --curve")
        level = find_level(args.level, forms)
        board, d = difficulty_of(level)
    except (ml.FormError, ValueError, OSError) as e:
        print(f"solve_levels: {e}", file=sys.stderr)
        return 2
    names = [e.name or f"{e.kind} {e.symbol}" for e, p, s in board.actors]
    if args.check:
        actions, on = actions_of(board, json.loads(pathlib.Path(args.check).read_text()))
        verdict = board.solves(actions, on)
        print(f"{args.level}: {args.check} leaves " + ", ".join(f"{n} x {name}" for n, name in zip(actions, names) if n)
              + f" and emitters {sorted(on)} on: {'solved' if verdict is True else verdict or 'not solved'}")
        return 0 if verdict is True else 1
    if board.solves([0] * len(board.actors)) is not False:
        print(f"{args.level}: solved (or unknown) before any action")
    if d is None:
        print(f"{args.level}: no set of actions solves it")
        return 1
    best = d.best
    print(f"{args.level}: solutions {d.solving} of {d.configurations}; fewest: " +
          (", ".join(f"{n} x {name}" for n, name in zip(best, names) if n) or "none"))
    print(f"  difficulty: {d.actions} actions, {d.configurations} configurations, {100 * d.share:.3g}% solve it, "
          f"{d.decoys} decoys: score {d.score:g}" + ("" if level.score is None else f" (stored {level.score:g})"))
    facing, dancers = board.state(best)
    for em in board.emitters:
        goal, length, path = board.trace(em, facing, dancers)
        where = getattr(goal, "symbol", goal)
        print(f"  {em[0].symbol} ({em[0].args['color']} {em[0].args['orientation']}) -> {where}, {length:g} units")
        if args.paths: print("    " + " ".join(f"({x / 2:g},{y / 2:g})" for x, y in path))
    for i, n in enumerate(best):
        if n:
            rest = list(best); rest[i] = 0
            print(f"  without {names[i]}: {'solved' if board.solves(rest) is True else 'not solved'}")
    everyone = {e.symbol for e, p in board.emitters}
    for e, p in board.emitters:
        left = board.solves(best, everyone - {e.symbol})
        print(f"  without emitter {e.symbol}: {'solved' if left is True else 'not solved'}")
    if args.demo:
        pathlib.Path(args.demo).write_text(json.dumps(demo(board, best)))
        print(f"solve_levels: wrote {args.demo}")
    return 0


def report(forms, curve):
    """The difficulty table of every level (chapters in the order of their numbers), and with
    `curve` the faults of the curve; exit 1 when there is one."""
    chapters = sorted((c for f in forms for c in ml.parse(f)), key=lambda c: c.number)
    rows = [(c, [(lv, difficulty_of(lv)[1]) for lv in c.levels]) for c in chapters]
    print(TABLE_HEAD)
    for _c, levels in rows:
        for level, d in levels:
            print(table_row(level, d))
    if not curve: return 0
    faults = curve_faults(rows)
    for f in faults:
        print(f"solve_levels: {f}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
