#!/usr/bin/env bash
# The pause menu's option row, by script: Symbols and Vibration switch the options and store them
# in Settings.dat; Timing opens the audio timing page over the menu, which clicks on the beat.
set -euo pipefail
rondo="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/menu.json" <<'JSON'
[{"time": 1.0, "kind": "key", "key": "escape"},
 {"time": 1.5, "kind": "tap", "screen": [640, 650]},
 {"time": 1.8, "kind": "tap", "screen": [790, 650]},
 {"time": 2.5, "kind": "tap", "screen": [490, 650]}]
JSON
"$rondo" --headless --scene Level2 --seconds 5 --data-dir "$tmp/data" --input "$tmp/menu.json" \
  --trace "$tmp/trace.jsonl" 2>"$tmp/log.txt" || { cat "$tmp/log.txt"; exit 1; }
python3 - "$tmp" <<'PY'
import base64, json, struct, sys
tmp = sys.argv[1]
def fail(msg):
    print("FAIL:", msg); sys.exit(1)
rows = [json.loads(l) for l in open(f"{tmp}/trace.jsonl")]
options = [r for r in rows if r["kind"] == "options"]
if {"kind": "options", "colorBlind": True} not in options: fail(f"Symbols did not switch on: {options}")
if {"kind": "options", "haptics": False} not in options: fail(f"Vibration did not switch off: {options}")
clicks = [r for r in rows if r["kind"] == "calibration" and r["event"] == "click"]
if not clicks or clicks[0]["clock"] < 2.5: fail(f"the timing page did not open after the tap: {clicks[:2]}")
b = open(f"{tmp}/data/Settings.dat", "rb").read()
n = struct.unpack("<I", b[:4])[0]
stored = json.loads(base64.b64decode(b[4:4 + n].decode("utf-16-be")).decode("utf-16-be"))
if stored.get("colorBlind") is not True or stored.get("haptics") is not False: fail(f"not stored: {stored}")
print(f"menu options: symbols on, vibration off, stored {stored}; the timing page clicks from {clicks[0]['clock']:g} s")
PY
