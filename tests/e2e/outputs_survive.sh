#!/usr/bin/env bash
# Output files: a failed write is an error and a nonzero exit, and a headless run killed at any
# moment leaves only readable files (a WAV with a valid header, whole JSON lines).
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
content="$src/tests/fixtures/pointer-content"
run=(--headless --content "$content" --data-dir "$tmp/data")

# expect_fail WHAT ARGS...: a nonzero exit with one line on stderr that contains WHAT.
expect_fail() {
  local what="$1"; shift
  set +e
  "$rondo" "${run[@]}" "$@" >/dev/null 2>"$tmp/err"
  local code=$?
  set -e
  if [ "$code" -eq 0 ] || [ "$(wc -l <"$tmp/err")" -ne 1 ] || ! grep -q "$what" "$tmp/err"; then
    echo "expected a failure naming '$what' for: $*"; echo "got ($code):"; cat "$tmp/err"; exit 1
  fi
}
touch "$tmp/plain"
expect_fail "trace file '/dev/full'" --seconds 1 --trace /dev/full
expect_fail "WAV file '/dev/full'" --seconds 1 --wav /dev/full
expect_fail "screenshot '$tmp/plain/shot.png'" --seconds 1 --screenshot 0.5:"$tmp/plain/shot.png"

# Killed at random moments, from at once to near the end of a 3-second run.
python3 - "$rondo" "$tmp" "${run[@]}" <<'PY'
import json, os, random, signal, subprocess, sys, time, wave
rondo, tmp, args = sys.argv[1], sys.argv[2], sys.argv[3:]
random.seed(21)
out = os.path.join(tmp, "killed")
for i in range(60):
    os.makedirs(out, exist_ok=True)
    p = subprocess.Popen([rondo, *args, "--seconds", "3", "--wav", f"{out}/a.wav", "--trace", f"{out}/t.jsonl"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(random.choice([0, 0.001, 0.005]) if i % 3 == 0 else random.uniform(0, 0.25))
    p.send_signal(signal.SIGKILL)
    p.wait()
    for name in os.listdir(out):
        path = os.path.join(out, name)
        if ".wav" in name:
            with wave.open(path) as w:  # raises on a missing or broken header
                assert w.getnchannels() == 2 and w.getframerate() == 48000, name
                w.readframes(w.getnframes())
        else:
            with open(path, encoding="utf-8") as f:
                for line in f:
                    assert line.endswith("\n"), f"{name}: a partial line after a kill"
                    json.loads(line)
    for name in os.listdir(out):
        os.remove(os.path.join(out, name))
print("60 killed runs left only readable files")
PY
echo "outputs survive"
