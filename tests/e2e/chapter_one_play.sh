#!/usr/bin/env bash
# The first chapter played as a player plays it, headless, from the title on a fresh data folder:
# Play, then each level of chapter 1 solved by its committed solution (shifted to the moment the
# level has slid in) and left by its Next control once the totem shows it solved, up to the scene
# that follows the chapter in the build list (the first intermission, when there is one).
# With a content folder as a third argument (the browser's first package alone, see
# web_first_package.sh) the scene after the chapter is on its way: the run ends waiting for it.
# Checks that
#  - every level of the chapter is loaded in order and reaches stage 3 before its Next tap;
#  - the scene after the chapter is loaded last;
#  - the progress is saved at each level: the same run cut short just after each level has
#    loaded leaves Progression.dat (and its local cloud copy) naming that level as the current
#    one, unlocked;
#  - every tap hits what it aims at.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 - "$rondo" "$src" "$tmp" "${3:-}" <<'PY'
import json, pathlib, subprocess, sys
rondo, src, tmp = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
content = src / "content"  # the authored scenes and solutions the taps are read from
game_content = pathlib.Path(sys.argv[4]) if sys.argv[4] else content  # what the game runs on
bar = 2.0

def fail(msg):
    sys.exit("FAIL: " + msg)

listing = subprocess.run([sys.executable, str(src / "tools/make_levels.py"), "--list"], capture_output=True,
                         text=True, check=True).stdout
chapter = [l.split("\t")[1] for l in listing.splitlines() if l.startswith("chapter 1\t")]
build = [pathlib.Path(p).name.split(".")[0] for p in json.loads((content / "build.json").read_text())["scenes"]]
after = build[build.index(chapter[-1]) + 1] if build.index(chapter[-1]) + 1 < len(build) else None
if not chapter or after is None: fail(f"chapter 1 {chapter} has no scene after it in {build}")

def position(scene, name):
    """The world position of the object called `name`, through the groups above it (authored at
    unit scale)."""
    def find(objects, origin):
        for o in objects:
            at = [origin[0] + o.get("position", [0, 0])[0], origin[1] + o.get("position", [0, 0])[1]]
            if o.get("name") == name: return at
            found = find(o.get("children", []), at)
            if found: return found
        return None
    found = find(json.loads((content / f"scenes/{scene}.scene.json").read_text())["objects"], [0, 0])
    if found is None: fail(f"{scene} has no {name}")
    return found

def run(taps, seconds, tag, data=None):
    script = tmp / f"{tag}.input.json"
    script.write_text(json.dumps(taps))
    data = data or tmp / f"data-{tag}"
    log = subprocess.run([rondo, "--headless", "--content", str(game_content), "--seconds", f"{seconds:.3f}",
                          "--data-dir", str(data), "--input", str(script), "--trace", str(tmp / f"{tag}.jsonl")],
                         capture_output=True, text=True)
    if log.returncode != 0 or "error" in log.stderr.lower(): fail(f"run {tag}: {log.stderr}")
    return [json.loads(l) for l in open(tmp / f"{tag}.jsonl")]

def arrived(rows, scene):
    """When the scene became active and its transition was done (the level has slid in)."""
    done = [r for r in rows if r["kind"] == "transition" and r["target"] == scene and r["state"] == "Done"]
    return done[0]["time"] if done else None

def progress(path):
    """A save file of the shipped file manager: a 4-byte length, then the UTF-16BE text of the
    Base64 of the UTF-16BE JSON."""
    import base64
    raw = path.read_bytes()[4:]
    return json.loads(base64.b64decode(raw.decode("utf-16-be")).decode("utf-16-be"))

taps = [{"time": 1.5, "kind": "tap", "world": position("Title", "Play")}]
seconds = 8.0
loads = {}
for i, level in enumerate(chapter):
    rows = run(taps, seconds + 20, f"to-{level}")
    t = arrived(rows, level)
    if t is None: fail(f"{level} never slid in: {[(r['state'], r['target']) for r in rows if r['kind'] == 'transition']}")
    loads[level] = t
    start = round(t + 0.25, 2)
    demo = json.loads((content / f"demos/{level}.input.json").read_text())
    taps += [dict(d, time=round(start + d["time"], 3)) for d in demo]
    rows = run(taps, start + 20, f"solve-{level}")
    frames = [r for r in rows if r["kind"] == "totem" and r["stage"] == 3]
    # The totem's clock is the DSP clock; headless it runs with the frames from the start.
    later = [r["clock"] for r in frames if r["clock"] > start]
    if not later: fail(f"{level} was not solved by its solution from {start} s")
    next_tap = round(later[0] + bar, 2)
    taps.append({"time": next_tap, "kind": "tap", "control": "Next"})
    seconds = next_tap

rows = run(taps, seconds + 8, "chapter")
loaded = [r["name"] for r in rows if r["kind"] == "scene" and r["event"] == "loaded" and r["name"] not in ("Start", "Meta", "Title")]
arriving = not (game_content / f"scenes/{after}.scene.json").exists()
expected = chapter + ([] if arriving else [after])
if loaded != expected: fail(f"loaded {loaded}, expected {expected}")
waits = [r for r in rows if r["kind"] == "content"]
if arriving and not any(r["state"] == "waiting" for r in waits): fail(f"{after} is not here, and no load waited for it")
notices = [r["text"] for r in rows if r["kind"] == "download"]
if arriving and not any("%" in t for t in notices): fail(f"the loading stage said nothing of the download: {notices}")
presses = [r for r in rows if r["kind"] == "input" and r["event"] == "down"]
if len(presses) != len(taps): fail(f"{len(taps)} taps scripted, {len(presses)} delivered")
for tap, press in zip(taps, presses):
    if not press["hit"]: fail(f"the tap at {tap['time']} on {tap.get('world', tap.get('control'))} hit nothing")
nexts = [p for p in presses if p["hit"] == "Next"]
if len(nexts) != len(chapter): fail(f"{len(nexts)} Next taps reached the control, expected {len(chapter)}")

# Progress at each level: the same taps, the run cut just after the level has slid in.
for n, level in enumerate(chapter, 1):
    data = tmp / f"cut-{level}"
    run([t for t in taps if t["time"] < loads[level]], loads[level] + 0.2, f"cut-{level}", data)
    for f in (data / "Progression.dat", data / "CloudStoreLocal/Progression.dat"):
        if not f.is_file(): fail(f"no {f} after {level} loaded")
    saved = progress(data / "Progression.dat")
    if saved.get("currentLevel") != n or saved.get("levelUnlocked", 0) < n:
        fail(f"after {level} loaded the progress says {saved}")
print(f"chapter 1: {' -> '.join(chapter)} solved from the title, then {after}" +
      (f" (waiting for {waits[0]['package']})" if arriving else "") + "; progress saved at each level")
PY
