#!/usr/bin/env bash
# The screenshot key, pressed by a script: the PNG lands in the data folder's screenshots/, and the
# game says where on screen (and in the trace); when it cannot be written, it says so instead.
set -euo pipefail
rondo="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo '[{"time": 0.5, "kind": "key", "key": "f12"}]' >"$tmp/f12.json"

"$rondo" --headless --scene Level1 --seconds 1 --data-dir "$tmp/data" --input "$tmp/f12.json" \
  --trace "$tmp/trace.jsonl" 2>"$tmp/log.txt"
shot=$(ls "$tmp/data/screenshots/"*.png)
[ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] || { echo "FAIL: $shot is not a PNG"; exit 1; }
grep -q "\"kind\":\"notice\",\"text\":\"Screenshot saved to $shot\"" "$tmp/trace.jsonl" ||
  { echo "FAIL: no notice naming $shot"; grep notice "$tmp/trace.jsonl"; exit 1; }
grep -q "Screenshot saved to $shot" "$tmp/log.txt" || { echo "FAIL: the log does not name $shot"; exit 1; }

# A file where the screenshots folder should be: no PNG, and the notice says why.
mkdir -p "$tmp/blocked" && : >"$tmp/blocked/screenshots"
"$rondo" --headless --scene Level1 --seconds 1 --data-dir "$tmp/blocked" --input "$tmp/f12.json" \
  --trace "$tmp/blocked.jsonl" 2>"$tmp/blocked-log.txt" || true
grep -q '"kind":"notice","text":"Screenshot not saved: ' "$tmp/blocked.jsonl" ||
  { echo "FAIL: a failed screenshot was not told"; grep notice "$tmp/blocked.jsonl" || true; exit 1; }
echo "screenshot key: saved to $(basename "$shot") and told; a blocked folder is told too"
