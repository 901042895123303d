#!/usr/bin/env bash
# Chord players of one chord share its notes by sortId and play them on a beat grid through the
# sound manager. Every note must start at exactly frame round(t * 48000) of its scheduled time t,
# in the voice trace and in the rendered WAV; a note that two players ask for on the same beat
# sounds once.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cp -r "$src/tests/fixtures/sounds" "$tmp/content"
mkdir -p "$tmp/content/audio"

python3 - "$tmp/content/audio" <<'PY'
# Three short square tones with a full-scale first sample, so an onset is one exact frame.
import struct, sys, wave
rate, frames = 48000, 4800
for k, period in enumerate((96, 72, 60)):
    with wave.open(f"{sys.argv[1]}/note{k}.wav", "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(rate)
        level = 16000 + 2000 * k
        w.writeframes(b"".join(struct.pack("<h", level if (i // (period // 2)) % 2 == 0 else -level)
                               for i in range(frames)))
PY

"$rondo" --headless --seconds 4.2 --content "$tmp/content" --data-dir "$tmp/data" \
  --wav "$tmp/out.wav" --trace "$tmp/trace.jsonl" 2>"$tmp/log.txt"
grep -q "Current audio settings - Sample Rate: 48000, Speaker Mode: Stereo, DSP Buffer Size: 512, #Voices: 32 real | 512 virtual" "$tmp/log.txt"
if grep -qi "error" "$tmp/log.txt"; then cat "$tmp/log.txt"; exit 1; fi

python3 - "$tmp" <<'PY'
import json, struct, sys, wave
tmp = sys.argv[1]
rate, beat = 48000, 0.5
sounds, voices = [], []
for line in open(f"{tmp}/trace.jsonl"):
    r = json.loads(line)
    if r["kind"] == "sound": sounds.append(r)
    if r["kind"] == "voice": voices.append(r)

def fail(msg):
    print("FAIL:", msg); sys.exit(1)

# Arpeggio of players A, B, C on every beat from 0.5 s; by sortId B=note 0, C=note 1, A=note 2.
# Player D (note 0 again) doubles B every third beat and must not add a voice. Notes are
# scheduled up to a step ahead, so a few lie past the end of the run.
order = ["note2", "note0", "note1"]
keys = [(s["time"], s["clip"]) for s in sounds]
if len(set(keys)) != len(keys): fail(f"a note was scheduled twice: {sorted(keys)}")
for t, clip in keys:
    k = round(t / beat)
    if k < 1 or t != k * beat: fail(f"{clip} scheduled off the beat grid at {t}")
    if clip != order[(k - 1) % 3]: fail(f"beat {k} plays {clip}, expected {order[(k - 1) % 3]}")
times = sorted(t for t, _ in keys)
if times[:8] != [beat * k for k in range(1, 9)]: fail(f"beats missing: {times}")

with wave.open(f"{tmp}/out.wav") as w:
    if w.getframerate() != rate or w.getnchannels() != 2: fail("unexpected WAV format")
    n = w.getnframes()
    raw = w.readframes(n)
left = struct.unpack(f"<{2 * n}h", raw)[0::2]

clips = {}
for k in range(3):
    with wave.open(f"{tmp}/content/audio/note{k}.wav") as w:
        clips[f"note{k}"] = struct.unpack(f"<{w.getnframes()}h", w.readframes(w.getnframes()))

end = n / rate
checked = 0
for s in sounds:
    frame = round(s["time"] * rate)
    if s["time"] >= end: continue
    match = [v for v in voices if v["clip"] == s["clip"] and v["frame"] == frame]
    if len(match) != 1: fail(f"{s['clip']} at {s['time']}: {len(match)} voices at frame {frame}")
    clip = clips[s["clip"]]
    if left[frame - 1] != 0: fail(f"{s['clip']}: frame {frame - 1} before the note is not silent")
    if left[frame] == 0: fail(f"{s['clip']}: frame {frame} is silent")
    gain = left[frame] / clip[0]
    for i in range(0, min(len(clip), n - frame), 7):
        if abs(left[frame + i] - clip[i] * gain) > 2:
            fail(f"{s['clip']} at frame {frame}: sample {i} is {left[frame + i]}, expected {clip[i] * gain:.1f}")
    checked += 1
if len(voices) != checked: fail(f"{len(voices)} voices traced, {checked} notes scheduled")
if checked < 8: fail(f"only {checked} notes rendered")
print(f"{checked} notes start on their scheduled frames")
PY
