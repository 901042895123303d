#!/usr/bin/env bash
# The first level in a landscape window (1280x720) and an upright one (720x1280), and every level
# of the build list on a phone's screen (390x844), headless: the whole board shows.
# The screenshot is taken once the level has slid in (1 s from the start). The board's outer walls are drawn
# and nothing is drawn in the outermost columns of the frame, so neither side is cut off.
# A window size that cannot be is a bad argument.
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
shots=""
for level in $levels; do
  sizes="390x844"
  [ "$level" = Level1 ] && sizes="1280x720 720x1280 390x844"
  for size in $sizes; do
    shots="$shots $level-$size"
    "$rondo" --headless --scene "$level" --seconds 1.5 --window-size "$size" --data-dir "$tmp/data" \
      --content "$src/content" --screenshot "1.5:$tmp/$level-$size.png" 2>"$tmp/log.txt" \
      || { cat "$tmp/log.txt"; exit 1; }
  done
done

python3 - "$tmp" $shots <<'PY'
import pathlib, struct, sys, zlib

def read_png(path):
    data = path.read_bytes()
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype == 2, "expected 8-bit RGB"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), w * 3, [], bytearray(w * 3)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, rows

tmp = pathlib.Path(sys.argv[1])
for shot in sys.argv[2:]:
    level, size = shot.split("-")
    w, h, rows = read_png(tmp / f"{shot}.png")
    assert f"{w}x{h}" == size, f"{level}: frame {w}x{h}, asked {size}"
    background = tuple(rows[0][0:3])
    def drawn(x):
        return any(tuple(rows[y][3 * x:3 * x + 3]) != background for y in range(h))
    if drawn(0) or drawn(w - 1):
        sys.exit(f"FAIL: {level} at {size}: something is cut off at a side")
    columns = [x for x in range(w) if drawn(x)]
    if not columns or columns[-1] - columns[0] < w // 4:
        sys.exit(f"FAIL: {level} at {size}: the board is not drawn ({columns[:1]}..{columns[-1:]})")
PY

set +e
out=$("$rondo" --headless --window-size 12x9000 --content "$src/content" 2>&1); code=$?
set -e
[ "$code" -eq 2 ] && printf '%s\n' "$out" | grep -q -- "--window-size needs" \
  || { echo "FAIL: --window-size 12x9000 gave ($code) $out"; exit 1; }
echo "screen fitting:$shots"
