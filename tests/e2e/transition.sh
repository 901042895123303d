#!/usr/bin/env bash
# The level transition, headless, from a solved level: Level1 is played by its committed
# solution until the totem shows it solved, then a tap on its Next control runs the transition
# through every state (Out, Prepare, Load, Loaded, In, Done) into Level2. Screenshots mid-slide
# out, on the loading stage and mid-slide in; two runs give identical screenshots, trace and
# audio. With --update-docs the screenshots are copied to docs/ (they are committed there).
set -euo pipefail
rondo="$1"
src="$2"
update="${3:-}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 - "$src/content/demos/Level1.input.json" "$tmp/input.json" <<'PY'
import json, sys
taps = json.load(open(sys.argv[1]))
taps.append({"time": 12.0, "kind": "tap", "world": [9, 2.4]})  # Level1's Next control
json.dump(taps, open(sys.argv[2], "w"))
PY
run() {  # run TAG
  "$rondo" --headless --scene Level1 --seconds 16 --seed 5 --data-dir "$tmp/data-$1" --input "$tmp/input.json" \
    --trace "$tmp/$1.jsonl" --wav "$tmp/$1.wav" \
    --screenshot "12.5:$tmp/$1-out.png" --screenshot "13.5:$tmp/$1-loading.png" \
    --screenshot "14.6:$tmp/$1-in.png" 2>"$tmp/$1.log"
  if grep -qi "error" "$tmp/$1.log"; then cat "$tmp/$1.log"; exit 1; fi
}
run a
run b
for f in a.jsonl a.wav a-out.png a-loading.png a-in.png; do cmp "$tmp/$f" "$tmp/b${f#a}"; done

python3 - "$tmp/a.jsonl" <<'PY'
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1])]
def fail(msg): sys.exit("FAIL: " + msg)
solved = [r["clock"] for r in rows if r["kind"] == "totem" and r["stage"] == 3]
if not solved or solved[0] > 12.0: fail(f"Level1 was not solved before the tap: {solved}")
tap = [r for r in rows if r["kind"] == "input" and r["event"] == "down" and r.get("hit") == "Next"]
if not tap: fail("the tap did not reach the Next control")
states = [r for r in rows if r["kind"] == "transition" and r["target"] == "Level2"]
names = [r["state"] for r in states]
if names != ["Out", "Prepare", "Load", "Loaded", "In", "Done"]: fail(f"states {names}")
t = {r["state"]: r["time"] for r in states}
if abs(t["Out"] - tap[0]["time"]) > 0.02: fail(f"Out at {t['Out']}, tap at {tap[0]['time']}")
for a, b, d in (("Out", "Prepare", 1), ("Prepare", "Load", 1), ("In", "Done", 1)):
    if abs(t[b] - t[a] - d) > 0.02: fail(f"{a} -> {b} took {t[b] - t[a]:.3f} s, not {d}")
loaded = [i for i, r in enumerate(rows) if r["kind"] == "scene" and r["event"] == "loaded" and r["name"] == "Level2"]
load_at = rows.index(next(r for r in states if r["state"] == "Load"))
loaded_at = rows.index(next(r for r in states if r["state"] == "Loaded"))
if not loaded or not load_at < loaded[0] < loaded_at: fail("Level2 was not loaded between Load and Loaded")
level = [r for r in rows if r["kind"] == "sceneEvent" and r["event"] == "levelChanged" and r["scene"] == "Level2"]
if not level: fail("no level change to Level2")
print(f"solved at {solved[0]:g} s; Out {t['Out']:g}, Prepare {t['Prepare']:g}, Load {t['Load']:g}, "
      f"Loaded {t['Loaded']:g}, In {t['In']:g}, Done {t['Done']:g}")
PY
if [ "$update" = "--update-docs" ]; then
  cp "$tmp/a-out.png" "$src/docs/transition-out.png"
  cp "$tmp/a-loading.png" "$src/docs/transition-loading.png"
  cp "$tmp/a-in.png" "$src/docs/transition-in.png"
fi
echo "the transition runs from the solved level into the next, the same every run"
