#!/usr/bin/env bash
# The browser build played on a phone: builds the page (bash scripts/web.sh --no-serve; the
# libraries are built once and kept), then headless Chromium with a portrait phone viewport taps
# through it by touch (tests/e2e/web/phone.js). Runs only with RONDO_WEB_TEST=1; skipped where
# emscripten or chromium is missing.
set -euo pipefail
src="$2"
# The page build takes minutes after each change: it runs where it is asked for (CI sets this
# where it has the cores), not in every developer's test run.
if [ "${RONDO_WEB_TEST:-0}" != 1 ]; then
  echo "SKIPPED: set RONDO_WEB_TEST=1 to build the page and play it in headless Chromium"
  exit 77
fi
missing=()
command -v emcc >/dev/null || missing+=(emscripten)
command -v "${CHROMIUM:-chromium}" >/dev/null || missing+=(chromium)
command -v node >/dev/null || missing+=(node)
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED: the browser build's test needs ${missing[*]} (bash scripts/install-deps.sh web-test)"
  exit 77
fi
bash "$src/scripts/web.sh" --no-serve
node "$src/tests/e2e/web/phone.js" "$src/build/web" "$PWD/web-phone"
