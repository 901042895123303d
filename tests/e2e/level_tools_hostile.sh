#!/usr/bin/env bash
# The level tools (tools/make_levels.py, tools/solve_levels.py) on hostile forms: each is refused
# with one line naming the form and the line (exit code 2, the code of every form mistake), no
# traceback, nothing written, and within seconds, whatever its size: board size, level count,
# line length and the digits of every number are bounded before they can cost time or memory.
set -euo pipefail
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
make="$src/tools/make_levels.py"
solve="$src/tools/solve_levels.py"

head='chapter 9 "Test"
tempo 120
'
ok='level Level90
|       |
| . . . |
|       |
| .E. Q |
|   g   |
E emitter Red NE
Q quarter Left
g goal Red
'
# Each case: a name, the line the error names, a pattern of its text, and a command writing the
# form to $f.
cases=(
  "non-UTF-8|3|not UTF-8|printf '%s' \"\$head\" >\"\$f\"; printf 'key C\\xff major\\n' >>\"\$f\"; printf '%s' \"\$ok\" >>\"\$f\""
  "superscript chapter|1|chapter NUMBER|printf 'chapter \\xc2\\xb2\\n' >\"\$f\""
  "5000-digit chapter|1|more than 1000 characters|printf 'chapter %s\\n' \$(printf '9%.0s' {1..5000}) >\"\$f\""
  "5000-digit tempo|2|more than 1000 characters|printf 'chapter 9\\ntempo %s\\n' \$(printf '1%.0s' {1..5000}) >\"\$f\""
  "400-digit chapter|1|chapter NUMBER|printf 'chapter %s\\n' \$(printf '9%.0s' {1..400}) >\"\$f\""
  "400-digit tempo|2|tempo BPM|printf 'chapter 9\\ntempo %s.5\\n' \$(printf '1%.0s' {1..400}) >\"\$f\""
  "400-digit note|10|note N|printf '%s' \"\$head\${ok/quarter Left/quarter Left note \$(printf '7%.0s' {1..400})}\" >\"\$f\""
  "400-digit walls|4|walls from X Y|{ printf '%slevel Level90\\nwalls from %s 0' \"\$head\" \$(printf '3%.0s' {1..400}); printf '%s' \"\${ok#level Level90}\"; } >\"\$f\""
  "long level name|3|level NAME|printf '%s' \"\$head\${ok/Level90/Level\$(printf '1%.0s' {1..400})}\" >\"\$f\""
  "long object name|10|1 to 64 characters|printf '%s' \"\$head\${ok/quarter Left/quarter Left name \$(printf 'x%.0s' {1..200})}\" >\"\$f\""
  "long line|3|more than 1000 characters|printf '%sabout %s\\n' \"\$head\" \$(printf 'y%.0s' {1..5000}) >\"\$f\""
  "fifo|1|not a regular file|mkfifo \"\$f\""
  "200x200 quarter blocks|3|at most 12 x 12 cells|python3 -c 'import sys; w=200; sys.stdout.write(\"chapter 9\\nlevel Level90\\n\" + (\"|\" + \" \" * (2*w+1) + \"|\\n\" + \"| \" + \"Q \" * w + \"|\\n\") * w + \"Q quarter Up\\n\")' >\"\$f\""
  "10000 levels|200|more than 99 levels|python3 -c 'import sys; sys.stdout.write(\"chapter 9\\n\" + \"\".join(\"level Level%d\\n| . |\\n\" % (n % 900 + 1) for n in range(10000)))' >\"\$f\""
)
for case in "${cases[@]}"; do
  IFS='|' read -r name line pattern write <<<"$case"
  f="$tmp/form.levels"
  rm -rf "$f" "$tmp/out"
  eval "$write"
  for tool in make solve; do
    if [ "$tool" = make ]; then cmd=(python3 "$make" --out "$tmp/out" "$f"); else cmd=(python3 "$solve" --form "$f" --table); fi
    set +e
    timeout 10 "${cmd[@]}" >"$tmp/stdout.txt" 2>"$tmp/err.txt" </dev/null
    code=$?
    set -e
    [ "$code" -ne 124 ] || { echo "FAIL ($name, $tool): still running after 10 s"; exit 1; }
    [ "$code" -eq 2 ] || { echo "FAIL ($name, $tool): exit code $code, wanted 2"; cat "$tmp/err.txt"; exit 1; }
    [ "$(wc -l <"$tmp/err.txt")" -eq 1 ] || { echo "FAIL ($name, $tool): not one line:"; head -c 2000 "$tmp/err.txt"; exit 1; }
    grep -q "form.levels:$line: .*$pattern" "$tmp/err.txt" \
      || { echo "FAIL ($name, $tool): expected line $line '$pattern', got:"; head -c 500 "$tmp/err.txt"; exit 1; }
    [ "$(wc -c <"$tmp/err.txt")" -lt 400 ] || { echo "FAIL ($name, $tool): the error echoes the input"; exit 1; }
    [ ! -e "$tmp/out" ] || { echo "FAIL ($name, $tool): a refused form wrote $(ls "$tmp/out")"; exit 1; }
  done
done
# Within the bounds, a 12 x 12 floor of quarter blocks is a valid form the solver could not
# search in a lifetime (4^144 facings): its search stops at its budget with the level's line.
python3 -c '
import sys; w = 12
grid = [[" "] * (2 * w + 1) for _ in range(2 * w + 1)]
for y in range(w):
    for x in range(w): grid[2 * y + 1][2 * x + 1] = "Q"
grid[2 * w][3], grid[0][1] = "E", "g"
sys.stdout.write("chapter 9\nlevel Level90\n" + "\n".join("|" + "".join(r) + "|" for r in grid)
                 + "\nQ quarter Up\nE emitter Red NE\ng goal Red\n")' >"$tmp/big.levels"
set +e
timeout 10 python3 "$solve" --form "$tmp/big.levels" --table >/dev/null 2>"$tmp/err.txt"
code=$?
set -e
[ "$code" -eq 2 ] && grep -q "big.levels:2: Level90: more than .* streams to trace" "$tmp/err.txt" \
  || { echo "FAIL (12x12 quarter blocks): exit code $code"; cat "$tmp/err.txt"; exit 1; }
echo "level tools: ${#cases[@]} hostile forms refused with their line, quickly, by both tools"
