#!/usr/bin/env bash
# The game's pictures in docs/shots/: the title, a level being played, an intermission, the
# credits and the pause menu, on a 1280x720 screen and on a phone held upright (390x844), in
# English and in Japanese: docs/shots/<picture>-<size>-<language>.png. Headless, so every run
# draws the same pixels.
#   scripts/screenshots.sh [path/to/rondo]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-./build/release/app/rondo}"
[ -x "$bin" ] || { echo "build the game first (cmake --preset release && cmake --build --preset release), or pass the rondo binary"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p docs/shots
echo '[{"time": 1.2, "kind": "key", "key": "escape"}]' > "$tmp/pause.json"
echo '[]' > "$tmp/none.json"
shot() {  # shot NAME SCENE INPUT TIME SIZE LANGUAGE
  local out="docs/shots/$1-$5-$6.png" language=English
  [ "$6" = ja ] && language=Japanese
  "$bin" --headless --scene "$2" --seconds "$4" --seed 1 --content content --data-dir "$tmp/data-$1-$5-$6" \
    --input "$3" --window-size "$5" --language "$language" --screenshot "$4:$out" 2>/dev/null
  echo "$out ($(wc -c < "$out") bytes)"
}
for size in 1280x720 390x844; do
  for lang in en ja; do
    shot title Title "$tmp/none.json" 6.2 "$size" "$lang"
    shot level Level1 content/demos/Level1.input.json 7 "$size" "$lang"
    shot intermission Intermission1 "$tmp/none.json" 4.4 "$size" "$lang"
    shot credits Credits "$tmp/none.json" 16 "$size" "$lang"
    shot pause Level1 "$tmp/pause.json" 1.6 "$size" "$lang"
  done
done
