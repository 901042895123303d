#!/usr/bin/env bash
# Music follows the scenes, headless, from the start of the game: the title plays its part;
# a tap on Play opens Level 1, whose part takes over on the bar grid; a tap on the next-level
# control goes on to Level 2, where the same group's part plays on without a restart. Checks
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
 {"time": 11.0, "kind": "tap", "world": [8, 1.4]}]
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
level = {"title_120": 8192, "levels_a_120": -8192}
for clip in list(root.glob("audio/**/*.ogg")):
    v = level.get(clip.stem, 0)
    frames = 384000 if clip.parent.name == "music" else 4800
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
