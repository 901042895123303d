#!/usr/bin/env bash
# Music follows the scenes, headless, from the start of the game: the title plays its part;
# a tap on Play opens Level 1, whose part takes over on the bar grid; a tap on the next-level
# control goes on to Level 2, where the same group's part plays on without a restart; and a
# change of tempo, Level 5 through the intermission to Level 6. Checks
#  - the music trace: Title starts on a bar; Title stops and Levels A starts at one clock on
#    the bar grid, less than a bar after Level 1 became active; the mixer's voice of the new part
#    starts on exactly that frame; Level 2 starts and stops nothing on the music layer;
#  - a second run whose music clips are constant signals of opposite sign (every other clip
#    silent) changes sign in the WAV exactly at the hand-over frame;
#  - the WAV of the real run, and of every committed demo played for 30 s with its music, has
#    no clipped sample and different left and right channels.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "keeping $tmp"
trap '[ -n "${KEEP:-}" ] || rm -rf "$tmp"' EXIT
seconds=18
cat > "$tmp/taps.json" <<'JSON'
[{"time": 3.0, "kind": "tap", "world": [3, 2]},
 {"time": 11.0, "kind": "tap", "control": "Next"}]
JSON

run() {  # run NAME CONTENT
  "$rondo" --headless --seconds "$seconds" --data-dir "$tmp/data-$1" --input "$tmp/taps.json" \
    --trace "$tmp/trace-$1.jsonl" --wav "$tmp/out-$1.wav" --content "$2" 2>"$tmp/log-$1.txt"
  if grep -qi "error" "$tmp/log-$1.txt"; then cat "$tmp/log-$1.txt"; exit 1; fi
}
run a "$src/content"

# The same game with every music clip a constant: the title +0.25, the levels' part -0.25, the
# rest silent, so the sign of the mix says which part sounds.
cp -r "$src/content" "$tmp/dc"
python3 - "$tmp/dc" <<'PY'
import pathlib, struct, sys, wave
root = pathlib.Path(sys.argv[1])
level = {"title_120": 8192, "levels_a_120": -8192, "levels_b_112": 8192}
for clip in list(root.glob("audio/**/*.ogg")):
    v = level.get(clip.stem, 0)
    # Four bars at the clip's tempo (its name ends in it; 112 is 112.5 bpm).
    suffix = clip.stem.rsplit("_", 1)[-1]
    bpm = 112.5 if suffix == "112" else float(suffix) if suffix.isdigit() else 120
    frames = round(16 * 60 / bpm * 48000) if clip.parent.name == "music" else 4800
    with wave.open(str(clip.with_suffix(".wav")), "wb") as w:
        w.setnchannels(2); w.setsampwidth(2); w.setframerate(48000)
        w.writeframes(struct.pack("<hh", v, v) * frames)
    clip.unlink()
for asset in root.glob("**/*.json"):
    text = asset.read_text()
    if ".ogg" in text:
        asset.write_text(text.replace(".ogg\"", ".wav\""))
PY
run b "$tmp/dc"

# A change of tempo: Level5 (chapter 1, 120 bpm), its next-level control, the intermission,
# then Level6 (chapter 2, 112.5 bpm). The music is off in the intermission; Levels B starts on
# a bar of the grid the music had (120 bpm), Level 6's rhythm starts its grid on that same
# instant, and the balls, the notes and the loop clock keep the new tempo from there.
python3 - "$src/content/demos/Level5.input.json" "$tmp/tempo.json" <<'PY'
import json, sys
taps = json.load(open(sys.argv[1]))
taps += [{"time": 12.0, "kind": "tap", "control": "Next"},     # Level5's Next control
         {"time": 18.0, "kind": "tap", "world": [0, -3]},    # the intermission's continue prompt
         {"time": 18.5, "kind": "tap", "world": [0, -3]},    # and on
         {"time": 24.0, "kind": "tap", "world": [1, 0.5]}]   # Level6's red emitter
json.dump(taps, open(sys.argv[2], "w"))
PY
"$rondo" --headless --scene Level5 --seconds 32 --seed 5 --data-dir "$tmp/data-tempo" --input "$tmp/tempo.json" \
  --trace "$tmp/trace-tempo.jsonl" --content "$src/content" 2>"$tmp/log-tempo.txt"
if grep -qi "error" "$tmp/log-tempo.txt"; then cat "$tmp/log-tempo.txt"; exit 1; fi
python3 - "$tmp/trace-tempo.jsonl" <<'PY'
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1])]
def fail(msg): print("FAIL (tempo change):", msg); sys.exit(1)
rate = 48000
changed = [r for r in rows if r["kind"] == "sceneEvent" and r["event"] == "sceneChanged"]
if [r["scene"] for r in changed] != ["Level5", "Intermission1", "Level6"]: fail(f"scenes {changed}")
rhythm = [r for r in rows if r["kind"] == "rhythm"]
if [r["bpm"] for r in rhythm] != [120, 112.5]: fail(f"rhythms {rhythm}")
if not rhythm[1]["music"]: fail(f"Level6's rhythm did not join the music: {rhythm[1]}")
start = [r for r in rows if r["kind"] == "music" and r["section"] == "Levels B" and r["event"] == "start"]
if len(start) != 1: fail(f"Levels B starts {start}")
t = start[0]["clock"]
origin = rhythm[1]["origin"]
if abs(origin - t) > 1e-9: fail(f"Level6's grid starts at {origin}, the music at {t}")
if abs(t / 2.0 - round(t / 2.0)) > 1e-9: fail(f"Levels B starts at {t}, off the 120 bpm bar grid")
if not rhythm[1]["clock"] <= t < rhythm[1]["clock"] + 2.0 + 1e-9: fail(f"Levels B at {t}, not within a bar of {rhythm[1]}")
voice = [v for v in rows if v["kind"] == "voice" and v["clip"] == "levels_b_112"]
if not voice or voice[0]["frame"] != round(t * rate): fail(f"the voice of Levels B {voice[:1]} is not at frame {round(t * rate)}")
beat, bar = 60 / 112.5, 240 / 112.5
on = lambda x, step: abs((x - origin) / step - round((x - origin) / step)) < 1e-9
emits = [r["clock"] for r in rows if r["kind"] == "emit" and r["clock"] > rhythm[1]["clock"]]
if len(emits) < 4: fail(f"Level6 emitted {emits}")
if not all(on(e, 2 * beat) for e in emits): fail(f"Level6's emissions {emits} are off its grid from {origin}")
hits = [r["clock"] for r in rows if r["kind"] == "collision" and r["clock"] > emits[0]]
if not hits or not all(on(h, beat / 2) for h in hits): fail(f"Level6's collisions {hits[:5]} are off its half-beat grid")
sounds = [s for s in rows if s["kind"] == "sound" and s["time"] > emits[0] and s["time"] < 31.9]
frames = {v["frame"] for v in rows if v["kind"] == "voice"}
late = [s for s in sounds if round(s["time"] * rate) not in frames]
if late: fail(f"notes without a voice on their frame: {late[:3]}")
loops = [r["clock"] for r in rows if r["kind"] == "musicEvent" and r["clock"] >= origin]
if len(loops) < 3 or any(abs(b - a - bar) > 1e-9 for a, b in zip(loops, loops[1:])) or not on(loops[0], bar):
    fail(f"the loop clock after {origin}: {loops}, not one a bar of {bar}")
print(f"tempo change: Levels B and Level6's grid start at {t} s ({round(t * rate)}, a 120 bpm bar); "
      f"{len(emits)} emissions, {len(hits)} collisions, {len(sounds)} notes on the 112.5 bpm grid; "
      f"loops every {bar:.4f} s")
PY
# The same with constant clips (Levels B +0.25, the rest of the intermission's music silent):
# the mix turns positive on exactly the frame the trace gives for the hand-over.
"$rondo" --headless --scene Level5 --seconds 24 --seed 5 --data-dir "$tmp/data-tempo-dc" --input "$tmp/tempo.json" \
  --trace "$tmp/trace-tempo-dc.jsonl" --wav "$tmp/out-tempo-dc.wav" --content "$tmp/dc" 2>"$tmp/log-tempo-dc.txt"
if grep -qi "error" "$tmp/log-tempo-dc.txt"; then cat "$tmp/log-tempo-dc.txt"; exit 1; fi
python3 - "$tmp/trace-tempo-dc.jsonl" "$tmp/out-tempo-dc.wav" <<'PY'
import json, struct, sys, wave
rows = [json.loads(l) for l in open(sys.argv[1])]
start = [r["clock"] for r in rows if r["kind"] == "music" and r["section"] == "Levels B" and r["event"] == "start"]
if not start: print("FAIL (tempo change, constant clips): Levels B never started"); sys.exit(1)
frame = round(start[0] * 48000)
with wave.open(sys.argv[2]) as w:
    w.setpos(frame - 4800)
    s = struct.unpack("<9600h", w.readframes(4800))[0::2]
    w.setpos(frame)
    t = struct.unpack("<9600h", w.readframes(4800))[0::2]
if any(v > 0 for v in s): print(f"FAIL (tempo change, constant clips): music before frame {frame}: {max(s)}"); sys.exit(1)
if not all(v > 0 for v in t): print(f"FAIL (tempo change, constant clips): Levels B not on from frame {frame}: {t[:4]}"); sys.exit(1)
print(f"tempo change: the mix turns to Levels B at frame {frame}, as the trace says")
PY

# Every committed demo, 30 s with its music: no clipped sample, and stereo.
for demo in "$src"/content/demos/*.input.json; do
  scene=$(basename "$demo" .input.json)
  "$rondo" --headless --scene "$scene" --seconds 30 --data-dir "$tmp/data-$scene" --input "$demo" \
    --trace "$tmp/demo-$scene.jsonl" --wav "$tmp/demo-$scene.wav" --content "$src/content" 2>"$tmp/log-$scene.txt"
  python3 - "$tmp" "$scene" <<'PY'
import json, struct, sys, wave
tmp, scene = sys.argv[1], sys.argv[2]
if not any(json.loads(l).get("event") == "start" and json.loads(l)["kind"] == "music" for l in open(f"{tmp}/demo-{scene}.jsonl")):
    print(f"FAIL: demo {scene}: no music started"); sys.exit(1)
with wave.open(f"{tmp}/demo-{scene}.wav") as w:
    n = w.getnframes()
    s = struct.unpack(f"<{2 * n}h", w.readframes(n))
peak = max(abs(v) for v in s)
differ = sum(1 for i in range(0, 2 * n, 2) if s[i] != s[i + 1])
if peak >= 32767: print(f"FAIL: demo {scene} clips (peak {peak})"); sys.exit(1)
if differ < n // 4: print(f"FAIL: demo {scene}: left and right differ in {differ} of {n} frames"); sys.exit(1)
print(f"demo {scene}: peak {peak}, {differ} of {n} frames differ between channels")
PY
done

python3 - "$tmp" <<'PY'
import json, struct, sys, wave
tmp = sys.argv[1]
rate, bar = 48000, 2.0

def fail(msg):
    print("FAIL:", msg); sys.exit(1)

def rows(name):
    return [json.loads(l) for l in open(f"{tmp}/trace-{name}.jsonl")]

def samples(name):
    with wave.open(f"{tmp}/out-{name}.wav") as w:
        n = w.getnframes()
        return n, struct.unpack(f"<{2 * n}h", w.readframes(n))

def check_handover(name):
    rs = rows(name)
    music = [r for r in rs if r["kind"] == "music" and r["layer"] == "Music"]
    starts = [r for r in music if r["event"] == "start"]
    if [r["section"] for r in starts] != ["Title", "Levels A"]:
        fail(f"{name}: music starts {[(r['section'], r['clock']) for r in starts]}, expected Title then Levels A only")
    title, levels = starts
    if not title["clock"] < levels["clock"]: fail(f"{name}: the title never sounded before the levels' part")
    stops = [r for r in music if r["event"] == "stop"]
    if [(r["section"], r["clock"]) for r in stops] != [("Title", levels["clock"])]:
        fail(f"{name}: music stops {stops}, expected Title's at the hand-over {levels['clock']}")
    for r in (title, levels):
        if abs(r["clock"] / bar - round(r["clock"] / bar)) > 1e-9: fail(f"{name}: off the bar grid: {r}")
    # Level 1 became active before the hand-over was scheduled, less than a bar before it.
    order = [r for r in rs if r["kind"] in ("music", "sceneEvent") or (r["kind"] == "scene" and r["event"] == "active")]
    active = [i for i, r in enumerate(order) if r["kind"] == "scene" and r.get("name") == "Level1"]
    stop_at = order.index(stops[0])
    if not active or active[0] > stop_at: fail(f"{name}: the hand-over came before Level 1 was active")
    taps = [r for r in rs if r["kind"] == "input" and r["event"] == "down"]
    if len(taps) != 2: fail(f"{name}: {len(taps)} taps delivered, expected 2")
    # Play starts the level transition; Level 1 is active when it reaches Loaded.
    loaded = [r["time"] for r in rs if r["kind"] == "transition" and r["state"] == "Loaded" and r["target"] == "Level1"]
    if not loaded or not (taps[0]["time"] < loaded[0] < levels["clock"] <= loaded[0] + bar + 0.1):
        fail(f"{name}: hand-over at {levels['clock']}, not within a bar of Level 1 at {loaded} (tap {taps[0]['time']})")
    if not any(r["kind"] == "scene" and r["event"] == "active" and r.get("name") == "Level2" for r in rs):
        fail(f"{name}: the next-level control did not reach Level 2")
    frame = round(levels["clock"] * rate)
    voices = [r for r in rs if r["kind"] == "voice" and r["clip"].startswith("levels_a")]
    if [v["frame"] for v in voices] != [frame]: fail(f"{name}: the levels' part has voices {voices}, expected one at frame {frame}")
    amb = [r for r in rs if r["kind"] == "music" and r["layer"] == "Ambience" and r["event"] == "start"]
    if [r["section"] for r in amb] != ["Bed"]: fail(f"{name}: ambience starts {amb}, expected the bed once")
    return frame, title["clock"]

frame_a, _ = check_handover("a")
frame_b, title_b = check_handover("b")
if frame_a != frame_b: fail("the two runs handed over on different frames")

n, s = samples("b")
left = s[0::2]
start = round(title_b * rate)
if left[start - 1] != 0 or left[start] <= 0: fail(f"the title does not start at frame {start}")
# The title sounds alone up to the tap; the transition then fades it out (silent while the
# level loads, where rounding leaves a stray -1), and nothing of the levels' part sounds before
# the hand-over.
tap_b = round([r["time"] for r in rows("b") if r["kind"] == "input" and r["event"] == "down"][0] * rate)
before = [f for f in range(start, tap_b) if left[f] <= 0] + [f for f in range(tap_b, frame_b) if left[f] < -16]
after = [f for f in range(frame_b, min(n, frame_b + 4 * rate)) if left[f] >= 0]
if before: fail(f"the title's part is not alone before the hand-over, e.g. frame {before[0]}")
if after: fail(f"the levels' part is not alone from the hand-over frame {frame_b}, e.g. frame {after[0]}")

n, s = samples("a")
peak = max(abs(v) for v in s)
if peak >= 32767: fail(f"clipped: peak {peak}")
differ = sum(1 for i in range(0, 2 * n, 2) if s[i] != s[i + 1])
if differ < n // 4: fail(f"left and right differ in only {differ} of {n} frames")
print(f"music hands over at frame {frame_a} ({frame_a / rate} s) on the bar grid; peak {peak}, "
      f"{differ} of {n} frames differ between channels")
PY
