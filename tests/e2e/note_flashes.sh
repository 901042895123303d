#!/usr/bin/env bash
# Every level, headless, played by its committed solution: a piece flashes when it plays its note,
# in the first frame whose drawn clock is at or after the note's DSP instant. Checks that
#  - every note of a plain block (at its collision instant) and every catch or miss of a goal
#    flashes that piece at that instant;
#  - every flash stands for a note asked for at that instant;
#  - the flash frame is the first frame at or after the instant (frames are 1/fps apart).
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
seconds=8
fps=60

levels=$(python3 - "$src/content" <<'PY'
import json, pathlib, sys
root = pathlib.Path(sys.argv[1])
for path in json.loads((root / "build.json").read_text())["scenes"]:
    name = pathlib.Path(path).name.split(".")[0]
    if name.startswith("Level"): print(name)
PY
)
[ -n "$levels" ] || { echo "FAIL: no level in the build list"; exit 1; }

for level in $levels; do
  "$rondo" --headless --scene "$level" --seconds "$seconds" --fps "$fps" --data-dir "$tmp/data-$level" \
    --input "$src/content/demos/$level.input.json" --trace "$tmp/$level.jsonl" 2>"$tmp/$level.log" ||
    { cat "$tmp/$level.log"; exit 1; }
  python3 - "$tmp/$level.jsonl" "$level" "$seconds" "$fps" <<'PY'
import json, sys
path, level, seconds, fps = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
rows = [json.loads(l) for l in open(path)]

def fail(msg):
    print(f"FAIL ({level}):", msg); sys.exit(1)

def near(a, b):
    return abs(a - b) < 1e-9

flashes = [r for r in rows if r["kind"] == "flash"]
if not flashes: fail("no piece flashed")
shown = {}
for f in flashes: shown.setdefault(f["piece"], []).append(f["clock"])
def flashed(piece, clock):
    return any(near(c, clock) for c in shown.get(piece, []))

late = seconds - 0.1
expected = 0
for r in rows:
    if r["kind"] == "collision" and r["block"].startswith(("Wall", "Block")) and r["clock"] < late:
        expected += 1
        if not flashed(r["block"], r["clock"]): fail(f"{r['block']} played its note at {r['clock']} without a flash")
    if r["kind"] == "goal" and r["event"] in ("hit", "miss") and r["clock"] < late:
        expected += 1
        if not flashed(r["goal"], r["clock"]): fail(f"{r['goal']} {r['event']} at {r['clock']} without a flash")
notes = [r["time"] for r in rows if r["kind"] == "sound"]
origin = None
for f in flashes:
    if not any(near(t, f["clock"]) for t in notes): fail(f"flash {f} stands for no note")
    # Frames are 1/fps apart on the drawn clock: the one before this missed the instant.
    if not (f["drawn"] >= f["clock"] - 1e-9 and f["drawn"] - 1 / fps < f["clock"] - 1e-9):
        fail(f"flash {f} is not in the first frame at or after its instant")
    o = f["frame"] - f["drawn"] * fps
    if origin is None: origin = o
    if abs(o - origin) > 1e-6: fail(f"flash {f} is off the frame grid ({o} against {origin})")
print(f"{level}: {len(flashes)} flashes, each in the first frame at or after its note; "
      f"{expected} block notes and goal catches checked")
PY
done
