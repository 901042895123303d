#!/usr/bin/env bash
# A player's journey through the whole game, headless, from a fresh data folder and without
# --scene: one input script of taps and keys only (tests/e2e/journey.py makes it from the content),
# every control aimed at through the rectangle it traced, each step waiting for what the screen
# shows. From the title through every level (each solved by its committed solution) and every
# intermission to the credits and back to the title; on the way the pause menu is opened by its
# button and by Escape and closed by Continue and by Escape, the sound and the symbols are
# switched off and on, the language changed and changed back, the audio timing page is opened, the
# rating answered, a level restarted, and a solved level and a film are played again from the
# level selection. Checks that
#  - every scene becomes active in the planned order, and the script ran to its end (a wait that
#    runs out is an error: the player would be stranded there);
#  - the first title's hint says Play begins (not "where you left off");
#  - every tap hit the control it aimed at, inside the rectangle that control traced, and every
#    board tap hit a piece; nothing went 30 s after a tap or key without a change on the screen;
#  - each level played to the end reached the totem's top stage;
#  - the level selection showed every chapter of the build list, the levels before the one
#    played as passed, and a chapter's film exactly when it was seen before;
#  - every option on the way left its trace, and every level solved had its solved moment;
#  - docs/controls.md lists every control of the content, and each one it marks reached was hit;
#  - the progress afterwards is the whole game: the last level unlocked.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$tmp"' EXIT; [ -n "${KEEP:-}" ] && echo "kept $tmp"

PYTHONPATH="$src/tests/e2e" python3 - "$rondo" "$src" "$tmp" <<'PY'
import json, pathlib, subprocess, sys
import journey

rondo, src, tmp = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
content = src / "content"
p = journey.plan(content)
script = tmp / "journey.input.json"
script.write_text(json.dumps(p.events, indent=1))
# Long enough for every wait to run out; the run stops once the title is back.
seconds = min(3600, 120 + 60 * len(p.scenes))
run = subprocess.run([rondo, "--headless", "--content", str(content), "--seconds", str(seconds),
                      "--data-dir", str(tmp / "data"), "--input", str(script), "--trace", str(tmp / "trace.jsonl")],
                     capture_output=True, text=True)
if run.returncode != 0: sys.exit(f"FAIL: exit {run.returncode}: {run.stderr}")
rows = [json.loads(l) for l in open(tmp / "trace.jsonl")]
faults = journey.check(p, rows, run.stderr)

# Each level played to its end reached the top stage before the next scene came.
active = [(r["name"], i) for i, r in enumerate(rows) if r["kind"] == "scene" and r["event"] == "active"
          and r["name"] not in ("Start", "Meta")]
for (name, start), (_, end) in zip(active, active[1:] + [("", len(rows))]):
    if not journey.is_level(name): continue
    solved = any(r["kind"] == "totem" and r["stage"] == 3 for r in rows[start:end])
    left_by_next = any(r["kind"] == "input" and r["event"] == "down" and r["hit"] == "Next" for r in rows[start:end])
    if left_by_next and not solved: faults.append(f"{name} was left by Next before the totem's top stage")

# The level selection, as the player saw it.
runs = journey.chapters(journey.scene_names(content))
pages = [r for r in rows if r["kind"] == "levelSelect"]
if not pages: faults.append("the level selection was never shown")
for page in pages:
    if page["chapters"] != len(runs): faults.append(f"the level selection shows {page['chapters']} chapters of {len(runs)}")
    shown = [f"Level{n}" for n, _ in page["levels"]]
    if shown != runs[page["chapter"] - 1]["levels"]: faults.append(f"chapter {page['chapter']} lists {shown}")
first = pages[0] if pages else None
if first:
    want = [[int(l[5:]), "passed"] for l in runs[0]["levels"][:-1]] + [[int(runs[0]["levels"][-1][5:]), "open"]]
    if first["levels"] != want: faults.append(f"at the end of chapter 1 the page showed {first['levels']}, expected {want}")
for i, page in enumerate(rows):
    if page["kind"] != "levelSelect" or "intermission" not in page: continue
    seen = any(r["kind"] == "scene" and r["event"] == "active" and r["name"] == page["intermission"] for r in rows[:i])
    if page["intermissionOpen"] != seen:
        faults.append(f"the film {page['intermission']} offered {page['intermissionOpen']}, seen before {seen}")

# Every option on the way was used, the rating answered, and each level solved had its moment.
used = [("menu", {"audio": False}), ("menu", {"audio": True}), ("options", {"colorBlind": True}),
        ("options", {"colorBlind": False}), ("calibration", {"event": "click"})]
if journey.has_language_page(content):
    used += [("options", {"language": "de_DE"}), ("options", {"language": "en_US"})]
if journey.rating_scene(content):
    used += [("rating", {"event": "later"})]
for what, want in used:
    if not any(r["kind"] == what and all(r.get(k) == v for k, v in want.items()) for r in rows):
        faults.append(f"no trace of {what} {want}")
if any(r["kind"] == "solved" for r in rows):  # the solved moment, where the build has one
    for (name, start), (_, end) in zip(active, active[1:] + [("", len(rows))]):
        top = any(r["kind"] == "totem" and r["stage"] == 3 for r in rows[start:end])
        if top and not any(r["kind"] == "solved" for r in rows[start:end]):
            faults.append(f"{name} reached its top stage without its solved moment")

# Every control of the content is in docs/controls.md, and each one marked reached was tapped.
import re
doc = (src / "docs/controls.md").read_text()
listed, reached = set(), set()
for line in doc.splitlines():
    cols = [c.strip() for c in line.split("|")[1:-1]]
    if len(cols) != 3 or not cols[0].startswith("`"): continue
    names = set(re.findall(r"`([^`]+)`", cols[0]))
    listed |= names
    if cols[2].startswith("reached"): reached |= names
TYPES = {"Button", "AdvanvedButton", "PlayButton", "NextLevelButton", "WorldControl"}
def controls_in(objs):
    for o in objs:
        if any(c.get("type") in TYPES for c in o.get("components", [])): yield o.get("name", "")
        yield from controls_in(o.get("children", []))
for f in sorted(content.rglob("*.json")):
    j = json.loads(f.read_text())
    if not isinstance(j, dict): continue
    for name in controls_in(j["objects"] if "objects" in j else [j]):
        if name not in listed and not (name == "Level Button" and "Level N" in listed):
            faults.append(f"docs/controls.md does not list the control '{name}' of {f.relative_to(content)}")
hit = {r["hit"] for r in rows if r["kind"] == "input" and r["event"] == "down"}
for name in reached:
    if name == "Level N": ok = any(re.fullmatch(r"Level \d+", h) for h in hit)
    else: ok = name in hit
    if not ok: faults.append(f"docs/controls.md says the journey reaches '{name}', but no tap hit it")

# A first start's title says what is true: Play begins the game.
hints = [r["text"] for r in rows if r["kind"] == "titleHint"]
if not hints or hints[0] != "Title.HintNew": faults.append(f"the first title's hint was {hints[:1]}")

# The progress is the whole game.
levels = [n for n in journey.scene_names(content) if journey.is_level(n)]
saved = journey.progress(tmp / "data/Progression.dat")
if saved.get("levelUnlocked") != max(int(l[5:]) for l in levels):
    faults.append(f"the progress after the journey is {saved}")

if faults:
    print("\n".join(f"FAIL: {f}" for f in faults[:20]))
    sys.exit(1)
back = [r["time"] for r in rows if r["kind"] == "transition" and r["state"] == "Done" and r["target"] == "Title"]
print(f"journey: {len(p.scenes)} scenes from the title to the credits and back in {back[-1]:.0f} s of play, "
      f"{len(p.events)} taps and keys aimed at what the screen showed; progress {saved}")
PY
