#!/usr/bin/env bash
# The headless demo: plays the first level (or the given scene) with its scripted input and
# names the files it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=./build/release/app/rondo
out=out/demo
mkdir -p "$out"
scene="${1:-Level1}"
args=(--headless --scene "$scene" --seconds 12 --trace "$out/trace.jsonl" --wav "$out/audio.wav"
      --data-dir "$out/data" --screenshot "6:$out/frame-6s.png")
# The taps that play the scene, when they are committed.
[ -f "content/demos/$scene.input.json" ] && args+=(--input "content/demos/$scene.input.json")
"$bin" "${args[@]}"
echo "Headless demo of scene '$scene' done. Files written:"
for f in "$out"/*; do [ -f "$f" ] && echo "  $f"; done
