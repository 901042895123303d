"""The level's tempo in the end-to-end scripts. Each chapter has its own, so no script assumes
120 bpm: the rhythm asset a level's managers name gives the tempo and the lengths that follow
from it, and the trace's {"kind":"rhythm"} line (written when the level starts) the origin of
its grid, which is where the music handed over to the level's tempo."""
import json
import math
import pathlib


class Grid:
    """Beats, bars, units of travel and the emission interval of one rhythm, on a grid that
    starts at `origin` (DSP seconds)."""

    def __init__(self, bpm, beats_per_bar=4, origin=0.0, units_per_beat=1.0, beats_per_ball=1.0,
                 life_beats=16):
        self.bpm = float(bpm)
        self.beat = 60.0 / self.bpm
        self.bar = self.beat * beats_per_bar
        self.unit = self.beat / units_per_beat          # seconds for one unit of travel
        self.interval = self.beat * beats_per_ball      # between two emissions
        self.life = self.beat * life_beats              # a ball's lifetime
        self.origin = float(origin)

    def at(self, rhythm_line):
        """The same rhythm on the grid of a trace's rhythm line."""
        g = Grid(rhythm_line["bpm"], rhythm_line["beatsPerBar"])
        g.unit, g.interval, g.life = self.unit, self.interval, self.life
        g.origin = rhythm_line["origin"]
        return g

    def on(self, t, step, tolerance=1e-9):
        """Whether DSP time t is a whole number of `step`s from the origin."""
        k = round((t - self.origin) / step)
        return abs(self.origin + k * step - t) < tolerance

    def floor(self, t, step):
        """The grid instant of `step`s at or before t."""
        return self.origin + math.floor((t - self.origin) / step + 1e-9) * step

    def ceil(self, t, step):
        """The grid instant of `step`s at or after t."""
        return self.origin + math.ceil((t - self.origin) / step - 1e-9) * step


def of_level(content, level):
    """The rhythm the level scene's EmitterManager names, on a grid from 0 (see Grid.at)."""
    content = pathlib.Path(content)
    scene = json.loads((content / "scenes" / f"{level}.scene.json").read_text())
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c.get("type") == "EmitterManager":
                r = json.loads((content / c["config"]).read_text())
                m = r.get("metronome", {})
                return Grid(m.get("bpm", 120), m.get("beatsPerBar", 4), 0.0, r.get("unitsPerBeat", 1),
                            r.get("BeatsPerBall", 1), r.get("lifeTimeInBeats", 16))
    raise SystemExit(f"FAIL ({level}): no EmitterManager names a rhythm")


def from_trace(rows, content=None, level=None, before=None):
    """The grid of the last rhythm line (before DSP time `before`, when given) of a trace."""
    lines = [r for r in rows if r.get("kind") == "rhythm" and (before is None or r["clock"] <= before)]
    if not lines:
        raise SystemExit(f"FAIL ({level}): the trace has no rhythm line")
    base = of_level(content, level) if content and level else Grid(lines[-1]["bpm"], lines[-1]["beatsPerBar"])
    return base.at(lines[-1])
