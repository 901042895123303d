#!/usr/bin/env bash
# The pause menu's option row, by script: Symbols and Vibration switch the options and store them
# in Settings.dat (Vibration shows only where something vibrates: a phone, not a desktop);
# Timing opens the audio timing page over the menu, which clicks on the beat; Language opens
# the language page, where Korean is chosen and stored.
# With the sound switched off first, the page says the click cannot be heard, and nothing of the
# menu shows through it.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# On a phone the row holds Timing, Symbols, Vibration and Language (x 442, 574, 706, 838 at
# 1280x720); on a desktop, where nothing vibrates, Timing, Symbols and Language (508, 640, 772).
cat >"$tmp/menu.json" <<'JSON'
[{"time": 1.0, "kind": "key", "key": "escape"},
 {"time": 1.5, "kind": "tap", "screen": [574, 650]},
 {"time": 1.8, "kind": "tap", "screen": [706, 650]},
 {"time": 2.5, "kind": "tap", "screen": [442, 650]}]
JSON
"$rondo" --headless --platform android --scene Level2 --seconds 5 --data-dir "$tmp/data" --input "$tmp/menu.json" \
  --trace "$tmp/trace.jsonl" --screenshot "2.0:$tmp/phone.png" 2>"$tmp/log.txt" || { cat "$tmp/log.txt"; exit 1; }
# On a desktop: Language opens its page, Korean is chosen there (468, 569), Back (640, 660).
cat >"$tmp/language.json" <<'JSON'
[{"time": 1.0, "kind": "key", "key": "escape"},
 {"time": 1.5, "kind": "tap", "screen": [772, 650]},
 {"time": 2.0, "kind": "tap", "screen": [468, 569]},
 {"time": 2.5, "kind": "tap", "screen": [640, 660]}]
JSON
"$rondo" --headless --scene Level2 --seconds 3 --data-dir "$tmp/desk" --input "$tmp/language.json" \
  --trace "$tmp/desk.jsonl" --screenshot "1.3:$tmp/desk.png" 2>"$tmp/log.txt" || { cat "$tmp/log.txt"; exit 1; }
if grep -qi "warning\|error" "$tmp/log.txt"; then cat "$tmp/log.txt"; exit 1; fi
PYTHONPATH="$src/tests/e2e" python3 - "$tmp" <<'PY'
import base64, json, struct, sys
from frames import read_png
tmp = sys.argv[1]
def fail(msg):
    print("FAIL:", msg); sys.exit(1)
def stored(folder):
    b = open(f"{tmp}/{folder}/Settings.dat", "rb").read()
    n = struct.unpack("<I", b[:4])[0]
    return json.loads(base64.b64decode(b[4:4 + n].decode("utf-16-be")).decode("utf-16-be"))
rows = [json.loads(l) for l in open(f"{tmp}/trace.jsonl")]
options = [r for r in rows if r["kind"] == "options"]
if {"kind": "options", "colorBlind": True} not in options: fail(f"Symbols did not switch on: {options}")
if {"kind": "options", "haptics": False} not in options: fail(f"Vibration did not switch off: {options}")
clicks = [r for r in rows if r["kind"] == "calibration" and r["event"] == "click"]
if not clicks or clicks[0]["clock"] < 2.5: fail(f"the timing page did not open after the tap: {clicks[:2]}")
phone = stored("data")
if phone.get("colorBlind") is not True or phone.get("haptics") is not False: fail(f"not stored: {phone}")
# The row's buttons, counted along its middle line: the runs of anything but the panel's own
# colour inside the panel (x 370 to 910).
def buttons(png):
    w, h, px = read_png(png)
    row, runs, inside = px[650], 0, False
    for x in range(370, 910):
        button = tuple(row[3 * x:3 * x + 3]) != (0x18, 0x22, 0x34)
        runs += button and not inside
        inside = button
    return runs
if buttons(f"{tmp}/phone.png") != 4 or buttons(f"{tmp}/desk.png") != 3:
    fail(f"option buttons: {buttons(f'{tmp}/phone.png')} on a phone, {buttons(f'{tmp}/desk.png')} on a desktop")
desk = [json.loads(l) for l in open(f"{tmp}/desk.jsonl")]
if not any(r["kind"] == "languagePage" for r in desk): fail("the language page did not open")
if {"kind": "options", "language": "ko_KO"} not in [r for r in desk if r["kind"] == "options"]:
    fail("Korean was not chosen")
if stored("desk").get("language") != "ko_KO": fail(f"the language was not stored: {stored('desk')}")
print(f"menu options: symbols on, vibration off, stored {phone}; the timing page clicks from "
      f"{clicks[0]['clock']:g} s; 4 options on a phone, 3 on a desktop; Korean chosen and stored")
PY

cat >"$tmp/muted.json" <<'JSON'
[{"time": 1.0, "kind": "key", "key": "escape"},
 {"time": 1.3, "kind": "tap", "screen": [640, 263]},
 {"time": 1.5, "kind": "tap", "screen": [508, 650]}]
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
