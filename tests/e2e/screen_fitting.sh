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

PYTHONPATH="$src/tests/e2e" python3 - "$tmp" $shots <<'PY'
import pathlib, sys
from frames import drawn_columns

tmp = pathlib.Path(sys.argv[1])
for shot in sys.argv[2:]:
    level, size = shot.split("-")
    w, h, columns = drawn_columns(tmp / f"{shot}.png")
    assert f"{w}x{h}" == size, f"{level}: frame {w}x{h}, asked {size}"
    if columns and (columns[0] == 0 or columns[-1] == w - 1):
        sys.exit(f"FAIL: {level} at {size}: something is cut off at a side")
    if not columns or columns[-1] - columns[0] < w // 4:
        sys.exit(f"FAIL: {level} at {size}: the board is not drawn")
PY

set +e
out=$("$rondo" --headless --window-size 12x9000 --content "$src/content" 2>&1); code=$?
set -e
[ "$code" -eq 2 ] && printf '%s\n' "$out" | grep -q -- "--window-size needs" \
  || { echo "FAIL: --window-size 12x9000 gave ($code) $out"; exit 1; }
echo "screen fitting:$shots"
