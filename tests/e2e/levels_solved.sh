#!/usr/bin/env bash
# Every level in the build list, headless, played by its committed solution
# content/demos/<scene>.input.json (levels run in parallel). A level without one fails the check,
# before anything runs (the check is first tried on a copy of the content with one solution
# taken away, which must fail). For every level:
#  - the totem reaches stage 3 and holds it for at least two bars, to the end of the run, and
#    never skips a stage;
#  - every catch asks for the goal's note at the arrival instant, half a unit after the ball was
#    taken in charge, and its voice starts at the frame of that DSP instant; the goal lights at
#    that instant and goes dark only a bar after its last catch; a lit goal shows no miss;
#  - every note asked for starts at the frame of its DSP instant;
#  - once solved the level is music: the notes of the last two whole bars are the same, note for
#    note and frame for frame, one bar apart (a phrase that loops with the bar);
#  - two runs write identical traces and audio;
#  - when its form says "needs all" (the default), the taps with any one tapped piece's taps
#    taken out do not reach stage 3; otherwise the taps without the last one do not.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

export E2E_DIR="$src/tests/e2e"
cat >"$tmp/check.py" <<'PY'
import concurrent.futures, json, os, pathlib, subprocess, sys
sys.path.insert(0, os.environ["E2E_DIR"])

rondo, content, tmp = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
rate = 48000
# Each level's tempo from its chapter's rhythm; the grid's origin from the trace.
from rhythm import of_level, from_trace
src = pathlib.Path(sys.argv[4]) if len(sys.argv) > 4 else None

def fail(level, msg):
    raise SystemExit(f"FAIL ({level}): {msg}")

# Levels with goals, in build order, and what their forms say about their pieces.
levels = []
for path in json.loads((content / "build.json").read_text())["scenes"]:
    name = pathlib.Path(path).name.split(".")[0]
    if name.startswith("Level") and "Goal.prefab.json" in (content / path).read_text():
        levels.append(name)
if not levels: raise SystemExit("FAIL: no level with goals in the build list")
needs = {}
if src is not None:
    out = subprocess.run([sys.executable, str(src / "tools/make_levels.py"), "--list"], capture_output=True, text=True, check=True)
    for line in out.stdout.splitlines():
        cols = line.split("\t")
        needs[cols[1]] = cols[3] == "needs all"
for level in levels:
    demo = content / "demos" / f"{level}.input.json"
    if not demo.is_file(): fail(level, f"no committed solution {demo}")
if src is None:
    raise SystemExit(0)

def run(level, tag, taps, seconds):
    script = tmp / f"{level}-{tag}.input.json"
    script.write_text(json.dumps(taps))
    trace, wav, log = tmp / f"trace-{level}-{tag}.jsonl", tmp / f"out-{level}-{tag}.wav", tmp / f"log-{level}-{tag}.txt"
    with open(log, "w") as err:
        code = subprocess.run([rondo, "--headless", "--content", str(content), "--scene", level, "--seconds", str(seconds),
                               "--seed", "5", "--data-dir", str(tmp / f"data-{level}-{tag}"), "--input", str(script),
                               "--trace", str(trace), "--wav", str(wav)], stderr=err).returncode
    text = log.read_text()
    if code != 0 or "error" in text.lower(): fail(level, f"run {tag} failed:\n{text}")
    return [json.loads(l) for l in open(trace)], trace, wav

def near(a, b):
    return abs(a - b) < 1e-9

def stage3(rows):
    return [r for r in rows if r["kind"] == "totem" and r["stage"] == 3]

def check(level):
    taps = json.loads((content / "demos" / f"{level}.input.json").read_text())
    tempo = of_level(content, level)
    bar, life = tempo.bar, tempo.life
    # Long enough for every ball sent before the last tap to have retired, then two whole bars
    # (one more for a grid that starts up to a bar late, where the music took the level's tempo).
    seconds = round(max(16, (int((taps[-1]["time"] + life) / bar) + 4) * bar) + 0.5, 6)
    a, trace_a, wav_a = run(level, "a", taps, seconds)
    grid = from_trace(a, content, level)
    unit = grid.unit
    _, trace_b, wav_b = run(level, "b", taps, seconds)
    if trace_a.read_bytes() != trace_b.read_bytes(): fail(level, "two runs wrote different traces")
    if wav_a.read_bytes() != wav_b.read_bytes(): fail(level, "two runs wrote different audio")

    totem = [r for r in a if r["kind"] == "totem"]
    solved = stage3(a)
    if not solved: fail(level, f"the totem never reached stage 3: {[(r['stage'], r['clock']) for r in totem]}")
    t3 = solved[0]["clock"]
    after = [r for r in totem if r["clock"] > t3]
    if after: fail(level, f"stage 3 at {t3} was not held: {after[0]}")
    if seconds - t3 < 2 * bar: fail(level, f"stage 3 at {t3} leaves less than two bars of the run")
    for prev, cur in zip(totem, totem[1:]):
        if cur["stage"] > prev["stage"] + 1: fail(level, f"the totem skipped a stage: {prev} -> {cur}")

    goals = [r for r in a if r["kind"] == "goal"]
    charges = {}
    for r in a:
        if r["kind"] == "collision" and r["block"].startswith("Goal"):
            charges.setdefault(r["block"], []).append(r["clock"])
    sounds = [r for r in a if r["kind"] == "sound"]
    voices = [r for r in a if r["kind"] == "voice"]
    frames = {v["frame"] for v in voices}
    catch_frames = {v["frame"] for v in voices if "goal_catch" in v["clip"]}
    for g in (g for g in goals if g["event"] == "hit"):
        if not any(near(c + unit / 2, g["clock"]) for c in charges.get(g["goal"], [])):
            fail(level, f"catch {g} is not half a unit after a collision instant of its goal")
        if not any(near(s["time"], g["clock"]) and "Goal Catch" in s["sound"] for s in sounds):
            fail(level, f"no note asked for the catch {g}")
        if g["clock"] < seconds - 0.1 and round(g["clock"] * rate) not in catch_frames:
            fail(level, f"the note of {g} has no voice at frame {round(g['clock'] * rate)}")
    for name in {g["goal"] for g in goals}:
        mine = [g for g in goals if g["goal"] == name]
        hits = [g["clock"] for g in mine if g["event"] == "hit"]
        lit = [g["clock"] for g in mine if g["event"] == "lit"]
        for t in lit:
            if not any(near(t, h) for h in hits): fail(level, f"{name} lit at {t} without a catch there")
        for d in (g["clock"] for g in mine if g["event"] == "dark"):
            last = max((h for h in hits if h < d), default=None)
            if last is None or not near(d, last + bar): fail(level, f"{name} went dark at {d}, not a bar after {last}")
        if not lit: fail(level, f"{name} never lit")
        for m in (g for g in mine if g["event"] == "miss"):
            if any(h < m["clock"] < h + bar for h in hits): fail(level, f"{name} showed a miss while lit: {m}")

    for v in voices:
        if v["frame"] != round(v["dsp"] * rate): fail(level, f"voice off its frame: {v}")
    for s in sounds:
        if s["time"] < seconds - 0.1 and round(s["time"] * rate) not in frames:
            fail(level, f"the note asked for {s['time']} ({s['sound']}) has no voice at frame {round(s['time'] * rate)}")

    # The last two whole bars, after stage 3 and after every ball sent before the last tap has
    # retired: the same notes one bar apart.
    first = grid.floor(seconds - 0.5, bar) - 2 * bar
    if first < t3: fail(level, f"stage 3 at {t3} comes too late to hear two whole bars of it")
    # The solved moment's chimes are played once, not by the balls.
    chimes = {(round(t, 9), sound) for r in a if r["kind"] == "solvedMoment" and r["event"] == "scheduled"
              for t, sound in r["notes"]}
    def phrase(start):
        return sorted((round((s["time"] - start) * rate), s["sound"]) for s in sounds
                      if start - 1e-6 <= s["time"] < start + bar - 1e-6
                      and (round(s["time"], 9), s["sound"]) not in chimes)
    one, two = phrase(first), phrase(first + bar)
    if not one: fail(level, f"no note in the bar from {first}")
    if one != two:
        fail(level, f"the bars from {first} and {first + bar} differ: {sorted(set(one) ^ set(two))[:6]}")

    # What each tap reached, in order; the pieces the solution needs.
    presses = [r for r in a if r["kind"] == "input" and r["event"] == "down"]
    if len(presses) != len(taps): fail(level, f"{len(taps)} taps scripted, {len(presses)} delivered")
    for tap, press in zip(taps, presses):
        if not press["hit"]: fail(level, f"the tap at {tap['time']} on {tap['world']} hit nothing")
    without = []
    if needs.get(level, True):
        for piece in dict.fromkeys(p["hit"] for p in presses):
            without.append((piece, [t for t, p in zip(taps, presses) if p["hit"] != piece]))
    else:
        without.append(("the last tap", taps[:-1]))
    for i, (piece, rest) in enumerate(without):
        rows, _, _ = run(level, f"without{i}", rest, seconds)
        if stage3(rows): fail(level, f"the solution without {piece} still reaches stage 3")
    catches = len([g for g in goals if g["event"] == "hit"])
    return (f"{level} ({grid.bpm:g} bpm): stage 3 at {t3:g} s and held; {catches} catches on their instants; "
            f"{len(one)} notes a bar loop; not solved without any one of {len(without)} pieces' taps")

def report(level):
    try:
        return True, check(level)
    except SystemExit as e:
        return False, str(e)

workers = min(4, os.cpu_count() or 2)
with concurrent.futures.ThreadPoolExecutor(workers) as pool:
    results = list(pool.map(report, levels))
for ok, line in results:
    print(line)
failed = [line for ok, line in results if not ok]
if failed: raise SystemExit(f"{len(failed)} of {len(levels)} levels failed")
print(f"{len(levels)} levels solved by their committed solutions")
PY

# Without one solution the check fails, naming it.
cp -r "$src/content" "$tmp/content-missing"
rm "$tmp/content-missing/demos/Level2.input.json"
if python3 "$tmp/check.py" "$rondo" "$tmp/content-missing" "$tmp" >"$tmp/missing.txt" 2>&1; then
  echo "FAIL: the check passed with a level's solution removed"; exit 1
fi
grep -q "FAIL (Level2): no committed solution" "$tmp/missing.txt" || { echo "FAIL: unexpected:"; cat "$tmp/missing.txt"; exit 1; }

python3 "$tmp/check.py" "$rondo" "$src/content" "$tmp" "$src"
