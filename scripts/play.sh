#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it: in a window when there is a display
# (from the title, where Play goes on from the player's saved place; other arguments go to the
# game), otherwise the headless demo, whose output files are named on screen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target rondo
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/app/rondo "$@"
fi
bash scripts/demo.sh "$@"
