#!/usr/bin/env bash
# Taps land on the piece under the finger even when a ball is over it, which is exactly when a
# player taps to the music. On Level 5, both emitters are tapped twice each second while
# the ball they just sent still lies over them (off and on again), and blocks are tapped where a
# ball meets them at the instant it does (each next crossing found by running the level with the
# taps so far). Every tap must reach its piece: the emitter toggles, the block turns, and a tap
# while a block turns is kept and turns it once the turn is done.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 - "$rondo" "$src" "$tmp" <<'PY'
import json, subprocess, sys
rondo, src, tmp = sys.argv[1:4]

def fail(msg):
    print("FAIL:", msg); sys.exit(1)

def run(taps, seconds, name):
    script = f"{tmp}/{name}.input.json"
    json.dump([{k: v for k, v in t.items() if not k.startswith("_")} for t in taps], open(script, "w"))
    trace = f"{tmp}/{name}.jsonl"
    log = subprocess.run([rondo, "--headless", "--scene", "Level5", "--seconds", str(seconds), "--fps", "60",
                          "--seed", "3", "--data-dir", f"{tmp}/data", "--input", script, "--trace", trace],
                         capture_output=True, text=True)
    if log.returncode != 0 or "error" in log.stderr.lower(): fail(f"the run failed: {log.stderr}")
    return [json.loads(l) for l in open(trace)]

EMITTERS = {"Red Emitter": ((1.0, 0.5), (1, 1)), "Orange Emitter": ((5.0, 5.5), (-1, -1))}
taps = [{"time": 0.5, "kind": "tap", "world": [1.0, 0.5], "_piece": "Red Emitter", "_ball": False},
        {"time": 0.6, "kind": "tap", "world": [5.0, 5.5], "_piece": "Orange Emitter", "_ball": False}]
# A ball leaves each emitter on every whole second and covers it for about 0.2 s: tap it off and
# on again where that ball is (the ball moves 2 units a second along each axis).
for k in range(1, 7):
    for name, ((x, y), (dx, dy)) in EMITTERS.items():
        for dt, lag in ((0.05, 0.04), (0.10, 0.08)):
            taps.append({"time": k + dt, "kind": "tap", "world": [x + 2 * lag * dx, y + 2 * lag * dy],
                         "_piece": name, "_ball": True})

# Block crossings, one at a time: tap just inside the block at the point where the ball meets it.
last = 1.0
queued_block = None
for i in range(4):
    rows = run(taps, 10, f"search{i}")
    centre = {}
    crossings = [r for r in rows if r["kind"] == "collision" and r["clock"] > last + 0.4 and r["clock"] < 9.5
                 and (r["block"].startswith("Turner") or r["block"].startswith("Half"))]
    if not crossings: fail(f"no ball met a block after {last} s")
    c = crossings[0]
    name = c["block"]
    bx, by = int(name.split()[1]) + 0.5, int(name.split()[2]) + 0.5
    px, py = c["point"]
    inward = (0.06 * (bx - px) / max(abs(bx - px), 1e-9) if abs(bx - px) > 1e-6 else 0,
              0.06 * (by - py) / max(abs(by - py), 1e-9) if abs(by - py) > 1e-6 else 0)
    taps.append({"time": c["clock"], "kind": "tap", "world": [px + inward[0], py + inward[1]],
                 "_piece": name, "_ball": True})
    if i == 0:
        # A second tap while the block turns: kept for the end of the turn.
        taps.append({"time": c["clock"] + 0.1, "kind": "tap", "world": [bx, by], "_piece": name, "_ball": False})
        queued_block = (name, c["clock"] + 0.1)
    last = c["clock"]
taps.sort(key=lambda t: t["time"])

rows = run(taps, 10.5, "final")
presses = [r for r in rows if r["kind"] == "input" and r["event"] == "down"]
if len(presses) != len(taps): fail(f"{len(taps)} taps scripted, {len(presses)} delivered")
with_ball = 0
for tap, press in zip(taps, presses):
    if press["hit"] != tap["_piece"]:
        fail(f"the tap at {tap['time']} on {tap['_piece']} went to '{press['hit']}' (under it: {press['under']})")
    if tap["_ball"]:
        if not any(u.startswith("Ball") for u in press["under"]):
            fail(f"no ball was under the tap at {tap['time']} on {tap['_piece']}: {press['under']}")
        with_ball += 1
if with_ball < 20: fail(f"only {with_ball} taps had a ball under them")

for name in EMITTERS:
    n_taps = sum(1 for t in taps if t["_piece"] == name)
    toggles = [r for r in rows if r["kind"] == "toggle" and r["emitter"] == name]
    if len(toggles) != n_taps: fail(f"{name}: {n_taps} taps, {len(toggles)} toggles")
    if not toggles[-1]["emitting"]: fail(f"{name} ended off after an even number of taps")
blocks = {t["_piece"] for t in taps if not t["_piece"].endswith("Emitter")}
for name in blocks:
    n_taps = sum(1 for t in taps if t["_piece"] == name)
    turns = [r for r in rows if r["kind"] == "turn" and r["block"] == name]
    done = [r for r in turns if not r["queued"]]
    if len(done) != n_taps: fail(f"{name}: {n_taps} taps, {len(done)} turns")
name, at = queued_block
kept = [r for r in rows if r["kind"] == "turn" and r["block"] == name and r["queued"]]
if len(kept) != 1: fail(f"the tap on {name} during its turn was not kept: {kept}")
print(f"{len(taps)} taps, {with_ball} of them with a ball under the finger: every one reached its piece; "
      f"the tap on {name} during its turn turned it when the turn was done")
PY
