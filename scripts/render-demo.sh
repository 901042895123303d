#!/usr/bin/env bash
# Regenerates docs/render-demo.png: a headless screenshot of the render demo scene (shapes, a
# trail, particles, world and UI text), and checks that a second run gives the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-./build/release/app/rondo}"
[ -x "$bin" ] || { echo "build the game first (cmake --preset release && cmake --build --preset release), or pass the rondo binary"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
run() {
  "$bin" --headless --scene RenderDemo --seconds 1.3 --content content --data-dir "$tmp/data" \
    --screenshot "1.2:$1"
}
run "$tmp/a.png"
run "$tmp/b.png"
cmp "$tmp/a.png" "$tmp/b.png" || { echo "the two runs drew different frames"; exit 1; }
cp "$tmp/a.png" docs/render-demo.png
echo "docs/render-demo.png written ($(wc -c < docs/render-demo.png) bytes, identical across two runs)"
