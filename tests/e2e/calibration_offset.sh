#!/usr/bin/env bash
# The audio timing page, played by a script: taps 40 ms after each click (a few ms of jitter and
# two stumbles) give a stored offset of 40 +- 5 ms once Keep is tapped. A level then run with that
# settings file draws its flashes 40 ms later on the drawn clock, while its audio is byte for
# byte the audio of the same level without the offset; Cancel stores nothing.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 - "$tmp" <<'PY'
import json, sys
tmp = sys.argv[1]
beat, jitter = 0.6, [-6, 4, 2, -3, 5, -2, 1, -1, 3, -4, 6, -5, 0, 0]  # ms, mean 0
taps, good = [], 0
for i in range(16):
    t = (i + 2) * beat  # the page's clicks start on the DSP clock's beat grid at 1.2 s
    if i in (5, 11):
        t += 0.25 if i == 5 else -0.2  # stumbles: left out
    else:
        t += 0.04 + jitter[good] / 1000
        good += 1
    taps.append({"time": round(t, 6), "kind": "tap", "screen": [640, 300]})
end = 18 * beat + 0.3
json.dump(taps + [{"time": end, "kind": "tap", "screen": [510, 495]}], open(f"{tmp}/keep.json", "w"))
json.dump(taps + [{"time": end, "kind": "tap", "screen": [770, 495]}], open(f"{tmp}/cancel.json", "w"))
PY

settings() {  # the JSON text of DIR/Settings.dat (length, then UTF-16 BE Base64 of UTF-16 BE)
  python3 - "$1/Settings.dat" <<'PY'
import base64, struct, sys
b = open(sys.argv[1], "rb").read()
n = struct.unpack("<I", b[:4])[0]
print(base64.b64decode(b[4:4 + n].decode("utf-16-be")).decode("utf-16-be"))
PY
}

for choice in keep cancel; do
  "$rondo" --headless --scene Calibration --seconds 12 --data-dir "$tmp/data-$choice" \
    --input "$tmp/$choice.json" --trace "$tmp/cal-$choice.jsonl" 2>"$tmp/cal-$choice.log" ||
    { cat "$tmp/cal-$choice.log"; exit 1; }
done
python3 - "$(settings "$tmp/data-keep")" "$(settings "$tmp/data-cancel")" "$tmp" <<'PY'
import json, sys
kept, cancelled, tmp = json.loads(sys.argv[1]), json.loads(sys.argv[2]), sys.argv[3]
def fail(msg):
    print("FAIL:", msg); sys.exit(1)
rows = [json.loads(l) for l in open(f"{tmp}/cal-keep.jsonl") if '"calibration"' in l]
result = [r for r in rows if r["event"] == "result"]
if len(result) != 1 or not result[0]["ok"]: fail(f"no estimate: {result}")
if result[0]["rejected"] != 2: fail(f"the two stumbles were not left out: {result[0]}")
offset = kept.get("audioOffsetMs")
if offset is None or abs(offset - 40) > 5: fail(f"stored offset {offset} ms, not 40 +- 5: {kept}")
if "audioOffsetMs" in cancelled: fail(f"Cancel stored an offset: {cancelled}")
print(f"calibration: taps 40 ms late store {offset} ms (2 stumbles left out); Cancel stores nothing")
PY

# The same level with and without the stored offset.
mkdir -p "$tmp/data-plain"
for run in keep plain; do
  "$rondo" --headless --scene Level3 --seconds 8 --seed 5 --data-dir "$tmp/data-$run" \
    --input "$src/content/demos/Level3.input.json" --trace "$tmp/level-$run.jsonl" \
    --wav "$tmp/level-$run.wav" 2>"$tmp/level-$run.log" || { cat "$tmp/level-$run.log"; exit 1; }
done
cmp "$tmp/level-keep.wav" "$tmp/level-plain.wav" || { echo "FAIL: the offset changed the audio"; exit 1; }
python3 - "$tmp" <<'PY'
import json, sys
tmp, fps, offset = sys.argv[1], 60, 0.040
def fail(msg):
    print("FAIL:", msg); sys.exit(1)
def flashes(run):  # note flashes and goals lighting up or going dark, as drawn
    out = {}
    for l in open(f"{tmp}/level-{run}.jsonl"):
        r = json.loads(l)
        if r["kind"] == "flash": out[(r["piece"], r["clock"])] = r
        if r["kind"] == "goal" and r["event"].startswith("shown"): out[(r["goal"] + " " + r["event"], r["clock"])] = r
    return out
plain, shifted = flashes("plain"), flashes("keep")
late = 8 - 0.2
common = [k for k in plain if k in shifted]
for k, p in plain.items():
    if k[1] < late and k not in shifted: fail(f"{k} flashed without the offset only")
if len(common) < 10: fail(f"only {len(common)} flashes to compare")
for k in common:
    p, s = plain[k], shifted[k]
    # The drawn clock of a frame is its DSP instant less the offset.
    if abs((p["drawn"] - s["drawn"]) - (p["frame"] - s["frame"]) / fps - offset) > 1e-9:
        fail(f"{k}: drawn clock not {offset * 1000:g} ms behind: {p} / {s}")
    if not (s["drawn"] >= k[1] - 1e-9 and s["drawn"] - 1 / fps < k[1] - 1e-9):
        fail(f"{k}: not the first frame at or after the note on the drawn clock: {s}")
    if s["frame"] - p["frame"] not in (2, 3): fail(f"{k}: shown {s['frame'] - p['frame']} frames later")
shown = len([k for k in common if "shown" in k[0]])
if shown < 3: fail(f"only {shown} goal changes to compare")
print(f"Level3: {len(common)} flashes and lit or dark goals ({shown}) drawn 40 ms later (2-3 frames), "
      "the WAV byte-identical")
PY
