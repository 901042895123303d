#!/usr/bin/env bash
# Every level with separators or portals, headless, played by its committed solution. Checks that
#  - every collision lies on the collision grid (a half-unit instant, an edge midpoint), those
#    with a separator or portal included, and a separator or portal says what it did with the ball;
#  - each teleport follows its portal's collision with that ball by half a grid step, from a
#    quarter point of the portal's cell to one of the partner's cell;
#  - every note asked for sounds, and every voice starts at the frame of its DSP instant.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
seconds=12

levels=$(python3 - "$src/content" <<'PY'
import json, pathlib, sys
root = pathlib.Path(sys.argv[1])
for path in json.loads((root / "build.json").read_text())["scenes"]:
    text = (root / path).read_text()
    if "Separator.prefab.json" in text or "Portal.prefab.json" in text:
        print(pathlib.Path(path).name.split(".")[0])
PY
)
[ -n "$levels" ] || { echo "FAIL: no level with a separator or a portal in the build list"; exit 1; }

for level in $levels; do
  "$rondo" --headless --scene "$level" --seconds "$seconds" --seed 5 --data-dir "$tmp/data-$level" \
    --input "$src/content/demos/$level.input.json" --trace "$tmp/$level.jsonl" 2>"$tmp/$level.log"
  if grep -qi "error" "$tmp/$level.log"; then cat "$tmp/$level.log"; exit 1; fi
  PYTHONPATH="$src/tests/e2e" python3 - "$tmp/$level.jsonl" "$src/content/scenes/$level.scene.json" "$level" "$seconds" "$src/content" <<'PY'
import json, sys
from rhythm import from_trace
trace, scene_file, level, seconds = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
rate = 48000

def fail(msg):
    print(f"FAIL ({level}):", msg); sys.exit(1)

def near(a, b, tolerance=1e-9):
    return abs(a - b) < tolerance

def close(a, b):  # world positions pass through floats
    return near(a, b, 1e-5)

rows = [json.loads(l) for l in open(trace)]
# The collision grid is half a unit of travel at the level's tempo, counted from its origin.
tempo = from_trace(rows, sys.argv[5], level)
grid = tempo.unit / 2
kind = lambda k: [r for r in rows if r.get("kind") == k]
scene = json.load(open(scene_file))
pieces = {o["name"]: o for o in scene["objects"]
          if o.get("prefab", "").endswith(("Separator.prefab.json", "Portal.prefab.json"))}
portals = {n: o for n, o in pieces.items() if o["prefab"].endswith("Portal.prefab.json")}

hits = kind("collision")
met = [h for h in hits if h["block"] in pieces]
if not met: fail(f"no ball met any of {sorted(pieces)}")
for h in hits:
    if not tempo.on(h["clock"], grid): fail(f"collision off the grid: {h}")
    x, y = h["point"]
    if abs(x * 2 - round(x * 2)) > 1e-6 or abs(y * 2 - round(y * 2)) > 1e-6 or round(x * 2) % 2 == round(y * 2) % 2:
        fail(f"collision away from an edge midpoint: {h}")
for h in met:
    if h["block"] not in portals and "decision" not in h: fail(f"the separator did not decide: {h}")

# Teleports: a quarter of the grid step after the portal's collision with that ball.
for t in kind("teleport"):
    if t["from"] not in portals or t["to"] not in portals: fail(f"teleport between unknown portals: {t}")
    before = [h for h in met if h["ball"] == t["ball"] and h["block"] == t["from"] and h.get("decision") == "teleport"]
    if not any(near(h["clock"] + grid / 2, t["clock"]) for h in before):
        fail(f"teleport not half a grid step after its collision: {t}")
    fx, fy = t["fromPoint"]
    tx, ty = t["toPoint"]
    a, b = portals[t["from"]]["position"], portals[t["to"]]["position"]
    for (px, py), (cx, cy) in (((fx, fy), a), ((tx, ty), b)):
        if not (close(abs(px - cx), 0.25) and close(abs(py - cy), 0.25)):
            fail(f"the ball does not pass at a quarter point of the portals' cells: {t}")
open(trace + ".teleports", "w").write(f"{len(kind('teleport'))}\n")  # one line each: the sum below adds them

# Notes: every voice on its frame; every note asked for before the end sounds.
voices = [v for v in kind("voice") if v["source"] != "Music"]
for v in voices:
    if v["frame"] != round(v["dsp"] * rate): fail(f"voice off its frame: {v}")
frames = {v["frame"] for v in voices}
for s in kind("sound"):
    if s["time"] < seconds - 0.1 and round(s["time"] * rate) not in frames:
        fail(f"note asked for at {s['time']} has no voice at frame {round(s['time'] * rate)}")
print(f"{level}: {len(met)} collisions with {len(pieces)} separators and portals, "
      f"{len(kind('teleport'))} teleports, {len(voices)} voices, all on the grid")
PY
done
# A portal may serve its level as a mirror (its back turned to the stream), but some level sends
# balls through one.
teleports=$(( $(cat "$tmp"/*.teleports | paste -sd+) ))
[ "$teleports" -gt 0 ] || { echo "FAIL: no level sent a ball through a portal"; exit 1; }
