#!/usr/bin/env bash
# Regenerates the level editor's pictures in docs/ (editor-1280x720.png, editor-390x844.png,
# editor-ja.png): a board of the fourth chapter made by scripted taps on the editor's traced
# controls, the emitter selected.
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-./build/release/app/rondo}"
[ -x "$bin" ] || { echo "build the game first (cmake --preset release && cmake --build --preset release), or pass the rondo binary"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp/make.json" <<'PY'
import json, sys
def tap(control, after=0.12, until=None, at=None):
    e = {"kind": "tap", "control": control, "after": after}
    if until: e["until"] = until
    if at: e["at"] = at
    return e
s = [tap("Make", until={"kind": "control", "name": "Make", "shown": True}, after=0.3),
     tap("Sounds", until={"kind": "control", "name": "Sounds", "shown": True}, after=0.4)]
s += [tap("Sounds") for _ in range(2)]
s += [tap("Rail"), tap("Cell 2 0"), tap("Select"), tap("Cell 2 0"), tap("Turn"), tap("Switch"),
      tap("Slider"), tap("Cell 2 0"), tap("Goal"), tap("Cell 3 1", at=[0.5, 0.92]),
      tap("Half"), tap("Cell 4 3"), tap("Portal"), tap("Cell 0 4"), tap("Portal"), tap("Cell 4 0"),
      tap("Character"), tap("Cell 0 2"), tap("Spot"), tap("Cell 1 3"),
      tap("Separator"), tap("Cell 3 3", at=[0.08, 0.5]), tap("Block"), tap("Cell 1 1"),
      tap("Emitter"), tap("Cell 0 0", at=[0.92, 0.5])]
json.dump(s, open(sys.argv[1], "w"))
PY
shot() {  # shot OUT [ARGS...]
  "$bin" --headless --seconds 8 --content content --data-dir "$tmp/data-$1" \
    --input "$tmp/make.json" --screenshot "7.5:docs/$1" "${@:2}" 2>/dev/null
  echo "docs/$1 ($(wc -c < "docs/$1") bytes)"
}
shot editor-1280x720.png
shot editor-390x844.png --window-size 390x844
shot editor-ja.png --language Japanese
