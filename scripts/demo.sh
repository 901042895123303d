#!/usr/bin/env bash
# The headless demo: runs the first level (or the given scene) with its scripted input and
# names the files it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=./build/release/app/rondo
out=out/demo
mkdir -p "$out"
scene="${1:-}"
args=(--headless --seconds 12 --trace "$out/trace.jsonl" --data-dir "$out/data")
[ -n "$scene" ] && args+=(--scene "$scene")
# A picture of the frame six seconds in.
args+=(--screenshot "6:$out/frame-6s.png")
# Scripted input for the scene, when one is committed.
name="${scene:-$("$bin" --list-scenes | head -n 1 | cut -f2)}"
[ -f "content/demos/$name.input.json" ] && args+=(--input "content/demos/$name.input.json")
"$bin" "${args[@]}"
echo "Headless demo of scene '$name' done. Files written:"
for f in "$out"/*; do [ -f "$f" ] && echo "  $f"; done
