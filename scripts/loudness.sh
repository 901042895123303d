#!/usr/bin/env bash
# Measures how loud every level sounds: plays each level headless with its committed solution
# (content/demos/LevelN.input.json) for 40 s, music and ambience included, and reads the WAV
# with FFmpeg's EBU R128 meter (ebur128, true peak on). Prints one line per level: integrated
# loudness, true peak and the number of clipped samples.
#
#   scripts/loudness.sh [--rondo PATH] [--content DIR] [--seconds S] [--jobs N] [--check] [--fit]
#                       [Level1 Level7 ...]
#
# Without level names every level with a committed solution is measured. --check exits 1 when
# a level lies outside -16 +/- 1 LUFS, has a true peak above -1 dBTP, or clips. --fit moves
# each measured level's trim (MusicManager's "levelLoudness" in scenes/Meta.scene.json) by its
# distance from -16 LUFS and writes the scene; run it again until every level is in range (the
# master limiter makes a loud level's gain not quite linear), then commit the scene.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rondo="$root/build/release/app/rondo"
content="$root/content"
seconds=40
jobs=4
check=0
fit=0
levels=()
while [ $# -gt 0 ]; do
  case "$1" in
    --rondo) rondo="$2"; shift 2 ;;
    --content) content="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --check) check=1; shift ;;
    --fit) fit=1; shift ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    -*) echo "loudness.sh: unknown option '$1'" >&2; exit 2 ;;
    *) levels+=("$1"); shift ;;
  esac
done
[ -x "$rondo" ] || { echo "loudness.sh: no game binary at $rondo (build the release preset)" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "loudness.sh: ffmpeg is missing (apt-get install ffmpeg)" >&2; exit 2; }
if [ ${#levels[@]} -eq 0 ]; then
  while read -r f; do levels+=("$(basename "$f" .input.json)"); done < <(
    ls "$content"/demos/Level*.input.json | sort -V)
fi
for level in "${levels[@]}"; do
  [[ "$level" =~ ^Level[0-9]+$ ]] || { echo "loudness.sh: '$level' is not a level name" >&2; exit 2; }
  [ -f "$content/demos/$level.input.json" ] || {
    echo "loudness.sh: $level has no committed solution (content/demos/$level.input.json)" >&2; exit 2; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

measure() {  # measure LEVEL: writes $tmp/LEVEL.txt as "integrated truepeak clipped"
  local level="$1" wav="$tmp/$1.wav"
  if ! "$rondo" --headless --scene "$level" --seconds "$seconds" --seed 1 --data-dir "$tmp/data-$level" \
      --input "$content/demos/$level.input.json" --content "$content" --wav "$wav" \
      >"$tmp/$level.log" 2>&1; then
    echo "error" > "$tmp/$level.txt"
    return
  fi
  ffmpeg -hide_banner -nostats -i "$wav" -af ebur128=peak=true -f null - 2>"$tmp/$level.r128" || true
  python3 - "$wav" "$tmp/$level.r128" > "$tmp/$level.txt" <<'PY'
import re, sys, wave, array
with wave.open(sys.argv[1]) as w:
    samples = array.array("h", w.readframes(w.getnframes()))
clipped = sum(1 for s in samples if s >= 32767 or s <= -32768)
summary = open(sys.argv[2]).read().split("Summary:")[-1]
integrated = re.search(r"I:\s+(-?[\d.]+|-inf) LUFS", summary)
peak = re.search(r"True peak:\s+Peak:\s+(-?[\d.]+|-inf) dBFS", summary)
print(integrated.group(1) if integrated else "nan", peak.group(1) if peak else "nan", clipped)
PY
}

running=0
for level in "${levels[@]}"; do
  measure "$level" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
done
wait

failed=0
printf "%-8s  %11s  %10s  %7s\n" "level" "integrated" "true peak" "clipped"
for level in "${levels[@]}"; do
  read -r integrated peak clipped < "$tmp/$level.txt" || true
  if [ "$integrated" = "error" ]; then
    echo "$level: the game failed:" >&2
    tail -5 "$tmp/$level.log" >&2
    failed=1
    continue
  fi
  verdict=$(python3 -c "
import math, sys
i, p, c = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
bad = []
if not (math.isfinite(i) and -17.0 <= i <= -15.0): bad.append('loudness')
if not (p <= -1.0): bad.append('true peak')
if c: bad.append('clipping')
print(', '.join(bad))" "$integrated" "$peak" "$clipped")
  printf "%-8s  %6s LUFS  %5s dBTP  %7s%s\n" "$level" "$integrated" "$peak" "$clipped" \
    "${verdict:+  out of range: $verdict}"
  [ -n "$verdict" ] && failed=1
done
if [ "$fit" -eq 1 ]; then
  for level in "${levels[@]}"; do
    read -r integrated _ < "$tmp/$level.txt" || true
    echo "$level $integrated"
  done > "$tmp/measured.txt"
  python3 - "$content/scenes/Meta.scene.json" "$tmp/measured.txt" <<'PY'
import json, math, re, sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
found = re.search(r'"levelLoudness":\s*(\[[^\]]*\])', text)
if not found: sys.exit(f"loudness.sh: {path} has no levelLoudness list")
trims = json.loads(found.group(1))
for line in open(sys.argv[2]):
    name, measured = line.split()
    if measured == "error" or not math.isfinite(float(measured)): continue
    n = int(name[len("Level"):])
    trims += [0] * (n + 1 - len(trims))
    trims[n] = round(trims[n] + (-16.0 - float(measured)), 1)
new = '"levelLoudness": [' + ", ".join(f"{t:g}" for t in trims) + "]"
open(path, "w", encoding="utf-8").write(text[:found.start()] + new + text[found.end():])
print(f"loudness.sh: wrote {len(trims) - 1} level trims to {path}")
PY
fi
[ "$check" -eq 1 ] && [ "$failed" -eq 1 ] && exit 1
exit 0
