#!/usr/bin/env bash
# Level 5 (the first chapter's last level: two emitters, quarter and half blocks), headless, played by its committed taps: the emitters start off and are
# switched on (and one off and on again) by taps, blocks are turned by taps. Checks that
#  - every tap hits the object it aims at and every block tap turns that block;
#  - each emitter sends balls exactly on the emission cadence from the first instant after its
#    tap on, none while it is off;
#  - every collision lies on the collision grid (instant and edge midpoint) and asks for its
#    note at that instant (a bounce back half a unit later), and every voice starts at the frame
#    of its DSP instant;
#  - in the rendered WAV every voice's first non-zero sample is that frame: the level is run a
#    second time with every clip replaced by a one-sample click, so the mix is non-zero exactly
#    where a voice starts;
#  - two runs write identical traces and audio.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
seconds=10

run() {  # run NAME CONTENT
  "$rondo" --headless --scene Level5 --seconds "$seconds" --seed 3 --data-dir "$tmp/data-$1" \
    --input "$src/content/demos/Level5.input.json" \
    --trace "$tmp/trace-$1.jsonl" --wav "$tmp/out-$1.wav" --content "$2" 2>"$tmp/log-$1.txt"
  if grep -qi "error" "$tmp/log-$1.txt"; then cat "$tmp/log-$1.txt"; exit 1; fi
}
run a "$src/content"
run b "$src/content"
cmp "$tmp/trace-a.jsonl" "$tmp/trace-b.jsonl"
cmp "$tmp/out-a.wav" "$tmp/out-b.wav"

# The same level with every clip a click: one full-scale sample, then silence.
cp -r "$src/content" "$tmp/clicks"
python3 - "$tmp/clicks" <<'PY'
import json, pathlib, struct, sys, wave
root = pathlib.Path(sys.argv[1])
for clip in list(root.glob("audio/**/*.ogg")):
    click = clip.parent.name != "music"  # the backing music and ambience loop on: silent here
    with wave.open(str(clip.with_suffix(".wav")), "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(48000)
        w.writeframes(struct.pack("<h", 20000 if click else 0) + bytes(2 * 4799))
    clip.unlink()
for asset in root.glob("**/*.json"):
    text = asset.read_text()
    if ".ogg" in text:
        asset.write_text(text.replace(".ogg\"", ".wav\""))
PY
run c "$tmp/clicks"

python3 - "$tmp" "$src/content/demos/Level5.input.json" "$seconds" <<'PY'
import json, struct, sys, wave
tmp, taps_file, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
rate, interval, grid = 48000, 1.0, 0.25  # 120 bpm, a ball every two beats, half-unit grid

def fail(msg):
    print("FAIL:", msg); sys.exit(1)

def rows(name):
    return [json.loads(l) for l in open(f"{tmp}/trace-{name}.jsonl")]

def kind(rs, k):
    return [r for r in rs if r.get("kind") == k]

def near(a, b):
    return abs(a - b) < 1e-9

a = rows("a")
# Voices of the pieces; the music state machine's own (object "Music") loop under them.
notes = lambda rs: [v for v in kind(rs, "voice") if v["source"] != "Music"]
emits, hits, sounds, voices = kind(a, "emit"), kind(a, "collision"), kind(a, "sound"), notes(a)

# Taps: each press lands on the object aimed at; emitters toggle, blocks turn.
taps = json.load(open(taps_file))
presses = [r for r in kind(a, "input") if r["event"] == "down"]
if len(presses) != len(taps): fail(f"{len(taps)} taps scripted, {len(presses)} presses delivered")
toggles = {}  # emitter -> press times
for press in presses:
    hit = press["hit"]
    if not hit: fail(f"tap at {press['world']} hit nothing")
    if "Emitter" in hit:
        toggles.setdefault(hit, []).append(press["time"])
    elif not (hit.startswith("Turner") or hit.startswith("Half")):
        fail(f"tap at {press['world']} hit '{hit}', not an emitter or a block")
if len(toggles) != 2: fail(f"taps reached {sorted(toggles)}, expected both emitters")

# Cadence: on from the first instant after each odd tap, off after each even one.
for emitter, times in toggles.items():
    # An emission due at the run's last step is made in it.
    spans = [(times[i], times[i + 1] if i + 1 < len(times) else seconds + 1e-6) for i in range(0, len(times), 2)]
    want = []
    for on, off in spans:
        k = int(on / interval) + 1
        while k * interval < off:
            want.append(k * interval); k += 1
    got = [e["clock"] for e in emits if e["emitter"] == emitter]
    if len(got) != len(want) or not all(near(g, w) for g, w in zip(got, want)):
        fail(f"{emitter} emitted at {got}, expected {want} from its taps at {times}")
first_emit = min(e["clock"] for e in emits)
if first_emit <= min(min(t) for t in toggles.values()): fail("a ball left before any emitter was on")

# Collisions on the grid, each asking for its note at its instant (a bounce back half a unit on).
if len(hits) < 15: fail(f"too few collisions: {len(hits)}")
blocks = {h["block"] for h in hits}
if not any(b.startswith("Half") for b in blocks): fail(f"no half block met a ball: {sorted(blocks)}")
if not any(b.startswith("Turner") for b in blocks): fail(f"no quarter block met a ball: {sorted(blocks)}")
note_times = [s["time"] for s in sounds]
# Goals have their own timing test (goals_solved.sh): a lit goal lets other colours through
# silently, and a dark one answers them with its miss note, so they keep no single note.
for h in hits:
    q = h["clock"] / grid
    if not near(q, round(q)): fail(f"collision off the grid: {h}")
    x, y = h["point"]
    if abs(x * 2 - round(x * 2)) > 1e-6 or abs(y * 2 - round(y * 2)) > 1e-6: fail(f"point off the edge midpoints: {h}")
    if (x * 2) % 2 == (y * 2) % 2: fail(f"point is a cell corner or middle, not an edge midpoint: {h}")
    if h["block"].startswith("Goal"): continue
    if not any(near(t, h["clock"]) or near(t, h["clock"] + grid) for t in note_times):
        fail(f"no note asked for the collision {h}")
# Each block keeps the one chord note it chose at start: some note was asked for at every one of
# its collisions.
for block in (b for b in blocks if not b.startswith("Goal")):
    common = None
    for h in (h for h in hits if h["block"] == block):
        asked = {s["sound"] for s in sounds if near(s["time"], h["clock"]) or near(s["time"], h["clock"] + grid)}
        common = asked if common is None else common & asked
    if not common: fail(f"{block} did not play one note at all its collisions")

# Every voice starts at the frame of its DSP instant; every note asked for before the end sounds.
for v in voices:
    if v["frame"] != round(v["dsp"] * rate): fail(f"voice off its frame: {v}")
frames = {v["frame"] for v in voices}
for s in sounds:
    if s["time"] < seconds - 0.1 and round(s["time"] * rate) not in frames:
        fail(f"note asked for {s['time']} has no voice at frame {round(s['time'] * rate)}")

# The click run: same events, and the WAV is non-zero exactly at the voice frames.
c = rows("c")
strip = lambda rs: [(r["kind"], r.get("clock"), r.get("block")) for r in rs if r["kind"] in ("emit", "collision", "retire")]
if strip(c) != strip(a): fail("the level with clicks for clips took another course")
click_frames = sorted({v["frame"] for v in notes(c)})
if click_frames != sorted(frames): fail("the click run started voices at other frames")
with wave.open(f"{tmp}/out-c.wav") as w:
    if w.getframerate() != rate or w.getnchannels() != 2: fail("unexpected WAV format")
    n = w.getnframes()
    samples = struct.unpack(f"<{2 * n}h", w.readframes(n))
sounding = sorted({i // 2 for i, s in enumerate(samples) if s != 0})
rendered = [f for f in click_frames if f < n]
if sounding != rendered:
    extra = sorted(set(sounding) - set(rendered))[:5]
    missing = sorted(set(rendered) - set(sounding))[:5]
    fail(f"WAV onsets differ from the voice trace: extra {extra}, missing {missing}")
print(f"level 5: {len(emits)} emissions, {len(hits)} collisions on {len(blocks)} blocks, "
      f"{len(rendered)} voices starting on their frames in trace and WAV")
PY
