#!/usr/bin/env bash
# Every level with goals, headless, played by its committed solution. Checks that
#  - the totem reaches stage 3 and holds it for at least two bars, to the end of the run;
#  - every catch asks for the goal's note at the arrival instant, half a unit after the ball was
#    taken in charge, and its voice starts at the frame of that DSP instant; the goal lights at
#    that instant and goes dark only a bar after its last catch;
#  - the same taps without the last one do not reach stage 3;
#  - two runs write identical traces and audio.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
seconds=16

run() {  # run LEVEL TAG INPUT
  "$rondo" --headless --scene "$1" --seconds "$seconds" --seed 5 --data-dir "$tmp/data-$1-$2" \
    --input "$3" --trace "$tmp/trace-$1-$2.jsonl" --wav "$tmp/out-$1-$2.wav" 2>"$tmp/log-$1-$2.txt"
  if grep -qi "error" "$tmp/log-$1-$2.txt"; then cat "$tmp/log-$1-$2.txt"; exit 1; fi
}

levels=$(python3 - "$src/content" <<'PY'
import json, pathlib, sys
root = pathlib.Path(sys.argv[1])
for path in json.loads((root / "build.json").read_text())["scenes"]:
    name = pathlib.Path(path).name.split(".")[0]
    if name.startswith("Level") and "Goal.prefab.json" in (root / path).read_text():
        print(name)
PY
)
[ -n "$levels" ] || { echo "FAIL: no level with goals in the build list"; exit 1; }

for level in $levels; do
  demo="$src/content/demos/$level.input.json"
  [ -f "$demo" ] || { echo "FAIL: $level has no committed solution $demo"; exit 1; }
  python3 -c 'import json, sys; json.dump(json.load(open(sys.argv[1]))[:-1], open(sys.argv[2], "w"))' \
    "$demo" "$tmp/$level-short.json"
  run "$level" a "$demo"
  run "$level" b "$demo"
  run "$level" short "$tmp/$level-short.json"
  cmp "$tmp/trace-$level-a.jsonl" "$tmp/trace-$level-b.jsonl"
  cmp "$tmp/out-$level-a.wav" "$tmp/out-$level-b.wav"

  python3 - "$tmp" "$level" "$seconds" <<'PY'
import json, sys
tmp, level, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
rate, unit, bar = 48000, 0.5, 2.0  # 120 bpm, one unit per beat, four beats to the bar

def fail(msg):
    print(f"FAIL ({level}):", msg); sys.exit(1)

def rows(tag):
    return [json.loads(l) for l in open(f"{tmp}/trace-{level}-{tag}.jsonl")]

def near(a, b):
    return abs(a - b) < 1e-9

a = rows("a")
totem = [r for r in a if r["kind"] == "totem"]
solved = [r for r in totem if r["stage"] == 3]
if not solved: fail(f"the totem never reached stage 3: {[(r['stage'], r['clock']) for r in totem]}")
t3 = solved[0]["clock"]
after = [r for r in totem if r["clock"] > t3]
if after: fail(f"stage 3 at {t3} was not held: {after[0]}")
if seconds - t3 < 2 * bar: fail(f"stage 3 at {t3} leaves less than two bars of the run")
for prev, cur in zip(totem, totem[1:]):
    if cur["stage"] > prev["stage"] + 1: fail(f"the totem skipped a stage: {prev} -> {cur}")

goals = [r for r in a if r["kind"] == "goal"]
charges = {}
for r in a:
    if r["kind"] == "collision" and r["block"].startswith("Goal"):
        charges.setdefault(r["block"], []).append(r["clock"])
sounds = [r for r in a if r["kind"] == "sound"]
voices = {r["frame"] for r in a if r["kind"] == "voice" and "goal_catch" in r["clip"]}
for g in (g for g in goals if g["event"] == "hit"):
    if not any(near(c + unit / 2, g["clock"]) for c in charges.get(g["goal"], [])):
        fail(f"catch {g} is not half a unit after a collision instant of its goal")
    if not any(near(s["time"], g["clock"]) and "Goal Catch" in s["sound"] for s in sounds):
        fail(f"no note asked for the catch {g}")
    if g["clock"] < seconds - 0.1 and round(g["clock"] * rate) not in voices:
        fail(f"the note of {g} has no voice at frame {round(g['clock'] * rate)}")
for name in {g["goal"] for g in goals}:
    mine = [g for g in goals if g["goal"] == name]
    hits = [g["clock"] for g in mine if g["event"] == "hit"]
    lit = [g["clock"] for g in mine if g["event"] == "lit"]
    for t in lit:
        if not any(near(t, h) for h in hits): fail(f"{name} lit at {t} without a catch there")
    for d in (g["clock"] for g in mine if g["event"] == "dark"):
        last = max((h for h in hits if h < d), default=None)
        if last is None or not near(d, last + bar): fail(f"{name} went dark at {d}, not a bar after {last}")
    if not lit: fail(f"{name} never lit")
    # A dark goal plays its miss for another colour; a lit one stays silent.
    for m in (g for g in mine if g["event"] == "miss"):
        if any(h < m["clock"] < h + bar for h in hits): fail(f"{name} showed a miss while lit: {m}")

short = [r for r in rows("short") if r["kind"] == "totem"]
if any(r["stage"] == 3 for r in short): fail("without the last tap the totem still reached stage 3")
print(f"{level}: stage 3 at {t3:g} s and held; {len([g for g in goals if g['event'] == 'hit'])} catches "
      f"on their instants; without the last tap the totem stops at stage {max(r['stage'] for r in short)}")
PY
done
