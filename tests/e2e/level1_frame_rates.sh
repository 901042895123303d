#!/usr/bin/env bash
# Level 5 (two emitters, quarter and half blocks) plays the same music at any frame rate. With taps at whole seconds (a time that
# every frame rate below reaches exactly), runs at 30, 45, 60, 120 and 144 fps give the same
# emissions, collisions, notes, retirements and voices, instant for instant; no note starts later
# than it was asked for, and every note sounds at the frame of its instant. A run at 60 fps with
# one frame of 100 ms in the middle (a "stall") plays the very same notes: none that was asked
# for before it is late, none after it is lost.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
seconds=12

# Emitters on at 1 s and 2 s; blocks turned while no ball is near them (a turning sweep follows
# the animation, which steps by frames); the red emitter off and on again.
cat >"$tmp/taps.json" <<'JSON'
[{"time": 1, "kind": "tap", "world": [1, 0.5]},
 {"time": 2, "kind": "tap", "world": [5, 5.5]},
 {"time": 3, "kind": "tap", "world": [0.5, 2.5]},
 {"time": 5, "kind": "tap", "world": [1.5, 3.5]},
 {"time": 7, "kind": "tap", "world": [1, 0.5]},
 {"time": 8, "kind": "tap", "world": [1, 0.5]}]
JSON
python3 - "$tmp" <<'PY'
import json, sys
taps = json.load(open(f"{sys.argv[1]}/taps.json"))
json.dump(taps + [{"time": 5.5, "kind": "stall", "duration": 0.1}], open(f"{sys.argv[1]}/stall.json", "w"))
PY

run() {  # run NAME FPS SCRIPT
  "$rondo" --headless --scene Level5 --seconds "$seconds" --fps "$2" --seed 3 --data-dir "$tmp/data-$1" \
    --input "$3" --trace "$tmp/trace-$1.jsonl" 2>"$tmp/log-$1.txt"
  if grep -qi "error" "$tmp/log-$1.txt"; then cat "$tmp/log-$1.txt"; exit 1; fi
}
for fps in 30 45 60 120 144; do run "$fps" "$fps" "$tmp/taps.json" & done
run stall 60 "$tmp/stall.json" &
wait

python3 - "$tmp" "$seconds" <<'PY'
import json, sys
tmp, seconds = sys.argv[1], float(sys.argv[2])
rate = 48000

def fail(msg):
    print("FAIL:", msg); sys.exit(1)

def load(name):
    return [json.loads(l) for l in open(f"{tmp}/trace-{name}.jsonl")]

# Which pooled ball or voice object serves is not the music: events are compared without them,
# and those of one step in any order.
KEYS = {"emit": ("emitter", "point", "clock"),
        "collision": ("block", "point", "clock", "comingFrom", "headingFor"),
        "sound": ("sound", "clip", "time", "start"),
        "retire": ("clock",)}

def is_note(r):
    """A note of a piece or the emission sound: asked for at an instant of the music."""
    return "/notes/" in r["sound"] or r["sound"].endswith("Emit.sound.json")

def rounded(v):
    """Instants to the nanosecond: frame times add up in steps of 1/fps."""
    if isinstance(v, float): return round(v, 9)
    if isinstance(v, list): return [rounded(x) for x in v]
    return v

def events(rows, until):
    """Each kind's events, sorted, up to game time `until`."""
    out = {k: sorted(tuple(json.dumps(rounded(r[f])) for f in fields) for r in rows if r["kind"] == k
                     and r.get("clock", r.get("time", 0)) < until and (k != "sound" or is_note(r)))
           for k, fields in KEYS.items()}
    # The notes' voices. A tap's own click and the totem's one-shots sound at once, in the frame
    # that shows them, which steps by frames.
    note_frames = {round(r["time"] * rate) for r in rows if r["kind"] == "sound" and is_note(r)}
    out["voice"] = sorted((r["clip"], r["frame"]) for r in rows if r["kind"] == "voice"
                          and r["frame"] in note_frames and r["dsp"] < until)
    return out

def check_notes(name, rows):
    sounds = [r for r in rows if r["kind"] == "sound"]
    voices = {r["frame"] for r in rows if r["kind"] == "voice"}
    for s in sounds:
        if s["start"] > s["time"]: fail(f"{name}: a note starts {s['start'] - s['time']:.4f} s late: {s}")
        if s["time"] < seconds - 0.1 and round(s["time"] * rate) not in voices:
            fail(f"{name}: the note asked for {s['time']} has no voice at its frame")
    for r in rows:
        if r["kind"] == "voice" and r["frame"] != round(r["dsp"] * rate): fail(f"{name}: voice off its frame: {r}")
    presses = [r for r in rows if r["kind"] == "input" and r["event"] == "down"]
    if len(presses) != 6: fail(f"{name}: {len(presses)} presses delivered, 6 scripted")
    for p in presses:
        if abs(p["time"] - round(p["time"])) > 1e-9: fail(f"{name}: a tap came at {p['time']}, not on its second")
        if not p["hit"]: fail(f"{name}: the tap at {p['world']} hit nothing")
    return sounds

base = load("60")
want = events(base, seconds - 0.25)
sounds = check_notes("60 fps", base)
if len(want["emit"]) < 15 or len(want["collision"]) < 30 or len(sounds) < 40:
    fail(f"the level barely played: { {k: len(v) for k, v in want.items()} }")
turned = {json.loads(c[0]) for c in want["collision"]}
if not {"Half 0 2", "Turner 1 3"} <= turned: fail("no ball met a block that was turned")

for fps in (30, 45, 120, 144):
    rows = load(str(fps))
    check_notes(f"{fps} fps", rows)
    got = events(rows, seconds - 0.25)
    for kind in want:
        if got[kind] != want[kind]:
            diff = next(i for i, (a, b) in enumerate(zip(got[kind] + [None], want[kind] + [None])) if a != b)
            fail(f"{fps} fps: {kind} events differ from 60 fps at #{diff}: "
                 f"{(got[kind] + [None])[diff]} instead of {(want[kind] + [None])[diff]}")

# One frame of 100 ms at 5.5 s: the same notes, none late, none lost.
stall = load("stall")
stalls = [r for r in stall if r["kind"] == "input" and r["event"] == "stall"]
if len(stalls) != 1: fail("the stall was not delivered")
frames = [r["frame"] for r in stall if r["kind"] == "input"]
check_notes("stall", stall)
got = events(stall, seconds - 0.25)
for kind in want:
    if got[kind] != want[kind]: fail(f"after a stall the {kind} events differ from the run without one")
asked_before = sum(1 for r in stall[:stall.index(stalls[0])] if r["kind"] == "sound" and r["time"] > 5.5)
if asked_before == 0: fail("no note was waiting when the stall came: the test proves nothing")
print(f"level 1 at 30-144 fps: {len(want['emit'])} emissions, {len(want['collision'])} collisions, "
      f"{len(sounds)} notes, {len(want['voice'])} voices, the same at every rate; "
      f"a 100 ms stall with {asked_before} notes pending changed none")
PY
