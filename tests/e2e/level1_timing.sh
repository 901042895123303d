#!/usr/bin/env bash
# The first level, headless: balls leave on the emission cadence, every collision instant lies
# on the half-unit grid, every voice starts at exactly the frame of its DSP instant, and two runs
# write identical traces and audio.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

run() {
  "$rondo" --headless --scene Level1 --seconds 8 --seed 3 --data-dir "$tmp/data-$1" \
    --trace "$tmp/trace-$1.jsonl" --wav "$tmp/out-$1.wav" --content "$src/content"
}
run a
run b
cmp "$tmp/trace-a.jsonl" "$tmp/trace-b.jsonl"
cmp "$tmp/out-a.wav" "$tmp/out-b.wav"

python3 - "$tmp/trace-a.jsonl" <<'PY'
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1])]
emits = [r for r in rows if r.get("kind") == "emit"]
hits = [r for r in rows if r.get("kind") == "collision"]
voices = [r for r in rows if r.get("kind") == "voice"]
assert len(emits) >= 8, "too few emissions: %d" % len(emits)
interval = 1.0  # two beats at 120 bpm
clocks = sorted({e["clock"] for e in emits})
for a, b in zip(clocks, clocks[1:]):
    assert abs((b - a) - interval) < 1e-9, "emission cadence broken between %s and %s" % (a, b)
for e in emits:
    assert abs(e["clock"] / interval - round(e["clock"] / interval)) < 1e-9, e
assert len({e["emitter"] for e in emits}) == 2, "both emitters fire"
assert len(hits) >= 10, "too few collisions: %d" % len(hits)
for h in hits:
    q = h["clock"] / 0.25
    assert abs(q - round(q)) < 1e-9, "collision off the grid: %s" % h
    x, y = h["point"]
    assert (abs(x * 2 - round(x * 2)) < 1e-6 and abs(y * 2 - round(y * 2)) < 1e-6), h
assert voices, "no voice started"
for v in voices:
    assert v["frame"] == round(v["dsp"] * 48000), "voice late or early: %s" % v
# Every note a block scheduled starts on its own instant (a bounce back plays half a unit later).
starts = {round(v["dsp"], 9) for v in voices}
for h in (h for h in hits if h["clock"] < 7.5):  # notes due after the run are not rendered
    assert round(h["clock"], 9) in starts or round(h["clock"] + 0.25, 9) in starts, "no note for %s" % h
print("level 1: %d emissions, %d collisions, %d voices on the grid" % (len(emits), len(hits), len(voices)))
PY
