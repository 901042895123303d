#!/usr/bin/env bash
# Two headless runs with the same arguments write byte-identical traces; bad arguments and bad
# content give one line and exit code 2.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

run() {
  "$rondo" --headless --seconds 3 --seed 7 --data-dir "$tmp/data-$1" --trace "$tmp/trace-$1.jsonl" \
    --content "$src/content" "${@:2}"
}
run a
run b
cmp "$tmp/trace-a.jsonl" "$tmp/trace-b.jsonl"
grep -q '"kind":"scene","event":"loaded"' "$tmp/trace-a.jsonl"

expect_exit2() {
  set +e
  out=$("$rondo" "$@" 2>&1)
  code=$?
  set -e
  if [ "$code" -ne 2 ] || [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ]; then
    echo "expected one line and exit 2 for: $*"; echo "got ($code): $out"; exit 1
  fi
}
expect_exit2 --headless --bogus
expect_exit2 --headless --seconds abc
expect_exit2 --headless --scene NoSuchScene --content "$src/content"
expect_exit2 --headless --content "$src/tests/fixtures/content" --scene BadField
expect_exit2 --headless --content "$src/content" --input "$tmp/no-such-input.json"
"$rondo" --help | grep -q -- "--headless"
"$rondo" --version | grep -q "rondo"
"$rondo" --list-scenes --content "$src/content" | grep -q "Start"
echo "headless runs repeat exactly"
