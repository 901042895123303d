#!/usr/bin/env bash
# Every level of the build list framed on the smallest phone upright (320x568) and on its side
# (844x390); the first and the widest level also at 390x844, on a tablet (1024x1366) and in
# desktop windows (1280x720, 450x740), headless. From the
# trace's frame of each: the whole board, the totem's band below it and the next-level control
# are on screen, nothing of them overlaps, and every piece's cell and the control are at least a
# thumb's 44 points, or for a cell the largest the screen allows across the board. The cell sizes
# at 320x568 are printed. A screenshot of Level 1 upright shows its board drawn where the frame
# says. A window size that cannot be is a bad argument.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

levels=$(python3 - "$src/content" <<'PY'
import json, pathlib, sys
root = pathlib.Path(sys.argv[1])
for path in json.loads((root / "build.json").read_text())["scenes"]:
    name = pathlib.Path(path).name.split(".")[0]
    if name.startswith("Level"):
        print(name)
PY
)
# The smallest phone both ways for every level; every screen for the first level and the widest.
sizes="320x568 390x844 844x390 1024x1366 1280x720 450x740"
runs=""
for level in $levels; do
  these="320x568 844x390"
  [ "$level" = Level1 ] || [ "$level" = Level15 ] && these=$sizes
  for size in $these; do runs="$runs $level-$size"; done
done
frame() {  # frame LEVEL-SIZE: one headless run, its trace (and Level 1's upright screenshot)
  local level=${1%-*} size=${1#*-} shot=()
  [ "$1" = Level1-390x844 ] && shot=(--screenshot "1.5:$tmp/$1.png")
  "$rondo" --headless --scene "$level" --seconds 1.5 --window-size "$size" --data-dir "$tmp/data-$1" \
    --content "$src/content" --trace "$tmp/$1.jsonl" "${shot[@]}" 2>"$tmp/$1.log" \
    || { cat "$tmp/$1.log"; return 1; }
}
export -f frame
export rondo src tmp
printf '%s\n' $runs | xargs -P 4 -I{} bash -c 'frame {}'

PYTHONPATH="$src/tests/e2e" python3 - "$tmp" $runs <<'PY'
import json, pathlib, sys
from frames import read_png

tmp = pathlib.Path(sys.argv[1])
THUMB = 44
def inside(r, w, h): return r[0] >= 0 and r[1] >= 0 and r[0] + r[2] <= w and r[1] + r[3] <= h
def overlap(a, b): return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]
listed = []
for run in sys.argv[2:]:
    level, size = run.split("-")
    w, h = map(int, size.split("x"))
    rows = [json.loads(l) for l in (tmp / f"{run}.jsonl").read_text().splitlines() if l.strip()]
    frames = [r for r in rows if r["kind"] == "frame" and r["scene"] == level]
    if not frames: sys.exit(f"FAIL: {level} at {size}: no frame traced")
    f = frames[-1]
    pieces = [r for r in rows if r["kind"] == "piece"][-len([r for r in rows if r["kind"] == "piece"]) // len(frames):]
    board, nxt, cell = f["board"], f["next"], f["cell"] / f["pixelsPerPoint"]
    cols, lines = round(board[2] / f["cell"]), round(board[3] / f["cell"])
    if not inside(board, w, h): sys.exit(f"FAIL: {level} at {size}: the board {board} is cut off")
    if not inside(nxt, w, h): sys.exit(f"FAIL: {level} at {size}: the next-level control {nxt} is cut off")
    if overlap(board, nxt): sys.exit(f"FAIL: {level} at {size}: the next-level control {nxt} covers the board {board}")
    if min(nxt[2], nxt[3]) < THUMB: sys.exit(f"FAIL: {level} at {size}: the next-level control is {nxt[2]}x{nxt[3]}")
    # The totem's band (1.7 cells) under the board is on screen too.
    if board[1] + board[3] + 1.7 * f["cell"] > h + 1: sys.exit(f"FAIL: {level} at {size}: no room for the totem")
    largest = min(w / cols, h / (lines + 1.7))
    for p in pieces:
        r = p["rect"]
        if not inside(r, w, h): sys.exit(f"FAIL: {level} at {size}: {p['name']} at {r} is off screen")
        if min(r[2], r[3]) < min(THUMB, 0.9 * largest):
            sys.exit(f"FAIL: {level} at {size}: {p['name']}'s cell is {r[2]}x{r[3]} (the screen allows {largest:.0f})")
    if size == "320x568": listed.append(f"{level} {cols}x{lines} {cell:.0f}")
pixels = read_png(tmp / "Level1-390x844.png")
frame = [r for r in map(json.loads, (tmp / "Level1-390x844.jsonl").read_text().splitlines()) if r["kind"] == "frame"][-1]
x, y, bw, bh = frame["board"]
w, h, rows = pixels
# The walls (blue-grey) fill the board's corner cells where the frame put them.
r, g, b = rows[int(y + bh * 0.05)][3 * int(x + bw * 0.05): 3 * int(x + bw * 0.05) + 3]
if not (b > r and 50 < b < 140): sys.exit(f"FAIL: Level1 at 390x844: no wall drawn at the board's corner ({r}, {g}, {b})")
print("cells at 320x568 (points): " + ", ".join(listed))
PY

set +e
out=$("$rondo" --headless --window-size 12x9000 --content "$src/content" 2>&1); code=$?
set -e
[ "$code" -eq 2 ] && printf '%s\n' "$out" | grep -q -- "--window-size needs" \
  || { echo "FAIL: --window-size 12x9000 gave ($code) $out"; exit 1; }
echo "screen fitting: $(echo $runs | wc -w) frames of $(echo $levels | wc -w) levels"
