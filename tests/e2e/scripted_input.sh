#!/usr/bin/env bash
# The real binary, headless, plays an input script on a small scene: each event arrives at the
# first frame at or after its time and hits the object under it; bad scripts are reported.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
content="$src/tests/fixtures/pointer-content"

cat > "$tmp/play.input.json" <<'JSON'
[{"time": 1.0, "kind": "tap", "world": [0.5, 1.5]},
 {"time": 2, "kind": "drag", "world": [0, 0], "to": [2, 0], "duration": 0.5},
 {"time": 2.8, "kind": "tap", "world": [-3, 0]},
 {"time": 3, "kind": "key", "key": "escape"},
 {"time": 4, "kind": "focus", "value": false}]
JSON
"$rondo" --headless --seconds 5 --content "$content" --data-dir "$tmp/data" --input "$tmp/play.input.json" \
  --trace "$tmp/trace.jsonl"
trace="$tmp/trace.jsonl"

expect() {
  if ! grep -q -E "$1" "$trace"; then
    echo "trace lacks: $1"; grep '"kind":"input"' "$trace" || true; exit 1
  fi
}
# 60 fps: 1.0 s is frame 60; a release never shares its press's frame.
expect '"kind":"input","frame":60,.*"event":"down","pointer":-1,.*"hit":"Button"'
expect '"kind":"input","frame":61,.*"event":"up",.*"hit":"Button"'
expect '"kind":"input","frame":120,.*"event":"down",.*"hit":"Backdrop"'
expect '"kind":"input","frame":150,.*"event":"up",.*"world":\[2(\.0[0-9]*)?,'
# The glass in front is on "Ignore Raycast": the pointer reaches the backdrop behind it.
expect '"kind":"input","frame":168,.*"event":"down",.*"hit":"Backdrop"'
expect '"kind":"input","frame":180,.*"event":"key","key":"escape"'
expect '"kind":"input","frame":240,.*"event":"focus","value":false'
[ "$(grep -c '"kind":"input"' "$trace")" -eq 8 ]

# Two runs repeat exactly.
"$rondo" --headless --seconds 5 --content "$content" --data-dir "$tmp/data" --input "$tmp/play.input.json" \
  --trace "$tmp/again.jsonl"
cmp "$trace" "$tmp/again.jsonl"

# A bad script is a bad argument: one line naming the event and field, exit code 2.
echo '[{"time": 0.5, "kind": "swipe"}, {"time": 1, "kind": "key", "key": "escape"}]' > "$tmp/bad.input.json"
set +e
err=$("$rondo" --headless --seconds 2 --content "$content" --data-dir "$tmp/data" --input "$tmp/bad.input.json" \
  --trace "$tmp/bad.jsonl" 2>&1)
code=$?
set -e
[ "$code" -eq 2 ]
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ]
printf '%s\n' "$err" | grep -q "bad.input.json: event 0, field 'kind'"
echo "scripted input plays on time"
