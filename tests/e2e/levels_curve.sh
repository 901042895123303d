#!/usr/bin/env bash
# The difficulty curve of the level set (docs/levels.md, "Difficulty"): the solver measures every
# level of every chapter and `tools/solve_levels.py --curve` fails when a chapter's first level is
# not easy, a chapter does not rise (one short breather allowed) or does not end on its hardest,
# the final chapter's last levels need fewer than 8 actions or are solved by more than 1 % of
# their configurations, or a level's stored score is not the solver's. The shipped chapters keep
# the curve; chapters put together from shipped levels that break each rule are refused, naming
# the level's line.
set -euo pipefail
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
solve="$src/tools/solve_levels.py"

python3 "$solve" --curve >"$tmp/table.txt" 2>"$tmp/err.txt" || { echo "FAIL: the shipped levels break the curve:"; cat "$tmp/err.txt"; exit 1; }
levels=$(($(wc -l <"$tmp/table.txt") - 1))
[ "$levels" -ge 40 ] || { echo "FAIL: $levels levels measured"; exit 1; }
chapters=$(tail -n +2 "$tmp/table.txt" | cut -f1 | sort -u | wc -l)
[ "$chapters" -ge 6 ] || { echo "FAIL: $chapters chapters measured"; exit 1; }

# Fixture chapters made of shipped levels (their forms as written, score lines included).
export SRC="$src" TMP="$tmp"
python3 - <<'PY'
import os, pathlib, re, subprocess, sys
src, tmp = pathlib.Path(os.environ["SRC"]), pathlib.Path(os.environ["TMP"])
blocks = {}
for form in sorted((src / "content/levels").glob("*.levels")):
    text = form.read_text()
    for m in re.finditer(r"^level (Level\d+)\n(.*?)(?=^level |\Z)", text, re.S | re.M):
        blocks[m.group(1)] = m.group(0)

def chapter(number, names, edit=lambda name, block: block):
    return f'chapter {number} "Fixture"\ntempo 120\n\n' + "\n".join(edit(n, blocks[n]) for n in names)

def faults(*chapters):
    form = tmp / "fixture.levels"
    form.write_text("\n".join(chapters))
    out = subprocess.run([sys.executable, str(src / "tools/solve_levels.py"), "--form", str(form), "--curve"],
                         capture_output=True, text=True)
    return out.returncode, out.stderr

def line_of(name, text):
    return next(i for i, l in enumerate(text.splitlines(), 1) if l == f"level {name}")

hard_end = ["Level34", "Level40", "Level41"]
cases = [
    # name, chapters, the level the fault names, its text
    ("the first level is hard", [chapter(1, ["Level15", "Level16"]), chapter(2, hard_end)], "Level15",
     "the first level of chapter 1 scores 15, above 6"),
    ("two falls in a chapter", [chapter(1, ["Level1", "Level3", "Level4", "Level2", "Level5"]), chapter(2, hard_end)],
     "Level2", "scores 3 after 5; a chapter rises, with one breather"),
    ("a fall longer than a breather", [chapter(1, ["Level6", "Level15", "Level10"]), chapter(2, hard_end)],
     "Level10", "scores 8 after 15"),
    ("the last level is not the hardest", [chapter(1, ["Level1", "Level3", "Level4"]), chapter(2, hard_end)],
     "Level4", "the last level of chapter 1 is not its hardest"),
    ("the final chapter ends easy", [chapter(1, ["Level6", "Level15"]), chapter(2, ["Level1", "Level40", "Level10"])],
     "Level10", "needs 5 actions and is solved by 12.5% of configurations"),
    ("a stored score is off", [chapter(1, ["Level6", "Level9"], lambda n, b: b.replace("score 8\n", "score 7.5\n")),
                               chapter(2, hard_end)], "Level9", "stored score 7.5, the solver gives 8"),
]
for name, chapters, level, text in cases:
    code, err = faults(*chapters)
    if code != 1: raise SystemExit(f"FAIL ({name}): exit code {code}, wanted 1: {err}")
    line = line_of(level, (tmp / "fixture.levels").read_text())
    if not re.search(rf"fixture\.levels:{line}: {level}: .*{re.escape(text)}", err):
        raise SystemExit(f"FAIL ({name}): expected line {line} {level}: '{text}', got:\n{err}")
code, err = faults(chapter(1, ["Level6", "Level9"]), chapter(2, hard_end))
if code != 0: raise SystemExit(f"FAIL: a chapter that keeps the curve was refused:\n{err}")
print(f"curve: {len(cases)} broken fixture chapters refused with their line")

# The solver's search branches only on the pieces a stream reaches: on every shipped level small
# enough to try configuration by configuration, it finds the same solving ones and the same
# fewest solution as trying them all.
import itertools
sys.path.insert(0, str(src / "tools"))
import solve_levels as sl
tried = 0
for level in sl.levels_of(sorted((src / "content/levels").glob("*.levels"))):
    board = sl.Board(level)
    if len(list(itertools.product(*(range(n) for n in board.choices())))) > 4096: continue
    every = [a for a in itertools.product(*(range(n) for n in board.choices())) if board.solves(a) is True]
    d = board.difficulty()
    if d.solving != len(every): raise SystemExit(f"FAIL ({level.name}): the search finds {d.solving} solving configurations, trying every one {len(every)}")
    if d.best != min(every, key=lambda a: (board.cost(a), a)): raise SystemExit(f"FAIL ({level.name}): the search's fewest solution {d.best} is not the fewest of all")
    tried += 1
print(f"search: the same solutions as trying every configuration on {tried} levels")
PY
echo "levels curve: $levels levels in $chapters chapters keep the curve; their stored scores are the solver's"
