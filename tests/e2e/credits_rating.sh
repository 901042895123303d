#!/usr/bin/env bash
# The credits and the rating request, headless at 1280x720. The pause menu's Credits button
# goes to the credits scene as a detour; a tap there shows the continue prompt, a second one goes
# back to the level the player was in, and the progress still names that level (the credits
# never rewrite it). The rating is asked in the intermission after the first chapter, never in a
# level (Not now closes it); the next run on the same data folder does not ask again.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

run() {  # run NAME SECONDS INPUT [ARGS...]
  "$rondo" --headless --seconds "$2" --data-dir "$tmp/data" --content "$src/content" --input "$tmp/$3.json" \
    --trace "$tmp/$1.jsonl" "${@:4}" 2>"$tmp/$1.log" || { cat "$tmp/$1.log"; exit 1; }
  if grep -qi "error\|warning" "$tmp/$1.log"; then echo "FAIL: $1: messages"; cat "$tmp/$1.log"; exit 1; fi
}
# Escape, Credits (640, 491); in the credits a tap at 10 s shows the prompt, one at 11 s continues.
cat > "$tmp/credits.json" <<'JSON'
[{"time": 1.5, "kind": "key", "key": "escape"},
 {"time": 2.0, "kind": "tap", "screen": [640, 491]},
 {"time": 10.0, "kind": "tap", "screen": [100, 600]},
 {"time": 11.0, "kind": "tap", "screen": [100, 600]}]
JSON
run credits 16 credits --scene Level1
cp "$tmp/data/Progression.dat" "$tmp/progress-after-credits.dat"
# The rating prompt's "Not now" sits at (181, 179), in the top left corner.
cat > "$tmp/rating.json" <<'JSON'
[{"time": 2.0, "kind": "tap", "screen": [181, 179]}]
JSON
run level 3 rating --scene Level3
run rating 3 rating --scene Intermission1
run again 3 rating --scene Intermission1

python3 - "$tmp" <<'PY'
import json, pathlib, sys
tmp = pathlib.Path(sys.argv[1])
def rows(name):
    return [json.loads(l) for l in open(tmp / f"{name}.jsonl")]

flow = [r["name"] if r["kind"] == "scene" else r["state"] for r in rows("credits")
        if (r["kind"] == "scene" and r["event"] == "loaded" and r["name"] not in ("Start", "Meta"))
        or (r["kind"] == "menu" and "state" in r)]
want = ["Level1", "paused", "closed", "Credits", "wait", "continue", "Level1", "closed"]
if flow != want:
    sys.exit(f"FAIL: credits flow {flow}")
import base64
raw = (tmp / "progress-after-credits.dat").read_bytes()[4:]
progress = json.loads(base64.b64decode(raw.decode("utf-16-be")).decode("utf-16-be"))
if progress.get("currentLevel") != 1:
    sys.exit(f"FAIL: after the credits the progress says {progress}, not level 1")

level = [r for r in rows("level") if r["kind"] == "rating"]
if level:
    sys.exit(f"FAIL: asked in a level: {level}")
asked = [(r["event"], r["scene"]) for r in rows("rating") if r["kind"] == "rating"]
if asked != [("asked", "Intermission1"), ("later", "Intermission1")]:
    sys.exit(f"FAIL: rating {asked}")
again = [r for r in rows("again") if r["kind"] == "rating"]
if again:
    sys.exit(f"FAIL: asked again on the next run: {again}")
PY
grep -q "Loaded Scene 'Credits'" "$tmp/credits.log" || { echo "FAIL: no credits"; exit 1; }
echo "credits from the menu and back to the level, the progress kept; the rating asked once"
