#!/usr/bin/env bash
# The player's journey through the first chapter in a real window (Xvfb when there is no display)
# with real mouse clicks and key presses: scripts/windowed-journey.sh, which aims every click at
# the rectangle its control traced and checks the trace as tests/e2e/journey.sh does. About a
# minute and a half of real time. Skipped where Xvfb or xdotool is missing.
set -euo pipefail
rondo="$1"
src="$2"
missing=()
command -v xdotool >/dev/null || missing+=(xdotool)
[ -n "${DISPLAY:-}" ] || command -v Xvfb >/dev/null || missing+=(xvfb)
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED: the windowed journey needs ${missing[*]} (bash scripts/install-deps.sh)"
  exit 77
fi
bash "$src/scripts/windowed-journey.sh" --rondo "$rondo"
