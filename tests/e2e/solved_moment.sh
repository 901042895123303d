#!/usr/bin/env bash
# The solved moment, played by Level 1's demo: when the totem reaches its top stage the chimes
# are booked on the next beat of the level's grid and sound exactly there, a beat apart by halves;
# the "Solved!" card and the light show when the drawn clock gets there and go again; the
# next-level control turns from grey-blue to gold; and a tap on the board while the card shows
# still switches the emitter off (the card takes no taps). Screenshots at 1280x720 and 390x844.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 - "$src/content/demos/Level1.input.json" "$tmp/input.json" <<'PY'
import json, sys
taps = json.load(open(sys.argv[1]))
json.dump(taps + [{"time": 9.0, "kind": "tap", "world": [1, 0.5]}], open(sys.argv[2], "w"))
PY
for size in 1280x720 390x844; do
  "$rondo" --headless --scene Level1 --seconds 10 --window-size "$size" --data-dir "$tmp/data-$size" \
    --input "$tmp/input.json" --trace "$tmp/$size.jsonl" \
    --screenshot "7:$tmp/before-$size.png" --screenshot "8.8:$tmp/card-$size.png" 2>"$tmp/log.txt" ||
    { cat "$tmp/log.txt"; exit 1; }
done
PYTHONPATH="$src/tests/e2e" python3 - "$tmp" <<'PY'
import json, sys
from frames import read_png
tmp = sys.argv[1]
def fail(msg):
    print("FAIL:", msg); sys.exit(1)
rows = [json.loads(l) for l in open(f"{tmp}/1280x720.jsonl")]
solved = [r for r in rows if r["kind"] == "solved"]
if len(solved) != 1: fail(f"solved {len(solved)} times: {solved}")
stage3 = next(r["clock"] for r in rows if r["kind"] == "totem" and r["stage"] == 3)
if solved[0]["clock"] != stage3: fail(f"solved at {solved[0]['clock']}, the top stage at {stage3}")
moment = {r["event"]: r for r in rows if r["kind"] == "solvedMoment"}
chime, beat = moment["scheduled"]["chime"], moment["scheduled"]["beat"]
if not (chime > stage3 and chime - stage3 <= beat + 1e-9 and abs(chime / beat - round(chime / beat)) < 1e-9):
    fail(f"the chime at {chime} is not the next beat after {stage3}")
voices = {(r["clip"], r["dsp"]) for r in rows if r["kind"] == "voice"}
for k, note in enumerate(["bells_C5", "bells_E5", "bells_G5", "bells_C6"]):  # the Solved sounds
    if (note, chime + k * beat / 2) not in voices: fail(f"no {note} at {chime + k * beat / 2}")
if moment["shown"]["drawn"] < chime or moment["shown"]["drawn"] > chime + 1 / 60 + 1e-9:
    fail(f"shown at {moment['shown']['drawn']}, not in the first frame at or after {chime}")
toggles = [r for r in rows if r["kind"] == "toggle"]
if not toggles or toggles[-1]["emitting"] is not False: fail(f"the tap on the board while the card shows did nothing: {toggles}")
if not any(r["kind"] == "next" and r["event"] == "solved" for r in rows): fail("the next-level control did not change")

def gold(p): return p[0] > 230 and p[1] > 150 and p[0] - p[2] > 60  # gold, glowing or not
def arrow_at(size):
    """The middle of the next-level control's arrow, where the level's frame put it."""
    frame = [r for r in map(json.loads, open(f"{tmp}/{size}.jsonl")) if r["kind"] == "frame"][-1]
    x, y, w, h = frame["next"]
    return int(x + w * 0.45), int(y + h / 2)
for size in ("1280x720", "390x844"):
    arrow = arrow_at(size)
    w, h, before = read_png(f"{tmp}/before-{size}.png")
    _, _, card = read_png(f"{tmp}/card-{size}.png")
    if arrow:
        x, y = arrow
        if gold(before[y][3 * x:3 * x + 3]) or not gold(card[y][3 * x:3 * x + 3]):
            fail(f"{size}: the next arrow did not turn gold: {tuple(before[y][3 * x:3 * x + 3])} -> {tuple(card[y][3 * x:3 * x + 3])}")
    # The card's gold text in the top band of the screen, clear of the board; none before.
    text = [(x, y) for y in range(h // 5) for x in range(0, w, 2) if gold(card[y][3 * x:3 * x + 3])]
    early = [(x, y) for y in range(h // 5) for x in range(0, w, 2) if gold(before[y][3 * x:3 * x + 3])]
    if not text or early: fail(f"{size}: no card in the top band ({len(text)} gold pixels, {len(early)} before)")
print(f"solved at {stage3} s: chimes from {chime} s on the beat, card shown at {moment['shown']['drawn']} s, "
      f"next control gold, the board still answers")
PY
