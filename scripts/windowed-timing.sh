#!/usr/bin/env bash
# Plays the first level in a real window on a real-time audio output and reports how well the
# notes kept time: every note asked for, how many started later than asked, how many voices are
# off the 0.25 s grid, the smallest lead the mixer had, and the underruns the game logged.
#
#   scripts/windowed-timing.sh [--seconds S] [--load N] [--rondo PATH] [--taps FILE]
#
# --load N runs N busy loops beside the game. Needs a display; without one it starts Xvfb
# (Debian's xvfb). With no sound card the game plays on its own null output, which keeps real
# time (SDL's disk and dummy drivers do not).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=30
load=0
rondo=./build/release/app/rondo
taps=content/demos/Level1.input.json
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --load) load="$2"; shift 2 ;;
    --rondo) rondo="$2"; shift 2 ;;
    --taps) taps="$2"; shift 2 ;;
    *) echo "usage: $0 [--seconds S] [--load N] [--rondo PATH] [--taps FILE]" >&2; exit 2 ;;
  esac
done
source scripts/lib/window.sh
for ((i = 0; i < load; i++)); do
  sh -c 'while :; do :; done' &
  pids+=($!)
done

# SIGINT is the window's close: the trace is flushed every frame.
timeout -s INT "$seconds" "$rondo" --scene Level1 --input "$taps" --data-dir "$tmp/data" \
  --trace "$tmp/trace.jsonl" 2>"$tmp/log.txt" || true

python3 - "$tmp" "$seconds" "$load" <<'PY'
import json, sys
tmp, seconds, load = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
rate, grid = 48000, 0.25
rows = [json.loads(l) for l in open(f"{tmp}/trace.jsonl") if l.strip()]
log = open(f"{tmp}/log.txt").read()
sounds = [r for r in rows if r["kind"] == "sound"]
voices = [r for r in rows if r["kind"] == "voice"]
notes = [s for s in sounds if "/notes/" in s["sound"] or "Emit" in s["sound"]]
late = [s for s in sounds if s["start"] > s["time"]]
frames = {v["frame"] for v in voices}
unvoiced = [s for s in notes if round(s["time"] * rate) not in frames and s["time"] < max(v["dsp"] for v in voices)]
off_grid = [s for s in notes if round(s["time"] * rate) % round(grid * rate) != 0]
leads = sorted(s["time"] - s["mixer"] for s in notes)
underruns = log.count("underrun at DSP")
inputs = [r for r in rows if r["kind"] == "input"]
fps = inputs[-1]["frame"] / inputs[-1]["time"] if inputs and inputs[-1]["time"] > 0 else 0
print(f"{seconds:.0f} s windowed, {load} busy loops, {fps:.0f} fps: {len(sounds)} sounds ({len(notes)} notes), "
      f"{len(late)} late, {len(unvoiced)} notes without a voice at their frame, "
      f"{len(off_grid)} notes off the {grid} s grid; smallest lead {1000 * leads[0]:.1f} ms, "
      f"median {1000 * leads[len(leads) // 2]:.1f} ms; {underruns} underruns")
for line in log.splitlines():
    if "Audio:" in line: print("  " + line)
for s in late[:5]: print("  late:", s)
PY
