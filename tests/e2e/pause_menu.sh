#!/usr/bin/env bash
# The pause menu as a player uses it, headless, at 1280x720 on a fresh data folder: Play, Next to
# Level 2, Escape opens the menu, Sound switches the sound off (the WAV is silent from that frame
# on), Restart reloads Level 2, the back key opens the menu again, Levels lists Level 1 and 2 and
# Level 1 is picked (aimed at through its traced rectangle: the page lays out one chapter). The next run on the same folder starts muted. The same in German and
# Japanese, with no missing text; the menu also fits an upright and a phone screen. Last, Quit
# asks first, and Yes ends the run (in a browser page, which cannot close itself, it goes back to
# the title).
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Screen points of the menu's controls at 1280x720 (the menu's 720-unit square at scale 1).
# Each level change slides the camera out and in (about 3 s); the taps wait for it to settle.
# Play is at (3, 2) on the title; Level 1's Next control is tapped wherever its frame put it.
cat > "$tmp/play.json" <<JSON
[{"time": 1.5, "kind": "tap", "world": [3, 2]},
 {"time": 5.0, "kind": "tap", "control": "Next"},
 {"time": 8.5, "kind": "key", "key": "escape"},
 {"time": 9.0, "kind": "tap", "screen": [640, 263]},
 {"time": 9.5, "kind": "tap", "screen": [640, 339]},
 {"time": 10.5, "kind": "key", "key": "back"},
 {"time": 11.0, "kind": "tap", "screen": [640, 415]},
 {"time": 11.5, "kind": "tap", "control": "Level 1"}]
JSON
# The next run only plays on: Play, then Next.
cat > "$tmp/replay.json" <<JSON
[{"time": 1.5, "kind": "tap", "world": [3, 2]},
 {"time": 5.0, "kind": "tap", "control": "Next"}]
JSON
run() {  # run NAME DATA INPUT [ARGS...]
  "$rondo" --headless --seconds 15 --data-dir "$tmp/$2" --content "$src/content" --input "$tmp/$3.json" \
    --trace "$tmp/$1.jsonl" --wav "$tmp/$1.wav" "${@:4}" 2>"$tmp/$1.log" || { cat "$tmp/$1.log"; exit 1; }
  if grep -qi "error\|warning" "$tmp/$1.log"; then echo "FAIL: $1: messages"; cat "$tmp/$1.log"; exit 1; fi
}
run english en play --screenshot 8.8:"$tmp/paused.png" --screenshot 11.3:"$tmp/levels.png"
run again en replay
run german de play --language German
run japanese ja play --language Japanese

PYTHONPATH="$src/tests/e2e" python3 - "$tmp" <<'PY'
import json, pathlib, sys
from frames import has_colour, wav_peaks

tmp = pathlib.Path(sys.argv[1])
def rows(name):
    return [json.loads(l) for l in open(tmp / f"{name}.jsonl")]

want = ["loaded Title", "wait", "loaded Level1", "closed", "loaded Level2", "paused", "audio False",
        "loaded Level2", "closed", "paused", "levelSelect", "closed", "loaded Level1"]
for run in ("english", "german", "japanese"):
    got = []
    for r in rows(run):
        if r["kind"] == "scene" and r["event"] == "loaded" and r["name"] not in ("Start", "Meta"):
            got.append("loaded " + r["name"])
        elif r["kind"] == "menu" and "state" in r:
            got.append(r["state"])
        elif r["kind"] == "menu" and "audio" in r and r["frame"] > 2:
            got.append(f"audio {r['audio']}")
    if got != want:
        sys.exit(f"FAIL: {run}: menu flow {got}")

# The title says what Play does: a first start begins, the next run (the progress at Level 1)
# starts where the player left off.
for run, want in (("english", "Title.HintNew"), ("again", "Title.Hint")):
    hints = [r["text"] for r in rows(run) if r["kind"] == "titleHint"]
    if hints != [want]:
        sys.exit(f"FAIL: {run}: the title's hint was {hints}, expected {want}")

# The WAV is silent from the frame the sound went off; there was sound before it.
rate, peaks = wav_peaks(tmp / "english.wav")
muted = next(r for r in rows("english") if r["kind"] == "menu" and r.get("audio") is False)
first = int(muted["frame"] / 60 * rate)
if not any(peaks[:first]):
    sys.exit("FAIL: no sound before muting")
loud = [i for i in range(first, len(peaks)) if peaks[i]]
if loud:
    sys.exit(f"FAIL: sound {loud[0] / rate:.3f} s after muting at {first / rate:.3f} s")

# The next run starts muted (read from Settings.dat) and stays silent through two levels.
again = rows("again")
start = [r for r in again if r["kind"] == "menu" and "audio" in r]
if not start or start[0]["audio"] is not False:
    sys.exit(f"FAIL: the next run did not start muted: {start[:1]}")
if any(wav_peaks(tmp / "again.wav")[1]):
    sys.exit("FAIL: the muted run made sound")

# The pages were drawn: the panel's colour on both screenshots.
for shot in ("paused", "levels"):
    if not has_colour(tmp / f"{shot}.png", (0x2f, 0x4a, 0x6e), tolerance=20):
        sys.exit(f"FAIL: no menu buttons on the {shot} screenshot")
PY

# The menu fits an upright screen and a phone's: none of its buttons reaches the sides.
cat > "$tmp/open.json" <<'JSON'
[{"time": 0.5, "kind": "key", "key": "escape"}]
JSON
for size in 720x1280 390x844; do
  "$rondo" --headless --scene Level1 --seconds 1 --window-size "$size" --data-dir "$tmp/fit" \
    --content "$src/content" --input "$tmp/open.json" --screenshot "1:$tmp/menu-$size.png" 2>"$tmp/fit.log" \
    || { cat "$tmp/fit.log"; exit 1; }
done
PYTHONPATH="$src/tests/e2e" python3 - "$tmp" <<'PY'
import pathlib, sys
from frames import read_png

tmp = pathlib.Path(sys.argv[1])
for size in ("720x1280", "390x844"):
    w, h, rows = read_png(tmp / f"menu-{size}.png")
    # The panel's buttons lie inside the screen, clear of both sides (the board under the dim
    # may fill the width: an upright screen frames it so).
    buttons = [x for x in range(w) if any(abs(rows[y][3 * x + 2] - 0x6e) < 12 and abs(rows[y][3 * x] - 0x2f) < 12 for y in range(0, h, 4))]
    if not buttons or buttons[-1] - buttons[0] < w // 3:
        sys.exit(f"FAIL: no menu drawn at {size}")
    if buttons[0] == 0 or buttons[-1] == w - 1:
        sys.exit(f"FAIL: the menu reaches a side at {size}")
PY
# Continue closes the menu and the pause control (top right) opens it again, as often as the
# player likes; Escape and the back key open and close it after that too, and Escape on the
# level selection goes back to the pause page.
cat > "$tmp/resume.json" <<'JSON'
[{"time": 1.0, "kind": "key", "key": "escape"},
 {"time": 1.5, "kind": "tap", "screen": [640, 187]},
 {"time": 2.0, "kind": "tap", "screen": [1226, 54]},
 {"time": 2.5, "kind": "tap", "screen": [640, 187]},
 {"time": 3.0, "kind": "key", "key": "escape"},
 {"time": 3.5, "kind": "key", "key": "escape"},
 {"time": 4.0, "kind": "key", "key": "back"},
 {"time": 4.5, "kind": "tap", "screen": [640, 415]},
 {"time": 5.0, "kind": "key", "key": "escape"},
 {"time": 5.5, "kind": "key", "key": "back"}]
JSON
"$rondo" --headless --scene Level1 --seconds 6 --data-dir "$tmp/resume" --content "$src/content" \
  --input "$tmp/resume.json" --trace "$tmp/resume.jsonl" 2>"$tmp/resume.log" \
  || { cat "$tmp/resume.log"; exit 1; }
python3 - "$tmp/resume.jsonl" <<'PY'
import json, sys
states = [(r["state"], round(r["time"], 1)) for r in map(json.loads, open(sys.argv[1]))
          if r["kind"] == "menu" and "state" in r]
want = [("paused", 1.0), ("closed", 1.5), ("paused", 2.0), ("closed", 2.5), ("paused", 3.0),
        ("closed", 3.5), ("paused", 4.0), ("levelSelect", 4.5), ("paused", 5.0), ("closed", 5.5)]
if states != want:
    sys.exit(f"FAIL: Continue, the pause control and Escape: {states}")
PY
# An intermission goes on by keys as by taps: Return shows "tap to continue", Space goes on.
cat > "$tmp/keys.json" <<'JSON'
[{"time": 1.0, "kind": "key", "key": "return"},
 {"time": 1.5, "kind": "key", "key": "space"}]
JSON
"$rondo" --headless --scene Intermission1 --seconds 5 --data-dir "$tmp/keys" --content "$src/content" \
  --input "$tmp/keys.json" --trace "$tmp/keys.jsonl" 2>"$tmp/keys.log" || { cat "$tmp/keys.log"; exit 1; }
python3 - "$tmp/keys.jsonl" <<'PY'
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1])]
states = [(r["state"], round(r["time"], 1)) for r in rows if r["kind"] == "menu" and "state" in r]
scenes = [r["name"] for r in rows if r["kind"] == "scene" and r["event"] == "loaded"]
if states[:2] != [("wait", 0.0), ("continue", 1.0)] or scenes[-1] != "Level6":
    sys.exit(f"FAIL: keys on an intermission: {states} {scenes}")
PY
# Quit asks first: No goes back to the menu, Yes ends the run (long before its 20 s).
cat > "$tmp/quit.json" <<'JSON'
[{"time": 1.5, "kind": "key", "key": "escape"},
 {"time": 2.0, "kind": "tap", "screen": [640, 567]},
 {"time": 2.5, "kind": "tap", "screen": [640, 426]},
 {"time": 3.0, "kind": "tap", "screen": [640, 567]},
 {"time": 3.5, "kind": "tap", "screen": [640, 350]}]
JSON
"$rondo" --headless --scene Level1 --seconds 20 --data-dir "$tmp/quit" --content "$src/content" \
  --input "$tmp/quit.json" --trace "$tmp/quit.jsonl" --wav "$tmp/quit.wav" 2>"$tmp/quit.log" \
  || { cat "$tmp/quit.log"; exit 1; }
PYTHONPATH="$src/tests/e2e" python3 - "$tmp/quit.jsonl" "$tmp/quit.wav" <<'PY'
import json, sys
from frames import wav_peaks
rows = [json.loads(l) for l in open(sys.argv[1])]
states = [r["state"] for r in rows if r["kind"] == "menu" and "state" in r]
if states != ["paused", "quitConfirm", "paused", "quitConfirm"]:
    sys.exit(f"FAIL: quit pages {states}")
rate, peaks = wav_peaks(sys.argv[2])
if len(peaks) / rate > 4:
    sys.exit(f"FAIL: the run went on after Yes (until {len(peaks) / rate:.2f} s)")
PY
# A browser page cannot close itself: there Yes goes back to the title, whose Play goes on.
cat > "$tmp/pagequit.json" <<'JSON'
[{"time": 1.5, "kind": "key", "key": "escape"},
 {"time": 2.0, "kind": "tap", "screen": [640, 567]},
 {"time": 2.5, "kind": "tap", "screen": [640, 350]},
 {"time": 6.0, "kind": "tap", "world": [3, 2]}]
JSON
"$rondo" --headless --no-quit --scene Level1 --seconds 10 --data-dir "$tmp/pagequit" \
  --content "$src/content" --input "$tmp/pagequit.json" --trace "$tmp/pagequit.jsonl" \
  2>"$tmp/pagequit.log" || { cat "$tmp/pagequit.log"; exit 1; }
python3 - "$tmp/pagequit.jsonl" <<'PY'
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1])]
got = [r["name"] for r in rows if r["kind"] == "scene" and r["event"] == "loaded"
       and r["name"] not in ("Start", "Meta")]
# The title, then the Play tapped on it 3.5 s later: the page still runs.
if got != ["Level1", "Title", "Level1"]:
    sys.exit(f"FAIL: Quit in a page: scenes {got}")
PY
echo "pause menu: flow, mute, restart, level selection in three languages; fits 720x1280 and 390x844; Continue, the pause control and Escape; keys on an intermission; quit asks first, and in a page goes back to the title"
