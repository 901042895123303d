#!/usr/bin/env bash
# The command line: every bad value is one line on stderr and exit code 2, before any file is
# opened; outputs never overwrite an input, a content file or each other.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
content="$src/tests/fixtures/pointer-content"
echo '[]' > "$tmp/in.input.json"

# expect CODE ARGS...: exit CODE with exactly one line on stderr and nothing on stdout.
expect() {
  local want="$1"; shift
  set +e
  "$rondo" "$@" >"$tmp/out" 2>"$tmp/err"
  local code=$?
  set -e
  # The line is UTF-8 whatever the arguments held.
  if [ "$code" -ne "$want" ] || [ "$(wc -l <"$tmp/err")" -ne 1 ] || [ -s "$tmp/out" ] ||
     ! iconv -f UTF-8 -t UTF-8 "$tmp/err" >/dev/null 2>&1; then
    echo "expected one line and exit $want for: $*"; echo "got ($code):"; cat "$tmp/err" "$tmp/out"; exit 1
  fi
}
h=(--headless --content "$content" --data-dir "$tmp/data")
# Paths longer than the system allows: one name too long, and a path too long in all.
long=$(printf 'a%.0s' {1..5000})
deep=$tmp$(printf '/%0200d' {1..30})
while IFS='|' read -r args; do
  # shellcheck disable=SC2086
  eval "expect 2 \"\${h[@]}\" $args"
done <<'CASES'
--seconds 1e300
--seconds 1e9
--seconds -1
--seconds nan
--seconds inf
--seconds ' 5'
--seconds 5x
--seconds ''
--fps 0
--fps 1e400
--build-index 4294967297
--build-index -1
--build-index 1.5
--seed 4294967296
--seed -1
--seed 99999999999999999999
--scene ''
--input ''
--trace ''
--wav ''
--data-dir ''
--content ''
--wall-clock 2026-02-31T00:00:00
--wall-clock 2025-02-29
--wall-clock 2026-01-01T12:00:00junk
--wall-clock ' 2026-01-01'
--screenshot 11:"$tmp/late.png"
--screenshot 2.5:
--screenshot abc:"$tmp/x.png"
--seconds 1 --screenshot 1.5:"$tmp/late.png"
--trace "$tmp/in.input.json" --input "$tmp/in.input.json"
--wav "$tmp/in.input.json" --input "$tmp/in.input.json"
--screenshot 1:"$tmp/in.input.json" --input "$tmp/in.input.json"
--trace "$tmp/same" --wav "$tmp/same"
--trace "$tmp/same" --wav "$tmp/./sub/../same"
--screenshot 1:"$tmp/a.png" --screenshot 2:"$tmp/a.png"
--trace "$content/build.json"
--wav "$content/new-file.wav"
--trace "$tmp"
--bogus
--scene $'two\nlines'
--content "$long"
--content "$deep"
--scene "$long"
--scene "$deep"
--input "$deep"
--trace "$deep"
--wav "$tmp/$long.wav"
--content $'\xff\xfe'
--scene $'L\xffx'
--input $'/tmp/\xff.json'
--wav $'/no/such/\xff.wav'
--language $'\xff'
$'--\xff'
CASES

# Identity, not only the name: a symlink and a hard link to the input are the input.
ln -s "$tmp/in.input.json" "$tmp/link.json"
ln "$tmp/in.input.json" "$tmp/hard.json"
expect 2 "${h[@]}" --input "$tmp/in.input.json" --trace "$tmp/link.json"
expect 2 "${h[@]}" --input "$tmp/in.input.json" --wav "$tmp/hard.json"
ln "$content/build.json" "$tmp/content-link.json"
expect 2 "${h[@]}" --trace "$tmp/content-link.json"
mkdir -p "$tmp/data"
echo '{"levelUnlocked": 5}' > "$tmp/data/Progression.dat"
expect 2 "${h[@]}" --trace "$tmp/data/Progression.dat"
[ "$(cat "$tmp/in.input.json")" = "[]" ] && grep -q levelUnlocked "$tmp/data/Progression.dat"
# Nothing was written by the refused runs.
[ ! -e "$tmp/same" ] && [ ! -e "$tmp/a.png" ] && [ ! -e "$tmp/late.png" ] && [ ! -e "$content/new-file.wav" ]

# Good values at the edges run.
"$rondo" "${h[@]}" --seconds 0 --seed 4294967295 --build-index 0 --wall-clock 2024-02-29T23:59:59
"$rondo" "${h[@]}" --seconds 1 --screenshot 1:"$tmp/end.png" --trace /dev/null --wav /dev/null
[ -s "$tmp/end.png" ]
"$rondo" --help | grep -q -- "--wall-clock T"

# Windowed with no display: said, exit 1 (not an unseen window forever).
set +e
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen timeout 20 "$rondo" --content "$content" \
  --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err"
code=$?
set -e
[ "$code" -eq 1 ] || { echo "windowed without a display exited $code"; cat "$tmp/err"; exit 1; }
grep -q "no display" "$tmp/err"
echo "command line checked"
