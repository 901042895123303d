#!/usr/bin/env bash
# The authored level form (content/levels/*.levels) and its tool, tools/make_levels.py:
#  - every committed level scene is what the tool writes from its form (none was edited by hand
#    or left behind after a change to the form);
#  - a form with a mistake is refused with its file and line and a message, exit code 2, and
#    nothing is written;
#  - a small form written from scratch gives a scene that the game loads and plays without an
#    error;
#  - the designer's solver (tools/solve_levels.py) agrees with the game: the actions of every
#    committed solution solve its level by the solver's rules too, and the first level without
#    its turn does not.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tool="$src/tools/make_levels.py"

python3 "$tool" --check || { echo "FAIL: level scenes differ from their forms"; exit 1; }

head='chapter 9 "Test"
tempo 120
'
ok='level Level90
|       |
| . . . |
|       |
| .E. Q |
|   g   |
E emitter Red NE
Q quarter Left
g goal Red
'
bad() {  # bad LINE-NUMBER PATTERN FORM-TEXT
  printf '%s' "$3" >"$tmp/bad.levels"
  rm -rf "$tmp/out"
  if python3 "$tool" --out "$tmp/out" "$tmp/bad.levels" 2>"$tmp/err.txt"; then
    echo "FAIL: accepted a form that should fail with '$2'"; cat "$tmp/bad.levels"; exit 1
  fi
  grep -q "bad.levels:$1: .*$2" "$tmp/err.txt" || { echo "FAIL: expected line $1 '$2', got:"; cat "$tmp/err.txt"; exit 1; }
  [ ! -e "$tmp/out" ] || { echo "FAIL: a refused form wrote $(ls "$tmp/out")"; exit 1; }
}
bad 7 "not in the legend" "$head${ok/E emitter Red NE/X emitter Red NE}"
bad 4 "rows differ in width" "$head${ok/| . . . |/| . . . . |}"
bad 10 "facing 'Sideways'" "$head${ok/quarter Left/quarter Sideways}"
bad 9 "colour 'Blue'" "$head${ok/emitter Red NE/emitter Blue NE}"
bad 7 "stands on an edge" "$head${ok/| .E. Q |/| E . Q |}"
bad 7 "stands on a cell" "$head${ok/| .E. Q |/| .E.Q. |}"
bad 12 "unknown piece 'slide'" "$head${ok}s slide Up
"
bad 2 "tempo 100: the music music/Levels B.musicpart.json is made at 112.5 bpm" "${head/tempo 120/tempo 100
music \"Levels B\"}$ok"
bad 1 "before the first 'chapter'" "tempo 120
"
bad 12 "is already in the legend" "$head${ok}Q quarter Up
"
bad 3 "the totem shows three at most" "${head}level Level91
|         |
| . . . . |
| g g g g |
| .E. . . |
|         |
E emitter Red NE
g goal Red
"
bad 10 "do not name each other" "${head}level Level92
|       |
| A . B |
|       |
| .E. C |
|       |
E emitter Red NE
A portal NE to B
B portal SW to C
C portal SW to B
"

# A form from scratch: the scene loads and runs.
printf '%s' "$head$ok" >"$tmp/ok.levels"
cp -r "$src/content" "$tmp/content"
python3 "$tool" --out "$tmp/content/scenes" "$tmp/ok.levels" >/dev/null
"$rondo" --headless --content "$tmp/content" --scene Level90 --seconds 3 --data-dir "$tmp/data" \
  --trace "$tmp/trace.jsonl" 2>"$tmp/log.txt" || { cat "$tmp/log.txt"; exit 1; }
if grep -qi "error" "$tmp/log.txt"; then cat "$tmp/log.txt"; exit 1; fi
grep -q '"name":"Turner 2 0"\|Turner 2 0' "$tmp/content/scenes/Level90.scene.json" || { echo "FAIL: no quarter block"; exit 1; }
solver="$src/tools/solve_levels.py"
for level in $(python3 "$tool" --list | cut -f2); do
  python3 "$solver" "$level" --check "$src/content/demos/$level.input.json" >"$tmp/solve.txt" \
    || { echo "FAIL: the solver disagrees with $level's solution:"; cat "$tmp/solve.txt"; exit 1; }
done
python3 -c 'import json, sys; json.dump(json.load(open(sys.argv[1]))[:1], open(sys.argv[2], "w"))' \
  "$src/content/demos/Level1.input.json" "$tmp/emitter-only.json"
if python3 "$solver" Level1 --check "$tmp/emitter-only.json" >/dev/null; then
  echo "FAIL: the solver calls Level1 solved without its turn"; exit 1
fi
echo "level forms: the committed scenes match their forms; bad forms refused with their line; the solver agrees"
