#!/usr/bin/env bash
# The pause menu's option row, by script: Symbols and Vibration switch the options and store them
# in Settings.dat; Timing opens the audio timing page over the menu, which clicks on the beat.
# With the sound switched off first, the page says the click cannot be heard, and nothing of the
# menu shows through it.
set -euo pipefail
rondo="$1"
src="$2"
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

cat >"$tmp/muted.json" <<'JSON'
[{"time": 1.0, "kind": "key", "key": "escape"},
 {"time": 1.3, "kind": "tap", "screen": [640, 263]},
 {"time": 1.5, "kind": "tap", "screen": [490, 650]}]
JSON
"$rondo" --headless --scene Level2 --seconds 3 --data-dir "$tmp/muted" --input "$tmp/muted.json" \
  --trace "$tmp/muted.jsonl" --screenshot "2.5:$tmp/page.png" 2>"$tmp/log.txt" || { cat "$tmp/log.txt"; exit 1; }
PYTHONPATH="$src/tests/e2e" python3 - "$tmp" <<'PY'
import json, sys
from frames import read_png
tmp = sys.argv[1]
rows = [json.loads(l) for l in open(f"{tmp}/muted.jsonl")]
if not any(r["kind"] == "menu" and r.get("audio") is False for r in rows): sys.exit("FAIL: the sound was not switched off")
events = [r["event"] for r in rows if r["kind"] == "calibration" and r["event"] != "click"]
if "muted" not in events: sys.exit(f"FAIL: the timing page did not say that the sound is off: {events}")
w, h, px = read_png(f"{tmp}/page.png")
# Where the menu's Restart button lies, the page shows its own plain pad, nothing behind it.
for x, y in ((440, 339), (840, 339)):
    if tuple(px[y][3 * x:3 * x + 3]) != (0x14, 0x1a, 0x26):
        sys.exit(f"FAIL: the menu shows through the timing page at ({x}, {y}): {tuple(px[y][3 * x:3 * x + 3])}")
print("muted: the timing page says the click cannot be heard; the menu does not show through it")
PY
