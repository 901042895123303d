#!/usr/bin/env bash
# Export at the end of a solved level: Level1 reached from the title by Play and solved by its
# committed taps, then Export pressed where it traced itself.
#  - Export shows only once the level is solved, with its localized label;
#  - the film lands in the data folder's films/ with the solve as scripted input beside it, and
#    progress is told on the way;
#  - the film is the one `--export-film` makes of that recorded solve: as many frames, and the
#    same sound sample for sample (the level started on another beat of the run's clock than a
#    headless level does, so this also shows the recording kept the solve on its beats);
#  - a data folder where films/ cannot be made, or where it is a link elsewhere, says so and
#    writes nothing.
set -euo pipefail
rondo="$1"
src="$2"
command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null || { echo "SKIP: no ffmpeg"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 - "$src" >"$tmp/script.json" <<'PY'
import json, pathlib, sys
demo = json.loads((pathlib.Path(sys.argv[1]) / "content/demos/Level1.input.json").read_text())
events = [{"until": {"kind": "control", "name": "Play", "shown": True}, "after": 0.5,
           "kind": "tap", "control": "Play"}]
last = None
for d in demo:
    e = {k: v for k, v in d.items() if k != "time"}
    if last is None:
        e["until"], e["after"] = {"kind": "transition", "state": "Done", "target": "Level1"}, 0.37 + d["time"]
    else:
        e["after"] = round(d["time"] - last, 6)
    last = d["time"]
    events.append(e)
events.append({"until": {"kind": "control", "name": "Export", "shown": True}, "after": 0.5,
               "kind": "tap", "control": "Export"})
print(json.dumps(events))
PY

run() {  # data folder, trace
    "$rondo" --headless --input "$tmp/script.json" --window-size 480x270 --seconds 60 \
        --data-dir "$1" --trace "$2" --wall-clock 2027-01-05T10:00:00 2>"$tmp/err.txt" || {
        echo "FAIL: the run failed: $(tail -3 "$tmp/err.txt")"; exit 1; }
}
run "$tmp/data" "$tmp/trace.jsonl"
film="$tmp/data/films/Level1-2027-01-05.webm"
solve="$tmp/data/films/Level1-2027-01-05.input.json"
[ -s "$film" ] && [ -s "$solve" ] || { echo "FAIL: no film in films/: $(ls -a "$tmp/data/films" 2>&1)"; exit 1; }
[ "$(ls -a "$tmp/data/films" | wc -l)" = 4 ] || { echo "FAIL: films/ holds more: $(ls -a "$tmp/data/films")"; exit 1; }

"$rondo" --headless --export-film Level1 --input "$solve" --out "$tmp/ref.webm" \
    --window-size 480x270 --data-dir "$tmp/ref-data" 2>/dev/null
for f in "$film" "$tmp/ref.webm"; do
    ffprobe -v error -count_frames -show_entries stream=codec_name,width,height,nb_read_frames \
        -of csv=p=0 "$f" >>"$tmp/streams.txt"
    ffmpeg -v error -i "$f" -map 0:a -f f32le -ac 2 -ar 48000 "$f.f32"
done

python3 - "$tmp" "$film" <<'PY'
import array, json, math, pathlib, sys
tmp, film = pathlib.Path(sys.argv[1]), sys.argv[2]
def fail(msg): raise SystemExit("FAIL: " + msg)
rows = [json.loads(l) for l in (tmp / "trace.jsonl").read_text().splitlines()]
solved = next(i for i, r in enumerate(rows) if r.get("kind") == "totem" and r.get("stage") == 3)
shown = [i for i, r in enumerate(rows) if r.get("kind") == "control" and r.get("name") == "Export" and r["shown"]]
if not shown or shown[0] < solved: fail(f"Export shown at line {shown[:1]}, solved at line {solved}")
if rows[shown[0]]["label"] != "Export": fail(f"Export's label {rows[shown[0]]['label']!r}")
films = [r for r in rows if r.get("kind") == "film"]
events = [r["event"] for r in films]
if events[0] != "started" or events[-1] != "saved" or "progress" not in events: fail(f"film events {events}")
if films[-1]["file"] != film: fail(f"saved {films[-1]['file']}, expected {film}")
lines = (tmp / "streams.txt").read_text().split()
if len(lines) != 4 or lines[:2] != lines[2:]: fail(f"streams differ: {lines}")
got = array.array("f", pathlib.Path(film + ".f32").read_bytes())
want = array.array("f", (tmp / "ref.webm.f32").read_bytes())
if len(got) != len(want): fail(f"sound {len(got)} samples, --export-film {len(want)}")
diff = max((abs(a - b) for a, b in zip(got, want)), default=0)
if diff > 0: fail(f"sound differs from --export-film's by up to {diff}")
print(f"film in game: {lines[0]} / {lines[1]} (as --export-film of the recorded solve), "
      f"{len(got) // 2} sound frames equal; progress {[r.get('percent') for r in films]}")
PY

# films/ cannot be made: a file stands in its place.
mkdir -p "$tmp/blocked"
echo "not a folder" >"$tmp/blocked/films"
run "$tmp/blocked" "$tmp/blocked.jsonl"
grep -q '"kind":"film","event":"failed"' "$tmp/blocked.jsonl" || { echo "FAIL: no failure traced"; exit 1; }
[ "$(cat "$tmp/blocked/films")" = "not a folder" ] || { echo "FAIL: films was replaced"; exit 1; }
echo "film in game: $(grep -o '"error":"[^"]*"' "$tmp/blocked.jsonl")"

# films/ is a link to another folder: nothing is written there.
mkdir -p "$tmp/linked" "$tmp/elsewhere"
ln -s "$tmp/elsewhere" "$tmp/linked/films"
run "$tmp/linked" "$tmp/linked.jsonl"
grep -q '"kind":"film","event":"failed"' "$tmp/linked.jsonl" || { echo "FAIL: a linked films/ was used"; exit 1; }
[ -z "$(ls -A "$tmp/elsewhere")" ] || { echo "FAIL: written through the link: $(ls -A "$tmp/elsewhere")"; exit 1; }
echo "film in game: a linked films/ is refused"
