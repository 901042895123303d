#!/usr/bin/env bash
# Draws docs/levels.png, the contact sheet of every level in the build list, each one solved:
# the level is played headless by its committed solution and pictured once the totem has
# reached stage 3 (a bar after, or at the end of a 30 s run), then the pictures are tiled five
# to a row in build order with ffmpeg. Beside it, docs/difficulty.png: the difficulty curve,
# every level's score from tools/solve_levels.py --table, chapter by chapter (ImageMagick).
# Run it from anywhere after a release build:
#
#   scripts/levels_sheet.sh [build/release/app/rondo] [docs/levels.png] [docs/difficulty.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rondo="${1:-$root/build/release/app/rondo}"
out="${2:-$root/docs/levels.png}"
curve="${3:-$root/docs/difficulty.png}"
command -v ffmpeg >/dev/null || { echo "levels_sheet: needs ffmpeg on the PATH" >&2; exit 1; }
command -v convert >/dev/null || { echo "levels_sheet: needs ImageMagick's convert on the PATH" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

levels=$(python3 - "$root/content" <<'PY'
import json, pathlib, sys
root = pathlib.Path(sys.argv[1])
for path in json.loads((root / "build.json").read_text())["scenes"]:
    name = pathlib.Path(path).name.split(".")[0]
    if name.startswith("Level"): print(name)
PY
)
i=0
for level in $levels; do
  i=$((i + 1))
  demo="$root/content/demos/$level.input.json"
  [ -f "$demo" ] || { echo "levels_sheet: $level has no solution $demo" >&2; exit 1; }
  # First find when the level is solved, then picture it a bar later.
  "$rondo" --headless --scene "$level" --seconds 30 --data-dir "$tmp/data" --input "$demo" \
    --trace "$tmp/$level.jsonl" 2>/dev/null
  at=$(python3 - "$tmp/$level.jsonl" <<'PY'
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1])]
t = [r["clock"] for r in rows if r["kind"] == "totem" and r["stage"] == 3]
if not t: sys.exit(f"levels_sheet: {sys.argv[1]} never reached stage 3")
rhythm = [r for r in rows if r["kind"] == "rhythm"]
bar = 60.0 * rhythm[-1]["beatsPerBar"] / rhythm[-1]["bpm"] if rhythm else 2.0  # the level's tempo
print(round(min(t[0] + bar, 29.9), 4))
PY
)
  "$rondo" --headless --scene "$level" --seconds 30 --data-dir "$tmp/data" --input "$demo" \
    --screenshot "$at:$tmp/$(printf '%02d' "$i").png" 2>/dev/null
  echo "levels_sheet: $level solved, pictured at ${at} s"
done
rows=$(( (i + 4) / 5 ))
ffmpeg -loglevel error -y -i "$tmp/%02d.png" \
  -vf "scale=384:216:flags=area,tile=5x${rows}:padding=6:margin=6:color=0x0b0f17" -frames:v 1 "$out"
echo "levels_sheet: wrote $out ($i levels)"

python3 "$root/tools/solve_levels.py" --table >"$tmp/table.tsv"
python3 "$root/scripts/lib/difficulty_chart.py" "$tmp/table.tsv" "$tmp/chart.mvg"
convert -size 1400x560 xc:'#0b0f17' -font DejaVu-Sans -draw "$(cat "$tmp/chart.mvg")" "$curve"
echo "levels_sheet: wrote $curve"
