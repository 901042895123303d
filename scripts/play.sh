#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it: in a window when there is a display
# (the first level unless other arguments are given), otherwise the headless demo, whose output
# files are named on screen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target rondo
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  [ $# -eq 0 ] && set -- --scene Level1
  exec ./build/release/app/rondo "$@"
fi
bash scripts/demo.sh "$@"
