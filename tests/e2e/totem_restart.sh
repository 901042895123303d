#!/usr/bin/env bash
# The meta scene's totem and the pause menu's Restart, headless at 1280x720: Level1 is played by
# its committed solution until the totem shows it solved, then Escape opens the menu and Restart
# reloads Level1. The reloaded level starts at stage 0 (its first totem line) and, with no taps,
# climbs no further; the restart plays no stage clip; two runs give the same trace and audio.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 - "$src/content/demos/Level1.input.json" "$tmp/input.json" <<'PY'
import json, sys
taps = json.load(open(sys.argv[1]))
if taps[-1]["time"] >= 11.5: sys.exit(f"FAIL: Level1's solution runs to {taps[-1]['time']} s; this check taps at 12")
taps += [{"time": 12.0, "kind": "key", "key": "escape"},
         {"time": 12.5, "kind": "tap", "screen": [640, 339]}]  # the menu's Restart
json.dump(taps, open(sys.argv[2], "w"))
PY
run() {  # run TAG
  "$rondo" --headless --scene Level1 --seconds 20 --seed 5 --data-dir "$tmp/data-$1" --input "$tmp/input.json" \
    --trace "$tmp/$1.jsonl" --wav "$tmp/$1.wav" 2>"$tmp/$1.log" || { cat "$tmp/$1.log"; exit 1; }
  if grep -qi "error" "$tmp/$1.log"; then cat "$tmp/$1.log"; exit 1; fi
}
run a
run b
cmp "$tmp/a.jsonl" "$tmp/b.jsonl"
cmp "$tmp/a.wav" "$tmp/b.wav"

python3 - "$tmp/a.jsonl" <<'PY'
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1])]
def fail(msg): sys.exit("FAIL: " + msg)
changes = [i for i, r in enumerate(rows) if r["kind"] == "sceneEvent" and r["event"] == "sceneChanged" and r["scene"] == "Level1"]
if len(changes) != 2: fail(f"Level1 was entered {len(changes)} times, not twice (start and restart)")
before = [r for r in rows[:changes[1]] if r["kind"] == "totem"]
if not any(r["stage"] == 3 for r in before): fail(f"Level1 was not solved before the restart: {before}")
after = [(r["stage"], r["target"]) for r in rows[changes[1]:] if r["kind"] == "totem"]
if after != [(0, 0)]: fail(f"after the restart the totem went {after}, not stage 0 alone")
clips = [r for r in rows[changes[1]:] if r["kind"] == "voice" and "totem_" in r.get("clip", "")]
if clips: fail(f"the restart played totem clips: {clips}")
print(f"solved before the restart; the reloaded Level1 starts at stage 0 and stays there")
PY
