#!/usr/bin/env bash
# The player's journey of tests/e2e/journey.sh, in a real window with real mouse clicks and key
# presses (xdotool), for the first chapter: from the title on a fresh data folder to the first
# intermission. A driver reads the game's trace as it is written (it is flushed every frame),
# waits for what each step waits for, and clicks the centre of the rectangle the control traced;
# a board tap goes to the world point through the level's view, where the camera comes to rest.
# The same checks as the headless journey then read the trace.
# Takes about a minute and a half of real time.
#
#   scripts/windowed-journey.sh [--rondo PATH]
#
# Needs xdotool; without a display it starts Xvfb (Debian's xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
rondo=./build/release/app/rondo
while [ $# -gt 0 ]; do
  case "$1" in
    --rondo) rondo="$2"; shift 2 ;;
    *) echo "usage: $0 [--rondo PATH]" >&2; exit 2 ;;
  esac
done
command -v xdotool >/dev/null || { echo "needs xdotool (apt-get install xdotool)" >&2; exit 2; }
source scripts/lib/window.sh

"$rondo" --data-dir "$tmp/data" --trace "$tmp/trace.jsonl" --window-size 1280x720 2>"$tmp/log.txt" &
game=$!
pids+=("$game")

PYTHONPATH=tests/e2e python3 - "$tmp" "$game" <<'PY'
import json, os, pathlib, signal, subprocess, sys, time
import journey

tmp, game = pathlib.Path(sys.argv[1]), int(sys.argv[2])
content = pathlib.Path("content")
p = journey.plan(content)
runs = journey.chapters(journey.scene_names(content))
# Chapter 1: up to the scene that follows it.
after_chapter = runs[1]["film"] or runs[1]["levels"][0] if len(runs) > 1 else "Credits"
stop = next(i for scene, i in p.arrivals if scene == after_chapter)
scenes = p.scenes[:p.scenes.index(after_chapter) + 1]

def fail(msg):
    os.kill(game, signal.SIGINT)
    if os.environ.get("KEEP"): subprocess.run(["cp", str(trace), os.environ["KEEP"]])
    sys.exit(f"FAIL: {msg}")

def xdo(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, check=True).stdout

deadline = time.monotonic() + 20
win = ""
while not win and time.monotonic() < deadline:
    win = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], capture_output=True, text=True).stdout.split()
    win = win[0] if win else ""
    time.sleep(0.2)
if not win: fail("no window")
geometry = xdo("getwindowgeometry", win)
WIDTH, HEIGHT = (int(v) for v in geometry.split("Geometry:")[1].split()[0].split("x"))
trace = tmp / "trace.jsonl"
while not trace.exists(): time.sleep(0.05)
lines, controls, seen = [], {}, 0

def read():
    """The trace lines written since the last look."""
    global seen
    with open(trace) as f:
        f.seek(seen)
        chunk = f.read()
    end = chunk.rfind("\n") + 1
    seen += len(chunk[:end].encode())
    for l in chunk[:end].splitlines():
        r = json.loads(l)
        lines.append(r)
        if r["kind"] == "control": controls[r["name"]] = r

def matches(r, want):
    return all(r.get(k) == v for k, v in want.items())

def world_to_window(level, x, y):
    """Through the level's view, which the camera takes when it has slid in: its centre is the
    window's, its orthographic size half the window's height (a 16:9 window needs no fitting)."""
    objects = json.loads((content / f"scenes/{level}.scene.json").read_text())["objects"]
    view = next(o for o in objects if o.get("name") == "View")
    (vx, vy), size = view["position"][:2], next(c["orthographicSize"] for c in view["components"]
                                                if c["type"] == "SceneCamera")
    ppu = HEIGHT / (2 * size)
    return WIDTH / 2 + (x - vx) * ppu, HEIGHT / 2 - (y - vy) * ppu

def click(x, y):
    xdo("mousemove", "--window", win, str(round(x)), str(round(y)), "click", "1")

level = None
for k, e in enumerate(p.events[:stop]):
    start = len(lines)
    want = e.get("until")
    limit = time.monotonic() + e.get("wait", journey.STRANDED)
    at = time.monotonic()
    while want:
        read()
        hit = next((r for r in lines[start:] if matches(r, want)), None)
        if hit: break
        if time.monotonic() > limit: fail(f"event {k} waited for {want}")
        time.sleep(0.01)
    time.sleep(max(0.0, at + e.get("after", 0) - time.monotonic()) if not want else e.get("after", 0))
    read()
    active = [r["name"] for r in lines if r["kind"] == "scene" and r["event"] == "active" and journey.is_level(r["name"])]
    level = active[-1] if active else level
    if e["kind"] == "key":
        xdo("key", "--window", win, "Escape")
    elif "control" in e:
        while True:
            c = controls.get(e["control"])
            if c and c["shown"]: break
            if time.monotonic() > limit: fail(f"event {k}: the control {e['control']} did not show")
            time.sleep(0.01)
            read()
        x, y, w, h = c["rect"]
        click(x + w / 2, y + h / 2)
    elif e["kind"] == "tap" and "world" in e:
        click(*world_to_window(level, *e["world"]))
    else:
        fail(f"event {k}: the driver plays taps, control taps and keys, not {e}")
# The next chapter's first scene comes; then the window closes.
limit = time.monotonic() + journey.STRANDED
while not any(r["kind"] == "transition" and r.get("target") == after_chapter and r["state"] == "Done" for r in lines):
    if time.monotonic() > limit: fail(f"{after_chapter} never came")
    time.sleep(0.05)
    read()
os.kill(game, signal.SIGINT)
time.sleep(1)
read()
# The sound library's complaints about a machine without a sound card are not the game's.
log = "\n".join(l for l in (tmp / "log.txt").read_text().splitlines() if not l.startswith("ALSA lib"))
faults = journey.check(p, lines, log, events=stop, scenes=scenes)
if faults:
    print("\n".join(f"FAIL: {f}" for f in faults[:20]))
    sys.exit(1)
print(f"windowed journey: chapter 1 ({' -> '.join(scenes)}) with {stop} real clicks and keys on traced controls")
PY
