#!/usr/bin/env bash
# Share codes, headless:
#  - every level of the build's forms, written as a share code with its committed solution
#    (tools/make_levels.py --codes), fits in 200 characters and, opened with --play-code and
#    played by the author's solve stored in it, asks for the same notes at the same instants
#    on the same voices as the shipped scene played by that solution;
#  - a damaged code is refused with one line and exit code 2, and writes nothing.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 "$src/tools/make_levels.py" --codes >"$tmp/codes.txt"
[ -s "$tmp/codes.txt" ] || { echo "FAIL: no codes"; exit 1; }

cat >"$tmp/check.py" <<'PY'
import concurrent.futures, json, pathlib, subprocess, sys
rondo, src, tmp = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
codes = [l.split("\t") for l in (tmp / "codes.txt").read_text().splitlines()]

def sounds(trace):
    return [(r["sound"], r.get("clip"), r["time"], r["start"], r.get("mixer"), r.get("voice"))
            for r in map(json.loads, trace.read_text().splitlines()) if r.get("kind") == "sound"]

def run(name, args):
    trace = tmp / f"{name}.jsonl"
    subprocess.run([rondo, "--headless", "--seconds", "12", "--data-dir", str(tmp / f"data-{name}"),
                    "--trace", str(trace)] + args, check=True, capture_output=True)
    return sounds(trace)

def check(level, code):
    if len(code) > 200: return f"{level}: its code is {len(code)} characters"
    shipped = run(f"{level}-shipped", ["--scene", level, "--input", str(src / "content/demos" / f"{level}.input.json")])
    shared = run(f"{level}-code", ["--play-code", code, "--author-solve"])
    if not shipped: return f"{level}: no notes"
    if shared != shipped:
        first = next(i for i, (a, b) in enumerate(zip(shared + [None], shipped + [None])) if a != b)
        return f"{level}: note {first} differs: code {shared[first:first+1]} shipped {shipped[first:first+1]}"
    return None

with concurrent.futures.ThreadPoolExecutor(4) as pool:
    results = list(pool.map(lambda c: check(*c), codes))
failed = [r for r in results if r]
for r in failed: print("FAIL:", r)
if failed: sys.exit(1)
print(f"share codes: {len(codes)} levels play the same notes from their codes "
      f"(longest code {max(len(c) for _l, c in codes)} characters)")
PY
python3 "$tmp/check.py" "$rondo" "$src" "$tmp"

# A damaged code: one line, exit code 2, no trace written.
code=$(head -1 "$tmp/codes.txt" | cut -f2)
bad="${code:0:6}$( [ "${code:6:1}" = A ] && echo B || echo A )${code:7}"
set +e
"$rondo" --headless --play-code "$bad" --trace "$tmp/bad.jsonl" 2>"$tmp/bad.txt"
rc=$?
set -e
[ "$rc" = 2 ] || { echo "FAIL: a damaged code exits $rc"; cat "$tmp/bad.txt"; exit 1; }
[ "$(wc -l <"$tmp/bad.txt")" = 1 ] || { echo "FAIL: not one line:"; cat "$tmp/bad.txt"; exit 1; }
grep -q "checksum does not match" "$tmp/bad.txt" || { echo "FAIL: $(cat "$tmp/bad.txt")"; exit 1; }
[ ! -e "$tmp/bad.jsonl" ] || { echo "FAIL: a refused code wrote its trace"; exit 1; }
echo "share codes: a damaged code is refused: $(cat "$tmp/bad.txt")"
