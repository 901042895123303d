#!/usr/bin/env bash
# The level transition, headless, from a solved level: Level1 is played by its committed
# solution until the totem shows it solved, then a tap on its Next control runs the transition
# through every state (Out, Prepare, Load, Loaded, In, Done) into Level2. Screenshots mid-slide
# out, on the loading stage and mid-slide in; two runs give identical screenshots, trace and
# audio. Then Level5, solved the same way, goes on into the intermission after it, whose film is
# drawn live and plays its notes on the beat, and two taps (the continue prompt) go on to Level6.
# The same with an intermission that shows a video: the transition waits for the video, which
# plays and loops on its custom loop; and with that video file damaged: one error, the still
# background, and the game goes on. With --update-docs the screenshots are copied to docs/ (they
# are committed there).
set -euo pipefail
rondo="$1"
src="$2"
update="${3:-}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 - "$src/content/demos/Level1.input.json" "$tmp/input.json" <<'PY'
import json, sys
taps = json.load(open(sys.argv[1]))
taps.append({"time": 12.0, "kind": "tap", "control": "Next"})  # Level1's Next control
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
# The meta scene's one totem starts Level2 over at stage 0, whatever Level1 reached.
changed = next(i for i, r in enumerate(rows) if r["kind"] == "sceneEvent" and r["event"] == "sceneChanged" and r["scene"] == "Level2")
after = [(r["stage"], r["target"]) for r in rows[changed:] if r["kind"] == "totem"]
if after != [(0, 0)]: fail(f"the totem in Level2, untouched: {after}, not stage 0 alone")
print(f"solved at {solved[0]:g} s; Out {t['Out']:g}, Prepare {t['Prepare']:g}, Load {t['Load']:g}, "
      f"Loaded {t['Loaded']:g}, In {t['In']:g}, Done {t['Done']:g}")
PY
# Level5 -> Intermission1 -> Level6.
python3 - "$src/content/demos/Level5.input.json" "$tmp/input5.json" <<'PY'
import json, sys
taps = json.load(open(sys.argv[1]))
taps += [{"time": 12.0, "kind": "tap", "control": "Next"},   # Level5's Next control
         {"time": 18.0, "kind": "tap", "world": [0, -3]},    # the intermission's continue prompt
         {"time": 18.5, "kind": "tap", "world": [0, -3]}]    # and on
json.dump(taps, open(sys.argv[2], "w"))
PY
run5() {  # run5 TAG CONTENT
  "$rondo" --headless --scene Level5 --seconds 23 --seed 5 --data-dir "$tmp/data5-$1" --input "$tmp/input5.json" \
    --content "$2" --trace "$tmp/$1.jsonl" --wav "$tmp/$1.wav" \
    --screenshot "14.6:$tmp/$1-into.png" --screenshot "16.5:$tmp/$1-video.png" 2>"$tmp/$1.log"
}
run5 f1 "$src/content"
run5 f2 "$src/content"
if grep -qi "error" "$tmp/f1.log"; then cat "$tmp/f1.log"; exit 1; fi
for f in f1.jsonl f1.wav f1-into.png f1-video.png; do cmp "$tmp/$f" "$tmp/f2${f#f1}"; done
# The same game with an intermission that plays a video (the engine's video path, which a
# chapter may still use), and with that video damaged.
cp -r "$src/content" "$tmp/video"
cat > "$tmp/video/scenes/Intermission1.scene.json" <<'JSON'
{"objects": [{"id": 1, "name": "View", "position": [0, 0], "components": [{"type": "SceneCamera", "orthographicSize": 4.6}]},
 {"id": 2, "name": "Still", "scale": [3.45, 3.45], "components": [{"type": "SpriteRenderer", "sprite": "video/Intermission1Still.png", "sortingLayer": "Background", "order": -10}]},
 {"id": 3, "name": "Screen", "scale": [3.45, 3.45], "components": [{"type": "SpriteRenderer", "sortingLayer": "Background", "order": -9},
  {"type": "AudioSource", "id": 31, "playOnAwake": false, "output": "audio/Main.mixer.json#Video"},
  {"type": "VideoPlayer", "url": "video/Intermission1.webm", "audioSource": {"ref": 31}, "playOnAwake": true},
  {"type": "VideoPlayerState"}, {"type": "VideoCustomLoop", "loopStartTime": 1.9, "loopEndTime": 5.9}]}]}
JSON
run5 v1 "$tmp/video"
if grep -qi "error" "$tmp/v1.log"; then cat "$tmp/v1.log"; exit 1; fi
cp -r "$tmp/video" "$tmp/damaged"
head -c 2000 "$src/content/video/Intermission1.webm" | tr 'A-Za-z' 'N-ZA-Mn-za-m' > "$tmp/damaged/video/Intermission1.webm"
run5 bad "$tmp/damaged"
[ "$(grep -ci "error" "$tmp/bad.log")" -eq 1 ] || { echo "FAIL: expected one error for the damaged video"; cat "$tmp/bad.log"; exit 1; }
grep -q "VideoPlayer 'Screen': cannot play 'video/Intermission1.webm'" "$tmp/bad.log" || { cat "$tmp/bad.log"; exit 1; }

python3 - "$tmp/v1.jsonl" "$tmp/bad.jsonl" "$tmp/f1.jsonl" <<'PY'
import json, sys
def fail(msg): sys.exit("FAIL: " + msg)
def flow(path):
    rows = [json.loads(l) for l in open(path)]
    return rows, [(r["state"], r["target"]) for r in rows if r["kind"] == "transition" and r["target"] != "Level5"]
want = [(s, t) for t in ("Intermission1", "Level6") for s in ("Out", "Prepare", "Load", "Loaded", "In", "Done")]
# The film: the same flow, and its notes in the intermission, each on a beat and on time.
film, states = flow(sys.argv[3])
if states != want: fail(f"with the film: states {states}")
scenes = [(i, r["scene"]) for i, r in enumerate(film) if r["kind"] == "sceneEvent" and r["event"] == "sceneChanged"]
into = next(i for i, s in scenes if s == "Intermission1")
level6 = next(i for i, s in scenes if s == "Level6")
notes = [r for r in film[into:level6] if r["kind"] == "sound" and r["sound"].startswith("sounds/notes/Bells")]
if len(notes) < 3: fail(f"the film played {len(notes)} notes")
for n in notes:
    if abs(n["time"] * 2 - round(n["time"] * 2)) > 1e-9 or n["start"] != n["time"]:
        fail(f"a film note off the beat or late: {n}")
rows, states = flow(sys.argv[1])
if states != want: fail(f"states {states}")
# The totem says nothing in the intermission, and Level6 starts at stage 0.
scenes = [(i, r["scene"]) for i, r in enumerate(rows) if r["kind"] == "sceneEvent" and r["event"] == "sceneChanged"]
into = next(i for i, s in scenes if s == "Intermission1")
level6 = next(i for i, s in scenes if s == "Level6")
if any(r["kind"] == "totem" for r in rows[into:level6]): fail("the totem changed stage in the intermission")
first = next((r for r in rows[level6:] if r["kind"] == "totem"), None)
if first is None or (first["stage"], first["target"]) != (0, 0): fail(f"Level6 began with {first}")
video = [r for r in rows if r["kind"] == "video"]
events = [r["event"] for r in video]
if events[:2] != ["prepared", "started"] or "loop" not in events: fail(f"video events {events}")
loop = next(r for r in video if r["event"] == "loop")
if not 1.9 <= loop["time"] < 2.0: fail(f"the custom loop went on at {loop['time']}, not just after 1.9 s")
t = {(r["state"], r["target"]): r["time"] for r in rows if r["kind"] == "transition"}
prepared = rows.index(video[0])
load = rows.index(next(r for r in rows if r["kind"] == "transition" and r["state"] == "Load" and r["target"] == "Intermission1"))
into = rows.index(next(r for r in rows if r["kind"] == "transition" and r["state"] == "In" and r["target"] == "Intermission1"))
if not load < prepared < into: fail("the video was not prepared between Load and In")
bad, bad_states = flow(sys.argv[2])
if bad_states != want: fail(f"with a damaged video: states {bad_states}")
if any(r["kind"] == "video" for r in bad): fail("a damaged video reported playing")
print(f"Level5 -> Intermission1 (its film played {len(notes)} notes on the beat) -> Level6; with a video: "
      f"prepared, loop at {loop['time']:g} s, Level6 at {t[('Done', 'Level6')]:g} s; a damaged video: one error, the still, and on")
PY
cmp -s "$tmp/v1-video.png" "$tmp/bad-video.png" && { echo "FAIL: the video frame equals the still"; exit 1; }

if [ "$update" = "--update-docs" ]; then
  cp "$tmp/f1-into.png" "$src/docs/intermission-into.png"
  cp "$tmp/f1-video.png" "$src/docs/intermission-video.png"
  cp "$tmp/a-out.png" "$src/docs/transition-out.png"
  cp "$tmp/a-loading.png" "$src/docs/transition-loading.png"
  cp "$tmp/a-in.png" "$src/docs/transition-in.png"
fi
echo "the transition runs from the solved level into the next, the same every run"
