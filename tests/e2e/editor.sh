#!/usr/bin/env bash
# The level editor, headless, by scripted input aimed only at traced controls and cells:
#  - from the title, Make opens the editor; a 4 x 4 board of the last chapter's sounds is made
#    (an emitter and a goal placed on edges, a quarter block turned, a block placed, undone,
#    redone and removed), saved, test-played and solved there (the pause menu opened and closed
#    on the way is no part of the solve), and Share gives its code;
#  - the code, opened in a fresh data folder (--play-code CODE --author-solve), plays the same
#    notes at the same instants, scheduled in the same frames, as the author's test-play (both
#    measured from the level's grid), and so does Show solve after the code is pasted back;
#  - an opened level restarts from the pause menu;
#  - at 390 x 844 every control of the editor and every cell of its board is 44 px or more;
#  - a damaged saved level gives a clear line and an empty board; a paste of no code is refused.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
# KEEP=1 keeps the runs' traces and data folders to look at.
trap '[ -n "${KEEP:-}" ] && echo "kept $tmp" || rm -rf "$tmp"' EXIT

cat >"$tmp/editor.py" <<'PY'
import json, pathlib, subprocess, sys
rondo, src, tmp = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
chapters = len(list((src / "content/levels").glob("chapter*.levels")))
faults = []

def tap(control, after=0.15, until=None, at=None, wait=None):
    e = {"kind": "tap", "control": control, "after": after}
    if until: e["until"] = until
    if at: e["at"] = at
    if wait: e["wait"] = wait
    return e

def shown(name):
    return {"kind": "control", "name": name, "shown": True}

def run(name, script, args=(), seconds=40):
    (tmp / f"{name}.json").write_text(json.dumps(script))
    trace = tmp / f"{name}.jsonl"
    cmd = [rondo, "--headless", "--seconds", str(seconds), "--data-dir", str(tmp / f"data-{name}"),
           "--trace", str(trace), *args]
    if script: cmd += ["--input", str(tmp / f"{name}.json")]
    done = subprocess.run(cmd, capture_output=True, text=True)
    if done.returncode != 0: print(done.stderr[-600:])
    if done.returncode != 0 or "Error" in done.stderr:
        faults.append(f"{name}: exit {done.returncode}: {done.stderr.strip()[-400:]}")
    return [json.loads(l) for l in trace.read_text().splitlines()] if trace.exists() else []

def editor(rows, event):
    return [r for r in rows if r["kind"] == "editor" and r["event"] == event]

def sounds(rows, start, end, reference):
    """Sound lines of rows[start:end]: which sound, and its instant and the frame's DSP instant
    that asked for it, both from the level's grid reference."""
    return [(r["sound"], r.get("clip"), round(r["time"] - reference, 6), round(r["mixer"] - reference, 6))
            for r in rows[start:end] if r["kind"] == "sound"]

def scene_span(rows, nth):
    """Rows of the nth level scene loaded (0-based): from its load to its unload or the end."""
    loads = [i for i, r in enumerate(rows) if r["kind"] == "scene" and r["event"] == "loaded"
             and r["name"].startswith("Level")]
    start = loads[nth]
    end = next((i for i in range(start + 1, len(rows)) if rows[i]["kind"] == "scene"
                and rows[i]["event"] == "unloaded" and rows[i]["name"] == rows[start]["name"]), len(rows))
    return start, end

# The author: build, save, test, solve, share, paste the code back and watch its solve.
author = [tap("Make", until=shown("Make"), after=0.3), tap("Sounds", until=shown("Sounds"), after=0.5)]
author += [tap("Sounds") for _ in range(chapters - 2)]
author += [tap("Narrower"), tap("Shorter"),
           tap("Emitter"), tap("Cell 0 0", at=[0.92, 0.5]),        # the edge right of (0, 0)
           tap("Quarter"), tap("Cell 2 2"), tap("Turn"), tap("Turn"), tap("Turn"),
           tap("Goal"), tap("Cell 3 0", at=[0.5, 0.08]),            # the edge above (3, 0)
           tap("Block"), tap("Cell 3 3"), tap("Undo"), tap("Redo"),
           tap("Select"), tap("Cell 3 3"), tap("Remove"),
           tap("Save"), tap("Test"),
           # The pause menu, opened and closed, is no part of the solve.
           tap("Pause Button", until=shown("Edit"), after=0.2),
           tap("Resume", until={"kind": "menu", "state": "paused"}, after=0.3),
           {"until": {"kind": "menu", "state": "closed"}, "after": 0.3, "kind": "tap", "world": [1, 0.5]},
           {"after": 0.9, "kind": "tap", "world": [2.5, 2.5]},
           tap("Edit", until={"kind": "editor", "event": "solved"}, after=1.0, wait=60),
           tap("Share", until=shown("Share"), after=0.5), tap("Save"),
           tap("Paste", after=0.3),
           tap("Show Solve", until=shown("Show Solve"), after=0.5),
           {"until": {"kind": "solved"}, "wait": 60, "after": 2.0, "kind": "key", "key": "escape"}]
rows = run("author", author, seconds=60)
shared = editor(rows, "shared")
solved = editor(rows, "solved")
code = shared[0]["code"] if shared else ""
if not code: faults.append("the author's run shared no code")
elif len(code) > 200: faults.append(f"the code has {len(code)} characters")
if not solved or solved[0]["presses"] != 2 or not solved[0]["kept"]:
    faults.append(f"the test-play kept no solve of two presses: {solved}")
saved = tmp / "data-author" / "Made1.level"
if not saved.exists(): faults.append("Save wrote no Made1.level in the data folder")

if code and solved:
    start, end = scene_span(rows, 0)
    mine = sounds(rows, start, end, solved[0]["reference"])
    fresh = run("fresh", [], ["--play-code", code, "--author-solve"], seconds=16)
    rhythm = next(r for r in fresh if r["kind"] == "rhythm")
    if rhythm["origin"] != solved[0]["startReference"]:
        faults.append(f"a fresh run's grid starts at {rhythm['origin']}, "
                      f"the editor timed the solve for {solved[0]['startReference']}")
    if rhythm["bpm"] != next(r for r in rows[start:end] if r["kind"] == "rhythm")["bpm"]:
        faults.append("the fresh run plays another tempo")
    theirs = sounds(fresh, 0, len(fresh), solved[0]["startReference"])
    last = mine[-1][3] if mine else 0
    theirs = [s for s in theirs if s[3] <= last]
    notes = [s for s in mine if "/notes/" in s[0]]
    if len(notes) < 8: faults.append(f"the test-play played {len(notes)} notes")
    if mine != theirs:
        k = next(i for i, (a, b) in enumerate(zip(mine + [None], theirs + [None])) if a != b)
        faults.append(f"sound {k} differs: test-play {mine[k:k+1]}, code {theirs[k:k+1]}")
    # Show solve in the pasted level (the second level scene of the author's run).
    show = editor(rows, "showSolve")
    if not show: faults.append("Show solve did not play the solve")
    else:
        s2, e2 = scene_span(rows, 2)
        watched = sounds(rows, s2, e2, show[0]["reference"])
        cut = [s for s in watched if s[3] <= last]
        if cut != mine[:len(cut)] or len(cut) < len(notes):
            faults.append("Show solve played other notes than the author's test-play")
    print(f"editor: code {code} ({len(code)} characters); {len(mine)} sounds of the test-play "
          f"({len(notes)} notes) replayed on the same frames from the code and by Show solve")

    # An opened level restarts from the pause menu like a shipped one.
    again = run("restart", [{"time": 1.0, "kind": "key", "key": "escape"},
                            tap("Reload", until={"kind": "menu", "state": "paused"}, after=0.4)],
                ["--play-code", code], seconds=4)
    loads = [r for r in again if r["kind"] == "scene" and r["event"] == "loaded" and r["name"].startswith("Level")]
    if len(loads) != 2: faults.append(f"Reload in an opened level loaded it {len(loads)} times")

# An upright phone: every editor control and cell a thumb's size.
phone = run("phone", [tap("Make", until=shown("Make"), after=0.3),
                      tap("Sounds", until=shown("Sounds"), after=1.0)], ["--window-size", "390x844"], seconds=4)
rects = {}
for r in phone:
    if r["kind"] == "control" and r.get("shown"): rects[r["name"]] = r["rect"]
small = {n: r for n, r in rects.items() if n not in ("Make", "Paste", "Language", "Audio Timing", "Play")
         and (r[2] < 44 or r[3] < 44)}
if small: faults.append(f"controls under 44 px at 390 x 844: {small}")
if not any(n.startswith("Cell ") for n in rects): faults.append("no cell traced at 390 x 844")

# A damaged saved level and a paste of no code.
bad = tmp / "data-bad"
bad.mkdir()
(bad / "Made1.level").write_text("{ not a level")
rows = run("bad", [tap("Paste", until=shown("Paste"), after=0.3),
                   tap("Make", after=0.3), tap("Open", until=shown("Open"), after=0.5),
                   tap("Wider", after=0.3)], seconds=6)
refused = editor(rows, "refused")
if not refused or "empty" not in refused[0]["why"]: faults.append(f"a paste of nothing: {refused}")
said = [r["detail"] for r in editor(rows, "status")]
if not any("Made1.level" in s and "not a level" in s for s in said):
    faults.append(f"a damaged Made1.level said {said}")

for f in faults: print("FAIL:", f)
sys.exit(1 if faults else 0)
PY
python3 "$tmp/editor.py" "$rondo" "$src" "$tmp"
