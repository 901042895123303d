#!/usr/bin/env bash
# The game as a player starts it, headless, on a fresh data folder: the start-up scene hands over
# to the meta scene, the title comes up, a tap on Play loads the first level and saves the
# progress, the level's Next control goes on to the second level. A second run on the same
# folder continues there; a third with the progress file cut short warns and still starts (the
# local cloud copy brings the progress back). --scene opens a level beside the meta scene.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
data="$tmp/data"

cat > "$tmp/taps.json" <<'JSON'
[{"time": 1.5, "kind": "tap", "world": [3, 2]},
 {"time": 5.5, "kind": "tap", "control": "Next"}]
JSON
run() {  # run NAME [ARGS...]
  "$rondo" --headless --seconds 9 --data-dir "$data" --content "$src/content" --input "$tmp/taps.json" \
    --trace "$tmp/$1.jsonl" "${@:2}" 2>"$tmp/$1.log"
}
fail() { echo "FAIL: $1"; cat "$tmp/$2.log"; exit 1; }
flow() { grep -E "^(Warning: )?(SceneInitializer|Loaded Scene)" "$tmp/$1.log" | tr '\n' '|'; }

run first
want="SceneInitializer: Initializing platform 'Platform<InitializerNull>'|SceneInitializer: Loading scene 1|Loaded Scene 'Title'|Loaded Scene 'Level1'|Loaded Scene 'Level2'|"
[ "$(flow first)" = "$want" ] || fail "first run: $(flow first)" first
if grep -qi "error\|warning" "$tmp/first.log"; then fail "messages on a fresh data folder" first; fi
[ -s "$data/Progression.dat" ] || fail "no progression file" first
[ -s "$data/CloudStoreLocal/Progression.dat" ] || fail "no local cloud copy" first
[ -s "$data/Settings.dat" ] || fail "the settings were not read (and so not created)" first
# The tap lands on Play before the level loads; the scene events follow each activation.
python3 - "$tmp/first.jsonl" <<'PY'
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1])]
order = []
for r in rows:
    if r["kind"] == "input" and r["event"] == "down": order.append("tap " + r["hit"])
    if r["kind"] == "scene" and r["event"] == "loaded": order.append("loaded " + r["name"])
    if r["kind"] == "sceneEvent": order.append(r["event"] + " " + r["scene"])
want = ["loaded Start", "loaded Meta", "loaded Title", "typeChanged Title", "sceneChanged Title",
        "tap Play", "loaded Level1", "typeChanged Level1", "levelChanged Level1", "sceneChanged Level1",
        "tap Next", "loaded Level2", "levelChanged Level2", "sceneChanged Level2"]
if order != want: sys.exit(f"FAIL: flow {order}")
# One loop a bar: the title's bars (120 bpm) until the first level's rhythm takes over on the
# bar where the music changes tempo, then the level's bars from there.
loops = [r["clock"] for r in rows if r["kind"] == "musicEvent"]
rhythm = [r for r in rows if r["kind"] == "rhythm"]
if not rhythm or not rhythm[0]["music"]: sys.exit(f"FAIL: the level's rhythm did not join the music: {rhythm}")
origin, level_bar = rhythm[0]["origin"], 240.0 / rhythm[0]["bpm"]
want, t = [], 2.0
while t < loops[-1] + 1e-9:
    want.append(round(t, 9))
    t = t + 2.0 if t + 2.0 <= origin + 1e-9 else max(t, origin) + level_bar
if len(loops) < 4 or [round(x, 9) for x in loops] != want[:len(loops)]:
    sys.exit(f"FAIL: loop events {loops}, expected one a bar: {want}")
# The start slides the title in; Play and Next each run the whole transition.
states = [(r["state"], r["target"]) for r in rows if r["kind"] == "transition"]
want = [("Load", "Title"), ("Loaded", "Title"), ("In", "Title"), ("Done", "Title")]
for level in ("Level1", "Level2"):
    want += [(s, level) for s in ("Out", "Prepare", "Load", "Loaded", "In", "Done")]
if states != want: sys.exit(f"FAIL: transition states {states}")
PY

# Second run: Play continues at the level the first run reached.
run second
grep -m1 "Loaded Scene '\(Level[0-9]*\)'" "$tmp/second.log" | grep -q "Level2" || fail "second run: $(flow second)" second

# Third run: the progress file cut short is reported, the game starts, and the cloud copy wins.
head -c 7 "$data/Progression.dat" > "$tmp/cut" && mv "$tmp/cut" "$data/Progression.dat"
run third
grep -q "^Warning: Load Game: " "$tmp/third.log" || fail "no warning for the cut progress file" third
grep -q "Loaded Scene 'Title'" "$tmp/third.log" || fail "third run did not start" third
# (the level the second run saved last: its Next tap may have gone on from Level2)
reached=$(grep -o "Loaded Scene 'Level[0-9]*'" "$tmp/second.log" | tail -1)
grep -m1 "Loaded Scene '\(Level[0-9]*\)'" "$tmp/third.log" | grep -qF "$reached" || fail "the cloud copy did not restore the progress ($reached)" third

# A data folder that cannot be made: one warning, the game plays on defaults.
touch "$tmp/not-a-folder"
"$rondo" --headless --seconds 9 --data-dir "$tmp/not-a-folder/data" --content "$src/content" \
  --input "$tmp/taps.json" 2>"$tmp/nofolder.log"
grep -q "Loaded Scene 'Level2'" "$tmp/nofolder.log" || fail "no play without a data folder" nofolder
[ "$(grep -c "^Warning" "$tmp/nofolder.log")" -eq 1 ] || fail "expected one warning" nofolder

# The editor case: the meta scene beside the level, which the loader adopts.
"$rondo" --headless --seconds 1 --scene Level1 --data-dir "$tmp/editor" --content "$src/content" \
  --trace "$tmp/editor.jsonl" 2>"$tmp/editor.log"
if grep -q "Loaded Scene" "$tmp/editor.log"; then fail "the loader loaded a scene in the editor case" editor; fi
grep -q '"kind":"sceneEvent","event":"levelChanged","scene":"Level1","level":1' "$tmp/editor.jsonl" || fail "no level event" editor
[ ! -e "$tmp/editor/Progression.dat" ] || fail "the editor case saved progress" editor
# A scene outside the build list opens the same way, with the warning of an unlisted scene.
"$rondo" --headless --seconds 0.5 --scene RenderDemo --data-dir "$tmp/editor" --content "$src/content" 2>"$tmp/demo.log"
grep -q "got activated, but is not in build list" "$tmp/demo.log" || fail "the showcase did not open" demo
# Names that would reach outside scenes/ are refused like unknown ones.
set +e
out=$("$rondo" --headless --scene ../build --content "$src/content" 2>&1); code=$?
set -e
[ "$code" -eq 2 ] && printf '%s\n' "$out" | grep -q "no scene named" || { echo "FAIL: --scene ../build gave ($code) $out"; exit 1; }

"$rondo" --list-scenes --content "$src/content" | grep -q "^3	Level1	scenes/Level1.scene.json	level 1$"
echo "the game starts, saves and continues"
