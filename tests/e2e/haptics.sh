#!/usr/bin/env bash
# Vibrations, headless: on a touch platform a tap on a piece and a goal's catch each ask for one
# (traced as "haptic"); with the option off in Settings.dat none; on desktop none.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

run() {  # run TAG PLATFORM
  "$rondo" --headless --platform "$2" --scene Level3 --seconds 7 --data-dir "$tmp/data-$1" \
    --input "$src/content/demos/Level3.input.json" --trace "$tmp/$1.jsonl" 2>"$tmp/$1.log" ||
    { cat "$tmp/$1.log"; exit 1; }
}
mkdir -p "$tmp/data-off"
python3 - "$tmp/data-off/Settings.dat" <<'PY'
import base64, struct, sys
text = base64.b64encode('{"muted":false,"haptics":false}'.encode("utf-16-be")).decode().encode("utf-16-be")
open(sys.argv[1], "wb").write(struct.pack("<I", len(text)) + text)
PY
run phone android
run off android
run desktop other
python3 - "$tmp" <<'PY'
import json, sys
tmp = sys.argv[1]
def fail(msg):
    print("FAIL:", msg); sys.exit(1)
def rows(tag):
    return [json.loads(l) for l in open(f"{tmp}/{tag}.jsonl")]
phone = rows("phone")
haptic = [r for r in phone if r["kind"] == "haptic"]
taps = [r for r in phone if r["kind"] == "input" and r["event"] == "down" and r["hit"]]
shown = [r for r in phone if r["kind"] == "goal" and r["event"] == "shown lit"]
if not shown: fail("no goal lit up")
taps_felt = [h for h in haptic if h["ms"] == 18]
goals_felt = [h for h in haptic if h["ms"] == 40]
if len(taps_felt) != len(taps): fail(f"{len(taps)} taps on pieces, {len(taps_felt)} tap vibrations")
if len(goals_felt) != len(shown): fail(f"{len(shown)} catches shown, {len(goals_felt)} goal vibrations")
if any(h["played"] for h in haptic): fail("a headless run played on a device")
for tag in ("off", "desktop"):
    if any(r["kind"] == "haptic" for r in rows(tag)): fail(f"{tag}: a vibration was asked for")
print(f"haptics: {len(taps_felt)} taps and {len(goals_felt)} catches felt on a phone; none with the "
      "option off, none on desktop")
PY
