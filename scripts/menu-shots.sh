#!/usr/bin/env bash
# Regenerates the menu's pictures in docs/: the pause menu over Level 1 in German at 1280x720
# (menu-de.png), the level selection in Japanese (menu-ja.png), and the pause menu on an
# upright screen and a phone's (menu-720x1280.png, menu-390x844.png), and the board alone there
# (board-720x1280.png, board-390x844.png).
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-./build/release/app/rondo}"
[ -x "$bin" ] || { echo "build the game first (cmake --preset release && cmake --build --preset release), or pass the rondo binary"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Escape opens the menu; the taps aim at the "Levels" control wherever it is.
echo '[{"time": 1.2, "kind": "key", "key": "escape"}]' > "$tmp/open.json"
echo '[{"time": 1.2, "kind": "key", "key": "escape"}, {"time": 1.6, "kind": "tap", "control": "Levels"}]' > "$tmp/levels.json"
shot() {  # shot OUT INPUT TIME [ARGS...]
  "$bin" --headless --scene Level1 --seconds "$3" --content content --data-dir "$tmp/data" \
    --input "$tmp/$2.json" --screenshot "$3:docs/$1" "${@:4}" 2>/dev/null
  echo "docs/$1 ($(wc -c < "docs/$1") bytes)"
}
shot menu-de.png open 1.6 --language German
shot menu-ja.png levels 2 --language Japanese
shot menu-720x1280.png open 1.6 --window-size 720x1280
shot menu-390x844.png open 1.6 --window-size 390x844
# And the board alone on the two upright screens (the level frames its board to the width).
echo '[]' > "$tmp/none.json"
shot board-720x1280.png none 1.6 --window-size 720x1280
shot board-390x844.png none 1.6 --window-size 390x844
